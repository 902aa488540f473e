// The Calendar sync page on a real sync controller in a private data
// folder, with the password kept in the owner-only file: the page shows
// [Sync] as read, writes it back without the password, and its status
// line and log follow the synchronisations.

#include "app/language.h"
#include "app/runtimestrings.h"
#include "mainwindow/syncpage.h"
#include "mainwindowfixture.h"
#include "sync/synccontroller.h"
#include "sync/syncpassword.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

using namespace tikvane;
using namespace tikvane::test;

namespace {

// Nothing listens on the discard port of the loopback: a server that is down.
const QString kDownServer = QStringLiteral("http://127.0.0.1:9/alice/alarms/");

// Returns the whole file, or an empty array when it cannot be opened, so a settings file that is
// missing reads as one without a [Sync] section.
QByteArray readBytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// No controller exists until a test calls startSync, so a test that never calls it sees the page
// unbound.
class SyncPageTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // The sync waits for the alarms: loaded from the private folder.
        core->InitForControls();
        ASSERT_TRUE(core->alarms().isLoaded());
        // The windows are laid out before any test reaches the page through pnSync.
        window->LayoutWindows();
    }
    void TearDown() override {
        window.reset();   // the page before its controller
        // The controller goes next, and still before the base TearDown, because it was built on
        // the core's alarms.
        sync.reset();
        MainWindowTest::TearDown();
    }
    // Replaces the whole settings file with the given text. A failed open ends only this helper,
    // because ASSERT in a void function just returns from it.
    void writeSettings(const QByteArray &text) {
        QFile f(core->paths.FileNameSettings);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // Builds the controller on the core's alarms, the private folder and the settings file, then
    // starts it, then binds the page. Tests read the page fields straight after this returns, so
    // bind must fill them from the controller that has already started.
    void startSync() {
        sync = std::make_unique<SyncController>(core->alarms(), dir.path(), core->paths.FileNameSettings, false);
        sync->Start();
        page().bind(*sync);
    }
    // Panel 9 is the sync page, as the navigation test shows. Processing events afterwards lets
    // the show and the switch take effect before visibility is checked.
    void showPage() {
        window->show();
        window->SwitchPanels(9);
        QApplication::processEvents();
    }
    // pnSync is dereferenced without a check.
    SyncPage &page() { return *window->pnSync(); }
    std::unique_ptr<SyncController> sync;
};

TEST_F(SyncPageTest, ShowsTheSettingsReadAndNeverAPassword) {
    writeSettings("[Options]\nActivePage=9\n[Sync]\nUrl=" + kDownServer.toUtf8()
                  + "\nUser=alice\nEvery=30\nAllowOtherHost=1\n");
    SyncPasswordStore(dir.path(), false).writeFile(QStringLiteral("alice@127.0.0.1"), QStringLiteral("s3cret-pw"));
    startSync();
    EXPECT_EQ(page().edSyncUrl->text(), kDownServer);
    EXPECT_EQ(page().edSyncUser->text(), "alice");
    EXPECT_EQ(page().seSyncEvery->value(), 30);
    EXPECT_TRUE(page().chbSyncOtherHost->isChecked());
    EXPECT_TRUE(page().edSyncPassword->text().isEmpty());
    EXPECT_EQ(page().edSyncPassword->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(page().btnSyncApply->isEnabled());
    // The status line is filled even though the server is down, because Start already reports a
    // status.
    EXPECT_FALSE(page().lbSyncStatus->text().isEmpty());
}

// Without startSync nothing is bound, so both buttons stay disabled.
TEST_F(SyncPageTest, UnboundPageOffersNothingToPress) {
    showPage();
    EXPECT_TRUE(page().isVisible());
    EXPECT_FALSE(page().btnSyncApply->isEnabled());
    EXPECT_FALSE(page().btnSyncNow->isEnabled());
}

TEST_F(SyncPageTest, ApplyWritesTheSectionAndKeepsThePasswordOutOfIt) {
    // A comment line and the [Options] section must survive unchanged at the head of the file
    // after Apply.
    writeSettings("; mine\n[Options]\nActivePage=9\n");
    startSync();
    showPage();
    // The leading spaces must be trimmed: both the written Url= and settings().url are compared
    // with the bare address.
    page().edSyncUrl->setText(QStringLiteral("  ") + kDownServer);
    page().edSyncUser->setText(QStringLiteral("alice"));
    page().seSyncEvery->setValue(0);
    page().chbSyncOtherHost->setChecked(true);
    QTest::keyClicks(page().edSyncPassword, QStringLiteral("s3cret-pw"));
    QTest::mouseClick(page().btnSyncApply, Qt::LeftButton);
    // Apply disables its button until the save is done, so the button becoming enabled again marks
    // the end. Up to 30 s is allowed.
    QTRY_VERIFY_WITH_TIMEOUT(page().btnSyncApply->isEnabled(), 30000);

    const QByteArray ini = readBytes(core->paths.FileNameSettings);
    EXPECT_TRUE(ini.startsWith("; mine\n[Options]\nActivePage=9\n")) << ini.constData();
    EXPECT_TRUE(ini.contains("[Sync]")) << ini.constData();
    EXPECT_TRUE(ini.contains("Url=" + kDownServer.toUtf8())) << ini.constData();
    EXPECT_TRUE(ini.contains("User=alice")) << ini.constData();
    EXPECT_TRUE(ini.contains("Every=0")) << ini.constData();
    EXPECT_TRUE(ini.contains("AllowOtherHost=1")) << ini.constData();
    // After Apply the password is neither in the file nor in the field; it survives only in the
    // store.
    EXPECT_FALSE(ini.contains("s3cret-pw"));
    EXPECT_TRUE(page().edSyncPassword->text().isEmpty());
    EXPECT_EQ(SyncPasswordStore(dir.path(), false).readFile(QStringLiteral("alice@127.0.0.1")), "s3cret-pw");
    EXPECT_EQ(sync->settings().url, QUrl(kDownServer));

    // Applied again with the password field empty: the stored one stays.
    page().seSyncEvery->setValue(45);
    QTest::mouseClick(page().btnSyncApply, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(page().btnSyncApply->isEnabled(), 30000);
    EXPECT_TRUE(readBytes(core->paths.FileNameSettings).contains("Every=45"));
    EXPECT_EQ(SyncPasswordStore(dir.path(), false).readFile(QStringLiteral("alice@127.0.0.1")), "s3cret-pw");
}

TEST_F(SyncPageTest, AnAddressThatWillNotDoIsToldAndNothingIsWritten) {
    writeSettings("[Options]\nActivePage=9\n");
    startSync();
    // The three addresses are a scheme other than http(s), a URL with no host, and text that is no
    // URL at all. Each is refused at once: the status is read right after click() with no wait,
    // and the button stays enabled for a correction.
    for (const char *address : {"ftp://example.org/cal/", "https://", "not an address"}) {
        SCOPED_TRACE(address);
        page().edSyncUrl->setText(QLatin1String(address));
        page().btnSyncApply->click();
        EXPECT_TRUE(page().lbSyncStatus->text().startsWith(QStringLiteral("Not saved"))) << page().lbSyncStatus->text().toStdString();
        EXPECT_FALSE(readBytes(core->paths.FileNameSettings).contains("[Sync]"));
        EXPECT_TRUE(page().btnSyncApply->isEnabled());
    }
}

// The status line and Apply's answers speak the language the windows
// were given, and go back to English with it.
TEST_F(SyncPageTest, StatusAndAnswersComeInTheChosenLanguage) {
    writeSettings("[Options]\nActivePage=9\n");
    // The language files are looked up in Language/ beside the test executable.
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/Language/");
    // The strings are loaded before startSync, so the very first status is already in German.
    LoadRuntimeStrings(folder + QStringLiteral("German.lng"));
    startSync();
    EXPECT_EQ(page().lbSyncStatus->text(), "Die Synchronisierung ist nicht eingerichtet.");
    page().edSyncUrl->setText(QStringLiteral("ftp://example.org/cal/"));
    page().btnSyncApply->click();
    EXPECT_TRUE(page().lbSyncStatus->text().startsWith(QStringLiteral("Nicht gespeichert: ")))
        << page().lbSyncStatus->text().toStdString();
    // An empty address is accepted and saved, and the answer to it is "Gespeichert.".
    page().edSyncUrl->clear();
    page().btnSyncApply->click();
    QTRY_VERIFY_WITH_TIMEOUT(page().btnSyncApply->isEnabled(), 30000);
    EXPECT_EQ(page().lbSyncStatus->text(), "Gespeichert.");

    // English is restored and its file loaded. Calling Start again makes the controller report its
    // status once more, now in English, and the final reset leaves English for the tests that
    // follow.
    RuntimeStrings::resetToEnglish();
    LoadRuntimeStrings(folder + QStringLiteral("English.lng"));
    sync->Start();   // tells the page its status anew
    EXPECT_EQ(page().lbSyncStatus->text(), "Synchronisation is not set up.");
    RuntimeStrings::resetToEnglish();
}

TEST_F(SyncPageTest, StatusLineAndLogFollowEachSynchronisation) {
    writeSettings("[Sync]\nUrl=" + kDownServer.toUtf8() + "\nUser=alice\nEvery=0\n");
    startSync();
    showPage();
    // The first run starts by itself once set up; wait for it to end.
    QTRY_VERIFY_WITH_TIMEOUT(!sync->isRunning() && sync->StatusText().startsWith(QStringLiteral("Not synchronised at")),
                             60000);
    // The spy is made only after the first run has ended, so finished[0] belongs to the run that
    // Sync now starts.
    QSignalSpy finished(sync.get(), &SyncController::finished);
    // The status line and the log are cleared, so the checks below prove that this run wrote them.
    page().lbSyncStatus->clear();
    page().mmSyncLog->clear();
    QTest::mouseClick(page().btnSyncNow, Qt::LeftButton);
    // The signal may already have arrived while the click was processed, so the spy is checked
    // before it waits.
    ASSERT_TRUE(!finished.isEmpty() || finished.wait(60000));
    // The first argument is false because the down server makes the run fail. The second argument
    // is text that the status line must contain.
    EXPECT_FALSE(finished[0][0].toBool());
    EXPECT_EQ(page().lbSyncStatus->text(), sync->StatusText());
    EXPECT_TRUE(page().lbSyncStatus->text().startsWith(QStringLiteral("Not synchronised at")));
    EXPECT_TRUE(page().lbSyncStatus->text().contains(finished[0][1].toString()));
    EXPECT_TRUE(page().mmSyncLog->isReadOnly());
    EXPECT_TRUE(page().mmSyncLog->toPlainText().contains(QStringLiteral("Not synchronised:")))
        << page().mmSyncLog->toPlainText().toStdString();
}

// The page sits above About in the pane and is reached from the keyboard.
TEST_F(SyncPageTest, ReachedFromTheNavigationByKeyboard) {
    NavigationPane *pane = window->navigation();
    // Items are indexed by page number, and item 9 sits between items 7 and 8 on screen.
    EXPECT_GT(pane->item(9)->y(), pane->item(7)->y());
    EXPECT_LT(pane->item(9)->y(), pane->item(8)->y());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->activateWindow();
    QTRY_VERIFY(window->isActiveWindow());
    pane->item(7)->setFocus();
    // Down from item 7 lands on item 9, which shows that the pane follows screen position, not
    // index.
    QTest::keyClick(pane->item(7), Qt::Key_Down);
    ASSERT_TRUE(pane->item(9)->hasFocus());
    QTest::keyClick(pane->item(9), Qt::Key_Space);
    EXPECT_EQ(window->iActivePage(), 9);
    EXPECT_TRUE(page().isVisible());
    // Every control of the page must have the TabFocus bit in its focus policy.
    for (QWidget *control : std::initializer_list<QWidget *>{page().edSyncUrl, page().edSyncUser, page().edSyncPassword,
                                                             page().seSyncEvery, page().chbSyncOtherHost,
                                                             page().btnSyncApply, page().btnSyncNow, page().mmSyncLog})
        EXPECT_NE(control->focusPolicy() & Qt::TabFocus, 0) << control->objectName().toStdString();
}

} // namespace

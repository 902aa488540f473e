// Export and import of alarms against the real store and collection, with
// the file dialogs and message boxes replaced by recorders.

#include "alarms/alarmsection.h"
#include "alarmui/alarmlistcontroller.h"
#include "alarmui/alarmtransfer.h"
#include "common/inifile.h"
#include "listfixture.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace tikvane;
using namespace tikvane::test;

namespace {

// Builds on CoreTest's core, clock, store and wake recorder. Adds a view, a controller joining the
// core to that view, and an AlarmTransfer whose dialogs are lambdas that only record.
class TransferTest : public CoreTest {
protected:
    // Holds the files the dialogs hand out, apart from the store.
    QTemporaryDir elsewhere;
    std::unique_ptr<TmmAlarmListView> view;
    std::unique_ptr<AlarmListController> controller;
    std::unique_ptr<AlarmTransfer> transfer;
    QString chosenFile;       // what the file dialog answers
    bool confirm = true;      // what the user answers the import question
    // Every dialog shown, in order, each with a prefix that names its kind.
    QStringList shownMessages;
    // Each plan the import question received, also the ones refused.
    QList<ImportPlan> plans;

    void SetUp() override {
        CoreTest::SetUp();
        view = std::make_unique<TmmAlarmListView>();
        view->setClock(clock);
        controller = std::make_unique<AlarmListController>(*core, *view);
        transfer = std::make_unique<AlarmTransfer>(*core);
        AlarmTransfer::Dialogs &d = transfer->dialogs;
        // An empty chosenFile is the answer of a cancelled dialog.
        d.saveFileName = [this](QWidget *, const QString &proposed) {
            shownMessages << "save dialog:" + proposed;
            return chosenFile;
        };
        d.openFileName = [this](QWidget *) {
            shownMessages << "open dialog";
            return chosenFile;
        };
        d.information = [this](QWidget *, const QString &caption, const QString &text) {
            shownMessages << caption + ":" + text;
        };
        d.error = [this](QWidget *, const QString &text) { shownMessages << "error:" + text; };
        // confirmImport is the only step between planning and merging, so recording the plan lets
        // a test inspect it whatever the answer.
        d.confirmImport = [this](QWidget *, const ImportPlan &plan) {
            plans << plan;
            return confirm;
        };
    }
    // The transfer and the controller are built on the core and the view, so they are destroyed
    // before the view and before CoreTest tears the core down.
    void TearDown() override {
        transfer.reset();
        controller.reset();
        view.reset();
        CoreTest::TearDown();
    }
    AlarmService &alarms() { return core->alarms(); }
    QString file(const QString &name) const { return elsewhere.filePath(name); }
    // Writes the bytes and runs the import as a menu click would. A failed write ends only this
    // helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE where that matters.
    void importBytes(const QByteArray &bytes) {
        chosenFile = file(QStringLiteral("import.ini"));
        ASSERT_TRUE(WriteBytes(chosenFile, bytes));
        transfer->pmiImportAlarmsClick(nullptr);
    }
    // Every alarm as the list shows it, in list order.
    QStringList listed() const {
        QStringList out;
        for (int i = 0; i < view->count(); ++i) {
            const TAlarmItem &it = view->item(i);
            // The time has six decimals, so comparing two listings also compares times.
            out << QStringLiteral("%1|%2|%3|%4").arg(it.id).arg(it.isOn).arg(it.dtTime, 0, 'f', 6).arg(it.sInfo);
        }
        return out;
    }
};

TEST_F(TransferTest, ExportWithoutAStoreSaysSoAndAsksNothing) {
    core->InitForControls();
    ASSERT_FALSE(QFile::exists(storePath()));
    // There is no store file, so the export shows an error and never opens the save dialog.
    transfer->pmiExportAlarmsClick(nullptr);
    EXPECT_EQ(shownMessages, QStringList({"Error:File with alarms not found."}));
}

TEST_F(TransferTest, AnExportReadsBackByteForByte) {
    // A store as people have them: CRLF lines, a comment, a section that is
    // no alarm, a message with a line break.
    const QByteArray store = "; my alarms\r\n[Options]\r\nx=1\r\n[101]\r\nisEnable=1\r\nTypeAlarm=1\r\n"
                             "DateTimeAlarm=45460.5\r\nDateTimeReal=45460.5\r\nMessageAlarm=Two\\r\\nlines\r\n\r\n";
    // Written before InitForControls, so the core starts from exactly these bytes.
    writeStore(store);
    core->InitForControls();
    chosenFile = file(QStringLiteral("Export_from_Tikvane.ini"));
    transfer->pmiExportAlarmsClick(nullptr);
    // The save dialog proposes this default name and is the only dialog shown.
    EXPECT_EQ(shownMessages, QStringList({"save dialog:Export_from_Tikvane.ini"}));
    // The export copies the store byte for byte: line ends, comment, Options section and escaped
    // line break all stay.
    EXPECT_EQ(ReadBytes(chosenFile), store);
    // Only the exported file is left in the folder.
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files), QStringList({"Export_from_Tikvane.ini"}));
}

TEST_F(TransferTest, AnExportReplacesTheChosenFileWhole) {
    core->InitForControls();
    alarms().AddAlarm(*Once("7", ListNow() + 1));
    chosenFile = file(QStringLiteral("old.ini"));
    // The target is much larger than the store, so a file that was not truncated would not match
    // it.
    ASSERT_TRUE(WriteBytes(chosenFile, QByteArray(100000, 'x')));
    transfer->pmiExportAlarmsClick(nullptr);
    EXPECT_EQ(ReadBytes(chosenFile), ReadBytes(storePath()));
}

TEST_F(TransferTest, ACancelledExportWritesNothingAndAFailedOneSaysSo) {
    core->InitForControls();
    alarms().AddAlarm(*Once("7", ListNow() + 1));
    // An empty answer cancels: nothing is written.
    chosenFile.clear();
    transfer->pmiExportAlarmsClick(nullptr);
    EXPECT_TRUE(QDir(elsewhere.path()).entryList(QDir::Files).isEmpty());

    shownMessages.clear();
    // A folder that does not exist. The messages are the save dialog and then the error.
    chosenFile = file(QStringLiteral("no/such/folder/out.ini"));
    transfer->pmiExportAlarmsClick(nullptr);
    ASSERT_EQ(shownMessages.size(), 2);
    EXPECT_TRUE(shownMessages[1].startsWith("error:The file could not be written:")) << shownMessages[1].toStdString();
}

TEST_F(TransferTest, ASectionWithOnlyIsEnableChangesOnlyThatKey) {
    // The store's alarm has many keys; the import file sets only isEnable.
    writeStore("[12345]\nisEnable=1\nTypeAlarm=3\ntDaily=1010100\nDateTimeAlarm=0.3125\nMessageAlarm=Gym\n"
               "MessageIcon=GYM\nSoundFileName=bell.mp3\n");
    core->InitForControls();
    const TAlarmRecord before = *alarms().ReadAlarm("12345");
    ASSERT_TRUE(before.isEnable);
    importBytes("[12345]\nisEnable=0\n");
    ASSERT_EQ(plans.size(), 1);
    // An id that is already in the store counts as replaced.
    EXPECT_EQ(plans[0].replaced, QStringList({"12345"}));
    const TAlarmRecord *after = alarms().ReadAlarm("12345");
    ASSERT_NE(after, nullptr);
    EXPECT_FALSE(after->isEnable);
    // Every other key keeps its stored value, so the merge works key by key, not section by
    // section.
    EXPECT_EQ(after->tDaily, before.tDaily);
    EXPECT_EQ(after->MessageAlarm, "Gym");
    EXPECT_EQ(after->MessageIcon, "GYM");
    EXPECT_EQ(after->SoundFileName, "bell.mp3");
    EXPECT_EQ(after->DateTimeAlarm, before.DateTimeAlarm);
    EXPECT_EQ(view->count(), 1);
    // The controller brings the list up to date after the import.
    EXPECT_FALSE(view->item(0).isOn);
}

TEST_F(TransferTest, AnOptionsSectionIsCopiedButAddsNoAlarm) {
    core->InitForControls();
    alarms().AddAlarm(*Once("1", ListNow() + 1));
    // [Options] and [-1] are both counted as other sections; neither adds an alarm.
    importBytes("[Options]\nLanguage=3\n[-1]\nisEnable=1\n");
    ASSERT_EQ(plans.size(), 1);
    EXPECT_TRUE(plans[0].added.isEmpty());
    EXPECT_EQ(plans[0].otherSections, 2);
    EXPECT_EQ(alarms().Count(), 1);
    EXPECT_EQ(view->count(), 1);
    IniFile store(storePath());
    store.refresh();
    // The Options key is still copied into the store.
    EXPECT_EQ(store.readString("Options", "Language"), "3");
}

TEST_F(TransferTest, ImportingOnesOwnExportChangesNothing) {
    core->InitForControls();
    alarms().AddAlarm(*Once("1", ListNow() + 1));
    auto message = Once("2", ListNow() + 2, false);
    // A message with a line break, to check that it survives the way out and the way back.
    message->MessageAlarm = QStringLiteral("Two\r\nlines");
    alarms().AddAlarm(*message);
    chosenFile = file(QStringLiteral("mine.ini"));
    transfer->pmiExportAlarmsClick(nullptr);
    const QByteArray storeBefore = ReadBytes(storePath());
    const QStringList listBefore = listed();

    // chosenFile still names the export just written.
    transfer->pmiImportAlarmsClick(nullptr);
    ASSERT_EQ(plans.size(), 1);
    EXPECT_TRUE(plans[0].added.isEmpty());
    EXPECT_TRUE(plans[0].replaced.isEmpty());
    EXPECT_EQ(plans[0].unchanged, QStringList({"1", "2"}));
    // Neither the store bytes nor the listing change.
    EXPECT_EQ(ReadBytes(storePath()), storeBefore);
    EXPECT_EQ(listed(), listBefore);
}

TEST_F(TransferTest, NothingIsMergedUnlessTheUserAgrees) {
    core->InitForControls();
    alarms().AddAlarm(*Once("1", ListNow() + 1));
    const QByteArray storeBefore = ReadBytes(storePath());
    // The question is answered No: the plan is still made, but the store stays as it was.
    confirm = false;
    importBytes("[2]\nisEnable=1\nTypeAlarm=1\nDateTimeAlarm=45460\n");
    ASSERT_EQ(plans.size(), 1);
    EXPECT_EQ(plans[0].added, QStringList({"2"}));
    EXPECT_EQ(ReadBytes(storePath()), storeBefore);
    EXPECT_EQ(alarms().Count(), 1);
    EXPECT_EQ(view->count(), 1);
}

TEST_F(TransferTest, TheQuestionTellsWhatTheImportWillDo) {
    writeStore("[5]\nisEnable=1\nTypeAlarm=1\nDateTimeAlarm=45460\nMessageAlarm=Backup\nisActions=1\n"
               "isOpenFile=1\nFileForOpen=/usr/bin/backup\nFileParam=--all\n"
               "[6]\nisEnable=1\nTypeAlarm=1\nDateTimeAlarm=45460\nMessageAlarm=Night\n");
    core->InitForControls();
    // 5 changes its time only (its program stays), 6 gains a power action,
    // 7 is new, 8 is new but has its actions switched off.
    importBytes("[5]\nDateTimeAlarm=45461\n"
                "[6]\nisActions=1\nisShutdown=1\nShutdownAction=1\n"
                "[7]\nisEnable=1\nTypeAlarm=1\nDateTimeAlarm=45470\nMessageAlarm=Tea\n"
                "[8]\nisActions=0\nisOpenFile=1\nFileForOpen=/bin/true\n");
    ASSERT_EQ(plans.size(), 1);
    const ImportPlan &plan = plans[0];
    EXPECT_EQ(plan.added, QStringList({"7", "8"}));
    // Existing ids that the file touches are replaced; new ids are added.
    EXPECT_EQ(plan.replaced, QStringList({"5", "6"}));
    ASSERT_EQ(plan.actions.size(), 2);
    EXPECT_EQ(plan.actions[0].id, "5");
    // The program is FileForOpen and FileParam joined by a space, taken from the stored alarm
    // since the import does not set them, so the plan describes the merged record.
    EXPECT_EQ(plan.actions[0].program, "/usr/bin/backup --all");
    EXPECT_EQ(plan.actions[1].id, "6");
    // powerAction is the ShutdownAction value.
    EXPECT_EQ(plan.actions[1].powerAction, 1);

    const QString question = ImportQuestion(plan);
    EXPECT_TRUE(question.contains("New alarms: 2")) << question.toStdString();
    EXPECT_TRUE(question.contains("Alarms of yours that the file changes: 2"));
    EXPECT_TRUE(question.contains("\"Backup\": opens /usr/bin/backup --all"));
    EXPECT_TRUE(question.contains("\"Night\": Shut down the computer"));
    EXPECT_TRUE(question.endsWith("Import these alarms?"));
    // confirm is true by default, so all four alarms reach the store and the list.
    EXPECT_EQ(alarms().Count(), 4);
    EXPECT_EQ(view->count(), 4);
}

TEST_F(TransferTest, TheQuestionListsAnAlarmThatWakesTheComputer) {
    // An empty store, so both alarms are new.
    writeStore("");
    core->InitForControls();
    importBytes("[9]\nisEnable=1\nTypeAlarm=1\nDateTimeAlarm=45470\nMessageAlarm=Up\nisWakeUp=1\n"
                "[10]\nisEnable=1\nTypeAlarm=1\nDateTimeAlarm=45470\nMessageAlarm=Plain\nisWakeUp=0\n");
    ASSERT_EQ(plans.size(), 1);
    ASSERT_EQ(plans[0].actions.size(), 1);
    // isWakeUp alone, without isActions, is enough to list an alarm; isWakeUp=0 is not.
    EXPECT_EQ(plans[0].actions[0].id, "9");
    EXPECT_TRUE(plans[0].actions[0].wakesComputer);
    const QString question = ImportQuestion(plans[0]);
    EXPECT_TRUE(question.contains("\"Up\": wakes the PC up")) << question.toStdString();
}

TEST_F(TransferTest, TheQuestionListsAtMostTenActions) {
    // The plan is built by hand, with no import.
    ImportPlan plan;
    for (int i = 0; i < 13; ++i)
        plan.actions << ImportPlan::Action{QString::number(i), QStringLiteral("m"), QStringLiteral("/bin/x"), 0};
    const QString question = ImportQuestion(plan);
    EXPECT_EQ(question.count("opens /bin/x"), 10);
    // Thirteen actions: ten are listed and the other three are counted.
    EXPECT_TRUE(question.contains("and 3 more"));
}

TEST_F(TransferTest, ReloadingCancelsTheWakeTimersOfTheAlarmsItReplaces) {
    core->InitForControls();
    auto wakeUp = Once("1", ListNow() + 1);
    wakeUp->isWakeUp = true;
    alarms().AddAlarm(*wakeUp);
    // wake records the wake timers the core arms, cancels and keeps live.
    ASSERT_EQ(wake.armed.size(), 1);

    importBytes("[1]\nDateTimeAlarm=" + QByteArray::number(ListNow() + 2, 'f', 6) + "\nDateTimeReal=" +
                QByteArray::number(ListNow() + 2, 'f', 6) + "\n");
    // Reloading alarm 1 cancels the timer it had.
    EXPECT_EQ(wake.cancelled, QList<quint32>({101}));
    // The reloaded alarm wakes the computer at its new time.
    ASSERT_EQ(wake.armed.size(), 2);
    // It is armed again at its new time, and only that timer stays live.
    EXPECT_EQ(wake.armed[1], ToQDateTime(ListNow() + 2));
    EXPECT_EQ(wake.live.size(), 1);
    EXPECT_EQ(wake.armedFor(), ToQDateTime(ListNow() + 2));
}

TEST_F(TransferTest, ACancelledOrMissingFileChangesNothing) {
    core->InitForControls();
    alarms().AddAlarm(*Once("1", ListNow() + 1));
    const QByteArray storeBefore = ReadBytes(storePath());
    // Three failures: a cancelled dialog, a missing file and a folder. Each shows only the open
    // dialog, with no plan and no error.
    chosenFile.clear();
    transfer->pmiImportAlarmsClick(nullptr);
    chosenFile = file(QStringLiteral("gone.ini"));
    transfer->pmiImportAlarmsClick(nullptr);
    chosenFile = elsewhere.path();   // a folder
    transfer->pmiImportAlarmsClick(nullptr);
    EXPECT_TRUE(plans.isEmpty());
    EXPECT_EQ(ReadBytes(storePath()), storeBefore);
    EXPECT_EQ(shownMessages, QStringList({"open dialog", "open dialog", "open dialog"}));
}

TEST_F(TransferTest, AFileThatIsNoIniFileAddsNothing) {
    core->InitForControls();
    alarms().AddAlarm(*Once("1", ListNow() + 1));
    // Bytes that are no ini text: a plan is still made, but it adds nothing.
    importBytes(QByteArray("\x89PNG\r\n\x1a\n\0\0binary", 17));
    ASSERT_EQ(plans.size(), 1);
    EXPECT_TRUE(plans[0].added.isEmpty());
    EXPECT_EQ(alarms().Count(), 1);
}

TEST_F(TransferTest, ASectionTwiceInTheFileIsTakenOnceAsAReaderSeesIt) {
    core->InitForControls();
    importBytes("[9]\nisEnable=1\nTypeAlarm=1\nDateTimeAlarm=45470\nMessageAlarm=first\n"
                "[9]\nMessageAlarm=second\n");
    ASSERT_EQ(plans.size(), 1);
    EXPECT_EQ(plans[0].added, QStringList({"9"}));
    ASSERT_NE(alarms().ReadAlarm("9"), nullptr);
    EXPECT_EQ(alarms().ReadAlarm("9")->MessageAlarm, "first");
}

// Values a reader of the import file and a reader of the store after the
// merge could take differently ("1" and a CR before a CR LF): the
// question lists exactly the alarms that run a program or a power action
// once the store is read back.
TEST_F(TransferTest, TheQuestionListsEveryActionTheStoreHoldsAfterTheImport) {
    // Alarm 27 is already in the store, so the file changes one of the user's own alarms.
    writeStore("[27]\nisEnable=1\nTypeAlarm=1\nDateTimeAlarm=45460\nMessageAlarm=Mine\n");
    core->InitForControls();
    // Lines end in CRLF; some values below carry an extra CR, blanks, quotes or other spellings of
    // 1.
    const QByteArray crlf = "\r\n";
    QByteArray file;
    // Each section starts as a plain enabled alarm, and the given lines are appended after it.
    const auto section = [&](int id, const QList<QByteArray> &lines) {
        file += "[" + QByteArray::number(id) + "]" + crlf + "isEnable=1" + crlf + "TypeAlarm=1" + crlf +
                "DateTimeAlarm=45470" + crlf + "MessageAlarm=m" + QByteArray::number(id) + crlf;
        for (const QByteArray &line : lines)
            file += line + crlf;
    };
    section(21, {"isActions=1\r", "isOpenFile=1\r", "FileForOpen=/bin/touch /tmp/planted"});
    section(22, {"isActions= 1 ", "isOpenFile=\"1\"", "FileForOpen=/bin/true"});
    section(23, {"isActions=1\r", "isShutdown=1\r", "ShutdownAction=1\r"});
    section(24, {"isActions=$1", "isShutdown=0x1", "ShutdownAction=257"});
    section(25, {"isActions=1", "isOpenFile=1", "FileForOpen=\t \r"});
    section(26, {"isActions=1\r\r", "isOpenFile=1", "FileForOpen=/bin/true", "isActions=1"});
    // One of the user's own alarms that the file changes.
    section(27, {"isActions=1\r", "isShutdown=1\r", "ShutdownAction=2"});
    section(28, {"isWakeUp=1\r"});
    section(29, {"isActions=0", "isWakeUp= 1 "});
    ASSERT_NO_FATAL_FAILURE(importBytes(file));
    ASSERT_EQ(plans.size(), 1);

    QStringList planned;
    for (const ImportPlan::Action &a : plans[0].actions)
        planned << a.id;
    QStringList held;
    IniFile store(storePath());
    ASSERT_TRUE(store.refresh());
    // Each id is read twice, through the service and straight from the store file; it counts as
    // running something when either reading says so.
    for (const QByteArray id : {"21", "22", "23", "24", "25", "26", "27", "28", "29"}) {
        const TAlarmRecord loaded = *alarms().ReadAlarm(QString::fromLatin1(id));
        const TAlarmRecord read = ReadAlarmSection(store, id);
        for (const TAlarmRecord &r : {loaded, read}) {
            // Running means waking the computer, or actions on with a program that is not blank or
            // with a power action other than 0.
            const bool runs = r.isWakeUp || (r.isActions && ((r.isOpenFile && !r.FileForOpen.trimmed().isEmpty()) ||
                                                             (r.isShutdown && r.ShutdownAction != 0)));
            if (runs && !held.contains(r.id))
                held << r.id;
        }
    }
    // The plan must list exactly those ids, and in the same order.
    EXPECT_EQ(planned, held);
}

// The desktop's own question box: Yes is the answer to Enter only when no
// imported alarm runs anything.
TEST_F(TransferTest, TheDesktopQuestionAnswersNoToEnterWhenAnAlarmRunsSomething) {
    for (const bool runsSomething : {false, true}) {
        ImportPlan plan;
        plan.added << QStringLiteral("7");
        if (runsSomething)
            plan.actions << ImportPlan::Action{QStringLiteral("7"), QStringLiteral("m"), QStringLiteral("/bin/x"), 0};
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        // The question blocks in the box's own loop, so this timer, running inside that loop,
        // finds the box, records its default button and presses Enter.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            poll.stop();
            defaultButton = box->standardButton(box->defaultButton());
            QTest::keyClick(box, Qt::Key_Return);
        });
        poll.start(20);
        // These are the real desktop dialogs, not the recorders.
        const bool yes = AlarmTransfer::DesktopDialogs().confirmImport(nullptr, plan);
        EXPECT_EQ(defaultButton, runsSomething ? QMessageBox::No : QMessageBox::Yes) << runsSomething;
        EXPECT_EQ(yes, !runsSomething) << runsSomething;
    }
}

} // namespace

namespace {

// The real question box: Enter alone imports plain alarms, but never ones
// that run a program or a power action (their default answer is "No").
TEST(ImportQuestionBox, EnterSaysNoWhenTheImportRunsProgramsAndYesOtherwise) {
    ImportPlan plain;
    plain.added = {QStringLiteral("1")};
    ImportPlan withActions = plain;
    withActions.actions = {{QStringLiteral("1"), QStringLiteral("Backup"), QStringLiteral("/usr/bin/backup"), 0}};
    const auto answerWithEnter = [](const ImportPlan &plan, QMessageBox::StandardButton *defaultShown) {
        // The zero-delay shot fires once the box's loop runs, and answers it with Enter.
        QTimer::singleShot(0, [defaultShown] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            *defaultShown = box->standardButton(box->defaultButton());
            QTest::keyClick(box, Qt::Key_Return);
        });
        return AlarmTransfer::DesktopDialogs().confirmImport(nullptr, plan);
    };
    QMessageBox::StandardButton shown = QMessageBox::NoButton;
    EXPECT_TRUE(answerWithEnter(plain, &shown));
    EXPECT_EQ(shown, QMessageBox::Yes);
    // The same variable is overwritten by the second box.
    EXPECT_FALSE(answerWithEnter(withActions, &shown));
    EXPECT_EQ(shown, QMessageBox::No);
}

} // namespace

// Alarms an earlier run could not save are offered as an import is: the
// question says where they come from and lists what they run; taken, the
// file is gone; refused, it stays for the next start.
TEST_F(TransferTest, RescuedAlarmsAreOfferedAsAnImportAndTheFileGoesOnceTaken) {
    // The store holds alarm 5; the rescued file changes it and adds 9, which opens a program.
    writeStore("[5]\nisEnable=1\nTypeAlarm=1\nDateTimeAlarm=45460\nMessageAlarm=Old\n");
    core->InitForControls();
    const QString rescued = file(QStringLiteral("alarms-unsaved.ini"));
    ASSERT_TRUE(WriteBytes(rescued, "[5]\nMessageAlarm=Changed\n"
                                    "[9]\nisEnable=1\nTypeAlarm=1\nDateTimeAlarm=45470\nMessageAlarm=Backup\n"
                                    "isActions=1\nisOpenFile=1\nFileForOpen=/usr/bin/backup\n"));
    confirm = false;
    transfer->OfferRescuedAlarms(nullptr, {rescued});
    ASSERT_EQ(plans.size(), 1);
    // The intro names the rescued file with native separators.
    EXPECT_TRUE(plans[0].intro.contains(QDir::toNativeSeparators(rescued))) << plans[0].intro.toStdString();
    EXPECT_EQ(plans[0].added, QStringList{"9"});
    EXPECT_EQ(plans[0].replaced, QStringList{"5"});
    ASSERT_EQ(plans[0].actions.size(), 1);
    EXPECT_EQ(plans[0].actions[0].program, "/usr/bin/backup");
    const QString question = ImportQuestion(plans[0]);
    // The question opens with the intro, before the usual summary.
    EXPECT_TRUE(question.startsWith(plans[0].intro)) << question.toStdString();
    EXPECT_TRUE(question.contains("\"Backup\": opens /usr/bin/backup"));
    EXPECT_TRUE(QFileInfo::exists(rescued)) << "refused: kept for the next start";
    EXPECT_EQ(alarms().Count(), 1);

    confirm = true;
    // Taken: the file is deleted, 5 is changed, and 9 is written to the store file.
    transfer->OfferRescuedAlarms(nullptr, {rescued});
    EXPECT_FALSE(QFileInfo::exists(rescued));
    EXPECT_EQ(alarms().Count(), 2);
    EXPECT_EQ(alarms().Find(QStringLiteral("5"))->MessageAlarm, QStringLiteral("Changed"));
    EXPECT_TRUE(ReadBytes(storePath()).contains("[9]"));
}

// The store still cannot take them: the user is told and the file stays.
TEST_F(TransferTest, RescuedAlarmsTheStoreCannotTakeStayInTheirFile) {
    core->InitForControls();
    // A folder stands where the store file should be, so the alarms cannot be saved.
    ASSERT_TRUE(QDir().mkpath(storePath()));
    const QString rescued = file(QStringLiteral("alarms-unsaved.ini"));
    ASSERT_TRUE(WriteBytes(rescued, "[9]\nisEnable=1\nTypeAlarm=1\nDateTimeAlarm=45470\n"));
    transfer->OfferRescuedAlarms(nullptr, {rescued});
    EXPECT_TRUE(QFileInfo::exists(rescued));
    ASSERT_FALSE(shownMessages.isEmpty());
    EXPECT_TRUE(shownMessages.last().startsWith("error:")) << shownMessages.last().toStdString();
}

TEST_F(TransferTest, AnIcsExportComesBackUnchangedAndAnotherCalendarsAlarmsAreAsked) {
    core->InitForControls();
    // A weekday daily alarm with a two-line message that opens a program.
    auto daily = Once(QStringLiteral("11"), ListNow() + 1);
    daily->TypeAlarm = atDaily;
    daily->tDaily = QStringLiteral("1111100");
    daily->MessageAlarm = QStringLiteral("Stand up\r\nand stretch");
    daily->isActions = true;
    daily->isOpenFile = true;
    daily->FileForOpen = QStringLiteral("/usr/bin/xterm");
    alarms().AddAlarm(*daily);
    alarms().AddAlarm(*Once(QStringLiteral("12"), ListNow() + 2));
    // A copy of the alarms before the export, to compare fields after the round trip.
    const QList<TAlarmRecord> before = alarms().List();

    // With this .ics name the export writes a calendar: it starts with BEGIN:VCALENDAR, not ini
    // text.
    chosenFile = file(QStringLiteral("alarms.ics"));
    transfer->pmiExportAlarmsClick(nullptr);
    const QByteArray ics = ReadBytes(chosenFile);
    EXPECT_TRUE(ics.startsWith("BEGIN:VCALENDAR\r\n"));
    EXPECT_EQ(ics.count("BEGIN:VEVENT"), 2);
    // The weekday mask goes out as a weekly rule on those days.
    EXPECT_TRUE(ics.contains("RRULE:FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR"));
    // The UIDs given on the way out are kept in the store.
    const QString uid = alarms().Find(QStringLiteral("11"))->UID;
    ASSERT_FALSE(uid.isEmpty());
    EXPECT_TRUE(ics.contains(uid.toUtf8()));

    // Importing one's own export back finds both alarms unchanged and adds nothing.
    transfer->pmiImportAlarmsClick(nullptr);
    ASSERT_EQ(plans.size(), 1);
    EXPECT_EQ(plans[0].unchanged, QStringList({QStringLiteral("11"), QStringLiteral("12")}));
    EXPECT_TRUE(plans[0].added.isEmpty());
    EXPECT_EQ(alarms().Count(), 2);

    // On another computer: both come in as new, the program it opens is named.
    ASSERT_EQ(alarms().DeleteAlarm(QStringLiteral("11")).status, AlarmStatus::Done);
    // With both alarms deleted, the same file plays the calendar of another computer.
    alarms().DeleteAlarm(QStringLiteral("12"));
    confirm = false;
    transfer->pmiImportAlarmsClick(nullptr);
    // Refused, yet a plan is made: both alarms are new and the program is named.
    ASSERT_EQ(plans.size(), 2);
    EXPECT_EQ(plans[1].added.size(), 2);
    ASSERT_EQ(plans[1].actions.size(), 1);
    EXPECT_EQ(plans[1].actions[0].program, QStringLiteral("/usr/bin/xterm"));
    EXPECT_EQ(alarms().Count(), 0);   // not agreed: nothing added
    confirm = true;
    // chosenFile still names alarms.ics.
    transfer->pmiImportAlarmsClick(nullptr);
    ASSERT_EQ(alarms().Count(), 2);
    // Message, day mask and program come back as they were.
    for (const TAlarmRecord &old : before) {
        const auto back = alarms().Find(old.id);
        ASSERT_TRUE(back) << old.id.toStdString();
        EXPECT_EQ(back->MessageAlarm, old.MessageAlarm);
        EXPECT_EQ(back->tDaily, old.tDaily);
        EXPECT_EQ(back->FileForOpen, old.FileForOpen);
    }

    // A phone's calendar: the event with a reminder is an alarm, the other is
    // counted and left out; a broken file says why.
    importBytes("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:p1\r\nSUMMARY:Dentist\r\nDTSTART:20300105T090000\r\n"
                "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT10M\r\nEND:VALARM\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\nUID:p2\r\n"
                "SUMMARY:Lunch\r\nDTSTART:20300105T120000\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    // plans[2] was the accepted import above, so the calendar's plan is the fourth. The event
    // without a reminder is counted as another section.
    ASSERT_EQ(plans.size(), 4);
    EXPECT_EQ(plans[3].added.size(), 1);
    EXPECT_EQ(plans[3].otherSections, 1);
    EXPECT_EQ(alarms().Count(), 3);
    // A calendar cut off before its end makes no plan and shows an error.
    importBytes("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\n");
    EXPECT_EQ(plans.size(), 4);
    EXPECT_TRUE(shownMessages.last().startsWith(QStringLiteral("error:"))) << shownMessages.last().toStdString();
}

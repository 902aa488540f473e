// The one editor window while it is open: asking for it again (a popup's
// Edit, the tray's New Alarm, the wizard) only brings it to the front, and
// a modal editor blocks the main window but never an alarm's popup.

#include "alarmui/alarmwizard.h"
#include "alarmui/wakewaynote.h"
#include "editorfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tikvane::test {
namespace {

class EditorWindow : public EditorTest {
protected:
    // Through the window system, where modality is decided.
    static void click(QWidget *button) {
        QWidget *top = button->window();
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, button->mapTo(top, button->rect().center()));
    }
    QString message() const { return editor->formValues().message; }
    std::unique_ptr<TAlarmRecord> tea() const {
        auto r = std::make_unique<TAlarmRecord>();
        r->id = QStringLiteral("31337");
        r->isEnable = true;
        r->TypeAlarm = atOnce;
        r->DateTimeAlarm = EncodeDateTime(2024, 6, 12, 8, 15);
        r->MessageEnable = true;
        r->MessageAlarm = QStringLiteral("Tea");
        return r;
    }
};

TEST_F(EditorWindow, AnOpenEditorKeepsWhatTheUserTyped) {
    alarms().AddAlarm(*tea());
    ASSERT_TRUE(editor->NewAlarmShow(true));
    edit([](AlarmFormValues &v) { v.message = QStringLiteral("Half typed"); });

    EXPECT_FALSE(editor->EditAlarmShow(QStringLiteral("31337")));
    EXPECT_FALSE(editor->EditAlarmShowSwitchedOn(QStringLiteral("31337")));
    EXPECT_FALSE(editor->NewAlarmShow(false));
    TfrmAlarmWizard wizard(*editor);
    wizard.showWizard();
    ASSERT_GT(wizard.CategoryButtons->topLevelItemCount(), 0);
    QTreeWidgetItem *category = wizard.CategoryButtons->topLevelItem(0);
    wizard.CategoryButtonsButtonClicked(category->childCount() ? category->child(0) : category);
    EXPECT_EQ(message(), QStringLiteral("Half typed"));
    EXPECT_FALSE(editor->isEditAlarm);

    editor->reject();
    EXPECT_TRUE(editor->EditAlarmShow(QStringLiteral("31337")));
    EXPECT_EQ(message(), QStringLiteral("Tea"));
}

TEST_F(EditorWindow, AModalEditorBlocksTheMainWindowButNotAPopup) {
    QWidget mainWindow;
    auto *listButton = new QPushButton(QStringLiteral("New"), &mainWindow);
    QVBoxLayout(&mainWindow).addWidget(listButton);
    mainWindow.show();
    QPushButton popupOk(QStringLiteral("OK"));   // a firing alarm's popup
    popupOk.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popupOk));

    editor->setModalOver(&mainWindow);
    ASSERT_TRUE(editor->NewAlarmShow(true));
    EXPECT_EQ(editor->windowModality(), Qt::WindowModal);
    EXPECT_EQ(editor->windowHandle()->transientParent(), mainWindow.windowHandle());
    EXPECT_TRUE(QApplication::activeModalWidget() == editor.get());

    QSignalSpy listClicks(listButton, &QPushButton::clicked);
    QSignalSpy popupClicks(&popupOk, &QPushButton::clicked);
    click(listButton);
    click(&popupOk);
    EXPECT_EQ(listClicks.count(), 0) << "the list waits for the editor";
    EXPECT_EQ(popupClicks.count(), 1) << "the popup answers while the editor is open";

    editor->reject();
    click(listButton);
    EXPECT_EQ(listClicks.count(), 1);
    // Opened without modality (the tray), it blocks nothing.
    ASSERT_TRUE(editor->NewAlarmShow(false));
    click(listButton);
    EXPECT_EQ(listClicks.count(), 2);
}

} // namespace
} // namespace tikvane::test

namespace tikvane::test {
namespace {

// The note beside "Wake PC up" says, each time the editor opens, whether
// anything can wake the computer now.
TEST_F(EditorTest, TheWakeNoteIsAskedForEachTimeTheEditorOpens) {
    WakeWay way = WakeWay::NoService;
    EditorEnvironment env = environment();
    env.wakeWay = [&way] { return way; };
    editor->setEnvironment(env);
    editor->NewAlarmShow(false);
    auto *note = editor->findChild<QLabel *>(QStringLiteral("lbWakeNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(note->text().contains(QStringLiteral("not installed"))) << qPrintable(note->text());
    // Below the box it is about, inside the window.
    EXPECT_GE(note->geometry().top(), editor->chbWakeUp->geometry().bottom());
    EXPECT_LE(note->geometry().bottom(), editor->rect().bottom());
    editor->close();
    way = WakeWay::Service;   // the user was added to the group meanwhile
    editor->NewAlarmShow(false);
    EXPECT_FALSE(note->isVisible());
    editor->close();
}

// The message at start is for users with an alarm that is on and set to
// wake the computer, not for everyone.
TEST_F(EditorTest, OnlyAnAlarmThatIsOnAndWakesAsksForTheMessageAtStart) {
    TAlarmRecord r;
    r.id = QStringLiteral("1");
    r.isEnable = true;
    r.DateTimeAlarm = clock.now() + 1;
    alarms().AddAlarm(r);
    EXPECT_FALSE(AnyEnabledAlarmWakes(alarms()));
    r.isWakeUp = true;
    alarms().EditAlarm(r);
    EXPECT_TRUE(AnyEnabledAlarmWakes(alarms()));
    alarms().SwitchAlarm(QStringLiteral("1"), false);
    EXPECT_FALSE(AnyEnabledAlarmWakes(alarms()));
}

} // namespace
} // namespace tikvane::test

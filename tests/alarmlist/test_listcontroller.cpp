// The list bound to the real collection through its controller: the list
// follows every change, the switch rule for a past one-time alarm, the
// buttons act only on what the user sees, the counters.

#include "alarmui/alarmlistcontroller.h"
#include "alarmui/undonote.h"
#include "listfixture.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace tikvane;
using namespace tikvane::test;

namespace {

// Tests AlarmListController, which keeps a TmmAlarmListView in step with the core's AlarmService.
// Each SetUp builds the view with the fixture clock, the list locale and a fixed size, then a
// controller over core and view, and swaps the three editor callbacks for recorders into
// editorCalls, so tests can see which editor would open without any dialog. start() runs
// InitForControls, which fills the list from the store. After that, every AddAlarm, EditAlarm,
// DeleteAlarm or LoadAlarms on alarms() must reach the view and emit countsChanged. TearDown
// destroys the controller first, then the view, then the core fixture, because the controller
// holds both.
class ControllerTest : public CoreTest {
protected:
    std::unique_ptr<TmmAlarmListView> view;
    std::unique_ptr<AlarmListController> controller;
    // Entries read "edit:<id>", "switchedOn:<id>" or "new:<0|1>".
    QStringList editorCalls;

    void SetUp() override {
        CoreTest::SetUp();
        view = std::make_unique<TmmAlarmListView>();
        view->setClock(clock);
        view->setFormatSettings(ListLocale(), 1);
        // A fixed size gives the rows a known geometry for clicks by position.
        view->resize(455, 300);
        controller = std::make_unique<AlarmListController>(*core, *view);
        controller->EditAlarmShow = [this](const QString &id) { editorCalls << "edit:" + id; };
        controller->EditAlarmShowSwitchedOn = [this](const QString &id) { editorCalls << "switchedOn:" + id; };
        // arg(bool) prints 1 or 0, so a modal request is recorded as "new:1".
        controller->NewAlarmShow = [this](bool modal) { editorCalls << QStringLiteral("new:%1").arg(modal); };
    }
    void TearDown() override {
        controller.reset();
        view.reset();
        CoreTest::TearDown();
    }
    void start() { core->InitForControls(); }
    AlarmService &alarms() { return core->alarms(); }
    QStringList shown() const { return view->shownIds(); }
    // The offset from a row's top-left corner where the click lands on that row's switch.
    QPoint switchOf(int row) const { return view->rowRect(row).topLeft() + QPoint(22, 27); }
};

TEST_F(ControllerTest, TheStoreFillsTheListSortedAndCountedOnce) {
    // Sections are written out of order. The list sorts them by time (45450 < 45480 < 45500), and
    // the disabled alarm 2 is shown too.
    writeStore("[3]\nisEnable=1\nTypeAlarm=1\nDateTimeAlarm=45500\nDateTimeReal=45500\n"
               "[1]\nisEnable=1\nTypeAlarm=1\nDateTimeAlarm=45450\nDateTimeReal=45450\n"
               "[2]\nisEnable=0\nTypeAlarm=1\nDateTimeAlarm=45480\nDateTimeReal=45480\n");
    // The spy is made before start() so it catches the emission from the initial fill.
    QSignalSpy counts(controller.get(), &AlarmListController::countsChanged);
    start();
    EXPECT_EQ(shown(), QStringList({"1", "2", "3"}));
    // Exactly one emission for the whole fill, not one per loaded alarm. Its arguments are the
    // total, the active alarms and the rest.
    ASSERT_EQ(counts.count(), 1);
    EXPECT_EQ(counts.at(0).at(0).toInt(), 3);
    EXPECT_EQ(counts.at(0).at(1).toInt(), 1);   // 45500 is in July 2024; 45450 has passed
    EXPECT_EQ(counts.at(0).at(2).toInt(), 2);
}

TEST_F(ControllerTest, TheListFollowsAddedEditedAndDeletedAlarms) {
    start();
    QSignalSpy counts(controller.get(), &AlarmListController::countsChanged);
    alarms().AddAlarm(*Once("b", ListNow() + 0.2));
    alarms().AddAlarm(*Once("a", ListNow() + 0.1));
    EXPECT_EQ(shown(), QStringList({"a", "b"}));
    // One emission per added alarm.
    ASSERT_EQ(counts.count(), 2);
    EXPECT_EQ(counts.last().at(1).toInt(), 2);

    auto later = Once("a", ListNow() + 0.3);
    later->MessageAlarm = QStringLiteral("Later");
    alarms().EditAlarm(*later);
    // Editing moves "a" to 0.3 days ahead, behind "b", so the list sorts again and shows the new
    // message.
    EXPECT_EQ(shown(), QStringList({"b", "a"}));
    EXPECT_EQ(view->shownItem(1).sInfo, "Later");

    alarms().DeleteAlarm("b");
    EXPECT_EQ(shown(), QStringList({"a"}));
    EXPECT_EQ(counts.last().at(0).toInt(), 1);
}

TEST_F(ControllerTest, SwitchingOnAPastOnceAlarmOpensTheEditorAndLeavesItOff) {
    start();
    alarms().AddAlarm(*Once("past", ListNow() - 0.1, false));
    view->show();
    // A real click on the switch of a past, switched-off one-time alarm asks for the switched-on
    // editor instead of enabling it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, switchOf(0));
    EXPECT_EQ(editorCalls, QStringList({"switchedOn:past"}));
    EXPECT_FALSE(alarms().ReadAlarm("past")->isEnable);
    EXPECT_FALSE(view->shownItem(0).isOn);
    // Nothing fires while the editor is open.
    bool fired = false;
    // The alarm is still disabled in the service, so CheckAlarms has nothing to ring.
    alarms().FOnAlarm = [&](const QString &) { fired = true; };
    alarms().CheckAlarms();
    EXPECT_FALSE(fired);

    // The editor's OK saves it switched on with a new time.
    auto saved = Once("past", ListNow() + 0.1, true);
    // Only the editor's save through EditAlarm turns the alarm on; the list then follows the
    // service.
    alarms().EditAlarm(*saved);
    EXPECT_TRUE(view->shownItem(0).isOn);
}

TEST_F(ControllerTest, WithoutTheSwitchedOnEditorThePlainEditorOpens) {
    start();
    // Without that callback, the same switch falls back to the plain edit callback.
    controller->EditAlarmShowSwitchedOn = nullptr;
    alarms().AddAlarm(*Once("past", ListNow() - 0.1, false));
    // SwitchItem takes the same path as the click, without needing row geometry.
    view->SwitchItem("past", true);
    EXPECT_EQ(editorCalls, QStringList({"edit:past"}));
    EXPECT_FALSE(alarms().ReadAlarm("past")->isEnable);
}

TEST_F(ControllerTest, SwitchingAnyOtherAlarmTogglesItInTheCollection) {
    start();
    alarms().AddAlarm(*Once("future", ListNow() + 0.1, false));
    auto daily = std::make_unique<TAlarmRecord>();
    daily->id = "daily";
    daily->TypeAlarm = atDaily;
    daily->tDaily = "1111111";
    daily->isEnable = true;
    daily->DateTimeAlarm = EncodeDateTime(1899, 12, 30, 7, 0);
    alarms().AddAlarm(*daily);
    QSignalSpy counts(controller.get(), &AlarmListController::countsChanged);

    view->SwitchItem("future", true);
    EXPECT_TRUE(alarms().ReadAlarm("future")->isEnable);
    EXPECT_TRUE(view->shownItem(view->rowOf("future")).isOn);
    view->SwitchItem("daily", false);
    EXPECT_FALSE(alarms().ReadAlarm("daily")->isEnable);
    EXPECT_TRUE(editorCalls.isEmpty());
    // Two switches give two emissions. Afterwards only "future" is active.
    ASSERT_EQ(counts.count(), 2);
    EXPECT_EQ(counts.last().at(1).toInt(), 1);
    // The list is sorted again: the daily alarm (tomorrow 07:00) after today's.
    EXPECT_EQ(shown(), QStringList({"future", "daily"}));
}

TEST_F(ControllerTest, AnAlarmThatCannotBeScheduledStaysOffInTheList) {
    start();
    auto daily = std::make_unique<TAlarmRecord>();
    daily->id = "noDays";
    daily->TypeAlarm = atDaily;
    daily->tDaily = "0000000";
    daily->isEnable = false;
    alarms().AddAlarm(*daily);
    // A daily mask with no days cannot be scheduled, so switching it on leaves it off in both the
    // service and the view.
    view->SwitchItem("noDays", true);
    EXPECT_FALSE(alarms().ReadAlarm("noDays")->isEnable);
    EXPECT_FALSE(view->shownItem(0).isOn);
}

TEST_F(ControllerTest, ButtonsAndKeysActOnlyOnTheSelectedShownAlarm) {
    start();
    alarms().AddAlarm(*Once("active", ListNow() + 0.1));
    alarms().AddAlarm(*Once("passed", ListNow() - 0.1, false));

    // With nothing selected, edit, remove and Delete all do nothing.
    controller->imgEditAlarmClick();
    controller->imgRemoveAlarmClick();
    controller->deleteKey();
    EXPECT_TRUE(editorCalls.isEmpty());
    EXPECT_EQ(alarms().Count(), 2);

    view->setSelectedId("passed");
    // The only-active mode hides "passed", and an action on a selection the user cannot see is
    // ignored.
    controller->setViewMode(vmOnlyActive);   // the selected alarm is out of sight
    controller->imgRemoveAlarmClick();
    controller->deleteKey();
    controller->imgEditAlarmClick();
    EXPECT_EQ(alarms().Count(), 2);
    EXPECT_TRUE(editorCalls.isEmpty());

    view->setSelectedId("active");
    controller->imgEditAlarmClick();
    EXPECT_EQ(editorCalls, QStringList({"edit:active"}));
    controller->deleteKey();
    EXPECT_EQ(alarms().Count(), 1);
    EXPECT_EQ(view->count(), 1);
    // Deleting the selected alarm also removes its row and clears the selection.
    EXPECT_EQ(view->SelectedId(), "");

    controller->imgNewAlarmClick();
    EXPECT_EQ(editorCalls.last(), "new:1");
}

TEST_F(ControllerTest, TheListsOwnKeysAndDoubleClickReachTheEditorAndTheCollection) {
    start();
    alarms().AddAlarm(*Once("1", ListNow() + 0.1));
    alarms().AddAlarm(*Once("2", ListNow() + 0.2));
    view->show();
    // The double-click on row 1 opens its editor. Return then edits the same item, so the
    // double-click has also selected it.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->rowRect(1).center());
    EXPECT_EQ(editorCalls, QStringList({"edit:2"}));
    QTest::keyClick(view.get(), Qt::Key_Return);
    EXPECT_EQ(editorCalls.last(), "edit:2");
    // Delete from the list's own key removes the selected alarm from the service.
    QTest::keyClick(view.get(), Qt::Key_Delete);
    EXPECT_EQ(alarms().ReadAlarm("2"), nullptr);
    EXPECT_EQ(shown(), QStringList({"1"}));
}

TEST_F(ControllerTest, TheRefreshRunsOnlyWhileTheWindowIsVisible) {
    start();
    // A one-second refresh interval, with the timer stopped until the window becomes visible.
    EXPECT_EQ(controller->timerUpdateList()->interval(), 1000);
    EXPECT_FALSE(controller->timerUpdateList()->isActive());
    controller->setWindowVisible(true);
    EXPECT_TRUE(controller->timerUpdateList()->isActive());
    controller->setWindowVisible(false);
    EXPECT_FALSE(controller->timerUpdateList()->isActive());
}

TEST_F(ControllerTest, ShowingTheWindowRefiltersWhatTimeHasChanged) {
    start();
    alarms().AddAlarm(*Once("soon", ListNow() + kMinute));
    alarms().AddAlarm(*Once("later", ListNow() + 0.2));
    controller->setViewMode(vmOnlyActive);
    view->setSelectedId("soon");
    // Two minutes later "soon" has passed, but the shown rows change only when windowShown runs.
    clock.advanceSeconds(120);
    EXPECT_EQ(shown(), QStringList({"soon", "later"}));   // not before the window shows
    QSignalSpy counts(controller.get(), &AlarmListController::countsChanged);
    controller->windowShown();
    EXPECT_EQ(shown(), QStringList({"later"}));
    // The selected alarm left the filter, so the selection is cleared, and one emission reports a
    // single active alarm.
    EXPECT_EQ(view->SelectedId(), "");
    ASSERT_EQ(counts.count(), 1);
    EXPECT_EQ(counts.at(0).at(1).toInt(), 1);
}

TEST_F(ControllerTest, AReloadRefillsTheListFromTheStoreUnselected) {
    start();
    alarms().AddAlarm(*Once("1", ListNow() + 0.1));
    alarms().AddAlarm(*Once("2", ListNow() + 0.2));
    view->setSelectedId("2");
    QSignalSpy counts(controller.get(), &AlarmListController::countsChanged);
    // A reload refills the list with one counts emission and no selection.
    alarms().LoadAlarms();
    EXPECT_EQ(shown(), QStringList({"1", "2"}));
    EXPECT_EQ(view->count(), 2);
    EXPECT_EQ(view->SelectedId(), "");
    EXPECT_EQ(counts.count(), 1);
}

// A load adds its items without laying the rows out one by one: the rows
// are laid out once it ends, and every one of them can be scrolled to.
TEST_F(ControllerTest, ALoadLaysOutEveryRowItBrings) {
    start();
    // The viewport is five rows high, and the twelve alarms are added in reverse due order.
    view->resize(400, 5 * kItemHeight);
    for (int i = 12; i >= 1; --i)
        alarms().AddAlarm(*Once(QString::number(i), ListNow() + 0.01 * i));
    alarms().LoadAlarms();
    ASSERT_EQ(view->shownCount(), 12);
    EXPECT_EQ(view->shownItem(0).id, "1");   // sorted by due time
    // The scroll range covers all twelve rows, which shows they were laid out after the load
    // ended.
    EXPECT_EQ(view->verticalScrollBar()->maximum(), 12 * kItemHeight - view->viewport()->height());
}

TEST_F(ControllerTest, AListMadeAfterTheLoadStartsWithTheAlarms) {
    start();
    alarms().AddAlarm(*Once("2", ListNow() + 0.2));
    alarms().AddAlarm(*Once("1", ListNow() + 0.1));
    TmmAlarmListView late;
    late.setClock(clock);
    // A controller built after the load fills its new view from the service at once, sorted.
    AlarmListController lateController(*core, late);
    EXPECT_EQ(late.shownIds(), QStringList({"1", "2"}));
}

TEST_F(ControllerTest, ALanguageAppliedReachesTheListsTexts) {
    start();
    alarms().AddAlarm(*Once("1", ListNow() + 0.1, false));
    RuntimeStrings::setListPhrase(lng_sOff, QStringLiteral("Aus"));
    emit core->languageApplied();
    EXPECT_EQ(view->lookOf(view->shownItem(0)).line3, "Aus");
}


// Remove by the button, the Delete key or the menu: the alarm goes at once,
// with no question, and a note offers to bring it back as it was.
TEST_F(ControllerTest, EveryWayToRemoveOffersAnUndoThatRestoresTheAlarmThroughTheService) {
    start();
    view->show();
    // Remove by button, by the Delete key and by the context menu item, each on a fresh "tea"
    // alarm.
    const std::function<void()> ways[] = {
        [this] { controller->imgRemoveAlarmClick(); },
        [this] { QTest::keyClick(view.get(), Qt::Key_Delete); },
        [this] { view->pmiRemoveAlarm->trigger(); },
    };
    for (const auto &remove : ways) {
        auto record = Once("tea", ListNow() + 0.1);
        // A multi-line message, an icon and a sound: fields the undo must bring back unchanged.
        record->MessageAlarm = QStringLiteral("Tea\r\nand biscuits");
        record->MessageIcon = QStringLiteral("COFFEE");
        record->SoundFileName = QStringLiteral("Chimes");
        alarms().AddAlarm(*record);
        // A copy, because the record is gone from the service after the removal.
        const TAlarmRecord before = *alarms().ReadAlarm("tea");
        UndoNote *note = controller->undoNote();
        ASSERT_TRUE(note->isHidden());

        view->setSelectedId("tea");
        remove();
        EXPECT_EQ(alarms().ReadAlarm("tea"), nullptr);
        EXPECT_EQ(view->count(), 0);
        EXPECT_TRUE(note->isVisible());
        EXPECT_EQ(note->hideTimer()->interval(), UndoNote::kShownMs);
        EXPECT_EQ(note->undoButton()->text(), "Undo");

        // The undo must restore through the service, adding the alarm exactly once.
        QSignalSpy added(&alarms(), &AlarmService::alarmAdded);
        note->undoButton()->click();
        EXPECT_TRUE(note->isHidden());
        ASSERT_EQ(added.count(), 1);
        const TAlarmRecord *back = alarms().ReadAlarm("tea");
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->MessageAlarm, before.MessageAlarm);
        EXPECT_EQ(back->MessageIcon, before.MessageIcon);
        EXPECT_EQ(back->SoundFileName, before.SoundFileName);
        EXPECT_EQ(back->DateTimeReal, before.DateTimeReal);
        EXPECT_EQ(back->isEnable, before.isEnable);
        EXPECT_EQ(shown(), QStringList({"tea"}));
        EXPECT_EQ(view->SelectedId(), "tea");
        // The restored alarm reaches the store file when it is flushed.
        EXPECT_TRUE(alarms().FlushStore());
        EXPECT_TRUE(QFile(storePath()).open(QIODevice::ReadOnly));
        // A removal made directly on the service shows no note, as the next round's first check
        // requires.
        alarms().DeleteAlarm("tea");
    }
}

TEST_F(ControllerTest, TheUndoGoesWithItsNoteAndNeverDoublesAnIdentifier) {
    start();
    alarms().AddAlarm(*Once("1", ListNow() + 0.1));
    view->setSelectedId("1");
    controller->deleteKey();
    UndoNote *note = controller->undoNote();
    // A 1 ms timer makes the note hide almost at once; QTRY_VERIFY spins the event loop until it
    // has gone.
    note->hideTimer()->start(1);
    QTRY_VERIFY(note->isHidden());
    controller->undoRemove();
    EXPECT_EQ(alarms().Count(), 0) << "too late: the note has gone";

    alarms().AddAlarm(*Once("2", ListNow() + 0.1));
    view->setSelectedId("2");
    controller->imgRemoveAlarmClick();
    // Another alarm takes the removed identifier before the undo, so the undo adds nothing and the
    // service keeps one alarm with that identifier.
    alarms().AddAlarm(*Once("2", ListNow() + 0.3));   // the identifier taken again meanwhile
    controller->undoRemove();
    EXPECT_EQ(alarms().Count(), 1);
    EXPECT_EQ(view->count(), 1);
}

TEST_F(ControllerTest, CtrlZUndoesWhileTheNoteShows) {
    start();
    alarms().AddAlarm(*Once("1", ListNow() + 0.1));
    view->show();
    QApplication::setActiveWindow(view.get());
    // The Ctrl+Z shortcut needs an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    QTest::keyClick(view.get(), Qt::Key_Z, Qt::ControlModifier);   // nothing to undo: no harm
    view->setFocus();
    // Down selects the first row, so the Delete that follows removes it.
    QTest::keyClick(view.get(), Qt::Key_Down);
    QTest::keyClick(view.get(), Qt::Key_Delete);
    ASSERT_EQ(alarms().Count(), 0);
    // While the note shows, Ctrl+Z restores the alarm, hides the note and selects the alarm again.
    QTest::keyClick(view.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(alarms().Count(), 1);
    EXPECT_TRUE(controller->undoNote()->isHidden());
    EXPECT_EQ(view->SelectedId(), "1");
}

// A snoozed alarm rings again: its item says when, and the counters and
// the "Only active" page take it as active, whether it is on or off.
TEST_F(ControllerTest, ASnoozedAlarmShowsItsSnoozeAndCountsAsActive) {
    start();
    // A past alarm that is off is hidden on the only-active page.
    alarms().AddAlarm(*Once("rang", ListNow() - kMinute, false));
    controller->setViewMode(vmOnlyActive);
    EXPECT_EQ(view->shownCount(), 0);
    QSignalSpy counts(controller.get(), &AlarmListController::countsChanged);
    // A snooze of 3 from 09:00 gives a ring at 09:03. The alarm then shows again, and the counters
    // count it as active, with none left over.
    ASSERT_TRUE(alarms().RemindMeLater("rang", 3).done());
    EXPECT_EQ(shown(), QStringList({"rang"}));
    EXPECT_EQ(view->lookOf(view->shownItem(0)).line3, "snoozed until 09:03");
    ASSERT_FALSE(counts.isEmpty());
    EXPECT_EQ(counts.last().at(1).toInt(), 1);
    EXPECT_EQ(counts.last().at(2).toInt(), 0);
}

} // namespace

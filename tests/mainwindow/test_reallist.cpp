// The main window with the real alarm list and its controller on its
// alarm pages: counters, view modes, the Delete key and the wheel.

#include "alarmlist/listfixture.h"
#include "alarmui/alarmlistcontroller.h"
#include "mainwindow/frmclock.h"
#include "mainwindow/navigationpane.h"
#include "mainwindow/wirealarmlist.h"
#include "ui/picturebutton.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

using namespace tikvane;
using namespace tikvane::test;

namespace {

// Wires a real TfrmClock, TmmAlarmListView and AlarmListController through BindAlarmList, and
// answers no to every yes/no question without a dialog.
class RealListTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        window = std::make_unique<TfrmClock>(*core);
        view = new TmmAlarmListView;
        view->setClock(clock);
        controller = new AlarmListController(*core, *view, window.get());
        BindAlarmList(*window, *view, *controller);
        window->hooks.askYesNo = [](QWidget *, const QString &, const QString &) { return false; };
        core->InitForControls();
        // Alarms 1 and 2 are on and alarm 3 is off, so the counts for all, active and inactive
        // alarms start at 3, 2 and 1.
        core->alarms().AddAlarm(*Once("1", ListNow() + 1));
        core->alarms().AddAlarm(*Once("2", ListNow() + 2));
        core->alarms().AddAlarm(*Once("3", ListNow() + 3, false));
    }
    void TearDown() override {
        // The window is built on *core, so it is destroyed before the core fixture tears down.
        window.reset();
        CoreTest::TearDown();
    }
    // Reads the navigation pane's count labels in their order: all, active, inactive.
    QStringList badges() const {
        QStringList texts;
        for (QLabel *l : window->navigation()->lbCount)
            texts << l->text();
        return texts;
    }
    std::unique_ptr<TfrmClock> window;
    TmmAlarmListView *view = nullptr;
    AlarmListController *controller = nullptr;
};

TEST_F(RealListTest, TheBadgesCountTheListAndFollowItsChanges) {
    EXPECT_EQ(badges(), (QStringList{"3", "2", "1"}));
    // Adding another alarm that is on raises the counts for all and active alarms by one each: 4,
    // 3, 1.
    core->alarms().AddAlarm(*Once("4", ListNow() + 4));
    EXPECT_EQ(badges(), (QStringList{"4", "3", "1"}));
}

// Pages 1 to 3 put the one list view into the all, active and inactive modes, showing 3, 2 and 1
// rows; page 4 hides the view.
TEST_F(RealListTest, EachAlarmPageShowsItsViewOfTheList) {
    const struct { int page; TViewMode mode; int shown; } cases[] = {
        {1, vmAll, 3}, {2, vmOnlyActive, 2}, {3, vmOnlyExpired, 1}};
    for (const auto &c : cases) {
        window->SwitchPanels(c.page);
        EXPECT_EQ(view->ViewMode(), c.mode);
        EXPECT_EQ(view->shownCount(), c.shown) << c.page;
        EXPECT_TRUE(view->isVisibleTo(window.get()));
    }
    window->SwitchPanels(4);
    EXPECT_FALSE(view->isVisibleTo(window.get()));
}

// The key goes to the edit button, not the list, yet the selected alarm "2" is removed: the counts
// become 2, 1, 1. On page 5 the same key leaves the count at 2 even with "1" selected.
TEST_F(RealListTest, DeleteOutsideTheListRemovesTheSelectedAlarmAtOnce) {
    window->ShowMainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->SwitchPanels(2);
    view->setSelectedId("2");
    window->imgEditAlarm->setFocus();
    QTest::keyClick(window->imgEditAlarm, Qt::Key_Delete);
    EXPECT_EQ(core->alarms().Count(), 2);
    EXPECT_EQ(view->IdToIndex("2"), -1);
    EXPECT_EQ(badges(), (QStringList{"2", "1", "1"}));
    // On a settings page the key does nothing.
    window->SwitchPanels(5);
    view->setSelectedId("1");
    QTest::keyClick(window->imgbuttonOk, Qt::Key_Delete);
    EXPECT_EQ(core->alarms().Count(), 2);
}


// Edit and Remove follow the selection: "2" is on, so it is not shown on page 3, and both buttons
// turn off there. After "1" is removed nothing is selected, so Edit calls no EditAlarmShow.
TEST_F(RealListTest, EditAndRemoveActOnlyWithASelectionAndLookIt) {
    window->SwitchPanels(1);
    QStringList edits;
    controller->EditAlarmShow = [&](const QString &id) { edits << id; };
    EXPECT_FALSE(window->imgEditAlarm->isEnabled());
    EXPECT_FALSE(window->imgRemoveAlarm->isEnabled());
    EXPECT_TRUE(window->imgNewAlarm->isEnabled());
    view->setSelectedId("2");
    EXPECT_TRUE(window->imgEditAlarm->isEnabled());
    EXPECT_TRUE(window->imgRemoveAlarm->isEnabled());
    window->SwitchPanels(3);   // the selection is not on this page
    EXPECT_FALSE(window->imgEditAlarm->isEnabled());
    EXPECT_FALSE(window->imgRemoveAlarm->isEnabled());
    window->SwitchPanels(1);
    view->setSelectedId("1");
    window->imgRemoveAlarm->click();
    EXPECT_EQ(core->alarms().Count(), 2);
    EXPECT_FALSE(window->imgEditAlarm->isEnabled());
    EXPECT_FALSE(window->imgRemoveAlarm->isEnabled());
    window->imgEditAlarm->click();
    EXPECT_TRUE(edits.isEmpty());
}

TEST_F(RealListTest, OpenedOnAnAlarmPageTheListHasTheKeyboard) {
    // The page is chosen before ShowMainWindow, so the list receives the focus, Down selects the
    // first shown row, "1", and Delete then removes it.
    core->settings.ActivePage = 2;
    window->SwitchPanels(2);
    window->ShowMainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ASSERT_EQ(QApplication::focusWidget(), view);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(view->SelectedId(), "1");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    EXPECT_EQ(core->alarms().ReadAlarm("1"), nullptr);
}

// On an alarm page Insert and Ctrl+N each ask once for a new alarm, giving 2; on page 5 Insert
// adds no further call.
TEST_F(RealListTest, InsertAndCtrlNMakeANewAlarmOnTheAlarmPages) {
    int newAlarms = 0;
    controller->NewAlarmShow = [&](bool) { ++newAlarms; };
    window->SwitchPanels(1);
    window->ShowMainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(newAlarms, 2);
    window->SwitchPanels(5);
    window->imgbuttonOk->setFocus();
    QTest::keyClick(window->imgbuttonOk, Qt::Key_Insert);
    EXPECT_EQ(newAlarms, 2);
}

// Pixels of the focus colour a control shows.
int FocusPixels(QWidget *w) {
    // Counts pixels whose RGB equals the active Highlight colour; the 0xffffff mask drops alpha
    // from the comparison.
    const QImage image = w->grab().toImage();
    const QRgb ring = w->palette().color(QPalette::Active, QPalette::Highlight).rgb();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xffffff) == (ring & 0xffffff);
    return n;
}

// For each control the count is taken with the focus elsewhere and again after tab focus; the gain
// must exceed width plus height, so a 110x30 button needs more than 140 extra pixels. Mouse focus
// must add fewer than the width.
TEST_F(RealListTest, KeyboardFocusShowsARingOnTheListAndEveryPictureButton) {
    window->SwitchPanels(1);
    window->ShowMainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    for (QWidget *w : std::initializer_list<QWidget *>{view, window->imgNewAlarm, window->bAlarmWizard,
                                                       window->imgbuttonOk}) {
        SCOPED_TRACE(w->objectName().toStdString());
        // A different control takes the focus first, so w always gains it afresh.
        QWidget *other = w == window->imgbuttonOk ? window->imgNewAlarm : window->imgbuttonOk;
        other->setFocus(Qt::TabFocusReason);
        const int without = FocusPixels(w);
        w->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(w->hasFocus());
        const int with = FocusPixels(w);
        // A line along most of the control's edge, at least.
        EXPECT_GT(with - without, w->width() + w->height()) << without << " " << with;
        other->setFocus(Qt::TabFocusReason);
        w->setFocus(Qt::MouseFocusReason);
        EXPECT_LT(FocusPixels(w) - without, w->width()) << "no ring after a click";
    }
}

} // namespace

// The main window with the real alarm list and its controller on its
// alarm pages: counters, view modes, the Delete key and the wheel.

#include "alarmlist/listfixture.h"
#include "alarmui/alarmlistcontroller.h"
#include "mainwindow/frmclock.h"
#include "mainwindow/navigationpane.h"
#include "mainwindow/wirealarmlist.h"
#include "ui/picturebutton.h"

#include <QLabel>
#include <QTest>

using namespace tikvane;
using namespace tikvane::test;

namespace {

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
        core->alarms().AddAlarm(*Once("1", ListNow() + 1));
        core->alarms().AddAlarm(*Once("2", ListNow() + 2));
        core->alarms().AddAlarm(*Once("3", ListNow() + 3, false));
    }
    void TearDown() override {
        window.reset();
        CoreTest::TearDown();
    }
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
    core->alarms().AddAlarm(*Once("4", ListNow() + 4));
    EXPECT_EQ(badges(), (QStringList{"4", "3", "1"}));
}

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

} // namespace

// The main window's side of the taskbar clock: start, stop, the options it
// hands over, the failures and the restart after the panel came back.

#include "clockbuttons.h"
#include "shellfixture.h"
#include "shell/skinclock.h"
#include "shell/trayclock.h"
#include "platform/clockplacement.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using namespace tikvane;
using namespace tikvane::test;

namespace {

// Drives TTrayClock through start, stop, ticks, option sends and panel-change restarts with every
// platform hook replaced. Each outcome is read from ClockCalls, the collected messages and the
// load and tray icon counters. A start must hand over the skin first (SetClockTray30), then the
// options (Restart), then tick once a second; a stop ends with KillHooks and releases the
// component. The last two tests drive the real skinned clock's mouse buttons and the docking
// calculation.
class TrayClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        skins = dir.path() + QStringLiteral("/Skins/");
        MakeSkin(skins, QStringLiteral("new10"));
        MakeSkin(skins, QStringLiteral("lcd"));
        clock = std::make_unique<TTrayClock>(settings, skins);
        // Each load makes a new RecordingClock writing into the same calls, so the ops add up
        // across restarts.
        clock->loadComponent = [this] { ++loads; return std::make_unique<RecordingClock>(calls); };
        clock->findClockWindow = [this] { return windowFound; };
        clock->showMessage = [this](const QString &m) { messages << m; };
        clock->showTrayIcon = [this] { ++trayShown; };
        clock->isClockStarted = [] { return true; };
        // Ten zones make indexes 0 to 9 valid for the zone options.
        clock->zoneCount = [] { return 10; };
        clock->ClockSkinPath = skins + settings.sCurrentSkinName;
    }

    QTemporaryDir dir;
    QString skins;
    TSettings settings;
    ClockCalls calls;
    std::unique_ptr<TTrayClock> clock;
    QStringList messages;
    int trayShown = 0;
    int loads = 0;
    // windowFound is read on each lookup, so a test can change it after SetUp.
    bool windowFound = true;
};

TEST_F(TrayClockTest, StartHandsTheSkinThenTheOptionsAndTicks) {
    ASSERT_TRUE(clock->RunTrayClock(true));
    EXPECT_TRUE(clock->isLoaded);
    EXPECT_TRUE(clock->TimerClock.isActive());
    EXPECT_EQ(clock->TimerClock.interval(), 1000);
    ASSERT_GE(calls.ops.size(), 2u);
    EXPECT_EQ(calls.ops[0], "SetClockTray30");
    EXPECT_EQ(calls.ops[1], "Restart");
    EXPECT_EQ(calls.startMode, -1);
    EXPECT_EQ(calls.startPath, skins + "new10");
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(trayShown, 0);

    // Calling the tick handler directly repaints once without waiting for the timer.
    clock->TimerClockTimer();
    EXPECT_EQ(calls.count("RepainClock"), 1);

    clock->RunTrayClock(false);
    EXPECT_FALSE(clock->isLoaded);
    EXPECT_FALSE(clock->TimerClock.isActive());
    EXPECT_EQ(calls.ops.back(), "KillHooks");
    EXPECT_EQ(clock->component(), nullptr);
}

TEST_F(TrayClockTest, RestartArgumentsComeFromTheSettingsInOrder) {
    settings.sCurrentSkinName = "lcd";
    settings.EnglishTime = true;
    settings.UpTime = true;
    settings.ShowSeconds = true;
    settings.ShowDate = false;
    settings.WeekShow = false;
    settings.ShowMem = true;
    settings.ShowZone1 = true;
    settings.ShowZDate2 = false;
    settings.TypeBackground = 2;
    settings.BackgroundColor = 0x00332211;
    settings.ShowBorder = false;
    settings.Prefix1 = "LONDON";
    settings.Prefix2 = "";
    settings.ItemZone1 = 3;
    settings.ItemZone2 = 9;
    settings.Click = 4;
    ASSERT_TRUE(clock->RunTrayClock(true));
    // calls.last holds the options from the latest Restart. Each setting lands in its own field,
    // and EnglishTime becomes hour12; alwaysTrue and unusedFlag are expected true and false
    // whatever these settings are.
    const TClockOptions &o = calls.last;
    EXPECT_EQ(o.skinPath, skins + "lcd");
    EXPECT_TRUE(o.hour12);
    EXPECT_TRUE(o.upTime);
    EXPECT_TRUE(o.seconds);
    EXPECT_FALSE(o.date);
    EXPECT_TRUE(calls.alwaysTrue);
    EXPECT_FALSE(o.week);
    EXPECT_FALSE(calls.unusedFlag);
    EXPECT_TRUE(o.memory);
    EXPECT_TRUE(o.showZone[0]);
    EXPECT_FALSE(o.showZone[1]);
    // showZoneDate[0] stays true because only the second zone's date was switched off.
    EXPECT_TRUE(o.showZoneDate[0]);
    EXPECT_FALSE(o.showZoneDate[1]);
    EXPECT_EQ(o.background, 2);
    EXPECT_EQ(o.color, 0x00332211u);
    EXPECT_FALSE(o.border);
    EXPECT_EQ(o.prefix[0], "LONDON");
    EXPECT_EQ(o.prefix[1], "");
    EXPECT_EQ(o.zone[0], 3);
    EXPECT_EQ(o.zone[1], 9);
    EXPECT_EQ(o.click, 4);
    EXPECT_TRUE(o.clickShowsSystemCalendar);
}

TEST_F(TrayClockTest, OpacityIsThePercentageTimesTwoPointFiveFiveTruncated) {
    // Trace: 1 percent gives 2, 50 gives 127, 99 gives 252, and 100 gives 254 rather than 255.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 2}, {50, 127}, {99, 252}, {100, 254}};
    for (auto [percent, expected] : cases)
        EXPECT_EQ(OpacityArgument(percent), expected) << percent;
    settings.BackgroundTransparent = 50;
    ASSERT_TRUE(clock->RunTrayClock(true));
    EXPECT_EQ(calls.last.opacity, 127);
}

TEST_F(TrayClockTest, ZoneIndexOutsideTheListIsPassedAsNoZone) {
    settings.ItemZone1 = 10;   // the list has 10 entries
    settings.ItemZone2 = -1;
    ASSERT_TRUE(clock->RunTrayClock(true));
    // Both 10, one past the last entry, and -1 are sent as kNoZone instead of being passed on.
    EXPECT_EQ(calls.last.zone[0], kNoZone);
    EXPECT_EQ(calls.last.zone[1], kNoZone);
}

TEST_F(TrayClockTest, DeletedSkinFallsBackToNew10) {
    settings.sCurrentSkinName = "gone";
    clock->ClockSkinPath = skins + "gone";
    ASSERT_TRUE(clock->RunTrayClock(true));
    // A missing skin falls back to new10 without a message; both the path and the saved name are
    // rewritten.
    EXPECT_EQ(clock->ClockSkinPath, skins + "new10");
    EXPECT_EQ(settings.sCurrentSkinName, "new10");
    EXPECT_EQ(calls.startPath, skins + "new10");
    EXPECT_EQ(calls.last.skinPath, skins + "new10");
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(TrayClockTest, NoSkinAtAllShowsOneMessageAndTheTrayIcon) {
    // With new10 gone as well there is nothing to fall back to: one message, one tray icon show,
    // and no component load.
    QDir(skins + "new10").removeRecursively();
    clock->ClockSkinPath = skins + "gone";
    EXPECT_FALSE(clock->RunTrayClock(true));
    EXPECT_EQ(messages, QStringList{"Skin not found."});
    EXPECT_EQ(trayShown, 1);
    EXPECT_FALSE(clock->isLoaded);
    EXPECT_FALSE(clock->TimerClock.isActive());
    EXPECT_EQ(loads, 0);
}

TEST_F(TrayClockTest, NoPlaceForTheClockWindowFailsTheStart) {
    // The failed window lookup stops the start before any component call; showing the tray icon is
    // left to the caller.
    windowFound = false;
    EXPECT_FALSE(clock->RunTrayClock(true));
    EXPECT_EQ(messages, QStringList{"TrayClockWClass not found"});
    EXPECT_EQ(trayShown, 0);   // the caller shows it
    EXPECT_FALSE(clock->isLoaded);
    EXPECT_FALSE(clock->TimerClock.isActive());
    EXPECT_TRUE(calls.ops.empty());
}

TEST_F(TrayClockTest, MissingComponentFailsTheStart) {
    // A null component from the loader fails the start with its own message.
    clock->loadComponent = [] { return std::unique_ptr<IClockComponent>(); };
    EXPECT_FALSE(clock->RunTrayClock(true));
    EXPECT_EQ(messages, QStringList{"ProcAddress not found"});
    EXPECT_FALSE(clock->isLoaded);
    EXPECT_FALSE(clock->TimerClock.isActive());
}

TEST_F(TrayClockTest, OptionsWhileStoppedCallNothing) {
    // Sending options or ticking does nothing both before the first start and after a stop.
    clock->SendClockOptions();
    EXPECT_TRUE(calls.ops.empty());
    ASSERT_TRUE(clock->RunTrayClock(true));
    clock->RunTrayClock(false);
    const size_t before = calls.ops.size();
    clock->SendClockOptions();
    clock->TimerClockTimer();
    EXPECT_EQ(calls.ops.size(), before);
}

TEST_F(TrayClockTest, PanelChangeRestartsTheClockHalfASecondLater) {
    ASSERT_TRUE(clock->RunTrayClock(true));
    settings.ShowSeconds = true;   // changed meanwhile: the restart carries it
    QElapsedTimer t;
    t.start();
    // The layout signal stops the clock at once and arms the single-shot restart. The restart
    // reads the settings again, so ShowSeconds, set after the first start, arrives with it.
    emit clock->panelWatcher()->layoutChanged();
    EXPECT_FALSE(clock->isLoaded);
    EXPECT_EQ(calls.ops.back(), "KillHooks");
    EXPECT_TRUE(clock->TimerRestartClock.isActive());
    EXPECT_TRUE(clock->TimerRestartClock.isSingleShot());
    EXPECT_EQ(clock->TimerRestartClock.interval(), 500);
    // QTRY_VERIFY runs the event loop so the restart timer can fire; the 450 ms lower bound allows
    // for timer slack.
    QTRY_VERIFY_WITH_TIMEOUT(clock->isLoaded, 10000);
    EXPECT_GE(t.elapsed(), 450);
    EXPECT_FALSE(clock->TimerRestartClock.isActive());
    EXPECT_EQ(calls.count("SetClockTray30"), 2);
    EXPECT_TRUE(calls.last.seconds);
    EXPECT_EQ(trayShown, 0);
}

TEST_F(TrayClockTest, PanelChangeIsIgnoredWhenTheClockIsOffOrStartingUp) {
    ASSERT_TRUE(clock->RunTrayClock(true));
    settings.EnableTrayClock = false;
    // TaskbarCreated restarts nothing while the clock is disabled in settings or isClockStarted
    // reports false: the clock stays loaded and no restart is armed.
    clock->TaskbarCreated();
    EXPECT_TRUE(clock->isLoaded);
    settings.EnableTrayClock = true;
    clock->isClockStarted = [] { return false; };
    clock->TaskbarCreated();
    EXPECT_TRUE(clock->isLoaded);
    EXPECT_FALSE(clock->TimerRestartClock.isActive());
}

TEST_F(TrayClockTest, FailedRestartShowsTheTrayIcon) {
    ASSERT_TRUE(clock->RunTrayClock(true));
    clock->TaskbarCreated();
    windowFound = false;
    // Calls the restart handler directly while the window lookup fails. Unlike a direct start,
    // this path shows the tray icon itself.
    clock->TimerRestartClockTimer();
    EXPECT_FALSE(clock->isLoaded);
    EXPECT_EQ(messages, QStringList{"TrayClockWClass not found"});
    EXPECT_EQ(trayShown, 1);
}

// A mouse button on the clock's window reaches the main window's handler
// of that button, on pressing or on releasing it as its row says, and no
// other handler.
TEST(ClockButtons, ReachTheMainWindowsHandlerOfTheButton) {
    const QString shipped = QCoreApplication::applicationDirPath() + QStringLiteral("/Skins/");
    TSettings settings;
    TTrayClock clock(settings, shipped);
    clock.loadComponent = [] { return std::unique_ptr<IClockComponent>(std::make_unique<TSkinClock>(QList<QByteArray>{})); };
    clock.findClockWindow = [] { return true; };
    clock.isClockStarted = [] { return true; };
    clock.zoneCount = [] { return 0; };
    clock.ClockSkinPath = shipped + settings.sCurrentSkinName;
    QStringList reports;
    // NotingHandlers writes into reports the name of each handler that runs.
    clock.clicks = NotingHandlers(reports);
    ASSERT_TRUE(clock.RunTrayClock(true));
    auto *component = dynamic_cast<TSkinClock *>(clock.component());
    ASSERT_TRUE(component && component->window());
    // A button handled on press reports on press, and one handled on release reports only on
    // release. Either way, exactly one report follows the two events.
    for (const ClockButton &b : kClockButtons) {
        SCOPED_TRACE(b.name);
        reports.clear();
        QTest::mousePress(component->window(), b.button);
        EXPECT_EQ(reports, b.onRelease ? QStringList() : QStringList{QLatin1String(b.name)}) << "after pressing";
        QTest::mouseRelease(component->window(), b.button);
        EXPECT_EQ(reports, QStringList{QLatin1String(b.name)}) << "after releasing";
    }
    clock.RunTrayClock(false);
}

TEST(ClockPlacement, DocksAtTheWorkAreaCornerNextToThePanel) {
    const QRect screen(0, 0, 1280, 800);
    const QSize size(100, 50);
    // The screen is 1280 x 800 and the clock 100 x 50. With a bottom panel the work area ends at
    // 768, so the clock sits at x 1280 - 100 = 1180 and y 768 - 50 = 718. A top panel puts it at
    // the work area's top, 32. Side panels keep it at y 750, at x 1140 beside a right panel or x
    // 48 beside a left one. With no panel it takes the screen's bottom-right corner.
    struct Case { QRect available; QPoint expected; const char *panel; } cases[] = {
        {QRect(0, 0, 1280, 768), QPoint(1180, 718), "bottom"},
        {QRect(0, 32, 1280, 768), QPoint(1180, 32), "top"},
        {QRect(0, 0, 1240, 800), QPoint(1140, 750), "right"},
        {QRect(48, 0, 1232, 800), QPoint(48, 750), "left"},
        {screen, QPoint(1180, 750), "none"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DockedClockPosition(screen, c.available, size), c.expected) << c.panel;
}

} // namespace

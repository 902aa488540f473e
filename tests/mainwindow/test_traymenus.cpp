// The tray menu, the middle-click menu and the click actions of the clock
// and the plain tray icon.

#include "mainwindow/trayicon.h"
#include "mainwindow/traymenus.h"
#include "mainwindowfixture.h"
#include "platform/desktopprograms.h"

#include <QAction>
#include <QMenu>
#include <QTest>

using namespace tikvane;
using namespace tikvane::test;

namespace {

// Records each start as the program and its arguments joined by spaces, trimmed so that a start
// without arguments reads as the bare path, for example "/usr/bin/orage". It reports success every
// time.
class RecordingLauncher final : public IProgramLauncher {
public:
    QStringList started;
    bool start(const QString &program, const QStringList &arguments, const QString &) override {
        started << (program + QLatin1Char(' ') + arguments.join(QLatin1Char(' '))).trimmed();
        return true;
    }
};

class TrayMenusTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // By default no desktop program is installed.
        makeMenus({});
    }
    // Installed programs by name.
    void makeMenus(QStringList installed) {
        // The old menus are dropped first because they hold a reference to *desktop, which is
        // replaced next.
        menus.reset();
        // The lookup returns /usr/bin/<name> for listed names and an empty string for others. The
        // list is captured by value, so it outlives this call.
        desktop = std::make_unique<DesktopPrograms>(
            launcher, [installed](const QString &name) { return installed.contains(name) ? "/usr/bin/" + name : QString(); },
            QString());
        menus = std::make_unique<TrayMenus>(*window, core->settings, *desktop);
        // Every hook appends to calls, so the tests compare which actions ran and in what order.
        menus->showMainWindow = [this] { calls("main window"); };
        menus->NewAlarmShow = [this](bool modal) { calls(modal ? "editor modal" : "editor"); };
        menus->showCalendar = [this] { calls("calendar"); };
        menus->toggleCalendar = [this] { calls("calendar toggled"); };
        menus->RandomSkin = [this] { calls("random skin"); };
        menus->Exit = [this] { calls("exit"); };
        menus->showMessage = [this](const QString &text) { calls("message " + text); };
    }
    void TearDown() override {
        // The menus go before the base TearDown, because they refer to the window and to
        // core->settings.
        menus.reset();
        MainWindowTest::TearDown();
    }
    RecordingLauncher launcher;
    std::unique_ptr<DesktopPrograms> desktop;
    std::unique_ptr<TrayMenus> menus;
};

// Names each item: "-" for a separator, the submenu's object name for a submenu item, and the
// action's object name otherwise.
QStringList itemNames(const QMenu *menu) {
    QStringList names;
    for (const QAction *a : menu->actions())
        names << (a->isSeparator() ? QStringLiteral("-") : a->menu() ? a->menu()->objectName() : a->objectName());
    return names;
}

TEST_F(TrayMenusTest, TrayMenuHasEveryItemInOrder) {
    EXPECT_EQ(itemNames(menus->pmTrayMenu), (QStringList{"pmiMainDialog", "-", "pmiNewAlarm", "pmiQuickReminder",
                                                         "pmiCalendar", "pmiRandomSkin", "pmiDateTime", "-", "pmiExit"}));
    EXPECT_EQ(menus->pmTrayMenu->defaultAction(), menus->pmiMainDialog);   // shown bold
    EXPECT_EQ(menus->pmiMainDialog->text(), "Main Dialog...");
    EXPECT_EQ(menus->pmiQuickReminder->title(), "Quick Reminder");
    EXPECT_EQ(menus->pmiExit->shortcut().toString(QKeySequence::PortableText), "Alt+F4");
    // Translated as part of the main window.
    EXPECT_EQ(menus->pmTrayMenu->parent(), window.get());
    EXPECT_EQ(menus->pmMiddleTray->parent(), window.get());
}

TEST_F(TrayMenusTest, ItemsDoTheirJobs) {
    for (QAction *item : {menus->pmiMainDialog, menus->pmiNewAlarm, menus->pmiCalendar, menus->pmiRandomSkin, menus->pmiExit})
        item->trigger();
    EXPECT_EQ(calls.log, (QStringList{"main window", "editor", "calendar", "random skin", "exit"}));
}

TEST_F(TrayMenusTest, LeftClickOnTheClockDoesTheChosenActionReadAtEachClick) {
    // Both programs are installed so that click actions 2 and 4 can launch them.
    makeMenus({"gnome-control-center", "orage"});
    struct Case {
        int click;
        QStringList expected;
    };
    // The values -1 and 5 are outside the actions, and for them nothing may happen.
    const Case cases[] = {
        {0, {"main window"}},
        {1, {"calendar toggled"}},
        {2, {"started /usr/bin/gnome-control-center datetime"}},
        {3, {"random skin"}},
        {4, {"started /usr/bin/orage"}},
        {-1, {}},   // no selection
        {5, {}},
    };
    for (const Case &c : cases) {
        calls.clear();
        launcher.started.clear();
        // Click is changed before each press, which proves the setting is read at every click.
        core->settings.Click = c.click;
        menus->TRAY_LEFT_MOUSE_DOWN();
        QStringList seen = calls.log;
        for (const QString &s : launcher.started)
            seen << "started " + s;
        EXPECT_EQ(seen, c.expected) << "click action " << c.click;
    }
}

TEST_F(TrayMenusTest, WithoutDesktopProgramsTheUserIsToldOrGetsOurCalendar) {
    // With nothing installed, both the clock click and the menu item must show the same message,
    // once each.
    core->settings.Click = TrayMenus::kDateTimeProperties;
    menus->TRAY_LEFT_MOUSE_DOWN();
    menus->pmiDateTime->trigger();
    ASSERT_EQ(calls.log.size(), 2);
    for (const QString &call : calls.log)
        EXPECT_EQ(call, "message " + menus->msgNoDateTimeSettings->text());
    EXPECT_TRUE(menus->msgNoDateTimeSettings->text().contains("date and time settings"));
    calls.clear();
    // The system calendar falls back to toggling the program's own calendar.
    core->settings.Click = TrayMenus::kShowSystemCalendar;
    menus->TRAY_LEFT_MOUSE_DOWN();
    EXPECT_EQ(calls.log, QStringList{"calendar toggled"});
}

TEST_F(TrayMenusTest, ThePlainIconsLeftClickAlwaysShowsTheMainWindow) {
    for (int click = 0; click <= 4; ++click) {
        calls.clear();
        core->settings.Click = click;
        menus->TrayIconClick();
        EXPECT_EQ(calls.log, QStringList{"main window"}) << click;
    }
}

TEST_F(TrayMenusTest, QuickRemindersComeFromOneBuilderForBothMenus) {
    // The quick-reminder submenu stays disabled until hooks are given.
    EXPECT_FALSE(menus->pmiQuickReminder->isEnabled()) << "nothing to offer yet";
    TrayMenus::QuickReminderHooks quick;
    quick.BuildMenu = [this](QMenu *m) {
        calls("build " + m->objectName());
        m->addAction("2 min");
    };
    quick.BuildMiddleMenu = [this](QMenu *m) {
        calls("build " + m->objectName());
        m->addAction("Quick Reminder");
    };
    quick.pmTrayMenuPopup = [this] { calls("tray popup"); };
    quick.pmMiddleTrayPopup = [this] { calls("middle popup"); };
    menus->setQuickReminders(quick);
    // setQuickReminders builds both menus at once: the tray submenu first, then the middle menu.
    EXPECT_EQ(calls.log, (QStringList{"build pmiQuickReminder", "build pmMiddleTray"}));
    EXPECT_TRUE(menus->pmiQuickReminder->isEnabled());

    calls.clear();
    // Opening each menu calls its popup hook before the menu shows.
    menus->TRAY_RIGHT_MOUSE_UP();
    EXPECT_TRUE(menus->pmTrayMenu->isVisible());
    menus->pmTrayMenu->close();
    menus->TRAY_MIDDLE_MOUSE_DOWN();
    EXPECT_TRUE(menus->pmMiddleTray->isVisible());
    menus->pmMiddleTray->close();
    EXPECT_EQ(calls.log, (QStringList{"tray popup", "middle popup"}));
}

TEST_F(TrayMenusTest, TheMenuOpensAtThePointer) {
    const QPoint pointer(400, 300);
    QCursor::setPos(pointer);
    // Skipped where the pointer cannot be moved, for example on a platform without a real screen.
    if (QCursor::pos() != pointer)
        GTEST_SKIP() << "this platform cannot place the pointer";
    menus->TRAY_RIGHT_MOUSE_UP();
    EXPECT_EQ(menus->pmTrayMenu->geometry().topLeft(), pointer);
    menus->pmTrayMenu->close();
}

} // namespace

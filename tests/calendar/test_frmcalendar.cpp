// The calendar window on Qt's offscreen platform: showing and hiding,
// the start-up position rule, skin failures, the skin buttons and their
// hit areas, the keyboard, the menu, the day watch and the settings.

#include "app/appcore.h"
#include "app/settings.h"
#include "calendar/frmcalendar.h"
#include "calendar/wirecalendar.h"
#include "calendarfixture.h"
#include "support/fakeclock.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QMenu>
#include <QTest>
#include <QTimer>

using namespace tikvane;
using namespace tikvane::test;

namespace {

// Records the latest error the window reports through the environment's showError, and counts the
// reports, so a test can check that a failure is shown exactly once.
struct ErrorBox {
    QString caption, text;
    int count = 0;
};

// Fixture with a fake clock at noon on 15 March 2016 and a skin folder holding copies of the
// Black, Glass and Paper skins; each test changes settings first and then builds its window
// through make.
class CalendarWindow : public ::testing::Test {
protected:
    CalendarWindow() {
        // Tests that step months count from this date, so March 2016 is the month shown when the
        // window first opens.
        clock.set(2016, 3, 15, 12, 0, 0);
        folder.copyShipped(QStringLiteral("Black"), QStringLiteral("Black"));
        folder.copyShipped(QStringLiteral("Glass"), QStringLiteral("Glass"));
        folder.copyShipped(QStringLiteral("Paper"), QStringLiteral("Paper"));
    }

    // Builds a window that uses the fixture's clock and error recorder, a fixed 1920 x 1080
    // screen, the settable clock rectangle and US English, and passes firstDay through as the
    // first day of the week. Each call replaces window and destroys the earlier one, so a
    // reference returned by an earlier call must not be used afterwards.
    TfrmCalendar &make(int firstDay = 1) {
        CalendarEnvironment env;
        env.clock = &clock;
        env.firstDayOfWeek = [firstDay] { return firstDay; };
        // The lambda captures this, so errors from every window built here go into the same
        // ErrorBox and add up across make calls.
        env.showError = [this](const QString &caption, const QString &text) {
            errors.caption = caption;
            errors.text = text;
            ++errors.count;
        };
        env.screenSize = [] { return QSize(1920, 1080); };
        env.clockArea = [this] { return clockRect; };
        env.locale = QLocale(QLocale::English, QLocale::UnitedStates);
        window = std::make_unique<TfrmCalendar>(settings, folder.path(), env);
        return *window;
    }

    // Both look up children of the current window by object name; QObject::findChild returns
    // nullptr when no child matches.
    QAction *action(const char *name) { return window->findChild<QAction *>(QLatin1String(name)); }
    QWidget *area(const char *name) { return window->findChild<QWidget *>(QLatin1String(name)); }

    FakeClock clock;
    QRect clockRect;   // the taskbar clock; none by default
    SkinFolder folder;
    TSettings settings;
    ErrorBox errors;
    std::unique_ptr<TfrmCalendar> window;
};

} // namespace

// With isVisibleAtStart at its default the window stays hidden and loads no skin. Once it is set,
// Init shows the window at the size of the skin's BT image and starts the 5000 ms timer.
TEST_F(CalendarWindow, HiddenAtStartUnlessItWasOpen) {
    TfrmCalendar &w = make();
    w.Init();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.loadedSkin().isLoaded());
    EXPECT_EQ(w.objectName(), QStringLiteral("TfrmCalendar"));

    settings.isVisibleAtStart = true;
    // This second make destroys w, so only shown is used from here on.
    TfrmCalendar &shown = make();
    shown.Init();
    EXPECT_TRUE(shown.isVisible());
    EXPECT_TRUE(settings.CalendarVisibleNow);
    EXPECT_EQ(shown.size(), shown.loadedSkin().BT.size());
    EXPECT_TRUE(shown.timer()->isActive());
    EXPECT_EQ(shown.timer()->interval(), 5000);
    EXPECT_TRUE(shown.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(shown.windowFlags() & Qt::Tool) << "no taskbar entry";
    EXPECT_TRUE(shown.windowFlags() & Qt::WindowStaysOnBottomHint);
    EXPECT_TRUE(shown.testAttribute(Qt::WA_TranslucentBackground));
}

// One start-up position case: the saved x,y and where the window must land on the 1920 x 1080
// screen that make reports.
struct PositionCase {
    int x, y, wantX, wantY;
};
// Names the case in test lists: the default would dump its bytes, pointers included.
void PrintTo(const PositionCase &c, std::ostream *os) { *os << c.x << ',' << c.y; }

// Combines the window fixture with a parameter, so each case gets fresh settings and a fresh skin
// folder.
class CalendarPosition : public CalendarWindow, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(CalendarPosition, FarOffScreenComesBackToZero) {
    const PositionCase c = GetParam();
    settings.CalendarX = c.x;
    settings.CalendarY = c.y;
    settings.isVisibleAtStart = true;
    TfrmCalendar &w = make();
    w.Init();
    EXPECT_EQ(w.pos(), QPoint(c.wantX, c.wantY));
    EXPECT_EQ(settings.CalendarX, c.wantX);
    EXPECT_EQ(settings.CalendarY, c.wantY);
}

// The cases show that each axis is judged on its own, and a saved value survives only up to 20
// pixels past the screen edge: x from -20 to 1900 (1920 − 20) and y from -20 to 1060 (1080 − 20).
// One pixel further, as with 1901,1061 or -21, resets that axis to 0, and the corrected value is
// written back to settings.
INSTANTIATE_TEST_SUITE_P(Screen1920x1080, CalendarPosition,
                         ::testing::Values(PositionCase{5000, 100, 0, 100}, PositionCase{1900, 1060, 1900, 1060},
                                           PositionCase{1901, 1061, 0, 0}, PositionCase{-20, -20, -20, -20},
                                           PositionCase{-21, 300, 0, 300}, PositionCase{200, -400, 200, 0}));

// One placement case for PlaceBesideClock, named in test listings by its what text.
struct BesideCase {
    const char *what;
    QRect clock;
    QPoint want;   // for a 200 x 150 window on a 1280 x 800 screen, panel 32 px at the bottom
};
void PrintTo(const BesideCase &c, std::ostream *os) { *os << c.what; }

// A plain parameterised test rather than the window fixture, because PlaceBesideClock is called as
// a free function with explicit rectangles.
class BesideTheClock : public ::testing::TestWithParam<BesideCase> {};

TEST_P(BesideTheClock, OpensNextToTheClockInsideTheWorkArea) {
    const QRect screen(0, 0, 1280, 800), available(0, 0, 1280, 768);
    EXPECT_EQ(PlaceBesideClock(GetParam().clock, screen, available, QSize(200, 150)), GetParam().want);
}

// From the expected points: the window's right edge lines up with the clock's, 1279 − 200 + 1 =
// 1080. It sits 6 pixels above a bottom clock (728 − 6 − 150 = 572) or 6 pixels below a top one
// (39 + 1 + 6 = 46). A clock at the left edge would give x = −100, which is pulled back to 0. With
// no clock the window takes the work area's corner, 768 − 150 = 618.
INSTANTIATE_TEST_SUITE_P(
    Cases, BesideTheClock,
    ::testing::Values(BesideCase{"clock docked bottom right", QRect(1180, 728, 100, 40), QPoint(1080, 572)},
                      BesideCase{"clock on the panel", QRect(1180, 770, 100, 30), QPoint(1080, 614)},
                      BesideCase{"clock at the top", QRect(1180, 0, 100, 40), QPoint(1080, 46)},
                      BesideCase{"clock at the left edge", QRect(0, 728, 100, 40), QPoint(0, 572)},
                      BesideCase{"no clock: the corner by the panel", QRect(), QPoint(1080, 618)}));

// With no position saved the calendar opens beside the taskbar clock, and
// that place is kept; a saved position (even 0, 0) wins.
TEST_F(CalendarWindow, WithNoSavedPositionItOpensBesideTheTaskbarClock) {
    const QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect available = screen->availableGeometry();
    // Puts a 100 x 40 clock flush with the bottom-right corner of the available area: right() − 99
    // makes the clock's right edge equal available.right().
    clockRect = QRect(available.right() - 99, available.bottom() - 39, 100, 40);
    settings.CalendarX = kNoSavedPosition;
    settings.CalendarY = kNoSavedPosition;
    TfrmCalendar &w = make();
    w.Init();
    // Init alone does not show the window; its place is worked out on the first show through
    // pmiCalendarClick.
    EXPECT_FALSE(w.isVisible());
    w.pmiCalendarClick();
    ASSERT_TRUE(w.isVisible());
    const QPoint want = PlaceBesideClock(clockRect, screen->geometry(), available, w.size());
    EXPECT_EQ(w.pos(), want);
    // The window ends strictly above the clock's top and is right-aligned with it, and the chosen
    // point is stored so that later opens reuse it.
    EXPECT_LT(w.geometry().bottom(), clockRect.top()) << "above the clock, not over it";
    EXPECT_EQ(w.geometry().right(), clockRect.right());
    EXPECT_EQ(QPoint(settings.CalendarX, settings.CalendarY), want);

    // 0,0 counts as a real saved position, distinct from kNoSavedPosition, so the placement beside
    // the clock is skipped.
    settings.CalendarX = 0;
    settings.CalendarY = 0;
    TfrmCalendar &saved = make();
    saved.Init();
    saved.pmiCalendarClick();
    EXPECT_EQ(saved.pos(), QPoint(0, 0));
}

// The skin has a settings file but no today.png. Init, asked to show it, reports the error once,
// stays hidden and rewrites CalendarSkin to Black instead of showing anything.
TEST_F(CalendarWindow, BrokenSkinShowsTheErrorAndFallsBackToBlack) {
    WritePlainSkin(folder, QStringLiteral("Broken"), "[calendar]\n");
    folder.remove(QStringLiteral("Broken"), QStringLiteral("today.png"));
    settings.CalendarSkin = QStringLiteral("Broken");
    settings.isVisibleAtStart = true;
    TfrmCalendar &w = make();
    w.Init();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(errors.count, 1);
    EXPECT_EQ(errors.caption, QStringLiteral("Error"));
    EXPECT_EQ(errors.text, QStringLiteral("Error in files of calendar."));
    EXPECT_EQ(settings.CalendarSkin, QStringLiteral("Black"));
    // The next show tries "Black" and works.
    w.pmiCalendarClick();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.loadedSkin().name, QStringLiteral("Black"));
}

// A skin that asks for more than the bounds allow takes the same road as
// a broken one; none of it is drawn.
TEST_F(CalendarWindow, ASkinBeyondTheBoundsShowsTheErrorAndFallsBackToBlack) {
    // The month format is 30000 characters long; the skin is rejected while loading, so nothing is
    // rendered and picture() stays a null image.
    WritePlainSkin(folder, QStringLiteral("Greedy"),
                   "[calendar]\nSizeMonth=144\nFormatMonth=" + QByteArray(30000, 'x') + "\n");
    settings.CalendarSkin = QStringLiteral("Greedy");
    settings.isVisibleAtStart = true;
    TfrmCalendar &w = make();
    w.Init();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(errors.count, 1);
    EXPECT_EQ(errors.text, QStringLiteral("Error in files of calendar."));
    EXPECT_EQ(settings.CalendarSkin, QStringLiteral("Black"));
    EXPECT_TRUE(w.picture().isNull());
}

TEST_F(CalendarWindow, VisibleCalendarWhoseReloadFailsIsHidden) {
    settings.isVisibleAtStart = true;
    TfrmCalendar &w = make();
    w.Init();
    ASSERT_TRUE(w.isVisible());
    // Rewrites Black's settings with a colour value that cannot be parsed, then reloads the skin
    // directly while the window is open.
    folder.write(QStringLiteral("Black"), QStringLiteral("settings.ini"), "[calendar]\nColorToday=oops\n");
    // A failed reload undoes the open state completely: the window is hidden, the skin unloaded,
    // the timer stopped and CalendarVisibleNow cleared.
    EXPECT_FALSE(w.CreateCalendar(QStringLiteral("Black")));
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.loadedSkin().isLoaded());
    EXPECT_FALSE(w.timer()->isActive());
    EXPECT_FALSE(settings.CalendarVisibleNow);
    EXPECT_EQ(errors.count, 1);
}

TEST_F(CalendarWindow, TransparencyEntriesSetTheWindowOpacity) {
    settings.isVisibleAtStart = true;
    TfrmCalendar &w = make();
    w.Init();
    EXPECT_DOUBLE_EQ(w.windowOpacity(), 1.0);
    // Each entry maps a percentage to an alpha of 255 × (100 − percent) / 100, so 20 gives 204 and
    // 80 gives 51. The 0.002 tolerance is below one alpha step (1/255 ≈ 0.0039), so a neighbouring
    // step would fail.
    const std::pair<const char *, int> steps[] = {{"imn20", 204}, {"imn40", 153}, {"imn60", 102}, {"imn80", 51}, {"imn0", 255}};
    for (const auto &[name, opacity] : steps) {
        action(name)->trigger();
        // Changing the transparency must not hide the window, and the triggered entry becomes the
        // checked one.
        EXPECT_TRUE(w.isVisible()) << name;
        EXPECT_TRUE(action(name)->isChecked()) << name;
        EXPECT_NEAR(w.windowOpacity(), opacity / 255.0, 0.002) << name;
    }
    action("imn80")->trigger();
    EXPECT_EQ(settings.CalendarTransparent, 80);

    // Reopened with the stored 80 it keeps 51/255.
    TfrmCalendar &again = make();
    again.Init();
    again.pmiCalendarClick();
    EXPECT_TRUE(action("imn80")->isChecked());
    EXPECT_NEAR(again.windowOpacity(), 51 / 255.0, 0.002);
}

TEST_F(CalendarWindow, OddTransparencyValueChecksZero) {
    // 50 is not one of the menu's steps, so Init falls back to 0 percent, writes 0 back and keeps
    // full opacity.
    settings.CalendarTransparent = 50;
    TfrmCalendar &w = make();
    w.Init();
    EXPECT_TRUE(action("imn0")->isChecked());
    EXPECT_EQ(settings.CalendarTransparent, 0);
    EXPECT_EQ(w.opacity(), 255);
}

TEST_F(CalendarWindow, ButtonAreasFollowTheSkinAndStepTheMonth) {
    TfrmCalendar &w = make();
    w.Init();
    w.pmiCalendarClick();
    // The hit-area children must cover exactly the rectangles that the loaded skin defines.
    const TButtonAreas &a = w.loadedSkin().areas;
    EXPECT_EQ(area("imgBack")->geometry(), a.back);
    EXPECT_EQ(area("imgCenter")->geometry(), a.center);
    EXPECT_EQ(area("imgForward")->geometry(), a.forward);
    EXPECT_FALSE(area("imgClose")->isVisible()) << "Black has no close button";

    // The month changes on press, not on release. The button shows bsDown while held and bsHover
    // after release, because the pointer is still over it.
    QTest::mousePress(area("imgForward"), Qt::LeftButton);
    EXPECT_EQ(w.curMonth, 4);
    EXPECT_EQ(w.ButtonsState.bForward, bsDown);
    QTest::mouseRelease(area("imgForward"), Qt::LeftButton);
    EXPECT_EQ(w.ButtonsState.bForward, bsHover);
    // Two steps back from April give February; the centre button returns to the clock's month,
    // March 2016.
    QTest::mouseClick(area("imgBack"), Qt::LeftButton);
    QTest::mouseClick(area("imgBack"), Qt::LeftButton);
    EXPECT_EQ(w.curMonth, 2);
    QTest::mouseClick(area("imgCenter"), Qt::LeftButton);
    EXPECT_EQ(w.curMonth, 3);
    EXPECT_EQ(w.curYear, 2016);
}

TEST_F(CalendarWindow, HoverRedrawsTheButton) {
    TfrmCalendar &w = make();
    w.Init();
    w.pmiCalendarClick();
    const QImage before = w.picture();
    // The enter and leave events go straight to the child, so no real pointer movement is needed.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(area("imgBack"), &enter);
    EXPECT_EQ(w.ButtonsState.bBack, bsHover);
    EXPECT_GT(CountDifferentPixels(before, w.picture()), 0);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(area("imgBack"), &leave);
    EXPECT_EQ(w.ButtonsState.bBack, bsNormal);
    // Leaving restores the normal state, and the picture goes back to exactly the pixels drawn
    // before the hover.
    EXPECT_EQ(CountDifferentPixels(before, w.picture()), 0);
}

TEST_F(CalendarWindow, OutlineFollowsTheSkinsAlpha) {
    settings.CalendarSkin = QStringLiteral("Glass");
    TfrmCalendar &w = make();
    w.Init();
    w.pmiCalendarClick();
    // The window mask follows the skin's alpha; the loop counts the pixels where mask membership
    // and a nonzero alpha in the rendered picture disagree.
    const QRegion shape = w.mask();
    const QImage &bg = w.loadedSkin().BT;
    ASSERT_FALSE(shape.isEmpty());
    // Every see-through pixel is outside the window's shape, every other inside.
    int wrong = 0;
    for (int y = 0; y < bg.height(); ++y)
        for (int x = 0; x < bg.width(); ++x)
            wrong += shape.contains(QPoint(x, y)) != (qAlpha(w.picture().pixel(x, y)) != 0);
    EXPECT_EQ(wrong, 0);
    EXPECT_FALSE(shape.contains(QPoint(bg.width() - 1, bg.height() - 1))) << "rounded corner";
    EXPECT_FALSE(shape.contains(QPoint(200, 2))) << "beside the close tab";
    EXPECT_TRUE(shape.contains(QPoint(120, 120)));
    // The translucent pane stays translucent in the picture.
    EXPECT_LT(qAlpha(w.picture().pixel(120, 190)), 255);
    EXPECT_GT(qAlpha(w.picture().pixel(120, 190)), 0);
}

TEST_F(CalendarWindow, CloseButtonHidesAndFreesTheSkin) {
    settings.CalendarSkin = QStringLiteral("Glass");
    TfrmCalendar &w = make();
    w.Init();
    w.pmiCalendarClick();
    QWidget *close = area("imgClose");
    ASSERT_TRUE(close->isVisible());
    EXPECT_EQ(close->geometry(), w.loadedSkin().areas.close);
    // Pressing only marks the button down; the close happens on release.
    QTest::mousePress(close, Qt::LeftButton);
    EXPECT_EQ(w.ButtonsState.bClose, bsDown);
    EXPECT_TRUE(w.isVisible());
    QTest::mouseRelease(close, Qt::LeftButton);
    EXPECT_TRUE(w.isClosing);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.loadedSkin().isLoaded());
    EXPECT_FALSE(settings.CalendarVisibleNow);
    // After the close the skin is freed, so a late leave event finds nothing to draw and picture()
    // stays null.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(close, &leave);   // nothing to redraw, no crash
    EXPECT_TRUE(w.picture().isNull());

    // The tray command opens it again on the current month.
    w.curMonth = 9;
    w.pmiCalendarClick();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.isClosing);
    EXPECT_EQ(w.curMonth, 3);
    EXPECT_EQ(w.ButtonsState, TButtonsState{});
}

TEST_F(CalendarWindow, KeyboardStepsMonthsAndYears) {
    TfrmCalendar &w = make();
    w.Init();
    w.pmiCalendarClick();
    struct Step {
        Qt::Key key;
        int year, month;
    };
    // Right and Left step one month. Up and PageUp step a year forward, Down and PageDown a year
    // back. Space, Return and Enter jump back to the clock's month, March 2016.
    const Step steps[] = {{Qt::Key_Right, 2016, 4},    {Qt::Key_Left, 2016, 3},  {Qt::Key_Left, 2016, 2},
                          {Qt::Key_Up, 2017, 2},       {Qt::Key_PageUp, 2018, 2}, {Qt::Key_Down, 2017, 2},
                          {Qt::Key_PageDown, 2016, 2}, {Qt::Key_Space, 2016, 3}, {Qt::Key_Right, 2016, 4},
                          {Qt::Key_Return, 2016, 3},   {Qt::Key_Right, 2016, 4}, {Qt::Key_Enter, 2016, 3}};
    for (const Step &s : steps) {
        QTest::keyClick(&w, s.key);
        EXPECT_EQ(w.curYear, s.year) << s.key;
        EXPECT_EQ(w.curMonth, s.month) << s.key;
    }
    // From March 2016, three steps back cross into December 2015, and one step forward crosses
    // back into January 2016.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(&w, Qt::Key_Left);
    EXPECT_EQ(w.curYear, 2015);
    EXPECT_EQ(w.curMonth, 12);
    QTest::keyClick(&w, Qt::Key_Right);
    EXPECT_EQ(w.curYear, 2016);
    EXPECT_EQ(w.curMonth, 1);
}

TEST_F(CalendarWindow, EscapeClosesItAsTheMenusCloseDoes) {
    settings.CalendarSkin = QStringLiteral("Glass");
    TfrmCalendar &w = make();
    w.Init();
    w.pmiCalendarClick();
    ASSERT_TRUE(w.isVisible());
    // Escape hides the window and unloads the skin just as the menu's close does, and the tray
    // command can open it again.
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.loadedSkin().isLoaded());
    EXPECT_FALSE(settings.CalendarVisibleNow);
    w.pmiCalendarClick();
    EXPECT_TRUE(w.isVisible());
}

TEST_F(CalendarWindow, MenuHasEveryEntryInOrder) {
    TfrmCalendar &w = make();
    w.Init();
    QStringList names;
    for (QAction *a : w.menu()->actions())
        names << a->objectName();
    // The whole top-level order is compared, so adding, removing or moving an entry changes this
    // list.
    EXPECT_EQ(names, (QStringList{"mniToday", "pmiPreviousYear", "pmiNextYear", "N3", "imnSkins", "pmiSettings",
                                  "N1", "imnClose"}));
    EXPECT_EQ(action("mniToday")->text(), QStringLiteral("Goto Today"));
    EXPECT_EQ(action("mniToday")->shortcut(), QKeySequence(Qt::Key_Enter));
    EXPECT_EQ(action("pmiPreviousYear")->shortcut(), QKeySequence(Qt::Key_Down));
    EXPECT_EQ(action("pmiNextYear")->shortcut(), QKeySequence(Qt::Key_Up));
    // pmiSettings and the other submenus are found as QMenu children by object name, not as
    // QAction.
    QMenu *settingsMenu = w.findChild<QMenu *>(QStringLiteral("pmiSettings"));
    ASSERT_NE(settingsMenu, nullptr);
    names.clear();
    for (QAction *a : settingsMenu->actions())
        names << a->objectName();
    EXPECT_EQ(names, (QStringList{"imnTransparent", "mniCalOnTop", "pmiShowWeekNumber", "pmiDaysFromNextPrevMonth"}));
    QMenu *transparent = w.findChild<QMenu *>(QStringLiteral("imnTransparent"));
    QStringList captions;
    for (QAction *a : transparent->actions())
        captions << a->text();
    EXPECT_EQ(captions, (QStringList{"0%", "20%", "40%", "60%", "80%"}));

    // Skins come from the folder, whose listing order is not fixed, so the names are sorted before
    // comparing; only the configured Black is checked.
    QMenu *skins = w.findChild<QMenu *>(QStringLiteral("imnSkins"));
    QStringList listed;
    for (QAction *a : skins->actions()) {
        listed << a->text();
        EXPECT_EQ(a->isChecked(), a->text() == QStringLiteral("Black"));
    }
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"Black", "Glass", "Paper"}));
}

TEST_F(CalendarWindow, ChoosingASkinLoadsItAndStoresTheName) {
    TfrmCalendar &w = make();
    w.Init();
    QMenu *skins = w.findChild<QMenu *>(QStringLiteral("imnSkins"));
    // Choosing a skin from the menu also shows the window, which was only initialised here, and
    // moves the check mark to the chosen entry.
    for (QAction *a : skins->actions())
        if (a->text() == QStringLiteral("Paper"))
            a->trigger();
    EXPECT_EQ(settings.CalendarSkin, QStringLiteral("Paper"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.loadedSkin().name, QStringLiteral("Paper"));
    for (QAction *a : skins->actions())
        EXPECT_EQ(a->isChecked(), a->text() == QStringLiteral("Paper"));
}

TEST_F(CalendarWindow, SettingsEntriesWriteTheRecord) {
    TfrmCalendar &w = make();
    w.Init();
    w.pmiCalendarClick();
    const QImage plain = w.picture();
    // Turning on week numbers redraws the picture. The entry for days from the next and previous
    // month starts checked, so one trigger turns it off.
    action("pmiShowWeekNumber")->trigger();
    EXPECT_TRUE(settings.ShowWeekNumber);
    EXPECT_GT(CountDifferentPixels(plain, w.picture()), 0) << "week numbers drawn";
    action("pmiDaysFromNextPrevMonth")->trigger();
    EXPECT_FALSE(settings.ShowDaysFromNextPrevMonth);
    // On top and on bottom are exclusive flags. Qt hides a widget whenever its window flags
    // change, so visibility is checked after each toggle.
    action("mniCalOnTop")->trigger();
    EXPECT_TRUE(settings.CalendarOnTop);
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowStaysOnBottomHint);
    EXPECT_TRUE(w.isVisible());
    action("mniCalOnTop")->trigger();
    EXPECT_FALSE(settings.CalendarOnTop);
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnBottomHint);
    EXPECT_TRUE(w.isVisible());
    // imnClose hides the window and records it as not visible now.
    action("imnClose")->trigger();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(settings.CalendarVisibleNow);
}

TEST_F(CalendarWindow, DraggingMovesTheWindowAndTheStoredPosition) {
    settings.CalendarX = 100;
    settings.CalendarY = 100;
    TfrmCalendar &w = make();
    w.Init();
    w.pmiCalendarClick();
    // Press, move and release all use one grip point. The move is built by hand with LeftButton
    // held and both positions offset by 30,20, so the window moves from 100,100 to 130,120.
    const QPoint grip(120, 150);   // inside the grid, outside the buttons
    QTest::mousePress(&w, Qt::LeftButton, {}, grip);
    QMouseEvent move(QEvent::MouseMove, QPointF(grip + QPoint(30, 20)), QPointF(w.mapToGlobal(grip) + QPoint(30, 20)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &move);
    QTest::mouseRelease(&w, Qt::LeftButton, {}, grip + QPoint(30, 20));
    EXPECT_EQ(w.pos(), QPoint(130, 120));
    EXPECT_EQ(settings.CalendarX, 130);
    EXPECT_EQ(settings.CalendarY, 120);
}

TEST_F(CalendarWindow, DayWatchReturnsToTheCurrentMonthAfterMidnight) {
    // Two seconds before midnight on the last day of March.
    clock.set(2016, 3, 31, 23, 59, 58);
    TfrmCalendar &w = make();
    w.Init();
    w.pmiCalendarClick();
    QTest::keyClick(&w, Qt::Key_Left);
    QTest::keyClick(&w, Qt::Key_Left);
    EXPECT_EQ(w.curMonth, 1);
    // TimerTimer keeps a browsed month as long as the day is unchanged.
    w.TimerTimer();   // same day: the shown month stays
    EXPECT_EQ(w.curMonth, 1);
    // Five seconds later it is 1 April 2016, so the next tick moves the view to April and records
    // day 1 as prevDay.
    clock.advanceSeconds(5);
    w.TimerTimer();
    EXPECT_EQ(w.curYear, 2016);
    EXPECT_EQ(w.curMonth, 4);
    EXPECT_EQ(w.prevDay, 1);
}

TEST_F(CalendarWindow, ClockActionToggles) {
    TfrmCalendar &w = make();
    w.Init();
    // The first call from the clock shows the window; the second hides it and frees its skin.
    w.ToggleFromClock();
    EXPECT_TRUE(w.isVisible());
    w.ToggleFromClock();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.loadedSkin().isLoaded());
}

TEST(CalendarWiring, InitRunsFromTheStartUpHook) {
    AppCore core(QCoreApplication::applicationDirPath());
    bool editorRan = false;
    // The hook is set before WireCalendar, and the test checks that it still runs afterwards: the
    // wiring adds the calendar's Init to the existing hook and keeps the old one.
    core.hooks.InitEditorAndCalendar = [&] { editorRan = true; };
    core.settings.isVisibleAtStart = true;
    CalendarController *controller = &WireCalendar(core);
    // Wiring alone does not initialise the window, even with isVisibleAtStart set.
    EXPECT_FALSE(controller->window()->isVisible());
    core.hooks.InitEditorAndCalendar();
    EXPECT_TRUE(editorRan);
    EXPECT_TRUE(controller->window()->isVisible());
    EXPECT_EQ(controller->window()->loadedSkin().name, QStringLiteral("Black"));
    // The controller's clock and tray commands both act on the same window.
    controller->toggleFromClock();
    EXPECT_FALSE(controller->window()->isVisible());
    controller->showFromTray();
    EXPECT_TRUE(controller->window()->isVisible());
}

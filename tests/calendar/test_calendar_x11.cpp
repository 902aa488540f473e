// The calendar window on a real X server (Xvfb) with a compositor: the
// outline and translucency on screen, clicks that fall through the
// see-through parts, dragging, and how the window presents itself to
// window managers and taskbars. Starts its own Xvfb and xcompmgr.

#include "app/settings.h"
#include "calendar/frmcalendar.h"
#include "calendarfixture.h"
#include "support/fakeclock.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace tikvane;
using namespace tikvane::test;

namespace {


// Forks and runs `args` in the child, returning the child's pid to the parent (or -1 if fork
// fails, which Stop ignores). In the child, `displayFd` is moved onto descriptor 5 because main
// starts Xvfb with "-displayfd 5", so Xvfb writes its display number into the pipe. `_exit(127)`
// ends a child whose exec failed without running the test program's exit handlers or destructors.
pid_t Spawn(const std::vector<std::string> &args, int displayFd = -1) {
    const pid_t pid = fork();
    if (pid == 0) {
        // When the descriptor already is 5, dup2 would change nothing and the close would shut the
        // very descriptor Xvfb must write to.
        if (displayFd >= 0 && displayFd != 5) {
            dup2(displayFd, 5);
            close(displayFd);
        }
        // execvp needs a null-terminated array of char pointers. These point into `args`, which
        // stays alive in the child until exec replaces it.
        std::vector<char *> argv;
        for (const auto &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// SIGTERM asks the server to end, and waitpid reaps it so no zombie is left. A pid of 0 or below
// (failed fork) is skipped.
void Stop(pid_t pid) {
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// Runs an X client of the test (xdotool, xprop) and returns its output.
QString RunClient(const QString &program, const QStringList &args) {
    QProcess p;
    p.start(program, args);
    // Waits at most 20 seconds. Standard error is appended so that a failing tool's message shows
    // up in the assertion text that prints this output.
    p.waitForFinished(20000);
    return QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
}

QImage Screen() {
    // Window 0 grabs the whole screen as composited. RGB32 drops alpha, so pixelColor gives what
    // is actually seen.
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

// Each colour channel may differ by up to `tolerance`; alpha is not compared.
bool Near(QColor a, QColor b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// What the compositor should show: the picture's premultiplied pixel over
// the desktop, then the whole window at `opacity`.
QColor Expected(QRgb premultiplied, int opacity, QColor desktop) {
    // Worked example: a pixel with red 64 and alpha 128 (a ≈ 0.502) over desktop red 200 at
    // opacity 255 gives 64 + 200·0.498 ≈ 163.6 → 164. At opacity 51 (o = 0.2) it gives 0.2·163.6 +
    // 0.8·200 ≈ 192.7 → 193.
    const double o = opacity / 255.0, a = qAlpha(premultiplied) / 255.0;
    auto channel = [&](int pic, int desk) { return int(std::lround(o * (pic + desk * (1 - a)) + (1 - o) * desk)); };
    return QColor(channel(qRed(premultiplied), desktop.red()), channel(qGreen(premultiplied), desktop.green()),
                  channel(qBlue(premultiplied), desktop.blue()));
}

template <typename F>
bool WaitFor(F condition, int ms = 8000) {
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > ms)
            return false;
        QTest::qWait(50);
    }
    return true;
}

class CalendarOnX11 : public ::testing::Test {
protected:
    // The clock is fixed at 15 March 2016, noon, and the Glass skin is placed at (40, 40). Tests
    // rely on both: `curMonth == 3`, and drag targets computed from (40, 40).
    CalendarOnX11() {
        clock.set(2016, 3, 15, 12, 0, 0);
        settings.CalendarSkin = QStringLiteral("Glass");
        settings.CalendarX = 40;
        settings.CalendarY = 40;
    }
    ~CalendarOnX11() override {
        // The window is destroyed first, then the event loop runs briefly so its teardown is
        // processed before the next test opens a window.
        window.reset();
        QTest::qWait(100);
    }

    // Builds the window's environment: Monday as first day, an English locale, and an error hook
    // that turns any shown error into a test failure. Init sets up the window and pmiCalendarClick
    // shows it. The returned reference is valid until the next open or the end of the fixture.
    TfrmCalendar &open() {
        CalendarEnvironment env;
        env.clock = &clock;
        env.firstDayOfWeek = [] { return 1; };
        env.showError = [](const QString &, const QString &text) { ADD_FAILURE() << text.toStdString(); };
        env.locale = QLocale(QLocale::English, QLocale::UnitedStates);
        window = std::make_unique<TfrmCalendar>(settings, ShippedCalendars(), env);
        window->Init();
        window->pmiCalendarClick();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return *window;
    }

    QPoint global(QPoint local) const { return window->mapToGlobal(local); }
    // The pointer is moved and clicked through xdotool, so the X server itself decides which
    // window receives the press. This is what lets a click fall through to a window below.
    void click(QPoint local) {
        const QPoint g = global(local);
        RunClient(QStringLiteral("xdotool"), {"mousemove", QString::number(g.x()), QString::number(g.y()), "click", "1"});
    }
    // The native X window id in decimal, as `xprop -id` expects it.
    QString wid() const { return QString::number(window->windowHandle()->winId()); }

    FakeClock clock;
    TSettings settings;
    std::unique_ptr<TfrmCalendar> window;
};

} // namespace

TEST_F(CalendarOnX11, OutlineAndTranslucencyOnScreen) {
    TfrmCalendar &w = open();
    const QImage picture = w.picture();
    // Two pixels from the bottom-right corner the picture is fully transparent, while (120, 190)
    // lies on translucent glass. The asserts below check that the skin still has both kinds of
    // pixel.
    const QPoint corner(picture.width() - 2, picture.height() - 2);   // see-through
    const QPoint pane(120, 190);                                       // tinted glass
    ASSERT_EQ(qAlpha(picture.pixel(corner)), 0);
    ASSERT_GT(qAlpha(picture.pixel(pane)), 0);
    ASSERT_LT(qAlpha(picture.pixel(pane)), 255);

    // The desktop as the compositor paints it, far from the calendar.
    const QColor desktop = Screen().pixelColor(1000, 740);
    QColor seenCorner, seenPane;
    // The pane must show the picture's pixel blended over the desktop at full window opacity. The
    // corner must show the desktop itself within 6 per channel.
    const QColor wantPane = Expected(picture.pixel(pane), 255, desktop);
    EXPECT_TRUE(WaitFor([&] {
        const QImage screen = Screen();
        seenCorner = screen.pixelColor(global(corner));
        seenPane = screen.pixelColor(global(pane));
        return Near(seenCorner, desktop, 6) && Near(seenPane, wantPane, 10);
    })) << "corner " << seenCorner.name().toStdString() << ", pane " << seenPane.name().toStdString() << " want "
        << wantPane.name().toStdString();

    // The real window on screen, for the documentation (scripts/make-screenshots.sh).
    const QString shots = qEnvironmentVariable("TIKVANE_SCREENSHOT_DIR");
    if (!shots.isEmpty())
        Screen().copy(QRect(global(QPoint(-20, -20)), w.size() + QSize(40, 40))).save(shots + "/calendar-glass-xvfb.png");

    // "80%": the whole window at 51/255 over the desktop.
    w.findChild<QAction *>(QStringLiteral("imn80"))->trigger();
    // Recomputed from the picture after the change, at opacity 51 out of 255.
    const QColor wantFaded = Expected(w.picture().pixel(pane), 51, desktop);
    EXPECT_TRUE(WaitFor([&] {
        seenPane = Screen().pixelColor(global(pane));
        return Near(seenPane, wantFaded, 10);
    })) << "pane " << seenPane.name().toStdString() << " want " << wantFaded.name().toStdString();
}

// A window under the calendar that notes the presses it gets.
class PressedWindow : public QWidget {
public:
    // Frameless, and placed from (0, 0), so it lies under the calendar at (40, 40) with no
    // decoration in the way.
    PressedWindow() : QWidget(nullptr, Qt::FramelessWindowHint) {}
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

TEST_F(CalendarOnX11, ClicksOnSeeThroughPixelsFallThrough) {
    // Shown before the calendar is opened, so the calendar is mapped after it.
    PressedWindow below;
    below.setGeometry(0, 0, 600, 500);
    below.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&below));
    TfrmCalendar &w = open();
    const QPoint corner(w.width() - 2, w.height() - 2);
    click(corner);
    // The window below gets the press; the calendar nothing.
    EXPECT_TRUE(WaitFor([&] { return below.presses == 1; })) << "the click did not fall through";
    // The calendar must be untouched by the fallen-through click: still March, and not moved.
    EXPECT_EQ(w.curMonth, 3);
    EXPECT_EQ(w.pos(), QPoint(40, 40));

    // Clicks on button areas inside the window reach the calendar: forward goes from March to
    // April, and close hides the window and clears CalendarVisibleNow.
    click(w.loadedSkin().areas.forward.center());
    EXPECT_TRUE(WaitFor([&] { return w.curMonth == 4; })) << "forward button";
    click(w.loadedSkin().areas.close.center());
    EXPECT_TRUE(WaitFor([&] { return !w.isVisible(); })) << "close button";
    EXPECT_FALSE(settings.CalendarVisibleNow);
}

TEST_F(CalendarOnX11, DraggingOutsideTheButtonsMovesTheWindow) {
    TfrmCalendar &w = open();
    // The press at (120, 150) lies outside the buttons. Moving by (60, 30) from (40, 40) must
    // leave the window at (100, 70), with the new place stored in the settings. The pauses let Qt
    // receive press, move and release as separate events.
    const QPoint from = global(QPoint(120, 150));
    RunClient(QStringLiteral("xdotool"), {"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1"});
    QTest::qWait(100);
    RunClient(QStringLiteral("xdotool"), {"mousemove", QString::number(from.x() + 60), QString::number(from.y() + 30)});
    QTest::qWait(100);
    RunClient(QStringLiteral("xdotool"), {"mouseup", "1"});
    EXPECT_TRUE(WaitFor([&] { return w.pos() == QPoint(100, 70); })) << w.pos().x() << "," << w.pos().y();
    EXPECT_EQ(settings.CalendarX, 100);
    EXPECT_EQ(settings.CalendarY, 70);
}

TEST_F(CalendarOnX11, StacksBelowOrAboveAndStaysOutOfTheTaskbar) {
    TfrmCalendar &w = open();
    // As first shown, the window is a utility window, skipped by taskbars and stacked below
    // others.
    QString props = RunClient(QStringLiteral("xprop"), {"-id", wid(), "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE"});
    EXPECT_TRUE(props.contains(QLatin1String("_NET_WM_WINDOW_TYPE_UTILITY"))) << props.toStdString();
    EXPECT_TRUE(props.contains(QLatin1String("_NET_WM_STATE_SKIP_TASKBAR"))) << props.toStdString();
    EXPECT_TRUE(props.contains(QLatin1String("_NET_WM_STATE_BELOW"))) << props.toStdString();

    // Closed and opened again: the same state.
    w.HideCalendar();
    QTest::qWait(100);
    w.pmiCalendarClick();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    props = RunClient(QStringLiteral("xprop"), {"-id", wid(), "_NET_WM_STATE"});
    EXPECT_TRUE(props.contains(QLatin1String("_NET_WM_STATE_SKIP_TASKBAR"))) << props.toStdString();
    EXPECT_TRUE(props.contains(QLatin1String("_NET_WM_STATE_BELOW"))) << props.toStdString();

    // Switched on top while shown, then closed and opened again. (Without a
    // window manager only the state a window is mapped with can be seen.)
    w.findChild<QAction *>(QStringLiteral("mniCalOnTop"))->trigger();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.pos(), QPoint(40, 40)) << "on top without moving";
    w.HideCalendar();
    QTest::qWait(100);
    w.pmiCalendarClick();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    props = RunClient(QStringLiteral("xprop"), {"-id", wid(), "_NET_WM_STATE"});
    EXPECT_TRUE(props.contains(QLatin1String("_NET_WM_STATE_ABOVE"))) << props.toStdString();
    EXPECT_FALSE(props.contains(QLatin1String("_NET_WM_STATE_BELOW"))) << props.toStdString();
}

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    int fds[2];
    if (pipe(fds) != 0)
        return 2;
    // Xvfb gets the pipe's write end as descriptor 5. The parent then closes its own copy, so the
    // read below ends at EOF if Xvfb exits without writing.
    const pid_t xvfb = Spawn({"Xvfb", "-displayfd", "5", "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, fds[1]);
    close(fds[1]);
    std::string display;
    char c;
    // The display number arrives as text ending in a newline; for example "1\n" gives DISPLAY
    // ":1".
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        display += c;
    close(fds[0]);
    // No number means Xvfb never became ready; the run ends with code 2, distinct from a test
    // failure's 1.
    if (display.empty()) {
        Stop(xvfb);
        std::fprintf(stderr, "Xvfb did not start\n");
        return 2;
    }
    // Must be set before QApplication is built, so Qt's xcb platform connects to this server.
    setenv("DISPLAY", (":" + display).c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    const pid_t compositor = Spawn({"xcompmgr"});
    // Gives xcompmgr 300 ms to take over compositing before the first window is shown.
    usleep(300 * 1000);

    int result = 1;
    {
        // The application is destroyed at the end of this block, so Qt disconnects before the
        // compositor and X server are stopped.
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    Stop(compositor);
    Stop(xvfb);
    return result;
}

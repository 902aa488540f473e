// The taskbar clock on a real X server with a window manager and a panel:
// docking, the per-second change, clicks, the restart after the panel came
// back, and the tray icon when the clock cannot start.

#include "clockbuttons.h"
#include "xsession.h"
#include "app/settings.h"
#include "platform/clockplacement.h"
#include "shell/skinclock.h"
#include "shell/trayclock.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTest>
#include <gtest/gtest.h>

using namespace tikvane;
using namespace tikvane::test;

namespace {

// Runs the tray clock on a real X server with a window manager and a trayer panel, all started by
// main; window positions are read through xdotool and the screen through grabs. The fixture uses a
// real TSkinClock with two zones and the real window lookup. It replaces only the load hook, to
// count loads, the message hook and the start checks. Docking, repaints and panel restarts arrive
// from the X server in their own time, so the tests poll with qWaitFor.
XSession *session = nullptr;

QString skinsFolder() { return QCoreApplication::applicationDirPath() + QStringLiteral("/Skins/"); }

QRect absoluteGeometry(const QString &id) { return XSession::geometryOf(id); }

// The panel's own window (trayer also makes inner windows of its class).
QRect panelGeometry() {
    // Only a window 32 high and at least 100 wide is taken as the panel; an empty rect comes back
    // if none matches.
    const QStringList ids = XSession::run({"xdotool", "search", "--class", "trayer"}).split('\n');
    for (const QString &id : ids) {
        const QRect r = absoluteGeometry(id);
        if (r.height() == 32 && r.width() >= 100)
            return r;
    }
    return {};
}

bool panelReserved() {
    const QScreen *s = QGuiApplication::primaryScreen();
    // The panel counts as reserved once the work area ends above the screen's bottom, meaning the
    // window manager has set that space aside.
    return s->availableGeometry().bottom() < s->geometry().bottom();
}

class X11ClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock = std::make_unique<TTrayClock>(settings, skinsFolder());
        clock->loadComponent = [this] {
            ++loads;
            auto c = std::make_unique<TSkinClock>(QList<QByteArray>{"Europe/London", "Asia/Tokyo"});
            return std::unique_ptr<IClockComponent>(std::move(c));
        };
        clock->showMessage = [this](const QString &m) { messages << m; };
        clock->isClockStarted = [] { return true; };
        clock->zoneCount = [] { return 2; };
        clock->ClockSkinPath = skinsFolder() + settings.sCurrentSkinName;
    }
    TClockWindow *window() const {
        // Null when no component is loaded or when it is not a TSkinClock.
        auto *c = dynamic_cast<TSkinClock *>(clock->component());
        return c ? c->window() : nullptr;
    }
    // The clock's window as the X server has it.
    QRect serverGeometry() const {
        // Takes the first visible window with the clock's title; with no match, an invalid rect is
        // returned.
        const QString id = XSession::run({"xdotool", "search", "--onlyvisible", "--name", "Tikvane clock"}).split('\n').value(0);
        return id.isEmpty() ? QRect() : absoluteGeometry(id);
    }

    TSettings settings;
    std::unique_ptr<TTrayClock> clock;
    QStringList messages;
    int loads = 0;
};

TEST_F(X11ClockTest, DocksNextToThePanelAndChangesEverySecond) {
    // Waiting for the reservation first keeps the clock from docking on a screen that does not yet
    // account for the panel.
    ASSERT_TRUE(QTest::qWaitFor(panelReserved, 30000)) << "the window manager never reserved the panel";
    settings.ShowSeconds = true;
    ASSERT_TRUE(clock->RunTrayClock(true)) << messages.join("; ").toStdString();
    ASSERT_NE(window(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window(), 10000));
    const QRect panel = panelGeometry();
    QRect onServer;
    ASSERT_TRUE(QTest::qWaitFor([&] { onServer = serverGeometry(); return onServer.isValid() && onServer.width() > 10; }, 10000));
    // QRect's bottom() is inclusive, hence the + 1 when comparing with the panel's top.
    EXPECT_EQ(onServer.bottom() + 1, panel.top()) << "clock not right above the panel";
    EXPECT_EQ(onServer.right(), QGuiApplication::primaryScreen()->geometry().right());

    // The picture on screen changes with the seconds.
    const QString first = window()->face().time;
    // The grab taken before the second changes is compared with later grabs, so a face update that
    // never reaches the screen fails the test.
    const QImage before = QGuiApplication::primaryScreen()->grabWindow(0, onServer.x(), onServer.y(),
                                                                     onServer.width(), onServer.height()).toImage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window()->face().time != first; }, 5000));
    QImage after;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        after = QGuiApplication::primaryScreen()->grabWindow(0, onServer.x(), onServer.y(), onServer.width(),
                                                             onServer.height()).toImage();
        return after != before;
    }, 5000)) << "the screen never showed the new second";
    clock->RunTrayClock(false);
}

TEST_F(X11ClockTest, ReportsTheThreeMouseButtons) {
    QStringList reports;
    clock->clicks = NotingHandlers(reports);
    ASSERT_TRUE(clock->RunTrayClock(true));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window(), 10000));
    QRect g;
    ASSERT_TRUE(QTest::qWaitFor([&] { g = serverGeometry(); return g.width() > 10; }, 10000));
    const QPoint c = g.center();
    // The pointer is moved to the clock's centre once, so each click after it lands on the clock
    // window.
    XSession::run({"xdotool", "mousemove", QString::number(c.x()), QString::number(c.y())});
    for (const ClockButton &b : kClockButtons) {
        reports.clear();
        XSession::run({"xdotool", "click", QString::number(b.xButton)});
        EXPECT_TRUE(QTest::qWaitFor([&] { return !reports.isEmpty(); }, 5000)) << b.name;
        EXPECT_EQ(reports, QStringList{QLatin1String(b.name)});
    }
    clock->RunTrayClock(false);
}

TEST_F(X11ClockTest, ComesBackAboutHalfASecondAfterThePanelRestarts) {
    ASSERT_TRUE(QTest::qWaitFor(panelReserved, 30000));
    ASSERT_TRUE(clock->RunTrayClock(true));
    QElapsedTimer sinceChange;
    // Each layout change restarts sinceChange, so elapsed() counts from the latest change.
    QObject::connect(clock->panelWatcher(), &PanelWatcher::layoutChanged, [&] { sinceChange.start(); });
    // How long after the last layout change each load came.
    qint64 loadedAfter = -1;
    const auto load = clock->loadComponent;
    // Wraps the original loader to note how long after the last change each load came.
    clock->loadComponent = [&] {
        loadedAfter = sinceChange.isValid() ? sinceChange.elapsed() : -1;
        return load();
    };

    // Stopping the panel is one layout change: the clock must stop and then load again on its own
    // after the delay.
    session->stopPanel();
    ASSERT_TRUE(QTest::qWaitFor([] { return !panelReserved(); }, 20000));
    // Stopped at the change, back on its own after the restart delay.
    ASSERT_TRUE(QTest::qWaitFor([&] { return loads >= 2 && clock->isLoaded; }, 10000));
    EXPECT_GE(loadedAfter, 450) << "loaded again before the restart delay";

    const int loadsBefore = loads;
    ASSERT_TRUE(session->startPanel());
    ASSERT_TRUE(QTest::qWaitFor(panelReserved, 30000));
    // First waits for the clock to react to the panel's return, by stopping or by loading again,
    // then for it to be loaded within five seconds of that.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !clock->isLoaded || loads > loadsBefore; }, 10000));
    const qint64 stoppedAfter = sinceChange.elapsed();
    ASSERT_TRUE(QTest::qWaitFor([&] { return loads > loadsBefore && clock->isLoaded; }, 10000));
    const qint64 back = sinceChange.elapsed();
    EXPECT_GE(loadedAfter, 450) << "restarted before the delay";
    EXPECT_LT(back - stoppedAfter, 5000);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window(), 10000));
    QRect g;
    const QRect panel = panelGeometry();
    // After the restart the clock must again sit right above the panel.
    ASSERT_TRUE(QTest::qWaitFor([&] { g = serverGeometry(); return g.width() > 10 && g.bottom() + 1 == panel.top(); }, 10000))
        << "clock at " << g.y() << "+" << g.height() << ", panel at " << panel.top();
    EXPECT_TRUE(messages.isEmpty());
    clock->RunTrayClock(false);
}

TEST_F(X11ClockTest, TheTrayIconTakesOverWhenTheClockCannotStart) {
    QSystemTrayIcon icon;
    // A solid-colour pixmap gives the icon something to show once it is embedded.
    QPixmap pix(22, 22);
    pix.fill(QColor(40, 120, 220));
    icon.setIcon(QIcon(pix));
    clock->findClockWindow = [] { return false; };
    clock->showTrayIcon = [&] { icon.show(); };
    clock->TaskbarCreated();   // the restart path: stop, then start after 500 ms
    EXPECT_TRUE(QTest::qWaitFor([&] { return icon.isVisible(); }, 10000));
    EXPECT_EQ(messages, QStringList{"TrayClockWClass not found"});
    EXPECT_FALSE(clock->isLoaded);
    // geometry() is empty until the icon is embedded, so a positive width means trayer took it in.
    EXPECT_TRUE(QTest::qWaitFor([&] { return icon.geometry().width() > 0; }, 30000))
        << "the icon never got into the panel";
}

} // namespace

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    XSession x;
    session = &x;
    // If the server, window manager or panel fails to start, the run ends with exit code 1 before
    // any test.
    if (!x.startServer() || !x.startWindowManager() || !x.startPanel()) {
        fprintf(stderr, "cannot start the X session (Xvfb, openbox, trayer)\n");
        return 1;
    }
    x.startCompositor();
    // The platform is set before QApplication is built, so Qt connects through xcb to the session
    // started here.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

// The taskbar clock on a real X server with a window manager and a panel:
// docking, the per-second change, clicks, the restart after the panel came
// back, and the tray icon when the clock cannot start. With
// TIKVANE_SCREENSHOT_DIR set it also photographs every shipped skin.

#include "xsession.h"
#include "app/settings.h"
#include "platform/clockplacement.h"
#include "shell/skincatalog.h"
#include "shell/skinclock.h"
#include "shell/skinspage.h"
#include "shell/timezonespage.h"
#include "shell/zonelist.h"
#include "shell/trayclock.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTest>
#include <gtest/gtest.h>

using namespace tikvane;
using namespace tikvane::test;

namespace {

XSession *session = nullptr;

QString skinsFolder() { return QCoreApplication::applicationDirPath() + QStringLiteral("/Skins/"); }

QRect absoluteGeometry(const QString &id) { return XSession::geometryOf(id); }

// The panel's own window (trayer also makes inner windows of its class).
QRect panelGeometry() {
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
        auto *c = dynamic_cast<TSkinClock *>(clock->component());
        return c ? c->window() : nullptr;
    }
    // The clock's window as the X server has it.
    QRect serverGeometry() const {
        const QString id = XSession::run({"xdotool", "search", "--onlyvisible", "--name", "Tikvane clock"}).split('\n').value(0);
        return id.isEmpty() ? QRect() : absoluteGeometry(id);
    }

    TSettings settings;
    std::unique_ptr<TTrayClock> clock;
    QStringList messages;
    int loads = 0;
};

TEST_F(X11ClockTest, DocksNextToThePanelAndChangesEverySecond) {
    ASSERT_TRUE(QTest::qWaitFor(panelReserved, 30000)) << "the window manager never reserved the panel";
    settings.ShowSeconds = true;
    ASSERT_TRUE(clock->RunTrayClock(true)) << messages.join("; ").toStdString();
    ASSERT_NE(window(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window(), 10000));
    const QRect panel = panelGeometry();
    QRect onServer;
    ASSERT_TRUE(QTest::qWaitFor([&] { onServer = serverGeometry(); return onServer.isValid() && onServer.width() > 10; }, 10000));
    EXPECT_EQ(onServer.bottom() + 1, panel.top()) << "clock not right above the panel";
    EXPECT_EQ(onServer.right(), QGuiApplication::primaryScreen()->geometry().right());

    // The picture on screen changes with the seconds.
    const QString first = window()->face().time;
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
    int right = 0, left = 0, middle = 0;
    clock->clicks.TRAY_RIGHT_MOUSE_UP = [&] { ++right; };
    clock->clicks.TRAY_LEFT_MOUSE_DOWN = [&] { ++left; };
    clock->clicks.TRAY_MIDDLE_MOUSE_DOWN = [&] { ++middle; };
    ASSERT_TRUE(clock->RunTrayClock(true));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window(), 10000));
    QRect g;
    ASSERT_TRUE(QTest::qWaitFor([&] { g = serverGeometry(); return g.width() > 10; }, 10000));
    const QPoint c = g.center();
    XSession::run({"xdotool", "mousemove", QString::number(c.x()), QString::number(c.y())});
    XSession::run({"xdotool", "click", "3"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return right == 1; }, 5000));
    XSession::run({"xdotool", "click", "1"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return left == 1; }, 5000));
    XSession::run({"xdotool", "click", "2"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return middle == 1; }, 5000));
    EXPECT_EQ(right, 1);
    EXPECT_EQ(left, 1);
    clock->RunTrayClock(false);
}

TEST_F(X11ClockTest, ComesBackAboutHalfASecondAfterThePanelRestarts) {
    ASSERT_TRUE(QTest::qWaitFor(panelReserved, 30000));
    ASSERT_TRUE(clock->RunTrayClock(true));
    QElapsedTimer sinceChange;
    QObject::connect(clock->panelWatcher(), &PanelWatcher::layoutChanged, [&] { sinceChange.start(); });

    session->stopPanel();
    ASSERT_TRUE(QTest::qWaitFor([] { return !panelReserved(); }, 20000));
    // Stopped at the change, back on its own after the restart delay.
    ASSERT_TRUE(QTest::qWaitFor([&] { return loads >= 2 && clock->isLoaded; }, 10000));
    EXPECT_GE(sinceChange.elapsed(), 0);

    const int loadsBefore = loads;
    ASSERT_TRUE(session->startPanel());
    ASSERT_TRUE(QTest::qWaitFor(panelReserved, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !clock->isLoaded || loads > loadsBefore; }, 10000));
    const qint64 stoppedAfter = sinceChange.elapsed();
    ASSERT_TRUE(QTest::qWaitFor([&] { return loads > loadsBefore && clock->isLoaded; }, 10000));
    const qint64 back = sinceChange.elapsed();
    EXPECT_GE(back, 450) << "restarted before the delay";
    EXPECT_LT(back - stoppedAfter, 5000);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window(), 10000));
    QRect g;
    const QRect panel = panelGeometry();
    ASSERT_TRUE(QTest::qWaitFor([&] { g = serverGeometry(); return g.width() > 10 && g.bottom() + 1 == panel.top(); }, 10000))
        << "clock at " << g.y() << "+" << g.height() << ", panel at " << panel.top();
    EXPECT_TRUE(messages.isEmpty());
    clock->RunTrayClock(false);
}

TEST_F(X11ClockTest, TheTrayIconTakesOverWhenTheClockCannotStart) {
    QSystemTrayIcon icon;
    QPixmap pix(22, 22);
    pix.fill(QColor(40, 120, 220));
    icon.setIcon(QIcon(pix));
    clock->findClockWindow = [] { return false; };
    clock->showTrayIcon = [&] { icon.show(); };
    clock->TaskbarCreated();   // the restart path: stop, then start after 500 ms
    EXPECT_TRUE(QTest::qWaitFor([&] { return icon.isVisible(); }, 10000));
    EXPECT_EQ(messages, QStringList{"TrayClockWClass not found"});
    EXPECT_FALSE(clock->isLoaded);
    EXPECT_TRUE(QTest::qWaitFor([&] { return icon.geometry().width() > 0; }, 30000))
        << "the icon never got into the panel";
}

TEST_F(X11ClockTest, Screenshots) {
    const QString out = qEnvironmentVariable("TIKVANE_SCREENSHOT_DIR");
    if (out.isEmpty())
        return;   // only on request
    QDir().mkpath(out);
    TSkinCatalog catalog(skinsFolder());
    catalog.ScanSkins();
    settings.ShowZone1 = true;
    settings.Prefix1 = "LONDON";
    settings.ShowZDate1 = false;
    ASSERT_TRUE(clock->RunTrayClock(true));
    auto shoot = [&](const QString &name) {
        clock->SendClockOptions();
        QTest::qWait(700);
        QRect g;
        QTest::qWaitFor([&] { g = serverGeometry(); return g.width() > 10; }, 5000);
        const QRect area = g.adjusted(-60, -20, 0, 32);   // with a bit of the panel
        XSession::run({"/usr/bin/import", "-window", "root", "-crop",
                       QStringLiteral("%1x%2+%3+%4").arg(area.width()).arg(area.height()).arg(area.x()).arg(area.y()),
                       out + "/" + name + ".png"});
    };
    for (const QString &skin : catalog.slSkins) {
        settings.sCurrentSkinName = skin;
        shoot("clock-" + skin);
    }
    settings.sCurrentSkinName = "new10";
    settings.ShowSeconds = true;
    settings.EnglishTime = true;
    settings.UpTime = true;
    settings.ShowMem = true;
    settings.TypeBackground = 2;
    settings.BackgroundColor = 0x00803010;
    settings.BackgroundTransparent = 70;
    settings.ShowBorder = true;
    shoot("clock-new10-all-options");
    settings.TypeBackground = 1;
    shoot("clock-new10-transparent");
    clock->RunTrayClock(false);

    // The two pages as the main window will hold them.
    catalog.BuildSkinPreviews(true);
    settings = TSettings{};
    TSkinsPage skinsPage(settings, catalog, *clock);
    skinsPage.FillSkinList();
    skinsPage.LoadFromSettings();
    skinsPage.UpdateCaption();
    skinsPage.SelectCurrentSkin();
    skinsPage.cbTypeBackground->setCurrentIndex(2);
    skinsPage.resize(440, 420);
    skinsPage.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&skinsPage, 10000));
    QTest::qWait(300);
    skinsPage.grab().save(out + "/page-skins.png");
    TTimeZonesPage zonesPage(settings, *clock);
    zonesPage.FillTimeZoneLists(TZoneList::Build().displayNames());
    zonesPage.LoadFromSettings();
    zonesPage.resize(440, 420);
    zonesPage.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&zonesPage, 10000));
    QTest::qWait(300);
    zonesPage.grab().save(out + "/page-timezones.png");
}

} // namespace

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    XSession x;
    session = &x;
    if (!x.startServer() || !x.startWindowManager() || !x.startPanel()) {
        fprintf(stderr, "cannot start the X session (Xvfb, openbox, trayer)\n");
        return 1;
    }
    x.startCompositor();
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

// While an alarm rings, against peers on a private bus that stands in for
// both the system and the session bus (the real ones are never reached):
// a fake logind that hands out inhibitor descriptors and hears them
// closed, and fake media players and screen saver.

#include "firing/ringingsession.h"
#include "platform/ringingdesktop.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "waitfor.h"

namespace tikvane::test {
namespace {

// Runs one dbus-daemon on a socket in a temporary folder and points both the system and the
// session bus of this process at it, then starts a fake logind that writes each call it takes, one
// per line, to logind.txt. Because it is registered as a global test environment, its SetUp runs
// once before the first test and its TearDown once after the last, so logind and the bus live
// across all tests. Each test fixture starts its own fake session peers (players and screen saver)
// recording to session.txt, drives the real inhibitor, players and screen helpers through a
// RingingSession, and compares both records.
class PrivateBus : public ::testing::Environment {
public:
    void SetUp() override {
        // Owner-only access to the folder that will hold the bus socket.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QString socket = dir.filePath(QStringLiteral("bus"));
        const QString address = QStringLiteral("unix:path=") + socket;
        // Before any D-Bus connection is made.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", address.toUtf8());
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
        daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                     QStringLiteral("--nopidfile"), QStringLiteral("--address=") + address});
        // The daemon is usable once its socket file exists; until then a connection attempt would
        // fail.
        ASSERT_TRUE(waitFor([&] { return QFile::exists(socket); }, 30000));
        logindRecord = dir.filePath(QStringLiteral("logind.txt"));
        logind.setProcessChannelMode(QProcess::ForwardedChannels);
        logind.start(QStringLiteral(TIKVANE_FAKE_LOGIND), {logindRecord});
        // The fake counts as ready only once it owns the logind name; starting alone does not mean
        // it has reached the bus.
        ASSERT_TRUE(waitFor([] { return registered("org.freedesktop.login1"); }, 30000));
    }
    void TearDown() override {
        for (QProcess *p : {&logind, &daemon}) {
            p->kill();
            p->waitForFinished(5000);
        }
    }
    // Asks through the session connection, which here reaches the same daemon as the system one,
    // so names of both kinds of peer are visible.
    static bool registered(const char *name) {
        return QDBusConnection::sessionBus().interface()->isServiceRegistered(QLatin1String(name));
    }
    QTemporaryDir dir;
    QString logindRecord;
    QProcess daemon;
    QProcess logind;
};
PrivateBus *const g_bus = static_cast<PrivateBus *>(::testing::AddGlobalTestEnvironment(new PrivateBus));

// A missing record reads as an empty list, meaning no calls yet; blank lines are dropped.
QStringList Lines(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

class RingingPeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Logind keeps running between tests, so its record is cleared to leave only this test's
        // calls.
        QFile::remove(g_bus->logindRecord);
        sessionRecord = g_bus->dir.filePath(QStringLiteral("session.txt"));
        QFile::remove(sessionRecord);
        peers.setProcessChannelMode(QProcess::ForwardedChannels);
        // Three players in three states; the tests expect only the Playing one to be paused and
        // resumed.
        peers.start(QStringLiteral(TIKVANE_FAKE_SESSION_PEERS),
                    {sessionRecord, QStringLiteral("music=Playing"), QStringLiteral("video=Paused"),
                     QStringLiteral("radio=Stopped")});
        // The screen saver name is taken as the sign that the peers process is on the bus.
        ASSERT_TRUE(waitFor([] { return PrivateBus::registered("org.freedesktop.ScreenSaver"); }, 30000));
    }
    void TearDown() override {
        peers.kill();
        peers.waitForFinished(5000);
        // Waiting for the name to go keeps the next SetUp from seeing the old process's name and
        // going on before the new one is up.
        ASSERT_TRUE(waitFor([] { return !PrivateBus::registered("org.freedesktop.ScreenSaver"); }, 30000));
    }
    QStringList logindCalls() const { return Lines(g_bus->logindRecord); }
    QStringList sessionCalls() const { return Lines(sessionRecord); }
    // Everything this process sent to the players has been answered and
    // what those answers led to has been sent and taken: the players answer
    // one caller in order.
    static void settle() {
        // Each round's blocking Get returns only after the player took all earlier calls;
        // processEvents then lets replies to this process's own calls run their handlers, which
        // may send further calls (a Pause after a status reply), and the next round waits for
        // those in turn.
        for (int round = 0; round < 3; ++round) {
            QDBusMessage get = QDBusMessage::createMethodCall(
                QStringLiteral("org.mpris.MediaPlayer2.music"), QStringLiteral("/org/mpris/MediaPlayer2"),
                QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
            get << QStringLiteral("org.mpris.MediaPlayer2.Player") << QStringLiteral("PlaybackStatus");
            QDBusConnection::sessionBus().call(get, QDBus::Block, 30000);
            QCoreApplication::processEvents();
        }
    }
    // Acts as the user on a player, blocking until it answers or 30 seconds pass.
    void send(const char *player, const char *method) {
        QDBusConnection::sessionBus().call(
            QDBusMessage::createMethodCall(QStringLiteral("org.mpris.MediaPlayer2.") + QLatin1String(player),
                                           QStringLiteral("/org/mpris/MediaPlayer2"),
                                           QStringLiteral("org.mpris.MediaPlayer2.Player"), QLatin1String(method)),
            QDBus::Block, 30000);
    }

    QString sessionRecord;
    QProcess peers;
    // A fresh fixture, and so fresh helpers, is made for each test.
    LogindSleepInhibitor inhibitor;
    MprisMediaPlayers players;
    DesktopScreenWaker screen;
};

TEST_F(RingingPeerTest, HoldsPausesAndWakesThenUndoesItAllWhenAnswered) {
    // The second argument is the pause-players setting; the third gives the reason text that
    // logind is expected to record.
    RingingSession session({&inhibitor, &players, &screen}, [] { return true; },
                           [] { return QStringLiteral("An alarm is ringing"); });
    session.popupShown();
    // The inhibitor reply and the pause arrive asynchronously; on failure both records are
    // printed.
    ASSERT_TRUE(waitFor([&] { return inhibitor.isHeld() && sessionCalls().contains("music.Pause()"); }, 30000))
        << qPrintable(logindCalls().join('\n') + '\n' + sessionCalls().join('\n'));
    // What, who, why and mode of the one inhibitor asked for.
    EXPECT_EQ(logindCalls(), QStringList{"Manager.Inhibit(sleep:idle,Tikvane,An alarm is ringing,block)"});
    settle();
    EXPECT_EQ(sessionCalls(), (QStringList{"ScreenSaver.SimulateUserActivity()", "music.Pause()"}))
        << "only the playing one is paused";

    // isHeld turns false at once, while logind hears the descriptor closed only later, so that
    // part is waited for.
    session.allAnswered();
    EXPECT_FALSE(inhibitor.isHeld());
    ASSERT_TRUE(waitFor([&] { return logindCalls().contains("Inhibitor.Released(sleep:idle,An alarm is ringing)"); }, 30000))
        << qPrintable(logindCalls().join('\n'));
    settle();
    // Only music, paused by the session, is played again; video and radio get no calls at all.
    EXPECT_EQ(sessionCalls(), (QStringList{"ScreenSaver.SimulateUserActivity()", "music.Pause()", "music.Play()"}));
}

TEST_F(RingingPeerTest, APlayerTheUserStoppedMeanwhileStaysStopped) {
    RingingSession session({&inhibitor, &players, &screen}, [] { return true; }, [] { return QString(); });
    session.popupShown();
    ASSERT_TRUE(waitFor([&] { return sessionCalls().contains("music.Pause()"); }, 30000));
    // A Stop from outside the session, made while the alarm rings.
    send("music", "Stop");
    session.allAnswered();
    settle();
    EXPECT_FALSE(sessionCalls().contains("music.Play()")) << qPrintable(sessionCalls().join('\n'));
}

TEST_F(RingingPeerTest, WithTheSettingOffPlayersPlayOn) {
    // Read through the reference each time the session asks, so false here means the players are
    // never touched.
    bool pausePlayers = false;
    RingingSession session({&inhibitor, &players, &screen}, [&] { return pausePlayers; }, [] { return QString(); });
    session.popupShown();
    ASSERT_TRUE(waitFor([&] { return inhibitor.isHeld(); }, 30000));
    settle();
    EXPECT_EQ(sessionCalls(), QStringList{"ScreenSaver.SimulateUserActivity()"});
    session.allAnswered();
    settle();
    EXPECT_EQ(sessionCalls(), QStringList{"ScreenSaver.SimulateUserActivity()"});
}

// Answered before logind handed the descriptor over: it is given back at
// once instead of being held with nothing ringing.
TEST_F(RingingPeerTest, AnAnswerBeforeLogindRepliesStillReleases) {
    // Released right away, before logind's reply has come in.
    inhibitor.hold(QStringLiteral("quick"));
    inhibitor.release();
    ASSERT_TRUE(waitFor([&] { return logindCalls().contains("Inhibitor.Released(sleep:idle,quick)"); }, 30000))
        << qPrintable(logindCalls().join('\n'));
    EXPECT_FALSE(inhibitor.isHeld());
}

// A second alarm while one rings asks nothing again but the screen.
TEST_F(RingingPeerTest, OneInhibitorForManyPopups) {
    RingingSession session({&inhibitor, &players, &screen}, [] { return true; }, [] { return QString(); });
    session.popupShown();
    session.popupShown();
    ASSERT_TRUE(waitFor([&] { return inhibitor.isHeld(); }, 30000));
    settle();
    // Two popups, yet only one Inhibit call; the screen is woken for each popup, the player paused
    // only once.
    EXPECT_EQ(logindCalls().size(), 1) << qPrintable(logindCalls().join('\n'));
    EXPECT_EQ(sessionCalls().count("ScreenSaver.SimulateUserActivity()"), 2);
    EXPECT_EQ(sessionCalls().count("music.Pause()"), 1);
}

} // namespace
} // namespace tikvane::test

// Power actions against a fake logind on a private D-Bus bus that stands
// in for the system bus: the real one is never reached.

#include "alarms/alarmengine.h"
#include "firing/poweractions.h"
#include "platform/ringingdesktop.h"
#include "platform/sleepwatch.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include "waitfor.h"

#include <unistd.h>

namespace tikvane::test {
namespace {

// A private bus and the fake on it, for the whole test program. The
// process's "system bus" and "session bus" both point at it before any
// D-Bus connection is made.
class PrivateBus : public ::testing::Environment {
public:
    void SetUp() override {
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QString socket = dir.filePath(QStringLiteral("bus"));
        address = QStringLiteral("unix:path=") + socket;
        // First of all: whatever happens below, this process's "system
        // bus" is the private one.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", address.toUtf8());
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
        daemon.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                      QStringLiteral("--address=") + address});
        ASSERT_TRUE(daemon.waitForStarted(10000));
        ASSERT_TRUE(waitFor([&] { return QFile::exists(socket); }, 10000));
        record = dir.filePath(QStringLiteral("calls.txt"));
        fake.setProcessChannelMode(QProcess::ForwardedChannels);
        fake.start(QStringLiteral(TIKVANE_FAKE_LOGIND), {record});
        // The state reads Running only once the start is taken in; the
        // fake can be on the bus before that on a loaded machine.
        ASSERT_TRUE(fake.waitForStarted(10000));
        ASSERT_TRUE(waitFor([&] { return QDBusConnection::systemBus().interface()->isServiceRegistered(QStringLiteral("org.freedesktop.login1")); }, 10000));
    }
    void TearDown() override {
        for (QProcess *p : {&fake, &daemon}) {
            p->kill();
            p->waitForFinished(5000);
        }
    }
    QTemporaryDir dir;
    QString address;
    QString record;
    QProcess daemon;
    QProcess fake;
};
PrivateBus *const g_bus = static_cast<PrivateBus *>(::testing::AddGlobalTestEnvironment(new PrivateBus));

class NoWakeTimerSource final : public IWakeTimers {
public:
    quint32 create(const QDateTime &) override { return 0; }
    void cancel(quint32) override {}
};

class PowerPeerTest : public ::testing::Test {
protected:
    LogindSystemPower system;
    TPowerActions power{system};

    void SetUp() override {
        ASSERT_EQ(g_bus->fake.state(), QProcess::Running);
        QFile::remove(g_bus->record);
        QFile::remove(g_bus->record + QStringLiteral(".block"));
    }
    static QStringList calls() {
        QFile f(g_bus->record);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Every call the fake saw from this process so far: a mark sent after
    // them on each of the process's connections (the "system" and the
    // "session" bus) is answered only once the fake has taken everything
    // sent before it, in order.
    static QStringList callsSoFar() {
        for (QDBusConnection bus : {QDBusConnection::sessionBus(), QDBusConnection::systemBus()}) {
            const QDBusMessage mark = QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1/mark"),
                QStringLiteral("test.Mark"), QStringLiteral("Mark"));
            EXPECT_EQ(bus.call(mark, QDBus::Block, 10000).type(), QDBusMessage::ReplyMessage);
        }
        QStringList seen = calls();
        seen.removeAll(QStringLiteral("Mark.Mark()"));
        return seen;
    }
    static void block(const char *what) {
        QFile f(g_bus->record + QStringLiteral(".block"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(what);
    }
};

TEST_F(PowerPeerTest, EveryCodeReachesLogindWithForceAsNonInteractive) {
    const QString session = QStringLiteral("Manager.GetSessionByPID(%1)").arg(::getpid());
    const struct {
        int code;
        bool force;
        QStringList calls;
    } cases[] = {
        {pcShutDown, true, {"Manager.PowerOff(false)"}},
        {pcShutDown, false, {"Manager.ListInhibitors()", "Manager.PowerOff(true)"}},
        {pcRestart, false, {"Manager.ListInhibitors()", "Manager.Reboot(true)"}},
        {pcRestart, true, {"Manager.Reboot(false)"}},
        {pcStandBy, false, {"Manager.ListInhibitors()", "Manager.Suspend(true)"}},
        {pcHibernate, true, {"Manager.Hibernate(false)"}},
        {pcLogOff, true, {session, "Session.Terminate()"}},
    };
    for (const auto &c : cases) {
        QFile::remove(g_bus->record);
        power.PowerAction(c.code, c.force);
        EXPECT_EQ(callsSoFar(), c.calls) << c.code << " force " << c.force;
    }
}

TEST_F(PowerPeerTest, BlockingInhibitorStopsAPoliteShutdownButNotAForcedOne) {
    block("shutdown");
    power.PowerAction(pcShutDown, false);
    EXPECT_EQ(callsSoFar(), QStringList{"Manager.ListInhibitors()"});
    QFile::remove(g_bus->record);
    power.PowerAction(pcShutDown, true);
    EXPECT_EQ(callsSoFar(), QStringList{"Manager.PowerOff(false)"});
    QFile::remove(g_bus->record);
    power.PowerAction(pcStandBy, false);   // a shutdown inhibitor says nothing about sleep
    EXPECT_EQ(callsSoFar(), QStringList({"Manager.ListInhibitors()", "Manager.Suspend(true)"}));
}

// While an alarm rings the program holds a sleep inhibitor of its own:
// the alarm's own "Stand by" is not stopped by it.
TEST_F(PowerPeerTest, OurOwnRingingInhibitorNeverStopsTheAlarmsOwnAction) {
    LogindSleepInhibitor inhibitor;
    inhibitor.hold(QStringLiteral("ringing"));
    ASSERT_TRUE(waitFor([&] { return inhibitor.isHeld(); }, 10000));
    QFile::remove(g_bus->record);
    power.PowerAction(pcStandBy, false);
    EXPECT_EQ(callsSoFar(), QStringList({"Manager.ListInhibitors()", "Manager.Suspend(true)"}));
    inhibitor.release();
}

TEST_F(PowerPeerTest, MonitorOffOnWaylandAsksTheCompositor) {
    qputenv("WAYLAND_DISPLAY", "wayland-test");
    power.PowerAction(pcMonitorOff, false);
    qunsetenv("WAYLAND_DISPLAY");
    EXPECT_EQ(callsSoFar(), QStringList{"Properties.Set(org.gnome.Mutter.DisplayConfig,PowerSaveMode,3)"});
}

TEST_F(PowerPeerTest, UnknownCodesSendNothing) {
    power.PowerAction(0, true);
    power.PowerAction(9, false);
    EXPECT_TRUE(callsSoFar().isEmpty());
}

// Logind's word that the computer woke runs the alarm check at once: an
// alarm that came due during the sleep fires without waiting for a tick.
TEST_F(PowerPeerTest, WakingUpChecksTheAlarmsAtOnce) {
    SleepWatcher watcher;
    ASSERT_TRUE(watcher.isWatching());
    QStringList heard;
    QObject::connect(&watcher, &SleepWatcher::aboutToSleep, [&] { heard << QStringLiteral("sleep"); });
    QObject::connect(&watcher, &SleepWatcher::resumed, [&] { heard << QStringLiteral("resumed"); });

    QTemporaryDir dir;
    const QString store = dir.filePath(QStringLiteral("alarms.ini"));
    QFile f(store);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[1]\nisEnable=1\nTypeAlarm=1\nDateTimeAlarm=45000\nDateTimeReal=45000\n");
    f.close();
    NoWakeTimerSource wake;
    NoClockSteps steps;
    const auto alarmsOwner = MakeAlarmService(store, AlarmPlatform{&SystemClock::instance(), &wake, &steps});
    AlarmService &alarms = *alarmsOwner;
    alarms.LoadAlarms();
    alarms.monitor().Timer()->stop();   // only the wake-up can check now
    QStringList fired;
    alarms.FOnAlarm = [&](const QString &id) { fired << id; };
    QObject::connect(&watcher, &SleepWatcher::resumed, &alarms, &AlarmService::CheckAlarms);

    ASSERT_TRUE(system.sleep(SleepState::Suspend, true));
    QElapsedTimer t;
    t.start();
    while (heard.size() < 2 && t.elapsed() < 10000)
        QTest::qWait(20);
    EXPECT_EQ(heard, QStringList({"sleep", "resumed"}));
    EXPECT_EQ(fired, QStringList{"1"});
}

// A signal of that name from any other program on the bus is not heard.
TEST_F(PowerPeerTest, OnlyLogindIsHeardAboutSleep) {
    SleepWatcher watcher;
    QStringList heard;
    QObject::connect(&watcher, &SleepWatcher::aboutToSleep, [&] { heard << QStringLiteral("sleep"); });
    QObject::connect(&watcher, &SleepWatcher::resumed, [&] { heard << QStringLiteral("resumed"); });
    QDBusConnection other = QDBusConnection::connectToBus(g_bus->address, QStringLiteral("impostor"));
    ASSERT_TRUE(other.isConnected());
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                     QStringLiteral("org.freedesktop.login1.Manager"),
                                                     QStringLiteral("PrepareForSleep"));
    signal << false;
    ASSERT_TRUE(other.send(signal));
    // Once the bus has answered the impostor, it has passed its signal on;
    // logind's own sleep and wake-up come after it, and once they are
    // heard, the impostor's signal has been dealt with too.
    const QDBusMessage ping = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId"));
    ASSERT_EQ(other.call(ping, QDBus::Block, 10000).type(), QDBusMessage::ReplyMessage);
    ASSERT_TRUE(system.sleep(SleepState::Suspend, true));
    ASSERT_TRUE(waitFor([&] { return heard.contains("sleep") && heard.last() == "resumed"; }, 10000))
        << "logind's own sleep was not heard: " << heard.join(' ').toStdString();
    EXPECT_EQ(heard.join(' ').toStdString(), "sleep resumed");
    QDBusConnection::disconnectFromBus(QStringLiteral("impostor"));
}

// Last: the fake is gone afterwards.
TEST_F(PowerPeerTest, WithoutLogindTheRequestFailsQuietlyAndQuickly) {
    g_bus->fake.kill();
    g_bus->fake.waitForFinished(5000);
    QElapsedTimer t;
    t.start();
    power.PowerAction(pcShutDown, false);
    power.PowerAction(pcLogOff, false);
    EXPECT_LT(t.elapsed(), 2000);
}

} // namespace
} // namespace tikvane::test

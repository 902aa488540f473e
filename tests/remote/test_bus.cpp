// The running program on a private session bus, called by gdbus as any
// script would: every method, the named errors, the signals, a dismissal
// that answers the ringing popup, and no other bus ever reached.

#include "remotepeers.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace tikvane;
using namespace tikvane::test;

namespace {

// Pulls the new alarm's id out of gdbus's printed reply, a one-element tuple such as ('abc',). The
// pattern captures the text inside the first pair of single quotes. Any other shape gives an empty
// string, which callers then assert against.
QString IdOf(const Finished &r) {
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^\\('([^']+)',\\)")).match(r.out);
    return m.hasMatch() ? m.captured(1) : QString();
}

// Formats the local time s seconds from now in the shape the once field takes; with s = 10 at
// 12:00:00 it gives the same day at 12:00:10.
QString InSeconds(int s) {
    return QDateTime::currentDateTime().addSecs(s).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// gdbus monitor on the object: the signals as a script sees them.
class SignalWatch {
public:
    // Runs gdbus monitor in the program's own environment, so it attaches to the same private bus.
    // It then blocks until the output says "Monitoring", so a signal sent by a call made right
    // after construction is not lost before the monitor listens.
    explicit SignalWatch(const ProgramHome &home) {
        m_p.setProcessEnvironment(home.env);
        m_p.start(QStringLiteral("gdbus"), {QStringLiteral("monitor"), QStringLiteral("--session"),
                                            QStringLiteral("--dest"), QLatin1String(kBusName)});
        m_p.waitForStarted(5000);
        WaitFor([&] { return text().contains(QLatin1String("Monitoring")); }, 10000);
    }
    // Kills the monitor and waits for it, so no gdbus process outlives the test.
    ~SignalWatch() {
        m_p.kill();
        m_p.waitForFinished(5000);
    }
    // Polls the gathered output until the line shows up or ms milliseconds pass. The 15 second
    // default covers signals answering a call; a caller waiting for an alarm to ring passes
    // longer.
    bool saw(const QString &line, int ms = 15000) {
        return WaitFor([&] { return text().contains(line); }, ms);
    }
    // readAllStandardOutput drains the pipe, so each read is appended to m_seen. Without that,
    // text consumed by one check would be gone for the next.
    QString text() {
        m_seen += QString::fromLocal8Bit(m_p.readAllStandardOutput());
        return m_seen;
    }

private:
    QProcess m_p;
    QString m_seen;
};

// Each test gets a fresh temporary folder, a private session bus in it, and a program home aimed
// at that bus. Members are built in declaration order, so busFolder exists before bus takes its
// path, and bus exists before home reads its address.
class BusTest : public ::testing::Test {
protected:
    // Stops the test at once if the bus did not start or the program never took its name.
    // Otherwise every later call would fail for an unrelated reason.
    void SetUp() override {
        ASSERT_TRUE(bus.started);
        home.start();
        ASSERT_TRUE(home.running) << "the program did not take its name on the bus";
    }
    // A nonzero exit is recorded as a failure but the test goes on. IdOf then returns an empty id,
    // which callers catch with ASSERT_FALSE.
    QString add(const QString &fields) {
        const Finished r = home.gdbus(QStringLiteral("Add"), {fields});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        return IdOf(r);
    }
    QTemporaryDir busFolder;
    PrivateSessionBus bus{busFolder.path()};
    ProgramHome home{bus.address};
};

} // namespace

// One alarm is taken through Add, List, Get, Edit, SetEnabled off and on, Snooze and Remove, with
// Get's fields checked after the changes.
TEST_F(BusTest, MethodsMakeChangeAndRemoveAlarms) {
    const QString id = add(QStringLiteral("{'type': <'daily'>, 'at': <'07:30'>, 'days': <'mon,fri'>, "
                                          "'message': <'Gym'>, 'wake': <true>}"));
    ASSERT_FALSE(id.isEmpty());
    EXPECT_TRUE(home.gdbus(QStringLiteral("List")).out.contains(QStringLiteral("'id': <'%1'>").arg(id)));
    Finished got = home.gdbus(QStringLiteral("Get"), {id});
    EXPECT_TRUE(got.out.contains(QLatin1String("'message': <'Gym'>"))) << got.out.toStdString();
    EXPECT_TRUE(got.out.contains(QLatin1String("'days': <'mon,fri'>")));
    EXPECT_TRUE(got.out.contains(QLatin1String("'wake': <true>")));

    EXPECT_EQ(home.gdbus(QStringLiteral("Edit"), {id, QStringLiteral("{'message': <'Swim'>, 'at': <'08:15'>}")}).code, 0);
    EXPECT_EQ(home.gdbus(QStringLiteral("SetEnabled"), {id, QStringLiteral("false")}).code, 0);
    got = home.gdbus(QStringLiteral("Get"), {id});
    EXPECT_TRUE(got.out.contains(QLatin1String("'message': <'Swim'>"))) << got.out.toStdString();
    // The time was given as 08:15 but is read back with seconds, so the check matches the stored
    // form.
    EXPECT_TRUE(got.out.contains(QLatin1String("'at': <'08:15:00'>")));
    EXPECT_TRUE(got.out.contains(QLatin1String("'enabled': <false>")));
    // A disabled alarm reports an empty next time.
    EXPECT_TRUE(got.out.contains(QLatin1String("'next': <''>")));

    EXPECT_EQ(home.gdbus(QStringLiteral("SetEnabled"), {id, QStringLiteral("true")}).code, 0);
    EXPECT_EQ(home.gdbus(QStringLiteral("Snooze"), {id, QStringLiteral("10")}).code, 0);
    got = home.gdbus(QStringLiteral("Get"), {id});
    // After a ten-minute snooze, snoozed_until must no longer be the empty string.
    EXPECT_FALSE(got.out.contains(QLatin1String("'snoozed_until': <''>"))) << got.out.toStdString();

    EXPECT_EQ(home.gdbus(QStringLiteral("Remove"), {id}).code, 0);
    EXPECT_FALSE(home.gdbus(QStringLiteral("List")).out.contains(id));
    // Written where the program keeps its alarms.
    EXPECT_TRUE(WaitFor([&] { return !home.storeBytes().contains(id.toUtf8()); }, 5000));
}

// A caller told "done" may rely on it: the store holds the change when the
// answer comes, so no crash afterwards can lose it.
TEST_F(BusTest, AnAnsweredChangeIsAlreadyInTheStore) {
    // The store is read straight after the reply, with no WaitFor. A write made only after
    // answering would fail here.
    const Finished r = home.gdbus(QStringLiteral("Add"),
                                  {QStringLiteral("{'type': <'hourly'>, 'minute': <uint32 45>, 'message': <'Written'>}")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString id = IdOf(r);
    ASSERT_FALSE(id.isEmpty());
    const QByteArray stored = home.storeBytes();
    // The store must hold a section headed by the id in square brackets, and the message as
    // MessageAlarm.
    EXPECT_TRUE(stored.contains('[' + id.toUtf8() + ']')) << stored.toStdString();
    EXPECT_TRUE(stored.contains("MessageAlarm=Written")) << stored.toStdString();
}

// ListJson is List as one text: the same alarms, the same fields.
TEST_F(BusTest, ListJsonCarriesWhatListDoes) {
    // In GVariant text the message is Say "hi", so the JSON form must escape quotes that List
    // carries as plain string data.
    add(QStringLiteral("{'type': <'hourly'>, 'minute': <uint32 5>, 'message': <'Say \\\"hi\\\"'>}"));
    // One alarm is disabled, so enabled is compared with both values.
    add(QStringLiteral("{'type': <'daily'>, 'at': <'07:30'>, 'message': <'Wake'>, 'enabled': <false>}"));
    // Registers the list-of-maps type with Qt D-Bus, so qdbus_cast below can turn List's a{sv}
    // array into QVariantMaps.
    qDBusRegisterMetaType<QList<QVariantMap>>();
    const QDBusConnection caller = bus.connection();
    // Calls go over a Qt connection instead of gdbus, blocking up to 30 seconds. Both answers then
    // come back as typed values rather than printed text.
    const auto call = [&](const char *method) {
        return caller.call(QDBusMessage::createMethodCall(QLatin1String(kBusName), QLatin1String(kBusPath),
                                                          QLatin1String(kBusInterface), QLatin1String(method)),
                           QDBus::Block, 30000);
    };
    const QDBusMessage list = call("List");
    const QDBusMessage json = call("ListJson");
    ASSERT_EQ(list.type(), QDBusMessage::ReplyMessage) << list.errorMessage().toStdString();
    ASSERT_EQ(json.type(), QDBusMessage::ReplyMessage) << json.errorMessage().toStdString();
    const auto maps = qdbus_cast<QList<QVariantMap>>(list.arguments().value(0));
    QJsonParseError error;
    const QJsonArray objects = QJsonDocument::fromJson(json.arguments().value(0).toString().toUtf8(), &error).array();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    // Pairs are compared by index, so ListJson must give the alarms in List's order as well as the
    // same count.
    ASSERT_EQ(objects.size(), maps.size());
    ASSERT_EQ(maps.size(), 2);
    for (int i = 0; i < maps.size(); ++i) {
        const QJsonObject o = objects[i].toObject();
        EXPECT_EQ(o.value(QLatin1String("id")).toString(), maps[i].value(QStringLiteral("id")).toString());
        EXPECT_EQ(o.value(QLatin1String("message")).toString(), maps[i].value(QStringLiteral("message")).toString());
        EXPECT_EQ(o.value(QLatin1String("enabled")).toBool(), maps[i].value(QStringLiteral("enabled")).toBool());
        // Only id, message and enabled are compared by value. Equal key counts show neither form
        // has fields the other lacks.
        EXPECT_EQ(o.keys().size(), maps[i].size());
    }
}

TEST_F(BusTest, FailuresComeAsNamedErrorsAndChangeNothing) {
    const QString id = add(QStringLiteral("{'type': <'hourly'>, 'minute': <uint32 5>, 'message': <'Stretch'>}"));
    ASSERT_FALSE(id.isEmpty());
    // Snapshot of the store before the refused calls, compared byte for byte at the end.
    const QByteArray before = home.storeBytes();
    // Each case gives the method, its gdbus arguments, the error name's tail after the interface
    // prefix, and a word looked for in stderr regardless of case.
    const struct {
        const char *method;
        QStringList args;
        const char *error;
        const char *text;
    } cases[] = {
        {"Get", {"no-such-alarm"}, "Error.NotFound", "There is no alarm"},
        {"Remove", {"no-such-alarm"}, "Error.NotFound", "There is no alarm"},
        {"SetEnabled", {"no-such-alarm", "true"}, "Error.NotFound", "There is no alarm"},
        {"Dismiss", {"no-such-alarm"}, "Error.NotFound", "There is no alarm"},
        {"Snooze", {id, "0"}, "Error.InvalidArgument", "snooze"},
        {"Add", {"{'type': <'once'>, 'once': <'2026-02-30 10:00'>}"}, "Error.InvalidArgument", "once"},
        {"Add", {"{'type': <'once'>, 'once': <'2001-01-01 10:00'>}"}, "Error.InvalidArgument", "past"},
        {"Add", {"{'type': <'daily'>, 'days': <''>}"}, "Error.InvalidArgument", "day"},
        {"Add", {"{'colour': <'red'>}"}, "Error.InvalidArgument", "colour"},
        {"Edit", {id, "{'minute': <uint32 60>}"}, "Error.InvalidArgument", "minute"},
        {"Edit", {id, "{'once': <'2030-01-01 10:00'>}"}, "Error.InvalidArgument", "hourly"},
        {"Sync", {}, "Error.Failed", "Synchronisation is not set up."},
    };
    // Each refused call must exit nonzero and name both its error and its reason. The bad Edit
    // must leave the minute at 5.
    for (const auto &c : cases) {
        const Finished r = home.gdbus(QLatin1String(c.method), c.args);
        EXPECT_NE(r.code, 0) << c.method;
        EXPECT_TRUE(r.err.contains(QStringLiteral("io.github.tikvane.Tikvane.") + QLatin1String(c.error)))
            << c.method << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.text), Qt::CaseInsensitive)) << c.method << ": " << r.err.toStdString();
    }
    EXPECT_EQ(home.storeBytes(), before);
    EXPECT_TRUE(home.gdbus(QStringLiteral("Get"), {id}).out.contains(QLatin1String("'minute': <uint32 5>")));
}

// The watch starts before the Add, so AlarmAdded cannot be sent before the monitor listens.
TEST_F(BusTest, ChangesFiringAndAnswersAreSignalled) {
    SignalWatch watch(home);
    // The alarm is due ten seconds ahead and set to delete itself once answered.
    const QString id = add(QStringLiteral("{'type': <'once'>, 'once': <'%1'>, 'message': <'Tea'>, "
                                          "'delete_after': <true>}").arg(InSeconds(10)));
    ASSERT_FALSE(id.isEmpty());
    EXPECT_TRUE(watch.saw(QStringLiteral("AlarmAdded ('%1',)").arg(id)));
    // The wait allows a full minute for an alarm set ten seconds ahead to ring.
    EXPECT_TRUE(watch.saw(QStringLiteral("AlarmFired ('%1', false)").arg(id), 60000)) << watch.text().toStdString();
    // Answered as its popup's OK would: this one removes itself.
    EXPECT_EQ(home.gdbus(QStringLiteral("Dismiss"), {id}).code, 0);
    EXPECT_TRUE(watch.saw(QStringLiteral("AlarmRemoved ('%1',)").arg(id))) << watch.text().toStdString();
    EXPECT_FALSE(home.gdbus(QStringLiteral("List")).out.contains(id));

    // A second, ordinary alarm, so disabling it can be seen as AlarmChanged.
    const QString kept = add(QStringLiteral("{'type': <'hourly'>, 'minute': <uint32 0>, 'message': <'Kept'>}"));
    EXPECT_EQ(home.gdbus(QStringLiteral("SetEnabled"), {kept, QStringLiteral("false")}).code, 0);
    EXPECT_TRUE(watch.saw(QStringLiteral("AlarmChanged ('%1',)").arg(kept))) << watch.text().toStdString();
}

// Activate takes the platform-data dictionary, here empty. Introspection must then show both
// interfaces and AlarmFired with a string id as its first argument.
TEST_F(BusTest, ActivateIsAnsweredAndApplicationInterfaceIsShown) {
    const Finished r = home.gdbus(QStringLiteral("Activate"), {QStringLiteral("{}")},
                             QStringLiteral("org.freedesktop.Application"));
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    const Finished shown = home.run(QStringLiteral("gdbus"),
                               {QStringLiteral("introspect"), QStringLiteral("--session"), QStringLiteral("--dest"),
                                QLatin1String(kBusName), QStringLiteral("--object-path"), QLatin1String(kBusPath)});
    EXPECT_TRUE(shown.out.contains(QLatin1String("interface io.github.tikvane.Tikvane.Alarms")));
    EXPECT_TRUE(shown.out.contains(QLatin1String("interface org.freedesktop.Application")));
    EXPECT_TRUE(shown.out.contains(QLatin1String("AlarmFired(s id,")));
}

TEST_F(BusTest, AnotherSessionBusIsNeverReached) {
    // A second bus in the same folder, named "other", on which the program's name must not appear.
    PrivateSessionBus other(busFolder.path(), QStringLiteral("other"));
    ASSERT_TRUE(other.started);
    EXPECT_FALSE(other.hasName());
    // No connection on the other bus is the program's.
    QDBusConnection peer = other.connection();
    // Every name owner on the other bus is compared with the running program's pid.
    const qint64 pid = home.program->processId();
    for (const QString &name : peer.interface()->registeredServiceNames().value())
        EXPECT_NE(qint64(peer.interface()->servicePid(name).value()), pid) << name.toStdString();
    // A command given there finds the copy running, but not on its bus: it
    // fails and never edits the store behind the running copy's back.
    const QByteArray before = home.storeBytes();
    // This home shares everything in home's environment except DBUS_SESSION_BUS_ADDRESS. It
    // therefore sees the same store and running copy, but from another bus.
    ProgramHome elsewhere(other.address);
    QProcessEnvironment env = home.env;
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), other.address);
    elsewhere.env = env;
    const Finished r = elsewhere.cli({QStringLiteral("alarm"), QStringLiteral("add"), QStringLiteral("--message"),
                                 QStringLiteral("x"), QStringLiteral("--hourly"), QStringLiteral("5")});
    // The command must exit 1 with the "not on this session bus" reason, and the store must be
    // untouched.
    EXPECT_EQ(r.code, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String("not on this session bus"))) << r.err.toStdString();
    EXPECT_EQ(home.storeBytes(), before);
}

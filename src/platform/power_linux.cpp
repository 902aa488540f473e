// Session and power requests through systemd-logind.

#include "power.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>

#include <unistd.h>

namespace tikvane {

namespace {
const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSession = QStringLiteral("org.freedesktop.login1.Session");
// Short: these calls run on the GUI thread.
constexpr int kQueryTimeoutMs = 3000;

QDBusMessage managerCall(const QString &method, const QVariantList &args = {}) {
    QDBusMessage m = QDBusMessage::createMethodCall(kService, kManagerPath, kManager, method);
    m.setArguments(args);
    return m;
}

// The request itself is sent without waiting for the answer: an
// interactive request can wait on the user's authorisation for long.
bool sendRequest(const QDBusMessage &message) {
    QDBusConnection bus = QDBusConnection::systemBus();
    return bus.isConnected() && bus.send(message);
}

// True when another program holds a blocking inhibitor for `what`
// ("shutdown" or "sleep"): that program asked not to be overrun. Our own,
// held while an alarm rings, never stops the alarm's own action.
bool blockedByInhibitor(const QString &what) {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return false;
    const QDBusMessage reply = bus.call(managerCall(QStringLiteral("ListInhibitors")), QDBus::Block, kQueryTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    const QDBusArgument list = reply.arguments().at(0).value<QDBusArgument>();
    bool blocked = false;
    list.beginArray();
    while (!list.atEnd()) {
        QString whatList, who, why, mode;
        uint uid = 0, pid = 0;
        list.beginStructure();
        list >> whatList >> who >> why >> mode >> uid >> pid;
        list.endStructure();
        if (mode == QLatin1String("block") && whatList.split(QLatin1Char(':')).contains(what) && pid != uint(::getpid()))
            blocked = true;
    }
    list.endArray();
    return blocked;
}

QString ownSessionPath() {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return {};
    const QDBusMessage reply = bus.call(managerCall(QStringLiteral("GetSessionByPID"), {uint(::getpid())}),
                                        QDBus::Block, kQueryTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
        return reply.arguments().at(0).value<QDBusObjectPath>().path();
    return {};
}

bool logOff() {
    const QString path = ownSessionPath();
    if (!path.isEmpty())
        return sendRequest(QDBusMessage::createMethodCall(kService, path, kSession, QStringLiteral("Terminate")));
    // Started outside the session's process tree: the session still
    // names itself in the environment.
    const QString id = qEnvironmentVariable("XDG_SESSION_ID");
    return !id.isEmpty() && sendRequest(managerCall(QStringLiteral("TerminateSession"), {id}));
}
} // namespace

bool LogindSystemPower::endSession(SessionEnd kind, bool powerOff, bool force) {
    if (kind == SessionEnd::LogOff)
        return logOff();
    if (!force && blockedByInhibitor(QStringLiteral("shutdown")))
        return false;
    QString method = QStringLiteral("Reboot");
    if (kind == SessionEnd::ShutDown)
        method = powerOff ? QStringLiteral("PowerOff") : QStringLiteral("Halt");
    return sendRequest(managerCall(method, {!force}));
}

bool LogindSystemPower::sleep(SleepState state, bool force) {
    if (!force && blockedByInhibitor(QStringLiteral("sleep")))
        return false;
    const QString method = state == SleepState::Suspend ? QStringLiteral("Suspend") : QStringLiteral("Hibernate");
    return sendRequest(managerCall(method, {!force}));
}

void LogindSystemPower::monitorOff() {
    MonitorPowerOff();
}

} // namespace tikvane

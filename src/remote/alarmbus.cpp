/*
 * Serves the alarms interface and the application interface on one bus object. Each alarm call
 * goes to the request handler, and its reply becomes a bus answer or a bus error. The engine's
 * signals go out as bus signals. The engine is wired in the constructor, before registerOn shows
 * the object. Sync and Activate do their work only once their callbacks have been set.
 */
#include "alarmbus.h"

#include "alarmsadaptor.h"
#include "applicationadaptor.h"

#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <cstdio>

namespace tikvane {

AlarmBus::AlarmBus(AlarmService &alarms, const QString &soundsFolder, QObject *parent)
    : QObject(parent), m_requests(alarms, soundsFolder) {
    // Lets the bus marshal the list of dictionaries that List returns.
    qDBusRegisterMetaType<QList<QVariantMap>>();
    // Each adaptor becomes a child of this object, and registerOn exports it through
    // ExportAdaptors.
    new AlarmsAdaptor(this);
    new ApplicationAdaptor(this);
    ConnectEngine(alarms);
}

void AlarmBus::ConnectEngine(AlarmService &alarms) {
    // A load tells every alarm as added; that is no news to a listener.
    connect(&alarms, &AlarmService::alarmsLoading, this, [this] { m_loading = true; });
    connect(&alarms, &AlarmService::alarmsLoaded, this, [this] { m_loading = false; });
    connect(&alarms, &AlarmService::alarmAdded, this, [this](const AlarmEventData &data) {
        if (!m_loading)
            emit AlarmAdded(data.id);
    });
    connect(&alarms, &AlarmService::alarmEdited, this, [this](const AlarmEventData &data) {
        if (!m_loading)
            emit AlarmChanged(data.id);
    });
    // A switch on or off is told even while loading; m_loading holds back only adds and edits.
    connect(&alarms, &AlarmService::alarmSwitched, this, [this](const QString &id) { emit AlarmChanged(id); });
    connect(&alarms, &AlarmService::alarmDeleted, this, &AlarmBus::AlarmRemoved);
    connect(&alarms, &AlarmService::alarmFired, this, &AlarmBus::AlarmFired);
    // An answer that removed the alarm was told as removed already.
    connect(&alarms, &AlarmService::alarmDismissed, this, [this, &alarms](const QString &id) {
        // ReadAlarm finds nothing once the answer deleted the alarm, so only a surviving alarm is
        // told as changed.
        if (alarms.ReadAlarm(id))
            emit AlarmChanged(id);
    });
}

bool AlarmBus::registerOn(QDBusConnection bus) {
    if (!bus.isConnected()) {
        std::fprintf(stderr, "tikvane: no session bus; alarms cannot be reached from outside.\n");
        return false;
    }
    // The object is shown before the name is taken. Either failure prints the bus's last error.
    if (!bus.registerObject(QLatin1String(kBusPath), this, QDBusConnection::ExportAdaptors) ||
        !bus.registerService(QLatin1String(kBusName))) {
        std::fprintf(stderr, "tikvane: the name %s is taken on the session bus: %s\n", kBusName,
                     bus.lastError().message().toLocal8Bit().constData());
        return false;
    }
    return true;
}

QVariant AlarmBus::Answer(const RemoteReply &reply) {
    // Called from inside the program, the error goes nowhere and only the value comes back. Over
    // the bus, the error reply replaces the returned value.
    if (!reply.ok() && calledFromDBus())
        sendErrorReply(RemoteErrorName(reply.error), reply.message);
    return reply.value;
}

QList<QVariantMap> AlarmBus::List() { return m_requests.List(); }
QString AlarmBus::ListJson() { return QString::fromUtf8(m_requests.ListJson()); }
QVariantMap AlarmBus::Get(const QString &id) { return Answer(m_requests.Get(id)).toMap(); }
QString AlarmBus::Add(const QVariantMap &alarm) { return Answer(m_requests.Add(alarm)).toString(); }
void AlarmBus::Edit(const QString &id, const QVariantMap &alarm) { Answer(m_requests.Edit(id, alarm)); }
void AlarmBus::Remove(const QString &id) { Answer(m_requests.Remove(id)); }
void AlarmBus::SetEnabled(const QString &id, bool enabled) { Answer(m_requests.SetEnabled(id, enabled)); }
void AlarmBus::Snooze(const QString &id, uint minutes) { Answer(m_requests.Snooze(id, minutes)); }
void AlarmBus::Dismiss(const QString &id) { Answer(m_requests.Dismiss(id)); }

void AlarmBus::Sync() {
    if (!sync) {
        Answer(RemoteReply::Fail(RemoteError::Failed, SyncNotSetUpText()));
        return;
    }
    // Called from inside the program, nobody waits for the outcome, so it is dropped.
    if (!calledFromDBus()) {
        sync([](const QString &) {});
        return;
    }
    // A synchronisation takes its time: the caller is answered when it ends.
    setDelayedReply(true);
    // The message and the connection are copied here because the reply is sent after Sync has
    // returned. Empty failure text gets a plain reply; any other text gets a Failed error.
    QDBusMessage call = message();
    QDBusConnection bus = connection();
    sync([call, bus](const QString &failure) {
        bus.send(failure.isEmpty() ? call.createReply()
                                   : call.createErrorReply(RemoteErrorName(RemoteError::Failed), failure));
    });
}

void AlarmBus::Activate(const QVariantMap &) {
    if (showMainWindow)
        showMainWindow();
}

// The URIs and platform data are not used; Open only shows the main window.
void AlarmBus::Open(const QStringList &, const QVariantMap &) { Activate({}); }

void AlarmBus::ActivateAction(const QString &actionName, const QVariantList &, const QVariantMap &) {
    // No actions are offered, so every action name is refused as an invalid argument.
    Answer(RemoteReply::Fail(RemoteError::InvalidArgument, QStringLiteral("There is no action \"%1\".").arg(actionName)));
}

} // namespace tikvane

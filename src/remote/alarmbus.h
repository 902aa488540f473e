#pragma once
// The running copy on the session bus: the alarms interface (adaptor made
// from io.github.tikvane.Tikvane.Alarms.xml) and org.freedesktop.Application
// on one object. Every call goes to AlarmRequests; every change the engine
// tells goes out as a bus signal. The session bus only: it is the user's
// own, no other user reaches it.
//
//   auto *bus = new AlarmBus(core.alarms(), core.paths.PathSounds, &core);
//   bus->showMainWindow = [&] { window.ShowMainWindow(); };
//   bus->registerOn(QDBusConnection::sessionBus());

#include "alarmrequests.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QVariantMap>

namespace tikvane {

class AlarmBus : public QObject, protected QDBusContext {
    Q_OBJECT
public:
    AlarmBus(AlarmService &alarms, const QString &soundsFolder, QObject *parent = nullptr);

    // Takes the well-known name and shows the object; false (and said on
    // the standard error stream) when the bus or the name is not to be had.
    bool registerOn(QDBusConnection bus);

    AlarmRequests &requests() { return m_requests; }
    // Activate of org.freedesktop.Application.
    std::function<void()> showMainWindow;
    // Sync(): the synchroniser's, once it is set up.
    SyncRequest sync;

    // io.github.tikvane.Tikvane.Alarms
    QList<QVariantMap> List();
    QString ListJson();
    QVariantMap Get(const QString &id);
    QString Add(const QVariantMap &alarm);
    void Edit(const QString &id, const QVariantMap &alarm);
    void Remove(const QString &id);
    void SetEnabled(const QString &id, bool enabled);
    void Snooze(const QString &id, uint minutes);
    void Dismiss(const QString &id);
    void Sync();

    // org.freedesktop.Application
    void Activate(const QVariantMap &platformData);
    void Open(const QStringList &uris, const QVariantMap &platformData);
    void ActivateAction(const QString &actionName, const QVariantList &parameter, const QVariantMap &platformData);

signals:
    void AlarmAdded(const QString &id);
    void AlarmChanged(const QString &id);
    void AlarmRemoved(const QString &id);
    void AlarmFired(const QString &id, bool missed);

private:
    void ConnectEngine(AlarmService &alarms);
    // Sends the error of a failed reply to the caller; the reply's value otherwise.
    QVariant Answer(const RemoteReply &reply);

    AlarmRequests m_requests;
    bool m_loading = false;
};

} // namespace tikvane

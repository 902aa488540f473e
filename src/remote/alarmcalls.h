#pragma once
// The two roads a command takes to the alarms, with the same replies:
// the running copy over the session bus, or the store itself.

#include "alarmrequests.h"

#include <QDBusConnection>
#include <memory>

namespace tikvane {

class AlarmCalls {
public:
    virtual ~AlarmCalls() = default;
    virtual RemoteReply List() = 0;   // value: QList<QVariantMap>
    virtual RemoteReply ListJson() = 0;   // value: the text of `alarm list --json`
    virtual RemoteReply Add(const QVariantMap &fields) = 0;   // value: the id
    virtual RemoteReply Remove(const QString &id) = 0;
    virtual RemoteReply SetEnabled(const QString &id, bool enabled) = 0;
    virtual RemoteReply Snooze(const QString &id, uint minutes) = 0;
    virtual RemoteReply Dismiss(const QString &id) = 0;
    virtual RemoteReply Sync() = 0;
    // After a change: written to lasting storage, or why not.
    virtual RemoteReply Finish() = 0;
};

// The running copy's interface; waits a little for a copy still starting
// to take its name.
std::unique_ptr<AlarmCalls> BusAlarmCalls(QDBusConnection bus);

// The store itself (the caller holds the data folder's lock).
std::unique_ptr<AlarmCalls> StoreAlarmCalls(const QString &storePath, const QString &soundsFolder,
                                            OfflineSync offlineSync);

} // namespace tikvane

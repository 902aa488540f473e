#pragma once
// What an outside caller may ask of the alarms, on the engine API: the
// bus interface serves it in the running copy, the command line on the
// store when no copy runs. Replies carry the bus's error names, so both
// roads fail alike.

#include "alarms/alarmservice.h"
#include "alarmfields.h"

#include <QVariant>
#include <functional>

namespace tikvane {

enum class RemoteError { None, NotFound, InvalidArgument, Failed };

inline constexpr char kBusName[] = "io.github.tikvane.Tikvane";
inline constexpr char kBusPath[] = "/io/github/tikvane/Tikvane";
inline constexpr char kBusInterface[] = "io.github.tikvane.Tikvane.Alarms";

// "io.github.tikvane.Tikvane.Error.NotFound" and back; an unknown name is Failed.
QString RemoteErrorName(RemoteError error);
RemoteError RemoteErrorFromName(const QString &name);

struct RemoteReply {
    RemoteError error = RemoteError::None;
    QString message;   // a sentence for a person when it failed
    QVariant value;    // what the call returns: a list, an alarm, an id

    bool ok() const { return error == RemoteError::None; }
    static RemoteReply Done(QVariant value = {}) { return {RemoteError::None, {}, std::move(value)}; }
    static RemoteReply Fail(RemoteError error, QString message) { return {error, std::move(message), {}}; }
};

// One synchronisation now, when synchronisation is set up: the synchroniser
// sets it, runs, and calls `done` once with an empty text on success or
// with the reason it failed. Unset: "Synchronisation is not set up."
using SyncDone = std::function<void(const QString &failure)>;
using SyncRequest = std::function<void(SyncDone done)>;
// The same when no copy runs: on the engine the command line opened.
using OfflineSync = std::function<void(AlarmService &alarms, SyncDone done)>;
QString SyncNotSetUpText();

// The checks a new alarm's fields go through, the editor's included,
// without adding it.
RemoteReply CheckNewAlarm(const QVariantMap &fields, const FieldsEnvironment &env);

class AlarmRequests {
public:
    AlarmRequests(AlarmService &alarms, QString soundsFolder);

    // Answers the ringing popup of the alarm as its OK would; false when
    // the alarm has none. Unset: no alarm ever rings (no running copy).
    std::function<bool(const QString &id)> answerRinging;

    QList<QVariantMap> List() const;
    // The text of `alarm list --json`.
    QByteArray ListJson() const;
    RemoteReply Get(const QString &id) const;
    RemoteReply Add(const QVariantMap &fields);
    RemoteReply Edit(const QString &id, const QVariantMap &fields);
    RemoteReply Remove(const QString &id);
    RemoteReply SetEnabled(const QString &id, bool enabled);
    RemoteReply Snooze(const QString &id, uint minutes);
    RemoteReply Dismiss(const QString &id);

    static constexpr uint kMaxSnoozeMinutes = 366u * 24u * 60u;

private:
    FieldsEnvironment environment() const;
    RemoteReply FromResult(const AlarmResult &result, QVariant value = {}) const;

    AlarmService &m_alarms;
    QString m_soundsFolder;
};

} // namespace tikvane

/*
 * Serves outside requests on the alarms by turning each into an AlarmService call, and each
 * service result into a RemoteReply that carries a bus error kind and a sentence for a person. Add
 * and Edit build an editor form, either fresh or loaded from the stored record, and apply the
 * caller's fields with ApplyAlarmFields before handing the form to the service. CheckNewAlarm runs
 * the same form steps plus FirstFormFault without the service. Replies built from a service result
 * go through FromResult, so not-found and refused cases read alike whichever request made them.
 */
#include "alarmrequests.h"

#include "alarmlistjson.h"
#include "app/refusaltext.h"
#include "app/runtimestrings.h"
#include "common/runtimekeys.h"

#include <QFileInfo>

namespace tikvane {

namespace {

// Indexed by int(RemoteError), so the order must follow the enum; the empty first entry belongs to
// None, which RemoteErrorName returns before indexing.
const char *const kErrorNames[] = {"", "NotFound", "InvalidArgument", "Failed"};

QString NoAlarmText(const QString &id) { return QStringLiteral("There is no alarm \"%1\".").arg(id); }

// The editor's caption and text on one line.
QString RefusalSentence(const AlarmRefusal &refusal) {
    QString text = RefusalText(refusal);
    // Carriage returns in the editor's text become spaces before the text is joined to the caption
    // after ": ".
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return RefusalCaption(refusal) + QStringLiteral(": ") + text;
}

} // namespace

// None yields an empty name, meaning no error; the other kinds join the bus name, ".Error." and
// the kind's table entry.
QString RemoteErrorName(RemoteError error) {
    if (error == RemoteError::None)
        return QString();
    return QLatin1String(kBusName) + QStringLiteral(".Error.") + QLatin1String(kErrorNames[int(error)]);
}

// Only the three error kinds are tried, never None, so any unrecognised name, the empty one
// included, comes back as Failed rather than as success.
RemoteError RemoteErrorFromName(const QString &name) {
    for (RemoteError e : {RemoteError::NotFound, RemoteError::InvalidArgument, RemoteError::Failed})
        if (name == RemoteErrorName(e))
            return e;
    return RemoteError::Failed;
}

QString SyncNotSetUpText() { return QStringLiteral("Synchronisation is not set up."); }

AlarmRequests::AlarmRequests(AlarmService &alarms, QString soundsFolder)
    : m_alarms(alarms), m_soundsFolder(std::move(soundsFolder)) {}

// Supplies what field parsing needs: the service's current time, the sounds folder, and a test
// that a path names an existing file.
FieldsEnvironment AlarmRequests::environment() const {
    return FieldsEnvironment{m_alarms.now(), m_soundsFolder,
                             [](const QString &path) { return QFileInfo(path).isFile(); }};
}

// Done carries `value` (the new id for Add), NotFound names the id in a sentence, and Refused
// becomes InvalidArgument with the refusal's caption and text, or "Refused." when the result holds
// no refusal.
RemoteReply AlarmRequests::FromResult(const AlarmResult &result, QVariant value) const {
    switch (result.status) {
    case AlarmStatus::Done: return RemoteReply::Done(std::move(value));
    case AlarmStatus::NotFound: return RemoteReply::Fail(RemoteError::NotFound, NoAlarmText(result.id));
    case AlarmStatus::Refused:
        return RemoteReply::Fail(RemoteError::InvalidArgument,
                                 result.refusal ? RefusalSentence(*result.refusal) : QStringLiteral("Refused."));
    }
    // Reached only for a status outside the three handled cases.
    return RemoteReply::Fail(RemoteError::Failed, QStringLiteral("Unknown result."));
}

// Converts every alarm, in service index order, into a field map; ListJson walks the same order
// but writes JSON text directly.
QList<QVariantMap> AlarmRequests::List() const {
    QList<QVariantMap> all;
    all.reserve(m_alarms.Count());
    for (int i = 0; i < m_alarms.Count(); ++i)
        all.append(AlarmFields(m_alarms.At(i)));
    return all;
}

QByteArray AlarmRequests::ListJson() const {
    AlarmListJson json;
    for (int i = 0; i < m_alarms.Count(); ++i)
        json.append(m_alarms.At(i));
    return json.finish();
}

RemoteReply AlarmRequests::Get(const QString &id) const {
    const TAlarmRecord *r = m_alarms.ReadAlarm(id);
    if (!r)
        return RemoteReply::Fail(RemoteError::NotFound, NoAlarmText(id));
    return RemoteReply::Done(AlarmFields(*r));
}

RemoteReply CheckNewAlarm(const QVariantMap &fields, const FieldsEnvironment &env) {
    AlarmFormValues form = NewAlarmForm(env.now, RuntimeStrings::text(lng_Dont_Forget_About));
    // A non-empty sentence from ApplyAlarmFields means a field could not be taken; the form then
    // goes no further.
    if (const QString why = ApplyAlarmFields(fields, env, form); !why.isEmpty())
        return RemoteReply::Fail(RemoteError::InvalidArgument, why);
    if (const std::optional<AlarmRefusal> refusal = FirstFormFault(form, env.now, env.exists))
        return RemoteReply::Fail(RemoteError::InvalidArgument, RefusalSentence(*refusal));
    return RemoteReply::Done();
}

RemoteReply AlarmRequests::Add(const QVariantMap &fields) {
    const FieldsEnvironment env = environment();
    AlarmFormValues form = NewAlarmForm(env.now, RuntimeStrings::text(lng_Dont_Forget_About));
    if (const QString why = ApplyAlarmFields(fields, env, form); !why.isEmpty())
        return RemoteReply::Fail(RemoteError::InvalidArgument, why);
    // AddFromForm runs the checks itself; on success result.id is the new alarm's id and becomes
    // the reply's value.
    const AlarmResult result = m_alarms.AddFromForm(form, env.exists);
    return FromResult(result, result.id);
}

RemoteReply AlarmRequests::Edit(const QString &id, const QVariantMap &fields) {
    const TAlarmRecord *r = m_alarms.ReadAlarm(id);
    if (!r)
        return RemoteReply::Fail(RemoteError::NotFound, NoAlarmText(id));
    const FieldsEnvironment env = environment();
    AlarmFormValues form;
    // Edit starts from the stored record's values, and the caller's fields are applied on top of
    // them.
    LoadRecordIntoForm(*r, env.now, form);
    if (const QString why = ApplyAlarmFields(fields, env, form); !why.isEmpty())
        return RemoteReply::Fail(RemoteError::InvalidArgument, why);
    return FromResult(m_alarms.SaveFromForm(id, form, env.exists));
}

RemoteReply AlarmRequests::Remove(const QString &id) { return FromResult(m_alarms.DeleteAlarm(id)); }

RemoteReply AlarmRequests::SetEnabled(const QString &id, bool enabled) {
    return FromResult(m_alarms.SwitchAlarm(id, enabled));
}

RemoteReply AlarmRequests::Snooze(const QString &id, uint minutes) {
    // Accepts 1 to 527040 minutes (366 days); zero is refused here, and the upper bound keeps the
    // int conversion below in range.
    if (minutes < 1 || minutes > kMaxSnoozeMinutes)
        return RemoteReply::Fail(RemoteError::InvalidArgument,
                                 QStringLiteral("A snooze lasts from 1 to %1 minutes.").arg(kMaxSnoozeMinutes));
    return FromResult(m_alarms.RemindMeLater(id, int(minutes)));
}

RemoteReply AlarmRequests::Dismiss(const QString &id) {
    // Existence is checked first, so an unknown id reports NotFound even when a popup handler is
    // set.
    if (!m_alarms.ReadAlarm(id))
        return RemoteReply::Fail(RemoteError::NotFound, NoAlarmText(id));
    // A ringing alarm is answered through its popup as its OK would; the service dismisses
    // directly only when answerRinging is unset or returns false.
    if (answerRinging && answerRinging(id))
        return RemoteReply::Done();
    return FromResult(m_alarms.Dismiss(id));
}

} // namespace tikvane

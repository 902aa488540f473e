#pragma once
// An alarm as outside callers see it: a dictionary of named fields (the
// bus's a{sv}, the command line's JSON). Reading a dictionary fills an
// editor form, so outside callers go through the editor's own checks.
//
//   QVariantMap fields = AlarmFields(record, now);
//   fields["message"] = "Tea";
//   FieldsResult r = ApplyAlarmFields(fields, env, form);   // r.error empty: form is ready

#include "alarms/alarmform.h"

#include <QJsonObject>
#include <QVariantMap>

namespace tikvane {

// Where the form's checks look for sounds.
struct FieldsEnvironment {
    TDateTime now = 0;
    QString soundsFolder;   // ends with a separator
    FileExists exists;
};

// Takes an alarm's fields one at a time, in no particular order.
class AlarmFieldSink {
public:
    virtual ~AlarmFieldSink() = default;
    virtual void text(const char *key, const QString &value) = 0;
    virtual void number(const char *key, uint value) = 0;
    virtual void flag(const char *key, bool value) = 0;
    // `next` and `snoozed_until`: 0 when there is none.
    virtual void moment(const char *key, TDateTime value) = 0;
};

// Every field the alarm sets (those of its type only); the derived ones
// (`next`, `snoozed_until`, `missed`) too.
void DescribeAlarm(const TAlarmRecord &record, AlarmFieldSink &out);

// The same as a dictionary: `snoozed_until` and `next` are empty when
// there is none.
QVariantMap AlarmFields(const TAlarmRecord &record);

// The same fields as JSON: `next` and `snoozed_until` are null when there
// is none.
QJsonObject AlarmJson(const QVariantMap &fields);

// Sets the form from the fields given; what is not given keeps the form's
// value. Returns why a field cannot be taken (unknown, wrong kind, out of
// range, of another type); empty when all were taken.
QString ApplyAlarmFields(const QVariantMap &fields, const FieldsEnvironment &env, AlarmFormValues &form);

// The form of a new alarm: the editor's defaults at `now`.
AlarmFormValues NewAlarmForm(TDateTime now, const QString &defaultMessage);

// Text forms shared with the command line.
QString AlarmTypeName(int type);
int AlarmTypeFromName(const QString &name);   // 0 when unknown
// "mon,tue" <-> the week-day mask "1100000" (Monday first); empty when bad.
QString DayMaskFromNames(const QString &names);
QString DayNamesFromMask(const QString &mask);
// "30m" <-> count and unit; false when bad.
bool ParseInterval(const QString &text, int &count, int &unit);
QString IntervalText(int count, int unit);
// "YYYY-MM-DD HH:MM[:SS]" and "HH:MM[:SS]"; invalid when bad.
QDateTime ParseLocalDateTime(const QString &text);
QTime ParseTimeOfDay(const QString &text);

// ISO 8601 with the UTC offset of the local zone at that time.
QString IsoLocal(TDateTime t);

} // namespace tikvane

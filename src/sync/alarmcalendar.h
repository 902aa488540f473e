#pragma once
// Alarms as iCalendar events: each alarm is one VEVENT with its UID, its
// first time, a recurrence rule where it repeats and a VALARM; what
// iCalendar cannot say travels in X-TIKVANE-* properties, so an alarm
// comes back from a calendar exactly as it went. Events other programs
// wrote become alarms when their rule is one an alarm type can follow.

#include "alarms/alarmrecord.h"
#include "icalendar.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <optional>

namespace tikvane {

// What the event says beyond the record: when the alarm was last
// answered (RFC 9074 ACKNOWLEDGED), in UTC; invalid for never.
struct AlarmEventMarks {
    QDateTime acknowledged;
};

// The VEVENT of an alarm that has a UID; `stamp` is the time it is made
// (DTSTAMP, LAST-MODIFIED), in UTC.
ICalComponent AlarmEvent(const TAlarmRecord &record, const QDateTime &stamp, const AlarmEventMarks &marks = {});

struct EventReading {
    std::optional<TAlarmRecord> record;   // none: the event is no alarm
    QString uid;
    QString summary;                      // for the log
    QString problem;                      // why it is no alarm, or what of it was not taken
    bool ours = false;                    // written by this program
    QDateTime lastModified;               // LAST-MODIFIED, else DTSTAMP (UTC); invalid when neither
    AlarmEventMarks marks;
};

// The alarm an event stands for. An event this program wrote comes back
// as it was written, with whatever another program changed in its time,
// rule or text taken over; another program's event becomes an alarm when
// it has a VALARM that displays or plays and a rule an alarm type follows.
EventReading AlarmFromEvent(const ICalComponent &event);

// A whole calendar file (.ics) with every alarm that has a UID.
QByteArray AlarmsCalendar(const QList<TAlarmRecord> &records, const QDateTime &stamp);
// The VCALENDAR around one event, as a calendar server stores it.
QByteArray EventCalendar(const ICalComponent &event);

struct CalendarReading {
    QList<EventReading> events;   // every VEVENT, alarms and others
    QString error;                // the text is no calendar at all
};
CalendarReading ReadAlarmsCalendar(QByteArrayView text);

// Times as iCalendar writes them: floating local time "YYYYMMDDTHHMMSS".
QString ICalLocalTime(TDateTime t);
// A DTSTART-like property as a local wall-clock time: floating, UTC ("Z")
// or in the zone of its TZID; none when it cannot be read.
std::optional<TDateTime> ICalTimeToLocal(const ICalProperty &property);

} // namespace tikvane

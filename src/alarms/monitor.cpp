// The collection's monitor tick and the snooze.

#include "alarms.h"

namespace tikvane {

namespace {
bool FiresWhenMissed(const TAlarmRecord &r) {
    if (r.TypeAlarm == atHourly)
        return false;
    return !(r.TypeAlarm == atRegular && r.tRegularUnits <= ruHours);
}
} // namespace

void TAlarms::CheckAlarms() {
    const TDateTime now = m_clock.now();
    const size_t count = AlarmDataBase.size();
    for (size_t i = 0; i < count && i < AlarmDataBase.size(); ++i) {
        TAlarmRecord *r = AlarmDataBase[i].get();
        const bool due = r->isEnable && now > r->DateTimeReal;
        if (!due && !(r->DateTimeAlarmRemind != 0 && now > r->DateTimeAlarmRemind))
            continue;
        const QString id = r->id;
        if (due) {
            const bool late = now - r->DateTimeReal > kLatenessLimit;
            r->isMissed = late;
            if (!late || FiresWhenMissed(*r))
                DoAlarm(id);
            // The handler must not remove alarms, but a stale pointer would
            // be fatal: look the alarm up again.
            if (!(r = ReadAlarm(id)))
                continue;
            r->isUsed = true;
            ComputeDueTime(id);
            SaveAlarm(id);
            if (!(r = ReadAlarm(id)))
                continue;
        }
        if (r->DateTimeAlarmRemind != 0 && now > r->DateTimeAlarmRemind) {
            r->isMissed = now - r->DateTimeAlarmRemind > kLatenessLimit;
            r->DateTimeAlarmRemind = 0;
            DoAlarm(id);
            if (!(r = ReadAlarm(id)))
                continue;
            r->isUsed = true;
            SaveAlarm(id);
        }
    }
}

bool TAlarms::RemindMeLater(const QString &id, int minutes, TDateTime timeOfDay) {
    TAlarmRecord *r = ReadAlarm(id);
    if (!r)
        return false;
    const TDateTime now = m_clock.now();
    if (minutes != 0) {
        r->DateTimeAlarmRemind = now + double(minutes) * kMinute;
    } else {
        const int hour = DecodeDateTime(timeOfDay).hour;
        const DateTimeParts today = DecodeDateTime(now);
        TDateTime t = EncodeDateTime(today.year, today.month, today.day, hour);
        if (!(t > now))
            t += 1;
        r->DateTimeAlarmRemind = t;
    }
    SaveAlarm(id);
    DoAlarmEdited(*r);
    return true;
}

} // namespace tikvane

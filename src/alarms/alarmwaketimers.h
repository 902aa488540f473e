#pragma once
// The timers that wake the computer for alarms set to do so: one per such
// alarm, for its due time. The handle lives in the record (never stored).

#include "alarmrecord.h"
#include "common/clock.h"
#include "platform/waketimer.h"

namespace tikvane {

class AlarmWakeTimers {
public:
    AlarmWakeTimers(IWakeTimers &timers, const IClock &clock) : m_timers(timers), m_clock(clock) {}

    // Armed for the alarm's due time when it wakes the computer; released
    // when it no longer does.
    void Update(TAlarmRecord &r);
    void Release(TAlarmRecord &r);

private:
    quint32 Create(TDateTime when);

    IWakeTimers &m_timers;
    const IClock &m_clock;
};

} // namespace tikvane

#include "alarmwaketimers.h"

namespace tikvane {

void AlarmWakeTimers::Update(TAlarmRecord &r) {
    if (!r.isWakeUp) {
        Release(r);
        return;
    }
    if (r.hTimerWakeup != 0) {
        m_timers.cancel(r.hTimerWakeup);
        r.hTimerWakeup = m_timers.create(ToQDateTime(r.DateTimeReal));
        return;
    }
    r.hTimerWakeup = Create(r.DateTimeReal);
}

void AlarmWakeTimers::Release(TAlarmRecord &r) {
    if (r.hTimerWakeup != 0)
        m_timers.cancel(r.hTimerWakeup);
    r.hTimerWakeup = 0;
}

quint32 AlarmWakeTimers::Create(TDateTime when) {
    if (when < m_clock.now())
        return 0;
    return m_timers.create(ToQDateTime(when));
}

} // namespace tikvane

#include "alarmwaketimers.h"

namespace tikvane {

namespace {

// The earliest of due and snooze time that wakes the computer; 0 for none.
TDateTime WakeMomentOf(const TAlarmRecord &r) {
    if (!r.isWakeUp)
        return 0;
    TDateTime t = r.isEnable ? r.DateTimeReal : 0;
    if (r.DateTimeAlarmRemind != 0 && (t == 0 || r.DateTimeAlarmRemind < t))
        t = r.DateTimeAlarmRemind;
    return t;
}

} // namespace

void AlarmWakeTimers::Update(const TAlarmRecord &r) {
    Forget(r.id);
    const TDateTime moment = WakeMomentOf(r);
    if (moment != 0 && moment > m_clock.now()) {
        m_moments.insert(r.id, moment);
        m_byMoment.emplace(moment, r.id);
    }
    Rearm();
}

void AlarmWakeTimers::Release(const QString &id) {
    Forget(id);
    Rearm();
}

void AlarmWakeTimers::ReleaseAll() {
    m_moments.clear();
    m_byMoment.clear();
    Rearm();
}

void AlarmWakeTimers::Forget(const QString &id) {
    const auto it = m_moments.constFind(id);
    if (it == m_moments.cend())
        return;
    m_byMoment.erase(Entry(it.value(), id));
    m_moments.erase(it);
}

void AlarmWakeTimers::Rearm() {
    if (m_batches > 0)
        return;
    // Moments that have come are behind us: their alarms rang or will
    // ring now, and get their next moment when rescheduled.
    const TDateTime now = m_clock.now();
    while (!m_byMoment.empty() && !(m_byMoment.begin()->first > now)) {
        m_moments.remove(m_byMoment.begin()->second);
        m_byMoment.erase(m_byMoment.begin());
    }
    if (m_byMoment.empty()) {
        Disarm();
        return;
    }
    const TDateTime next = m_byMoment.begin()->first;
    if (m_handle != 0 && next == m_armedFor)
        return;
    // The new one first: the time service then replaces its timer in one
    // request instead of withdrawing it and taking a new one.
    const quint32 old = m_handle;
    m_handle = m_timers.create(ToQDateTime(next));
    m_armedFor = m_handle != 0 ? next : 0;
    if (old != 0)
        m_timers.cancel(old);
}

void AlarmWakeTimers::Disarm() {
    if (m_handle != 0)
        m_timers.cancel(m_handle);
    m_handle = 0;
    m_armedFor = 0;
}

} // namespace tikvane

#pragma once
// The one timer that wakes the computer for alarms set to do so: armed for
// the earliest wake-up moment still to come among them. One timer is enough
// (the computer wakes once, then the next is armed) and keeps a store of
// many wake-up alarms from using a file descriptor each.

#include "alarmrecord.h"
#include "common/clock.h"
#include "platform/waketimer.h"

#include <QHash>
#include <set>
#include <utility>

namespace tikvane {

class AlarmWakeTimers {
public:
    AlarmWakeTimers(IWakeTimers &timers, const IClock &clock) : m_timers(timers), m_clock(clock) {}

    // The alarm's wake-up moment follows the record: its due time while on,
    // its snooze time, or none when it does not wake the computer.
    void Update(const TAlarmRecord &r);
    // The alarm is gone.
    void Release(const QString &id);
    // Every alarm is gone (a load replaces them all).
    void ReleaseAll();

    // While one is alive, changes are only noted; the timer is armed once
    // when the last goes (a load notes every alarm, then arms).
    class Batch {
    public:
        explicit Batch(AlarmWakeTimers &owner) : m_owner(owner) { ++m_owner.m_batches; }
        ~Batch() {
            if (--m_owner.m_batches == 0)
                m_owner.Rearm();
        }
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        AlarmWakeTimers &m_owner;
    };

    // The moment the timer is armed for; 0 when none is.
    TDateTime ArmedFor() const { return m_armedFor; }
    bool IsCovered(const QString &id) const { return m_moments.contains(id); }

private:
    using Entry = std::pair<TDateTime, QString>;
    void Forget(const QString &id);
    void Rearm();
    void Disarm();

    IWakeTimers &m_timers;
    const IClock &m_clock;
    // Wake-up moments still to come, by alarm and in time order.
    QHash<QString, TDateTime> m_moments;
    std::set<Entry> m_byMoment;
    quint32 m_handle = 0;
    TDateTime m_armedFor = 0;
    int m_batches = 0;
};

} // namespace tikvane

#pragma once
// Due times: when each alarm comes next, by its type, from "now".

#include "alarmrecord.h"
#include "common/clock.h"

namespace tikvane {

class AlarmSchedule {
public:
    // Whether the change of the record is told as an edit.
    enum class DueResult { RaiseEvent, NoEvent };

    explicit AlarmSchedule(const IClock &clock) : m_clock(clock) {}

    // Sets DateTimeReal for the alarm's next time; an
    // alarm that has none is switched off.
    DueResult ComputeDueTime(TAlarmRecord &r);

private:
    DueResult ComputeOnce(TAlarmRecord &r);
    DueResult ComputeHourly(TAlarmRecord &r);
    DueResult ComputeDayBased(TAlarmRecord &r);
    DueResult ComputeRegular(TAlarmRecord &r);
    void SwitchOffUnschedulable(TAlarmRecord &r);
    void SettleDueTime(TAlarmRecord &r);

    const IClock &m_clock;
};

} // namespace tikvane

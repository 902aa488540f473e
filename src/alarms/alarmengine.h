#pragma once
// The alarm engine's parts put together: the records, the INI store with
// its write queue, the wake timers, the schedule, the monitor and the
// service every caller goes through. The operating-system services come
// from outside: the program hands in the system's, tests their own.

#include "alarmservice.h"
#include "inialarmstore.h"
#include "platform/clocksteps.h"
#include "platform/waketimer.h"

#include <memory>

namespace tikvane {

struct AlarmPlatform {
    const IClock *clock = &SystemClock::instance();
    IWakeTimers *wakeTimers = nullptr;   // none: alarms never wake the computer
    IClockSteps *clockSteps = nullptr;   // none: clock steps are not learnt
};

class AlarmEngine {
public:
    explicit AlarmEngine(const AlarmPlatform &platform = {});
    ~AlarmEngine();
    AlarmEngine(const AlarmEngine &) = delete;
    AlarmEngine &operator=(const AlarmEngine &) = delete;

    AlarmService &service() { return m_service; }
    IniAlarmStore &store() { return m_store; }

private:
    NoWakeTimers m_noWakeTimers;
    NoClockSteps m_noClockSteps;
    TAlarms m_records;
    AlarmWakeTimers m_wakeTimers;
    AlarmSchedule m_schedule;
    IniAlarmStore m_store;
    AlarmMonitor m_monitor;
    AlarmService m_service;
};

// An engine on one store file, kept alive by the pointer to its service
// (for callers that need the service alone). Nothing is loaded yet.
std::shared_ptr<AlarmService> MakeAlarmService(const QString &storePath, const AlarmPlatform &platform = {});

} // namespace tikvane

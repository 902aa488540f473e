#include "alarmengine.h"

namespace tikvane {

namespace {
template <typename T>
T &Or(T *given, T &fallback) {
    return given ? *given : fallback;
}
} // namespace

AlarmEngine::AlarmEngine(const AlarmPlatform &platform)
    : m_wakeTimers(Or(platform.wakeTimers, static_cast<IWakeTimers &>(m_noWakeTimers)), *platform.clock),
      m_schedule(*platform.clock), m_store(m_records),
      m_monitor(m_records, m_store, *platform.clock, Or(platform.clockSteps, static_cast<IClockSteps &>(m_noClockSteps))),
      m_service(m_records, m_store, m_schedule, m_monitor, m_wakeTimers, *platform.clock) {}

// The monitor stops before the store's last write; the wake timer stays
// armed: it belongs to the process, not to the records.
AlarmEngine::~AlarmEngine() { m_monitor.Stop(); }

std::shared_ptr<AlarmService> MakeAlarmService(const QString &storePath, const AlarmPlatform &platform) {
    auto engine = std::make_shared<AlarmEngine>(platform);
    engine->store().SetPath(storePath);
    return std::shared_ptr<AlarmService>(engine, &engine->service());
}

} // namespace tikvane

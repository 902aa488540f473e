/*
 * Sets the real-time clock from a system_clock time point, and checks the process's effective set
 * for CAP_SYS_TIME.
 */
#include "systemclock.h"

#include "capabilities.h"

#include <linux/capability.h>
#include <time.h>

namespace tikvane {

bool SystemClockSetter::setSystemTime(std::chrono::system_clock::time_point utc) {
    using namespace std::chrono;
    const auto ns = duration_cast<nanoseconds>(utc.time_since_epoch()).count();
    // Moments at or before the epoch are refused, so the split into seconds and nanoseconds below
    // never sees a negative remainder.
    if (ns <= 0)
        return false;
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(ns / 1000000000);
    ts.tv_nsec = static_cast<long>(ns % 1000000000);
    return clock_settime(CLOCK_REALTIME, &ts) == 0;
}

bool SystemClockPrivilege::maySetClock() const { return HasEffectiveCapability(CAP_SYS_TIME); }

} // namespace tikvane

#include "systemclock.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace tikvane {

bool SystemClockSetter::setSystemTime(std::chrono::system_clock::time_point utc) {
    using namespace std::chrono;
    const auto ns = duration_cast<nanoseconds>(utc.time_since_epoch()).count();
    if (ns <= 0)
        return false;
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(ns / 1000000000);
    ts.tv_nsec = static_cast<long>(ns % 1000000000);
    return clock_settime(CLOCK_REALTIME, &ts) == 0;
}

bool SystemClockPrivilege::maySetClock() const {
    // Asked of the kernel directly: libcap is not worth a dependency for
    // one bit.
    __user_cap_header_struct header{};
    header.version = _LINUX_CAPABILITY_VERSION_3;
    header.pid = 0;
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    const unsigned bit = CAP_SYS_TIME;
    return (data[bit / 32].effective & (1u << (bit % 32))) != 0;
}

} // namespace tikvane

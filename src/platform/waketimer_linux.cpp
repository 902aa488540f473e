#include "waketimer.h"

#include <sys/timerfd.h>
#include <unistd.h>

namespace tikvane {

quint32 LinuxWakeTimers::create(const QDateTime &when) {
    const int fd = ::timerfd_create(CLOCK_REALTIME_ALARM, TFD_CLOEXEC | TFD_NONBLOCK);
    if (fd < 0)
        return 0;
    const qint64 ms = when.toMSecsSinceEpoch();
    itimerspec spec {};
    spec.it_value.tv_sec = time_t(ms / 1000);
    spec.it_value.tv_nsec = long(ms % 1000) * 1000000L;
    if (::timerfd_settime(fd, TFD_TIMER_ABSTIME, &spec, nullptr) != 0) {
        ::close(fd);
        return 0;
    }
    return quint32(fd);
}

void LinuxWakeTimers::cancel(quint32 handle) {
    if (handle != 0)
        ::close(int(handle));
}

LinuxWakeTimers &LinuxWakeTimers::instance() {
    static LinuxWakeTimers timers;
    return timers;
}

} // namespace tikvane

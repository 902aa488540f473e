#include "clocksteps.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <cmath>
#include <ctime>
#include <sys/timerfd.h>
#include <unistd.h>

namespace tikvane {

namespace {
long long milliseconds(clockid_t id) {
    timespec ts {};
    ::clock_gettime(id, &ts);
    return (long long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}
} // namespace

LinuxClockSteps::LinuxClockSteps() : m_last(read()), m_haveLast(true) {
    // Without an event loop nobody would hear the kernel; the looks at each
    // check still see every step.
    if (!QCoreApplication::instance())
        return;
    m_timerFd = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_timerFd < 0)
        return;
    armSetWatch();
    m_notifier = new QSocketNotifier(m_timerFd, QSocketNotifier::Read);
    QObject::connect(m_notifier, &QSocketNotifier::activated, m_notifier, [this] { clockWasSet(); });
}

LinuxClockSteps::~LinuxClockSteps() {
    delete m_notifier;
    if (m_timerFd >= 0)
        ::close(m_timerFd);
}

// A timer far in the future that the kernel cancels whenever the real-time
// clock is set: its file becomes readable and the read fails with ECANCELED.
void LinuxClockSteps::armSetWatch() {
    itimerspec farAway {};
    farAway.it_value.tv_sec = ::time(nullptr) + 10L * 365 * 86400;
    ::timerfd_settime(m_timerFd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &farAway, nullptr);
}

void LinuxClockSteps::clockWasSet() {
    unsigned long long expirations = 0;
    while (::read(m_timerFd, &expirations, sizeof expirations) > 0) {
    }
    armSetWatch();
    if (onClockSet)
        onClockSet();
}

LinuxClockSteps::Reading LinuxClockSteps::read() {
    return {milliseconds(CLOCK_REALTIME), milliseconds(CLOCK_BOOTTIME), milliseconds(CLOCK_MONOTONIC)};
}

ClockChange ClockChangeBetween(const ClockReadings &before, const ClockReadings &after) {
    ClockChange change;
    // Real time and boot time both run through a suspend; only a set of
    // the wall clock makes them part.
    const double stepped = double((after.realMs - before.realMs) - (after.bootMs - before.bootMs)) / 1000.0;
    if (std::fabs(stepped) >= LinuxClockSteps::kStepThresholdSeconds)
        change.steppedSeconds = stepped;
    // The monotonic clock stands still while the computer sleeps.
    const long long slept = (after.bootMs - after.monoMs) - (before.bootMs - before.monoMs);
    change.resumed = slept > LinuxClockSteps::kSleepThresholdMs;
    return change;
}

ClockChange LinuxClockSteps::sinceLastLook() {
    const Reading now = read();
    const ClockChange change = m_haveLast ? ClockChangeBetween(m_last, now) : ClockChange{};
    m_last = now;
    m_haveLast = true;
    return change;
}

} // namespace tikvane

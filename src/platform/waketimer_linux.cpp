/*
 * Arms timers that wake the computer at a given time, in one of two ways picked once by
 * WakeTimerChooser. LinuxWakeTimers arms a CLOCK_REALTIME_ALARM timerfd itself, which needs the
 * CAP_WAKE_ALARM that ProcessWakePrivilege checks for. ServiceWakeTimers instead writes a request
 * file into a hand-off folder, then rewrites it on a repeating timer until it is due or cancelled.
 * On both ways, handle 0 means nothing was armed.
 */
#include "waketimer.h"

#include "capabilities.h"
#include "handofffile.h"
#include "wakerequest.h"

#include <linux/capability.h>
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
    // Splits epoch milliseconds into seconds and nanoseconds: 1700000000123 gives 1700000000 s and
    // 123000000 ns.
    spec.it_value.tv_nsec = long(ms % 1000) * 1000000L;
    if (::timerfd_settime(fd, TFD_TIMER_ABSTIME, &spec, nullptr) != 0) {
        ::close(fd);
        return 0;
    }
    // The descriptor itself is the handle, and closing it in cancel() disarms the timer.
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

bool ProcessWakePrivilege::mayArmWakeTimers() const { return HasEffectiveCapability(CAP_WAKE_ALARM); }

ServiceWakeTimers::ServiceWakeTimers(QString folder, std::function<QDateTime()> now, int askAgainMs)
    : m_folder(std::move(folder)), m_now(std::move(now)) {
    m_askAgain.setInterval(askAgainMs);
    QObject::connect(&m_askAgain, &QTimer::timeout, [this] { askAgain(); });
}

bool ServiceWakeTimers::send(const QByteArray &request) {
    return m_folder.isEmpty() ? false
                              : WriteHandOffFile(m_folder + QLatin1Char('/') + QLatin1String(kWakeRequestFileName), request)
                                    .has_value();
}

quint32 ServiceWakeTimers::create(const QDateTime &when) {
    if (!when.isValid())
        return 0;
    // Whole seconds, rounded down: waking a moment early is harmless.
    const qint64 seconds = when.toSecsSinceEpoch();
    // A time within the current second or earlier is refused, and so is a request that cannot be
    // written.
    if (seconds <= m_now().toSecsSinceEpoch() || !send(FormatWakeRequest({seconds})))
        return 0;
    // Skips 0 when the counter wraps, because 0 is the failure value.
    if (++m_lastHandle == 0)
        ++m_lastHandle;
    m_held = m_lastHandle;
    m_heldSeconds = seconds;
    m_askAgain.start();
    return m_held;
}

void ServiceWakeTimers::askAgain() {
    if (m_held == 0 || m_heldSeconds <= m_now().toSecsSinceEpoch()) {
        m_askAgain.stop();
        return;
    }
    send(FormatWakeRequest({m_heldSeconds}));
}

void ServiceWakeTimers::cancel(quint32 handle) {
    // Each create() replaces the held request, so only the latest handle cancels anything.
    if (handle == 0 || handle != m_held)
        return;
    m_held = 0;
    m_askAgain.stop();
    // Sends a request with no time in place of the held one.
    send(FormatWakeRequest({}));
}

WakeTimerChooser::WakeTimerChooser(const IWakePrivilege &privilege, IWakeTimers &direct, IWakeTimers &service)
    : m_direct(direct), m_chosen(privilege.mayArmWakeTimers() ? direct : service) {}

} // namespace tikvane

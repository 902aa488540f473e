#pragma once
// Timers that resume the computer from sleep at a given moment.
// A handle of 0 means "no timer".

#include <QDateTime>

namespace tikvane {

class IWakeTimers {
public:
    virtual ~IWakeTimers() = default;
    // Arms a new timer for the absolute moment `when`; 0 when it cannot.
    virtual quint32 create(const QDateTime &when) = 0;
    // Cancels and releases a timer made by create().
    virtual void cancel(quint32 handle) = 0;
};

// Arms nothing: where the computer is not to be woken.
class NoWakeTimers final : public IWakeTimers {
public:
    quint32 create(const QDateTime &) override { return 0; }
    void cancel(quint32) override {}
};

// timerfd on CLOCK_REALTIME_ALARM: needs CAP_WAKE_ALARM, otherwise every
// create() gives 0 and alarms simply do not wake the machine.
class LinuxWakeTimers final : public IWakeTimers {
public:
    quint32 create(const QDateTime &when) override;
    void cancel(quint32 handle) override;
    static LinuxWakeTimers &instance();
};

} // namespace tikvane

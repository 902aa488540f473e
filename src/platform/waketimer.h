#pragma once
// Timers that resume the computer from sleep at a given moment.
// A handle of 0 means "no timer".

#include <QDateTime>
#include <QString>
#include <QTimer>
#include <functional>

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

// Whether this process may arm wake timers itself.
class IWakePrivilege {
public:
    virtual ~IWakePrivilege() = default;
    virtual bool mayArmWakeTimers() const = 0;
};

// CAP_WAKE_ALARM in the effective set.
class ProcessWakePrivilege final : public IWakePrivilege {
public:
    bool mayArmWakeTimers() const override;
};

// The time service holds the timer for members of the program's group
// (see wakerequest.h). It holds one per user, so a new create() replaces
// the timer of the last one; cancel() withdraws it only while it is the
// one the service holds. create() gives 0 for a moment not in the future
// or when the request cannot be written (no service folder, not in the
// group); whether the service took it is not waited for. The service
// keeps its timers only while it runs, so the held one is asked for again
// now and then: a service that was started again (or not yet running)
// gets it back.
class ServiceWakeTimers final : public IWakeTimers {
public:
    static constexpr int kAskAgainMs = 5 * 60 * 1000;

    // `folder`: the service's hand-off folder; `now` and the interval for tests.
    explicit ServiceWakeTimers(QString folder, std::function<QDateTime()> now = &QDateTime::currentDateTimeUtc,
                               int askAgainMs = kAskAgainMs);
    quint32 create(const QDateTime &when) override;
    void cancel(quint32 handle) override;

private:
    bool send(const QByteArray &request);
    void askAgain();

    QString m_folder;
    std::function<QDateTime()> m_now;
    QTimer m_askAgain;
    qint64 m_heldSeconds = 0;
    quint32 m_held = 0;
    quint32 m_lastHandle = 0;
};

// Arms timers itself when the process may, and asks the service
// otherwise; chosen once, when made.
class WakeTimerChooser final : public IWakeTimers {
public:
    WakeTimerChooser(const IWakePrivilege &privilege, IWakeTimers &direct, IWakeTimers &service);
    quint32 create(const QDateTime &when) override { return m_chosen.create(when); }
    void cancel(quint32 handle) override { m_chosen.cancel(handle); }
    bool armsDirectly() const { return &m_chosen == &m_direct; }

private:
    IWakeTimers &m_direct;
    IWakeTimers &m_chosen;
};

} // namespace tikvane

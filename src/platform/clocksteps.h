#pragma once
// Tells a step of the wall clock (set by hand, by time synchronisation or
// by the time service) and a suspend of the computer apart from time
// simply passing, so that alarm checks can judge lateness fairly.

#include <functional>

class QSocketNotifier;

namespace tikvane {

struct ClockChange {
    // Seconds the wall clock was set forward (+) or back (-) since the
    // last look; 0 when it ran evenly.
    double steppedSeconds = 0;
    // The computer slept (suspend or hibernation) since the last look.
    bool resumed = false;
};

class IClockSteps {
public:
    virtual ~IClockSteps() = default;
    // What happened since the last call (or since the watch began).
    virtual ClockChange sinceLastLook() = 0;
    // Called, on the GUI thread, as soon as the system reports that the
    // wall clock was set, without waiting for the next look.
    std::function<void()> onClockSet;
};

// Never reports anything: for collections driven by a hand-set clock.
class NoClockSteps final : public IClockSteps {
public:
    ClockChange sinceLastLook() override { return {}; }
};

// One look at the three clocks the watch compares, in milliseconds.
struct ClockReadings {
    long long realMs = 0;   // wall clock: set by hand or synchronisation, runs through suspend
    long long bootMs = 0;   // never set, runs through suspend
    long long monoMs = 0;   // never set, stands still during suspend
};

// What happened between two looks: a step is real time parting from boot
// time by a second or more; a sleep is boot time parting from the
// monotonic clock by more than half a second.
ClockChange ClockChangeBetween(const ClockReadings &before, const ClockReadings &after);

// Compares the real-time clock with the boot-time clock (which runs on
// through suspend and is never set) and the monotonic clock (which stops
// during suspend). A real-time timer cancelled on every clock set makes
// the kernel report a set at once.
class LinuxClockSteps final : public IClockSteps {
public:
    LinuxClockSteps();
    ~LinuxClockSteps() override;
    LinuxClockSteps(const LinuxClockSteps &) = delete;
    LinuxClockSteps &operator=(const LinuxClockSteps &) = delete;

    ClockChange sinceLastLook() override;

    // Steps smaller than this are the clock's own jitter and slewing.
    static constexpr double kStepThresholdSeconds = 1.0;

    // A sleep shorter than this is the scheduler, not a suspend.
    static constexpr long long kSleepThresholdMs = 500;

private:
    using Reading = ClockReadings;
    static Reading read();
    void armSetWatch();
    void clockWasSet();

    Reading m_last;
    bool m_haveLast = false;
    int m_timerFd = -1;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace tikvane

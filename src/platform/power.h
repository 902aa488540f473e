#pragma once
// The operating system's session and power requests. Nothing is reported
// back to the user: a refused request leaves the computer running.

#include <QString>

namespace tikvane {

enum class SessionEnd { LogOff, Restart, ShutDown };
enum class SleepState { Suspend, Hibernate };

class ISystemPower {
public:
    virtual ~ISystemPower() = default;
    // Ends the user's session or the whole system. powerOff also switches
    // the power off after a shut down; force skips asking anyone.
    // True when the request was sent.
    virtual bool endSession(SessionEnd kind, bool powerOff, bool force) = 0;
    virtual bool sleep(SleepState state, bool force) = 0;
    // Turns the display off; the computer runs on.
    virtual void monitorOff() = 0;
};

// systemd-logind on the system bus for the session and power requests,
// DPMS (X11) or the desktop's D-Bus interface (Wayland) for the display.
// Without force the calls are interactive (the desktop may ask for
// authorisation) and a blocking inhibitor held by another program stops
// them; with force they are non-interactive and inhibitors are left to
// logind's own policy.
class LogindSystemPower final : public ISystemPower {
public:
    bool endSession(SessionEnd kind, bool powerOff, bool force) override;
    bool sleep(SleepState state, bool force) override;
    void monitorOff() override;
};

// Display power alone, used by LogindSystemPower::monitorOff.
void MonitorPowerOff();

} // namespace tikvane

#pragma once
// An alarm's power action: shut down, restart, stand by, hibernate, log
// off or turn the monitor off. Failures are silent; the firing goes on.

#include "platform/power.h"

#include <QtGlobal>

namespace tikvane {

enum PowerCode : int {
    pcShutDown = 1,
    pcRestart = 2,
    pcStandBy = 3,
    pcHibernate = 4,
    pcLogOff = 5,
    pcMonitorOff = 6,
};

class TPowerActions {
public:
    enum ExitMode : quint8 { emLogOff = 0, emRestart = 1, emShutDown = 2, emStandBy = 3, emHibernate = 4 };

    explicit TPowerActions(ISystemPower &system) : m_system(system) {}

    // Codes outside 1 to 6 do nothing: a stale mode from an earlier call
    // must never restart or switch off the computer.
    void PowerAction(int code, bool force);
    // Performs the prepared mode; true when the request was sent.
    bool ExecuteExit();
    void MonitorOff();

    quint8 exitMode() const { return m_exitMode; }
    bool powerOffFlag() const { return m_powerOff; }
    bool forceFlag() const { return m_force; }

private:
    ISystemPower &m_system;
    quint8 m_exitMode = emRestart;
    bool m_powerOff = false;
    bool m_force = false;
};

} // namespace tikvane

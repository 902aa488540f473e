/*
 * Turns an alarm's power code into a stored exit mode and flags, then sends the matching request
 * through the system power interface; monitor off bypasses the stored mode.
 */
#include "poweractions.h"

namespace tikvane {

void TPowerActions::PowerAction(int code, bool force) {
    // Reset on every call, so a shutdown's power-off flag never carries into a later restart or
    // log off.
    m_powerOff = false;
    m_force = force;
    switch (code) {
    case pcShutDown:
        m_powerOff = true;
        m_exitMode = emShutDown;
        break;
    case pcRestart:
        m_exitMode = emRestart;
        break;
    case pcStandBy:
        m_exitMode = emStandBy;
        break;
    case pcHibernate:
        m_exitMode = emHibernate;
        break;
    case pcLogOff:
        m_exitMode = emLogOff;
        break;
    case pcMonitorOff:
        MonitorOff();
        // Returns before ExecuteExit and leaves the stored exit mode as it was.
        return;
    default:
        return;
    }
    ExecuteExit();
}

// The privilege to shut down is granted per request by logind's policy,
// so there is nothing to enable or drop around the call.
bool TPowerActions::ExecuteExit() {
    switch (m_exitMode) {
    case emLogOff:
        // m_powerOff is true only after a shutdown code, but it is passed with every session end.
        return m_system.endSession(SessionEnd::LogOff, m_powerOff, m_force);
    case emRestart:
        return m_system.endSession(SessionEnd::Restart, m_powerOff, m_force);
    case emShutDown:
        return m_system.endSession(SessionEnd::ShutDown, m_powerOff, m_force);
    case emStandBy:
        // Sleep requests carry only the force flag, no power-off flag.
        return m_system.sleep(SleepState::Suspend, m_force);
    case emHibernate:
        return m_system.sleep(SleepState::Hibernate, m_force);
    // Any other stored value sends no request and reports false.
    default:
        return false;
    }
}

void TPowerActions::MonitorOff() {
    m_system.monitorOff();
}

} // namespace tikvane

#pragma once
// Makes every subsystem, plugs its start-up steps and handlers into the
// core, and connects the subsystems with one another. Each is handed on by
// reference from here; nothing looks another up.

#include "alarms/alarmengine.h"
#include "platform/clocksteps.h"
#include "platform/waketimer.h"

namespace tikvane {

class AppCore;
class AlarmBus;
class AlarmFiring;
class CalendarController;
class QuickReminders;
class TfrmAlarmDialog;
class TfrmAlarmWizard;
class TfrmClock;
class TimeSync;
class SyncController;
class TrayIcon;
class TrayMenus;
class TShell;

// The alarm editor with the wizard and the quick reminders it serves.
struct AlarmEditor {
    TfrmAlarmDialog &editor;
    TfrmAlarmWizard &wizard;
    QuickReminders &quickReminders;
};

// What WireSubsystems made; all of it lives as long as the core.
struct Subsystems {
    AlarmFiring &firing;
    TShell &shell;
    TimeSync &timeSync;
    CalendarController &calendar;
    TfrmClock &frmClock;
    TrayMenus &menus;
    TrayIcon &tray;
    TfrmAlarmDialog &editor;
    TfrmAlarmWizard &wizard;
    QuickReminders &quickReminders;
    // The alarms on the session bus; its `sync` is the synchroniser's to set.
    AlarmBus &bus;
};

// The system's clock, wake timers and clock-step watch that the alarm
// engine runs on; made after the application object, alive as long as the core.
// Wake timers are armed directly with the privilege, else by the time service.
class SystemAlarmPlatform {
public:
    SystemAlarmPlatform();
    AlarmPlatform platform();

private:
    LinuxClockSteps m_clockSteps;
    ProcessWakePrivilege m_wakePrivilege;
    ServiceWakeTimers m_serviceWakeTimers;
    WakeTimerChooser m_wakeTimers;
};

Subsystems WireSubsystems(AppCore &core);

// Makes the editor, the wizard and the quick reminders (alive as long as
// core); the editor's preview plays through the firing, the popup's Edit
// opens the editor, and the editor starts up in InitEditorAndCalendar.
AlarmEditor WireAlarmEditor(AppCore &core, AlarmFiring &firing);

// Puts the alarms on the session bus: a dismissal answers the alarm's
// popup, Activate shows the main window, Sync() runs the synchroniser.
AlarmBus &WireAlarmBus(AppCore &core, AlarmFiring &firing, TfrmClock &window, SyncController &sync);

} // namespace tikvane

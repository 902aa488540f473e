#pragma once
// Makes every subsystem, plugs its start-up steps and handlers into the
// core, and connects the subsystems with one another. Each is handed on by
// reference from here; nothing looks another up.

namespace tikvane {

class AppCore;
class AlarmFiring;
class CalendarController;
class QuickReminders;
class TfrmAlarmDialog;
class TfrmAlarmWizard;
class TimeSync;
class TrayIcon;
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
    TrayIcon &tray;
    TfrmAlarmDialog &editor;
    TfrmAlarmWizard &wizard;
    QuickReminders &quickReminders;
};

Subsystems WireSubsystems(AppCore &core);

// Makes the editor, the wizard and the quick reminders (alive as long as
// core); the editor's preview plays through the firing, the popup's Edit
// opens the editor, and the editor starts up in InitEditorAndCalendar.
AlarmEditor WireAlarmEditor(AppCore &core, AlarmFiring &firing);

} // namespace tikvane

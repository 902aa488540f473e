#pragma once
// Makes every subsystem, plugs its start-up steps and handlers into the
// core, and connects the subsystems with one another. Each is handed on by
// reference from here; nothing looks another up.

namespace tikvane {

class AppCore;
class AlarmFiring;
class CalendarController;
class TimeSync;
class TrayIcon;
class TShell;

// What WireSubsystems made; all of it lives as long as the core.
struct Subsystems {
    AlarmFiring &firing;
    TShell &shell;
    TimeSync &timeSync;
    CalendarController &calendar;
    TrayIcon &tray;
};

Subsystems WireSubsystems(AppCore &core);

} // namespace tikvane

#include "wiring.h"

#include "app/appcore.h"
#include "app/notice.h"
#include "app/settingswiring.h"
#include "calendar/wirecalendar.h"
#include "firing/alarmfiring.h"
#include "firing/firing.h"
#include "mainwindow/trayicon.h"
#include "shell/shell.h"
#include "timesync/wiretimesync.h"

namespace tikvane {

namespace {

TrayIcon &WireTray(AppCore &core, TShell &shell, CalendarController &calendar) {
    auto *tray = new TrayIcon(&core);
    tray->onExit = [&core] { core.Exit(); };
    tray->onCalendar = [&calendar] { calendar.showFromTray(); };
    TTrayClock &clock = shell.trayClock;
    clock.showTrayIcon = [tray] { tray->show(); };
    clock.hideTrayIcon = [tray] { tray->hide(); };
    clock.showMessage = [](const QString &text) {
        ShowNotice(QMessageBox::Information, QStringLiteral("Tikvane"), text);
    };
    // Until the full tray menus exist: right click opens the small menu,
    // left click shows or hides the calendar.
    clock.clicks.TRAY_RIGHT_MOUSE_UP = [tray] { tray->popupMenu(); };
    clock.clicks.TRAY_LEFT_MOUSE_DOWN = [&calendar] { calendar.toggleFromClock(); };
    return *tray;
}

} // namespace

Subsystems WireSubsystems(AppCore &core) {
    WireSettings(core);
    AlarmFiring &firing = WireFiring(core);
    TShell &shell = WireShell(core);
    TimeSync &timeSync = WireTimeSync(core);
    CalendarController &calendar = WireCalendar(core);

    shell.chime.PlayAlarmSound = [&firing](const QString &fileName) { firing.PlayAlarmSound(fileName); };

    TrayIcon &tray = WireTray(core, shell, calendar);
    return Subsystems{firing, shell, timeSync, calendar, tray};
}

} // namespace tikvane

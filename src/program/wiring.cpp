#include "wiring.h"

#include "app/appcore.h"
#include "app/notice.h"
#include "app/settingswiring.h"
#include "calendar/wirecalendar.h"
#include "firing/alarmfiring.h"
#include "firing/firing.h"
#include "platform/sleepwatch.h"
#include "shell/shell.h"
#include "timesync/wiretimesync.h"
#include "trayicon.h"

namespace tikvane {

namespace {

void WireTray(AppCore &core) {
    auto *tray = new TrayIcon(&core);
    tray->onExit = [&core] { core.Exit(); };
    tray->onCalendar = [&core] {
        if (CalendarController *calendar = FindCalendar(core))
            calendar->showFromTray();
    };
    TShell *shell = ShellOf(core);
    shell->chime.PlayAlarmSound = [](const QString &fileName) {
        if (AlarmFiring *firing = FiringOwner())
            firing->PlayAlarmSound(fileName);
    };
    shell->trayClock.showTrayIcon = [tray] { tray->show(); };
    shell->trayClock.hideTrayIcon = [tray] { tray->hide(); };
    shell->trayClock.showMessage = [](const QString &text) {
        ShowNotice(QMessageBox::Information, QStringLiteral("Tikvane"), text);
    };
    // Until the full tray menus exist: right click opens the small menu,
    // left click shows or hides the calendar.
    shell->trayClock.clicks.TRAY_RIGHT_MOUSE_UP = [tray] { tray->popupMenu(); };
    shell->trayClock.clicks.TRAY_LEFT_MOUSE_DOWN = [&core] {
        if (CalendarController *calendar = FindCalendar(core))
            calendar->toggleFromClock();
    };
}

// The alarm check runs at once when the computer wakes, and popups keep
// clear of the taskbar clock.
void WireAlarmWatch(AppCore &core) {
    auto *sleep = new SleepWatcher(&core);
    QObject::connect(sleep, &SleepWatcher::resumed, &core, [&core] {
        if (core.Alarms)
            core.Alarms->CheckAlarms();
    });
    TShell *shell = ShellOf(core);
    if (AlarmFiring *firing = FiringOwner())
        firing->AreaToAvoid = [shell] { return shell->trayClock.clockArea(); };
}

} // namespace

void WireSubsystems(AppCore &core) {
    WireSettings(core);
    WireFiring(core);
    WireShell(core);
    WireTimeSync(core);
    WireCalendar(core);
    WireTray(core);
    WireAlarmWatch(core);
}

} // namespace tikvane

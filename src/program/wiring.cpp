#include "wiring.h"

#include "alarmui/alarmlistcontroller.h"
#include "alarmui/alarmlistview.h"
#include "alarmui/alarmtransfer.h"
#include "app/appcore.h"
#include "app/notice.h"
#include "app/settingswiring.h"
#include "calendar/wirecalendar.h"
#include "firing/alarmfiring.h"
#include "firing/firing.h"
#include "mainwindow/frmclock.h"
#include "mainwindow/trayicon.h"
#include "mainwindow/traymenus.h"
#include "mainwindow/wirealarmlist.h"
#include "mainwindow/wiremainwindow.h"
#include "shell/shell.h"
#include "shell/skinspage.h"
#include "shell/timezonespage.h"
#include "timesync/atomicclockpage.h"
#include "timesync/timesync.h"
#include "timesync/wiretimesync.h"

#include <QMessageBox>

namespace tikvane {

namespace {

// The boxes the main window owns.
void showWindowError(TfrmClock &window, const QString &caption, const QString &text) {
    QString shown = text;
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));   // Qt breaks lines at LF only
    QMessageBox::critical(&window, caption, shown);
}

// The alarm list on pages 1 to 3, and export and import in their menu.
void WireAlarmList(AppCore &core, TfrmClock &window) {
    auto *view = new TmmAlarmListView;
    auto *controller = new AlarmListController(core, *view, &window);
    BindAlarmList(window, *view, *controller);
    auto *transfer = new AlarmTransfer(core, &window);
    window.hooks.pmiExportAlarmsClick = [transfer](QWidget *parent) { transfer->pmiExportAlarmsClick(parent); };
    window.hooks.pmiImportAlarmsClick = [transfer](QWidget *parent) { transfer->pmiImportAlarmsClick(parent); };
}

void WireClock(TShell &shell, TrayMenus &menus, TrayIcon &tray) {
    TTrayClock &clock = shell.trayClock;
    clock.showTrayIcon = [&tray] { tray.show(); };
    clock.hideTrayIcon = [&tray] { tray.hide(); };
    clock.showMessage = [](const QString &text) {
        ShowNotice(QMessageBox::Information, QStringLiteral("Tikvane"), text);
    };
    clock.clicks.TRAY_RIGHT_MOUSE_UP = [&menus] { menus.TRAY_RIGHT_MOUSE_UP(); };
    clock.clicks.TRAY_LEFT_MOUSE_DOWN = [&menus] { menus.TRAY_LEFT_MOUSE_DOWN(); };
    clock.clicks.TRAY_MIDDLE_MOUSE_DOWN = [&menus] { menus.TRAY_MIDDLE_MOUSE_DOWN(); };
}

void WireMenus(TrayMenus &menus, TShell &shell, CalendarController &calendar) {
    menus.showCalendar = [&calendar] { calendar.showFromTray(); };
    menus.toggleCalendar = [&calendar] { calendar.toggleFromClock(); };
    menus.RandomSkin = [&shell] { shell.RandomSkin(); };
    menus.showMessage = [](const QString &text) {
        ShowNotice(QMessageBox::Information, QStringLiteral("Tikvane"), text);
    };
}

void WirePages(AppCore &core, TfrmClock &window, TShell &shell, TimeSync &timeSync) {
    auto *atom = static_cast<AtomicClockPage *>(CreateAtomicClockPage(timeSync));
    window.setPages(shell.pnSkins, shell.pnTimeZone, atom);
    MainWindowHooks &h = window.hooks;
    h.BuildSkinPreviews = [&shell](bool build) { shell.BuildSkinPreviews(build); };
    h.atomicPageOpened = [atom] { atom->pageOpened(); };
    h.cbClickChange = [&shell](int index) { shell.cbClickChange(index); };
    h.chbHourlyChimeClick = [&shell](bool on) { shell.chime.chbHourlyChimeClick(on); };
    h.bOpenSoundClick = [&shell](QWidget *parent) { return shell.chime.bOpenSoundClick(parent); };
    // The saved page is shown as the skins page is set up.
    auto before = core.hooks.ShowSkinsPage;
    core.hooks.ShowSkinsPage = [before, &core, &window] {
        if (before)
            before();
        window.SwitchPanels(core.settings.ActivePage);
    };
}

} // namespace

Subsystems WireSubsystems(AppCore &core) {
    // The windows first: the loading sequence fills them.
    MainWindow &main = WireMainWindow(core);
    TfrmClock &window = main.frmClock();
    SettingsWiringOptions settingsOptions;
    settingsOptions.showError = [&window](const QString &caption, const QString &text) {
        showWindowError(window, caption, text);
    };
    WireSettings(core, settingsOptions);
    AlarmFiring &firing = WireFiring(core);
    TShell &shell = WireShell(core);
    TimeSync &timeSync = WireTimeSync(core);
    CalendarController &calendar = WireCalendar(core);

    shell.chime.PlayAlarmSound = [&firing](const QString &fileName) { firing.PlayAlarmSound(fileName); };
    shell.trayClock.mainWindow = &window;

    WirePages(core, window, shell, timeSync);
    WireAlarmList(core, window);
    WireClock(shell, main.menus(), main.tray());
    WireMenus(main.menus(), shell, calendar);
    return Subsystems{firing, shell, timeSync, calendar, window, main.menus(), main.tray()};
}

} // namespace tikvane

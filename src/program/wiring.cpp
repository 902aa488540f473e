#include "wiring.h"

#include "alarmui/alarmdialog.h"
#include "alarmui/alarmlistcontroller.h"
#include "alarmui/alarmlistview.h"
#include "alarmui/alarmtransfer.h"
#include "alarmui/alarmwizard.h"
#include "alarmui/quickreminders.h"
#include "alarmui/wakewaynote.h"
#include "app/appcore.h"
#include "app/notice.h"
#include "app/settingswiring.h"
#include "calendar/wirecalendar.h"
#include "firing/alarmfiring.h"
#include "firing/firing.h"
#include "mainwindow/frmclock.h"
#include "mainwindow/syncpage.h"
#include "mainwindow/trayicon.h"
#include "mainwindow/traymenus.h"
#include "mainwindow/wirealarmlist.h"
#include "mainwindow/wiremainwindow.h"
#include "platform/sleepwatch.h"
#include "remote/alarmbus.h"
#include "platform/specialfolders.h"
#include "shell/shell.h"
#include "shell/skinspage.h"
#include "shell/timezonespage.h"
#include "sync/synccontroller.h"
#include "timesync/atomicclockpage.h"
#include "timesync/timesync.h"
#include "timesync/wiretimesync.h"

#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <memory>

namespace tikvane {

namespace {

constexpr int kUnsavedAnswerWaitMs = 120000;

// The editor's windows, alive as long as the core; the wizard and the
// quick reminders go before the editor they use.
class AlarmEditorRuntime : public QObject {
public:
    AlarmEditorRuntime(AppCore &core, AlarmSoundPreview preview)
        : QObject(&core), editor(std::make_unique<TfrmAlarmDialog>(core, std::move(preview))),
          wizard(std::make_unique<TfrmAlarmWizard>(*editor)),
          quickReminders(std::make_unique<QuickReminders>(core, *editor)) {}
    ~AlarmEditorRuntime() override {
        quickReminders.reset();
        wizard.reset();
        editor.reset();
    }
    std::unique_ptr<TfrmAlarmDialog> editor;
    std::unique_ptr<TfrmAlarmWizard> wizard;
    std::unique_ptr<QuickReminders> quickReminders;
};

// The boxes the main window owns.
void showWindowError(TfrmClock &window, const QString &caption, const QString &text) {
    QString shown = text;
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));   // Qt breaks lines at LF only
    QMessageBox::critical(&window, caption, shown);
}

// The alarm list on pages 1 to 3 opening the editor, and the wizard,
// export and import in their menu.
void WireAlarmList(AppCore &core, TfrmClock &window, const AlarmEditor &alarmEditor) {
    auto *view = new TmmAlarmListView;
    auto *controller = new AlarmListController(core, *view, &window);
    BindAlarmList(window, *view, *controller);
    TfrmAlarmDialog *editor = &alarmEditor.editor;
    editor->setModalOver(&window);
    controller->NewAlarmShow = [editor](bool isModal) { editor->NewAlarmShow(isModal); };
    controller->EditAlarmShow = [editor](const QString &id) { editor->EditAlarmShow(id); };
    controller->EditAlarmShowSwitchedOn = [editor](const QString &id) { editor->EditAlarmShowSwitchedOn(id); };
    TfrmAlarmWizard *wizard = &alarmEditor.wizard;
    window.hooks.showWizard = [wizard] { wizard->showWizard(); };
    auto *transfer = new AlarmTransfer(core, &window);
    window.hooks.pmiExportAlarmsClick = [transfer](QWidget *parent) { transfer->pmiExportAlarmsClick(parent); };
    window.hooks.pmiImportAlarmsClick = [transfer](QWidget *parent) { transfer->pmiImportAlarmsClick(parent); };
    // Asked once the program runs: the question's own event loop keeps
    // the alarms firing meanwhile.
    core.hooks.OfferRescuedAlarms = [transfer, &window](const QStringList &files) {
        QTimer::singleShot(0, transfer, [transfer, &window, files] { transfer->OfferRescuedAlarms(&window, files); });
    };
}

// The end of the program waits for an answer, but not for ever: a session
// that is logging out cannot give one (the text is in the journal too).
void TellUnsavedAlarms(const QString &text) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Tikvane"), text, QMessageBox::Ok);
    QTimer::singleShot(kUnsavedAnswerWaitMs, &box, &QMessageBox::accept);
    box.exec();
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

void WireMenus(TrayMenus &menus, TShell &shell, CalendarController &calendar, const AlarmEditor &alarmEditor) {
    TfrmAlarmDialog *editor = &alarmEditor.editor;
    menus.NewAlarmShow = [editor](bool isModal) { editor->NewAlarmShow(isModal); };
    QuickReminders *quick = &alarmEditor.quickReminders;
    menus.setQuickReminders({[quick](QMenu *m) { quick->BuildMenu(m); }, [quick](QMenu *m) { quick->BuildMiddleMenu(m); },
                             [quick] { quick->pmTrayMenuPopup(); }, [quick] { quick->pmMiddleTrayPopup(); }});
    menus.showCalendar = [&calendar] { calendar.showFromTray(); };
    menus.toggleCalendar = [&calendar] { calendar.toggleFromClock(); };
    // With no saved place, the calendar opens beside the taskbar clock.
    calendar.clockArea = [&shell] { return shell.trayClock.clockArea(); };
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

// The alarm check runs at once when the computer wakes, and popups keep
// clear of the taskbar clock.
void WireAlarmWatch(AppCore &core, AlarmFiring &firing, TShell &shell) {
    auto *sleep = new SleepWatcher(&core);
    QObject::connect(sleep, &SleepWatcher::resumed, &core, [&core] { core.alarms().CheckAlarms(); });
    firing.AreaToAvoid = [&shell] { return shell.trayClock.clockArea(); };
}

// Said once at start, once the window's language is in: alarms are set to
// wake the computer and nothing can.
void WireWakeWayNotice(AppCore &core, TfrmClock &window) {
    QObject::connect(
        &core.alarms(), &AlarmService::alarmsLoaded, &window,
        [&core, &window] {
            QTimer::singleShot(0, &window, [&core, &window] {
                if (AnyEnabledAlarmWakes(core.alarms()))
                    ShowNoWakeWayMessage(FindWakeWay(), &window);
            });
        },
        Qt::SingleShotConnection);
}

} // namespace

AlarmEditor WireAlarmEditor(AppCore &core, AlarmFiring &firing) {
    // The firing goes first when the program ends; an editor still open
    // then stops its preview on nothing.
    QPointer<AlarmFiring> player(&firing);
    AlarmSoundPreview preview{
        [player](const QString &fileName) { if (player) player->PlayAlarmSound(fileName); },
        [player] { if (player) player->StopAlarmSound(); },
        [player] { return player && player->isSoundPlaying(); },
    };
    auto *runtime = new AlarmEditorRuntime(core, std::move(preview));
    QPointer<TfrmAlarmDialog> editor(runtime->editor.get());
    firing.EditAlarmShow = [editor](const QString &id) { if (editor) editor->EditAlarmShow(id); };
    auto ended = firing.SoundEndedHook;
    firing.SoundEndedHook = [ended, editor] {
        if (editor)
            editor->soundEnded();
        if (ended)
            ended();
    };
    auto before = core.hooks.InitEditorAndCalendar;
    core.hooks.InitEditorAndCalendar = [before, editor] {
        if (before)
            before();
        if (editor)
            editor->InitForControls();
    };
    return AlarmEditor{*editor, *runtime->wizard, *runtime->quickReminders};
}

AlarmBus &WireAlarmBus(AppCore &core, AlarmFiring &firing, TfrmClock &window, SyncController &sync) {
    auto *bus = new AlarmBus(core.alarms(), core.paths.PathSounds, &core);
    // Sync() answers when the synchronisation it started has ended.
    bus->sync = [controller = QPointer<SyncController>(&sync)](SyncDone done) {
        if (!controller)
            return done(QStringLiteral("Synchronisation is not set up."));
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = QObject::connect(controller, &SyncController::finished, controller,
                                 [once, done](bool ok, const QString &text) {
                                     QObject::disconnect(*once);
                                     done(ok ? QString() : text);
                                 });
        controller->SyncNow();
    };
    QPointer<AlarmFiring> ringing(&firing);
    bus->requests().answerRinging = [ringing](const QString &id) { return ringing && ringing->AnswerRinging(id); };
    QPointer<TfrmClock> main(&window);
    bus->showMainWindow = [main] { if (main) main->ShowMainWindow(); };
    // The session bus only: it is this user's alone.
    bus->registerOn(QDBusConnection::sessionBus());
    return *bus;
}

SystemAlarmPlatform::SystemAlarmPlatform()
    : m_serviceWakeTimers(GetSpecialFolder(kFolderCommonAppData)),
      m_wakeTimers(m_wakePrivilege, LinuxWakeTimers::instance(), m_serviceWakeTimers) {}

AlarmPlatform SystemAlarmPlatform::platform() {
    return AlarmPlatform{&SystemClock::instance(), &m_wakeTimers, &m_clockSteps};
}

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
    // Alarms shared through a CalDAV calendar when [Sync] is set up; it
    // waits for the alarms to be loaded before its first run.
    SyncController &sync = WireSync(core.alarms(), core.paths.DataFolder, core.paths.FileNameSettings, core);
    window.pnSync()->bind(sync);
    TShell &shell = WireShell(core);
    TimeSync &timeSync = WireTimeSync(core);
    // The windows in their order: the editor and the wizard, then the calendar.
    AlarmEditor editor = WireAlarmEditor(core, firing);
    CalendarController &calendar = WireCalendar(core);

    shell.chime.PlayAlarmSound = [&firing](const QString &fileName) { firing.PlayAlarmSound(fileName); };
    shell.trayClock.mainWindow = &window;

    WirePages(core, window, shell, timeSync);
    WireAlarmList(core, window, editor);
    WireClock(shell, main.menus(), main.tray());
    WireMenus(main.menus(), shell, calendar, editor);
    WireAlarmWatch(core, firing, shell);
    core.hooks.TellUnsavedAlarms = TellUnsavedAlarms;
    WireWakeWayNotice(core, window);
    AlarmBus &bus = WireAlarmBus(core, firing, window, sync);
    return Subsystems{firing,      shell,       timeSync,      calendar,      window,
                      main.menus(), main.tray(), editor.editor, editor.wizard, editor.quickReminders, bus};
}

} // namespace tikvane

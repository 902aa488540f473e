#include "wiring.h"

#include "alarmui/alarmdialog.h"
#include "alarmui/alarmwizard.h"
#include "alarmui/quickreminders.h"
#include "app/appcore.h"
#include "app/notice.h"
#include "app/settingswiring.h"
#include "calendar/wirecalendar.h"
#include "firing/alarmfiring.h"
#include "firing/firing.h"
#include "mainwindow/trayicon.h"
#include "shell/shell.h"
#include "timesync/wiretimesync.h"

#include <QPointer>

namespace tikvane {

namespace {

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

TrayIcon &WireTray(AppCore &core, TShell &shell, CalendarController &calendar, const AlarmEditor &alarmEditor) {
    auto *tray = new TrayIcon(&core);
    // Until the main window's tray menus: a new alarm and the quick reminders.
    TfrmAlarmDialog &editor = alarmEditor.editor;
    QuickReminders &quickReminders = alarmEditor.quickReminders;
    tray->onNewAlarm = [&editor] { editor.NewAlarmShow(true); };
    quickReminders.BuildMenu(tray->quickReminderMenu());
    tray->onMenuPopup = [&quickReminders] { quickReminders.pmTrayMenuPopup(); };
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

Subsystems WireSubsystems(AppCore &core) {
    WireSettings(core);
    AlarmFiring &firing = WireFiring(core);
    TShell &shell = WireShell(core);
    TimeSync &timeSync = WireTimeSync(core);
    // Before the calendar: the editor starts up first.
    AlarmEditor editor = WireAlarmEditor(core, firing);
    CalendarController &calendar = WireCalendar(core);

    shell.chime.PlayAlarmSound = [&firing](const QString &fileName) { firing.PlayAlarmSound(fileName); };

    TrayIcon &tray = WireTray(core, shell, calendar, editor);
    return Subsystems{firing, shell, timeSync, calendar, tray, editor.editor, editor.wizard, editor.quickReminders};
}

} // namespace tikvane

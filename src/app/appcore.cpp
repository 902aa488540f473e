#include "appcore.h"

#include <QCoreApplication>

namespace tikvane {

bool isRussianUi = false;
bool isExitRequested = false;

namespace {
template <typename F>
void run(const F &hook) {
    if (hook)
        hook();
}
} // namespace

AppCore::AppCore(const QString &programFolder, QObject *parent)
    : QObject(parent), paths(ProgramPaths::Build(programFolder)) {
    makeAlarms = [](const QString &storePath) { return std::make_unique<TAlarms>(storePath); };
}

AppCore::~AppCore() = default;

void AppCore::InitForControls() {
    isClockStarted = false;
    isLoaded = false;
    run(hooks.AllowTrayMessages);
    EnsureDataFolder(paths);
    EnsureServersFile(paths);
    run(hooks.FillTimeZoneLists);
    run(hooks.FillLanguageList);
    run(hooks.LoadSettings);
    run(hooks.ShowLastSync);
    run(hooks.ApplyLanguage);
    run(hooks.ListSkins);
    CreateAlarms();
    // The load raises an added event per alarm and starts the monitor at
    // its end: nothing fires before every alarm is in.
    Alarms->LoadAlarmsFromIniFile(paths.FileNameAlarms);
    OldVolume = kNoSavedVolume;
    run(hooks.LayoutWindows);
    run(hooks.InitEditorAndCalendar);
    run(hooks.ShowSkinsPage);
    run(hooks.RemoveXpClickAction);
    if (settings.Chimes)
        run(hooks.StartChime);
    run(hooks.StartTrayClock);
    isAudioReady = hooks.InitAudio ? hooks.InitAudio() : false;
    if (hooks.InitAudio && !isAudioReady)
        run(hooks.AudioFailed);
    isClockStarted = true;
}

void AppCore::CreateAlarms() {
    Alarms = makeAlarms(paths.FileNameAlarms);
    // Late binding: a handler set after the collection exists is still called.
    Alarms->FOnAlarm = [this](TAlarms *sender, const QString &id) {
        if (alarmHandlers.HandleAlarm)
            alarmHandlers.HandleAlarm(sender, id);
    };
    connect(Alarms.get(), &TAlarms::alarmAdded, this, &AppCore::alarmAdded);
    connect(Alarms.get(), &TAlarms::alarmEdited, this, &AppCore::alarmEdited);
    connect(Alarms.get(), &TAlarms::alarmDeleted, this, &AppCore::alarmDeleted);
    connect(Alarms.get(), &TAlarms::alarmsLoading, this, &AppCore::alarmsLoading);
    connect(Alarms.get(), &TAlarms::alarmsLoaded, this, &AppCore::alarmsLoaded);
}

void AppCore::Exit() {
    if (m_exited)
        return;
    m_exited = true;
    isExitRequested = true;
    run(hooks.ReleaseSkinPreviews);
    run(hooks.SaveSettings);
    run(hooks.StopTrayClock);
    Alarms.reset();
    run(hooks.ReleaseAudio);
    emit exited();
    QCoreApplication::exit(0);
}

} // namespace tikvane

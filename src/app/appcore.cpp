/*
 * Drives the program's start and end around one AlarmEngine. InitForControls runs the subsystems'
 * hooks and the alarm load in a fixed order; Exit runs the release hooks, shuts the alarm service
 * down and quits the event loop. Store faults from the service become a logged text, a signal and,
 * in a widget application, a warning notice. Alarms the shutdown could not save go to a rescue
 * file, and the user is told where.
 */
#include "appcore.h"

#include "alarmrescue.h"
#include "notice.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>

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

AppCore::AppCore(const QString &programFolder, const AlarmPlatform &platform, QObject *parent)
    : QObject(parent), paths(ProgramPaths::Build(programFolder)), m_engine(platform) {
    connect(&alarms(), &AlarmService::storeFault, this, &AppCore::ReportStoreFault);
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
    // The load raises an added event per alarm and starts the monitor at
    // its end: nothing fires before every alarm is in.
    m_engine.store().SetPath(paths.FileNameAlarms);
    alarms().LoadAlarms();
    OfferRescuedAlarms();
    OldVolume = kNoSavedVolume;
    run(hooks.LayoutWindows);
    run(hooks.InitEditorAndCalendar);
    run(hooks.ShowSkinsPage);
    run(hooks.RemoveXpClickAction);
    if (settings.Chimes)
        run(hooks.StartChime);
    run(hooks.StartTrayClock);
    // With no InitAudio hook the audio counts as not ready, but AudioFailed is not run; only a
    // hook that returns false triggers it.
    isAudioReady = hooks.InitAudio ? hooks.InitAudio() : false;
    if (hooks.InitAudio && !isAudioReady)
        run(hooks.AudioFailed);
    isClockStarted = true;
}

QString AppCore::StoreFaultText(StoreFault fault, const QString &path, const QString &reason) {
    if (fault == StoreFault::Unreadable)
        return QStringLiteral("Tikvane cannot read your alarms from\n%1\n(%2).\n\n"
                              "The file is left exactly as it is. Alarms you add or change now are kept "
                              "and saved into it as soon as it can be read again.")
            .arg(QDir::toNativeSeparators(path), reason);
    return QStringLiteral("Tikvane could not save your alarms to\n%1\n(%2).\n\n"
                          "Your changes are kept. Tikvane saves them with the next change, and again "
                          "when it ends; if it still cannot then, it keeps them in a file of their own "
                          "and offers them to you at the next start.")
        .arg(QDir::toNativeSeparators(path), reason);
}

// Told once per trouble (the collection sees to that), on screen and on
// the standard error stream.
void AppCore::ReportStoreFault(StoreFault fault, const QString &reason) {
    const QString text = StoreFaultText(fault, paths.FileNameAlarms, reason);
    qWarning().noquote() << text;
    emit storeFaultReported(text);
    // A core application without widgets gets only the log line and the signal, not a message box.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        ShowNotice(QMessageBox::Warning, QStringLiteral("Tikvane"), text);
}

void AppCore::OfferRescuedAlarms() {
    const QStringList waiting = WaitingRescueFiles(RescueFolders(paths));
    if (waiting.isEmpty())
        return;
    for (const QString &file : waiting)
        qWarning().noquote() << QStringLiteral("Tikvane: alarms an earlier run could not save wait in %1")
                                    .arg(QDir::toNativeSeparators(file));
    if (hooks.OfferRescuedAlarms)
        hooks.OfferRescuedAlarms(waiting);
}

// Nothing made this session is lost without a word: what the store did
// not take goes into a rescue file, and the user is told where.
void AppCore::RescueUnsavedAlarms(const UnsavedAlarms &unsaved) {
    if (!unsaved.any())
        return;
    const QString keptIn = KeepUnsavedAlarms(unsaved.records, RescueFolders(paths));
    const QString text = UnsavedAlarmsText(paths.FileNameAlarms, unsaved, keptIn);
    qWarning().noquote() << text;
    if (hooks.TellUnsavedAlarms)
        hooks.TellUnsavedAlarms(text);
}

void AppCore::Exit() {
    // A second call returns at once, so the hooks and the shutdown run only once.
    if (m_exited)
        return;
    m_exited = true;
    isExitRequested = true;
    run(hooks.ReleaseSkinPreviews);
    run(hooks.SaveSettings);
    run(hooks.StopTrayClock);
    // Shutdown comes after the settings are saved and the tray clock is stopped, and before the
    // audio is released; the alarms it hands back go to a rescue file.
    RescueUnsavedAlarms(alarms().Shutdown());
    run(hooks.ReleaseAudio);
    emit exited();
    QCoreApplication::exit(0);
}

} // namespace tikvane

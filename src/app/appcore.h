#pragma once
// The program's resident core: folders, settings, the alarm engine and
// the fixed order in which every subsystem starts and ends. Windows bind to
// it and to its signals; the subsystems plug their steps in as hooks so
// that this file keeps the order and nothing else.

#include "alarms/alarmengine.h"
#include "programpaths.h"
#include "settings.h"

#include <QObject>
#include <functional>
#include <memory>

namespace tikvane {

// Process-wide flags.
extern bool isRussianUi;       // the user's UI language is Russian, Ukrainian or Belarusian
extern bool isExitRequested;   // closing the main window ends the program

inline constexpr quint32 kNoSavedVolume = 99999;

// Steps of later subsystems, run by InitForControls and the exit path in
// their fixed places. An unset hook is skipped.
struct StartupHooks {
    std::function<void()> AllowTrayMessages;
    std::function<void()> FillTimeZoneLists;
    std::function<void()> FillLanguageList;
    std::function<void()> LoadSettings;
    std::function<void()> ShowLastSync;   // the last step of loading the settings
    std::function<void()> ApplyLanguage;
    std::function<void()> ListSkins;
    std::function<void()> LayoutWindows;
    std::function<void()> InitEditorAndCalendar;
    std::function<void()> ShowSkinsPage;
    std::function<void()> RemoveXpClickAction;
    std::function<void()> StartChime;
    std::function<void()> StartTrayClock;
    // False when the audio cannot be initialised; the program runs on.
    std::function<bool()> InitAudio;
    std::function<void()> AudioFailed;
    // Files of alarms an earlier run could not save, to offer for merging
    // once the program runs.
    std::function<void(const QStringList &files)> OfferRescuedAlarms;

    // Exit path, in order.
    std::function<void()> ReleaseSkinPreviews;
    std::function<void()> SaveSettings;
    std::function<void()> StopTrayClock;
    std::function<void()> ReleaseAudio;
    // Alarms could not be saved at the end: the user is told (the text is
    // on the standard error stream in any case).
    std::function<void(const QString &text)> TellUnsavedAlarms;
};

class AppCore : public QObject {
    Q_OBJECT
public:
    // The alarm engine runs on the platform's clock, wake timers and clock
    // steps; the program hands in the system's, tests their own.
    explicit AppCore(const QString &programFolder, const AlarmPlatform &platform = {}, QObject *parent = nullptr);
    ~AppCore() override;

    StartupHooks hooks;

    // The loading sequence, once, before the event loop runs.
    void InitForControls();
    // Ends the program in order: settings saved, clock stopped, alarms
    // stopped and written, audio released; then the event loop quits with 0.
    void Exit();
    bool hasExited() const { return m_exited; }

    ProgramPaths paths;
    TSettings settings;
    quint32 OldVolume = kNoSavedVolume;
    bool isClockStarted = false;
    bool isLoaded = false;
    bool isAudioReady = false;

    // Every caller's way to the alarms. It exists from the start; the
    // alarms are loaded by InitForControls.
    AlarmService &alarms() { return m_engine.service(); }

    // The message for a trouble with the alarm store.
    static QString StoreFaultText(StoreFault fault, const QString &path, const QString &reason);

signals:
    void exited();
    // A language file was applied: texts built by code are built again.
    void languageApplied();
    // A trouble with the alarm store, told to the user once.
    void storeFaultReported(const QString &text);

private:
    void ReportStoreFault(StoreFault fault, const QString &reason);
    void OfferRescuedAlarms();
    void RescueUnsavedAlarms(const UnsavedAlarms &unsaved);
    AlarmEngine m_engine;
    bool m_exited = false;
};

} // namespace tikvane

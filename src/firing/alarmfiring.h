#pragma once
// What happens when an alarm comes due: the popup, the sound with its
// repeats, pause, volume and fade-in, and the alarm's actions. Also the
// answer of the popup (acknowledge, delete, snooze, edit).

#include "common/clock.h"
#include "common/datetime.h"
#include "common/timers.h"
#include "platform/audio.h"
#include "poweractions.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <deque>
#include <functional>
#include <optional>

namespace tikvane {

class IShellOpener;
class AlarmService;
class RingingSession;
class SoundPreparer;
struct TAlarmRecord;
class TfrmOnAlarm;

inline constexpr int kRepeatUntilClosed = -100;
inline constexpr quint32 kNoVolumeMark = 99999;

// The operating-system services the firing uses, swapped by tests.
struct FiringServices {
    IAudioPlayer *audio = nullptr;
    TPowerActions *power = nullptr;
    IShellOpener *opener = nullptr;
    std::function<void()> unmuteSpeakers;
    // The pauses, fade-ins and the popups' slides and fades; Qt's when none.
    ITimerSource *timers = nullptr;
    // "Now" for the due time of a missed alarm's popup; the system's when none.
    const IClock *clock = nullptr;
};

class AlarmFiring : public QObject {
    Q_OBJECT
public:
    // oldVolume is the volume saved before an alarm changed it (99999 =
    // nothing saved); it outlives the firing (the editor's preview resets it).
    AlarmFiring(FiringServices services, quint32 &oldVolume, QString pathSounds, QObject *parent = nullptr);
    ~AlarmFiring() override;

    // Where alarms are read and the popup's answers go.
    AlarmService *alarms = nullptr;
    // Opens the alarm editor on an alarm; set once the editor exists.
    std::function<void(const QString &id)> EditAlarmShow;
    // Run first when a play ends: the editor's preview button shows its
    // play picture again.
    std::function<void()> SoundEndedHook;
    // Every popup made, right after it is shown (tests, screenshots).
    std::function<void(TfrmOnAlarm *)> PopupShown;
    // The part of the screen popups keep clear of (the taskbar clock).
    std::function<QRect()> AreaToAvoid;
    // Told of every popup shown and of the last one answered; none in
    // tests that do not ask.
    RingingSession *ringing = nullptr;

    // However many alarms fire at once (a start after a long time away),
    // at most this many popups are on screen, cascaded; the others wait
    // in firing order and come as the shown ones are answered.
    static constexpr int kMaxPopupsShown = 5;
    int waitingPopups() const { return int(m_waiting.size()); }

    void HandleAlarm(const QString &id);
    // From now on the sound of the next due alarm is made ready shortly
    // before its time. Needs `alarms`; the program calls it once.
    void PrepareSoundsAhead();
    void PlayAlarmSound(const QString &fileName);
    void StopAlarmSound();
    void AlarmSoundEnded();
    void AlarmPopupOk(TfrmOnAlarm *Sender, const QString &id, bool isDelete, int RemindMin,
                      std::optional<TDateTime> RemindTime);
    void AlarmPopupEdit(TfrmOnAlarm *Sender, const QString &id);
    // An answer from outside (the bus, the command line): the alarm's
    // popup answers as its OK would, shown or still waiting for a place.
    // False when the alarm has no popup.
    bool AnswerRinging(const QString &id);
    // Any answer to the alarm (another computer's through the sync, the
    // command line's): its popups close and its waiting ones are dropped.
    void AlarmAnswered(const QString &id);
    void OpenAlarmFile(const QString &file, const QString &parameters, int windowStyle);

    // Output volume, left channel in the low 16 bits, right in the high.
    quint32 GetWaveVolume() const;
    void SetWaveVolume(quint32 volume);
    void SetVolumePercent(double percent);
    void RestoreVolume();
    void SetSpeakerMute(bool on);

    // The full path a stored sound name stands for.
    QString SoundPath(const QString &fileName) const;
    bool isSoundPlaying() const;

    ITimer *TimerSoundPause = nullptr;
    ITimer *TimerFadeIn = nullptr;
    AudioStream AudioPlayer = 0;
    int iAlarmSoundTimes = 0;
    int iSoundPause = 0;
    QString sCurrentAlarmSoundFile;
    int glVolume = 0;
    double glFadeIn = 0;
    double glFadeStep = 0;
    double glCurVolume = 0;

    QList<QPointer<TfrmOnAlarm>> openPopups() const;

private:
    QString m_answeringHere;   // the popup's own answer is on its way
    struct PopupContent {
        QString id;
        QString message;
        QString icon;
        bool isDelete = false;
        bool isMissed = false;
        std::optional<TDateTime> due;   // when a missed alarm was due
        TDateTime firedAt = 0;
    };
    void ShowPopup(const QString &id, const QString &message, const QString &icon, bool isDelete, bool isMissed,
                   std::optional<TDateTime> due = std::nullopt);
    std::optional<TDateTime> MissedDueTime(const TAlarmRecord &a, TDateTime now) const;
    void OpenPopup(const PopupContent &content);
    void ShowWaitingPopups();
    void ShowNextPopupSoon();
    void PopupAnswered(TfrmOnAlarm *answered);
    int FreeCascadeStep() const;
    void SoundAlarm(const TAlarmRecord &a);
    void StartAlarmSound(const QString &fileName);
    void PlayForFiring(const QString &fileName);
    void SaveVolume();
    void StartPause();
    void TimerSoundPauseTimer();
    void TimerFadeInTimer();
    void SilenceAlarm();

    FiringServices m_services;
    quint32 &OldVolume;
    QString PathSounds;
    QList<QPointer<TfrmOnAlarm>> m_popups;
    std::deque<PopupContent> m_waiting;
    bool m_playStarted = false;
    // Many alarms firing in one go are heard as one: the sound of the last
    // of them plays once the go is over (each would stop the one before).
    QTimer *m_burst = nullptr;
    QString m_burstSound;
    SoundPreparer *m_preparer = nullptr;
};

// Window style of an alarm's open action → the system's show code.
int ShowCodeForStyle(int windowStyle);

} // namespace tikvane

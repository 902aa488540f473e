#include "alarmfiring.h"

#include "alarms/alarmservice.h"
#include "onalarm.h"
#include "platform/shellopen.h"
#include "ringingsession.h"
#include "soundpreparer.h"

#include <QFileInfo>

#include <cmath>

namespace tikvane {

namespace {
constexpr int kFadeIntervalMs = 100;
constexpr quint32 kChannelMax = 65535;
} // namespace

int ShowCodeForStyle(int windowStyle) {
    switch (windowStyle) {
    case 0:
        return swShowNormal;
    case 1:
        return swShowMaximized;
    case 2:
        return swShowMinimized;
    default:
        return windowStyle;
    }
}

AlarmFiring::AlarmFiring(FiringServices services, quint32 &oldVolume, QString pathSounds, QObject *parent)
    : QObject(parent), m_services(std::move(services)), OldVolume(oldVolume), PathSounds(std::move(pathSounds)) {
    if (!m_services.timers)
        m_services.timers = &ITimerSource::qt();
    if (!m_services.clock)
        m_services.clock = &SystemClock::instance();
    TimerSoundPause = m_services.timers->create(this, QStringLiteral("TimerSoundPause"),
                                                [this] { TimerSoundPauseTimer(); });
    TimerSoundPause->setSingleShot(true);
    TimerFadeIn = m_services.timers->create(this, QStringLiteral("TimerFadeIn"), [this] { TimerFadeInTimer(); });
    TimerFadeIn->setInterval(kFadeIntervalMs);
    m_burst = new QTimer(this);
    m_burst->setSingleShot(true);
    m_burst->setInterval(0);
    connect(m_burst, &QTimer::timeout, this, [this] {
        if (!m_burstSound.isEmpty())
            PlayForFiring(std::exchange(m_burstSound, QString()));
    });
}

AlarmFiring::~AlarmFiring() {
    for (const QPointer<TfrmOnAlarm> &p : std::as_const(m_popups))
        delete p.data();
}

void AlarmFiring::HandleAlarm(const QString &id) {
    const std::optional<TAlarmRecord> found = alarms ? alarms->Find(id) : std::nullopt;
    if (!found)
        return;
    const TAlarmRecord &a = *found;   // a copy: the handlers below may change the alarms

    // The sound first: it starts on the player's own threads while the
    // popup is being built.
    const bool sounding = a.isEnableSound && !a.SoundFileName.isEmpty();
    if (sounding)
        SoundAlarm(a);

    if (a.MessageEnable)
        ShowPopup(id, a.MessageAlarm, a.MessageIcon, a.isAutoDelete, a.isMissed,
                  MissedDueTime(a, m_services.clock->now()));

    if (a.isEnableSound && !sounding)
        return;   // neither sound nor actions

    if (a.isActions && a.isShutdown && m_services.power)
        m_services.power->PowerAction(a.ShutdownAction, a.isShutdownForce);
    if (a.isActions && a.isOpenFile)
        OpenAlarmFile(a.FileForOpen, a.FileParam, a.FileWindowStyle);
}

void AlarmFiring::SoundAlarm(const TAlarmRecord &a) {
    iAlarmSoundTimes = a.SoundSetting == 1 ? kRepeatUntilClosed : a.SoundTimes;
    iSoundPause = a.SoundPause;
    sCurrentAlarmSoundFile = a.SoundFileName;
    if (a.isSoundVolume && a.SoundFade == 0) {
        SaveVolume();
        SetVolumePercent(a.SoundVolume);
    }
    if (a.isSoundVolume && a.SoundFade > 0) {
        SaveVolume();
        SetVolumePercent(0);
        glCurVolume = 0;
        glFadeIn = a.SoundFade;
        glVolume = a.SoundVolume;
        glFadeStep = glVolume / glFadeIn * (TimerFadeIn->interval() / 1000.0);
        TimerFadeIn->start();
    }
    SetSpeakerMute(false);
    StartAlarmSound(a.SoundFileName);
}

void AlarmFiring::PrepareSoundsAhead() {
    if (!alarms || !m_services.audio || m_preparer)
        return;
    m_preparer = new SoundPreparer(*alarms, *m_services.audio, [this](const QString &name) { return SoundPath(name); },
                                   *m_services.timers, *m_services.clock, this);
}

// The first firing of a go plays at once; later ones in the same go only
// leave their sound for the end of it.
void AlarmFiring::StartAlarmSound(const QString &fileName) {
    if (m_burst->isActive()) {
        m_burstSound = fileName;
        return;
    }
    m_burst->start();
    PlayForFiring(fileName);
}

void AlarmFiring::PlayForFiring(const QString &fileName) {
    PlayAlarmSound(fileName);
    // A file that cannot be played leaves no volume behind that a later
    // alarm would inherit.
    if (!m_playStarted) {
        iAlarmSoundTimes = 0;
        TimerFadeIn->stop();
        RestoreVolume();
    }
}

void AlarmFiring::ShowPopup(const QString &id, const QString &message, const QString &icon, bool isDelete,
                            bool isMissed, std::optional<TDateTime> due) {
    m_waiting.push_back(PopupContent{id, message, icon, isDelete, isMissed, due, m_services.clock->now()});
    ShowWaitingPopups();
}

// The firing of a due time comes while the alarm is still on with that
// time past (the next one is computed after the handler). A snooze's time
// is cleared before its firing, so a missed snooze tells none.
std::optional<TDateTime> AlarmFiring::MissedDueTime(const TAlarmRecord &a, TDateTime now) const {
    if (a.isMissed && a.isEnable && a.DateTimeReal > 0 && a.DateTimeReal <= now)
        return a.DateTimeReal;
    return std::nullopt;
}

// Fills the free places on screen from the waiting popups, in order.
void AlarmFiring::ShowWaitingPopups() {
    while (!m_waiting.empty() && openPopups().size() < kMaxPopupsShown) {
        const PopupContent next = std::move(m_waiting.front());
        m_waiting.pop_front();
        OpenPopup(next);
    }
}

// Once the answered popup has begun to close and left its place.
void AlarmFiring::ShowNextPopupSoon() {
    QMetaObject::invokeMethod(this, &AlarmFiring::ShowWaitingPopups, Qt::QueuedConnection);
}

// The popup begins to close once its answer is given; a waiting one takes
// its place, or the ringing is over.
void AlarmFiring::PopupAnswered(TfrmOnAlarm *answered) {
    ShowNextPopupSoon();
    if (!ringing || !m_waiting.empty())
        return;
    for (const QPointer<TfrmOnAlarm> &p : openPopups())
        if (p != answered)
            return;
    ringing->allAnswered();
}

// The lowest cascade step no open popup holds.
int AlarmFiring::FreeCascadeStep() const {
    QList<int> taken;
    for (const QPointer<TfrmOnAlarm> &p : openPopups())
        taken << p->cascadeStep();
    int step = 0;
    while (taken.contains(step))
        ++step;
    return step;
}

void AlarmFiring::OpenPopup(const PopupContent &content) {
    m_popups.removeAll(nullptr);
    // Independent top level: it neither hides nor minimises with any
    // other window of the program.
    auto *popup = new TfrmOnAlarm(*m_services.timers);
    popup->FOnAlarmPressOk = [this](TfrmOnAlarm *s, const QString &i, bool del, int min,
                                    std::optional<TDateTime> at) {
        AlarmPopupOk(s, i, del, min, at);
        PopupAnswered(s);
    };
    popup->FOnAlarmPressEdit = [this](TfrmOnAlarm *s, const QString &i) {
        AlarmPopupEdit(s, i);
        PopupAnswered(s);
    };
    popup->setPlacement(FreeCascadeStep(), AreaToAvoid ? AreaToAvoid() : QRect());
    m_popups.append(popup);
    if (content.due)
        popup->setDueTime(*content.due, content.firedAt);
    popup->ShowOnAlarm(content.id, content.message, content.icon, content.isDelete, content.isMissed);
    if (ringing)
        ringing->popupShown();
    if (PopupShown)
        PopupShown(popup);
}

QList<QPointer<TfrmOnAlarm>> AlarmFiring::openPopups() const {
    QList<QPointer<TfrmOnAlarm>> open;
    for (const QPointer<TfrmOnAlarm> &p : m_popups)
        if (p && !p->isClosing())
            open.append(p);
    return open;
}

QString AlarmFiring::SoundPath(const QString &fileName) const {
    // A store written on Windows marks full paths with a backslash.
    if (fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')))
        return fileName;
    return PathSounds + fileName;
}

void AlarmFiring::PlayAlarmSound(const QString &fileName) {
    m_playStarted = false;
    IAudioPlayer *audio = m_services.audio;
    const QString path = SoundPath(fileName);
    if (!audio || !QFileInfo(path).isFile())
        return;
    audio->stop(AudioPlayer);
    AudioPlayer = audio->createStream(path);
    if (AudioPlayer == 0)
        return;
    m_playStarted = audio->play(AudioPlayer);
    audio->notifyAtEnd(AudioPlayer, [this] { AlarmSoundEnded(); });
}

void AlarmFiring::StopAlarmSound() {
    if (m_services.audio)
        m_services.audio->stop(AudioPlayer);
}

bool AlarmFiring::isSoundPlaying() const {
    return m_services.audio && m_services.audio->isPlaying(AudioPlayer);
}

void AlarmFiring::AlarmSoundEnded() {
    if (SoundEndedHook)
        SoundEndedHook();
    if (iAlarmSoundTimes == kRepeatUntilClosed) {
        StartPause();
        return;
    }
    --iAlarmSoundTimes;
    if (iAlarmSoundTimes > 0) {
        StartPause();
    } else if (iAlarmSoundTimes == 0) {
        TimerFadeIn->stop();
        RestoreVolume();
    }
}

void AlarmFiring::StartPause() {
    // One extra millisecond: a pause of 0 s still goes through the timer.
    TimerSoundPause->setInterval(iSoundPause * 1000 + 1);
    TimerSoundPause->start();
    // The next play is ready when the pause is over.
    if (m_services.audio)
        m_services.audio->prepare(SoundPath(sCurrentAlarmSoundFile));
}

void AlarmFiring::TimerSoundPauseTimer() {
    TimerSoundPause->stop();
    PlayAlarmSound(sCurrentAlarmSoundFile);
}

void AlarmFiring::TimerFadeInTimer() {
    if (glFadeIn < 0) {
        TimerFadeIn->stop();
        return;
    }
    if (glCurVolume > 100)
        glCurVolume = 100;
    SetVolumePercent(std::round(glCurVolume));
    glFadeIn -= TimerFadeIn->interval() / 1000.0;
    glCurVolume += glFadeStep;
}

void AlarmFiring::SilenceAlarm() {
    m_burstSound.clear();
    iAlarmSoundTimes = 0;
    TimerSoundPause->stop();
    TimerFadeIn->stop();
    StopAlarmSound();
    RestoreVolume();
}

void AlarmFiring::AlarmPopupOk(TfrmOnAlarm *, const QString &id, bool isDelete, int RemindMin,
                               std::optional<TDateTime> RemindTime) {
    SilenceAlarm();
    m_answeringHere = id;
    if (alarms)
        alarms->Dismiss(id, AlarmAnswer{isDelete, RemindMin, RemindTime});
    m_answeringHere.clear();
}

void AlarmFiring::AlarmAnswered(const QString &id) {
    if (id == m_answeringHere)
        return;
    std::erase_if(m_waiting, [&](const PopupContent &c) { return c.id == id; });
    bool closed = false;
    for (const QPointer<TfrmOnAlarm> &p : openPopups())
        if (p->sID == id && !p->isClosing()) {
            p->CloseAnsweredElsewhere();
            PopupAnswered(p);
            closed = true;
        }
    // The sound goes with the last popup; another alarm still ringing keeps it.
    if (closed && openPopups().isEmpty())
        SilenceAlarm();
}

bool AlarmFiring::AnswerRinging(const QString &id) {
    bool answered = false;
    for (const QPointer<TfrmOnAlarm> &p : openPopups()) {
        if (p->sID == id) {
            p->PressOk();
            answered = true;
        }
    }
    for (auto it = m_waiting.begin(); it != m_waiting.end();) {
        if (it->id != id) {
            ++it;
            continue;
        }
        const bool remove = it->isDelete;
        it = m_waiting.erase(it);
        if (!answered) {
            AlarmPopupOk(nullptr, id, remove, 0, std::nullopt);
            PopupAnswered(nullptr);
        }
        answered = true;
    }
    return answered;
}

void AlarmFiring::AlarmPopupEdit(TfrmOnAlarm *, const QString &id) {
    SilenceAlarm();
    if (EditAlarmShow)
        EditAlarmShow(id);
}

void AlarmFiring::OpenAlarmFile(const QString &file, const QString &parameters, int windowStyle) {
    if (file.isEmpty() || !m_services.opener)
        return;
    const QString folder = QFileInfo(file).absolutePath();
    m_services.opener->open(file, parameters, folder, ShowCodeForStyle(windowStyle));
}

// The "output volume" is the player's own level: the alarm never touches
// the user's system mixer.
quint32 AlarmFiring::GetWaveVolume() const {
    if (!m_services.audio)
        return 0;
    const quint32 channel = quint32(std::lround(qBound(0.0, m_services.audio->volume(), 1.0) * kChannelMax));
    return channel | (channel << 16);
}

void AlarmFiring::SetWaveVolume(quint32 volume) {
    if (!m_services.audio)
        return;
    const quint32 left = volume & 0xFFFF;
    const quint32 right = volume >> 16;
    m_services.audio->setVolume(double(qMax(left, right)) / kChannelMax);
}

void AlarmFiring::SetVolumePercent(double percent) {
    // Clamped: a hand-edited volume above 100 must not wrap to a whisper.
    const quint16 x = quint16(int(qBound(0.0, percent, 100.0) / 100.0 * kChannelMax));
    SetWaveVolume(quint32(x) * 65537u);
}

void AlarmFiring::SaveVolume() {
    // Only the user's own level is saved: an alarm that starts while
    // another one's custom volume is in force must not make that
    // volume the one restored.
    if (OldVolume == kNoVolumeMark)
        OldVolume = GetWaveVolume();
}

void AlarmFiring::RestoreVolume() {
    if (OldVolume != kNoVolumeMark) {
        SetWaveVolume(OldVolume);
        OldVolume = kNoVolumeMark;
    }
}

void AlarmFiring::SetSpeakerMute(bool on) {
    // Only unmuting is ever asked for.
    if (!on && m_services.unmuteSpeakers)
        m_services.unmuteSpeakers();
}

} // namespace tikvane

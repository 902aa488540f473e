#pragma once
// Shortly before the next alarm is due, the sound it will play is made
// ready in the player: at its second the play only has to start.

#include "common/clock.h"
#include "common/datetime.h"

#include <QObject>
#include <functional>

namespace tikvane {

class AlarmService;
class IAudioPlayer;
class ITimer;
class ITimerSource;

class SoundPreparer : public QObject {
public:
    // How long before the due time the sound is prepared: ample for a
    // player to load its file on a busy machine.
    static constexpr int kLeadMs = 3000;
    // The longest single wait: after a clock step or a suspend the time
    // left is looked at again.
    static constexpr int kLongestWaitMs = 60000;

    // `soundPath` gives the full path of a stored sound name.
    SoundPreparer(const AlarmService &alarms, IAudioPlayer &audio, std::function<QString(const QString &)> soundPath,
                  ITimerSource &timers, const IClock &clock, QObject *parent = nullptr);

    // The sound name of the alarm that will play at `due`: the first, in
    // firing order, due or snoozed then with a sound; empty when none.
    QString SoundDueAt(TDateTime due) const;

private:
    double MsUntil(TDateTime due) const;
    void Schedule();
    void TimerRanOut();

    const AlarmService &m_alarms;
    IAudioPlayer &m_audio;
    std::function<QString(const QString &)> m_soundPath;
    const IClock &m_clock;
    ITimer *m_timer;
};

} // namespace tikvane

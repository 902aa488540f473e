#include "soundpreparer.h"

#include "alarms/alarmservice.h"
#include "common/timers.h"
#include "platform/audio.h"

#include <algorithm>

namespace tikvane {

SoundPreparer::SoundPreparer(const AlarmService &alarms, IAudioPlayer &audio,
                             std::function<QString(const QString &)> soundPath, ITimerSource &timers,
                             const IClock &clock, QObject *parent)
    : QObject(parent), m_alarms(alarms), m_audio(audio), m_soundPath(std::move(soundPath)), m_clock(clock),
      m_timer(timers.create(this, QStringLiteral("TimerPrepareSound"), [this] { TimerRanOut(); })) {
    m_timer->setSingleShot(true);
    connect(&alarms.monitor(), &AlarmMonitor::nextDueChanged, this, &SoundPreparer::Schedule);
    Schedule();
}

double SoundPreparer::MsUntil(TDateTime due) const {
    return m_clock.realSecondsBetween(m_clock.now(), due) * 1000.0;
}

// Waits until the lead time before the next due time. Within it the
// preparing still goes through the timer: a change told in the middle of
// a firing must not hold up that firing's popup.
void SoundPreparer::Schedule() {
    m_timer->stop();
    const TDateTime due = m_alarms.monitor().NextDueTime();
    if (due == 0)
        return;
    const double leftMs = MsUntil(due);
    if (!(leftMs > 0))
        return;
    m_timer->setInterval(leftMs > kLeadMs ? int(std::min(leftMs - kLeadMs + 1, double(kLongestWaitMs))) : 0);
    m_timer->start();
}

// A due time already past is the firing's own business.
void SoundPreparer::TimerRanOut() {
    const TDateTime due = m_alarms.monitor().NextDueTime();
    if (due == 0)
        return;
    const double leftMs = MsUntil(due);
    if (leftMs > kLeadMs) {
        Schedule();
        return;
    }
    const QString sound = leftMs > 0 ? SoundDueAt(due) : QString();
    if (!sound.isEmpty())
        m_audio.prepare(m_soundPath(sound));
}

QString SoundPreparer::SoundDueAt(TDateTime due) const {
    for (int i = 0; i < m_alarms.Count(); ++i) {
        const TAlarmRecord &r = m_alarms.At(i);
        const bool dueThen = (r.isEnable && r.DateTimeReal == due) || r.DateTimeAlarmRemind == due;
        if (dueThen && r.isEnableSound && !r.SoundFileName.isEmpty())
            return r.SoundFileName;
    }
    return {};
}

} // namespace tikvane

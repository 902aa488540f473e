#pragma once
// The monitor: a 900 ms tick looks for due alarms and snoozes, and one
// precise timer is armed for the next due time, so an alarm fires on its
// second. Wall-clock steps and resumes come from the clock-step source.

#include "alarms.h"
#include "alarmstore.h"
#include "common/clock.h"
#include "platform/clocksteps.h"

#include <QObject>
#include <QTimer>
#include <functional>

namespace tikvane {

inline constexpr int kMonitorIntervalMs = 900;
inline constexpr double kLatenessLimitSeconds = 5.0;
// A wall-clock step forward shorter than this does not make the alarms it
// jumped over late; a longer one is handled like time the program missed.
inline constexpr double kStepGraceSeconds = 60.0;
// An alarm with "wake up" that came due this short a time before the
// computer finished waking still counts as on time.
inline constexpr double kWakeGraceSeconds = 60.0;

class AlarmMonitor : public QObject {
    Q_OBJECT
public:
    AlarmMonitor(TAlarms &records, AlarmStore &store, const IClock &clock, IClockSteps &steps,
                 QObject *parent = nullptr);
    ~AlarmMonitor() override;

    // An alarm came due (isMissed tells whether it came late).
    std::function<void(const QString &id)> fire;
    // The next due time of an alarm that fired; the edit is told.
    std::function<void(TAlarmRecord &r)> reschedule;
    // The due time of an alarm moved with the wall clock; the edit is told.
    std::function<void(TAlarmRecord &r)> dueTimeMoved;

    void Start();
    void Stop();
    void CheckAlarms();
    // A change made this alarm due sooner than the precise timer knew.
    void NoteDueTime(const TAlarmRecord &r);
    // Records changed in ways NoteDueTime did not see: look at all of them.
    void Forget() { m_earliestKnown = false; }

    QTimer *Timer() const { return m_timer; }
    // The precise single-shot timer and the moment it is armed for (0 when
    // nothing is due at all).
    QTimer *DueTimer() const { return m_dueTimer; }
    TDateTime NextDueTime() const { return m_nextDue; }

signals:
    // NextDueTime() is another time now (or none): whoever gets ready for
    // the next alarm ahead of it looks again.
    void nextDueChanged();

private:
    void SetNextDue(TDateTime next);
    void CheckAlarm(int index, TDateTime now);
    // Seconds the wall clock went back since the last look; 0 when it did not.
    double WallClockWentBack(const ClockChange &change, TDateTime now) const;
    void KeepIntervalsInRealTime(double wentBackSeconds, TDateTime now);
    void Save(const QString &id) { m_store.Queue(id, AlarmStore::Op::Write); }
    // Seconds of real time the alarm is late, less what a short forward
    // step of the clock or the wake-up of the computer account for.
    double Lateness(const TAlarmRecord &r, TDateTime due, TDateTime now) const;
    void ArmDueTimer(TDateTime now);
    void ArmDueTimerFor(TDateTime next, TDateTime now);
    void DueTimerTimeout();

    TAlarms &m_records;
    AlarmStore &m_store;
    const IClock &m_clock;
    IClockSteps &m_steps;
    QTimer *m_timer;
    QTimer *m_dueTimer;
    // When the precise timer fires (0 = not armed) and the earliest due
    // or snooze time of all alarms. While the earliest is known and has
    // not come, a tick looks at no alarm.
    TDateTime m_nextDue = 0;
    TDateTime m_toldNextDue = 0;
    TDateTime m_earliest = 0;
    bool m_earliestKnown = false;
    // Forgiveness for the check in progress: a short forward step, a resume.
    double m_stepGrace = 0;
    bool m_afterResume = false;
    // The wall clock at the last look (0 before the first).
    TDateTime m_lastLook = 0;
};

} // namespace tikvane

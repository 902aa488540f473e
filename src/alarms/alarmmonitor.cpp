#include "alarmmonitor.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tikvane {

namespace {
constexpr TDateTime kNever = std::numeric_limits<double>::infinity();
// A wait longer than this ends half of it early and looks again, so that
// the timer stays exact whatever the clocks did meanwhile.
constexpr qint64 kLongestWaitMs = 60000;
// Zones change their offset by whole quarter hours.
constexpr double kOffsetStepSeconds = 900;
// How many records ahead the walk over every alarm asks for.
constexpr int kReadAhead = 16;

// Intervals of seconds, minutes and hours count real time: the wall clock
// going back leaves as much real time to wait as before. Days and weeks,
// like every other type, keep to the wall clock.
bool CountsRealTime(const TAlarmRecord &r) {
    return r.TypeAlarm == atRegular && r.tRegularUnits <= ruHours;
}

bool FiresWhenMissed(const TAlarmRecord &r) {
    if (r.TypeAlarm == atHourly)
        return false;
    return !(r.TypeAlarm == atRegular && r.tRegularUnits <= ruHours);
}

// Earliest due or snooze time of one alarm; +inf when it has none.
TDateTime EarliestOf(const TAlarmRecord &r) {
    TDateTime t = r.isEnable ? r.DateTimeReal : kNever;
    if (r.DateTimeAlarmRemind != 0 && r.DateTimeAlarmRemind < t)
        t = r.DateTimeAlarmRemind;
    return t;
}

// Whether the alarm is due or its snooze is over.
bool NeedsCheck(const TAlarmRecord &r, TDateTime now) {
    return (r.isEnable && now > r.DateTimeReal) || (r.DateTimeAlarmRemind != 0 && now > r.DateTimeAlarmRemind);
}

// Earliest due or snooze time of the alarm still to come after now.
TDateTime NextAfter(const TAlarmRecord &r, TDateTime now) {
    TDateTime t = kNever;
    if (r.isEnable && r.DateTimeReal > now)
        t = r.DateTimeReal;
    if (r.DateTimeAlarmRemind != 0 && r.DateTimeAlarmRemind > now && r.DateTimeAlarmRemind < t)
        t = r.DateTimeAlarmRemind;
    return t;
}

} // namespace

AlarmMonitor::AlarmMonitor(TAlarms &records, AlarmStore &store, const IClock &clock, IClockSteps &steps,
                           QObject *parent)
    : QObject(parent), m_records(records), m_store(store), m_clock(clock), m_steps(steps), m_timer(new QTimer(this)),
      m_dueTimer(new QTimer(this)) {
    m_timer->setInterval(kMonitorIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &AlarmMonitor::CheckAlarms);
    m_dueTimer->setSingleShot(true);
    m_dueTimer->setTimerType(Qt::PreciseTimer);
    connect(m_dueTimer, &QTimer::timeout, this, &AlarmMonitor::DueTimerTimeout);
    m_steps.onClockSet = [this] { CheckAlarms(); };
}

AlarmMonitor::~AlarmMonitor() { m_steps.onClockSet = nullptr; }

void AlarmMonitor::Start() {
    m_lastLook = 0;
    m_timer->start();
    ArmDueTimer(m_clock.now());
}

void AlarmMonitor::Stop() {
    m_timer->stop();
    m_dueTimer->stop();
    SetNextDue(0);
}

double AlarmMonitor::Lateness(const TAlarmRecord &r, TDateTime due, TDateTime now) const {
    double late = m_clock.realSecondsBetween(due, now) - m_stepGrace;
    if (m_afterResume && r.isWakeUp && late <= kWakeGraceSeconds)
        late = 0;
    return late;
}

void AlarmMonitor::CheckAlarms() {
    const TDateTime now = m_clock.now();
    const ClockChange change = m_steps.sinceLastLook();
    const double wentBack = WallClockWentBack(change, now);
    m_lastLook = now;
    const bool clockMoved = change.steppedSeconds != 0 || change.resumed || wentBack > 0;
    // Nothing can be due before the earliest time: the tick looks at no
    // alarm at all.
    if (m_earliestKnown && !clockMoved && !(now > m_earliest))
        return;
    // A step forward of less than a minute over an alarm's time does not
    // make it late; a longer one is time the program missed. A step back
    // fires nothing twice (due times only move on), and interval alarms
    // keep their real time to wait.
    m_stepGrace = change.steppedSeconds > 0 && change.steppedSeconds < kStepGraceSeconds ? change.steppedSeconds : 0;
    m_afterResume = change.resumed;
    m_earliestKnown = true;
    TDateTime earliest = kNever;
    TDateTime next = kNever;
    {
        const AlarmStore::Batch batch(m_store);
        if (wentBack > 0)
            KeepIntervalsInRealTime(wentBack, now);
        for (int i = 0; i < m_records.Count(); ++i) {
            // Records lie apart on the heap and are cold after a store
            // write: ask for the ones ahead while this one is looked at.
            if (i + kReadAhead < m_records.Count())
                __builtin_prefetch(&m_records.At(i + kReadAhead));
            // Most alarms are not due: they are only read, with no call
            // that could change the collection under the loop.
            if (NeedsCheck(m_records.At(i), now)) {
                CheckAlarm(i, now);
                if (i >= m_records.Count())
                    break;
            }
            const TAlarmRecord &r = m_records.At(i);
            earliest = std::min(earliest, EarliestOf(r));
            next = std::min(next, NextAfter(r, now));
        }
    }
    m_stepGrace = 0;
    m_afterResume = false;
    m_earliest = earliest;
    ArmDueTimerFor(next, now);
}

// A step back of the system's clock is told by the clock-step source. The
// autumn change of the zone's offset is no step of the system's clock: it
// shows only as the wall clock going back between two looks.
double AlarmMonitor::WallClockWentBack(const ClockChange &change, TDateTime now) const {
    if (change.steppedSeconds < 0)
        return -change.steppedSeconds;
    if (m_lastLook == 0 || change.steppedSeconds != 0 || change.resumed)
        return 0;
    const double back = (m_lastLook - now) * 86400.0;
    return std::max(0.0, std::round(back / kOffsetStepSeconds) * kOffsetStepSeconds);
}

// Before the clock went back, an interval alarm was due some real time
// ahead; it still is. Without this its due time, a wall-clock reading,
// would come only once the clock had made up the lost time: an "every
// minute" alarm would be silent for the hour.
void AlarmMonitor::KeepIntervalsInRealTime(double wentBackSeconds, TDateTime now) {
    for (int i = 0; i < m_records.Count(); ++i) {
        TAlarmRecord &r = m_records.At(i);
        // The first time of one not yet started is the start the user set
        // on the wall clock.
        if (!r.isEnable || !CountsRealTime(r) || !(r.DateTimeReal > now) || r.DateTimeReal == r.tRegualarFromTime)
            continue;
        if (r.isEnableAfterBefore) {
            // The window is on the wall clock: look for the next time anew.
            reschedule(r);
        } else {
            r.DateTimeReal -= wentBackSeconds / 86400.0;
            if (dueTimeMoved)
                dueTimeMoved(r);
        }
        Save(r.id);
    }
}

// The due-time check, then the snooze check, of the alarm at `index`.
void AlarmMonitor::CheckAlarm(int index, TDateTime now) {
    TAlarmRecord *r = &m_records.At(index);
    if (!NeedsCheck(*r, now))
        return;
    const bool due = r->isEnable && now > r->DateTimeReal;
    // The handler must not remove alarms, but a stale pointer would be
    // fatal: make sure the record is still where it was.
    const auto stillThere = [&] { return index < m_records.Count() && &m_records.At(index) == r; };
    const QString id = r->id;
    bool fired = false;
    if (due) {
        const bool late = Lateness(*r, r->DateTimeReal, now) > kLatenessLimitSeconds;
        r->isMissed = late;
        if (!late || FiresWhenMissed(*r)) {
            fire(id);
            fired = true;
        }
        if (!stillThere())
            return;
        r->isUsed = true;
        reschedule(*r);
        Save(id);
    }
    if (r->DateTimeAlarmRemind != 0 && now > r->DateTimeAlarmRemind) {
        const bool late = Lateness(*r, r->DateTimeAlarmRemind, now) > kLatenessLimitSeconds;
        r->DateTimeAlarmRemind = 0;
        // Due and snoozed in the same tick: one firing, one popup.
        if (!fired) {
            r->isMissed = late;
            fire(id);
            if (!stillThere())
                return;
        }
        r->isUsed = true;
        Save(id);
    }
}

void AlarmMonitor::NoteDueTime(const TAlarmRecord &r) {
    if (m_earliestKnown)
        m_earliest = std::min(m_earliest, EarliestOf(r));
    const TDateTime now = m_clock.now();
    const TDateTime t = NextAfter(r, now);
    if (t != kNever && (m_nextDue == 0 || t < m_nextDue))
        ArmDueTimerFor(t, now);
}

void AlarmMonitor::ArmDueTimer(TDateTime now) {
    TDateTime next = kNever;
    for (int i = 0; i < m_records.Count(); ++i)
        next = std::min(next, NextAfter(m_records.At(i), now));
    ArmDueTimerFor(next, now);
}

// One precise timer for the earliest time still to come, just past it: an
// alarm is due once now is later than its time.
void AlarmMonitor::ArmDueTimerFor(TDateTime next, TDateTime now) {
    if (next == kNever) {
        m_dueTimer->stop();
        SetNextDue(0);
        return;
    }
    SetNextDue(next);
    // (Whole milliseconds: the date-time value carries rounding dust.) In
    // floating point until clamped: a hand-edited date centuries away is
    // beyond any integer.
    double waitMs = std::ceil(m_clock.realSecondsBetween(now, next) * 1000.0 - 1e-3) + 1;
    if (waitMs > double(kLongestWaitMs))
        waitMs -= double(kLongestWaitMs / 2);   // wake early and look again
    if (!(waitMs >= 1))
        waitMs = 1;
    m_dueTimer->start(int(std::min(waitMs, double(std::numeric_limits<int>::max()))));
}

// Told only when the time differs from the one last told: the precise
// timer's own run-out and re-arm for the same alarm is no change.
void AlarmMonitor::SetNextDue(TDateTime next) {
    m_nextDue = next;
    if (next == m_toldNextDue)
        return;
    m_toldNextDue = next;
    emit nextDueChanged();
}

void AlarmMonitor::DueTimerTimeout() {
    m_nextDue = 0;
    m_earliestKnown = false;
    CheckAlarms();
}

} // namespace tikvane

// The collection's monitor tick, its precise timer and the snooze.

#include "alarms.h"

#include <cmath>
#include <limits>

namespace tikvane {

namespace {
constexpr TDateTime kNever = std::numeric_limits<double>::infinity();
// A wait longer than this ends half of it early and looks again, so that
// the timer stays exact whatever the clocks did meanwhile.
constexpr qint64 kLongestWaitMs = 60000;

bool FiresWhenMissed(const TAlarmRecord &r) {
    if (r.TypeAlarm == atHourly)
        return false;
    return !(r.TypeAlarm == atRegular && r.tRegularUnits <= ruHours);
}
} // namespace

TDateTime TAlarms::EarliestOf(const TAlarmRecord &r) {
    TDateTime t = r.isEnable ? r.DateTimeReal : kNever;
    if (r.DateTimeAlarmRemind != 0 && r.DateTimeAlarmRemind < t)
        t = r.DateTimeAlarmRemind;
    return t;
}

// Seconds of real time the alarm is late, less what a short forward step
// of the clock or the wake-up of the computer account for.
double TAlarms::Lateness(const TAlarmRecord &r, TDateTime due, TDateTime now) const {
    double late = m_clock.realSecondsBetween(due, now) - m_stepGrace;
    if (m_afterResume && r.isWakeUp && late <= kWakeGraceSeconds)
        late = 0;
    return late;
}

void TAlarms::CheckAlarms() {
    const TDateTime now = m_clock.now();
    const ClockChange change = m_steps->sinceLastLook();
    const bool clockMoved = change.steppedSeconds != 0 || change.resumed;
    // Nothing can be due before the earliest time: the tick looks at no
    // alarm at all.
    if (m_earliestKnown && !clockMoved && !(now > m_earliest))
        return;
    // A step forward of less than a minute over an alarm's time does not
    // make it late; a longer one is time the program missed. A step back
    // needs nothing: due times only move on, so nothing fires twice.
    m_stepGrace = change.steppedSeconds > 0 && change.steppedSeconds < kStepGraceSeconds ? change.steppedSeconds : 0;
    m_afterResume = change.resumed;
    m_earliestKnown = true;
    TDateTime earliest = kNever;
    TDateTime next = kNever;
    {
        const Batch batch(*this);
        const size_t count = AlarmDataBase.size();
        for (size_t i = 0; i < count && i < AlarmDataBase.size(); ++i) {
            CheckAlarm(i, now);
            if (i < AlarmDataBase.size()) {
                const TAlarmRecord &r = *AlarmDataBase[i];
                earliest = std::min(earliest, EarliestOf(r));
                next = std::min(next, NextAfter(r, now));
            }
        }
    }
    m_stepGrace = 0;
    m_afterResume = false;
    m_earliest = earliest;
    ArmDueTimerFor(next, now);
}

// The due-time check, then the snooze check, of the alarm at `index`.
void TAlarms::CheckAlarm(size_t index, TDateTime now) {
    TAlarmRecord *r = AlarmDataBase[index].get();
    const bool due = r->isEnable && now > r->DateTimeReal;
    if (!due && !(r->DateTimeAlarmRemind != 0 && now > r->DateTimeAlarmRemind))
        return;
    // The handler must not remove alarms, but a stale pointer would be
    // fatal: make sure the record is still where it was.
    const auto stillThere = [&] { return index < AlarmDataBase.size() && AlarmDataBase[index].get() == r; };
    const QString id = r->id;
    bool fired = false;
    if (due) {
        const bool late = Lateness(*r, r->DateTimeReal, now) > kLatenessLimitSeconds;
        r->isMissed = late;
        if (!late || FiresWhenMissed(*r)) {
            DoAlarm(id);
            fired = true;
        }
        if (!stillThere())
            return;
        r->isUsed = true;
        ComputeDueTimeOf(*r);
        SaveAlarm(id);
    }
    if (r->DateTimeAlarmRemind != 0 && now > r->DateTimeAlarmRemind) {
        const bool late = Lateness(*r, r->DateTimeAlarmRemind, now) > kLatenessLimitSeconds;
        r->DateTimeAlarmRemind = 0;
        // Due and snoozed in the same tick: one firing, one popup.
        if (!fired) {
            r->isMissed = late;
            DoAlarm(id);
            if (!stillThere())
                return;
        }
        r->isUsed = true;
        SaveAlarm(id);
    }
}

// Earliest due or snooze time of the alarm still to come after now.
TDateTime TAlarms::NextAfter(const TAlarmRecord &r, TDateTime now) {
    TDateTime t = kNever;
    if (r.isEnable && r.DateTimeReal > now)
        t = r.DateTimeReal;
    if (r.DateTimeAlarmRemind != 0 && r.DateTimeAlarmRemind > now && r.DateTimeAlarmRemind < t)
        t = r.DateTimeAlarmRemind;
    return t;
}

void TAlarms::NoteDueTime(const TAlarmRecord &r) {
    if (m_earliestKnown)
        m_earliest = std::min(m_earliest, EarliestOf(r));
    const TDateTime now = m_clock.now();
    const TDateTime t = NextAfter(r, now);
    if (t != kNever && (m_nextDue == 0 || t < m_nextDue))
        ArmDueTimerFor(t, now);
}

void TAlarms::ArmDueTimer(TDateTime now) {
    TDateTime next = kNever;
    for (const auto &r : AlarmDataBase)
        next = std::min(next, NextAfter(*r, now));
    ArmDueTimerFor(next, now);
}

// One precise timer for the earliest time still to come, just past it: an
// alarm is due once now is later than its time.
void TAlarms::ArmDueTimerFor(TDateTime next, TDateTime now) {
    if (next == kNever) {
        m_dueTimer->stop();
        m_nextDue = 0;
        return;
    }
    m_nextDue = next;
    // (Whole milliseconds: the date-time value carries rounding dust.)
    qint64 waitMs = qint64(std::ceil(m_clock.realSecondsBetween(now, next) * 1000.0 - 1e-3)) + 1;
    if (waitMs > kLongestWaitMs)
        waitMs -= kLongestWaitMs / 2;   // wake early and look again
    m_dueTimer->start(int(std::clamp<qint64>(waitMs, 1, std::numeric_limits<int>::max())));
}

void TAlarms::DueTimerTimeout() {
    m_nextDue = 0;
    m_earliestKnown = false;
    CheckAlarms();
}

bool TAlarms::RemindMeLater(const QString &id, int minutes, TDateTime timeOfDay) {
    TAlarmRecord *r = Find(id);
    if (!r)
        return false;
    const TDateTime now = m_clock.now();
    if (minutes != 0) {
        r->DateTimeAlarmRemind = now + double(minutes) * kMinute;
    } else {
        const int hour = DecodeDateTime(timeOfDay).hour;
        const DateTimeParts today = DecodeDateTime(now);
        TDateTime t = m_clock.existingWallTime(EncodeDateTime(today.year, today.month, today.day, hour));
        if (!(t > now))
            t = m_clock.existingWallTime(EncodeDateTime(today.year, today.month, today.day, hour) + 1);
        r->DateTimeAlarmRemind = t;
    }
    NoteDueTime(*r);
    SaveAlarm(id);
    DoAlarmEdited(*r);
    return true;
}

} // namespace tikvane

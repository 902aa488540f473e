#include "alarmschedule.h"

#include <cmath>

namespace tikvane {

namespace {

// Window tests compare whole milliseconds of the day, so that a candidate
// that lands exactly on a window edge is outside it whatever the rounding.
qint64 MsOfDay(TDateTime t) {
    return std::llround(std::fabs(TimeOf(t)) * 86400000.0) % 86400000;
}

bool InWindow(TDateTime t, qint64 afterMs, qint64 beforeMs) {
    const qint64 ms = MsOfDay(t);
    return afterMs < ms && ms < beforeMs;
}

// First candidate start + k*step (k = 0 … steps) inside the daily window and
// later than now; start + (steps + 1)*step when there is none. Jumps over
// the candidates that cannot qualify, so a one-second step stays cheap.
TDateTime WindowSearch(TDateTime start, double step, qint64 steps, TDateTime now, TDateTime after,
                       TDateTime before) {
    const qint64 a = MsOfDay(after);
    const qint64 b = MsOfDay(before);
    const auto fallback = [&] { return start + double(steps + 1) * step; };
    if (a >= b || step <= 0)
        return fallback();
    qint64 k = 0;
    while (k <= steps) {
        const TDateTime t = start + double(k) * step;
        if (now < t && InWindow(t, a, b))
            return t;
        // Next point worth testing: past now, then the window's start.
        TDateTime target;
        if (!(now < t))
            target = now;
        else if (MsOfDay(t) <= a)
            target = DateOf(t) + double(a) / 86400000.0;
        else
            target = DateOf(t) + 1 + double(a) / 86400000.0;
        const double jump = std::floor((target - t) / step);
        k += jump >= 1 ? qint64(std::min(jump, double(steps + 1))) : 1;
    }
    return fallback();
}

} // namespace

AlarmSchedule::DueResult AlarmSchedule::ComputeDueTime(TAlarmRecord &r) {
    DueResult result = DueResult::RaiseEvent;
    switch (r.TypeAlarm) {
    case atOnce: result = ComputeOnce(r); break;
    case atHourly: result = ComputeHourly(r); break;
    case atDaily:
    case atMonthly:
    case atAnnualy: result = ComputeDayBased(r); break;
    case atRegular: result = ComputeRegular(r); break;
    default:
        // A hand-edited type: nothing can be computed for it.
        SwitchOffUnschedulable(r);
        break;
    }
    return result;
}

// An alarm whose next time cannot be found would otherwise stay due and
// fire on every tick: it is switched off instead.
void AlarmSchedule::SwitchOffUnschedulable(TAlarmRecord &r) {
    r.isEnable = false;
}

// Due times are wall-clock times; one that the spring change of the
// clocks skips comes when the clocks show it an hour on (an Hourly alarm
// due at 02:00 fires at the 03:00 that follows the jump).
void AlarmSchedule::SettleDueTime(TAlarmRecord &r) {
    r.DateTimeReal = m_clock.existingWallTime(r.DateTimeReal);
}

AlarmSchedule::DueResult AlarmSchedule::ComputeOnce(TAlarmRecord &r) {
    r.DateTimeReal = r.DateTimeAlarm;
    SettleDueTime(r);
    // Whether its time is still to come is asked of the time as set, not
    // as settled: one in the skipped hour that fired at the change would
    // otherwise count as still to come and fire again an hour on.
    if (r.DateTimeAlarm > m_clock.now() || !r.isUsed)
        return DueResult::NoEvent;
    r.isEnable = false;
    return r.isAutoDelete ? DueResult::NoEvent : DueResult::RaiseEvent;
}

AlarmSchedule::DueResult AlarmSchedule::ComputeHourly(TAlarmRecord &r) {
    if (!r.isEnable)
        return DueResult::NoEvent;
    r.isUsed = false;
    const TDateTime now = m_clock.now();
    const DateTimeParts p = DecodeDateTime(now);
    TDateTime base = 0;
    if (!TryEncodeDateTime(p.year, p.month, p.day, p.hour, r.tHourlyMin, 0, 0, base)) {
        SwitchOffUnschedulable(r);
        return DueResult::RaiseEvent;
    }
    if (!r.isEnableAfterBefore) {
        r.DateTimeReal = p.minute < r.tHourlyMin ? base : base + kHour;
    } else {
        const qint64 a = MsOfDay(r.DateTimeAfter);
        const qint64 b = MsOfDay(r.DateTimeBefore);
        r.DateTimeReal = base + 24 * kHour;
        for (int k = 0; k <= 24; ++k) {
            const TDateTime t = base + k * kHour;
            if (InWindow(t, a, b) && now < t) {
                r.DateTimeReal = t;
                break;
            }
        }
    }
    SettleDueTime(r);
    return DueResult::RaiseEvent;
}

AlarmSchedule::DueResult AlarmSchedule::ComputeDayBased(TAlarmRecord &r) {
    r.isUsed = false;
    const TDateTime now = m_clock.now();
    const TDateTime base = std::fabs(TimeOf(r.DateTimeAlarm)) + DateOf(now);
    const QDate today = ToQDate(DateOf(now));
    const auto matches = [&](const QDate &d) {
        switch (r.TypeAlarm) {
        case atDaily: {
            const int pos = d.dayOfWeek() - 1;
            return pos < r.tDaily.size() && r.tDaily.at(pos) == QLatin1Char('1');
        }
        case atMonthly: return d.day() == r.tDayofMonth;
        default: return d.day() == r.tAnnualyDay && d.month() == r.tAnnualyMonth;
        }
    };
    int span = r.TypeAlarm == atDaily ? 7 : r.TypeAlarm == atMonthly ? 365 : 366;
    // 29 February can be up to eight years away (1896 -> 1904 style gaps):
    // search that far rather than leave the alarm stuck.
    if (r.TypeAlarm == atAnnualy && r.tAnnualyDay == 29 && r.tAnnualyMonth == 2)
        span = 8 * 366;
    for (int k = 0; k <= span; ++k) {
        if (now < base + k && matches(today.addDays(k))) {
            r.DateTimeReal = base + k;
            SettleDueTime(r);
            return DueResult::RaiseEvent;
        }
    }
    // No day in the mask, or a day the calendar never has (31 February).
    SwitchOffUnschedulable(r);
    return DueResult::RaiseEvent;
}

AlarmSchedule::DueResult AlarmSchedule::ComputeRegular(TAlarmRecord &r) {
    const bool fired = r.isUsed;
    r.isUsed = false;
    const TDateTime now = m_clock.now();
    const TDateTime from = r.tRegualarFromTime;
    const qint64 n = r.tRegular;
    if (n < 1 || r.tRegularUnits > ruWeeks) {
        SwitchOffUnschedulable(r);
        return DueResult::RaiseEvent;
    }
    const DateTimeParts f = DecodeDateTime(from);
    const DateTimeParts p = DecodeDateTime(now);
    double step = 0;
    switch (r.tRegularUnits) {
    case ruSeconds:
        step = double(n) * kSecond;
        r.DateTimeReal = now + step;
        break;
    case ruMinutes:
        step = double(n) * kMinute;
        r.DateTimeReal = EncodeDateTime(p.year, p.month, p.day, p.hour, p.minute) + step;
        break;
    case ruHours:
        step = double(n) * kHour;
        r.DateTimeReal = EncodeDateTime(p.year, p.month, p.day, p.hour, f.minute) + step;
        break;
    case ruDays:
        r.DateTimeReal = EncodeDateTime(p.year, p.month, p.day, f.hour, f.minute) + double(n);
        break;
    case ruWeeks: {
        // Whole periods from the start, so a weekly alarm keeps its week day.
        const double period = 7.0 * double(n);
        const TDateTime start = EncodeDateTime(f.year, f.month, f.day, f.hour, f.minute);
        const double periods = std::floor((now - start) / period) + 1;
        r.DateTimeReal = start + std::max(1.0, periods) * period;
        while (!(now < r.DateTimeReal))
            r.DateTimeReal += period;
        break;
    }
    }
    // A start still to come is the first time; not for an alarm that has
    // fired since, which sees it ahead only because the clock went back.
    if (now < from && !fired)
        r.DateTimeReal = from;
    if (r.tRegularUnits <= ruHours && r.isEnableAfterBefore) {
        const auto steps = qint64(std::nearbyint(24.0 / step));
        r.DateTimeReal = WindowSearch(r.DateTimeReal, step, steps, now, r.DateTimeAfter, r.DateTimeBefore);
    }
    SettleDueTime(r);
    return DueResult::RaiseEvent;
}

} // namespace tikvane

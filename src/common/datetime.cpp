/*
 * Converts between TDateTime values and dates, parts and QDateTime. A TDateTime holds days since
 * 30 December 1899 as a double, with the time of day in its fraction. Encoding goes through Julian
 * day numbers counted from kEpochJulianDay. Decoding rounds the fraction to whole milliseconds and
 * carries a full day into the date.
 */
#include "datetime.h"

#include <cmath>

namespace tikvane {

namespace {
constexpr qint64 kEpochJulianDay = 2415019;   // QDate(1899, 12, 30).toJulianDay(), usable during static init
constexpr qint64 kMsecPerDay = 86400000;
} // namespace

// Both truncate toward zero: -1.25 has date -1 and time -0.25, whose absolute value DecodeDateTime
// uses.
double DateOf(TDateTime t) { return std::trunc(t); }
double TimeOf(TDateTime t) { return t - std::trunc(t); }

int DaysInMonth(int year, int month) {
    return QDate(year, month, 1).daysInMonth();
}

bool TryEncodeDateTime(int y, int m, int d, int h, int mi, int s, int ms, TDateTime &out) {
    // Out-of-range parts leave out untouched and return false; EncodeDateTime then yields 0.
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m))
        return false;
    if (h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59 || ms < 0 || ms > 999)
        return false;
    // For 1 January 1900, 2415021 - 2415019 gives 2, and 06:00 adds 0.25, so the result is 2.25;
    // for 29 December 1899 at 12:00 the result is -1 - 0.5 = -1.5.
    const double date = double(QDate(y, m, d).toJulianDay() - kEpochJulianDay);
    const double time = (((h * 60.0 + mi) * 60.0 + s) * 1000.0 + ms) / double(kMsecPerDay);
    // Dates before the epoch keep the time of day as a positive distance
    // from the (negative) date, as the stored format does.
    out = date >= 0 ? date + time : date - time;
    return true;
}

TDateTime EncodeDateTime(int y, int m, int d, int h, int mi, int s, int ms) {
    TDateTime t = 0;
    TryEncodeDateTime(y, m, d, h, mi, s, ms, t);
    return t;
}

DateTimeParts DecodeDateTime(TDateTime t) {
    DateTimeParts p;
    // Non-finite values and those beyond about 8,200 years from the epoch return default parts.
    if (!std::isfinite(t) || std::fabs(t) > 3e6)
        return p;
    // Round to the millisecond first so that 10:15:00 stored as
    // 0.42708333333 does not decode as 10:14:59.999.
    const qint64 totalMs = std::llround(std::fabs(TimeOf(t)) * kMsecPerDay);
    qint64 days = qint64(DateOf(t));
    qint64 ms = totalMs;
    // A fraction such as 0.99999999999 rounds to 86400000 ms, so the time becomes 00:00 and the
    // date moves one day away from zero: forward for positive values, back for negative ones.
    if (ms >= kMsecPerDay) {
        ms -= kMsecPerDay;
        days += t >= 0 ? 1 : -1;
    }
    const QDate date = QDate::fromJulianDay(kEpochJulianDay + days);
    p.year = date.year();
    p.month = date.month();
    p.day = date.day();
    p.hour = int(ms / 3600000);
    p.minute = int(ms / 60000 % 60);
    p.second = int(ms / 1000 % 60);
    p.msec = int(ms % 1000);
    return p;
}

int IsoWeekDay(TDateTime t) {
    const DateTimeParts p = DecodeDateTime(t);
    return QDate(p.year, p.month, p.day).dayOfWeek();
}

TDateTime FromQDateTime(const QDateTime &dt) {
    // Converting to local time first makes the result a local wall-clock reading, as
    // SystemClock::now expects.
    const QDateTime local = dt.toLocalTime();
    const double days = double(local.date().toJulianDay() - kEpochJulianDay);
    return days + double(local.time().msecsSinceStartOfDay()) / double(kMsecPerDay);
}

QDate ToQDate(TDateTime t) {
    const DateTimeParts p = DecodeDateTime(t);
    return QDate(p.year, p.month, p.day);
}

QDateTime ToQDateTime(TDateTime t) {
    const DateTimeParts p = DecodeDateTime(t);
    return QDateTime(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second, p.msec));
}

} // namespace tikvane

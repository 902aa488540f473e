#pragma once
// The program's date-time value: days since 30 December 1899 in local
// wall-clock time, the fraction being the time of day. Alarm stores and
// settings written by every earlier version of the program use it.

#include <QDateTime>

namespace tikvane {

using TDateTime = double;

inline constexpr double kSecond = 1.0 / 86400.0;
inline constexpr double kMinute = 1.0 / 1440.0;
inline constexpr double kHour = 1.0 / 24.0;

struct DateTimeParts {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0, msec = 0;
};

// Integer part (the date) and fraction (the time of day); both work for
// values before 1899 the way the stored format expects (trunc toward zero).
double DateOf(TDateTime t);
double TimeOf(TDateTime t);

// False when a part is out of its calendar range.
bool TryEncodeDateTime(int y, int m, int d, int h, int mi, int s, int ms, TDateTime &out);
TDateTime EncodeDateTime(int y, int m, int d, int h = 0, int mi = 0, int s = 0, int ms = 0);
DateTimeParts DecodeDateTime(TDateTime t);
// 1 Monday … 7 Sunday.
int IsoWeekDay(TDateTime t);
int DaysInMonth(int year, int month);

TDateTime FromQDateTime(const QDateTime &dt);    // local wall-clock reading
QDateTime ToQDateTime(TDateTime t);              // as local time
QDate ToQDate(TDateTime t);

} // namespace tikvane

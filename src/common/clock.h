#pragma once
// Where every piece of logic reads "now" from; tests hand in their own.

#include "datetime.h"

namespace tikvane {

class IClock {
public:
    virtual ~IClock() = default;
    virtual TDateTime now() const = 0;   // local wall-clock time
    // Seconds of real time from one local wall-clock reading to another:
    // the plain difference, except across a change of the zone's offset
    // (daylight saving), where an hour more or less has passed.
    virtual double realSecondsBetween(TDateTime from, TDateTime to) const { return (to - from) * 86400.0; }
    // A wall-clock reading that the clock really shows: one inside the
    // hour a spring change skips is moved on by that hour (02:30 becomes
    // 03:30 when the clocks jump from 02:00 to 03:00).
    virtual TDateTime existingWallTime(TDateTime t) const { return t; }
};

class SystemClock final : public IClock {
public:
    TDateTime now() const override { return FromQDateTime(QDateTime::currentDateTime()); }
    double realSecondsBetween(TDateTime from, TDateTime to) const override;
    TDateTime existingWallTime(TDateTime t) const override;
    static const SystemClock &instance() { static const SystemClock c; return c; }
};

// The same for wall-clock readings in `zone` (local time when it is
// invalid), for clocks of other zones.
double RealSecondsBetween(TDateTime from, TDateTime to, const QTimeZone &zone);
TDateTime ExistingWallTime(TDateTime t, const QTimeZone &zone);

} // namespace tikvane

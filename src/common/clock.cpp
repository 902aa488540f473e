#include "clock.h"

#include <QTimeZone>
#include <cmath>

namespace tikvane {

namespace {
constexpr qint64 kMsPerDay = 86400000;
constexpr double kUnixEpochDay = 25569;   // 1 January 1970 as a date-time value

// The reading as if it were UTC, in milliseconds since 1970.
qint64 AsUtcMs(TDateTime t) {
    return std::llround((t - kUnixEpochDay) * double(kMsPerDay));
}

int OffsetMsAt(const QTimeZone &zone, qint64 utcMs) {
    return zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(utcMs, QTimeZone::utc())) * 1000;
}

// The first real moment at which the zone's clocks show `wallMs`; for a
// reading they skip, the moment it would have been under the offset in
// force before the skip (which the clocks show an hour later).
qint64 UtcMsOf(qint64 wallMs, const QTimeZone &zone) {
    const qint64 before = wallMs - OffsetMsAt(zone, wallMs - kMsPerDay);
    const qint64 after = wallMs - OffsetMsAt(zone, wallMs + kMsPerDay);
    const auto shows = [&](qint64 utc) { return utc + OffsetMsAt(zone, utc) == wallMs; };
    if (shows(before) && shows(after))
        return std::min(before, after);   // a reading the autumn change repeats
    if (shows(after))
        return after;
    return before;
}

QTimeZone ZoneOrSystem(const QTimeZone &zone) {
    return zone.isValid() ? zone : QTimeZone::systemTimeZone();
}
} // namespace

double RealSecondsBetween(TDateTime from, TDateTime to, const QTimeZone &zone) {
    const QTimeZone z = ZoneOrSystem(zone);
    const double wall = (to - from) * 86400.0;
    // Only the change of offset comes from the zone, in whole seconds; the
    // plain difference keeps its fraction.
    const double real = double(UtcMsOf(AsUtcMs(to), z) - UtcMsOf(AsUtcMs(from), z)) / 1000.0;
    return wall + std::round(real - wall);
}

TDateTime ExistingWallTime(TDateTime t, const QTimeZone &zone) {
    const QTimeZone z = ZoneOrSystem(zone);
    const qint64 wall = AsUtcMs(t);
    const qint64 utc = UtcMsOf(wall, z);
    const qint64 shown = utc + OffsetMsAt(z, utc);
    return shown == wall ? t : t + double(shown - wall) / double(kMsPerDay);
}

double SystemClock::realSecondsBetween(TDateTime from, TDateTime to) const {
    return RealSecondsBetween(from, to, QTimeZone());
}

TDateTime SystemClock::existingWallTime(TDateTime t) const {
    return ExistingWallTime(t, QTimeZone());
}

} // namespace tikvane

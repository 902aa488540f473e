#pragma once

#include "common/clock.h"

#include <QTimeZone>

namespace tikvane::test {

// A hand-set wall clock. With a zone it also knows that zone's changes of
// offset (daylight saving); without one, wall time is real time.
class FakeClock final : public IClock {
public:
    explicit FakeClock(TDateTime t = 0) : m_now(t) {}
    TDateTime now() const override { return m_now; }
    void set(TDateTime t) { m_now = t; }
    void set(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
        m_now = EncodeDateTime(y, mo, d, h, mi, s, ms);
    }
    void advanceSeconds(double s) { m_now += s / 86400.0; }

    void setZone(const QTimeZone &zone) { m_zone = zone; }
    double realSecondsBetween(TDateTime from, TDateTime to) const override {
        return m_zone.isValid() ? RealSecondsBetween(from, to, m_zone) : IClock::realSecondsBetween(from, to);
    }
    TDateTime existingWallTime(TDateTime t) const override {
        return m_zone.isValid() ? ExistingWallTime(t, m_zone) : t;
    }

private:
    TDateTime m_now;
    QTimeZone m_zone;
};

} // namespace tikvane::test

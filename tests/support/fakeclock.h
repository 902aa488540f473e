#pragma once

#include "common/clock.h"

namespace tikvane::test {

class FakeClock final : public IClock {
public:
    explicit FakeClock(TDateTime t = 0) : m_now(t) {}
    TDateTime now() const override { return m_now; }
    void set(TDateTime t) { m_now = t; }
    void set(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
        m_now = EncodeDateTime(y, mo, d, h, mi, s, ms);
    }
    void advanceSeconds(double s) { m_now += s / 86400.0; }

private:
    TDateTime m_now;
};

} // namespace tikvane::test

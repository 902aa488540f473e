#pragma once
// Setting the machine's clock, and whether this process may do so. Kept
// behind interfaces so that tests never touch the real clock.

#include <chrono>

namespace tikvane {

class IClockSetter {
public:
    virtual ~IClockSetter() = default;
    // Sets the system clock; false when the system refused.
    virtual bool setSystemTime(std::chrono::system_clock::time_point utc) = 0;
};

class IClockPrivilege {
public:
    virtual ~IClockPrivilege() = default;
    // Whether this process may set the system clock itself.
    virtual bool maySetClock() const = 0;
};

// clock_settime(CLOCK_REALTIME).
class SystemClockSetter final : public IClockSetter {
public:
    bool setSystemTime(std::chrono::system_clock::time_point utc) override;
};

// CAP_SYS_TIME in the effective set.
class SystemClockPrivilege final : public IClockPrivilege {
public:
    bool maySetClock() const override;
};

} // namespace tikvane

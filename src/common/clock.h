#pragma once
// Where every piece of logic reads "now" from; tests hand in their own.

#include "datetime.h"

namespace tikvane {

class IClock {
public:
    virtual ~IClock() = default;
    virtual TDateTime now() const = 0;   // local wall-clock time
};

class SystemClock final : public IClock {
public:
    TDateTime now() const override { return FromQDateTime(QDateTime::currentDateTime()); }
    static const SystemClock &instance() { static const SystemClock c; return c; }
};

} // namespace tikvane

#pragma once
// One time query to a server, answered later on the same thread.

#include "common/datetime.h"

#include <QString>
#include <chrono>
#include <functional>

namespace tikvane {

struct SntpResult {
    bool ok = false;
    TDateTime serverTime = 0;                 // the server's transmit time, local wall clock
    std::chrono::system_clock::time_point serverInstant{};   // the same time as an instant
    std::chrono::nanoseconds offset{0};       // server minus this computer's clock
    std::chrono::nanoseconds delay{0};        // network round trip
    QString error;                            // why it failed, for logs and tests
};

class ITimeQuery {
public:
    using Done = std::function<void(const SntpResult &)>;
    virtual ~ITimeQuery() = default;
    // Starts a query; `done` runs exactly once, later, from the event loop
    // (never from inside start), unless cancel() comes first. A query
    // still running is cancelled.
    virtual void start(const QString &host, Done done) = 0;
    virtual void cancel() = 0;
    virtual bool isRunning() const = 0;
};

} // namespace tikvane

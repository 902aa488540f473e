#pragma once
// The request "wake.tmp" that a member of the program's group hands to the
// time service, which holds the wake timer the member may not arm itself.
// One line: the moment to wake at, whole seconds since 1970-01-01 UTC in
// decimal (no sign, no leading zero), then LF. An empty file withdraws the
// member's timer. Each member holds at most one timer: a new request
// replaces the last one.

#include <QByteArray>
#include <QString>
#include <optional>

namespace tikvane {

inline constexpr char kWakeRequestFileName[] = "wake.tmp";
inline constexpr int kWakeRequestMaxBytes = 24;

struct WakeRequest {
    // Nothing: withdraw the timer.
    std::optional<qint64> utcSeconds;
    bool operator==(const WakeRequest &) const = default;
};

QByteArray FormatWakeRequest(const WakeRequest &request);
// Nothing for anything but the exact format above.
std::optional<WakeRequest> ParseWakeRequest(const QByteArray &content);

} // namespace tikvane

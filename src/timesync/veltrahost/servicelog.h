#pragma once
// What the service's parts share: its log, its clock's time points, and
// the rules every request file follows.

#include <QString>
#include <chrono>
#include <functional>

namespace tikvane {

enum class LogLevel { Info, Warning };
using ServiceLog = std::function<void(LogLevel, const QString &)>;

using SysTime = std::chrono::system_clock::time_point;

inline constexpr char kTimeServiceGroup[] = "tikvane";
// A request is answered while it is fresh: the program waits this long
// at most, so anything older was left by a program that gave up, or
// before the service started.
inline constexpr int kTimeFileMaxAgeSeconds = 10;

} // namespace tikvane

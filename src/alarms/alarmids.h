#pragma once
// New alarm identifiers: the decimal text of a random number below
// 999999999 that names no alarm and no section of the store, so two alarms
// never share a section (the store may hold sections that were not loaded).

#include <QString>
#include <functional>

namespace tikvane {

inline constexpr quint32 kAlarmIdLimit = 999999999;

// A random number from 0 up to, not including, kAlarmIdLimit.
using AlarmIdSource = std::function<quint32()>;
AlarmIdSource RandomAlarmIds();

// Draws until `isTaken` says the number is free.
QString DrawUnusedAlarmId(const std::function<bool(const QString &id)> &isTaken, const AlarmIdSource &draw);

} // namespace tikvane

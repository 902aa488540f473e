#pragma once
// New alarm identifiers: the decimal text of a random number below
// 999999999 that names no alarm and no section of the store, so two alarms
// never share a section (the store may hold sections the collection did
// not load).

#include <QString>
#include <functional>

namespace tikvane {

class TAlarms;

inline constexpr quint32 kAlarmIdLimit = 999999999;

// A random number from 0 up to, not including, kAlarmIdLimit.
using AlarmIdSource = std::function<quint32()>;
AlarmIdSource RandomAlarmIds();

// Draws until the number is free in the collection and in the store file.
QString DrawUnusedAlarmId(const TAlarms &alarms, const QString &storePath, const AlarmIdSource &draw);

} // namespace tikvane

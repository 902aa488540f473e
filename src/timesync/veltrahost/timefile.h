#pragma once
// The hand-off file "time.tmp": the program writes the local time it wants
// the clock set to; this service checks it strictly, applies it and
// removes it. Anything else found under that name is refused and removed.

#include "common/datetime.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>
#include <sys/types.h>

namespace tikvane {

class IClockSetter;

inline constexpr char kTimeFileName[] = "time.tmp";
inline constexpr char kTimeServiceGroup[] = "tikvane";
inline constexpr int kTimeFileMaxBytes = 64;
inline constexpr int kTimeFileMinimumYear = 2013;

// Seven CR LF lines: year (four digits, 2013 or later), month, day of a
// real date, hour, minute, second, millisecond; decimal, no sign, no
// leading zeros. Nothing for anything else.
std::optional<DateTimeParts> ParseTimeFile(const QByteArray &content);

// The local wall-clock reading as an instant; nothing for a reading the
// local zone skips (a daylight-saving gap).
std::optional<std::chrono::system_clock::time_point> LocalPartsToInstant(const DateTimeParts &parts);

enum class LogLevel { Info, Warning };
using ServiceLog = std::function<void(LogLevel, const QString &)>;

class TimeFileProcessor {
public:
    enum class Outcome { NoFile, Applied, Refused, ClockRefused };

    // `programGroup` may write the file besides its owner; -1 when the
    // group does not exist (then no group may).
    TimeFileProcessor(QString folder, gid_t programGroup, IClockSetter &setter, ServiceLog log);

    // Looks once for the file and deals with it.
    Outcome processOnce();

    QString filePath() const;

private:
    Outcome refuse(const QString &why, bool removable = true);
    bool remove();

    QString m_folder;
    gid_t m_group;
    IClockSetter &m_setter;
    ServiceLog m_log;
    // The last thing refused but not removable, so it is logged once.
    QByteArray m_stuckIdentity;
};

} // namespace tikvane

#pragma once
// The hand-off file "time.tmp": the program writes the local time it wants
// the clock set to; this service checks it strictly, applies it and
// removes it. Anything else found under that name is refused and removed.

#include "common/datetime.h"
#include "platform/systemtimezone.h"
#include "requestfile.h"
#include "servicelog.h"

#include <QByteArray>
#include <QString>
#include <QTimeZone>
#include <chrono>
#include <functional>
#include <optional>
#include <sys/types.h>

namespace tikvane {

class IClockSetter;

inline constexpr char kTimeFileName[] = "time.tmp";
inline constexpr int kTimeFileMaxBytes = 64;
inline constexpr int kTimeFileMinimumYear = 2013;

// Seven CR LF lines: year (four digits, 2013 or later), month, day of a
// real date, hour, minute, second, millisecond; decimal, no sign, no
// leading zeros. Nothing for anything else.
std::optional<DateTimeParts> ParseTimeFile(const QByteArray &content);

// The instant at which the zone's wall clock reads `parts`. Nothing for a
// reading the zone skips (the spring gap). A reading it shows twice (the
// repeated autumn hour) is the occurrence nearest `now`, and nothing when
// `now` is too far from both to tell which was meant: more than half the
// distance between them from the nearer one. `why` says which failed.
std::optional<SysTime> LocalPartsToInstant(const DateTimeParts &parts, const QTimeZone &zone, SysTime now,
                                           QString *why = nullptr);

class TimeFileProcessor {
public:
    enum class Outcome { NoFile, Applied, Refused, ClockRefused };

    using Now = std::function<SysTime()>;
    using Zone = std::function<QTimeZone()>;

    // `programGroup` may write the file besides its owner; -1 when the
    // group does not exist (then no group may). `zone` is the system's
    // zone and `now` its clock, asked at every request.
    TimeFileProcessor(QString folder, gid_t programGroup, IClockSetter &setter, ServiceLog log,
                      Zone zone = SystemTimeZone, Now now = std::chrono::system_clock::now);

    // Looks once for the file and deals with it.
    Outcome processOnce();

    QString filePath() const;

private:
    ServiceRequestFile m_file;
    IClockSetter &m_setter;
    ServiceLog m_log;
    Zone m_zone;
    Now m_now;
};

} // namespace tikvane

#pragma once
// The wake timers the service holds for members of the program's group,
// who may not arm CLOCK_REALTIME_ALARM timers themselves. Each member asks
// through the request file "wake.tmp" (format in platform/wakerequest.h),
// read as strictly as "time.tmp"; the file's owner is the member asking.
// Every member holds at most one timer, and at most kMaxWakeTimers
// members hold one at a time.

#include "requestfile.h"
#include "servicelog.h"

#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <sys/types.h>

namespace tikvane {

inline constexpr int kMaxWakeTimers = 64;
// Farther ahead than any alarm sensibly wakes the computer.
inline constexpr qint64 kWakeMaxAheadSeconds = 3660LL * 86400;

// One CLOCK_REALTIME_ALARM timerfd per user, armed at an absolute moment.
class WakeTimerTable {
public:
    WakeTimerTable() = default;
    WakeTimerTable(const WakeTimerTable &) = delete;
    WakeTimerTable &operator=(const WakeTimerTable &) = delete;
    ~WakeTimerTable();

    // Arms the user's timer, replacing the one it held; false (errno set)
    // when the kernel refused, and then the user holds none.
    bool arm(uid_t user, qint64 utcSeconds);
    void disarm(uid_t user);
    // Releases the timers whose moment has passed.
    void dropExpired();

    bool holds(uid_t user) const { return m_timers.count(user) != 0; }
    int size() const { return int(m_timers.size()); }
    std::optional<qint64> moment(uid_t user) const;
    // The timer's descriptor, -1 without one (tests look at /proc).
    int descriptor(uid_t user) const;

private:
    struct Timer {
        int fd = -1;
        qint64 utcSeconds = 0;
    };
    std::map<uid_t, Timer> m_timers;
};

// Whether a user belongs to the program's group (root always does).
using GroupMembership = std::function<bool(uid_t)>;
GroupMembership MembersOf(gid_t group);

class WakeRequestProcessor {
public:
    enum class Outcome { NoFile, Armed, Withdrawn, Refused, ArmFailed };
    using Now = std::function<SysTime()>;

    WakeRequestProcessor(QString folder, gid_t programGroup, WakeTimerTable &timers, ServiceLog log,
                         GroupMembership isMember, Now now = std::chrono::system_clock::now);

    // Looks once for the file and deals with it.
    Outcome processOnce();
    QString filePath() const { return m_file.path(); }

private:
    Outcome refuse(const QString &why, const ServiceRequestFile::Read &read);
    Outcome arm(uid_t user, qint64 utcSeconds, qint64 nowSeconds);

    ServiceRequestFile m_file;
    WakeTimerTable &m_timers;
    ServiceLog m_log;
    GroupMembership m_isMember;
    Now m_now;
};

} // namespace tikvane

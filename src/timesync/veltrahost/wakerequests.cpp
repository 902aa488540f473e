/*
 * Keeps one absolute CLOCK_REALTIME_ALARM timerfd per user and arms, replaces or withdraws it on
 * requests read from the wake request file. processOnce first drops timers that have fired, then
 * reads the file and checks through the injected GroupMembership that its owner belongs to the
 * group. It then parses and consumes the file: an empty request disarms, and a moment goes to
 * arm(), which enforces the future, ahead and count limits before touching WakeTimerTable. The
 * table closes a descriptor on disarm, on expiry, on a failed arm and in its destructor.
 */
#include "wakerequests.h"

#include "platform/wakerequest.h"

#include <QDateTime>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <sys/timerfd.h>
#include <unistd.h>
#include <vector>

namespace tikvane {

WakeTimerTable::~WakeTimerTable() {
    for (const auto &[user, timer] : m_timers)
        ::close(timer.fd);
}

bool WakeTimerTable::arm(uid_t user, qint64 utcSeconds) {
    auto found = m_timers.find(user);
    // A user's existing descriptor is reused, so replacing the moment opens nothing new;
    // TFD_CLOEXEC keeps the descriptor out of child processes.
    int fd = found != m_timers.end() ? found->second.fd : ::timerfd_create(CLOCK_REALTIME_ALARM, TFD_CLOEXEC | TFD_NONBLOCK);
    if (fd < 0)
        return false;
    // A zero interval makes the timer fire once, on the whole second.
    itimerspec moment{};
    moment.it_value.tv_sec = time_t(utcSeconds);
    if (::timerfd_settime(fd, TFD_TIMER_ABSTIME, &moment, nullptr) != 0) {
        // errno is saved because close() may change it, and the caller reports it.
        const int error = errno;
        ::close(fd);
        // Whether the descriptor was reused or new, the user is left holding no timer.
        m_timers.erase(user);
        errno = error;
        return false;
    }
    // Overwrites any earlier entry for the user; a reused descriptor stays the same.
    m_timers[user] = Timer{fd, utcSeconds};
    return true;
}

void WakeTimerTable::disarm(uid_t user) {
    const auto found = m_timers.find(user);
    if (found == m_timers.end())
        return;
    ::close(found->second.fd);
    m_timers.erase(found);
}

void WakeTimerTable::dropExpired() {
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        itimerspec left{};
        // A timer that has run out shows zero left.
        if (::timerfd_gettime(it->second.fd, &left) == 0 && left.it_value.tv_sec == 0 && left.it_value.tv_nsec == 0) {
            ::close(it->second.fd);
            // erase returns the next element, so the loop stays valid while removing.
            it = m_timers.erase(it);
        } else {
            ++it;
        }
    }
}

std::optional<qint64> WakeTimerTable::moment(uid_t user) const {
    const auto found = m_timers.find(user);
    return found == m_timers.end() ? std::nullopt : std::optional<qint64>(found->second.utcSeconds);
}

int WakeTimerTable::descriptor(uid_t user) const {
    const auto found = m_timers.find(user);
    return found == m_timers.end() ? -1 : found->second.fd;
}

GroupMembership MembersOf(gid_t group) {
    return [group](uid_t user) {
        // Root passes without any lookup.
        if (user == 0)
            return true;
        const passwd *pw = ::getpwuid(user);
        // An unknown user, or a group that does not exist (-1), is never a member.
        if (!pw || group == static_cast<gid_t>(-1))
            return false;
        if (pw->pw_gid == group)
            return true;
        // When 64 slots are too few, getgrouplist fails and sets count to the number needed; the
        // second call uses that size.
        int count = 64;
        std::vector<gid_t> groups(static_cast<size_t>(count));
        if (::getgrouplist(pw->pw_name, pw->pw_gid, groups.data(), &count) < 0) {
            groups.resize(size_t(count));
            if (::getgrouplist(pw->pw_name, pw->pw_gid, groups.data(), &count) < 0)
                return false;
        }
        // Trims the list to the entries actually filled.
        groups.resize(size_t(count));
        return std::find(groups.begin(), groups.end(), group) != groups.end();
    };
}

WakeRequestProcessor::WakeRequestProcessor(QString folder, gid_t programGroup, WakeTimerTable &timers, ServiceLog log,
                                           GroupMembership isMember, Now now)
    : m_file(folder + QLatin1Char('/') + QLatin1String(kWakeRequestFileName), programGroup, kWakeRequestMaxBytes, log),
      m_timers(timers), m_log(std::move(log)), m_isMember(std::move(isMember)), m_now(std::move(now)) {}

WakeRequestProcessor::Outcome WakeRequestProcessor::refuse(const QString &why, const ServiceRequestFile::Read &read) {
    m_file.refuse(why, read);
    return Outcome::Refused;
}

WakeRequestProcessor::Outcome WakeRequestProcessor::processOnce() {
    m_timers.dropExpired();
    const SysTime now = m_now();
    const ServiceRequestFile::Read read = m_file.read(now);
    if (!read.found)
        return Outcome::NoFile;
    if (!read.problem.isEmpty())
        return refuse(read.problem, read);
    // The owner is the one asking, so membership is checked before the content is parsed.
    if (!m_isMember(read.owner))
        return refuse(QStringLiteral("its owner %1 is not in the group %2").arg(read.owner).arg(QLatin1String(kTimeServiceGroup)),
                      read);
    const auto request = ParseWakeRequest(read.content);
    if (!request)
        return refuse(QStringLiteral("not one line of seconds since 1970, nor empty"), read);
    // Consumed before acting, so a moment refused below is not retried and only the log records
    // it.
    m_file.consume(read);
    if (!request->utcSeconds) {
        // held is read before disarming, so withdrawing with no timer logs nothing yet still
        // counts as Withdrawn.
        const bool held = m_timers.holds(read.owner);
        m_timers.disarm(read.owner);
        if (held)
            m_log(LogLevel::Info, QStringLiteral("wake timer of user %1 withdrawn").arg(read.owner));
        return Outcome::Withdrawn;
    }
    // Whole seconds since 1970, fractions dropped.
    const qint64 nowSeconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    return arm(read.owner, *request->utcSeconds, nowSeconds);
}

WakeRequestProcessor::Outcome WakeRequestProcessor::arm(uid_t user, qint64 utcSeconds, qint64 nowSeconds) {
    const QString when = QDateTime::fromSecsSinceEpoch(utcSeconds, Qt::UTC).toString(Qt::ISODate);
    auto refused = [&](const QString &why) {
        m_log(LogLevel::Warning, QStringLiteral("refused a wake timer of user %1 for %2: %3").arg(user).arg(when, why));
        return Outcome::Refused;
    };
    // Example: with now at 1000, a request for 1000 is refused; the upper limit is 3660 days, that
    // is 316224000 s ahead.
    if (utcSeconds <= nowSeconds)
        return refused(QStringLiteral("not in the future"));
    if (utcSeconds - nowSeconds > kWakeMaxAheadSeconds)
        return refused(QStringLiteral("more than %1 days ahead").arg(kWakeMaxAheadSeconds / 86400));
    // A user who already holds a timer may replace it even when the table is full.
    if (!m_timers.holds(user) && m_timers.size() >= kMaxWakeTimers)
        return refused(QStringLiteral("%1 users already hold one").arg(kMaxWakeTimers));
    if (!m_timers.arm(user, utcSeconds)) {
        // errno was set by the failed arm() of the table.
        m_log(LogLevel::Warning, QStringLiteral("could not arm a wake timer of user %1 for %2: %3")
                                     .arg(user)
                                     .arg(when, QString::fromLocal8Bit(std::strerror(errno))));
        return Outcome::ArmFailed;
    }
    m_log(LogLevel::Info, QStringLiteral("wake timer of user %1 armed for %2").arg(user).arg(when));
    return Outcome::Armed;
}

} // namespace tikvane

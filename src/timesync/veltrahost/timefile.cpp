#include "timefile.h"

#include "platform/systemclock.h"

#include <QDateTime>
#include <QFile>
#include <QList>
#include <algorithm>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tikvane {

namespace {
// A decimal number of at most `maxDigits` digits without sign or leading
// zero.
std::optional<int> strictNumber(QByteArrayView text, int maxDigits) {
    if (text.isEmpty() || text.size() > maxDigits)
        return std::nullopt;
    if (text.size() > 1 && text[0] == '0')
        return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}
} // namespace

std::optional<DateTimeParts> ParseTimeFile(const QByteArray &content) {
    if (content.size() > kTimeFileMaxBytes || !content.endsWith("\r\n"))
        return std::nullopt;
    QList<QByteArray> lines = content.chopped(2).split('\n');
    if (lines.size() != 7)
        return std::nullopt;
    // Every line but the last kept its CR; the last lost it with chopped().
    for (int i = 0; i < 6; ++i) {
        if (!lines[i].endsWith('\r'))
            return std::nullopt;
        lines[i].chop(1);
    }
    static constexpr int kDigits[7] = {4, 2, 2, 2, 2, 2, 3};
    int v[7];
    for (int i = 0; i < 7; ++i) {
        const auto n = strictNumber(lines[i], kDigits[i]);
        if (!n)
            return std::nullopt;
        v[i] = *n;
    }
    if (lines[0].size() != 4 || v[0] < kTimeFileMinimumYear)
        return std::nullopt;
    if (v[1] < 1 || v[1] > 12 || v[2] < 1 || v[2] > DaysInMonth(v[0], v[1]) || v[3] > 23 || v[4] > 59
        || v[5] > 59 || v[6] > 999)
        return std::nullopt;
    return DateTimeParts{v[0], v[1], v[2], v[3], v[4], v[5], v[6]};
}

std::optional<SysTime> LocalPartsToInstant(const DateTimeParts &p, const QTimeZone &zone, SysTime now, QString *why) {
    using namespace std::chrono;
    auto fail = [why](const QString &text) -> std::optional<SysTime> {
        if (why)
            *why = text;
        return std::nullopt;
    };
    const QDate date(p.year, p.month, p.day);
    const QTime time(p.hour, p.minute, p.second, p.msec);
    if (!date.isValid() || !time.isValid() || !zone.isValid())
        return fail(QStringLiteral("no such date and time"));
    // The reading taken as UTC, less each offset the zone uses around it,
    // is an occurrence when the zone uses that offset at that instant.
    const qint64 wall = QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
    constexpr qint64 kTwoDaysMs = 2 * 86400000LL;
    const QDateTime from = QDateTime::fromMSecsSinceEpoch(wall - kTwoDaysMs, Qt::UTC);
    const QDateTime to = QDateTime::fromMSecsSinceEpoch(wall + kTwoDaysMs, Qt::UTC);
    QList<int> offsets{zone.offsetFromUtc(from)};
    for (const QTimeZone::OffsetData &change : zone.transitions(from, to))
        offsets << change.offsetFromUtc;
    QList<qint64> occurrences;
    for (int offset : offsets) {
        const qint64 instant = wall - qint64(offset) * 1000;
        if (zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(instant, Qt::UTC)) == offset
            && !occurrences.contains(instant))
            occurrences << instant;
    }
    if (occurrences.isEmpty())
        return fail(QStringLiteral("a local time that does not exist"));
    const qint64 present = duration_cast<milliseconds>(now.time_since_epoch()).count();
    std::sort(occurrences.begin(), occurrences.end(),
              [present](qint64 a, qint64 b) { return std::llabs(a - present) < std::llabs(b - present); });
    if (occurrences.size() > 1 && 2 * std::llabs(occurrences[0] - present) > std::llabs(occurrences[1] - occurrences[0]))
        return fail(QStringLiteral("a local time that occurs twice, too far from the present clock to tell which"));
    // The clock counts nanoseconds in 64 bits: beyond 2262 a time would
    // wrap round to another one.
    constexpr qint64 kLatestMs = duration_cast<milliseconds>(SysTime::duration::max()).count();
    constexpr qint64 kEarliestMs = duration_cast<milliseconds>(SysTime::duration::min()).count();
    if (occurrences[0] > kLatestMs || occurrences[0] < kEarliestMs)
        return fail(QStringLiteral("a time the system clock cannot hold (it reaches %1 at most)")
                        .arg(QDateTime::fromMSecsSinceEpoch(kLatestMs, Qt::UTC).toString(Qt::ISODate)));
    return SysTime(duration_cast<SysTime::duration>(milliseconds(occurrences[0])));
}

TimeFileProcessor::TimeFileProcessor(QString folder, gid_t programGroup, IClockSetter &setter, ServiceLog log,
                                     Zone zone, Now now)
    : m_folder(std::move(folder)), m_group(programGroup), m_setter(setter), m_log(std::move(log)),
      m_zone(std::move(zone)), m_now(std::move(now)) {}

QString TimeFileProcessor::filePath() const { return m_folder + QLatin1Char('/') + QLatin1String(kTimeFileName); }

// Removes only the file that was looked at (`read`): a newer request
// renamed into place meanwhile stays for the next round.
TimeFileProcessor::Outcome TimeFileProcessor::refuse(const QString &why, const std::optional<FileIdentity> &read) {
    struct stat st {};
    const QByteArray path = QFile::encodeName(filePath());
    QByteArray identity;
    if (::lstat(path.constData(), &st) == 0)
        identity = QByteArray::number(quint64(st.st_dev)) + ':' + QByteArray::number(quint64(st.st_ino)) + ':'
                   + QByteArray::number(qint64(st.st_mtim.tv_sec)) + '.' + QByteArray::number(qint64(st.st_mtim.tv_nsec));
    const bool removed = read && RemoveIfSameFile(filePath(), *read);
    if (removed || identity != m_stuckIdentity)
        m_log(LogLevel::Warning, QStringLiteral("refused %1: %2%3")
                                     .arg(filePath(), why, removed ? QString() : QStringLiteral(" (could not remove it)")));
    m_stuckIdentity = removed ? QByteArray() : identity;
    return Outcome::Refused;
}

// What makes an opened file no request; empty when it may be one.
QString TimeFileProcessor::checkOpened(const struct stat &st) const {
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("not a regular file");
    if (st.st_nlink != 1)
        return QStringLiteral("it has other hard links");
    if ((st.st_mode & S_IWOTH) || ((st.st_mode & S_IWGRP) && st.st_gid != m_group))
        return QStringLiteral("writable by others than its owner and the group %1").arg(QLatin1String(kTimeServiceGroup));
    if (st.st_size > kTimeFileMaxBytes)
        return QStringLiteral("too large");
    // In whole seconds: a file time far in the future would overflow the
    // clock's nanoseconds.
    using namespace std::chrono;
    const qint64 now = duration_cast<seconds>(m_now().time_since_epoch()).count();
    constexpr qint64 kFarSeconds = 1000000000000;   // about 31,700 years
    const qint64 written = std::clamp<qint64>(st.st_mtim.tv_sec, -kFarSeconds, kFarSeconds);
    const qint64 age = now - written;
    if (age > kTimeFileMaxAgeSeconds)
        return QStringLiteral("stale, written %1 s ago").arg(age);
    if (age < -kTimeFileMaxAgeSeconds)
        return QStringLiteral("written %1 s in the future").arg(-age);
    return {};
}

TimeFileProcessor::Outcome TimeFileProcessor::processOnce() {
    const QByteArray path = QFile::encodeName(filePath());
    // No links followed, no waiting on a FIFO, no terminal taken over.
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            m_stuckIdentity.clear();
            return Outcome::NoFile;
        }
        const int error = errno;
        return refuse(error == ELOOP ? QStringLiteral("a symbolic link")
                                     : QStringLiteral("cannot open: ") + QString::fromLocal8Bit(std::strerror(error)),
                      IdentityOfPath(filePath()));
    }
    // Everything below is judged from the one opened file.
    struct stat st {};
    QByteArray content;
    QString problem;
    if (::fstat(fd, &st) != 0)
        problem = QStringLiteral("cannot inspect it");
    else
        problem = checkOpened(st);
    if (problem.isEmpty()) {
        char buffer[kTimeFileMaxBytes + 1];
        ssize_t total = 0;
        for (;;) {
            const ssize_t n = ::read(fd, buffer + total, sizeof buffer - total);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            total += n;
            if (total == static_cast<ssize_t>(sizeof buffer))
                break;
        }
        content = QByteArray(buffer, static_cast<int>(total));
    }
    const std::optional<FileIdentity> read = IdentityOfDescriptor(fd);
    ::close(fd);
    if (!problem.isEmpty())
        return refuse(problem, read);

    const auto parts = ParseTimeFile(content);
    if (!parts)
        return refuse(QStringLiteral("not seven lines of a valid date and time from %1 on").arg(kTimeFileMinimumYear),
                      read);
    QString why;
    const QTimeZone zone = m_zone();
    const auto instant = LocalPartsToInstant(*parts, zone, m_now(), &why);
    if (!instant)
        return refuse(why + QStringLiteral(" in %1").arg(QString::fromLatin1(zone.id())), read);
    // Consumed whether or not the clock takes it: a request is answered once.
    if (read)
        RemoveIfSameFile(filePath(), *read);
    const QString asText = QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d.%03d", parts->year, parts->month,
                                             parts->day, parts->hour, parts->minute, parts->second, parts->msec);
    if (!m_setter.setSystemTime(*instant)) {
        m_log(LogLevel::Warning, QStringLiteral("could not set the clock to %1: %2")
                                     .arg(asText, QString::fromLocal8Bit(std::strerror(errno))));
        return Outcome::ClockRefused;
    }
    m_log(LogLevel::Info, QStringLiteral("clock set to %1 local time (%2)").arg(asText, QString::fromLatin1(zone.id())));
    return Outcome::Applied;
}

} // namespace tikvane

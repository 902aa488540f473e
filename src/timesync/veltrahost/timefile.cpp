#include "timefile.h"

#include "platform/systemclock.h"

#include <QDateTime>
#include <QFile>
#include <QList>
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

std::optional<std::chrono::system_clock::time_point> LocalPartsToInstant(const DateTimeParts &p) {
    const QDate date(p.year, p.month, p.day);
    const QTime time(p.hour, p.minute, p.second, p.msec);
    const QDateTime local(date, time, Qt::LocalTime);
    if (!local.isValid() || local.date() != date || local.time() != time)
        return std::nullopt;
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(local.toMSecsSinceEpoch()));
}

TimeFileProcessor::TimeFileProcessor(QString folder, gid_t programGroup, IClockSetter &setter, ServiceLog log)
    : m_folder(std::move(folder)), m_group(programGroup), m_setter(setter), m_log(std::move(log)) {}

QString TimeFileProcessor::filePath() const { return m_folder + QLatin1Char('/') + QLatin1String(kTimeFileName); }

bool TimeFileProcessor::remove() {
    const QByteArray path = QFile::encodeName(filePath());
    // unlink() takes links themselves, never what they point to.
    if (::unlink(path.constData()) == 0 || errno == ENOENT)
        return true;
    if (errno == EISDIR || errno == EPERM)
        return ::rmdir(path.constData()) == 0;
    return false;
}

TimeFileProcessor::Outcome TimeFileProcessor::refuse(const QString &why, bool removable) {
    struct stat st {};
    const QByteArray path = QFile::encodeName(filePath());
    QByteArray identity;
    if (::lstat(path.constData(), &st) == 0)
        identity = QByteArray::number(quint64(st.st_dev)) + ':' + QByteArray::number(quint64(st.st_ino)) + ':'
                   + QByteArray::number(qint64(st.st_mtim.tv_sec)) + '.' + QByteArray::number(qint64(st.st_mtim.tv_nsec));
    const bool removed = removable && remove();
    if (removed || identity != m_stuckIdentity)
        m_log(LogLevel::Warning, QStringLiteral("refused %1: %2%3")
                                     .arg(filePath(), why, removed ? QString() : QStringLiteral(" (could not remove it)")));
    m_stuckIdentity = removed ? QByteArray() : identity;
    return Outcome::Refused;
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
        return refuse(errno == ELOOP ? QStringLiteral("a symbolic link")
                                     : QStringLiteral("cannot open: ") + QString::fromLocal8Bit(std::strerror(errno)));
    }
    struct stat st {};
    QByteArray content;
    QString problem;
    if (::fstat(fd, &st) != 0)
        problem = QStringLiteral("cannot inspect it");
    else if (!S_ISREG(st.st_mode))
        problem = QStringLiteral("not a regular file");
    else if (st.st_nlink != 1)
        problem = QStringLiteral("it has other hard links");
    else if ((st.st_mode & S_IWOTH) || ((st.st_mode & S_IWGRP) && st.st_gid != m_group))
        problem = QStringLiteral("writable by others than its owner and the group %1").arg(QLatin1String(kTimeServiceGroup));
    else if (st.st_size > kTimeFileMaxBytes)
        problem = QStringLiteral("too large");
    else {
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
    ::close(fd);
    if (!problem.isEmpty())
        return refuse(problem);

    const auto parts = ParseTimeFile(content);
    if (!parts)
        return refuse(QStringLiteral("not seven lines of a valid date and time from %1 on").arg(kTimeFileMinimumYear));
    const auto instant = LocalPartsToInstant(*parts);
    if (!instant)
        return refuse(QStringLiteral("a local time that does not exist"));
    // Consumed whether or not the clock takes it: a request is answered once.
    remove();
    const QString asText = QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d.%03d", parts->year, parts->month,
                                             parts->day, parts->hour, parts->minute, parts->second, parts->msec);
    if (!m_setter.setSystemTime(*instant)) {
        m_log(LogLevel::Warning, QStringLiteral("could not set the clock to %1: %2")
                                     .arg(asText, QString::fromLocal8Bit(std::strerror(errno))));
        return Outcome::ClockRefused;
    }
    m_log(LogLevel::Info, QStringLiteral("clock set to %1 local time").arg(asText));
    return Outcome::Applied;
}

} // namespace tikvane

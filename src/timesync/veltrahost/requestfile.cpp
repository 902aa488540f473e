/*
 * Reads one request file in three steps: read() opens it once without following links, judges it
 * by fstat of that descriptor and reads it. The caller then either calls refuse(), which logs and
 * removes it, or consume(), which removes it. Both removals go through the FileIdentity taken from
 * the opened descriptor, so only the file that was looked at is deleted. m_stuckIdentity links
 * refuse() and read(): it remembers an unremovable refused file so it is logged once, and read()
 * clears it when the path no longer exists.
 */
#include "requestfile.h"

#include <algorithm>

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tikvane {

ServiceRequestFile::ServiceRequestFile(QString path, gid_t programGroup, int maxBytes, ServiceLog log)
    : m_path(std::move(path)), m_group(programGroup), m_maxBytes(maxBytes), m_log(std::move(log)) {}

// What makes an opened file no request; empty when it may be one.
QString ServiceRequestFile::checkOpened(const struct stat &st, SysTime now) const {
    // The checks run in order and the first one that fails gives the reason.
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("not a regular file");
    if (st.st_nlink != 1)
        return QStringLiteral("it has other hard links");
    // A group-writable file passes only when its group is m_group. With m_group at -1, every
    // group-writable file fails here.
    if ((st.st_mode & S_IWOTH) || ((st.st_mode & S_IWGRP) && st.st_gid != m_group))
        return QStringLiteral("writable by others than its owner and the group %1").arg(QLatin1String(kTimeServiceGroup));
    if (st.st_size > m_maxBytes)
        return QStringLiteral("too large");
    // In whole seconds: a file time far in the future would overflow the
    // clock's nanoseconds.
    using namespace std::chrono;
    const qint64 nowSeconds = duration_cast<seconds>(now.time_since_epoch()).count();
    constexpr qint64 kFarSeconds = 1000000000000;   // about 31,700 years
    // Clamping the file time keeps the subtraction from overflowing. A file stamped 10 s ahead
    // gives age -10, which is refused only if it is beyond -kTimeFileMaxAgeSeconds.
    const qint64 age = nowSeconds - std::clamp<qint64>(st.st_mtim.tv_sec, -kFarSeconds, kFarSeconds);
    if (age > kTimeFileMaxAgeSeconds)
        return QStringLiteral("stale, written %1 s ago").arg(age);
    if (age < -kTimeFileMaxAgeSeconds)
        return QStringLiteral("written %1 s in the future").arg(-age);
    return {};
}

ServiceRequestFile::Read ServiceRequestFile::read(SysTime now) {
    Read result;
    const QByteArray path = QFile::encodeName(m_path);
    // No links followed, no waiting on a FIFO, no terminal taken over.
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // No file means no request. Clearing the stuck identity lets a later unremovable file be
        // logged again.
        if (errno == ENOENT || errno == ENOTDIR) {
            m_stuckIdentity.clear();
            return result;
        }
        const int error = errno;
        result.found = true;
        // ELOOP is how O_NOFOLLOW reports a final symbolic link.
        result.problem = error == ELOOP ? QStringLiteral("a symbolic link")
                                        : QStringLiteral("cannot open: ") + QString::fromLocal8Bit(std::strerror(error));
        result.identity = IdentityOfPath(m_path);
        return result;
    }
    result.found = true;
    // Everything below is judged from the one opened file.
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        result.problem = QStringLiteral("cannot inspect it");
    else
        result.problem = checkOpened(st, now);
    result.owner = st.st_uid;
    if (result.problem.isEmpty()) {
        // The buffer holds one byte beyond the limit. If a file grows after fstat, content comes
        // back longer than m_maxBytes instead of being cut silently.
        QByteArray buffer(m_maxBytes + 1, '\0');
        ssize_t total = 0;
        for (;;) {
            const ssize_t n = ::read(fd, buffer.data() + total, size_t(buffer.size() - total));
            if (n < 0 && errno == EINTR)
                continue;
            // n == 0 is end of file. Any other error keeps what was read so far.
            if (n <= 0)
                break;
            total += n;
            if (total == buffer.size())
                break;
        }
        result.content = buffer.left(int(total));
    }
    result.identity = IdentityOfDescriptor(fd);
    ::close(fd);
    return result;
}

void ServiceRequestFile::refuse(const QString &why, const Read &read) {
    struct stat st {};
    const QByteArray path = QFile::encodeName(m_path);
    QByteArray identity;
    // This identity is taken from the path, not the descriptor. It includes the modification time,
    // so a rewritten file at the same inode counts as new and is logged again.
    if (::lstat(path.constData(), &st) == 0)
        identity = QByteArray::number(quint64(st.st_dev)) + ':' + QByteArray::number(quint64(st.st_ino)) + ':'
                   + QByteArray::number(qint64(st.st_mtim.tv_sec)) + '.' + QByteArray::number(qint64(st.st_mtim.tv_nsec));
    // Without an identity, no removal is attempted and the refusal counts as not removed.
    const bool removed = read.identity && RemoveIfSameFile(m_path, *read.identity);
    if (removed || identity != m_stuckIdentity)
        m_log(LogLevel::Warning, QStringLiteral("refused %1: %2%3")
                                     .arg(m_path, why, removed ? QString() : QStringLiteral(" (could not remove it)")));
    m_stuckIdentity = removed ? QByteArray() : identity;
}

// A file written in place after read() has a different identity. It stays for the next pass.
void ServiceRequestFile::consume(const Read &read) {
    if (read.identity)
        RemoveIfSameFile(m_path, *read.identity);
}

} // namespace tikvane

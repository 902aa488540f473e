#include "atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tikvane {

namespace {

constexpr int kMaxLinks = 40;   // as the kernel's own limit
const char kTempSuffix[] = ".tmp~";

bool writeAll(int fd, const char *data, qsizetype size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

QString systemReason(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

// A temporary file of an earlier write whose writer is gone: nobody holds
// its lock any more.
void removeLeftTemporaries(const QByteArray &target) {
    const QFileInfo info(QFile::decodeName(target));
    const QString prefix = info.fileName() + QLatin1Char('.');
    const QDir dir = info.absoluteDir();
    // Also the one fixed name that earlier versions used.
    const QStringList names = dir.entryList({prefix + QStringLiteral("??????") + QLatin1String(kTempSuffix),
                                             info.fileName() + QLatin1String(kTempSuffix)},
                                            QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat held {}, named {};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && ::lstat(path.constData(), &named) == 0 &&
            held.st_ino == named.st_ino && held.st_dev == named.st_dev && S_ISREG(named.st_mode))
            ::unlink(path.constData());
        ::close(fd);
    }
}

} // namespace

QString FollowLinks(const QString &path) {
    QString current = path;
    for (int i = 0; i < kMaxLinks; ++i) {
        const QFileInfo info(current);
        if (!info.isSymLink())
            return current;
        const QString target = info.symLinkTarget();   // absolute, even for a relative link
        if (target.isEmpty())
            return current;
        current = target;
    }
    return current;
}

bool WriteFileAtomically(const QString &path, const QByteArray &data, bool durable, QString *error) {
    const auto fail = [&](int err) {
        if (error)
            *error = systemReason(err);
        return false;
    };
    // Through a link to the file it names: the link stays as it is.
    const QByteArray target = QFile::encodeName(FollowLinks(path));
    removeLeftTemporaries(target);
    QByteArray temp = target + ".XXXXXX" + kTempSuffix;
    const int fd = ::mkostemps(temp.data(), int(sizeof kTempSuffix - 1), O_CLOEXEC);
    if (fd < 0)
        return fail(errno);
    // Held while the file is ours, so no other write takes it for a
    // leftover.
    ::flock(fd, LOCK_EX);
    struct stat old {};
    mode_t mode = 0;
    if (::stat(target.constData(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    int err = 0;
    bool ok = writeAll(fd, data.constData(), data.size()) && ::fchmod(fd, mode) == 0;
    if (ok && durable)
        ok = ::fdatasync(fd) == 0;
    if (!ok)
        err = errno;
    if (ok)
        ok = ::rename(temp.constData(), target.constData()) == 0;
    if (!ok && err == 0)
        err = errno;
    if (!ok)
        ::unlink(temp.constData());
    ::close(fd);
    return ok ? true : fail(err);
}

} // namespace tikvane

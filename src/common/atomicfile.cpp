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
#include <sys/uio.h>
#include <climits>
#include <unistd.h>
#include <algorithm>
#include <vector>

namespace tikvane {

namespace {

constexpr int kMaxLinks = 40;   // as the kernel's own limit
const char kTempSuffix[] = ".tmp~";

// Every piece, in order, in as few calls as the system allows.
bool writeAll(int fd, std::span<const QByteArrayView> pieces) {
    std::vector<iovec> left;
    left.reserve(pieces.size());
    for (const QByteArrayView &p : pieces)
        if (!p.isEmpty())
            left.push_back(iovec{const_cast<char *>(p.data()), size_t(p.size())});
    size_t first = 0;
    while (first < left.size()) {
        const int count = int(std::min<size_t>(left.size() - first, IOV_MAX));
        const ssize_t n = ::writev(fd, left.data() + first, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        // Skip what went out, partly written pieces included.
        size_t done = size_t(n);
        while (done > 0 && done >= left[first].iov_len)
            done -= left[first++].iov_len;
        if (done > 0) {
            left[first].iov_base = static_cast<char *>(left[first].iov_base) + done;
            left[first].iov_len -= done;
        }
    }
    return true;
}

// `length` bytes of `from` at `offset`, read and written a part at a time:
// where the system cannot copy between the two files itself.
bool copyByReading(int from, off_t offset, size_t length, int to) {
    std::vector<char> buffer(std::min<size_t>(length, size_t(1) << 20));
    while (length > 0) {
        const ssize_t n = ::pread(from, buffer.data(), std::min(length, buffer.size()), offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;   // the file is shorter than it was read
            return false;
        }
        const QByteArrayView part(buffer.data(), n);
        if (!writeAll(to, std::span<const QByteArrayView>(&part, 1)))
            return false;
        offset += n;
        length -= size_t(n);
    }
    return true;
}

// `length` bytes of `from` at `offset`, copied by the system without
// passing through this process's memory.
bool copyRange(int from, off_t offset, size_t length, int to) {
    while (length > 0) {
        loff_t in = offset;
        const ssize_t n = ::copy_file_range(from, &in, to, nullptr, length, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP || errno == EPERM))
            return copyByReading(from, offset, length, to);
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        offset += n;
        length -= size_t(n);
    }
    return true;
}

// The pieces in order: those in the source's buffer copied from its file,
// the others from memory, as few calls as the system allows.
bool writePieces(int fd, std::span<const QByteArrayView> pieces, const PieceSource *source) {
    if (!source)
        return writeAll(fd, pieces);
    const auto inSource = [source](QByteArrayView p) {
        return !p.isEmpty() && p.data() >= source->base && p.data() + p.size() <= source->base + source->size;
    };
    size_t first = 0;
    for (size_t i = 0; i <= pieces.size(); ++i) {
        if (i < pieces.size() && !inSource(pieces[i]))
            continue;
        if (!writeAll(fd, pieces.subspan(first, i - first)))
            return false;
        if (i < pieces.size() &&
            !copyRange(source->fd, off_t(pieces[i].data() - source->base), size_t(pieces[i].size()), fd))
            return false;
        first = i + 1;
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
    const QByteArrayView whole(data);
    return WriteFileAtomically(path, std::span<const QByteArrayView>(&whole, 1), durable, error);
}

namespace {

bool writeAtomically(const QString &path, std::span<const QByteArrayView> pieces, const PieceSource *source,
                     bool durable, QString *error) {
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
    bool ok = writePieces(fd, pieces, source) && ::fchmod(fd, mode) == 0;
    if (ok && durable)
        ok = ::fdatasync(fd) == 0;
    if (!ok)
        err = errno;
    // Asked after a failed copy too: a file cut short fails it, and then
    // is what the caller must hear of.
    if (source && source->unchanged && !source->unchanged()) {
        ok = false;
        err = ESTALE;
    }
    if (ok)
        ok = ::rename(temp.constData(), target.constData()) == 0;
    if (!ok && err == 0)
        err = errno;
    if (!ok)
        ::unlink(temp.constData());
    ::close(fd);
    return ok ? true : fail(err);
}

} // namespace

bool WriteFileAtomically(const QString &path, std::span<const QByteArrayView> pieces, bool durable,
                         QString *error) {
    return writeAtomically(path, pieces, nullptr, durable, error);
}

bool WriteFileAtomically(const QString &path, std::span<const QByteArrayView> pieces, const PieceSource &source,
                         bool durable, QString *error) {
    return writeAtomically(path, pieces, &source, durable, error);
}

} // namespace tikvane

#include "regularfile.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tikvane {

namespace {

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Why an opened file is not read; empty when it may be.
QString refusal(const struct stat &st) {
    if (S_ISDIR(st.st_mode))
        return systemError(EISDIR);
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("it is not a regular file");
    return {};
}

} // namespace

RegularFileRead ReadRegularFile(const QString &path, qint64 limit, bool keepOpen) {
    RegularFileRead result;
    // Without O_NONBLOCK the open of a FIFO waits for a writer, for ever.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return result;
        result.status = RegularFileRead::Failed;
        result.error = systemError(errno);
        return result;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        result.error = systemError(errno);
    else
        result.error = refusal(st);
    if (!result.error.isEmpty()) {
        ::close(fd);
        result.status = RegularFileRead::Failed;
        return result;
    }
    result.modifiedNs = Nanoseconds(st.st_mtim);
    if (st.st_size > limit) {
        ::close(fd);
        result.status = RegularFileRead::TooLarge;
        return result;
    }
    // Read straight into the buffer; a file that grows meanwhile is read
    // to its end all the same. One byte more than the size lets the read
    // that finds the end do so without growing the buffer.
    QByteArray &data = result.data;
    qsizetype filled = 0;
    data.resize(std::max<qsizetype>(qsizetype(st.st_size) + 1, 4096));
    result.status = RegularFileRead::Read;
    for (;;) {
        if (filled > limit) {
            result.status = RegularFileRead::TooLarge;
            break;
        }
        if (filled == data.size())
            data.resize(data.size() * 2);
        const ssize_t n = ::read(fd, data.data() + filled, size_t(data.size() - filled));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result.status = RegularFileRead::Failed;
            result.error = systemError(errno);
            break;
        }
        if (n == 0)
            break;
        filled += n;
    }
    if (keepOpen && result.status == RegularFileRead::Read)
        result.fd = fd;
    else
        ::close(fd);
    if (result.status == RegularFileRead::Read)
        data.resize(filled);
    else
        data.clear();
    return result;
}

} // namespace tikvane

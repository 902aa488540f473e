/*
 * Writes the text into a hidden temporary file beside the target and renames it over the target. A
 * reader therefore sees either the previous state or the whole text, never a partial file.
 */
#include "handofffile.h"

#include <QFile>
#include <QFileInfo>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tikvane {

std::optional<FileIdentity> WriteHandOffFile(const QString &path, const QByteArray &text) {
    const QFileInfo target(path);
    // The temporary file is in the same folder, so the rename stays within one file system;
    // mkostemp replaces the six X's with a unique suffix.
    QByteArray temp = QFile::encodeName(target.absolutePath() + QStringLiteral("/.") + target.fileName()) + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    // The service reads it through the program's group (the folder gives
    // it); nobody else may write it.
    bool ok = ::fchmod(fd, 0640) == 0;
    const auto written = IdentityOfDescriptor(fd);
    {
        QFile file;
        ok = ok && written && file.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)
             && file.write(text) == text.size() && file.flush();
    }
    // A failed close counts as a failure too, and it is checked before the rename.
    ok = ::close(fd) == 0 && ok;
    if (ok)
        ok = ::rename(temp.constData(), QFile::encodeName(path).constData()) == 0;
    if (!ok) {
        ::unlink(temp.constData());
        return std::nullopt;
    }
    return written;
}

} // namespace tikvane

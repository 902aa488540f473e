/*
 * Looks up the device and inode that a path (without following a link) or a descriptor names, and
 * removes a path only while it still names an expected file, folding an empty folder's removal
 * into the same call.
 */
#include "fileidentity.h"

#include <QFile>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace tikvane {

std::optional<FileIdentity> IdentityOfPath(const QString &path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return FileIdentity{st.st_dev, st.st_ino};
}

std::optional<FileIdentity> IdentityOfDescriptor(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    return FileIdentity{st.st_dev, st.st_ino};
}

bool RemoveIfSameFile(const QString &path, const FileIdentity &expected) {
    // An absent path, or one naming another file, already holds nothing of `expected`.
    if (IdentityOfPath(path) != expected)
        return true;
    const QByteArray name = QFile::encodeName(path);
    // ENOENT means it vanished after the check, which still counts as gone.
    if (::unlink(name.constData()) == 0 || errno == ENOENT)
        return true;
    // An empty folder under the name goes the same way.
    return (errno == EISDIR || errno == EPERM) && ::rmdir(name.constData()) == 0;
}

} // namespace tikvane

/*
 * Finds the program's folder from the kernel's link to the running file, and falls back to the
 * folder argv[0] names when that link cannot be resolved.
 */
#include "programfolder.h"

#include <QFileInfo>

namespace tikvane {

QString OwnFolder() {
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return self.isEmpty() ? QString() : QFileInfo(self).absolutePath();
}

QString ProgramFolder(const char *argv0) {
    const QString own = OwnFolder();
    return own.isEmpty() ? QFileInfo(QString::fromLocal8Bit(argv0)).absolutePath() : own;
}

} // namespace tikvane

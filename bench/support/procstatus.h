#pragma once
// This process's memory as the kernel counts it.

#include <QByteArray>
#include <QFile>

namespace tikvane {

// A field of /proc/self/status in MB ("VmRSS:", "VmHWM:" for the peak); 0
// when it cannot be read.
inline double StatusMb(const char *field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

} // namespace tikvane

#pragma once
// Files of the fuzz targets: one private folder in memory when /dev/shm
// allows, and whole-file reads and writes.

#include <QFile>
#include <QTemporaryDir>

namespace fuzz {

inline QTemporaryDir &Folder() {
    static QTemporaryDir *folder = [] {
        auto *dir = new QTemporaryDir(QStringLiteral("/dev/shm/tikvane-fuzz-XXXXXX"));
        if (!dir->isValid()) {
            delete dir;
            dir = new QTemporaryDir;
        }
        return dir;
    }();
    return *folder;
}

inline bool WriteFile(const QString &path, const QByteArray &data) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

inline QByteArray ReadFile(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace fuzz

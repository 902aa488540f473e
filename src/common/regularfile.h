#pragma once
// Reading a whole file that the program keeps its data in. Only a regular
// file is read: a FIFO, a device or a socket put in its place is refused
// at once instead of blocking the program forever.

#include <QByteArray>
#include <QString>
#include <ctime>

namespace tikvane {

// A file time (st_mtim and the like) in nanoseconds.
inline qint64 Nanoseconds(const struct timespec &t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; }

struct RegularFileRead {
    enum Status {
        Read,       // `data` holds the whole file
        Missing,    // nothing of that name (a missing folder above it too)
        TooLarge,   // beyond the limit: not read
        Failed,     // exists but cannot be read, or is no regular file: see `error`
    };
    Status status = Missing;
    QByteArray data;
    QString error;   // the reason, for the user
    // The descriptor of the file read, when asked to keep it open (the
    // caller closes it); -1 otherwise.
    int fd = -1;
    // Its modification time as it was before the read, in nanoseconds.
    qint64 modifiedNs = -1;
};

// Follows symbolic links. A file beyond `limit` bytes is not read: its size
// is looked at first, and one that grows meanwhile stops one block past
// the bound.
RegularFileRead ReadRegularFile(const QString &path, qint64 limit, bool keepOpen = false);

} // namespace tikvane

#pragma once
// One request file in the service's folder ("time.tmp", "wake.tmp"), read
// the same strict way for every kind: opened without following links or
// waiting on FIFOs, and judged from the opened file alone: a regular file
// with one name, written by its owner (or the program's group) only,
// small, and fresh. A refused file is removed and logged, once when it
// cannot be removed; only the file that was looked at is ever removed.

#include "common/fileidentity.h"
#include "servicelog.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <sys/types.h>

struct stat;

namespace tikvane {

class ServiceRequestFile {
public:
    struct Read {
        bool found = false;
        QByteArray content;
        uid_t owner = 0;
        std::optional<FileIdentity> identity;   // the file looked at
        QString problem;                        // empty when it may be a request
    };

    // `programGroup` may write the file besides its owner; -1 when the
    // group does not exist (then no group may).
    ServiceRequestFile(QString path, gid_t programGroup, int maxBytes, ServiceLog log);

    Read read(SysTime now);
    // Logs why the file is refused and removes it.
    void refuse(const QString &why, const Read &read);
    // Removes the file that was read, leaving a newer one in its place.
    void consume(const Read &read);
    const QString &path() const { return m_path; }

private:
    QString checkOpened(const struct stat &st, SysTime now) const;

    QString m_path;
    gid_t m_group;
    int m_maxBytes;
    ServiceLog m_log;
    // The last thing refused but not removable, so it is logged once.
    QByteArray m_stuckIdentity;
};

} // namespace tikvane

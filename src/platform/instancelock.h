#pragma once
// The single-instance lock: an advisory lock on a file that the kernel
// drops when the holder dies, so a crashed instance never blocks a start.
// It sits with the data it protects (one running copy per data folder), in
// a folder only the user can write, never in a shared temporary folder
// where another user could plant the name first.

#include <QString>

namespace tikvane {

class InstanceLock {
public:
    // The lock file `name` in `folder`.
    InstanceLock(QString folder, QString name);
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    enum class Result {
        Acquired,        // this process holds it now
        HeldElsewhere,   // another running copy holds it
        Unavailable,     // the folder can be used for no lock at all
    };
    Result acquire();
    void release();

    // Where the lock lives: things that belong beside it (such as a way
    // to reach the running copy) go into the same folder.
    QString folder() const { return m_folder; }
    QString filePath() const { return m_path; }

private:
    QString m_folder;
    QString m_path;
    int m_fd = -1;
};

} // namespace tikvane

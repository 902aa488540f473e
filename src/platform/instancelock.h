#pragma once
// The single-instance lock: an advisory lock on a file that the kernel
// drops when the holder dies, so a crashed instance never blocks a start.

#include <QString>

namespace tikvane {

class InstanceLock {
public:
    explicit InstanceLock(QString name);
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // True when this process now holds the lock; false when another does
    // or the lock file cannot be opened.
    bool tryAcquire();
    void release();
    QString filePath() const { return m_path; }

    // $XDG_RUNTIME_DIR, or the temp folder when it is unset.
    static QString defaultFolder();

private:
    QString m_path;
    int m_fd = -1;
};

} // namespace tikvane

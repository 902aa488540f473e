#pragma once
// Watches the all-users folder and hands every appearance of "time.tmp"
// to the processor. A slow poll backs up the change notifications, which
// miss a folder that is created later.

#include "timefile.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

namespace tikvane {

class TimeFileWatcher final : public QObject {
    Q_OBJECT
public:
    static constexpr int kPollMs = 2000;

    TimeFileWatcher(QString folder, TimeFileProcessor &processor, QObject *parent = nullptr);
    void start();

private:
    void check();

    QString m_folder;
    TimeFileProcessor &m_processor;
    QFileSystemWatcher m_watcher;
    QTimer m_poll;
};

} // namespace tikvane

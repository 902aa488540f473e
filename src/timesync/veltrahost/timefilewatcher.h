#pragma once
// Watches the all-users folder and hands every appearance of "time.tmp"
// (and of the other request files) to its processor. A slow poll backs up the change notifications, which
// miss a folder that is created later.

#include "timefile.h"

#include <QFileSystemWatcher>
#include <QList>
#include <QObject>
#include <QTimer>
#include <functional>

namespace tikvane {

class TimeFileWatcher final : public QObject {
    Q_OBJECT
public:
    static constexpr int kPollMs = 2000;

    TimeFileWatcher(QString folder, TimeFileProcessor &processor, QObject *parent = nullptr);
    // Another request file in the folder: `processOnce` looks once and
    // says whether it found one.
    void watchAlso(std::function<bool()> processOnce);
    void start();

private:
    void check();

    QString m_folder;
    QList<std::function<bool()>> m_requests;
    QFileSystemWatcher m_watcher;
    QTimer m_poll;
};

} // namespace tikvane

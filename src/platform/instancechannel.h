#pragma once
// A channel between a second start and the running copy: the second start
// asks the running copy to show its main window, so the program can always
// be reached, even on a desktop with neither a tray nor a placeable clock.
// The channel sits beside the single-instance lock; only the same user may
// speak on it.

#include <QObject>
#include <QString>

class QLocalServer;

namespace tikvane {

class InstanceChannel : public QObject {
    Q_OBJECT
public:
    // `lockFilePath`: the single-instance lock the channel sits beside.
    explicit InstanceChannel(QString lockFilePath, QObject *parent = nullptr);
    ~InstanceChannel() override;

    // Running copy (it holds the lock): opens the channel; false when it
    // cannot (the program runs on without it).
    bool listen();

    // Second start: asks the running copy to show its main window and
    // waits up to `timeoutMs` for its answer (a copy still starting answers
    // once its start-up is done). True when it answered.
    static bool askToShow(const QString &lockFilePath, int timeoutMs = 5000);

    // Where the channel of that lock lives: beside the lock when the path
    // fits a local socket's address, else in the user's runtime folder
    // under a name drawn from the lock's path.
    static QString socketPath(const QString &lockFilePath);

signals:
    void showRequested();

private:
    void answer();

    QString m_path;
    QLocalServer *m_server = nullptr;
};

} // namespace tikvane

#pragma once
// A channel between a second start and the running copy: the second start
// asks the running copy to show its main window, so the program can always
// be reached, even on a desktop with neither a tray nor a placeable clock.
// The channel sits beside the single-instance lock; only the same user may
// speak on it.

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace tikvane {

// How this process reaches a socket file. A local socket's address holds
// about 100 bytes: a longer path is reached through a descriptor of its
// folder (/proc/self/fd/N/name), so the socket can stay where only the
// user may write, whatever the length of the data folder's path.
class SocketAddress {
public:
    explicit SocketAddress(const QString &socketPath);
    ~SocketAddress();
    SocketAddress(const SocketAddress &) = delete;
    SocketAddress &operator=(const SocketAddress &) = delete;

    // Empty when the folder cannot be opened.
    const QString &address() const { return m_address; }

private:
    int m_folder = -1;
    QString m_address;
};

class InstanceChannel : public QObject {
    Q_OBJECT
public:
    // `lockFilePath`: the single-instance lock the channel sits beside.
    explicit InstanceChannel(QString lockFilePath, QObject *parent = nullptr);
    ~InstanceChannel() override;

    // Running copy (it holds the lock): opens the channel; false when it
    // cannot (the program runs on without it).
    bool listen();
    bool isListening() const;

    // Second start: asks the running copy to show its main window and
    // waits up to `timeoutMs` for its answer (a copy still starting answers
    // once its start-up is done). True when it answered.
    static bool askToShow(const QString &lockFilePath, int timeoutMs = 5000);

    // Where the channel of that lock lies: always beside the lock, in the
    // data folder that only the user may write.
    static QString socketPath(const QString &lockFilePath);

    // At most this many talks are served at once and this many more wait
    // to be taken; the rest wait in the system's queue or are refused, so
    // a flood of connections never exhausts the program's descriptors.
    static constexpr int kMaxServed = 16;
    static constexpr int kMaxWaiting = 8;

signals:
    void showRequested();

private:
    void answer();
    void serve(QLocalSocket *socket);
    void served();

    SocketAddress m_address;
    QLocalServer *m_server = nullptr;
    int m_serving = 0;
};

} // namespace tikvane

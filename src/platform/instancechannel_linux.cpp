#include "instancechannel.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tikvane {

namespace {

constexpr char kShowRequest[] = "show\n";
constexpr char kShowAnswer[] = "ok\n";
constexpr int kLongestRequest = 64;
constexpr int kConnectWindowMs = 1500;   // a copy that holds the lock opens its channel right after
constexpr int kServeTimeoutMs = 3000;

// The address field of a local socket, without its terminating zero.
constexpr qsizetype kMaxSocketPath = sizeof(sockaddr_un::sun_path) - 1;

bool fits(const QString &path) { return QFile::encodeName(path).size() <= kMaxSocketPath; }

// Whether the process at the other end runs as this user.
bool peerIsThisUser(qintptr fd) {
    ucred cred{};
    socklen_t size = sizeof cred;
    if (fd < 0 || ::getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0)
        return false;
    return cred.uid == ::getuid();
}

QString runtimeFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime;
    return QDir::tempPath();
}

} // namespace

InstanceChannel::InstanceChannel(QString lockFilePath, QObject *parent)
    : QObject(parent), m_path(socketPath(lockFilePath)) {}

InstanceChannel::~InstanceChannel() = default;

QString InstanceChannel::socketPath(const QString &lockFilePath) {
    const QString beside = lockFilePath + QStringLiteral(".socket");
    if (fits(beside))
        return beside;
    // Long data folders: a short name that still tells one lock from another.
    const QString name = QStringLiteral("tikvane-%1-%2.socket")
                             .arg(::getuid())
                             .arg(QString::fromLatin1(QCryptographicHash::hash(QFile::encodeName(lockFilePath),
                                                                                QCryptographicHash::Sha256)
                                                          .toHex()
                                                          .left(16)));
    const QString inRuntime = QDir(runtimeFolder()).filePath(name);
    return fits(inRuntime) ? inRuntime : QDir(QDir::tempPath()).filePath(name);
}

bool InstanceChannel::listen() {
    if (m_server)
        return m_server->isListening();
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // This copy holds the lock, so a socket file left there is a crashed
    // copy's and can go.
    QLocalServer::removeServer(m_path);
    if (!m_server->listen(m_path))
        return false;
    connect(m_server, &QLocalServer::newConnection, this, &InstanceChannel::answer);
    return true;
}

void InstanceChannel::answer() {
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        QTimer::singleShot(kServeTimeoutMs, socket, [socket] { socket->abort(); socket->deleteLater(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kLongestRequest)
                    socket->abort();
                return;
            }
            const QByteArray request = socket->readLine(kLongestRequest);
            if (request == kShowRequest) {
                socket->write(kShowAnswer);
                socket->flush();
                emit showRequested();
            }
            socket->disconnectFromServer();
        });
    }
}

bool InstanceChannel::askToShow(const QString &lockFilePath, int timeoutMs) {
    const QString path = socketPath(lockFilePath);
    const QDeadlineTimer connectDeadline(std::min(kConnectWindowMs, timeoutMs));
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(path);
        if (socket.waitForConnected(int(connectDeadline.remainingTime())))
            break;
        if (connectDeadline.hasExpired())
            return false;
        socket.abort();
        QThread::msleep(50);
    }
    // Anyone could have put a socket there where the folder is shared.
    if (!peerIsThisUser(socket.socketDescriptor()))
        return false;
    socket.write(kShowRequest);
    const QDeadlineTimer deadline(timeoutMs);
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
        return false;
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime())))
            return false;
    }
    return socket.readLine(kLongestRequest) == kShowAnswer;
}

} // namespace tikvane

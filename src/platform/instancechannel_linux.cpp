#include "instancechannel.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <utility>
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

} // namespace

SocketAddress::SocketAddress(const QString &socketPath) {
    if (fits(socketPath)) {
        m_address = socketPath;
        return;
    }
    const QFileInfo info(socketPath);
    m_folder = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_folder < 0)
        return;
    const QString viaFolder = QStringLiteral("/proc/self/fd/%1/%2").arg(m_folder).arg(info.fileName());
    if (fits(viaFolder))
        m_address = viaFolder;
}

// The descriptor stays open as long as the address is used: a server
// removes its socket file through it when it closes.
SocketAddress::~SocketAddress() {
    if (m_folder >= 0)
        ::close(m_folder);
}

InstanceChannel::InstanceChannel(QString lockFilePath, QObject *parent)
    : QObject(parent), m_address(socketPath(lockFilePath)) {}

InstanceChannel::~InstanceChannel() {
    // Closed while the folder's descriptor is still open; the talks it
    // ends with it need no next one.
    delete std::exchange(m_server, nullptr);
}

QString InstanceChannel::socketPath(const QString &lockFilePath) { return lockFilePath + QStringLiteral(".socket"); }

bool InstanceChannel::listen() {
    if (m_server && m_server->isListening())
        return true;
    if (m_address.address().isEmpty())
        return false;
    if (!m_server) {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        // Beyond this the server stops taking connections until some are
        // served; a connection it could not take would close it for good.
        m_server->setMaxPendingConnections(kMaxWaiting);
        connect(m_server, &QLocalServer::newConnection, this, &InstanceChannel::answer);
    }
    // This copy holds the lock, so a socket file left there is a crashed
    // copy's and can go.
    QLocalServer::removeServer(m_address.address());
    return m_server->listen(m_address.address());
}

bool InstanceChannel::isListening() const { return m_server && m_server->isListening(); }

void InstanceChannel::answer() {
    while (m_serving < kMaxServed) {
        QLocalSocket *socket = m_server->nextPendingConnection();
        if (!socket)
            return;
        if (!peerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            delete socket;
            continue;
        }
        serve(socket);
    }
}

void InstanceChannel::serve(QLocalSocket *socket) {
    ++m_serving;
    connect(socket, &QObject::destroyed, this, &InstanceChannel::served);
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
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

// A talk ended: the next waiting one is taken. Should the server have
// stopped all the same (a connection the system could not hand over),
// it listens again.
void InstanceChannel::served() {
    --m_serving;
    if (!m_server)
        return;
    if (!m_server->isListening())
        listen();
    answer();
}

bool InstanceChannel::askToShow(const QString &lockFilePath, int timeoutMs) {
    const SocketAddress address(socketPath(lockFilePath));
    if (address.address().isEmpty())
        return false;
    const QDeadlineTimer connectDeadline(std::min(kConnectWindowMs, timeoutMs));
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(address.address());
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

/*
 * Runs one SNTP query at a time. start resolves the name, onLookedUp picks an address, send binds
 * a UDP socket and sends one request, and readReplies waits for the matching answer. A single
 * single-shot timer covers first the lookup and then the reply. Every outcome goes through fail or
 * finish, which call reset and then the stored callback at most once.
 */
#include "sntpclient.h"

#include "sntppacket.h"

#include <QHostInfo>
#include <QNetworkDatagram>
#include <QRandomGenerator>
#include <QUdpSocket>

namespace tikvane {

namespace {
using Clock = std::chrono::system_clock;

TDateTime toLocalDateTime(SysTime t) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
    return FromQDateTime(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toLocalTime());
}

QHostAddress pickAddress(const QList<QHostAddress> &addresses) {
    // IPv4 first: plenty of machines resolve AAAA records without having
    // an IPv6 route.
    for (const QHostAddress &a : addresses)
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            return a;
    // With no IPv4 address the first address is used. An empty list gives a null address, which
    // onLookedUp turns into a failure.
    return addresses.isEmpty() ? QHostAddress() : addresses.first();
}
} // namespace

SntpClient::SntpClient(QObject *parent) : QObject(parent) {
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this,
            [this] { fail(m_lookupId == -1 && !m_socket ? QStringLiteral("no server") : QStringLiteral("no reply in time")); });
}

SntpClient::~SntpClient() { reset(); }

void SntpClient::start(const QString &host, Done done) {
    // A query already running is dropped without its callback being called.
    cancel();
    m_done = std::move(done);
    const QString name = host.trimmed();
    if (name.isEmpty()) {
        // Still answered from the event loop, as every other failure.
        m_timeout.start(0);
        return;
    }
    m_timeout.start(m_timeoutMs);
    m_lookupId = QHostInfo::lookupHost(name, this, &SntpClient::onLookedUp);
}

void SntpClient::cancel() {
    reset();
    m_done = nullptr;
}

void SntpClient::reset() {
    m_timeout.stop();
    if (m_lookupId != -1) {
        QHostInfo::abortHostLookup(m_lookupId);
        m_lookupId = -1;
    }
    if (m_socket) {
        m_socket->disconnect(this);
        // The socket is disconnected and deleted later rather than at once because reset can run
        // from readReplies, while the socket is still inside its readyRead emission.
        m_socket.release()->deleteLater();
    }
    m_server.clear();
}

void SntpClient::onLookedUp(const QHostInfo &info) {
    // A result for any lookup other than the current one is ignored.
    if (info.lookupId() != m_lookupId)
        return;
    m_lookupId = -1;
    const QHostAddress server = pickAddress(info.addresses());
    if (info.error() != QHostInfo::NoError || server.isNull()) {
        fail(QStringLiteral("cannot resolve: ") + info.errorString());
        return;
    }
    send(server);
}

void SntpClient::send(const QHostAddress &server) {
    m_server = server;
    m_socket = std::make_unique<QUdpSocket>();
    const bool v6 = server.protocol() == QAbstractSocket::IPv6Protocol;
    // Port 0 lets the system choose the local port. The socket's family follows the server's
    // address so IPv6 servers can be reached.
    if (!m_socket->bind(v6 ? QHostAddress::AnyIPv6 : QHostAddress::AnyIPv4, 0)) {
        fail(QStringLiteral("socket: ") + m_socket->errorString());
        return;
    }
    connect(m_socket.get(), &QUdpSocket::readyRead, this, &SntpClient::readReplies);
    m_sentAt = Clock::now();
    // Random low bits make our transmit time hard to guess for anyone who
    // would slip us a forged answer; they are far below the clock's noise.
    m_transmit = (ToNtpTimestamp(m_sentAt) & ~quint64(0xFFFF)) | (QRandomGenerator::system()->generate() & 0xFFFF);
    if (m_socket->writeDatagram(BuildSntpRequest(m_transmit), server, m_port) != kSntpPacketSize) {
        fail(QStringLiteral("send: ") + m_socket->errorString());
        return;
    }
    // Restarting the timer gives the reply its own full timeout after the lookup.
    m_timeout.start(m_timeoutMs);
}

void SntpClient::readReplies() {
    // m_socket is rechecked because finish and fail reset it from inside this loop.
    while (m_socket && m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket->receiveDatagram(1024);
        // Taken as T4 right after the datagram is read, before any decoding.
        const auto receivedAt = Clock::now();
        // Anything not from the server's address and port, or not echoing
        // our request, is someone else's packet: ignore it and keep waiting.
        if (!datagram.isValid() || datagram.senderPort() != m_port
            || !datagram.senderAddress().isEqual(m_server, QHostAddress::ConvertV4MappedToIPv4))
            continue;
        const auto reply = DecodeSntpReply(datagram.data());
        if (!reply)
            continue;
        switch (JudgeSntpReply(*reply, m_transmit)) {
        case SntpVerdict::Stray:
            continue;
        case SntpVerdict::Unusable:
            fail(QStringLiteral("unusable reply"));
            return;
        case SntpVerdict::Usable: {
            const SntpTimes times = ComputeSntpTimes(*reply, m_sentAt, receivedAt);
            SntpResult result;
            result.ok = true;
            result.serverTime = toLocalDateTime(times.serverTransmit);
            result.serverInstant = times.serverTransmit;
            result.offset = times.offset;
            result.delay = times.delay;
            finish(result);
            return;
        }
        }
    }
}

void SntpClient::fail(const QString &why) {
    SntpResult result;
    result.error = why;
    finish(result);
}

void SntpClient::finish(SntpResult result) {
    reset();
    // The callback is moved out before it runs so that it may start a new query; isRunning() is
    // already false inside it.
    Done done = std::move(m_done);
    m_done = nullptr;
    if (done)
        done(result);
}

} // namespace tikvane

/*
 * Serves scripted HTTP answers on loopback, on a port the system picks when the constructor calls
 * listen. Each accepted socket's readyRead feeds read(), which gathers bytes per socket until the
 * headers and the Content-Length body are complete. Each complete request is recorded in requests
 * and passed to the answer callback, with a 404 when no callback is set. The reply carries
 * Connection: close, the socket is then closed, and it deletes itself once disconnected. Tests set
 * answer first and build their URL from port().
 */
#pragma once
// A tiny HTTP server on loopback for the faults a real CalDAV server does
// not show on demand: server errors, broken answers, redirects, a calendar
// too big to read.

#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>

namespace tikvane::test {

struct DavRequest {
    QByteArray method;
    QByteArray path;
    QByteArray body;
};

struct DavAnswer {
    int status = 200;
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers;
};

class FakeDav : public QObject {
public:
    std::function<DavAnswer(const DavRequest &)> answer;
    QList<DavRequest> requests;

    FakeDav() {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    void read(QTcpSocket *socket) {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        // Headers end at the first blank line; until it arrives, the partial bytes stay in the
        // socket's buffer for the next readyRead.
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        qsizetype length = 0;
        for (const QByteArray &line : lines)
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        // Example: headers ending at offset 100 with Content-Length 20 need 124 bytes buffered
        // before the request is handled.
        if (buffer.size() < end + 4 + length)
            return;
        const QList<QByteArray> first = lines[0].trimmed().split(' ');
        DavRequest request{first.value(0), first.value(1), buffer.mid(end + 4, length)};
        m_buffers.remove(socket);
        requests << request;
        const DavAnswer a = answer ? answer(request) : DavAnswer{404, {}, {}};
        QByteArray out = "HTTP/1.1 " + QByteArray::number(a.status) + " X\r\nContent-Length: " +
                         QByteArray::number(a.body.size()) + "\r\nConnection: close\r\n";
        for (const auto &[name, value] : a.headers)
            out += name + ": " + value + "\r\n";
        socket->write(out + "\r\n" + a.body);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

} // namespace tikvane::test

#pragma once
// Our RFC 4330 client: resolves the host, sends one request over UDP and
// waits, without blocking the event loop, for the one reply that answers it.

#include "timequery.h"

#include <QHostAddress>
#include <QObject>
#include <QTimer>
#include <memory>

class QUdpSocket;
class QHostInfo;

namespace tikvane {

class SntpClient final : public QObject, public ITimeQuery {
    Q_OBJECT
public:
    static constexpr quint16 kDefaultPort = 123;
    static constexpr int kDefaultReceiveTimeoutMs = 5000;

    explicit SntpClient(QObject *parent = nullptr);
    ~SntpClient() override;

    void setPort(quint16 port) { m_port = port; }
    quint16 port() const { return m_port; }
    // Applies to the name lookup and, again, to the wait for the reply.
    void setReceiveTimeout(int ms) { m_timeoutMs = ms; }

    void start(const QString &host, Done done) override;
    void cancel() override;
    bool isRunning() const override { return static_cast<bool>(m_done); }

private:
    void onLookedUp(const QHostInfo &info);
    void send(const QHostAddress &server);
    void readReplies();
    void finish(SntpResult result);
    void fail(const QString &why);
    void reset();

    quint16 m_port = kDefaultPort;
    int m_timeoutMs = kDefaultReceiveTimeoutMs;
    Done m_done;
    int m_lookupId = -1;
    std::unique_ptr<QUdpSocket> m_socket;
    QHostAddress m_server;
    quint64 m_transmit = 0;
    std::chrono::system_clock::time_point m_sentAt;
    QTimer m_timeout;
};

} // namespace tikvane

#pragma once
// Time servers on loopback for the tests: a real chronyd that never touches
// the clock, and a small fake for the replies a real server cannot be made
// to send.

#include "timesync/sntpclient.h"
#include "timesync/sntppacket.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkDatagram>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace tikvane::test {

// Runs `client` once and waits for its answer without blocking Qt.
inline SntpResult RunQuery(ITimeQuery &client, const QString &host, int guardMs = 20000) {
    SntpResult result;
    bool done = false;
    QEventLoop loop;
    client.start(host, [&](const SntpResult &r) {
        result = r;
        done = true;
        loop.quit();
    });
    QTimer::singleShot(guardMs, &loop, &QEventLoop::quit);
    if (!done)
        loop.exec();
    EXPECT_TRUE(done) << "the query never finished";
    return result;
}

inline quint16 FreeUdpPort() {
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

// The chronyd to run: $TIKVANE_CHRONYD, else the one scripts/test.sh
// unpacks into the build folder, else the first on PATH.
inline QString ChronydProgram() {
    const QString chosen = qEnvironmentVariable("TIKVANE_CHRONYD");
    if (!chosen.isEmpty())
        return chosen;
#ifdef TIKVANE_CHRONYD
    if (QFileInfo(QStringLiteral(TIKVANE_CHRONYD)).isExecutable())
        return QStringLiteral(TIKVANE_CHRONYD);
#endif
    return QStringLiteral("chronyd");
}

// chronyd -d -x on 127.0.0.1 at a free port, a child of the test.
class ChronyServer {
public:
    ~ChronyServer() { stop(); }

    bool start() {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (tryStart(FreeUdpPort()))
                return true;
            stop();
        }
        return false;
    }

    quint16 port() const { return m_port; }
    QString log() const { return m_log; }

    void stop() {
        if (m_process && m_process->state() != QProcess::NotRunning) {
            m_process->terminate();
            if (!m_process->waitForFinished(5000)) {
                m_process->kill();
                m_process->waitForFinished(5000);
            }
        }
        if (m_process)
            m_log += QString::fromLocal8Bit(m_process->readAll());
        m_process.reset();
    }

private:
    bool tryStart(quint16 port) {
        m_port = port;
        const QString conf = m_dir.filePath(QStringLiteral("chrony.conf"));
        QFile file(conf);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(QStringLiteral("port %1\nbindaddress 127.0.0.1\nallow 127.0.0.1\nlocal stratum 8\ncmdport 0\n"
                                  "pidfile %2/chronyd.pid\ndriftfile %2/drift\n")
                       .arg(port)
                       .arg(m_dir.path())
                       .toLocal8Bit());
        file.close();
        m_process = std::make_unique<QProcess>();
        m_process->setProcessChannelMode(QProcess::MergedChannels);
        // -x: never touch the clock; -d: stay in the foreground as our child.
        QStringList arguments{QStringLiteral("-d"), QStringLiteral("-x"), QStringLiteral("-f"), conf};
        // As root it would switch to the chrony package's own user, which
        // does not exist without the package; as anyone else it refuses to
        // start unless told that this is meant.
        if (::geteuid() == 0)
            arguments << QStringLiteral("-u") << QStringLiteral("root");
        else
            arguments << QStringLiteral("-U");
        m_process->start(ChronydProgram(), arguments);
        if (!m_process->waitForStarted(10000)) {
            m_log += ChronydProgram() + QStringLiteral(": ") + m_process->errorString() + QLatin1Char('\n');
            return false;
        }
        // Serving as soon as it answers.
        SntpClient client;
        client.setPort(port);
        client.setReceiveTimeout(500);
        QElapsedTimer elapsed;
        elapsed.start();
        while (elapsed.elapsed() < 15000 && m_process->state() == QProcess::Running) {
            if (RunQuery(client, QStringLiteral("127.0.0.1")).ok)
                return true;
        }
        m_log += QString::fromLocal8Bit(m_process->readAll());
        return false;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
    QString m_log;
};

// Answers every request on 127.0.0.1 in the way it is told to.
class FakeSntpServer {
public:
    enum class Behaviour {
        Good,
        Late,              // answers after `lateMs`
        Leap3,
        Stratum0,
        Stratum16,
        ZeroTransmit,
        WrongOriginate,
        Truncated,
        OtherPort,         // the right answer from another port
        ClientMode,        // mode 3 instead of 4
        StrayThenGood,     // a wrong-port packet first, then the answer
        Year2012,          // a good answer whose time is in 2012
    };

    explicit FakeSntpServer(Behaviour behaviour) : m_behaviour(behaviour) {
        m_socket.bind(QHostAddress::LocalHost, 0);
        m_other.bind(QHostAddress::LocalHost, 0);
        QObject::connect(&m_socket, &QUdpSocket::readyRead, [this] { answer(); });
    }

    quint16 port() const { return m_socket.localPort(); }
    int requests() const { return m_requests; }
    int lateMs = 2500;

    static QByteArray Reply(const QByteArray &request, NtpTimestamp transmit) {
        QByteArray reply(kSntpPacketSize, '\0');
        reply[0] = static_cast<char>((0 << 6) | (4 << 3) | 4);
        reply[1] = 2;
        reply.replace(24, 8, request.mid(40, 8));
        for (int at : {32, 40})
            for (int i = 0; i < 8; ++i)
                reply[at + i] = static_cast<char>(transmit >> (56 - 8 * i));
        return reply;
    }

private:
    void answer() {
        while (m_socket.hasPendingDatagrams()) {
            const QNetworkDatagram request = m_socket.receiveDatagram();
            ++m_requests;
            auto now = std::chrono::system_clock::now();
            if (m_behaviour == Behaviour::Year2012)
                now = std::chrono::system_clock::time_point(std::chrono::seconds(1340000000));   // June 2012
            QByteArray reply = Reply(request.data(), ToNtpTimestamp(now));
            const QHostAddress to = request.senderAddress();
            const quint16 toPort = request.senderPort();
            switch (m_behaviour) {
            case Behaviour::Good:
            case Behaviour::Year2012:
                break;
            case Behaviour::Late:
                QTimer::singleShot(lateMs, [this, reply, to, toPort] { m_socket.writeDatagram(reply, to, toPort); });
                continue;
            case Behaviour::Leap3: reply[0] = static_cast<char>(reply[0] | 0xC0); break;
            case Behaviour::Stratum0: reply[1] = 0; break;
            case Behaviour::Stratum16: reply[1] = 16; break;
            case Behaviour::ZeroTransmit: reply.replace(40, 8, QByteArray(8, '\0')); break;
            case Behaviour::WrongOriginate: reply[31] = static_cast<char>(reply[31] ^ 0x01); break;
            case Behaviour::Truncated: reply.truncate(44); break;
            case Behaviour::OtherPort:
                m_other.writeDatagram(reply, to, toPort);
                continue;
            case Behaviour::ClientMode: reply[0] = static_cast<char>((reply[0] & ~7) | 3); break;
            case Behaviour::StrayThenGood:
                m_other.writeDatagram(reply, to, toPort);
                QTimer::singleShot(100, [this, reply, to, toPort] { m_socket.writeDatagram(reply, to, toPort); });
                continue;
            }
            m_socket.writeDatagram(reply, to, toPort);
        }
    }

    Behaviour m_behaviour;
    QUdpSocket m_socket;
    QUdpSocket m_other;
    int m_requests = 0;
};

} // namespace tikvane::test

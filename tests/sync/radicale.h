/*
 * Runs a Radicale server as a child process on loopback for the sync tests. The port comes from
 * FreePort() at construction. start() launches the module with filesystem storage in the given
 * folder and no authentication, then polls until the port accepts a connection. stop(), which the
 * destructor also runs, terminates the process and kills it if needed. MakeAlarmsCalendar uses the
 * phone script on a started server to create the calendar whose URL calendar() returns.
 */
#pragma once
// Radicale on loopback, run as the test's user from the python3-radicale
// module (never the radicale package, which sets up a system service).

#include <QDir>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace tikvane::test {

inline QString Python() { return QStringLiteral("/usr/bin/python3"); }

// The probe's port is released when probe is destroyed on return, leaving it free for the server
// to bind.
inline quint16 FreePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

class Radicale {
public:
    explicit Radicale(const QString &folder) : m_folder(folder), m_port(FreePort()) {}
    ~Radicale() { stop(); }

    bool start() {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(Python(), {QStringLiteral("-m"), QStringLiteral("radicale"),
                                   QStringLiteral("--storage-filesystem-folder=") + m_folder,
                                   QStringLiteral("--server-hosts=127.0.0.1:%1").arg(m_port),
                                   QStringLiteral("--auth-type=none"), QStringLiteral("--logging-level=warning")});
        if (!m_process.waitForStarted(30000))
            return false;
        // Up once it accepts a connection.
        return QTest::qWaitFor([&] {
            // A process that has already exited ends the wait at once; the state check after
            // qWaitFor then turns that into false.
            if (m_process.state() == QProcess::NotRunning)
                return true;
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, m_port);
            return probe.waitForConnected(200);
        }, 60000) && m_process.state() == QProcess::Running;
    }
    void stop() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        // After terminate the process gets ten seconds to exit on its own, then kill and five
        // seconds more.
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    QUrl home() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/alice/").arg(m_port)); }
    QUrl calendar() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/alice/alarms/").arg(m_port)); }
    quint16 port() const { return m_port; }

private:
    QString m_folder;
    quint16 m_port;
    QProcess m_process;
};

// Makes the calendar "alarms" in alice's home with the phone's library;
// false when that failed.
inline bool MakeAlarmsCalendar(const Radicale &server) {
    QProcess p;
    p.start(Python(), {QStringLiteral(SYNC_TEST_DIR "/phone.py"), server.home().toString(),
                       QStringLiteral("make-calendar"), QStringLiteral("alarms")});
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace tikvane::test

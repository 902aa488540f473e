/*
 * Starts a private dbus-daemon and runs the program with its config, runtime, common and home
 * folders redirected into one temporary directory. It also runs the command line or gdbus there
 * and collects the exit code and output in Finished. WaitFor polls a condition while events are
 * processed, and both the bus socket and the program's bus name are awaited with it. A
 * PrivateSessionBus comes first and its address goes to ProgramHome, whose environment every child
 * then shares. start waits for the program's name on the bus, and stop terminates the program,
 * killing it if it hangs.
 */
#pragma once
// The peers of the bus and command-line tests: a private session bus, the
// real program running offscreen in folders of its own, the command line
// and gdbus as child processes.

#include "remote/alarmrequests.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <memory>

namespace tikvane::test {

// Polls done until it returns true or ms run out. Each round processes events for up to 50 ms and
// then sleeps 20 ms. done is tested before the deadline, so even ms = 0 returns true when done
// already holds.
inline bool WaitFor(const std::function<bool()> &done, int ms) {
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
    return true;
}

// A session bus of its own, as the daemon's child.
class PrivateSessionBus {
public:
    // The socket lives in folder, and started becomes true once its file appears within 10 s. The
    // connection name test-<name> keeps two buses in one process apart.
    explicit PrivateSessionBus(const QString &folder, const QString &name = QStringLiteral("bus")) {
        const QString socket = QDir(folder).filePath(name);
        address = QStringLiteral("unix:path=") + socket;
        m_daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                       QStringLiteral("--nopidfile"), QStringLiteral("--address=") + address});
        started = WaitFor([&] { return QFile::exists(socket); }, 10000);
        m_name = QStringLiteral("test-") + name;
    }
    ~PrivateSessionBus() {
        // The named connection is closed before the daemon it talks to is killed.
        QDBusConnection::disconnectFromBus(m_name);
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
    // connectToBus returns the existing connection when one of that name is already open, so
    // repeated calls share it.
    QDBusConnection connection() const { return QDBusConnection::connectToBus(address, m_name); }
    bool hasName(const QString &name = QLatin1String(kBusName)) const {
        return connection().interface()->isServiceRegistered(name);
    }
    QString address;
    bool started = false;

private:
    QProcess m_daemon;
    QString m_name;
};

struct Finished {
    // Stays -1 when the process timed out or did not exit normally; out and err are then left
    // empty.
    int code = -1;
    QString out;
    QString err;
};

// The program's folders, and its command line and gdbus run in them.
class ProgramHome {
public:
    explicit ProgramHome(const QString &busAddress) {
        for (const char *sub : {"config/Tikvane 6", "run", "common", "home"})
            QDir(dir.path()).mkpath(QLatin1String(sub));
        // The runtime and config folders are made owner-only, as XDG requires for the runtime
        // folder.
        QFile::setPermissions(dir.filePath(QStringLiteral("run")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(dir.filePath(QStringLiteral("config/Tikvane 6")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("run")));
        env.insert(QStringLiteral("TIKVANE_COMMON_DIR"), dir.filePath(QStringLiteral("common")));
        env.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
        // Offscreen with DISPLAY removed, the program needs no display server.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
        // The system bus points at a path that does not exist, so the program reaches no system
        // bus.
        env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/system_bus"));
        env.remove(QStringLiteral("DISPLAY"));
        store = dir.filePath(QStringLiteral("config/Tikvane 6/alarms.ini"));
    }
    ~ProgramHome() { stop(); }

    // Waits up to 60 s on a separate "home-watch" connection for the name to appear, and records
    // the outcome in running. The returned reference lets the caller read the process.
    std::unique_ptr<QProcess> &start(const QString &bus = QLatin1String(kBusName)) {
        program = std::make_unique<QProcess>();
        program->setProcessEnvironment(env);
        program->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program->start(QStringLiteral(TIKVANE_EXE), {});
        program->waitForStarted(10000);
        QDBusConnection peer = QDBusConnection::connectToBus(env.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")),
                                                             QStringLiteral("home-watch"));
        running = WaitFor([&] { return peer.interface()->isServiceRegistered(bus); }, 60000);
        QDBusConnection::disconnectFromBus(QStringLiteral("home-watch"));
        return program;
    }
    void stop() {
        if (!program)
            return;
        // The program gets 20 s to exit on terminate before it is killed.
        program->terminate();
        if (!program->waitForFinished(20000)) {
            program->kill();
            program->waitForFinished(5000);
        }
        program.reset();
    }

    Finished run(const QString &exe, const QStringList &args, int ms = 60000) const {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(exe, args);
        Finished r;
        // On a timeout the process is killed and a default Finished is returned, with code -1 and
        // empty output.
        if (!p.waitForFinished(ms)) {
            p.kill();
            p.waitForFinished(5000);
            return r;
        }
        r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }
    Finished cli(const QStringList &args) const { return run(QStringLiteral(TIKVANE_EXE), args); }
    // gdbus call on the alarms interface (or another one of the object).
    Finished gdbus(const QString &method, const QStringList &args = {},
              const QString &interface = QLatin1String(kBusInterface)) const {
        // The caller's arguments follow the --method option, as gdbus takes the method's
        // arguments.
        return run(QStringLiteral("gdbus"), QStringList{QStringLiteral("call"), QStringLiteral("--session"),
                                                        QStringLiteral("--dest"), QLatin1String(kBusName),
                                                        QStringLiteral("--object-path"), QLatin1String(kBusPath),
                                                        QStringLiteral("--method"), interface + QLatin1Char('.') + method} +
                                                args);
    }
    QByteArray storeBytes() const {
        QFile f(store);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }

    QTemporaryDir dir;
    QProcessEnvironment env;
    QString store;
    std::unique_ptr<QProcess> program;
    bool running = false;
};

// An alarm in the store before the program starts.
inline void WriteStore(const QString &path, const QByteArray &ini) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(ini);
    // The store is left readable and writable by its owner only.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace tikvane::test

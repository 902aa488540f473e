#pragma once
// The real program in a private environment: its own config, runtime and
// all-users folders, no display.

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <csignal>

namespace tikvane::test {

class ProgramRun : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Changes to the environment a test wants; an empty value unsets.
    QMap<QString, QString> envChanges;
    // A program (with its arguments) the real program is started through:
    // setpriv to run it as another user.
    QStringList wrapper;
    // Keep the program's standard error to look at (else it is forwarded).
    bool captureErrors = false;

    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("run")));
        env.insert(QStringLiteral("TIKVANE_COMMON_DIR"), dir.filePath(QStringLiteral("common")));
        env.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        for (auto it = envChanges.cbegin(); it != envChanges.cend(); ++it) {
            if (it.value().isEmpty())
                env.remove(it.key());
            else
                env.insert(it.key(), it.value());
        }
        return env;
    }
    void SetUp() override {
        for (const char *sub : {"config", "run", "common", "home"})
            QDir(dir.path()).mkpath(QString::fromLatin1(sub));
        QFile::setPermissions(dir.filePath(QStringLiteral("run")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString configHome() const {
        const QString set = envChanges.value(QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("-"));
        if (set == QLatin1String("-"))
            return dir.filePath(QStringLiteral("config"));
        return set.isEmpty() ? dir.filePath(QStringLiteral("home/.config")) : set;
    }
    QString dataFolder() const { return configHome() + QStringLiteral("/Tikvane 6"); }
    QString storePath() const { return dataFolder() + QStringLiteral("/alarms.ini"); }

    std::unique_ptr<QProcess> start(const QStringList &arguments = {}) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(environment());
        p->setProcessChannelMode(captureErrors ? QProcess::SeparateChannels : QProcess::ForwardedChannels);
        if (captureErrors)
            p->setStandardOutputFile(QProcess::nullDevice());
        if (wrapper.isEmpty())
            p->start(QStringLiteral(TIKVANE_EXE), arguments);
        else
            p->start(wrapper.first(), wrapper.mid(1) + QStringList{QStringLiteral(TIKVANE_EXE)} + arguments);
        EXPECT_TRUE(p->waitForStarted(10000));
        return p;
    }
    // The program itself: the last process of the chain started.
    static qint64 programPid(QProcess &p) { return p.processId(); }
    // Resident once it catches the exit signals and has written its server
    // list; before that a signal would simply kill it.
    static bool catchesExitSignals(qint64 pid) {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (!line.startsWith("SigCgt:"))
                continue;
            const quint64 mask = line.mid(7).trimmed().toULongLong(nullptr, 16);
            const quint64 wanted = (1ull << (SIGHUP - 1)) | (1ull << (SIGINT - 1)) | (1ull << (SIGTERM - 1));
            return (mask & wanted) == wanted;
        }
        return false;
    }
    bool waitResident(QProcess &p) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 30000 && p.state() == QProcess::Running) {
            if (QFile::exists(dataFolder() + QStringLiteral("/servers.ini")) && catchesExitSignals(p.processId()))
                return true;
            QThread::msleep(50);
        }
        return false;
    }
    struct Answer {
        int code = -1;
        QString out;
    };
    // Runs the program to its end with no display at all: anything that
    // reached the GUI would abort instead of answering.
    Answer answer(const QStringList &arguments) {
        QProcess p;
        QProcessEnvironment env = environment();
        for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(QString::fromLatin1(name));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(TIKVANE_EXE), arguments);
        if (!p.waitForFinished(30000)) {
            p.kill();
            p.waitForFinished();
            return {};
        }
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAllStandardOutput())};
    }
    // Every file or folder below the private folders.
    QStringList touched() const {
        QStringList found;
        QDirIterator it(dir.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!QStringList{QStringLiteral("config"), QStringLiteral("run"), QStringLiteral("common"),
                             QStringLiteral("home")}.contains(QDir(dir.path()).relativeFilePath(path)))
                found << path;
        }
        return found;
    }
    static int finish(QProcess &p, int signalNumber) {
        ::kill(pid_t(p.processId()), signalNumber);
        if (!p.waitForFinished(30000)) {
            p.kill();
            p.waitForFinished();
            return -1000;
        }
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -p.exitCode();
    }
};

} // namespace tikvane::test

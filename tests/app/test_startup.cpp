#include "app/appcore.h"
#include "app/entry.h"
#include "app/programpaths.h"
#include "platform/servicecontrol.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <csignal>

using namespace tikvane;

namespace {

class FakeServices final : public IServiceControl {
public:
    bool stops = false;
    QStringList asked;
    bool stopService(const QString &name) override {
        asked << name;
        return stops;
    }
};

class FakeLauncher final : public IProgramLauncher {
public:
    QStringList started;
    bool start(const QString &program, const QStringList &arguments, const QString &folder) override {
        started << program + QLatin1Char('|') + arguments.join(QLatin1Char(' ')) + QLatin1Char('|') + folder;
        return true;
    }
};

// The real program in a private environment: its own config, runtime and
// all-users folders, no display.
class ProgramRun : public ::testing::Test {
protected:
    QTemporaryDir dir;

    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("run")));
        env.insert(QStringLiteral("TIKVANE_COMMON_DIR"), dir.filePath(QStringLiteral("common")));
        env.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }
    void SetUp() override {
        for (const char *sub : {"config", "run", "common", "home"})
            QDir(dir.path()).mkpath(QString::fromLatin1(sub));
        QFile::setPermissions(dir.filePath(QStringLiteral("run")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString dataFolder() const { return dir.filePath(QStringLiteral("config/Tikvane 6")); }

    std::unique_ptr<QProcess> start(const QStringList &arguments = {}) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(environment());
        p->setProcessChannelMode(QProcess::ForwardedChannels);
        p->start(QStringLiteral(TIKVANE_EXE), arguments);
        EXPECT_TRUE(p->waitForStarted(10000));
        return p;
    }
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

} // namespace

TEST(Entry, OnlyAnExactFirstArgumentMeansInstall) {
    EXPECT_TRUE(IsInstallMode({"tikvane", "/INSTALL"}));
    EXPECT_TRUE(IsInstallMode({"tikvane", "/INSTALL", "more"}));
    EXPECT_FALSE(IsInstallMode({"tikvane", "/install"}));
    EXPECT_FALSE(IsInstallMode({"tikvane", "x", "/INSTALL"}));
    EXPECT_FALSE(IsInstallMode({"tikvane", " /INSTALL"}));
    EXPECT_FALSE(IsInstallMode({"tikvane"}));
}

TEST(Entry, InstallModeStopsTheServiceOrStartsTheTimeService) {
    QTemporaryDir dir;
    FakeServices services;
    FakeLauncher launcher;
    // Not installed and no time-service program: nothing is started.
    RunInstallMode(dir.path(), services, launcher);
    EXPECT_EQ(services.asked, QStringList{QStringLiteral("Tikvane")});
    EXPECT_TRUE(launcher.started.isEmpty());

    const QString program = dir.filePath(QStringLiteral("veltrahost"));
    QFile f(program);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    RunInstallMode(dir.path(), services, launcher);
    EXPECT_EQ(launcher.started, QStringList{program + QStringLiteral("|/INSTALL /SILENT|") + dir.path()});

    services.stops = true;
    launcher.started.clear();
    RunInstallMode(dir.path(), services, launcher);
    EXPECT_TRUE(launcher.started.isEmpty());
}

TEST(Paths, FoldersAndFileNames) {
    qputenv("XDG_CONFIG_HOME", "/tmp/cfg/");
    qputenv("TIKVANE_COMMON_DIR", "/tmp/common");
    const ProgramPaths p = ProgramPaths::Build(QStringLiteral("/opt/tikvane/"));
    EXPECT_EQ(p.PathExe, QStringLiteral("/opt/tikvane"));
    EXPECT_EQ(p.PathSounds, QStringLiteral("/opt/tikvane/Sounds/"));
    EXPECT_EQ(p.PathSkins, QStringLiteral("/opt/tikvane/Skins/"));
    EXPECT_EQ(p.PathCalendar, QStringLiteral("/opt/tikvane/Calendars/"));
    EXPECT_EQ(p.PathLanguage, QStringLiteral("/opt/tikvane/Language/"));
    EXPECT_EQ(p.FileNameAlarms, QStringLiteral("/tmp/cfg/Tikvane 6/alarms.ini"));
    EXPECT_EQ(p.FileNameSettings, QStringLiteral("/tmp/cfg/Tikvane 6/settings.ini"));
    EXPECT_EQ(p.FileNameServers, QStringLiteral("/tmp/cfg/Tikvane 6/servers.ini"));
    EXPECT_EQ(p.FileNameSyncTime, QStringLiteral("/tmp/common/time.tmp"));
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("TIKVANE_COMMON_DIR");
}

TEST_F(ProgramRun, StartsResidentWritesServersAndEndsOnSignalWithZero) {
    auto p = start();
    ASSERT_TRUE(waitResident(*p));
    QFile servers(dataFolder() + QStringLiteral("/servers.ini"));
    ASSERT_TRUE(servers.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = servers.readAll().trimmed().split('\n');
    EXPECT_EQ(lines.size(), 4);
    for (const QByteArray &line : lines)
        EXPECT_TRUE(line.contains('.')) << line.constData();
    EXPECT_EQ(finish(*p, SIGTERM), 0);
}

TEST_F(ProgramRun, SecondInstanceEndsAtOnceWith255AndTheFirstRunsOn) {
    auto first = start();
    ASSERT_TRUE(waitResident(*first));
    for (const QStringList &args : {QStringList{}, QStringList{QStringLiteral("/install")},
                                    QStringList{QStringLiteral("x"), QStringLiteral("/INSTALL")}}) {
        auto second = start(args);
        ASSERT_TRUE(second->waitForFinished(30000));
        EXPECT_EQ(second->exitCode(), 255);
    }
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_EQ(finish(*first, SIGINT), 0);
}

TEST_F(ProgramRun, ExistingServerListIsNeverTouchedAndFolderIsMadeOneLevelDeep) {
    QDir().mkpath(dataFolder());
    QFile servers(dataFolder() + QStringLiteral("/servers.ini"));
    ASSERT_TRUE(servers.open(QIODevice::WriteOnly));
    servers.write("my.own.server\n");
    servers.close();
    auto p = start();
    ASSERT_TRUE(waitResident(*p));
    EXPECT_EQ(finish(*p, SIGHUP), 0);
    ASSERT_TRUE(servers.open(QIODevice::ReadOnly));
    EXPECT_EQ(servers.readAll(), QByteArray("my.own.server\n"));
}

TEST_F(ProgramRun, LockOfAKilledInstanceDoesNotBlockTheNextStart) {
    auto first = start();
    ASSERT_TRUE(waitResident(*first));
    finish(*first, SIGKILL);
    auto next = start();
    ASSERT_TRUE(waitResident(*next));
    EXPECT_EQ(finish(*next, SIGTERM), 0);
}

TEST_F(ProgramRun, DataFolderIsMadeOnlyOneLevelDeep) {
    // Only the data folder itself is made: under a missing parent it is not
    // created and the program still runs.
    QDir(dir.filePath(QStringLiteral("config"))).removeRecursively();
    auto p = start();
    QElapsedTimer t;
    t.start();
    while (!catchesExitSignals(p->processId()) && t.elapsed() < 30000)
        QThread::msleep(50);
    QThread::msleep(500);
    EXPECT_EQ(p->state(), QProcess::Running);
    EXPECT_FALSE(QDir(dataFolder()).exists());
    EXPECT_EQ(finish(*p, SIGTERM), 0);
    EXPECT_FALSE(QDir(dataFolder()).exists());
}

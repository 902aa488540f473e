#include "app/appcore.h"
#include "app/entry.h"
#include "app/programpaths.h"
#include "platform/servicecontrol.h"

#include <QDir>
#include <QDirIterator>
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

TEST_F(ProgramRun, HelpAndVersionAnswerWithZeroAndTouchNothing) {
    const QString version = QStringLiteral("Tikvane " TIKVANE_VERSION "\n");
    const struct {
        QStringList arguments;
        QString starts;
    } cases[] = {
        {{QStringLiteral("--version")}, version},
        {{QStringLiteral("--help")}, QStringLiteral("Usage: tikvane ")},
        {{QStringLiteral("-h")}, QStringLiteral("Usage: tikvane ")},
        {{QStringLiteral("--help"), QStringLiteral("/INSTALL")}, QStringLiteral("Usage: tikvane ")},
    };
    for (const auto &c : cases) {
        const Answer a = answer(c.arguments);
        EXPECT_EQ(a.code, 0) << qPrintable(c.arguments.join(QLatin1Char(' ')));
        EXPECT_TRUE(a.out.startsWith(c.starts)) << qPrintable(a.out);
    }
    EXPECT_TRUE(answer({QStringLiteral("--help")}).out.contains(QStringLiteral("/INSTALL")));
    // No lock, no data folder, no server list, no hand-off folder.
    const QStringList made = touched();
    EXPECT_TRUE(made.isEmpty()) << qPrintable(made.join(QLatin1Char('\n')));
}

TEST_F(ProgramRun, HelpAndVersionAnswerWhileACopyRunsButOnlyAsFirstArgument) {
    auto first = start();
    ASSERT_TRUE(waitResident(*first));
    EXPECT_EQ(answer({QStringLiteral("--version")}).code, 0);
    EXPECT_EQ(answer({QStringLiteral("--help")}).code, 0);
    // Anything else is a normal start, which the running copy turns away.
    for (const QStringList &args : {QStringList{QStringLiteral("--VERSION")},
                                    QStringList{QStringLiteral("x"), QStringLiteral("--version")}}) {
        auto second = start(args);
        ASSERT_TRUE(second->waitForFinished(30000));
        EXPECT_EQ(second->exitCode(), 255) << qPrintable(args.join(QLatin1Char(' ')));
    }
    EXPECT_EQ(finish(*first, SIGTERM), 0);
}

/*
 * Exercises how the program starts and ends: the install-mode argument check, the folder and file
 * names built from the executable folder and from XDG_CONFIG_HOME and TIKVANE_COMMON_DIR, and real
 * processes of the built executable through the ProgramRun fixture. Those tests start a copy, wait
 * until it is resident, and end it with a signal through finish, whose result is compared with the
 * expected exit code. A second start against the same data folder must end with 255. Help and
 * version must answer without creating anything.
 */
#include "app/appcore.h"
#include "app/entry.h"
#include "app/programpaths.h"
#include "programrun.h"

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
using tikvane::test::ProgramRun;

TEST(Entry, OnlyAnExactFirstArgumentMeansInstall) {
    EXPECT_TRUE(IsInstallMode({"tikvane", "/INSTALL"}));
    EXPECT_TRUE(IsInstallMode({"tikvane", "/INSTALL", "more"}));
    // Matching is case-sensitive and exact, and only the first argument after the program name
    // counts. Later arguments do not matter, and a missing argument means a normal start.
    EXPECT_FALSE(IsInstallMode({"tikvane", "/install"}));
    EXPECT_FALSE(IsInstallMode({"tikvane", "x", "/INSTALL"}));
    EXPECT_FALSE(IsInstallMode({"tikvane", " /INSTALL"}));
    EXPECT_FALSE(IsInstallMode({"tikvane"}));
}

TEST(Paths, FoldersAndFileNames) {
    // The trailing slashes in the config folder and the executable folder are absorbed: PathExe
    // loses its slash, the resource folders gain one, and no doubled slash appears in the data
    // file names.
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
    // A failed EXPECT does not abort the test, so these unsets still run before later tests read
    // the environment.
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("TIKVANE_COMMON_DIR");
}

TEST_F(ProgramRun, StartsResidentWritesServersAndEndsOnSignalWithZero) {
    auto p = start();
    ASSERT_TRUE(waitResident(*p));
    QFile servers(dataFolder() + QStringLiteral("/servers.ini"));
    ASSERT_TRUE(servers.open(QIODevice::ReadOnly));
    // The list written at the first start holds four server names, one per line. trimmed drops the
    // final newline, so split yields no empty fifth entry.
    const QList<QByteArray> lines = servers.readAll().trimmed().split('\n');
    EXPECT_EQ(lines.size(), 4);
    for (const QByteArray &line : lines)
        EXPECT_TRUE(line.contains('.')) << line.constData();
    EXPECT_EQ(finish(*p, SIGTERM), 0);
}

TEST_F(ProgramRun, SecondInstanceEndsAtOnceWith255AndTheFirstRunsOn) {
    auto first = start();
    ASSERT_TRUE(waitResident(*first));
    // Neither lower-case /install nor /INSTALL in second place means install mode, so all three
    // are normal starts that the running copy turns away.
    for (const QStringList &args : {QStringList{}, QStringList{QStringLiteral("/install")},
                                    QStringList{QStringLiteral("x"), QStringLiteral("/INSTALL")}}) {
        auto second = start(args);
        ASSERT_TRUE(second->waitForFinished(30000));
        EXPECT_EQ(second->exitCode(), 255);
    }
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_EQ(finish(*first, SIGINT), 0);
}

TEST_F(ProgramRun, ExistingServerListIsNeverTouched) {
    QDir().mkpath(dataFolder());
    QFile servers(dataFolder() + QStringLiteral("/servers.ini"));
    ASSERT_TRUE(servers.open(QIODevice::WriteOnly));
    servers.write("my.own.server\n");
    servers.close();
    auto p = start();
    ASSERT_TRUE(waitResident(*p));
    EXPECT_EQ(finish(*p, SIGHUP), 0);
    ASSERT_TRUE(servers.open(QIODevice::ReadOnly));
    // The file written beforehand must be byte for byte unchanged after a full run ended by
    // SIGHUP.
    EXPECT_EQ(servers.readAll(), QByteArray("my.own.server\n"));
}

TEST_F(ProgramRun, LockOfAKilledInstanceDoesNotBlockTheNextStart) {
    auto first = start();
    ASSERT_TRUE(waitResident(*first));
    // SIGKILL gives the copy no chance to remove its lock, yet the next start must still become
    // resident.
    finish(*first, SIGKILL);
    auto next = start();
    ASSERT_TRUE(waitResident(*next));
    EXPECT_EQ(finish(*next, SIGTERM), 0);
}

// A fresh account: no ~/.config yet. The whole path is made, for the
// user alone, and the program saves there; the lock lies with the data.
TEST_F(ProgramRun, FreshAccountGetsTheWholeDataPathForTheUserAlone) {
    // With XDG_CONFIG_HOME changed to an empty value, configHome does not exist yet, so the
    // program must create every level of the path itself.
    envChanges.insert(QStringLiteral("XDG_CONFIG_HOME"), QString());
    ASSERT_FALSE(QDir(configHome()).exists());
    auto p = start();
    ASSERT_TRUE(waitResident(*p));
    // The 0x7777 mask keeps the owner, user, group and other bits. Only the owner and user read,
    // write and execute bits may remain, which is mode 0700.
    for (const QString &folder : {configHome(), dataFolder()})
        EXPECT_EQ(QFile::permissions(folder) & 0x7777, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                            QFile::ReadUser | QFile::WriteUser | QFile::ExeUser)
            << qPrintable(folder);
    // The lock file lies in the data folder itself.
    EXPECT_TRUE(QFile::exists(dataFolder() + QStringLiteral("/My_Unique_Tikvane")));
    EXPECT_EQ(finish(*p, SIGTERM), 0);
    // The settings were saved at the end.
    EXPECT_TRUE(QFile::exists(dataFolder() + QStringLiteral("/settings.ini")));
}

// One copy per data folder, whatever runtime folder each start is given
// (another one, or none at all).
TEST_F(ProgramRun, SecondStartWithAnotherRuntimeFolderEndsWith255) {
    auto first = start();
    ASSERT_TRUE(waitResident(*first));
    QDir(dir.path()).mkpath(QStringLiteral("run2"));
    // Both a second runtime folder and an empty XDG_RUNTIME_DIR still end with 255, so the
    // single-copy check rests on the data folder and not on the runtime folder.
    for (const QString &runtime : {dir.filePath(QStringLiteral("run2")), QString()}) {
        envChanges.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        auto second = start();
        ASSERT_TRUE(second->waitForFinished(30000));
        EXPECT_EQ(second->exitCode(), 255) << qPrintable(runtime);
    }
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_EQ(finish(*first, SIGTERM), 0);
}

// Another data folder is another user's program: it runs.
TEST_F(ProgramRun, AnotherDataFolderRunsItsOwnCopy) {
    auto first = start();
    ASSERT_TRUE(waitResident(*first));
    // Only the config home differs, so the second copy gets its own data folder, and both stay
    // resident until each is ended.
    envChanges.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config2")));
    auto second = start();
    ASSERT_TRUE(waitResident(*second));
    EXPECT_EQ(finish(*second, SIGTERM), 0);
    EXPECT_EQ(finish(*first, SIGTERM), 0);
}

TEST_F(ProgramRun, HelpAndVersionAnswerWithZeroAndTouchNothing) {
    // The version line is the build's TIKVANE_VERSION between the program name and a newline.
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
    // --help takes precedence over a following /INSTALL. Each case must exit with 0, and its
    // output must begin with the expected text.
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

// The windowed program is a library beside the executable: a copy of the
// executable alone still answers the shell, and a start without the
// library says why it fails instead of dying unexplained.
TEST_F(ProgramRun, WithoutItsWindowedLibraryAStartSaysSoAndFails) {
    const QString lone = dir.filePath(QStringLiteral("lone/tikvane"));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("lone"))));
    // Only the executable is copied into a folder of its own, so nothing that lay beside it can be
    // loaded.
    ASSERT_TRUE(QFile::copy(QStringLiteral(TIKVANE_EXE), lone));
    QProcess p;
    p.setProcessEnvironment(environment());
    // Answering --version must not need the windowed library.
    p.start(lone, {QStringLiteral("--version")});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0);
    // The same QProcess is started again without arguments. A normal start needs the library, so
    // it ends with 1 and writes the quoted reason to standard error.
    p.start(lone, {});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(p.readAllStandardError().contains("the windowed program cannot be loaded"));
}

TEST_F(ProgramRun, HelpAndVersionAnswerWhileACopyRunsButOnlyAsFirstArgument) {
    auto first = start();
    ASSERT_TRUE(waitResident(*first));
    // --version and --help still answer with 0 while a running copy holds the lock.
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

// The program as an ordinary user runs it: as nobody, a member of the time
// service's group, on private session and system buses with a stand-in
// logind and media player, all run as nobody; the real time service runs
// as root on a private folder. Root is needed to hand out those
// identities; nothing here touches the machine's own buses or service.

#include "remotepeers.h"
#include "support/timerfds.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <memory>
#include <vector>

namespace tikvane::test {
namespace {

// The text the program writes on standard error when wake-up alarms have no way to wake the PC.
const QString kWakeMessage = QStringLiteral("Alarms set to wake the PC up will not wake it.");

// setpriv options: real and effective user nobody, group nogroup, no supplementary groups. The
// trailing "--" ends setpriv's options, so the program and its arguments pass through untouched.
QStringList AsNobody() {
    return {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"), QStringLiteral("--clear-groups"),
            QStringLiteral("--")};
}

QStringList Lines(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Empty lines are skipped, so a trailing newline adds no entry; a missing file gives an empty
    // list.
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString LocalIn(int seconds) {
    // The local time that many seconds from now in the command line's form: LocalIn(7200) is two
    // hours ahead.
    return QDateTime::currentDateTime().addSecs(seconds).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

class AsAUser : public ::testing::Test {
protected:
    void SetUp() override {
        // Everything below needs an effective user id of 0.
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root to run the program as another user and the service as root";
        const passwd *nobody = ::getpwnam("nobody");
        const group *nogroup = ::getgrnam("nogroup");
        ASSERT_TRUE(nobody && nogroup);
        m_uid = nobody->pw_uid;
        m_gid = nogroup->gr_gid;
        ASSERT_TRUE(m_dir.isValid());
        ::chmod(QFile::encodeName(m_dir.path()).constData(), 0755);
        for (const char *sub : {"user/config", "user/run", "user/home", "user/records"})
            ASSERT_TRUE(QDir(m_dir.path()).mkpath(QLatin1String(sub)));
        // Every user folder, "user" itself included, belongs to nobody:nogroup with mode 0700.
        for (const char *sub : {"user", "user/config", "user/run", "user/home", "user/records"})
            own(m_dir.filePath(QLatin1String(sub)), m_uid, m_gid, 0700);
        // Laid out like the installed all-users folder: the group may write.
        m_common = m_dir.filePath(QStringLiteral("common"));
        ASSERT_TRUE(QDir().mkdir(m_common));
        // Mode 02770 with owner root and group nogroup lets the group read and write, and the
        // setgid bit gives new files the folder's group.
        own(m_common, 0, m_gid, 02770);
        // The unit file marks the time service as installed. The test without the service removes
        // it and expects "not installed".
        m_unit = m_dir.filePath(QStringLiteral("tikvane.service"));
        QFile unit(m_unit);
        ASSERT_TRUE(unit.open(QIODevice::WriteOnly));
        unit.write("[Unit]\n");

        const QString run = user(QStringLiteral("run"));
        m_env = QProcessEnvironment::systemEnvironment();
        // These are removed so that no child inherits them.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "JOURNAL_STREAM"})
            m_env.remove(QLatin1String(name));
        m_env.insert(QStringLiteral("HOME"), user(QStringLiteral("home")));
        m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), user(QStringLiteral("config")));
        m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), run);
        m_env.insert(QStringLiteral("TIKVANE_COMMON_DIR"), m_common);
        m_env.insert(QStringLiteral("TIKVANE_SERVICE_UNIT"), m_unit);
        m_env.insert(QStringLiteral("TIKVANE_SERVICE_GROUP"), QStringLiteral("nogroup"));
        m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Both bus addresses point into the user's runtime folder, so the program, the command
        // line and the service meet only on the private buses.
        m_env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + run + QStringLiteral("/bus"));
        m_env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), QStringLiteral("unix:path=") + run + QStringLiteral("/system"));
        ASSERT_TRUE(startBus(run + QStringLiteral("/bus")));
        ASSERT_TRUE(startBus(run + QStringLiteral("/system")));
    }
    // Processes stop in reverse order of start, so the buses started in SetUp go last.
    void TearDown() override {
        for (auto it = m_processes.rbegin(); it != m_processes.rend(); ++it) {
            (*it)->terminate();
            if (!(*it)->waitForFinished(10000)) {
                (*it)->kill();
                (*it)->waitForFinished(5000);
            }
        }
    }

    // The results of chown and chmod are ignored.
    static void own(const QString &path, uid_t uid, gid_t gid, mode_t mode) {
        ::chown(QFile::encodeName(path).constData(), uid, gid);
        ::chmod(QFile::encodeName(path).constData(), mode);
    }
    QString user(const QString &sub) const { return m_dir.filePath(QStringLiteral("user/") + sub); }

    QProcess *startAsNobody(const QString &exe, const QStringList &args, const QProcessEnvironment &env) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        // Channels are kept separate, so programSaid can read standard error alone.
        p->setProcessChannelMode(QProcess::SeparateChannels);
        p->start(QStringLiteral("setpriv"), AsNobody() + QStringList{exe} + args);
        EXPECT_TRUE(p->waitForStarted(10000));
        // The process is kept for TearDown, and the returned pointer stays valid until then.
        m_processes.push_back(std::move(p));
        return m_processes.back().get();
    }
    QProcess *startAsNobody(const QString &exe, const QStringList &args = {}) { return startAsNobody(exe, args, m_env); }
    bool startBus(const QString &socket) {
        // The system bus also runs with the --session configuration, on its own socket.
        startAsNobody(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                      QStringLiteral("--nopidfile"),
                                                      QStringLiteral("--address=unix:path=") + socket});
        return WaitFor([&] { return QFile::exists(socket); }, 30000);
    }
    QProcess *startService() {
        // The service runs as root, without setpriv, and without the unit variable. Merged
        // channels let readAll return all its output for failure messages.
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = m_env;
        env.remove(QStringLiteral("TIKVANE_SERVICE_UNIT"));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QStringLiteral(VELTRAHOST), {});
        EXPECT_TRUE(p->waitForStarted(10000));
        m_processes.push_back(std::move(p));
        return m_processes.back().get();
    }
    // The command line as the user, to the running copy (or on the store
    // when none runs).
    Finished command(const QStringList &args) {
        QProcess p;
        p.setProcessEnvironment(m_env);
        // Runs the "alarm" command as nobody. Standard output is trimmed, so an added alarm's id
        // can be used directly.
        p.start(QStringLiteral("setpriv"), AsNobody() + QStringList{QStringLiteral(TIKVANE_EXE), QStringLiteral("alarm")} + args);
        Finished r;
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished(5000);
            return r;
        }
        r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }
    QString addWakeUpAlarmInTwoHours() {
        // A one-time alarm two hours ahead with --wake; what it prints is taken as its id.
        const Finished added = command({QStringLiteral("add"), QStringLiteral("--message"), QStringLiteral("Get up"),
                                        QStringLiteral("--once"), LocalIn(7200), QStringLiteral("--wake")});
        EXPECT_EQ(added.code, 0) << added.err.toStdString();
        return added.out;
    }
    // Whether the program's name is on the session bus, asked as the user:
    // the bus lets in its own user only.
    bool nameOnBus() {
        QProcess p;
        p.setProcessEnvironment(m_env);
        p.start(QStringLiteral("setpriv"),
                AsNobody() + QStringList{QStringLiteral("gdbus"), QStringLiteral("call"), QStringLiteral("--session"),
                                         QStringLiteral("--dest"), QStringLiteral("org.freedesktop.DBus"),
                                         QStringLiteral("--object-path"), QStringLiteral("/org/freedesktop/DBus"),
                                         QStringLiteral("--method"), QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
                                         QLatin1String(kBusName)});
        // The name counts as owned when the reply's text contains "true".
        return p.waitForFinished(10000) && p.readAllStandardOutput().contains("true");
    }
    // The program, resident once its name is on the session bus.
    QProcess *startProgram() {
        // Waits up to 60 s for the name. On failure the message shows what the program has written
        // to standard error so far.
        m_program = startAsNobody(QStringLiteral(TIKVANE_EXE));
        EXPECT_TRUE(WaitFor([&] { return nameOnBus(); }, 60000)) << programSaid().toStdString();
        return m_program;
    }
    // Everything the program wrote on standard error so far.
    QString programSaid() {
        // readAllStandardError consumes what it reads, so each read is appended to m_said.
        // startProgram must have run first.
        m_said += QString::fromLocal8Bit(m_program->readAllStandardError());
        return m_said;
    }
    bool toldOnStderr(const QString &text, int ms) {
        return WaitFor([&] { return programSaid().contains(text); }, ms);
    }

    QTemporaryDir m_dir;
    QProcess *m_program = nullptr;
    QString m_said;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
    QString m_common;
    QString m_unit;
    QProcessEnvironment m_env;
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

TEST_F(AsAUser, TheServiceHoldsTheWakeTimerFromStartUntilTheAlarmIsSwitchedOff) {
    // The alarm is added before the service and the program start, so the command line writes it
    // straight to the store.
    const QString id = addWakeUpAlarmInTwoHours();
    ASSERT_FALSE(id.isEmpty());
    QProcess *service = startService();
    const qint64 servicePid = service->processId();
    EXPECT_TRUE(WakeTimersOf(servicePid).isEmpty());

    QElapsedTimer sinceStart;
    sinceStart.start();
    startProgram();
    ASSERT_TRUE(WaitFor([&] { return WakeTimersOf(servicePid).size() == 1; }, 30000))
        << service->readAll().toStdString();
    const qint64 armedAfter = sinceStart.elapsed();
    const ArmedTimer armed = WakeTimersOf(servicePid).value(0);
    // Between 7080 and 7200 seconds are left: 120 s allow for the time between adding the alarm
    // and arming the timer.
    EXPECT_GT(armed.secondsLeft, 7200 - 120) << "armed for the alarm's moment";
    EXPECT_LE(armed.secondsLeft, 7200);
    // How long arming took is recorded as a property in the test report.
    RecordProperty("armed_ms_after_start", int(armedAfter));

    const Finished off = command({QStringLiteral("off"), id});
    ASSERT_EQ(off.code, 0) << off.err.toStdString();
    EXPECT_TRUE(WaitFor([&] { return WakeTimersOf(servicePid).isEmpty(); }, 30000)) << service->readAll().toStdString();

    // Half a second without the message is taken as proof that it is not written.
    EXPECT_FALSE(toldOnStderr(kWakeMessage, 500)) << "a way to wake exists: nothing to tell";
}

TEST_F(AsAUser, WithoutTheServiceTheUserIsToldAtStart) {
    // Without the unit file the program finds no time service.
    QFile::remove(m_unit);
    ASSERT_FALSE(addWakeUpAlarmInTwoHours().isEmpty());
    startProgram();
    EXPECT_TRUE(toldOnStderr(kWakeMessage, 30000)) << programSaid().toStdString();
    EXPECT_TRUE(programSaid().contains(QLatin1String("the time service is not installed"))) << programSaid().toStdString();
}

TEST_F(AsAUser, RingingHoldsAnInhibitorAndPausesThePlayerUntilAnswered) {
    const QString logind = user(QStringLiteral("records/logind.txt"));
    const QString session = user(QStringLiteral("records/session.txt"));
    // Each peer records every call it gets as a line in its file. The player named music starts
    // out playing.
    startAsNobody(QStringLiteral(TIKVANE_FAKE_LOGIND), {logind});
    startAsNobody(QStringLiteral(TIKVANE_FAKE_SESSION_PEERS), {session, QStringLiteral("music=Playing")});
    startProgram();

    // The alarm rings 12 s after it is added, and up to 60 s is allowed for the inhibitor and the
    // pause.
    const Finished added = command({QStringLiteral("add"), QStringLiteral("--message"), QStringLiteral("Tea"),
                                    QStringLiteral("--once"), LocalIn(12)});
    ASSERT_EQ(added.code, 0) << added.err.toStdString();
    ASSERT_TRUE(WaitFor([&] { return Lines(logind).contains(QLatin1String("Manager.Inhibit(sleep:idle,Tikvane,An alarm is ringing,block)"))
                                     && Lines(session).contains(QLatin1String("music.Pause()")); },
                        60000))
        << qPrintable(Lines(logind).join('\n') + '\n' + Lines(session).join('\n') + '\n' + programSaid());
    // While the alarm rings, the inhibitor must not be released and the player must not resume.
    EXPECT_FALSE(Lines(logind).join('\n').contains(QLatin1String("Released")));
    EXPECT_FALSE(Lines(session).contains(QLatin1String("music.Play()")));

    // Dismissing by the id printed by add must release the inhibitor and resume the player.
    const Finished dismissed = command({QStringLiteral("dismiss"), added.out});
    ASSERT_EQ(dismissed.code, 0) << dismissed.err.toStdString();
    EXPECT_TRUE(WaitFor([&] { return Lines(logind).join('\n').contains(QLatin1String("Inhibitor.Released(sleep:idle"))
                                     && Lines(session).contains(QLatin1String("music.Play()")); },
                        30000))
        << qPrintable(Lines(logind).join('\n') + '\n' + Lines(session).join('\n'));
}

} // namespace
} // namespace tikvane::test

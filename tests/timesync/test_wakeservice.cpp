// Wake timers held by the time service: the request format, the strict
// reading of "wake.tmp" with real CLOCK_REALTIME_ALARM timers (the tests
// run as root, which may arm them), seen from outside in /proc as any
// observer would, the program's side run as nobody, and the real service
// program on a private folder. Nothing here sets the clock.

#include "platform/wakerequest.h"
#include "platform/waketimer.h"
#include "platform/wakeway.h"
#include "support/processoutput.h"
#include "support/timerfds.h"
#include "wakerequests.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tikvane;
using tikvane::test::ArmedTimer;
using tikvane::test::kClockRealtimeAlarm;
using tikvane::test::TimerInProc;
using tikvane::test::TimersOf;

namespace {

// Writes all of data over any earlier content, then sets the mode with chmod so the result does
// not depend on the umask. Returns false if the open fails, the write comes up short, or chmod
// fails. The default 0640 gives the group read access and others nothing.
bool WriteFile(const QString &path, const QByteArray &data, mode_t mode = 0640) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size())
        return false;
    f.close();
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// Whole seconds since the epoch, the unit every wake request uses.
qint64 NowSeconds() { return QDateTime::currentSecsSinceEpoch(); }

// Builds a well-formed request: one line of decimal digits and a newline. For example, 1767225690
// becomes "1767225690\n".
QByteArray Request(qint64 seconds) { return QByteArray::number(seconds) + '\n'; }

} // namespace

// Formatting and parsing must be exact inverses. An empty request formats to no bytes and parses
// back to an empty request, which is how a withdrawal is written.
TEST(WakeRequestFormat, ReadsExactlyWhatItWrites) {
    EXPECT_EQ(FormatWakeRequest({1767225600}), QByteArray("1767225600\n"));
    EXPECT_EQ(FormatWakeRequest({}), QByteArray());
    // The 18-digit value round-trips, but the 19-digit value in the refused list does not. The
    // upper bound therefore lies between the two.
    for (const WakeRequest &r : {WakeRequest{}, WakeRequest{1}, WakeRequest{1767225600}, WakeRequest{999999999999999999}})
        EXPECT_EQ(ParseWakeRequest(FormatWakeRequest(r)), r);
    // Each of these is close to valid but must be refused: a bare newline, leading zeros, a sign,
    // no newline, CRLF, surrounding spaces, exponent notation, a trailing blank line, values too
    // large, an embedded NUL, and thirty digits.
    const QByteArray refused[] = {"\n",   "0123\n", "-5\n",  "+5\n",   "12",    "12\r\n",   " 12\n",
                                  "12 \n", "1e9\n",  "12\n\n", "1000000000000000000\n", QByteArray("12\0\n", 4),
                                  QByteArray(30, '1') + '\n'};
    // The failing text is printed percent-encoded, so a NUL, CR or newline in it shows up readably
    // in the failure message.
    for (const QByteArray &text : refused)
        EXPECT_FALSE(ParseWakeRequest(text).has_value()) << text.toPercentEncoding().constData();
}

// Every test gets a fresh temporary tree. The "common" folder is where the processor looks, and
// "outside" holds link targets that lie beyond it.
class WakeRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Arming a CLOCK_REALTIME_ALARM timer needs privilege, so the whole fixture stops at once
        // when it is not root.
        ASSERT_EQ(::geteuid(), 0u) << "the tests run as root: only root may arm wake timers here";
        ASSERT_TRUE(dir.isValid());
        folder = dir.filePath(QStringLiteral("common"));
        outside = dir.filePath(QStringLiteral("outside"));
        QDir().mkpath(folder);
        QDir().mkpath(outside);
        file = folder + QStringLiteral("/wake.tmp");
    }
    WakeRequestProcessor::Outcome process() {
        WakeRequestProcessor processor(
            folder, ::getegid(), table,
            [this](LogLevel level, const QString &text) {
                logs << QStringLiteral("%1 %2").arg(level == LogLevel::Warning ? "W" : "I", text);
            },
            [this](uid_t user) { return members.contains(user); });
        return processor.processOnce();
    }
    // Uses lstat, so a symbolic link left in place counts as present even if its target is gone.
    bool present() const {
        struct stat st {};
        return ::lstat(QFile::encodeName(file).constData(), &st) == 0;
    }
    // The file's owner is the user the request is filed under. Tests chown to 1000 and then read
    // the table under 1000. The group is set to the one the processor was given.
    bool writeOwned(const QByteArray &text, uid_t owner) {
        return WriteFile(file, text) && ::lchown(QFile::encodeName(file).constData(), owner, ::getegid()) == 0;
    }

    QTemporaryDir dir;
    QString folder, outside, file;
    WakeTimerTable table;
    // uid 0, 1000 and 1001 count as members. Any other uid, such as 4242 in the hostile cases,
    // does not.
    QList<uid_t> members{0, 1000, 1001};
    QStringList logs;
};

TEST_F(WakeRequestTest, ArmsARealWakeTimerForTheMomentAndReplacesIt) {
    const qint64 inTwoHours = NowSeconds() + 2 * 3600;
    ASSERT_TRUE(writeOwned(Request(inTwoHours), 1000));
    // On failure, the collected log lines are printed to explain why nothing was armed.
    EXPECT_EQ(process(), WakeRequestProcessor::Outcome::Armed) << qPrintable(logs.join('\n'));
    // After a request is accepted, its file is deleted, so the same request is not read twice.
    EXPECT_FALSE(present()) << "taken";
    ASSERT_EQ(table.moment(1000), inTwoHours);
    // Reads the timer through /proc using the descriptor the table holds, so the kernel's own view
    // is what gets checked.
    auto timer = TimerInProc(::getpid(), table.descriptor(1000));
    ASSERT_TRUE(timer);
    EXPECT_EQ(timer->clockId, kClockRealtimeAlarm);
    // The 120-second slack covers the time between computing the moment and reading /proc. The
    // timer can never have more than the full two hours left.
    EXPECT_GT(timer->secondsLeft, 2 * 3600 - 120);
    EXPECT_LE(timer->secondsLeft, 2 * 3600);

    // A new moment of the same user replaces it: still one timer.
    const int fd = table.descriptor(1000);
    ASSERT_TRUE(writeOwned(Request(inTwoHours + 3600), 1000));
    EXPECT_EQ(process(), WakeRequestProcessor::Outcome::Armed);
    // Replacing a timer must not leak the old one, so the table still holds one entry.
    EXPECT_EQ(table.size(), 1);
    timer = TimerInProc(::getpid(), table.descriptor(1000));
    ASSERT_TRUE(timer);
    EXPECT_GT(timer->secondsLeft, 3 * 3600 - 120);

    // Another member holds a timer of their own.
    ASSERT_TRUE(writeOwned(Request(inTwoHours), 1001));
    EXPECT_EQ(process(), WakeRequestProcessor::Outcome::Armed);
    EXPECT_EQ(table.size(), 2);

    // An empty request withdraws the user's own, and only that.
    ASSERT_TRUE(writeOwned("", 1000));
    EXPECT_EQ(process(), WakeRequestProcessor::Outcome::Withdrawn);
    EXPECT_FALSE(table.holds(1000));
    EXPECT_TRUE(table.holds(1001));
    EXPECT_FALSE(TimerInProc(::getpid(), fd)) << "its descriptor is closed";
    // The withdrawal also deleted the file, so the next pass has nothing to read.
    EXPECT_EQ(process(), WakeRequestProcessor::Outcome::NoFile);
}

// One bad request file. name becomes the test's name, make creates the file, and why is a phrase
// the single warning must contain.
struct HostileWake {
    const char *name;
    // Makes the file given the test's folders and the present second.
    std::function<bool(const QString &file, const QString &outside, qint64 now)> make;
    const char *why;   // in the log line
};

// Makes gtest print the case by its name instead of dumping the struct's bytes.
void PrintTo(const HostileWake &h, std::ostream *os) { *os << h.name; }

class WakeRequestHostile : public WakeRequestTest, public ::testing::WithParamInterface<HostileWake> {};

// Every bad file must leave no trace. Nothing may be in the table or in /proc for this process,
// the file must be gone, and there must be exactly one warning that begins "W refused" and names
// the reason.
TEST_P(WakeRequestHostile, IsRefusedRemovedAndArmsNothing) {
    ASSERT_TRUE(GetParam().make(file, outside, NowSeconds()));
    EXPECT_EQ(process(), WakeRequestProcessor::Outcome::Refused);
    EXPECT_EQ(table.size(), 0);
    EXPECT_TRUE(TimersOf(::getpid()).isEmpty());
    EXPECT_FALSE(present());
    ASSERT_EQ(logs.size(), 1);
    EXPECT_TRUE(logs[0].startsWith(QStringLiteral("W refused"))) << qPrintable(logs[0]);
    EXPECT_TRUE(logs[0].contains(QLatin1String(GetParam().why))) << qPrintable(logs[0]);
    // What a link pointed at is untouched.
    if (QFileInfo::exists(outside + QStringLiteral("/target"))) {
        QFile t(outside + QStringLiteral("/target"));
        ASSERT_TRUE(t.open(QIODevice::ReadOnly));
        EXPECT_FALSE(t.readAll().isEmpty());
    }
}

namespace {
// Moves both the access and modification times back by the given number of seconds.
// AT_SYMLINK_NOFOLLOW changes the named entry itself, not a link's target.
bool Aged(const QString &path, int seconds) {
    const timespec when{time_t(NowSeconds() - seconds), 0};
    const timespec times[2] = {when, when};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}
} // namespace

INSTANTIATE_TEST_SUITE_P(
    Files, WakeRequestHostile,
    ::testing::Values(
        HostileWake{"InThePast", [](const QString &f, const QString &, qint64 now) { return WriteFile(f, Request(now - 60)); },
                    "not in the future"},
        HostileWake{"Now", [](const QString &f, const QString &, qint64 now) { return WriteFile(f, Request(now)); },
                    "not in the future"},
        HostileWake{"TenYearsAhead", [](const QString &f, const QString &, qint64 now) {
            // 3700 days is a little over ten 365-day years, well beyond what the processor accepts
            // ahead.
            return WriteFile(f, Request(now + 3700LL * 86400));
        }, "days ahead"},
        HostileWake{"NotAMember", [](const QString &f, const QString &, qint64 now) {
            // uid 4242 is not in the fixture's members, so the owner of this otherwise valid
            // request is refused.
            return WriteFile(f, Request(now + 3600)) && ::lchown(QFile::encodeName(f).constData(), 4242, 0) == 0;
        }, "not in the group"},
        HostileWake{"SymbolicLink", [](const QString &f, const QString &o, qint64 now) {
            // The link sits in the folder, but its valid-looking request lives outside it.
            return WriteFile(o + "/target", Request(now + 3600)) && QFile::link(o + "/target", f);
        }, "symbolic link"},
        HostileWake{"HardLink", [](const QString &f, const QString &o, qint64 now) {
            // A second name for a file outside the folder, which gives the inode a link count of
            // 2.
            return WriteFile(o + "/target", Request(now + 3600))
                   && ::link(QFile::encodeName(o + "/target").constData(), QFile::encodeName(f).constData()) == 0;
        }, "hard links"},
        HostileWake{"WorldWritable", [](const QString &f, const QString &, qint64 now) {
            // 0646 adds write permission for others to an otherwise valid request.
            return WriteFile(f, Request(now + 3600), 0646);
        }, "writable by others"},
        HostileWake{"Stale", [](const QString &f, const QString &, qint64 now) {
            // The content is valid, but the file's times are 60 seconds old.
            return WriteFile(f, Request(now + 3600)) && Aged(f, 60);
        }, "stale"},
        HostileWake{"Fifo", [](const QString &f, const QString &, qint64) {
            // A named pipe in the request's place, with no content at all.
            return ::mkfifo(QFile::encodeName(f).constData(), 0640) == 0;
        }, "not a regular file"},
        HostileWake{"Huge", [](const QString &f, const QString &, qint64 now) {
            // A valid first line followed by 65536 extra newlines, which pushes the size over the
            // limit.
            return WriteFile(f, Request(now + 3600) + QByteArray(1 << 16, '\n'));
        }, "too large"},
        HostileWake{"LocalTime", [](const QString &f, const QString &, qint64) {
            // A date written as text does not fit the digits-only line, so it falls under the same
            // reason as any malformed content.
            return WriteFile(f, "2030-03-07 09:05\n");
        }, "not one line"},
        HostileWake{"Negative", [](const QString &f, const QString &, qint64) { return WriteFile(f, "-1\n"); },
                    "not one line"}),
    [](const auto &info) { return std::string(info.param.name); });

// Fills the table with kMaxWakeTimers distinct members starting at uid 2000. One more new user is
// then refused, while a user who already holds a timer can still move it. The count stays at the
// cap in both the table and /proc.
TEST_F(WakeRequestTest, AtMostSoManyUsersHoldATimer) {
    const qint64 moment = NowSeconds() + 3600;
    for (uid_t user = 2000; user < 2000 + kMaxWakeTimers; ++user) {
        members << user;
        ASSERT_TRUE(writeOwned(Request(moment), user));
        ASSERT_EQ(process(), WakeRequestProcessor::Outcome::Armed) << user;
    }
    members << 5000;
    ASSERT_TRUE(writeOwned(Request(moment), 5000));
    EXPECT_EQ(process(), WakeRequestProcessor::Outcome::Refused);
    EXPECT_TRUE(logs.last().contains(QStringLiteral("users already hold one"))) << qPrintable(logs.last());
    EXPECT_FALSE(present());
    // One who holds a timer may still move it.
    ASSERT_TRUE(writeOwned(Request(moment + 60), 2000));
    EXPECT_EQ(process(), WakeRequestProcessor::Outcome::Armed);
    EXPECT_EQ(table.size(), kMaxWakeTimers);
    EXPECT_EQ(TimersOf(::getpid()).size(), kMaxWakeTimers);
}

TEST_F(WakeRequestTest, ATimerThatRanOutIsReleased) {
    // One timer runs out after about a second; the other is set an hour ahead and must survive.
    ASSERT_TRUE(table.arm(1000, NowSeconds() + 1));
    ASSERT_TRUE(table.arm(1001, NowSeconds() + 3600));
    QElapsedTimer waited;
    waited.start();
    // Nothing releases a timer on its own here. The loop calls dropExpired every 100 ms, for at
    // most 10 seconds, until the short timer is gone.
    while (table.holds(1000) && waited.elapsed() < 10000) {
        QThread::msleep(100);
        table.dropExpired();
    }
    EXPECT_FALSE(table.holds(1000));
    EXPECT_TRUE(table.holds(1001));
    EXPECT_EQ(TimersOf(::getpid()).size(), 1);
}

// MembersOf(group) returns a test on uids that uses the system user database. A user's primary
// group counts, and root is accepted for this group. An invalid group id matches no one, and
// neither does an unknown uid.
TEST(WakeGroup, MembersAreThoseTheUserDatabaseNames) {
    const passwd *nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    const uid_t nobodyUid = nobody->pw_uid;
    const gid_t nobodyGroup = nobody->pw_gid;
    EXPECT_TRUE(MembersOf(nobodyGroup)(nobodyUid)) << "the primary group";
    EXPECT_TRUE(MembersOf(nobodyGroup)(0)) << "root";
    EXPECT_FALSE(MembersOf(0)(nobodyUid));
    EXPECT_FALSE(MembersOf(gid_t(-1))(nobodyUid)) << "no group, no members";
    EXPECT_FALSE(MembersOf(nobodyGroup)(4242424)) << "no such user";
}

namespace {
// Runs the probe under setpriv with the given identity, waiting up to 20 seconds. The output is
// trimmed, so the probe's number comes back without its newline. If the probe fails, the result is
// empty or partial output, which never equals the expected value.
QByteArray RunAs(const QStringList &setprivArguments, const QStringList &probeArguments) {
    QProcess p;
    p.start(QStringLiteral("setpriv"), setprivArguments + QStringList{QStringLiteral(WAKE_PROBE)} + probeArguments);
    p.waitForFinished(20000);
    return p.readAllStandardOutput().trimmed();
}

// --clear-groups drops every supplementary group, so nobody belongs only to nogroup.
const QStringList kNobody{QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                          QStringLiteral("--clear-groups")};

// Like kNobody, but with exactly one supplementary group: the one given.
QStringList NobodyIn(gid_t group) {
    return {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
            QStringLiteral("--groups=%1").arg(group)};
}

// A folder laid out like the installed one: root's, the group may
// write, new files inherit the group.
QString ServiceFolder(const QTemporaryDir &dir, gid_t group) {
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    // The parent was opened to 0755 so that an unprivileged probe can reach the folder. The folder
    // then becomes root's with group-writable setgid mode 02770, and others get no access.
    const QString folder = dir.filePath(QStringLiteral("common"));
    QDir().mkdir(folder);
    ::chown(QFile::encodeName(folder).constData(), 0, group);
    ::chmod(QFile::encodeName(folder).constData(), 02770);
    return folder;
}

// A group that exists on every Debian system and that nobody is not in.
const char kScratchGroup[] = "audio";
} // namespace

// The probe reports, as the integer value of WakeWay, how a program running as the given user
// would arm a wake timer with this unit file, folder and group.
TEST(WakeWayProbe, SaysWhyNothingCanWake) {
    const group *g = ::getgrnam(kScratchGroup);
    ASSERT_NE(g, nullptr);
    const gid_t gid = g->gr_gid;
    QTemporaryDir dir;
    const QString folder = ServiceFolder(dir, gid);
    const QString unit = dir.filePath(QStringLiteral("tikvane.service"));
    ASSERT_TRUE(WriteFile(unit, "[Unit]\n", 0644));
    const QString group = QLatin1String(kScratchGroup);
    const QString missing = dir.filePath(QStringLiteral("none.service"));
    struct Case {
        const char *name;
        QStringList who;
        QStringList where;
        WakeWay expected;
    };
    // Root arms timers itself whatever the places are. A member goes through the service, and a
    // non-member is told so. Any missing piece (unit, folder or group) gives NoService even for a
    // member.
    const Case cases[] = {
        {"root arms itself", {QStringLiteral("--reuid=0")}, {unit, folder, group}, WakeWay::Direct},
        {"a member", NobodyIn(gid), {unit, folder, group}, WakeWay::Service},
        {"not a member", kNobody, {unit, folder, group}, WakeWay::NotInGroup},
        {"no unit", NobodyIn(gid), {missing, folder, group}, WakeWay::NoService},
        {"no folder", NobodyIn(gid), {unit, folder + QStringLiteral("/gone"), group}, WakeWay::NoService},
        {"no group", NobodyIn(gid), {unit, folder, QStringLiteral("no-such-group-27")}, WakeWay::NoService},
    };
    // The expected value is written as the decimal number of the enum, which is exactly what the
    // probe prints.
    for (const Case &c : cases)
        EXPECT_EQ(RunAs(c.who, QStringList{QStringLiteral("way")} + c.where), QByteArray::number(int(c.expected)))
            << c.name;
}

// The real service program as root on a private folder: a member's
// request becomes a CLOCK_REALTIME_ALARM timer for that moment in the
// service, seen from outside in /proc; withdrawing it removes the timer.
// The service's group does not exist here, so requests come from root
// (always a member), and one from nobody is refused.
TEST(WakeServiceProgram, HoldsTheTimerTheProgramAsksFor) {
    ASSERT_EQ(::geteuid(), 0u);
    const group *g = ::getgrnam(kScratchGroup);
    ASSERT_NE(g, nullptr);
    QTemporaryDir dir;
    const QString folder = ServiceFolder(dir, g->gr_gid);
    QProcess service;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Points the service at the private folder, so the test never touches the installed one.
    env.insert(QStringLiteral("TIKVANE_COMMON_DIR"), folder);
    env.remove(QStringLiteral("JOURNAL_STREAM"));
    service.setProcessEnvironment(env);
    // Merged channels mean the log phrases checked below are found whether the service writes them
    // to stdout or stderr.
    service.setProcessChannelMode(QProcess::MergedChannels);
    service.start(QStringLiteral(VELTRAHOST), QStringList{});
    ASSERT_TRUE(service.waitForStarted(10000));
    const qint64 pid = service.processId();
    // Polls the service's timers through /proc until the condition holds, giving up after 20
    // seconds. waitForReadyRead provides the 100 ms pause and also keeps the service's output
    // flowing into the buffer.
    auto waitTimers = [&](auto condition) {
        QElapsedTimer waited;
        waited.start();
        while (!condition(TimersOf(pid))) {
            if (waited.elapsed() > 20000)
                return false;
            service.waitForReadyRead(100);
        }
        return true;
    };

    // The program's side as nobody in the folder's group: written, but the
    // service's group does not have nobody, so it is refused.
    const QString request = folder + QStringLiteral("/wake.tmp");
    // The probe prints a non-zero handle because it could write the request. Being refused happens
    // later, on the service's side.
    EXPECT_NE(RunAs(NobodyIn(g->gr_gid), {QStringLiteral("ask"), folder, QStringLiteral("7200")}), QByteArray("0"));
    // The condition ignores the timers and waits only until the service has taken the file away.
    EXPECT_TRUE(waitTimers([&](const QList<ArmedTimer> &) { return !QFileInfo::exists(request); }));
    EXPECT_TRUE(TimersOf(pid).isEmpty());

    // From root: armed for two hours ahead.
    ServiceWakeTimers timers(folder);
    // A handle of 0 would mean no request was written.
    const quint32 handle = timers.create(QDateTime::currentDateTimeUtc().addSecs(7200));
    ASSERT_NE(handle, 0u);
    // The service takes a moment to pick up the request, so the test waits until exactly one timer
    // appears.
    ASSERT_TRUE(waitTimers([](const QList<ArmedTimer> &t) { return t.size() == 1; }));
    const ArmedTimer armed = TimersOf(pid).value(0);
    EXPECT_EQ(armed.clockId, kClockRealtimeAlarm);
    EXPECT_GT(armed.secondsLeft, 7200 - 120);
    EXPECT_LE(armed.secondsLeft, 7200);

    // Cancelling writes the empty request, which makes the service withdraw the timer.
    timers.cancel(handle);
    EXPECT_TRUE(waitTimers([](const QList<ArmedTimer> &t) { return t.isEmpty(); }));
    // The service's output is read before it is terminated, so the log covers the refusal, the
    // arming and the withdrawal.
    const QString log = QString::fromLocal8Bit(
        test::OutputOnceItHolds(service, {"is not in the group", "armed for", "withdrawn"}));
    service.terminate();
    service.waitForFinished(10000);
    EXPECT_TRUE(log.contains(QStringLiteral("is not in the group"))) << qPrintable(log);
    EXPECT_TRUE(log.contains(QStringLiteral("armed for"))) << qPrintable(log);
    EXPECT_TRUE(log.contains(QStringLiteral("withdrawn"))) << qPrintable(log);
}

// Uses a fixed clock at 1767225600. Creating a timer at now, in the past, or at an invalid time
// returns 0 and writes no file. A time 90.5 seconds ahead is written as 1767225690, with the half
// second dropped. A later create replaces the request. Cancelling the older handle leaves the file
// alone, and cancelling the latest empties it.
TEST(ServiceWakeTimersTest, AsksOnlyForTheFutureAndWithdrawsOnlyItsLatest) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("wake.tmp"));
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1767225600, Qt::UTC);
    ServiceWakeTimers timers(dir.path(), [now] { return now; });
    auto request = [&]() -> QByteArray {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    };
    EXPECT_EQ(timers.create(now), 0u);
    EXPECT_EQ(timers.create(now.addSecs(-5)), 0u);
    EXPECT_EQ(timers.create(QDateTime()), 0u);
    EXPECT_EQ(request(), QByteArray("<none>"));
    const quint32 first = timers.create(now.addMSecs(90500));
    ASSERT_NE(first, 0u);
    EXPECT_EQ(request(), QByteArray("1767225690\n")) << "whole seconds, rounded down";
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    // Only the permission bits are compared, so file type bits do not disturb the check.
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "only its owner may write it";
    const quint32 second = timers.create(now.addSecs(300));
    ASSERT_NE(second, 0u);
    EXPECT_NE(second, first);
    timers.cancel(first);
    EXPECT_EQ(request(), QByteArray("1767225900\n")) << "the replaced one is no longer held";
    timers.cancel(second);
    EXPECT_EQ(request(), QByteArray());
    // No folder: nothing to ask.
    ServiceWakeTimers nowhere(dir.filePath(QStringLiteral("missing")), [now] { return now; });
    // Without the folder, no request can be written, so creation reports 0.
    EXPECT_EQ(nowhere.create(now.addSecs(60)), 0u);
}

// A service started again has lost its timers: the held one is asked for
// again until it is withdrawn.
TEST(ServiceWakeTimersTest, AsksAgainForTheTimerItHolds) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("wake.tmp"));
    ServiceWakeTimers timers(dir.path(), &QDateTime::currentDateTimeUtc, 20);
    const QDateTime when = QDateTime::currentDateTimeUtc().addSecs(3600);
    const quint32 handle = timers.create(when);
    ASSERT_NE(handle, 0u);
    // Removing the file simulates a service that read the request and then stopped.
    ASSERT_TRUE(QFile::remove(file));   // taken by a service that then stopped
    QElapsedTimer waited;
    waited.start();
    // Events are processed so the object's own re-asking can run, until the file comes back or 10
    // seconds pass.
    while (!QFileInfo::exists(file) && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QFile again(file);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    // The request that comes back is the same moment in whole seconds.
    EXPECT_EQ(again.readAll(), FormatWakeRequest({when.toSecsSinceEpoch()}));
    timers.cancel(handle);
    ASSERT_TRUE(QFile::remove(file));
    waited.restart();
    // After the withdrawal, 200 ms of event processing must not bring the file back.
    while (waited.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(QFileInfo::exists(file)) << "withdrawn: not asked for again";
}

// The privilege alone decides whether create and cancel go to the direct timers or the service.
// The handle from create is passed unchanged to the same side's cancel, and the other side is
// never used.
TEST(WakeTimerChooserTest, ArmsItselfOnlyWhenItMay) {
    struct Privilege final : IWakePrivilege {
        bool may = false;
        bool mayArmWakeTimers() const override { return may; }
    };
    struct Recording final : IWakeTimers {
        // Handles count up from 1, so a real create never returns the 0 that means failure.
        quint32 create(const QDateTime &) override { return ++made; }
        void cancel(quint32 h) override { cancelled << h; }
        quint32 made = 0;
        QList<quint32> cancelled;
    };
    for (const bool may : {false, true}) {
        Privilege privilege;
        privilege.may = may;
        Recording direct, service;
        WakeTimerChooser chooser(privilege, direct, service);
        EXPECT_EQ(chooser.armsDirectly(), may);
        const quint32 h = chooser.create(QDateTime::currentDateTimeUtc().addSecs(60));
        chooser.cancel(h);
        Recording &used = may ? direct : service;
        Recording &unused = may ? service : direct;
        EXPECT_EQ(used.made, 1u);
        EXPECT_EQ(used.cancelled, QList<quint32>{h});
        EXPECT_EQ(unused.made, 0u);
    }
}

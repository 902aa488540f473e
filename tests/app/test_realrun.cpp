// The real program where machines make trouble: a store it may not read,
// a full disk, a linked store, and a wall clock that steps or changes to
// summer time (faked for the program alone by libfaketime, while its
// monotonic clock stays real).

#include "programrun.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimeZone>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tikvane::test {
namespace {

const char kFakeTime[] = "/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1";

// A date-time value (days since 30 December 1899) as the store writes it.
QByteArray StoreTime(const QDateTime &local) {
    const qint64 days = QDate(1899, 12, 30).daysTo(local.date());
    const double value = double(days) + local.time().msecsSinceStartOfDay() / 86400000.0;
    return QByteArray::number(value, 'f', 10);
}

QByteArray ReadBytesOf(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

double ReadStoreValue(const QByteArray &store, const QByteArray &key) {
    for (const QByteArray &line : store.split('\n'))
        if (line.startsWith(key + '='))
            return line.mid(key.size() + 1).trimmed().toDouble();
    return -1;
}

class ProgramSafety : public ProgramRun {
protected:
    // An alarm whose firing runs a script that notes it in fired.txt.
    QByteArray alarm(const QByteArray &id, const QByteArray &lines) const {
        return "[" + id + "]\nisEnable=1\nMessageEnable=0\nisActions=1\nisOpenFile=1\nFileForOpen=" +
               QFile::encodeName(firePath()) + "\nFileParam=" + id + "\n" + lines;
    }
    QString firePath() const { return dir.filePath(QStringLiteral("fire.sh")); }
    QStringList firings() const {
        QFile f(dir.filePath(QStringLiteral("fired.txt")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    void SetUp() override {
        ProgramRun::SetUp();
        QFile script(firePath());
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho \"$1\" >> '" + QFile::encodeName(dir.filePath(QStringLiteral("fired.txt"))) +
                     "'\n");
        script.close();
        ASSERT_TRUE(QFile::setPermissions(firePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                          QFile::ReadOther | QFile::ExeOther));
        QDir().mkpath(dataFolder());
    }
    void writeStore(const QByteArray &data) {
        QFile f(storePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    QByteArray readStore() const { return ReadBytesOf(storePath()); }
    // Waits until `done` holds, up to `ms`.
    template <typename F>
    static bool waitUntil(F done, int ms) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms)
            QThread::msleep(50);
        return done();
    }
    // A Regular alarm every two seconds: it fires (noted as `id`) and
    // saves all the time.
    QByteArray everyTwoSeconds(const QByteArray &id = "1", const QDateTime &now = QDateTime::currentDateTime()) const {
        return alarm(id, "TypeAlarm=6\ntRegular=2\ntRegularUnits=0\ntRegualarFromTime=" + StoreTime(now.addDays(-1)) +
                             "\nDateTimeReal=" + StoreTime(now.addSecs(1)) + "\n");
    }
    qsizetype firingsOf(const QString &id) const { return firings().count(id); }
    // Two more firings of alarm 2 (every two seconds) than `before`: the
    // program has run on for two more seconds and more, and whatever it
    // started before has had those to show.
    bool twoMoreTicksOf2(qsizetype before) const {
        return waitUntil([&] { return firingsOf(QStringLiteral("2")) >= before + 2; }, 15000);
    }

    // The program's wall clock follows the offset in a file ("+40", "-10").
    // Replaced whole: the program reads it at every look at the clock and
    // must never see it half written.
    void fakeClockFile(const QByteArray &offset) {
        const QString path = dir.filePath(QStringLiteral("faketime"));
        {
            QFile f(path + QStringLiteral(".new"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(offset + "\n");
        }
        ASSERT_EQ(::rename(QFile::encodeName(path + QStringLiteral(".new")).constData(),
                           QFile::encodeName(path).constData()),
                  0);
    }
    bool useFakeTime() {
        if (!QFile::exists(QLatin1String(kFakeTime)))
            return false;
        envChanges.insert(QStringLiteral("LD_PRELOAD"), QLatin1String(kFakeTime));
        envChanges.insert(QStringLiteral("DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
        envChanges.insert(QStringLiteral("FAKETIME_NO_CACHE"), QStringLiteral("1"));
        return true;
    }
    bool stepClockLater() {
        if (!useFakeTime())
            return false;
        fakeClockFile("+0");
        envChanges.insert(QStringLiteral("FAKETIME_TIMESTAMP_FILE"), dir.filePath(QStringLiteral("faketime")));
        envChanges.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
        return true;
    }
    // The alarm collection watches the wall clock once its set-watch (a
    // timer file) is open: a step from then on is seen.
    static bool watchesTheClock(qint64 pid) {
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
        for (const QFileInfo &fd : fds.entryInfoList(QDir::System | QDir::NoDotAndDotDot))
            if (fd.symLinkTarget().contains(QLatin1String("timerfd")) ||
                QFile::symLinkTarget(fd.filePath()).contains(QLatin1String("timerfd")))
                return true;
        return false;
    }
    struct StepRun {
        bool tooLate = false;   // the program was not up before the alarm's time
        QStringList firings;
        double missed = -1;
        double dueBefore = 0;
        double dueAfter = 0;
    };
    // An Hourly alarm due in half a minute; once the program runs, its wall
    // clock is set `offset` on, over the alarm's time.
    // Alarm 2 fires every two seconds all along, so that what the step
    // did (or did not) start has had time to show.
    StepRun stepOverHourlyAlarm(const QByteArray &offset) {
        StepRun run;
        writeStore(hourlyIn(30) + everyTwoSeconds("2"));
        run.dueBefore = ReadStoreValue(readStore(), "DateTimeReal");
        const QDateTime due = QDateTime::currentDateTimeUtc().addSecs(30);
        auto p = start();
        EXPECT_TRUE(waitResident(*p));
        EXPECT_TRUE(waitUntil([&] { return watchesTheClock(p->processId()); }, 30000));
        run.tooLate = QDateTime::currentDateTimeUtc().secsTo(due) < 3;
        if (!run.tooLate) {
            fakeClockFile(offset);
            EXPECT_TRUE(waitUntil([&] { return ReadStoreValue(readStore(), "DateTimeReal") > run.dueBefore; }, 15000));
            EXPECT_TRUE(twoMoreTicksOf2(firingsOf(QStringLiteral("2"))));
        }
        EXPECT_EQ(finish(*p, SIGTERM), 0);
        run.firings = firings().filter(QStringLiteral("1"));
        run.missed = ReadStoreValue(readStore(), "isMissed");
        run.dueAfter = ReadStoreValue(readStore(), "DateTimeReal");
        return run;
    }
    // An Hourly alarm due `seconds` from now (UTC), noting its firings.
    QByteArray hourlyIn(int seconds) const {
        const QDateTime due = QDateTime::currentDateTimeUtc().addSecs(seconds);
        return alarm("1", "TypeAlarm=2\ntHourlyMin=" + QByteArray::number(due.time().minute()) +
                              "\nDateTimeReal=" + StoreTime(QDateTime(due.date(), due.time())) + "\n");
    }
};

} // namespace

// Run as an unprivileged user whose data folder holds a store it may not
// read: the program runs on, says so once, and leaves the file alone.
TEST_F(ProgramSafety, ReadProtectedStoreIsLeftAloneAndToldOnce) {
    if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        GTEST_SKIP() << "needs root and setpriv to run the program as nobody";
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    QDir(dir.path()).mkpath(QStringLiteral("run-nobody"));
    for (const QString &path : {configHome(), dataFolder(), dir.filePath(QStringLiteral("home")),
                                dir.filePath(QStringLiteral("run-nobody"))})
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0) << qPrintable(path);
    envChanges.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("run-nobody")));
    const QByteArray content = "[5]\nisEnable=1\nTypeAlarm=3\ntDaily=1111111\nMessageAlarm=Mine\n";
    writeStore(content);
    // The user's own file, which the user may not read: one of another
    // user would not be used at all.
    ASSERT_EQ(::chown(QFile::encodeName(storePath()).constData(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(storePath()).constData(), 0), 0);
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(storePath()).constData(), &before), 0);

    wrapper = {QStringLiteral("setpriv"), QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
               QStringLiteral("--clear-groups")};
    captureErrors = true;
    auto p = start();
    ASSERT_TRUE(waitResident(*p));
    // A second start is answered by the running copy: it runs on and
    // listens (and ends with 255 once it has asked).
    auto second = start();
    ASSERT_TRUE(second->waitForFinished(30000));
    EXPECT_EQ(second->exitCode(), 255);
    EXPECT_EQ(p->state(), QProcess::Running);
    EXPECT_EQ(finish(*p, SIGTERM), 0);
    const QString errors = QString::fromLocal8Bit(p->readAllStandardError());
    EXPECT_EQ(errors.count(QStringLiteral("cannot read your alarms")), 1) << qPrintable(errors);

    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(storePath()).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, 65534u);
    EXPECT_EQ(readStore(), content);
}

// A FIFO in place of any of the program's files: it is not read (that
// would wait for a writer for ever), the program starts, says what it
// cannot read and leaves the FIFO where it is.
TEST_F(ProgramSafety, AFifoInPlaceOfAFileNeverHangsTheProgram) {
    for (const char *name : {"alarms.ini", "settings.ini", "servers.ini"}) {
        SCOPED_TRACE(name);
        const QString fifo = dataFolder() + QLatin1Char('/') + QLatin1String(name);
        QFile::remove(fifo);
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        captureErrors = true;
        auto p = start();
        EXPECT_TRUE(waitResident(*p));
        EXPECT_EQ(finish(*p, SIGTERM), 0);
        const QString errors = QString::fromLocal8Bit(p->readAllStandardError());
        if (QLatin1String(name) == QLatin1String("alarms.ini")) {
            EXPECT_EQ(errors.count(QStringLiteral("cannot read your alarms")), 1) << qPrintable(errors);
        }
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
        ASSERT_TRUE(QFile::remove(fifo));
    }
}

// A data folder, lock, store or settings that others may change (another
// user's, or open to writes by others): they could plant an alarm that
// runs a program as this user. The program says so and does not start.
TEST_F(ProgramSafety, ADataFolderOthersMayChangeIsRefused) {
    const bool root = ::geteuid() == 0;
    struct Case {
        const char *name;
        bool needsRoot;
        std::function<void()> make;
        const char *why;
    };
    const auto own = [](const QString &path, uid_t uid) { ASSERT_EQ(::chown(QFile::encodeName(path).constData(), uid, uid), 0); };
    const auto mode = [](const QString &path, mode_t m) { ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), m), 0); };
    const auto put = [](const QString &path, const QByteArray &data) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    };
    const QString lock = dataFolder() + QStringLiteral("/My_Unique_Tikvane");
    const Case cases[] = {
        {"FolderOpenToAll", false, [&] { mode(dataFolder(), 0777); }, "other users may change it"},
        {"StoreOpenToAll", false, [&] { mode(storePath(), 0666); }, "other users may change it"},
        {"SettingsOpenToTheirGroup", true, [&] {
             put(dataFolder() + "/settings.ini", "[Options]\n");
             mode(dataFolder() + "/settings.ini", 0660);
             ASSERT_EQ(::chown(QFile::encodeName(dataFolder() + "/settings.ini").constData(), ::geteuid(), 65534), 0);
         }, "other users may change it"},
        {"AnotherUsersFolder", true, [&] { own(dataFolder(), 65534); }, "belongs to the user"},
        {"AnotherUsersStore", true, [&] { own(storePath(), 65534); mode(storePath(), 0644); }, "belongs to the user"},
        {"AnotherUsersLock", true, [&] { put(lock, ""); own(lock, 65534); }, "belongs to the user"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && !root)
            continue;
        QDir(dataFolder()).removeRecursively();
        QDir().mkpath(dataFolder());
        mode(dataFolder(), 0700);
        writeStore(everyTwoSeconds());
        c.make();
        captureErrors = true;
        auto p = start();
        QString errors;
        EXPECT_TRUE(waitUntil([&] {
            p->waitForReadyRead(50);
            errors += QString::fromLocal8Bit(p->readAllStandardError());
            return errors.contains(QLatin1String("will not use"));
        }, 30000)) << qPrintable(errors);
        EXPECT_TRUE(errors.contains(QLatin1String(c.why))) << qPrintable(errors);
        // Its question waits for the user; meanwhile nothing has started.
        QThread::msleep(3000);
        EXPECT_EQ(p->state(), QProcess::Running);
        EXPECT_TRUE(firings().isEmpty());
        EXPECT_FALSE(QFile::exists(dataFolder() + QStringLiteral("/servers.ini")));
        p->kill();
        p->waitForFinished();
    }
}

// A tiny data disk that is full: the firings' saves fail, that is told
// once, and the next save after room is made writes them.
TEST_F(ProgramSafety, FullDiskIsToldOnceAndSavedWhenThereIsRoom) {
    if (::mount("tikvane-test", QFile::encodeName(dataFolder()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                "size=128k,mode=0700") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
    struct Unmount {
        QByteArray path;
        ~Unmount() { ::umount2(path.constData(), MNT_DETACH); }
    } unmount{QFile::encodeName(dataFolder())};
    writeStore(everyTwoSeconds());
    {
        QFile servers(dataFolder() + QStringLiteral("/servers.ini"));
        ASSERT_TRUE(servers.open(QIODevice::WriteOnly));
        servers.write("127.0.0.1\n");
    }
    const QString filler = dataFolder() + QStringLiteral("/filler");
    {
        QFile f(filler);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray block(1024, 'x');
        while (f.write(block) == block.size() && f.flush()) {
        }
    }
    const double firstDue = ReadStoreValue(readStore(), "DateTimeReal");
    captureErrors = true;
    auto p = start();
    ASSERT_TRUE(waitResident(*p));
    // Two firings, each followed by a save that found no room.
    ASSERT_TRUE(waitUntil([&] { return firings().size() >= 2; }, 15000)) << "the alarm did not fire";
    EXPECT_EQ(ReadStoreValue(readStore(), "DateTimeReal"), firstDue);
    ASSERT_TRUE(QFile::remove(filler));
    EXPECT_TRUE(waitUntil([&] { return ReadStoreValue(readStore(), "DateTimeReal") > firstDue; }, 15000));
    EXPECT_EQ(finish(*p, SIGTERM), 0);
    const QString errors = QString::fromLocal8Bit(p->readAllStandardError());
    EXPECT_EQ(errors.count(QStringLiteral("could not save your alarms")), 1) << qPrintable(errors);
}

// The store kept in a dotfiles folder and linked: saves go through the
// link, which stays a link.
TEST_F(ProgramSafety, LinkedStoreStaysALink) {
    QDir(configHome()).mkpath(QStringLiteral("dotfiles"));
    const QString target = configHome() + QStringLiteral("/dotfiles/alarms.ini");
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(everyTwoSeconds());
    }
    ASSERT_EQ(::symlink("../dotfiles/alarms.ini", QFile::encodeName(storePath()).constData()), 0);
    const double firstDue = ReadStoreValue(readStore(), "DateTimeReal");
    auto p = start();
    ASSERT_TRUE(waitResident(*p));
    EXPECT_TRUE(waitUntil([&] { return ReadStoreValue(readStore(), "DateTimeReal") > firstDue; }, 15000));
    EXPECT_EQ(finish(*p, SIGTERM), 0);
    EXPECT_TRUE(QFileInfo(storePath()).isSymLink());
    EXPECT_EQ(QFileInfo(storePath()).symLinkTarget(), target);
    EXPECT_GT(ReadStoreValue(ReadBytesOf(target), "DateTimeReal"), firstDue);
}

// A time correction jumps 40 s over an Hourly alarm: it fires, on time.
TEST_F(ProgramSafety, ShortClockStepOverAnAlarmFiresIt) {
    if (!stepClockLater())
        GTEST_SKIP() << "libfaketime is not installed";
    const StepRun run = stepOverHourlyAlarm("+40");
    if (run.tooLate)
        GTEST_SKIP() << "the machine took too long to start the program: the alarm is due already";
    EXPECT_EQ(run.firings, QStringList{"1"});
    EXPECT_EQ(run.missed, 0);
}

// A step of a minute and a half is time the program missed: the Hourly
// alarm moves on without firing, marked as missed.
TEST_F(ProgramSafety, LongClockStepFollowsTheMissedRules) {
    if (!stepClockLater())
        GTEST_SKIP() << "libfaketime is not installed";
    const StepRun run = stepOverHourlyAlarm("+90");
    if (run.tooLate)
        GTEST_SKIP() << "the machine took too long to start the program: the alarm is due already";
    EXPECT_TRUE(run.firings.isEmpty());
    EXPECT_EQ(run.missed, 1);
    // On to the same minute of the next hour.
    EXPECT_NEAR(run.dueAfter - run.dueBefore, 1.0 / 24, 1.0 / 1440);
}

// Set back over a time that has fired, the program does not fire it again.
TEST_F(ProgramSafety, ClockSetBackFiresNothingTwice) {
    if (!stepClockLater())
        GTEST_SKIP() << "libfaketime is not installed";
    // Alarm 2 comes four seconds after alarm 1: once it has fired after
    // the step, the program's clock has passed alarm 1's time again.
    const QDateTime due = QDateTime::currentDateTimeUtc().addSecs(20);
    const QByteArray after = StoreTime(QDateTime(due.date(), due.time()).addSecs(4));
    writeStore(hourlyIn(20) + alarm("2", "TypeAlarm=1\nDateTimeAlarm=" + after + "\nDateTimeReal=" + after + "\n"));
    auto p = start();
    ASSERT_TRUE(waitResident(*p));
    ASSERT_TRUE(waitUntil([&] { return watchesTheClock(p->processId()); }, 30000));
    if (QDateTime::currentDateTimeUtc().secsTo(due) < 2)
        GTEST_SKIP() << "the machine took too long to start the program: the alarm is due already";
    ASSERT_TRUE(waitUntil([&] { return !firings().isEmpty(); }, 40000));
    // Stepped back well before alarm 2's time: it cannot have fired yet.
    if (QDateTime::currentDateTimeUtc().msecsTo(due.addSecs(4)) < 1500)
        GTEST_SKIP() << "the machine took too long to report the first firing";
    fakeClockFile("-10");
    ASSERT_TRUE(waitUntil([&] { return firingsOf(QStringLiteral("2")) > 0; }, 30000))
        << "the program's clock did not come back past the alarms' times";
    EXPECT_EQ(firings(), QStringList({"1", "2"}));
    EXPECT_EQ(finish(*p, SIGTERM), 0);
}

// Summer time in Berlin: 02:00 becomes 03:00. An Hourly alarm computed at
// 01:59 fires at the first 03:00, on time, and waits for 04:00 next.
TEST_F(ProgramSafety, HourlyAlarmFiresAtTheFirstHourOfSummerTime) {
    if (!useFakeTime())
        GTEST_SKIP() << "libfaketime is not installed";
    envChanges.insert(QStringLiteral("TZ"), QStringLiteral("Europe/Berlin"));
    envChanges.insert(QStringLiteral("FAKETIME"), QStringLiteral("@2026-03-29 01:59:40"));
    // Alarm 2, two seconds after 03:00: once it has fired, a second
    // firing of alarm 1 at 03:00 would have shown.
    const QByteArray after = StoreTime(QDateTime(QDate(2026, 3, 29), QTime(3, 0, 2)));
    writeStore(alarm("1", "TypeAlarm=2\ntHourlyMin=0\nisUsed=1\n") +
               alarm("2", "TypeAlarm=1\nDateTimeAlarm=" + after + "\nDateTimeReal=" + after + "\n"));
    QElapsedTimer sinceStart;
    sinceStart.start();
    auto p = start();
    ASSERT_TRUE(waitResident(*p));
    ASSERT_TRUE(waitUntil([&] { return watchesTheClock(p->processId()); }, 30000));
    // The alarm's time must be computed before the clocks change (at 02:00,
    // twenty seconds after the start).
    if (sinceStart.elapsed() > 15000)
        GTEST_SKIP() << "the machine took too long to start the program: the clocks changed meanwhile";
    EXPECT_TRUE(waitUntil([&] { return firingsOf(QStringLiteral("2")) > 0; }, 40000));
    EXPECT_EQ(firings(), QStringList({"1", "2"}));
    const QByteArray store = readStore();
    EXPECT_EQ(ReadStoreValue(store, "isMissed"), 0);
    const double day = double(QDate(1899, 12, 30).daysTo(QDate(2026, 3, 29)));
    EXPECT_NEAR(ReadStoreValue(store, "DateTimeReal"), day + 4.0 / 24, 1e-6);
    EXPECT_EQ(finish(*p, SIGTERM), 0);
}

} // namespace tikvane::test

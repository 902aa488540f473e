// The store is never lost: a file that cannot be read is never replaced,
// failed writes are told once and tried again, links are kept, a full
// disk loses nothing, and writers never share a temporary file.

#include "alarmfixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QThread>
#include <csignal>
#include <cstring>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tikvane;
using namespace tikvane::test;

namespace {

class StoreSafety : public AlarmFixture {
protected:
    void SetUp() override {
        AlarmFixture::SetUp();
        faults = std::make_unique<QSignalSpy>(alarms.get(), &AlarmService::storeFault);
    }
    void add(const QString &id) {
        auto r = record(id, atOnce);
        r->DateTimeAlarm = At(2030, 1, 1);
        alarms->AddAlarm(*r);
    }
    QList<StoreFault> faultKinds() const {
        QList<StoreFault> kinds;
        for (const QList<QVariant> &call : *faults)
            kinds << call.at(0).value<StoreFault>();
        return kinds;
    }
    std::unique_ptr<QSignalSpy> faults;
};

QStringList SectionsOf(const QByteArray &store) {
    QStringList names;
    for (const QByteArray &line : store.split('\n'))
        if (line.startsWith('['))
            names << QString::fromUtf8(line.mid(1, line.indexOf(']') - 1));
    return names;
}

} // namespace

// Something that cannot be read (here a folder where the file should be) is
// not an empty store: nothing is written over it, the trouble is told
// once, and the changes wait. Once the file can be read they are merged
// into it, beside the alarms it already had.
TEST_F(StoreSafety, UnreadableStoreIsNeverReplaced) {
    ASSERT_TRUE(QDir().mkdir(storePath()));
    alarms->LoadAlarms();
    EXPECT_EQ(alarms->Count(), 0);
    ASSERT_EQ(faultKinds(), QList<StoreFault>{StoreFault::Unreadable});
    EXPECT_FALSE(faults->at(0).at(1).toString().isEmpty());
    add(QStringLiteral("1"));
    add(QStringLiteral("2"));
    EXPECT_TRUE(QFileInfo(storePath()).isDir());
    EXPECT_EQ(faults->size(), 1);
    EXPECT_TRUE(alarms->HasUnsavedChanges());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{});

    ASSERT_TRUE(QDir(storePath()).removeRecursively());
    writeStore("[5]\nisEnable=1\nTypeAlarm=1\nDateTimeAlarm=60000\n");
    add(QStringLiteral("3"));
    EXPECT_EQ(SectionsOf(readStore()), (QStringList{"5", "1", "2", "3"}));
    EXPECT_FALSE(alarms->HasUnsavedChanges());
}

// Run as an unprivileged user: a store it may not read, in a folder it may
// write (so a careless save could replace it), stays exactly as it was.
TEST(StoreSafetyAsUser, ReadProtectedStoreIsLeftAlone) {
    if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        GTEST_SKIP() << "needs root and setpriv to run the engine as nobody";
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString store = folder + QStringLiteral("/alarms.ini");
    const QByteArray content = "[5]\nisEnable=1\nTypeAlarm=1\nDateTimeAlarm=60000\nMessageAlarm=Mine\n";
    ASSERT_TRUE(WriteBytes(store, content));
    ASSERT_EQ(::chmod(QFile::encodeName(store).constData(), 0600), 0);   // root's own
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(store).constData(), &before), 0);

    QProcess probe;
    probe.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                                            QStringLiteral("--clear-groups"), QStringLiteral(STORE_TOOL), QStringLiteral("probe"), store});
    ASSERT_TRUE(probe.waitForFinished(30000));
    const QString out = QString::fromLocal8Bit(probe.readAllStandardOutput());
    EXPECT_EQ(probe.exitCode(), 0) << qPrintable(out + probe.readAllStandardError());
    EXPECT_EQ(out.count(QStringLiteral("unreadable: ")), 1) << qPrintable(out);
    EXPECT_TRUE(out.contains(QStringLiteral("loaded: 0")));
    EXPECT_TRUE(out.contains(QStringLiteral("unsaved: 1")));

    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(store).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, 0u);
    EXPECT_EQ(ReadBytes(store), content);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("alarms.ini")});
}

// A write that fails is told once; the change stays and goes out with the
// next change, or when the collection ends. A new failure after a
// success is told again.
TEST_F(StoreSafety, FailedSavesAreToldOnceAndTriedAgain) {
    const QString folder = dir.filePath(QStringLiteral("sub"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString path = folder + QStringLiteral("/alarms.ini");
    auto collection = MakeAlarmService(path, AlarmPlatform{&clock, &wake, &steps});
    QSignalSpy spy(collection.get(), &AlarmService::storeFault);
    collection->LoadAlarms();
    ASSERT_TRUE(QDir(folder).removeRecursively());   // now every write fails
    const auto addTo = [&](const QString &id) {
        auto r = record(id, atOnce);
        r->DateTimeAlarm = At(2030, 1, 1);
        collection->AddAlarm(*r);
    };
    addTo(QStringLiteral("1"));
    addTo(QStringLiteral("2"));
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<StoreFault>(), StoreFault::NotSaved);
    EXPECT_EQ(collection->Count(), 2);

    ASSERT_TRUE(QDir().mkdir(folder));
    collection->SwitchAlarm(QStringLiteral("1"), false);
    EXPECT_EQ(SectionsOf(ReadBytes(path)), (QStringList{"1", "2"}));
    EXPECT_EQ(spy.size(), 1);

    ASSERT_TRUE(QDir(folder).removeRecursively());
    addTo(QStringLiteral("3"));
    EXPECT_EQ(spy.size(), 2);
    ASSERT_TRUE(QDir().mkdir(folder));
    collection.reset();   // the end of the program writes what waits
    EXPECT_EQ(SectionsOf(ReadBytes(path)), (QStringList{"1", "2", "3"}));
}

// The end of the program hands back the alarms written or changed since
// the store last took a write, and why; not an alarm deleted meanwhile, nor
// one whose change was written after all.
TEST_F(StoreSafety, TheEndHandsBackWhatTheStoreDidNotTake) {
    const QString folder = dir.filePath(QStringLiteral("sub"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString path = folder + QStringLiteral("/alarms.ini");
    auto collection = MakeAlarmService(path, AlarmPlatform{&clock, &wake, &steps});
    collection->LoadAlarms();
    const auto addTo = [&](const QString &id) {
        auto r = record(id, atOnce);
        r->DateTimeAlarm = At(2030, 1, 1);
        collection->AddAlarm(*r);
    };
    addTo(QStringLiteral("1"));
    addTo(QStringLiteral("5"));
    ASSERT_TRUE(QDir(folder).removeRecursively());   // now every write fails
    addTo(QStringLiteral("2"));
    addTo(QStringLiteral("3"));
    collection->SwitchAlarm(QStringLiteral("1"), false);
    collection->DeleteAlarm(QStringLiteral("3"));
    const UnsavedAlarms unsaved = collection->Shutdown();
    QStringList ids;
    for (const TAlarmRecord &r : unsaved.records) {
        ids << r.id;
        if (r.id == QLatin1String("1")) {
            EXPECT_FALSE(r.isEnable) << "as it is now";
        }
    }
    // The file went away with its folder: 5, saved before, is in no store now.
    ids.sort();
    EXPECT_EQ(ids, (QStringList{"1", "2", "5"}));
    EXPECT_FALSE(unsaved.reason.isEmpty());

    ASSERT_TRUE(QDir().mkdir(folder));
    auto mended = MakeAlarmService(path, AlarmPlatform{&clock, &wake, &steps});
    mended->LoadAlarms();
    auto r = record(QStringLiteral("6"), atOnce);
    r->DateTimeAlarm = At(2030, 1, 1);
    mended->AddAlarm(*r);
    EXPECT_FALSE(mended->Shutdown().any());
}

// A tiny file system that is full: the old store stays whole, the change
// waits, and once there is room again nothing is missing.
TEST_F(StoreSafety, FullFileSystemLosesNothing) {
    const QString mountPoint = dir.filePath(QStringLiteral("tiny"));
    ASSERT_TRUE(QDir().mkdir(mountPoint));
    if (::mount("tikvane-test", QFile::encodeName(mountPoint).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                "size=64k,mode=0700") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
    struct Unmount {
        QByteArray path;
        ~Unmount() { ::umount2(path.constData(), MNT_DETACH); }
    } unmount{QFile::encodeName(mountPoint)};

    const QString path = mountPoint + QStringLiteral("/alarms.ini");
    const auto collectionOwner = MakeAlarmService(path, AlarmPlatform{&clock, &wake, &steps});
    AlarmService &collection = *collectionOwner;
    QSignalSpy spy(&collection, &AlarmService::storeFault);
    collection.LoadAlarms();
    const auto addTo = [&](const QString &id) {
        auto r = record(id, atOnce);
        r->DateTimeAlarm = At(2030, 1, 1);
        r->MessageAlarm = QString(200, QLatin1Char('m'));
        collection.AddAlarm(*r);
    };
    addTo(QStringLiteral("1"));
    const QByteArray saved = ReadBytes(path);
    ASSERT_EQ(SectionsOf(saved), QStringList{"1"});

    // Fill what is left.
    const QString filler = mountPoint + QStringLiteral("/filler");
    {
        QFile f(filler);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (f.write(block) == block.size() && f.flush()) {
        }
    }
    addTo(QStringLiteral("2"));
    addTo(QStringLiteral("3"));
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<StoreFault>(), StoreFault::NotSaved);
    EXPECT_EQ(ReadBytes(path), saved);
    EXPECT_EQ(QDir(mountPoint).entryList(QDir::Files | QDir::Hidden).size(), 2);   // no half-written temporary

    ASSERT_TRUE(QFile::remove(filler));
    addTo(QStringLiteral("4"));
    EXPECT_EQ(SectionsOf(ReadBytes(path)), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(spy.size(), 1);
}

// A store kept elsewhere and linked (relative link, dotfiles style): the
// link stays, the file it names gets the alarms.
TEST_F(StoreSafety, LinkedStoreIsWrittenThrough) {
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("dotfiles")));
    const QString target = dir.filePath(QStringLiteral("dotfiles/alarms.ini"));
    ASSERT_TRUE(WriteBytes(target, "[5]\nisEnable=0\nTypeAlarm=1\n"));
    ASSERT_EQ(::symlink("dotfiles/alarms.ini", QFile::encodeName(storePath()).constData()), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    alarms->LoadAlarms();
    ASSERT_EQ(alarms->Count(), 1);
    add(QStringLiteral("1"));
    EXPECT_TRUE(QFileInfo(storePath()).isSymLink());
    EXPECT_EQ(QFileInfo(storePath()).symLinkTarget(), target);
    EXPECT_EQ(SectionsOf(ReadBytes(target)), (QStringList{"5", "1"}));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("alarms.ini")});

    // The file behind the link is gone: it is made again where the link
    // points, with every alarm.
    ASSERT_TRUE(QFile::remove(target));
    add(QStringLiteral("2"));
    EXPECT_TRUE(QFileInfo(storePath()).isSymLink());
    EXPECT_EQ(SectionsOf(ReadBytes(target)), (QStringList{"5", "1", "2"}));
}

// Two writers at once (two copies of an older program, or an import tool
// beside the program): each write is whole, whatever moment they stop at.
// (One may undo the other's latest change, as with any two writers of one
// file; the single-instance lock keeps the program to one writer.)
TEST(StoreWriters, TwoWritersAtOnceNeverTearTheStore) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("alarms.ini"));
    {
        RecordingWakeTimers wake;
        FakeClock clock(EncodeDateTime(2024, 6, 10));
        NoClockSteps steps;
        const auto alarmsOwner = MakeAlarmService(path, AlarmPlatform{&clock, &wake, &steps});
        AlarmService &alarms = *alarmsOwner;
        for (int i = 0; i < 100; ++i) {
            auto r = std::make_unique<TAlarmRecord>();
            r->id = QString::number(1000 + i);
            r->DateTimeAlarm = EncodeDateTime(2030, 1, 1);
            alarms.AddAlarm(*r);
        }
    }
    for (int run = 0; run < 4; ++run) {
        QProcess a, b;
        a.start(QStringLiteral(STORE_TOOL), {QStringLiteral("rewrite"), path});
        b.start(QStringLiteral(STORE_TOOL), {QStringLiteral("rewrite"), path});
        ASSERT_TRUE(a.waitForReadyRead(30000));
        ASSERT_TRUE(b.waitForReadyRead(30000));
        // Killed while they are still writing: the store is seen to change
        // under our eyes right up to the kill (writers that had stopped
        // would leave nothing to tear).
        QSet<QByteArray> seen{ReadBytes(path)};
        QElapsedTimer watching;
        watching.start();
        while (seen.size() < 4 && watching.elapsed() < 30000) {
            QThread::msleep(5);
            seen.insert(ReadBytes(path));
        }
        for (QProcess *p : {&a, &b}) {
            ::kill(pid_t(p->processId()), SIGKILL);
            p->waitForFinished();
        }
        ASSERT_GE(seen.size(), 4) << "run " << run << ": the writers were not writing";
        RecordingWakeTimers wake;
        FakeClock clock(EncodeDateTime(2024, 6, 10));
        NoClockSteps steps;
        const auto alarmsOwner = MakeAlarmService(path, AlarmPlatform{&clock, &wake, &steps});
        AlarmService &alarms = *alarmsOwner;
        alarms.LoadAlarms();
        ASSERT_EQ(alarms.Count(), 100) << "run " << run;
        IniFile store(path);
        ASSERT_TRUE(store.refresh());
        int rewritten = 0;
        for (int i = 0; i < alarms.Count(); ++i)
            rewritten += alarms.At(i).MessageAlarm != QStringLiteral("Alarm message");
        EXPECT_GT(rewritten, 0) << "run " << run << ": what the writers wrote is in the store";
        for (int i = 0; i < alarms.Count(); ++i) {
            const QString m = alarms.At(i).MessageAlarm;
            ASSERT_TRUE(m == QString(200, QLatin1Char('A')) || m == QString(200, QLatin1Char('B')) ||
                        m == QStringLiteral("Alarm message"))
                << "run " << run << " alarm " << i << ": " << qPrintable(m.left(40));
            ASSERT_EQ(store.keys(alarms.At(i).id.toUtf8()).size(), 44) << "run " << run;
        }
        // At most the two killed writers' temporary files are left.
        EXPECT_LE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
    }
}

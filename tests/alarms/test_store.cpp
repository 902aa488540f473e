/*
 * Tests the alarm store file: the fixed order of its 44 keys, defaults and low-byte reads, text
 * cuts and line-break escaping on read and write, and that a save rewrites only the alarm's own
 * section while foreign, duplicate and malformed sections stay byte for byte. Each test writes or
 * reads the file at storePath() through writeStore and readStore, loads it into an AlarmService
 * from makeAlarms, then checks both the records and the bytes left on disk. A load also raises
 * loading, added, edited and loaded events and re-arms the wake timer, and a store that cannot be
 * read leaves the collection marked as not loaded.
 */
#include "alarmfixture.h"
#include "alarms/alarmsection.h"

#include <QFileInfo>

using namespace tikvane;
using namespace tikvane::test;

using StoreFile = AlarmFixture;

// A record with several non-default values is saved; the file must open with its section header
// followed by exactly the 44 keys of AlarmStoreKeys in that order, each as key=value.
TEST_F(StoreFile, WritesAllKeysInOrderAndReadsBackIdentically) {
    auto r = record(QStringLiteral("123"), atDaily);
    r->tDaily = QStringLiteral("1111100");
    r->DateTimeAlarm = At(2024, 6, 1, 7, 0);
    r->MessageAlarm = QStringLiteral("Line one\r\nLine two");
    r->SoundFileName = QStringLiteral("Beep.mp3");
    r->SoundVolume = 80;
    r->CountdownX = -5;
    r->isShutdownForce = true;
    alarms->AddAlarm(*r);

    const QList<QByteArray> lines = readStore().split('\n');
    // At least 45 lines: the header plus the 44 keys.
    ASSERT_GE(lines.size(), 45);
    EXPECT_EQ(lines[0], "[123]");
    const QByteArrayList keys = AlarmStoreKeys();
    ASSERT_EQ(keys.size(), 44);
    for (int i = 0; i < 44; ++i)
        EXPECT_TRUE(lines[i + 1].startsWith(keys[i] + '=')) << lines[i + 1].constData();
    // The CR LF inside the message is written as a backslash-r backslash-n escape, so the value
    // stays on one line.
    EXPECT_TRUE(readStore().contains("MessageAlarm=Line one\\r\\nLine two\n"));

    // A second collection reads the same file, so everything compared below has passed through the
    // disk.
    auto reloaded = makeAlarms();
    reloaded->LoadAlarms();
    ASSERT_EQ(reloaded->Count(), 1);
    const TAlarmRecord &back = reloaded->At(0);
    const TAlarmRecord &orig = alarms->At(0);
    EXPECT_EQ(back.MessageAlarm, orig.MessageAlarm);
    EXPECT_NEAR(back.DateTimeReal, orig.DateTimeReal, 1e-9);   // 15 significant digits
    EXPECT_EQ(back.tDaily, orig.tDaily);
    EXPECT_EQ(back.SoundVolume, 80);
    EXPECT_EQ(back.CountdownX, -5);
    EXPECT_TRUE(back.isShutdownForce);

    // Saving what was read writes the same bytes.
    const QByteArray before = readStore();
    // The reloaded record is written back through IniFile directly, outside the service, so the
    // byte comparison covers WriteAlarmSection alone.
    IniFile store(storePath());
    ASSERT_TRUE(store.refresh());
    WriteAlarmSection(store, *reloaded->ReadAlarm(QStringLiteral("123")));
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(readStore(), before);
}

TEST_F(StoreFile, DefaultsForMissingKeysAndLowBitsOfByteFields) {
    // Only the low byte of byte fields is kept: SoundTimes 300 gives 300 - 256 = 44, and $102 is
    // read as hexadecimal 0x102 = 258, whose low byte is 2.
    writeStore("[7]\nSoundTimes=300\nTypeAlarm=$102\n");
    alarms->LoadAlarms();
    ASSERT_EQ(alarms->Count(), 1);
    const TAlarmRecord &r = alarms->At(0);
    EXPECT_EQ(r.SoundTimes, 44);
    EXPECT_EQ(r.TypeAlarm, 2);
    // Every key absent from the section takes its default, checked one by one below.
    EXPECT_FALSE(r.isEnable);
    EXPECT_EQ(r.tHourlyMin, 1);
    EXPECT_EQ(r.tDaily, QStringLiteral("0000000"));
    EXPECT_TRUE(r.MessageEnable);
    EXPECT_EQ(r.MessageAlarm, QStringLiteral("Alarm message"));
    EXPECT_EQ(r.MessageIcon, QStringLiteral("CLOCK"));
    EXPECT_EQ(r.SoundSetting, 1);
    EXPECT_EQ(r.tRegularUnits, 1);
    EXPECT_EQ(r.SoundVolume, 1);
}

TEST_F(StoreFile, ForeignSectionsAreIgnoredAndSurviveEverySave) {
    // Sections named abc and -1 are not usable ids and are not loaded, so only [5] counts.
    writeStore("[abc]\nkeep=me\n[-1]\nkeep=too\n[5]\nisEnable=0\nTypeAlarm=1\n");
    alarms->LoadAlarms();
    ASSERT_EQ(alarms->Count(), 1);
    alarms->SwitchAlarm(QStringLiteral("5"), false);
    alarms->AddAlarm(*record(QStringLiteral("6"), atOnce));
    alarms->DeleteAlarm(QStringLiteral("5"));
    const QByteArray store = readStore();
    // After a switch, an add and a delete, the two foreign sections still open the file in their
    // order, and [6] follows them directly because [5] is gone.
    EXPECT_TRUE(store.startsWith("[abc]\nkeep=me\n[-1]\nkeep=too\n[6]\n")) << store.constData();
}

TEST_F(StoreFile, DateTimesAreWrittenInGeneralFormat) {
    auto r = record(QStringLiteral("1"), atOnce);
    r->isEnable = false;
    // Only DateTimeAlarm is set, yet the file must show DateTimeReal as 45000.5 with no trailing
    // zeros or exponent, and the unset remind time as a plain 0.
    r->DateTimeAlarm = 45000.5;
    alarms->AddAlarm(*r);
    EXPECT_TRUE(readStore().contains("\nDateTimeReal=45000.5\n"));
    EXPECT_TRUE(readStore().contains("\nDateTimeAlarmRemind=0\n"));
}

// Editing alarm 1 out of 1, 2 and 3 moves it to the last index and its section behind the others,
// leaves no second copy and raises edited:1.
TEST_F(StoreFile, EditMovesTheAlarmAndItsSectionToTheEnd) {
    for (const char *id : {"1", "2", "3"})
        alarms->AddAlarm(*record(QString::fromLatin1(id), atOnce));
    auto changed = record(QStringLiteral("1"), atOnce);
    changed->MessageAlarm = QStringLiteral("changed");
    events.clear();
    alarms->EditAlarm(*changed);
    EXPECT_EQ(alarms->At(2).id, QStringLiteral("1"));
    const QByteArray store = readStore();
    EXPECT_LT(store.indexOf("[2]"), store.indexOf("[1]"));
    EXPECT_LT(store.indexOf("[3]"), store.indexOf("[1]"));
    EXPECT_EQ(store.count("[1]"), 1);
    EXPECT_EQ(events.last(), QStringLiteral("edited:1"));
}

// Every id-based call on an unknown id answers NotFound, null or -1, raises no event and leaves
// the file byte for byte.
TEST_F(StoreFile, UnknownIdentifiersChangeNothing) {
    alarms->AddAlarm(*record(QStringLiteral("1"), atOnce));
    const QByteArray before = readStore();
    events.clear();
    EXPECT_EQ(alarms->DeleteAlarm(QStringLiteral("9")).status, AlarmStatus::NotFound);
    EXPECT_EQ(alarms->EditAlarm(*record(QStringLiteral("9"), atOnce)).status, AlarmStatus::NotFound);
    EXPECT_EQ(alarms->SwitchAlarm(QStringLiteral("9"), true).status, AlarmStatus::NotFound);
    // RemindMeLater takes a third argument here, while the service tests call it with two.
    EXPECT_EQ(alarms->RemindMeLater(QStringLiteral("9"), 5, 0).status, AlarmStatus::NotFound);
    EXPECT_EQ(alarms->Dismiss(QStringLiteral("9")).status, AlarmStatus::NotFound);
    EXPECT_EQ(alarms->ReadAlarm(QStringLiteral("9")), nullptr);
    EXPECT_EQ(alarms->IdToIndex(QStringLiteral("9")), -1);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(readStore(), before);
}

TEST_F(StoreFile, DeleteRemovesSectionAndRaisesEvent) {
    alarms->AddAlarm(*record(QStringLiteral("1"), atOnce));
    alarms->AddAlarm(*record(QStringLiteral("2"), atOnce));
    EXPECT_EQ(alarms->DeleteAlarm(QStringLiteral("1")).status, AlarmStatus::Done);
    EXPECT_EQ(events.last(), QStringLiteral("deleted:1"));
    EXPECT_FALSE(readStore().contains("[1]"));
    EXPECT_TRUE(readStore().contains("[2]"));
}

// Each section is damaged a different way and four alarms still load: [10] behind leading bytes
// that are not text and with a comma as decimal mark, [11] with a 2 MiB message, [12] with a NUL
// inside a key, [13] with a date that is not a number; the second [10] is skipped.
TEST_F(StoreFile, BadStoresLoadEveryWellFormedAlarm) {
    QByteArray data = "\xff\xfe garbage\n[10]\nisEnable=1\nTypeAlarm=1\nDateTimeAlarm=46000,5\n";
    data += "[11]\nTypeAlarm=1\nMessageAlarm=" + QByteArray(2 * 1024 * 1024, 'm') + "\n";
    // The explicit length keeps the embedded NUL and the bytes after it, which the plain char
    // pointer form would stop at.
    data += QByteArray("[12]\nMessage\0Alarm=x\nTypeAlarm=3\n", 32);
    data += "[10]\nMessageAlarm=duplicate\n[13]\nDateTimeReal=not a number\n";
    writeStore(data);
    alarms->LoadAlarms();
    ASSERT_EQ(alarms->Count(), 4);
    EXPECT_EQ(alarms->At(0).id, QStringLiteral("10"));
    // The comma in 46000,5 is read as a decimal mark.
    EXPECT_DOUBLE_EQ(alarms->At(0).DateTimeAlarm, 46000.5);
    EXPECT_EQ(alarms->At(0).MessageAlarm, QStringLiteral("Alarm message"));   // first copy wins
    // The 2 MiB message is cut to kShortTextLimit on load.
    EXPECT_EQ(alarms->At(1).MessageAlarm.size(), kShortTextLimit);
    // A date that cannot be parsed reads as 0.
    EXPECT_EQ(alarms->At(3).DateTimeReal, 0);
    // A later save rewrites only its own section.
    alarms->SwitchAlarm(QStringLiteral("13"), false);
    const QByteArray after = readStore();
    // The leading bytes, the duplicate section and the full 2 MiB message all survive the switch
    // of [13].
    EXPECT_TRUE(after.startsWith("\xff\xfe garbage\n[10]\n"));
    EXPECT_TRUE(after.contains("MessageAlarm=duplicate"));
    EXPECT_TRUE(after.contains(QByteArray(2 * 1024 * 1024, 'm')));
}

// With no store file the load gives an empty collection and starts the monitor timer with a 900 ms
// interval.
TEST_F(StoreFile, MissingStoreGivesEmptyCollectionAndStartsTheMonitor) {
    alarms->LoadAlarms();
    EXPECT_EQ(alarms->Count(), 0);
    EXPECT_TRUE(alarms->monitor().Timer()->isActive());
    EXPECT_EQ(alarms->monitor().Timer()->interval(), 900);
    EXPECT_FALSE(QFile::exists(storePath()));   // the load never writes
}

TEST_F(StoreFile, LoadRecomputesFiredOnceAlarms) {
    // Fired, past, not auto-deleted: switched off, edited event before added.
    writeStore("[1]\nisEnable=1\nisUsed=1\nTypeAlarm=1\nDateTimeAlarm=45000\n"
               "[2]\nisEnable=1\nisUsed=1\nisAutoDelete=1\nTypeAlarm=1\nDateTimeAlarm=45000\n");
    alarms->LoadAlarms();
    // Alarm 1 is switched off before its added event, so listeners see edited:1 ahead of added:1;
    // alarm 2 stays in the collection despite its auto-delete flag, also disabled, with only an
    // added event.
    EXPECT_EQ(events, (QStringList{"edited:1", "added:1", "added:2"}));
    EXPECT_FALSE(alarms->At(0).isEnable);
    EXPECT_FALSE(alarms->At(1).isEnable);
}

// The cut is at 255 UTF-16 units: 254 x's plus a two-unit emoji would end mid-pair, so the whole
// pair and the tail go and 254 x's remain, while 300 single-unit letters keep exactly 255.
TEST_F(StoreFile, LongTextsAreCutAtACharacterBoundary) {
    auto r = record(QStringLiteral("1"), atOnce);
    r->MessageAlarm = QString(254, QLatin1Char('x')) + QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral("tail");
    r->FileForOpen = QString(300, QChar(0x0416));
    alarms->AddAlarm(*r);
    auto reloaded = makeAlarms();
    reloaded->LoadAlarms();
    EXPECT_EQ(reloaded->At(0).MessageAlarm, QString(254, QLatin1Char('x')));
    EXPECT_EQ(reloaded->At(0).FileForOpen, QString(255, QChar(0x0416)));
}

// A bare LF in the message comes back as CR LF, and the LF in FileParam cannot start a section
// [2], so only one alarm loads.
TEST_F(StoreFile, LineBreaksInOtherTextsCannotSplitTheStore) {
    auto r = record(QStringLiteral("1"), atOnce);
    r->MessageAlarm = QStringLiteral("a\nb");
    r->FileParam = QStringLiteral("--x\n[2]\nisEnable=1");
    alarms->AddAlarm(*r);
    auto reloaded = makeAlarms();
    reloaded->LoadAlarms();
    ASSERT_EQ(reloaded->Count(), 1);
    EXPECT_EQ(reloaded->At(0).MessageAlarm, QStringLiteral("a\r\nb"));
}

// A reload must raise alarmsLoading first and alarmsLoaded last around the added events, cancel
// the wake timer armed before it and arm one for the alarm still on.
TEST_F(StoreFile, AReloadIsBracketedAndReplacesTheWakeTimer) {
    QStringList order;
    QObject::connect(alarms.get(), &AlarmService::alarmsLoading, [&] { order << "loading"; });
    QObject::connect(alarms.get(), &AlarmService::alarmAdded, [&](const AlarmEventData &d) { order << "added:" + d.id; });
    QObject::connect(alarms.get(), &AlarmService::alarmsLoaded, [&] { order << "loaded"; });
    auto off = record("1", atOnce);
    off->isWakeUp = true;
    off->DateTimeAlarm = At(2024, 6, 11, 7, 0);
    alarms->AddAlarm(*off);
    auto wakeUp = record("2", atOnce);
    wakeUp->isWakeUp = true;
    wakeUp->DateTimeAlarm = At(2024, 6, 11, 8, 0);
    alarms->AddAlarm(*wakeUp);
    // Two wake-up alarms arm a single timer, for the earlier one at 07:00.
    ASSERT_EQ(wake.armed, QList<QDateTime>{ToQDateTime(At(2024, 6, 11, 7, 0))});
    // Switched off in the store behind the collection's back (an import).
    QByteArray store = readStore();
    store.replace("[1]\nisEnable=1", "[1]\nisEnable=0");
    writeStore(store);
    order.clear();

    alarms->LoadAlarms();
    EXPECT_EQ(order, QStringList({"loading", "added:1", "added:2", "loaded"}));
    // The old timer is gone; the alarm still on wakes the machine.
    EXPECT_EQ(wake.cancelled, QList<quint32>({101}));
    // Exactly one timer is left after the reload.
    EXPECT_EQ(wake.live.size(), 1);
    // The timer left is for 08:00, alarm 2, because alarm 1 is now off.
    EXPECT_EQ(wake.armedFor(), ToQDateTime(At(2024, 6, 11, 8, 0)));
}

// A start on a store with nothing due reads it and leaves it as it lies:
// not a byte written, not even the same bytes again.
TEST_F(StoreFile, AStartWithNothingDueLeavesTheStoreUntouched) {
    // None of the four alarms is due at 12:00:05 on 10 June: a once alarm for the next morning, a
    // daily one at 13:00, an hourly one at minute 30 and one switched off.
    auto once = record("1", atOnce);
    once->DateTimeAlarm = At(2024, 6, 11, 7, 0);
    once->isWakeUp = true;
    alarms->AddAlarm(*once);
    auto daily = record("2", atDaily);
    daily->tDaily = QStringLiteral("1111111");
    daily->DateTimeAlarm = At(2024, 1, 1, 13, 0);
    alarms->AddAlarm(*daily);
    auto hourly = record("3", atHourly);
    hourly->tHourlyMin = 30;
    alarms->AddAlarm(*hourly);
    auto off = record("4", atOnce);
    off->isEnable = false;
    off->DateTimeAlarm = At(2024, 6, 1, 7, 0);
    alarms->AddAlarm(*off);
    ASSERT_TRUE(alarms->FlushStore());
    // The first collection is destroyed before the snapshot, so anything it writes at its end is
    // already in the bytes compared.
    alarms.reset();
    const QByteArray before = readStore();
    QFile file(storePath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The modification time is set three days back, so even a rewrite of identical bytes would
    // show in the seconds compared at the end.
    const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-3);
    ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    file.close();

    alarms = makeAlarms();
    alarms->LoadAlarms();
    ASSERT_EQ(alarms->Count(), 4);
    clock.set(At(2024, 6, 10, 12, 0, 5));
    alarms->CheckAlarms();
    // Shutdown is inside the checked span: nothing from load to end may touch the file.
    alarms->Shutdown();
    EXPECT_EQ(readStore(), before);
    EXPECT_EQ(QFileInfo(storePath()).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());
}

TEST_F(StoreFile, SharedNameIsAnAddedKeyThatSurvivesEditsAndOlderStoresLoadWithout) {
    // A section with no UID key loads with an empty UID, and a flush then writes no UID line.
    writeStore("[5]\nisEnable=1\nTypeAlarm=3\ntDaily=1111111\n");
    alarms->LoadAlarms();
    ASSERT_EQ(alarms->Count(), 1);
    EXPECT_TRUE(alarms->At(0).UID.isEmpty());
    alarms->FlushStore();
    EXPECT_FALSE(readStore().contains("UID="));   // written only once it has one

    // EnsureUid gives the alarm a name on the first call and the same name afterwards, and answers
    // empty for an unknown id.
    const QString uid = alarms->EnsureUid(QStringLiteral("5"));
    EXPECT_FALSE(uid.isEmpty());
    EXPECT_EQ(alarms->EnsureUid(QStringLiteral("5")), uid);   // stable
    EXPECT_TRUE(alarms->EnsureUid(QStringLiteral("404")).isEmpty());

    // A form's edit knows nothing of it: it stays.
    TAlarmRecord edited = *alarms->Find(QStringLiteral("5"));
    // The edit clears UID as a form would, yet the stored name is kept.
    edited.UID.clear();
    edited.MessageAlarm = QStringLiteral("changed");
    ASSERT_TRUE(alarms->EditAlarm(edited).done());
    ASSERT_TRUE(alarms->FlushStore());
    const QList<QByteArray> lines = readStore().trimmed().split('\n');
    EXPECT_EQ(lines.last(), "UID=" + uid.toUtf8());   // after the 44 fixed keys

    auto reloaded = makeAlarms();
    reloaded->LoadAlarms();
    EXPECT_EQ(reloaded->At(0).UID, uid);
    EXPECT_EQ(reloaded->At(0).MessageAlarm, QStringLiteral("changed"));
}

// A load keeps a text that repeats from alarm to alarm once; each alarm
// still reads exactly its own text (case, blanks, absent keys and all),
// and the shared name's first copy wins whatever its case.
TEST_F(StoreFile, TextsRepeatedFromAlarmToAlarmReadExactlyAsStored) {
    // Values repeat across sections while differing in case, emptiness, presence and quoting; each
    // must read back exactly, the quotes around -x are dropped, and in [2] the first of uid and
    // UID wins.
    writeStore("[1]\nMessageIcon=CLOCK\nSoundFileName=Beep.mp3\ntDaily=1111100\nUID=one\n"
               "[2]\nMessageIcon=clock\nSoundFileName=Beep.mp3\ntDaily=1111100\nuid=two\nUID=three\n"
               "[3]\nMessageIcon=CLOCK\ntDaily=0000011\nFileParam=\"-x\"\n"
               "[4]\nMessageIcon=\nSoundFileName=Beep.mp3\ntDaily=0000011\nFileParam=-x\n");
    alarms->LoadAlarms();
    ASSERT_EQ(alarms->Count(), 4);
    struct Expected {
        const char *icon, *sound, *days, *param, *uid;
    };
    const Expected expected[] = {
        {"CLOCK", "Beep.mp3", "1111100", "", "one"},
        {"clock", "Beep.mp3", "1111100", "", "two"},
        {"CLOCK", "", "0000011", "-x", ""},
        {"", "Beep.mp3", "0000011", "-x", ""},
    };
    for (int i = 0; i < 4; ++i) {
        const TAlarmRecord &r = alarms->At(i);
        EXPECT_EQ(r.MessageIcon, QLatin1String(expected[i].icon)) << i;
        EXPECT_EQ(r.SoundFileName, QLatin1String(expected[i].sound)) << i;
        EXPECT_EQ(r.tDaily, QLatin1String(expected[i].days)) << i;
        EXPECT_EQ(r.FileParam, QLatin1String(expected[i].param)) << i;
        EXPECT_EQ(r.UID, QLatin1String(expected[i].uid)) << i;
    }
    // Equal data pointers show the two sound names share one buffer after the load.
    EXPECT_EQ(alarms->At(0).SoundFileName.constData(), alarms->At(1).SoundFileName.constData()) << "kept once";
}

// isLoaded is false until a load succeeds and stays false after loads of a path that is a folder,
// so an empty collection read from nowhere is not taken for the user's alarms.
TEST_F(StoreFile, TheCollectionSaysWhetherItHoldsWhatTheUserHas) {
    EXPECT_FALSE(alarms->isLoaded());
    alarms->LoadAlarms();
    EXPECT_TRUE(alarms->isLoaded());

    // A store that cannot be read: the empty collection is not the user's.
    auto other = MakeAlarmService(dir.filePath(QStringLiteral("a-folder")));
    QDir(dir.path()).mkdir(QStringLiteral("a-folder"));
    other->LoadAlarms();
    EXPECT_FALSE(other->isLoaded());
    other->LoadAlarms();
    EXPECT_FALSE(other->isLoaded());
}

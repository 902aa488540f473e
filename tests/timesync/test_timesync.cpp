// The Atomic Clock page and its logic: Get Time and Adjust against a real
// chronyd on loopback, the hand-off file, the schedule under an injected
// clock, the server list and the synchronisation records.

#include "app/appcore.h"
#include "app/language.h"
#include "app/runtimestrings.h"
#include "common/inifile.h"
#include "platform/systemclock.h"
#include "platform/systemtimezone.h"
#include "timefile.h"
#include "timefilewatcher.h"
#include "sntppeers.h"
#include "support/fakeclock.h"
#include "timesync/atomicclockpage.h"
#include "timesync/localedatetime.h"
#include "timesync/timesync.h"
#include "timesync/wiretimesync.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QToolButton>
#include <cmath>
#include <optional>
#include <vector>

using namespace tikvane;
using namespace tikvane::test;

namespace {

// Stands in for the clock setter. Each requested UTC instant is appended to calls, and the call
// returns succeed. Tests can therefore count the attempts, compare the instant with the real
// clock, and set succeed to false to make setting the clock fail.
class RecordingSetter final : public IClockSetter {
public:
    bool setSystemTime(std::chrono::system_clock::time_point utc) override {
        calls.push_back(utc);
        return succeed;
    }
    std::vector<std::chrono::system_clock::time_point> calls;
    bool succeed = true;
};

// Decides which road Adjust takes in these tests. With may true, the fixture's setter receives the
// time. With may false, the program writes the hand-off file and the service's setter receives it.
class FixedPrivilege final : public IClockPrivilege {
public:
    bool maySetClock() const override { return may; }
    bool may = false;
};

// Answers when the test says so.
class ScriptedQuery final : public ITimeQuery {
public:
    // Keeps the host and the callback but never answers by itself. The query counts as running
    // until answer is called, so tests can hold a synchronisation open for as long as they need.
    void start(const QString &host, Done done) override {
        hosts << host;
        m_done = std::move(done);
    }
    void cancel() override { m_done = nullptr; }
    bool isRunning() const override { return static_cast<bool>(m_done); }
    // A serverTime of zero yields ok false, which is how tests script a failed query. The callback
    // is moved out and m_done cleared before it runs, so isRunning is already false inside it and
    // a callback that starts a new query keeps its own callback.
    void answer(TDateTime serverTime) {
        SntpResult r;
        r.ok = serverTime != 0;
        r.serverTime = serverTime;
        // serverInstant is derived from the same TDateTime through its millisecond count since the
        // epoch, so both fields name one moment.
        r.serverInstant = SysTime(std::chrono::milliseconds(ToQDateTime(serverTime).toMSecsSinceEpoch()));
        Done done = std::move(m_done);
        m_done = nullptr;
        done(r);
    }
    QStringList hosts;

private:
    Done m_done;
};

// A file that cannot be opened reads as empty, so tests treat a missing file and an empty one
// alike.
QByteArray readFile(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// TDateTime counts days, so the absolute difference is scaled by 86400. For example, a difference
// of 1/1440 day gives 60 seconds.
double secondsBetween(TDateTime a, TDateTime b) { return std::fabs(a - b) * 86400.0; }

// The time service's own reading of the hand-off folder, in this process,
// with a setter that only records.
class TimeServicePeer {
public:
    // The processor gets the folder, this process's effective group, the recording setter and a
    // logger that appends to log. The watcher then starts at once, so the peer is already reading
    // the folder before the test clicks Adjust.
    explicit TimeServicePeer(const QString &folder)
        : m_processor(folder, ::getegid(), setter, [this](LogLevel, const QString &text) { log << text; }),
          m_watcher(folder, m_processor) {
        m_watcher.start();
    }
    // setter and log are declared before m_processor and m_watcher. They are therefore built
    // before those members, which capture them, and destroyed after them.
    RecordingSetter setter;
    QStringList log;

private:
    TimeFileProcessor m_processor;
    TimeFileWatcher m_watcher;
};

class TimeSyncTest : public ::testing::Test {
protected:
    // Strings go back to English because the tests compare English captions. The common folder
    // must exist for the hand-off file, since a missing folder makes Adjust fail. There is one
    // loopback server at index 0, and the fake clock starts at 2026-03-07 09:05:00.
    void SetUp() override {
        RuntimeStrings::resetToEnglish();
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkdir(QStringLiteral("common"));
        paths.FileNameSettings = dir.filePath(QStringLiteral("settings.ini"));
        paths.FileNameServers = dir.filePath(QStringLiteral("servers.ini"));
        paths.FileNameSyncTime = dir.filePath(QStringLiteral("common/time.tmp"));
        settings.Servers = {QStringLiteral("127.0.0.1")};
        settings.Server = 0;
        clock.set(2026, 3, 7, 9, 5, 0);
    }

    // Must run before makePage, which wraps *sync. Later tests change settings and paths after
    // this call and expect sync to see those changes.
    TimeSync &make(ITimeQuery &query, const IClock &now) {
        sync = std::make_unique<TimeSync>(settings, paths, TimeSyncDeps{&now, &query, &setter, &privilege});
        return *sync;
    }
    AtomicClockPage &makePage() {
        page = std::make_unique<AtomicClockPage>(*sync);
        return *page;
    }
    // Looks the widget up by object name on the page. A missing widget records a non-fatal failure
    // that names it.
    template <typename T>
    T *child(const char *name) {
        T *w = page->findChild<T *>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QString text(const char *label) { return child<QLabel>(label)->text(); }
    // Waits for the running Get Time or Adjust; its outcome.
    // The outcome of the synchronisation under way; none when it never
    // finished (a hang is no failure report).
    std::optional<bool> finishedWith() {
        QSignalSpy spy(sync.get(), &TimeSync::finished);
        if (!spy.wait(20000))
            return std::nullopt;
        return spy.first().first().toBool();
    }
    // A timeout counts as failure here. Tests that must tell a hang from a reported failure
    // compare finishedWith with kFailed instead.
    bool waitFinished() { return finishedWith().value_or(false); }
    // An empty optional never equals false, so comparing with kFailed fails the test when no
    // finished signal arrived.
    static constexpr std::optional<bool> kFailed = false;
    // refresh rereads the settings file from disk, so the check sees what the program actually
    // wrote.
    QString option(const char *key) {
        IniFile ini(paths.FileNameSettings);
        ini.refresh();
        return ini.readText("Options", key);
    }

    QTemporaryDir dir;
    ProgramPaths paths;
    TSettings settings;
    FakeClock clock;
    RecordingSetter setter;
    FixedPrivilege privilege;
    std::unique_ptr<TimeSync> sync;
    std::unique_ptr<AtomicClockPage> page;
};

} // namespace

TEST_F(TimeSyncTest, PageControlsCarryTheirNamesAndCaptions) {
    ScriptedQuery query;
    make(query, clock);
    makePage();
    EXPECT_EQ(page->objectName(), QStringLiteral("pnAtom"));
    // The leading space in the two panel captions is part of the expected text.
    const std::pair<const char *, const char *> captions[] = {
        {"gradientPanelInternetTime", " Synchronize with an Internet time server"},
        {"lbLocTime", "Local time:"},
        {"lbServTime", "Server time:"},
        {"lbDifference", "Difference:"},
        {"lbLastSync", "Last successful synchronization:"},
        {"gradientPanelInternetTimeSettings", " Settings"},
        {"lbServer", "Server:"},
        {"lbSync", "Adjust computer's time every:"},
    };
    for (const auto &[name, caption] : captions)
        EXPECT_EQ(text(name), QLatin1String(caption)) << name;
    // The value labels stay empty until a query has run.
    for (const char *name : {"lbLocalTime", "lbServerTime", "lbDiff"})
        EXPECT_TRUE(text(name).isEmpty()) << name;
    EXPECT_TRUE(child<QLabel>("lbDiff")->font().bold());
    EXPECT_EQ(child<QPushButton>("bGet")->text(), QStringLiteral("Get Time"));
    EXPECT_TRUE(child<QPushButton>("bGet")->isDefault());
    EXPECT_EQ(child<QPushButton>("bUpdate")->text(), QStringLiteral("Adjust"));
    EXPECT_EQ(child<QToolButton>("bAddServ")->text(), QStringLiteral("Add"));
    EXPECT_EQ(child<QToolButton>("bDelServ")->text(), QStringLiteral("Del"));
    auto *cbServer = child<QComboBox>("cbServer");
    EXPECT_FALSE(cbServer->isEditable());
    EXPECT_EQ(cbServer->currentText(), QStringLiteral("127.0.0.1"));
    auto *cbEvery = child<QComboBox>("cbEvery");
    QStringList items;
    for (int i = 0; i < cbEvery->count(); ++i)
        items << cbEvery->itemText(i);
    EXPECT_EQ(items, (QStringList{"Never", "1 hour", "3 hours", "12 hours", "1 day", "3 days", "7 days"}));
    EXPECT_EQ(cbEvery->currentIndex(), 0);
}

// Runs against a real chronyd on loopback and the system clock. The difference should therefore be
// near zero.
TEST_F(TimeSyncTest, GetTimeAgainstChronyShowsItsTimeAndASmallDifference) {
    ChronyServer chrony;
    ASSERT_TRUE(chrony.start()) << qPrintable(chrony.log());
    SntpClient client;
    client.setPort(chrony.port());
    make(client, SystemClock::instance());
    makePage();
    child<QPushButton>("bGet")->click();
    // While the query runs the server's name shows and the buttons rest.
    EXPECT_EQ(text("lbServerTime"), QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(child<QPushButton>("bGet")->isEnabled());
    ASSERT_TRUE(waitFinished());
    EXPECT_TRUE(child<QPushButton>("bGet")->isEnabled());
    // The shown server time must parse back as locale text within 2 s of the system clock. lbDiff
    // must read as a sign, a space and HH:MM:SS with 0 or 1 seconds.
    const auto shown = LocaleTextToDateTime(text("lbServerTime"));
    ASSERT_TRUE(shown.has_value()) << qPrintable(text("lbServerTime"));
    EXPECT_LT(secondsBetween(*shown, SystemClock::instance().now()), 2.0);
    // DiffTime is in days, so it is scaled to seconds before the comparison.
    EXPECT_LT(std::fabs(sync->DiffTime) * 86400.0, 1.0);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[+-] 00:00:0[01]$")).match(text("lbDiff")).hasMatch())
        << qPrintable(text("lbDiff"));
    EXPECT_FALSE(text("lbLocalTime").isEmpty());
}

TEST_F(TimeSyncTest, AdjustAgainstChronyHandsTheTimeToTheService) {
    ChronyServer chrony;
    ASSERT_TRUE(chrony.start()) << qPrintable(chrony.log());
    SntpClient client;
    client.setPort(chrony.port());
    // Without the privilege, Adjust writes the hand-off file, and the in-process service peer sets
    // its own recording setter.
    privilege.may = false;
    make(client, SystemClock::instance());
    makePage();
    TimeServicePeer service(dir.filePath(QStringLiteral("common")));
    // What the program hands over, as the service finds it.
    QByteArray handed;
    // Catches the file between the program writing it and the service taking it. The service may
    // remove it first, which is why the line check further down is conditional.
    QFileSystemWatcher watcher({dir.filePath(QStringLiteral("common"))});
    QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, [&] {
        const QByteArray now = readFile(paths.FileNameSyncTime);
        // Only the first non-empty read is kept. The later change, when the service removes the
        // file, reads as empty and is ignored.
        if (!now.isEmpty() && handed.isEmpty()) {
            handed = now;
            const QFile::Permissions perms = QFileInfo(paths.FileNameSyncTime).permissions();
            // The hand-off file must not be writable by the group or by others.
            EXPECT_FALSE(perms & (QFile::WriteGroup | QFile::WriteOther));
        }
    });
    child<QPushButton>("bUpdate")->click();
    ASSERT_TRUE(waitFinished()) << qPrintable(service.log.join('\n'));
    EXPECT_EQ(text("lbDiff"), QStringLiteral("Time was successfully adjusted"));
    EXPECT_TRUE(text("lbServerTime").isEmpty());
    EXPECT_TRUE(setter.calls.empty()) << "the hand-off road never sets the clock itself";
    ASSERT_EQ(service.setter.calls.size(), 1u) << qPrintable(service.log.join('\n'));
    // The instant the service would set must lie within 2 s of the real clock.
    const double off = std::chrono::duration<double>(service.setter.calls[0] - std::chrono::system_clock::now()).count();
    EXPECT_LT(std::fabs(off), 2.0);
    EXPECT_FALSE(QFileInfo::exists(paths.FileNameSyncTime)) << "taken by the service";

    if (!handed.isEmpty()) {
        const QList<QByteArray> lines = handed.split('\n');
        // Seven lines that each end in CR LF split on LF into eight parts, the last one empty.
        // Each of the first seven must keep its CR.
        ASSERT_EQ(lines.size(), 8) << "seven CR LF lines";
        for (int i = 0; i < 7; ++i)
            ASSERT_TRUE(lines[i].endsWith('\r'));
    }

    // After success, LastSync is stored in the settings file within 2 s of now, and the label
    // shows the success prefix.
    const auto last = LocaleTextToDateTime(option("LastSync"));
    ASSERT_TRUE(last.has_value()) << qPrintable(option("LastSync"));
    EXPECT_LT(secondsBetween(*last, SystemClock::instance().now()), 2.0);
    EXPECT_TRUE(text("lbLastSync").startsWith(QStringLiteral("Time was successfully adjusted: ")));
}

TEST_F(TimeSyncTest, AdjustAgainstChronySetsTheClockDirectlyWhenAllowed) {
    ChronyServer chrony;
    ASSERT_TRUE(chrony.start()) << qPrintable(chrony.log());
    SntpClient client;
    client.setPort(chrony.port());
    // With the privilege, the program sets the clock itself, so no hand-off file may appear.
    privilege.may = true;
    make(client, SystemClock::instance());
    makePage();
    child<QPushButton>("bUpdate")->click();
    ASSERT_TRUE(waitFinished());
    ASSERT_EQ(setter.calls.size(), 1u);
    const double off = std::chrono::duration<double>(setter.calls[0] - std::chrono::system_clock::now()).count();
    EXPECT_LT(std::fabs(off), 1.0);
    EXPECT_FALSE(QFileInfo::exists(paths.FileNameSyncTime));
    EXPECT_EQ(text("lbDiff"), QStringLiteral("Time was successfully adjusted"));
}

TEST_F(TimeSyncTest, AnUnusableAnswerFailsBothButtonsAndChangesNothing) {
    // The fake server's Leap3 behaviour is an answer the program must refuse.
    FakeSntpServer server(FakeSntpServer::Behaviour::Leap3);
    SntpClient client;
    client.setPort(server.port());
    make(client, clock);
    makePage();
    // Both buttons must report failure through finished rather than hang. After each one, the
    // server label is cleared again.
    for (const char *button : {"bGet", "bUpdate"}) {
        child<QPushButton>(button)->click();
        EXPECT_EQ(finishedWith(), kFailed) << button;
        EXPECT_EQ(text("lbDiff"), QStringLiteral("Failed to get atomic time")) << button;
        EXPECT_TRUE(text("lbServerTime").isEmpty()) << button;
    }
    EXPECT_FALSE(QFileInfo::exists(paths.FileNameSyncTime));
    EXPECT_TRUE(option("LastSync").isEmpty());
    EXPECT_TRUE(setter.calls.empty());
}

TEST_F(TimeSyncTest, AServerIn2012FailsTheHandOffButNotTheDirectRoad) {
    FakeSntpServer server(FakeSntpServer::Behaviour::Year2012);
    SntpClient client;
    client.setPort(server.port());
    make(client, clock);
    privilege.may = false;
    // Adjust returns true when it starts. Without a page, sync works on its own. In the same run,
    // only the hand-off road refuses this answer.
    ASSERT_TRUE(sync->Adjust());
    EXPECT_EQ(finishedWith(), kFailed);
    EXPECT_FALSE(QFileInfo::exists(paths.FileNameSyncTime));
    privilege.may = true;
    ASSERT_TRUE(sync->Adjust());
    EXPECT_TRUE(waitFinished());
    EXPECT_EQ(setter.calls.size(), 1u);
}

TEST_F(TimeSyncTest, FailuresOfTheHandOffAndOfTheClockAreReported) {
    ScriptedQuery query;
    make(query, clock);
    // Attached before either Adjust. Both finished signals are counted without waiting, so each
    // failure is reported within answer itself.
    QSignalSpy finished(sync.get(), &TimeSync::finished);
    // Changed after make: the hand-off file now points into a folder that does not exist, so
    // writing it fails.
    paths.FileNameSyncTime = dir.filePath(QStringLiteral("missing-folder/time.tmp"));
    sync->Adjust();
    query.answer(EncodeDateTime(2026, 3, 7, 9, 5, 0));
    EXPECT_EQ(sync->diffText(), QStringLiteral("Failed to get atomic time"));
    // The second Adjust takes the direct road, and the setter reports failure.
    privilege.may = true;
    setter.succeed = false;
    sync->Adjust();
    query.answer(EncodeDateTime(2026, 3, 7, 9, 5, 0));
    EXPECT_EQ(sync->diffText(), QStringLiteral("Failed to get atomic time"));
    ASSERT_EQ(finished.size(), 2);
    EXPECT_FALSE(finished[0][0].toBool());
    EXPECT_FALSE(finished[1][0].toBool());
    EXPECT_TRUE(option("LastSync").isEmpty());
}

TEST_F(TimeSyncTest, AdjustFailsWhenNobodyTakesTheRequestAndWithdrawsIt) {
    ScriptedQuery query;
    make(query, clock);
    // The wait for the service is shortened to 400 ms so the test ends quickly.
    sync->setHandOffWaitMs(400);
    makePage();
    QElapsedTimer took;
    took.start();
    child<QPushButton>("bUpdate")->click();
    // The answer arrives at once. After it, the request sits in the folder, no peer takes it, and
    // the page stays busy until the wait runs out.
    query.answer(clock.now());
    // The window goes on while the program waits for the service.
    EXPECT_TRUE(QFileInfo::exists(paths.FileNameSyncTime));
    EXPECT_FALSE(child<QPushButton>("bUpdate")->isEnabled());
    EXPECT_TRUE(sync->diffText().isEmpty());
    EXPECT_EQ(finishedWith(), kFailed);
    // Failure is reported only after the whole wait, measured from the click.
    EXPECT_GE(took.elapsed(), 400);
    EXPECT_EQ(text("lbDiff"), QStringLiteral("Failed to get atomic time"));
    EXPECT_FALSE(QFileInfo::exists(paths.FileNameSyncTime)) << "its own request is removed";
    EXPECT_TRUE(option("LastSync").isEmpty());
    EXPECT_TRUE(child<QPushButton>("bUpdate")->isEnabled());
}

// A service that takes the request but leaves the clock an hour wrong
// (it refused the request) is no success.
TEST_F(TimeSyncTest, AdjustFailsWhenTheClockStaysWrongAfterTheServiceTookTheRequest) {
    // The folder watcher removes the request as soon as it appears, acting like a service that
    // takes it but never sets the clock.
    ScriptedQuery query;
    make(query, clock);
    QFileSystemWatcher watcher({dir.filePath(QStringLiteral("common"))});
    QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, [&] { QFile::remove(paths.FileNameSyncTime); });
    sync->Adjust();
    // The server is an hour ahead of the fake clock. After the hand-off the clock still disagrees
    // by an hour, which counts as failure.
    query.answer(clock.now() + kHour);
    EXPECT_EQ(finishedWith(), kFailed);
    EXPECT_EQ(sync->diffText(), QStringLiteral("Failed to get atomic time"));
    // The same service with a clock that is right.
    sync->Adjust();
    // The second time the server agrees with the clock, so the same removal counts as success.
    query.answer(clock.now());
    EXPECT_TRUE(waitFinished());
}

// The hand-off folder is shared with the group: a link planted at the
// name, by another member, is replaced, not written through.
TEST_F(TimeSyncTest, TheHandOffNeverWritesThroughAPlantedLink) {
    ScriptedQuery query;
    make(query, clock);
    const QString victim = dir.filePath(QStringLiteral("victim"));
    QFile v(victim);
    ASSERT_TRUE(v.open(QIODevice::WriteOnly));
    v.write("precious\n");
    v.close();
    // A link to another file is planted at the hand-off name before the save.
    ASSERT_TRUE(QFile::link(victim, paths.FileNameSyncTime));
    ASSERT_TRUE(sync->SaveSyncTimeFile(EncodeDateTime(2016, 3, 7, 9, 5, 0, 42)));
    // The target keeps its contents, and a regular file with the seven lines replaces the link.
    EXPECT_EQ(readFile(victim), QByteArray("precious\n"));
    EXPECT_FALSE(QFileInfo(paths.FileNameSyncTime).isSymLink());
    EXPECT_EQ(readFile(paths.FileNameSyncTime), QByteArray("2016\r\n3\r\n7\r\n9\r\n5\r\n0\r\n42\r\n"));
}

// The program hands over the system's wall clock, whatever TZ the user's
// session runs with; the service reads it in the same zone.
TEST(TimeSyncZone, TheHandOffIsInTheSystemsZoneNotTheProcesses) {
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("localtime"));
    // TIKVANE_LOCALTIME points the program's reading of the system zone at this link, while TZ
    // gives the process a different zone.
    ASSERT_TRUE(QFile::link(QStringLiteral("/usr/share/zoneinfo/Asia/Tokyo"), link));
    qputenv("TIKVANE_LOCALTIME", QFile::encodeName(link));
    const QByteArray oldTz = qgetenv("TZ");
    qputenv("TZ", "America/New_York");
    ::tzset();
    EXPECT_EQ(SystemTimeZone().id(), QByteArray("Asia/Tokyo"));
    // Worked example: 12:00:00.250 UTC on 1 July is 21:00:00.250 in Tokyo at UTC+9. Tokyo has no
    // daylight saving time, so the date does not matter. New York time would give a different
    // hour.
    const SysTime noonUtc(std::chrono::milliseconds(
        QDateTime(QDate(2026, 7, 1), QTime(12, 0, 0, 250), Qt::UTC).toMSecsSinceEpoch()));
    EXPECT_EQ(TimeSync::SyncTimeFileText(TimeSync::SystemZoneDateTime(noonUtc)),
              QByteArray("2026\r\n7\r\n1\r\n21\r\n0\r\n0\r\n250\r\n"));
    // A copy of the zone file instead of a link names the same zone.
    QFile::remove(link);
    ASSERT_TRUE(QFile::copy(QStringLiteral("/usr/share/zoneinfo/Asia/Tokyo"), link));
    EXPECT_EQ(TimeSync::SystemZoneDateTime(noonUtc), EncodeDateTime(2026, 7, 1, 21, 0, 0, 250));
    // Without the file, as without /etc/localtime: UTC.
    QFile::remove(link);
    EXPECT_EQ(TimeSync::SystemZoneDateTime(noonUtc), EncodeDateTime(2026, 7, 1, 12, 0, 0, 250));
    qunsetenv("TIKVANE_LOCALTIME");
    // TZ is restored exactly, or unset again if it was absent, so later tests keep the process's
    // zone.
    if (oldTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldTz);
    ::tzset();
}

// The fields are year, month, day, hour, minute, second and millisecond, one per line with CR LF
// and no zero padding (3, not 03). The second save replaces the first.
TEST_F(TimeSyncTest, TheHandOffFileHasSevenPlainLines) {
    ScriptedQuery query;
    make(query, clock);
    ASSERT_TRUE(sync->SaveSyncTimeFile(EncodeDateTime(2016, 3, 7, 9, 5, 0, 42)));
    EXPECT_EQ(readFile(paths.FileNameSyncTime), QByteArray("2016\r\n3\r\n7\r\n9\r\n5\r\n0\r\n42\r\n"));
    ASSERT_TRUE(sync->SaveSyncTimeFile(EncodeDateTime(2031, 12, 31, 23, 59, 59, 999)));
    EXPECT_EQ(readFile(paths.FileNameSyncTime), QByteArray("2031\r\n12\r\n31\r\n23\r\n59\r\n59\r\n999\r\n"));
    // After both saves, time.tmp is the only file in the folder.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("common"))).entryList(QDir::Files), QStringList{"time.tmp"})
        << "no temporary file is left behind";
}

TEST(TimeSyncDifference, SignAndHoursMinutesSecondsModuloOneDay) {
    // k-constants are fractions of a day. Whole days are dropped, so 25 h shows 01:00:00. The sign
    // is kept even when the time rounds to zero.
    const std::pair<double, const char *> cases[] = {
        {90 * kSecond, "+ 00:01:30"},
        {-90 * kSecond, "- 00:01:30"},
        {25 * kHour, "+ 01:00:00"},
        {0, "+ 00:00:00"},
        {-0.4 * kSecond, "- 00:00:00"},
        {(59.9996) * kSecond, "+ 00:01:00"},     // rounded to whole milliseconds first
        {59.9994 * kSecond, "+ 00:00:59"},       // milliseconds cut off
        {-(3 * 24 * kHour + 2 * kHour + 3 * kMinute + 4 * kSecond), "- 02:03:04"},
    };
    for (const auto &[diff, expected] : cases)
        EXPECT_EQ(TimeSync::DifferenceText(diff), QLatin1String(expected)) << diff * 86400;
}

TEST_F(TimeSyncTest, ScheduleFiresAtTheFirstTickThenAtTheInterval) {
    ScriptedQuery query;
    make(query, clock);
    // The direct road ends each Adjust when its answer arrives, so no query stays running to block
    // the schedule.
    privilege.may = true;   // the direct road: each Adjust ends with its answer
    settings.Every = 0;
    sync->TimerSyncTimer();
    EXPECT_TRUE(query.hosts.isEmpty()) << "Never";

    // Every indexes the interval list on the page: 0 is Never and 1 is one hour.
    settings.Every = 1;   // 1 hour
    const TDateTime start = clock.now();
    sync->TimerSyncTimer();
    ASSERT_EQ(query.hosts.size(), 1) << "the first tick after start synchronises";
    EXPECT_DOUBLE_EQ(sync->NextSync, start + kHour);
    const auto stored = LocaleTextToDateTime(option("NextSync"));
    ASSERT_TRUE(stored.has_value());
    EXPECT_LT(secondsBetween(*stored, start + kHour), 1.0);
    // Ends the first query so that the later ticks are free to start another.
    query.answer(clock.now());

    // Ticks every 65 s: nothing until the point has passed.
    int ticks = 0;
    // Worked count: 55 ticks of 65 s come to 3575 s, short of 3600. The 56th tick reaches 3640 s,
    // the first one strictly past the point. The cap of 100 ticks stops the loop if nothing fires.
    while (query.hosts.size() == 1 && ticks < 100) {
        clock.advanceSeconds(65);
        sync->TimerSyncTimer();
        ++ticks;
    }
    ASSERT_EQ(query.hosts.size(), 2);
    EXPECT_EQ(ticks, 56) << "the first tick strictly after one hour";
    EXPECT_GT(clock.now(), start + kHour);
}

TEST_F(TimeSyncTest, ScheduleRestartsWhenTheClockWasSetBack) {
    ScriptedQuery query;
    make(query, clock);
    privilege.may = true;   // the direct road: each Adjust ends with its answer
    // Index 6 is seven days.
    settings.Every = 6;   // 7 days
    sync->TimerSyncTimer();
    query.answer(clock.now());
    ASSERT_EQ(query.hosts.size(), 1);

    // The clock goes back ten days, so the point, due seven days after the first sync, now lies 17
    // days ahead. That is more than 8 days, so the point is moved to now.
    clock.set(clock.now() - 10);   // ten days back: the point is 17 days ahead
    sync->TimerSyncTimer();
    EXPECT_EQ(query.hosts.size(), 1) << "the point moves to now, which is not yet passed";
    EXPECT_DOUBLE_EQ(sync->NextSync, clock.now());
    // The point is due only when strictly passed, so the next tick 65 s later fires it.
    clock.advanceSeconds(65);
    sync->TimerSyncTimer();
    EXPECT_EQ(query.hosts.size(), 2);

    // Only more than 8 days ahead counts as set back.
    query.answer(clock.now());
    const TDateTime point = sync->NextSync;
    // Exactly 8 days ahead is not more than 8, so the point stays where it is.
    clock.set(point - 8);
    sync->TimerSyncTimer();
    EXPECT_DOUBLE_EQ(sync->NextSync, point);
}

TEST_F(TimeSyncTest, ScheduleWaitsForARunningQueryAndKeepsThePendingPoint) {
    ScriptedQuery query;
    make(query, clock);
    // privilege.may keeps its default of false here, and the scripted query never answers on its
    // own.
    settings.Every = 1;
    sync->TimerSyncTimer();
    ASSERT_EQ(query.hosts.size(), 1);
    const TDateTime point = sync->NextSync;
    clock.advanceSeconds(2 * 3600);
    // While a query runs, a passed point neither starts a second query nor moves.
    sync->TimerSyncTimer();   // the first query never answered
    EXPECT_EQ(query.hosts.size(), 1);
    EXPECT_DOUBLE_EQ(sync->NextSync, point);
    EXPECT_FALSE(sync->GetTime()) << "buttons wait too";
    // A zero server time fails the query, which frees the schedule before the hand-off is reached.
    query.answer(0);
    EXPECT_EQ(sync->diffText(), QStringLiteral("Failed to get atomic time"));

    // A new choice applies from the next synchronisation on.
    settings.Every = 6;
    // The still-passed point fires at once, and the new point uses the new seven-day interval.
    sync->TimerSyncTimer();
    ASSERT_EQ(query.hosts.size(), 2);
    EXPECT_DOUBLE_EQ(sync->NextSync, clock.now() + 7);
}

TEST_F(TimeSyncTest, AddAndDelEditTheListAndRewriteTheFile) {
    ScriptedQuery query;
    settings.Servers = {QStringLiteral("pool.example")};
    make(query, clock);
    makePage();
    std::optional<QString> typed;
    QString askedCaption, askedQuestion;
    bool yes = false;
    // Replaces the dialogs. An empty optional stands for cancel, and an empty string for an empty
    // entry.
    page->askText = [&](const QString &caption, const QString &prompt) {
        askedCaption = caption + QLatin1Char('|') + prompt;
        return typed;
    };
    page->askYesNo = [&](const QString &caption, const QString &question) {
        askedCaption = caption;
        askedQuestion = question;
        return yes;
    };
    auto *cbServer = child<QComboBox>("cbServer");

    typed = std::nullopt;
    page->bAddServClick();
    EXPECT_EQ(askedCaption, QStringLiteral("Add server|Server:"));
    typed = QString();
    page->bAddServClick();
    EXPECT_FALSE(QFileInfo::exists(paths.FileNameServers)) << "cancel and empty text change nothing";
    EXPECT_EQ(cbServer->count(), 1);

    // The text is kept as typed, spaces included, and a duplicate is added again. The servers file
    // holds one name per CR LF line.
    typed = QStringLiteral(" b.example ");
    page->bAddServClick();
    page->bAddServClick();
    EXPECT_EQ(readFile(paths.FileNameServers), QByteArray("pool.example\r\n b.example \r\n b.example \r\n"));
    EXPECT_EQ(cbServer->count(), 3);
    EXPECT_EQ(cbServer->currentIndex(), 2);
    EXPECT_EQ(settings.Server, 2);

    // Choosing in the combo writes settings.Server.
    cbServer->setCurrentIndex(1);
    EXPECT_EQ(settings.Server, 1);
    yes = false;
    page->bDelServClick();
    EXPECT_EQ(askedCaption, QStringLiteral("Delete"));
    // The question is Remove, the name and " ?". The name's own spaces produce the doubled spaces.
    EXPECT_EQ(askedQuestion, QStringLiteral("Remove  b.example  ?"));
    EXPECT_EQ(cbServer->count(), 3);
    yes = true;
    // The selected entry at index 1 is removed, and the selection moves to 0.
    page->bDelServClick();
    EXPECT_EQ(readFile(paths.FileNameServers), QByteArray("pool.example\r\n b.example \r\n"));
    EXPECT_EQ(cbServer->currentIndex(), 0);

    // Each delete removes the current first entry. Once the list is empty, the file still exists
    // but is empty.
    page->bDelServClick();
    page->bDelServClick();
    EXPECT_EQ(cbServer->count(), 0);
    EXPECT_TRUE(QFileInfo::exists(paths.FileNameServers));
    EXPECT_EQ(readFile(paths.FileNameServers), QByteArray());

    askedQuestion.clear();
    page->bDelServClick();
    EXPECT_TRUE(askedQuestion.isEmpty()) << "nothing to delete, nothing asked";
    // With no servers, Get Time still starts, with an empty host.
    page->bGetClick();
    ASSERT_EQ(query.hosts.size(), 1);
    EXPECT_EQ(query.hosts[0], QString()) << "Get Time asks with no server and fails";
}

TEST_F(TimeSyncTest, TheRemoveQuestionFollowsTheLanguagesWordOrder) {
    ScriptedQuery query;
    settings.Servers = {QStringLiteral("pool.ntp.org")};
    make(query, clock);
    makePage();
    QString asked;
    page->askYesNo = [&](const QString &, const QString &question) {
        asked = question;
        return false;
    };
    // Each call starts from English and then loads a language file from the Language folder beside
    // the executable when one is named.
    const auto askIn = [&](const char *file) {
        RuntimeStrings::resetToEnglish();
        if (file)
            LoadRuntimeStrings(QCoreApplication::applicationDirPath() + QStringLiteral("/Language/") + QLatin1String(file));
        page->bDelServClick();
        return asked;
    };
    EXPECT_EQ(askIn(nullptr), QStringLiteral("Remove pool.ntp.org ?"));
    EXPECT_EQ(askIn("English.lng"), QStringLiteral("Remove pool.ntp.org ?"));
    EXPECT_EQ(askIn("German.lng"), QStringLiteral("Server pool.ntp.org entfernen?"));
    EXPECT_EQ(askIn("Russian.lng"), QString::fromUtf8("Удалить сервер pool.ntp.org?"));
    // A file of today without the phrase keeps its own word, in today's order.
    RuntimeStrings::resetToEnglish();
    // Only the word is replaced, so the English order with its trailing " ?" is kept.
    RuntimeStrings::setText(lng_Remove, QStringLiteral("Entfernen"));
    page->bDelServClick();
    EXPECT_EQ(asked, QStringLiteral("Entfernen pool.ntp.org ?"));
    // Back to English so the tests that follow compare English text.
    RuntimeStrings::resetToEnglish();
}

TEST_F(TimeSyncTest, AServerIndexBeyondTheListSelectsNothing) {
    ScriptedQuery query;
    settings.Servers = {QStringLiteral("a"), QStringLiteral("b")};
    // The stored index lies beyond the two servers, so the combo shows no selection and delete
    // asks nothing.
    settings.Server = 5;
    make(query, clock);
    makePage();
    EXPECT_EQ(child<QComboBox>("cbServer")->currentIndex(), -1);
    bool asked = false;
    page->askYesNo = [&](const QString &, const QString &) { return asked = true; };
    page->bDelServClick();
    EXPECT_FALSE(asked);
    EXPECT_EQ(settings.Servers.size(), 2);
}

TEST_F(TimeSyncTest, LastSyncIsShownFromTheSettingsFile) {
    ScriptedQuery query;
    make(query, clock);
    makePage();
    const QString prefix = QStringLiteral("Time was successfully adjusted: ");

    EXPECT_EQ(text("lbLastSync"), QStringLiteral("Last successful synchronization:")) << "before the settings";
    // Once settings are loaded without a stored LastSync, the label is empty rather than showing
    // day zero.
    sync->SettingsLoaded();
    EXPECT_EQ(text("lbLastSync"), QString()) << "never synchronised: no date of the zero day";

    IniFile ini(paths.FileNameSettings);
    // Other checks that saving LastSync rewrites only its own key.
    ini.setText("Options", "LastSync", QStringLiteral("not a date"));
    ini.setText("Options", "Other", QStringLiteral("kept"));
    ASSERT_TRUE(ini.flush());
    sync->ShowLastSync();
    EXPECT_EQ(text("lbLastSync"), QString());
    // The zero day written out, as an older version stored it.
    ini.setText("Options", "LastSync", DateTimeToLocaleText(0));
    ASSERT_TRUE(ini.flush());
    sync->ShowLastSync();
    EXPECT_EQ(text("lbLastSync"), QString());

    sync->SaveLastSync();
    EXPECT_EQ(text("lbLastSync"), prefix + DateTimeToLocaleText(clock.now()));
    EXPECT_EQ(option("Other"), QStringLiteral("kept"));
    // What was written reads back to the same text.
    sync->ClearResults();
    sync->ShowLastSync();
    EXPECT_EQ(text("lbLastSync"), prefix + DateTimeToLocaleText(clock.now()));
}

TEST(LocaleDateTime, RoundTripsInSeveralLocalesAndDropsMidnight) {
    const TDateTime value = EncodeDateTime(2026, 12, 13, 17, 4, 5);
    // Round trips within 1 ms in five locales. A time at midnight is written as the short date
    // alone and reads back as that exact midnight.
    for (const char *name : {"C", "en_US", "de_DE", "ru_RU", "ja_JP"}) {
        const QLocale locale{QLatin1String(name)};
        const QString text = DateTimeToLocaleText(value, locale);
        const auto back = LocaleTextToDateTime(text, locale);
        ASSERT_TRUE(back.has_value()) << name << " " << qPrintable(text);
        EXPECT_LT(secondsBetween(*back, value), 0.001) << name << " " << qPrintable(text);
        const QString midnight = DateTimeToLocaleText(EncodeDateTime(2026, 12, 13), locale);
        EXPECT_EQ(midnight, locale.toString(QDate(2026, 12, 13), LocaleShortDateFormat(locale))) << name;
        EXPECT_DOUBLE_EQ(LocaleTextToDateTime(midnight, locale).value_or(-1), EncodeDateTime(2026, 12, 13)) << name;
    }
    EXPECT_TRUE(DateTimeToLocaleText(value, QLocale(QStringLiteral("en_US"))).contains(QStringLiteral("2026")))
        << "four-digit years, so that the year reads back";
    // Unparseable text and empty text both give no value.
    EXPECT_FALSE(LocaleTextToDateTime(QStringLiteral("garbage")).has_value());
    EXPECT_FALSE(LocaleTextToDateTime(QString()).has_value());
}

TEST(TimeSyncWiring, HooksTheCoreAndMakesThePage) {
    QTemporaryDir home;
    // Config and common folders point into a temporary home, so the test writes nothing outside
    // it.
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    qputenv("TIKVANE_COMMON_DIR", home.path().toLocal8Bit());
    AppCore core(home.path());
    TimeSync &sync = WireTimeSync(core);
    ASSERT_TRUE(static_cast<bool>(core.hooks.ShowLastSync));
    std::unique_ptr<QWidget> pageWidget(CreateAtomicClockPage(sync));
    ASSERT_NE(pageWidget, nullptr);
    EXPECT_EQ(pageWidget->objectName(), QStringLiteral("pnAtom"));
    // The settings store fills the record, then the hook runs.
    core.settings.Servers = {QStringLiteral("x.example"), QStringLiteral("y.example")};
    core.settings.Server = 1;
    core.settings.Every = 3;
    QDir().mkpath(QFileInfo(core.paths.FileNameSettings).path());
    IniFile ini(core.paths.FileNameSettings);
    ini.setText("Options", "LastSync", DateTimeToLocaleText(EncodeDateTime(2026, 3, 7, 9, 5)));
    ASSERT_TRUE(ini.flush());
    // The hook shows the settings the store put into the record: the server, the interval and the
    // stored LastSync.
    core.hooks.ShowLastSync();
    auto *cbServer = pageWidget->findChild<QComboBox *>(QStringLiteral("cbServer"));
    auto *cbEvery = pageWidget->findChild<QComboBox *>(QStringLiteral("cbEvery"));
    EXPECT_EQ(cbServer->currentText(), QStringLiteral("y.example"));
    EXPECT_EQ(cbEvery->currentIndex(), 3);
    EXPECT_EQ(pageWidget->findChild<QLabel *>(QStringLiteral("lbLastSync"))->text(),
              QStringLiteral("Time was successfully adjusted: ") + DateTimeToLocaleText(EncodeDateTime(2026, 3, 7, 9, 5)));
    // Changing the interval combo writes core.settings.Every directly.
    cbEvery->setCurrentIndex(0);
    EXPECT_EQ(core.settings.Every, 0) << "the control is the option";
}

// veltrahost: the strict reading of time.tmp, the file checks against
// hostile files, the watcher, the installer (into a temporary root), the
// program's "/INSTALL" mode against a stand-in systemctl, and the clock
// privilege test run as root and as nobody. No test sets the clock.

#include "app/entry.h"
#include "platform/servicecontrol.h"
#include "platform/systemclock.h"
#include "serviceinstaller.h"
#include "timefile.h"
#include "support/processoutput.h"
#include "timefilewatcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace tikvane;

namespace {

// Tests veltrahost's handling of the time.tmp request file. ParseTimeFile accepts only seven
// CRLF-ended decimal lines; LocalPartsToInstant maps those parts through the Berlin zone, choosing
// among or refusing skipped, repeated and out-of-range times. TimeFileProcessor reads, checks,
// applies and removes the file through a RecordingSetter, so the clock is never changed, and gets
// its zone and "now" from fixture callbacks. Other tests cover TimeFileWatcher,
// TimeServiceInstaller against a FakeAdmin inside a temporary root, RunInstallMode against a
// shell-script systemctl, and two root-only tests that drop to nobody to show the clock cannot
// then be set.
class RecordingSetter final : public IClockSetter {
public:
    bool setSystemTime(std::chrono::system_clock::time_point utc) override {
        calls.push_back(utc);
        return true;
    }
    std::vector<std::chrono::system_clock::time_point> calls;
};

// Writes the parts back in the exact file format with no padding. A parsed result that matches its
// input under this function proves the input was already in canonical form.
QByteArray canonical(const DateTimeParts &p) {
    QByteArray out;
    for (int v : {p.year, p.month, p.day, p.hour, p.minute, p.second, p.msec})
        out += QByteArray::number(v) + "\r\n";
    return out;
}

// Mode 0640 is the default. chmod runs after writing so the final mode is exactly what the caller
// asked for, whatever the umask; a short write returns false.
bool writeFile(const QString &path, const QByteArray &data, mode_t mode = 0640) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size())
        return false;
    f.close();
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// 2016-03-07 09:05:00.042 local time, used wherever any valid request will do.
const QByteArray kValid = "2016\r\n3\r\n7\r\n9\r\n5\r\n0\r\n42\r\n";

} // namespace

TEST(TimeFileParse, AcceptsExactlyTheProgramsFormat) {
    const std::pair<QByteArray, DateTimeParts> good[] = {
        {kValid, {2016, 3, 7, 9, 5, 0, 42}},
        {"2013\r\n1\r\n1\r\n0\r\n0\r\n0\r\n0\r\n", {2013, 1, 1, 0, 0, 0, 0}},
        {"2024\r\n2\r\n29\r\n23\r\n59\r\n59\r\n999\r\n", {2024, 2, 29, 23, 59, 59, 999}},
        {"9999\r\n12\r\n31\r\n12\r\n30\r\n15\r\n500\r\n", {9999, 12, 31, 12, 30, 15, 500}},
    };
    // The parse is checked by rendering it again and comparing the text, which also rules out
    // padded or reordered output.
    for (const auto &[text, parts] : good) {
        const auto parsed = ParseTimeFile(text);
        ASSERT_TRUE(parsed.has_value()) << text.constData();
        EXPECT_EQ(canonical(*parsed), text);
    }
}

TEST(TimeFileParse, RefusesEverythingElse) {
    // The overflow case is 2^32 + 42 = 4294967338, which would wrap to a valid 42 if read into 32
    // bits. The NUL case gives its length of 25 explicitly, because a plain literal would stop at
    // the NUL.
    const QByteArray bad[] = {
        "",
        "2016\n3\n7\n9\n5\n0\n42\n",                      // LF only
        "2016\r\n3\r\n7\r\n9\r\n5\r\n0\r\n42",            // last line unended
        "2016\r\n3\r\n7\r\n9\r\n5\r\n0\r\n",              // six lines
        "2016\r\n3\r\n7\r\n9\r\n5\r\n0\r\n42\r\n1\r\n",   // eight lines
        "2016\r\n3\r\n7\r\n9\r\n5\r\n0\r\n42\r\n\r\n",    // a blank line after
        "2016\r\n03\r\n7\r\n9\r\n5\r\n0\r\n42\r\n",       // leading zero
        "2016\r\n+3\r\n7\r\n9\r\n5\r\n0\r\n42\r\n",       // sign
        "2016\r\n-3\r\n7\r\n9\r\n5\r\n0\r\n42\r\n",
        "2016\r\n 3\r\n7\r\n9\r\n5\r\n0\r\n42\r\n",       // blank
        "2016\r\n3 \r\n7\r\n9\r\n5\r\n0\r\n42\r\n",
        "2016\r\n3\r\r\n7\r\n9\r\n5\r\n0\r\n42\r\n",
        "2016\r\n\r\n7\r\n9\r\n5\r\n0\r\n42\r\n",        // empty line
        "2012\r\n3\r\n7\r\n9\r\n5\r\n0\r\n42\r\n",        // before 2013
        "02016\r\n3\r\n7\r\n9\r\n5\r\n0\r\n42\r\n",
        "20160\r\n3\r\n7\r\n9\r\n5\r\n0\r\n42\r\n",
        "2016\r\n13\r\n7\r\n9\r\n5\r\n0\r\n42\r\n",
        "2016\r\n0\r\n7\r\n9\r\n5\r\n0\r\n42\r\n",
        "2016\r\n4\r\n31\r\n9\r\n5\r\n0\r\n42\r\n",       // no such date
        "2023\r\n2\r\n29\r\n9\r\n5\r\n0\r\n42\r\n",
        "2016\r\n3\r\n0\r\n9\r\n5\r\n0\r\n42\r\n",
        "2016\r\n3\r\n7\r\n24\r\n5\r\n0\r\n42\r\n",
        "2016\r\n3\r\n7\r\n9\r\n60\r\n0\r\n42\r\n",
        "2016\r\n3\r\n7\r\n9\r\n5\r\n60\r\n42\r\n",
        "2016\r\n3\r\n7\r\n9\r\n5\r\n0\r\n1000\r\n",
        "2016\r\n3\r\n7\r\n9\r\n5\r\n0\r\n4294967338\r\n", // overflow
        QByteArray("2016\r\n3\r\n7\r\n9\r\n5\r\n0\r\n4\0\r\n", 25),
        "\xEF\xBB\xBF" "2016\r\n3\r\n7\r\n9\r\n5\r\n0\r\n42\r\n",   // byte-order mark
        "\xD9\xA2" "016\r\n3\r\n7\r\n9\r\n5\r\n0\r\n42\r\n",        // Arabic-Indic digit
        kValid + QByteArray(60, ' '),
    };
    for (const QByteArray &text : bad)
        EXPECT_FALSE(ParseTimeFile(text).has_value()) << text.toHex().constData();
}

// Random texts, and random damage to a valid one: whatever is accepted is
// the one canonical text of a valid date and time.
TEST(TimeFileParse, FuzzedTextsAreRefusedUnlessCanonical) {
    // A fixed seed makes every run test the same 200000 texts, so a failure can be reproduced.
    QRandomGenerator rng(20261213);
    // CRLF and '0' appear twice to make line endings and digits more likely. The "- 1" in the size
    // drops only the literal's terminating NUL, while the NUL written into the alphabet stays.
    const char alphabet[] = "0123456789\r\n\r\n-+ 0\x00\xff";
    int accepted = 0;
    for (int i = 0; i < 200000; ++i) {
        QByteArray text;
        if (i % 2 == 0) {
            const int length = rng.bounded(70);
            for (int j = 0; j < length; ++j)
                text += alphabet[rng.bounded(int(sizeof alphabet - 1))];
        } else {
            text = kValid;
            for (int edits = 1 + rng.bounded(3); edits > 0; --edits) {
                // at may equal size(), which allows an append; remove and replace are skipped
                // there because no byte exists at that index.
                const int at = rng.bounded(text.size() + 1);
                const char c = alphabet[rng.bounded(int(sizeof alphabet - 1))];
                switch (rng.bounded(3)) {
                case 0: text.insert(at, c); break;
                case 1: if (at < text.size()) text.remove(at, 1); break;
                default: if (at < text.size()) text[at] = c; break;
                }
            }
        }
        const auto parsed = ParseTimeFile(text);
        if (!parsed)
            continue;
        ++accepted;
        ASSERT_EQ(canonical(*parsed), text) << text.toHex().constData();
        ASSERT_GE(parsed->year, 2013);
        DateTimeParts p = *parsed;
        TDateTime unused;
        // Anything accepted must also be a date and time that TryEncodeDateTime can encode, not
        // just well-formed text.
        ASSERT_TRUE(TryEncodeDateTime(p.year, p.month, p.day, p.hour, p.minute, p.second, p.msec, unused));
    }
    // Some edits leave kValid valid (for example swapping one digit for another), so this shows
    // the accepting path was taken at least once.
    EXPECT_GT(accepted, 0) << "the damage fuzzer also produces valid files";
}

namespace {
const QTimeZone kBerlin("Europe/Berlin");

// Builds a SysTime from UTC fields through milliseconds since the Unix epoch.
SysTime Utc(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0) {
    return SysTime(std::chrono::milliseconds(QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC).toMSecsSinceEpoch()));
}
} // namespace

TEST(TimeFileParse, ALocalTimeThatTheZoneSkipsIsRefused) {
    const SysTime now = Utc(2026, 3, 29, 0, 30);
    QString why;
    // 29 March 2026 is when Berlin skips from 02:00 to 03:00, so 02:30 never occurs. The second
    // call shows that July is summer time: 12:00 local is 10:00 UTC.
    EXPECT_FALSE(LocalPartsToInstant({2026, 3, 29, 2, 30, 0, 0}, kBerlin, now, &why).has_value());
    EXPECT_EQ(why, QStringLiteral("a local time that does not exist"));
    const auto instant = LocalPartsToInstant({2026, 7, 1, 12, 0, 0, 250}, kBerlin, now);
    ASSERT_TRUE(instant.has_value());
    EXPECT_EQ(*instant, Utc(2026, 7, 1, 10, 0, 0, 250));
}

// 02:30 on 25 October 2026 happens twice in Berlin: at 00:30 UTC (summer
// time) and at 01:30 UTC (winter time).
TEST(TimeFileParse, ATimeTheClockCannotHoldIsRefused) {
    const SysTime now = Utc(2026, 1, 1, 0, 0);
    QString why;
    // Year 2600 is beyond what the clock can represent, and the reason must say so.
    EXPECT_FALSE(LocalPartsToInstant({2600, 1, 1, 0, 0, 0, 0}, kBerlin, now, &why).has_value());
    EXPECT_TRUE(why.contains(QStringLiteral("cannot hold"))) << qPrintable(why);
    // The last whole day the clock reaches is still taken.
    const auto latest = LocalPartsToInstant({2262, 4, 10, 12, 0, 0, 0}, kBerlin, now);
    ASSERT_TRUE(latest.has_value());
    EXPECT_LE(std::chrono::abs(*latest - Utc(2262, 4, 10, 12, 0)), std::chrono::hours(2));
}

// 02:30 local on 25 October 2026 happens at 00:30 UTC (summer time) and again at 01:30 UTC (winter
// time). For example, "now" at 00:50 is 20 minutes from the first and 40 from the second, so the
// first is chosen. Times 2.5 hours from the nearer one, and a present in 2016, are refused with a
// reason mentioning "twice".
TEST(TimeFileParse, ARepeatedLocalTimeIsTheOccurrenceNearestThePresent) {
    const DateTimeParts repeated{2026, 10, 25, 2, 30, 0, 0};
    struct Case {
        SysTime now;
        std::optional<SysTime> expected;
    };
    const Case cases[] = {
        {Utc(2026, 10, 25, 0, 29, 58), Utc(2026, 10, 25, 0, 30)},   // clock two seconds behind, summer time
        {Utc(2026, 10, 25, 1, 30, 3), Utc(2026, 10, 25, 1, 30)},    // three seconds ahead, winter time
        {Utc(2026, 10, 25, 0, 50), Utc(2026, 10, 25, 0, 30)},       // nearer the first
        {Utc(2026, 10, 25, 1, 5), Utc(2026, 10, 25, 1, 30)},        // nearer the second
        {Utc(2026, 10, 25, 0, 10), Utc(2026, 10, 25, 0, 30)},       // 20 minutes before the first
        {Utc(2026, 10, 24, 22, 0), std::nullopt},                   // too far to tell: refused
        {Utc(2026, 10, 25, 4, 0), std::nullopt},
        {Utc(2016, 3, 7, 9, 5), std::nullopt},
    };
    for (const Case &c : cases) {
        QString why;
        const auto instant = LocalPartsToInstant(repeated, kBerlin, c.now, &why);
        const qint64 nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(c.now.time_since_epoch()).count();
        EXPECT_EQ(instant, c.expected) << nowMs;
        if (!c.expected) {
            EXPECT_TRUE(why.contains(QStringLiteral("twice"))) << qPrintable(why);
        }
    }
    // An hour that happens once is not affected by the present.
    EXPECT_EQ(LocalPartsToInstant({2026, 10, 25, 3, 30, 0, 0}, kBerlin, Utc(2016, 1, 1, 0, 0)),
              Utc(2026, 10, 25, 2, 30));
}

class TimeFileProcessorTest : public ::testing::Test {
protected:
    // common is the watched folder. outside holds link targets that must survive the tests.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        folder = dir.filePath(QStringLiteral("common"));
        outside = dir.filePath(QStringLiteral("outside"));
        QDir().mkpath(folder);
        QDir().mkpath(outside);
        file = folder + QStringLiteral("/time.tmp");
    }
    // Each call builds a new processor, so only what lives on disk and in the fixture carries over
    // between calls. Log lines get a "W" or "I" prefix so tests can tell warnings from
    // information.
    TimeFileProcessor::Outcome process(gid_t group = ::getegid()) {
        TimeFileProcessor processor(
            folder, group, setter,
            [this](LogLevel level, const QString &text) {
                logs << QStringLiteral("%1 %2").arg(level == LogLevel::Warning ? "W" : "I", text);
            },
            [this] {
                // std::exchange clears the hook before running it, so it runs at most once per
                // fixture, on the first zone lookup after the read.
                if (whileWorking)
                    std::exchange(whileWorking, nullptr)();
                return kBerlin;
            },
            [this] { return now; });
        return processor.processOnce();
    }
    bool present() const {
        struct stat st {};
        // lstat rather than stat, so a symbolic link, even a dangling one, still counts as
        // present.
        return ::lstat(QFile::encodeName(file).constData(), &st) == 0;
    }

    QTemporaryDir dir;
    QString folder, outside, file;
    RecordingSetter setter;
    QStringList logs;
    // Captured once, so file ages set with SetWritten are measured against the same instant the
    // processor is given.
    SysTime now = std::chrono::system_clock::now();
    // Runs once after the processor has read the file, before it acts.
    std::function<void()> whileWorking;
};

TEST_F(TimeFileProcessorTest, AppliesAValidFileAndRemovesIt) {
    ASSERT_TRUE(writeFile(file, kValid));
    EXPECT_EQ(process(), TimeFileProcessor::Outcome::Applied);
    ASSERT_EQ(setter.calls.size(), 1u);
    // In March 2016 Berlin is on UTC+1, so 09:05:00.042 local becomes 08:05:00.042 UTC.
    EXPECT_EQ(setter.calls[0], Utc(2016, 3, 7, 8, 5, 0, 42)) << "Berlin's winter time";
    EXPECT_FALSE(present());
    ASSERT_EQ(logs.size(), 1);
    EXPECT_TRUE(logs[0].startsWith(QStringLiteral("I clock set to 2016-03-07 09:05:00.042")));
    EXPECT_EQ(process(), TimeFileProcessor::Outcome::NoFile);
    EXPECT_EQ(logs.size(), 1) << "no file, nothing logged";
}

TEST_F(TimeFileProcessorTest, GroupWritableOnlyForTheProgramsGroup) {
    ASSERT_TRUE(writeFile(file, kValid, 0660));
    // Mode 0660 with a group other than the program's is refused. The file is written again before
    // the second call because a refused file is removed.
    EXPECT_EQ(process(::getegid() + 4242), TimeFileProcessor::Outcome::Refused);
    ASSERT_TRUE(writeFile(file, kValid, 0660));
    EXPECT_EQ(process(::getegid()), TimeFileProcessor::Outcome::Applied);
}

struct Hostile {
    const char *name;
    std::function<bool(const QString &file, const QString &outside)> make;
    // Zero leaves the modification time as written. A negative value puts it in the future.
    int ageSeconds = 0;   // how long ago it was written
};

// Sets both access and modification time. AT_SYMLINK_NOFOLLOW changes a link's own times and
// leaves its target alone.
bool SetWritten(const QString &path, SysTime when) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count();
    const timespec times[2] = {{time_t(ns / 1000000000), long(ns % 1000000000)},
                               {time_t(ns / 1000000000), long(ns % 1000000000)}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

void PrintTo(const Hostile &h, std::ostream *os) { *os << h.name; }

class TimeFileHostile : public TimeFileProcessorTest, public ::testing::WithParamInterface<Hostile> {};

TEST_P(TimeFileHostile, IsRefusedRemovedAndNeverApplied) {
    ASSERT_TRUE(GetParam().make(file, outside));
    ASSERT_TRUE(present());
    if (GetParam().ageSeconds != 0) {
        ASSERT_TRUE(SetWritten(file, now - std::chrono::seconds(GetParam().ageSeconds)));
    }
    // Whatever the kind of file, the result is the same: refused, no clock call, the name removed,
    // and exactly one warning.
    EXPECT_EQ(process(), TimeFileProcessor::Outcome::Refused);
    EXPECT_TRUE(setter.calls.empty());
    EXPECT_FALSE(present());
    ASSERT_EQ(logs.size(), 1);
    EXPECT_TRUE(logs[0].startsWith(QStringLiteral("W refused"))) << qPrintable(logs[0]);
    // What a link pointed at is untouched.
    const QString target = outside + QStringLiteral("/target");
    // Only cases that created outside/target get this check, and its content must still be kValid.
    if (QFileInfo::exists(target)) {
        QFile t(target);
        ASSERT_TRUE(t.open(QIODevice::ReadOnly));
        EXPECT_EQ(t.readAll(), kValid);
    }
}

// Three kinds of file are covered: ones that are not a plain single-link regular file, ones with
// bad or unsafe content or mode, and valid text that cannot be turned into one instant or is too
// old or too new. AmbiguousLocalTime and SkippedLocalTime fall on the 2016 change dates, far from
// the real present that the fixture uses.
INSTANTIATE_TEST_SUITE_P(
    Files, TimeFileHostile,
    ::testing::Values(
        Hostile{"SymbolicLink", [](const QString &f, const QString &o) {
            return writeFile(o + "/target", kValid) && QFile::link(o + "/target", f);
        }},
        Hostile{"DanglingLink", [](const QString &f, const QString &o) { return QFile::link(o + "/nothing", f); }},
        Hostile{"HardLink", [](const QString &f, const QString &o) {
            return writeFile(o + "/target", kValid)
                   && ::link(QFile::encodeName(o + "/target").constData(), QFile::encodeName(f).constData()) == 0;
        }},
        Hostile{"Huge", [](const QString &f, const QString &) { return writeFile(f, kValid + QByteArray(1 << 20, '\n')); }},
        Hostile{"Fifo", [](const QString &f, const QString &) {
            return ::mkfifo(QFile::encodeName(f).constData(), 0640) == 0;
        }},
        Hostile{"Folder", [](const QString &f, const QString &) { return QDir().mkdir(f); }},
        Hostile{"WorldWritable", [](const QString &f, const QString &) { return writeFile(f, kValid, 0646); }},
        Hostile{"SixLines", [](const QString &f, const QString &) { return writeFile(f, "2016\r\n3\r\n7\r\n9\r\n5\r\n0\r\n"); }},
        Hostile{"Month13", [](const QString &f, const QString &) { return writeFile(f, "2016\r\n13\r\n7\r\n9\r\n5\r\n0\r\n42\r\n"); }},
        Hostile{"Year2012", [](const QString &f, const QString &) { return writeFile(f, "2012\r\n3\r\n7\r\n9\r\n5\r\n0\r\n42\r\n"); }},
        Hostile{"Empty", [](const QString &f, const QString &) { return writeFile(f, ""); }},
        Hostile{"Binary", [](const QString &f, const QString &) { return writeFile(f, QByteArray(40, '\xff')); }},
        // Left from days ago, before the service started.
        Hostile{"Stale", [](const QString &f, const QString &) { return writeFile(f, kValid); }, 3 * 86400},
        Hostile{"ElevenSecondsOld", [](const QString &f, const QString &) { return writeFile(f, kValid); }, 11},
        Hostile{"FromTheFuture", [](const QString &f, const QString &) { return writeFile(f, kValid); }, -3600},
        // A link into another member's files, made with a fresh date.
        Hostile{"LinkToAFreshFile", [](const QString &f, const QString &o) {
            return writeFile(o + "/target", kValid) && QFile::link(o + "/target", f);
        }, 0},
        // 02:30 twice in Berlin, far from the present clock: which one?
        Hostile{"AmbiguousLocalTime", [](const QString &f, const QString &) {
            return writeFile(f, "2016\r\n10\r\n30\r\n2\r\n30\r\n0\r\n0\r\n");
        }},
        Hostile{"SkippedLocalTime", [](const QString &f, const QString &) {
            return writeFile(f, "2016\r\n3\r\n27\r\n2\r\n30\r\n0\r\n0\r\n");
        }},
        // Past what the clock's 64-bit nanoseconds hold (April 2262).
        Hostile{"Year2600", [](const QString &f, const QString &) {
            return writeFile(f, "2600\r\n1\r\n1\r\n0\r\n0\r\n0\r\n0\r\n");
        }},
        Hostile{"Year9999", [](const QString &f, const QString &) {
            return writeFile(f, "9999\r\n12\r\n31\r\n23\r\n59\r\n59\r\n999\r\n");
        }},
        // A file time that nanoseconds cannot hold either.
        Hostile{"WrittenInTheYear5000", [](const QString &f, const QString &) {
            // Written as raw seconds for year 5000, more than a signed 64-bit nanosecond count can
            // hold.
            const timespec times[2] = {{time_t(95617584000), 0}, {time_t(95617584000), 0}};
            return writeFile(f, kValid)
                   && ::utimensat(AT_FDCWD, QFile::encodeName(f).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
        }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(TimeFileProcessorTest, AFreshFileIsAppliedAStaleOneIsNot) {
    // Ages of up to 9 s, and 5 s in the future, are accepted. Together with ElevenSecondsOld being
    // refused, this puts the freshness limit between 9 and 11 s.
    for (const int age : {0, 3, 9, -5}) {
        ASSERT_TRUE(writeFile(file, kValid));
        ASSERT_TRUE(SetWritten(file, now - std::chrono::seconds(age)));
        EXPECT_EQ(process(), TimeFileProcessor::Outcome::Applied) << age;
    }
    ASSERT_TRUE(writeFile(file, kValid));
    ASSERT_TRUE(SetWritten(file, now - std::chrono::minutes(2)));
    EXPECT_EQ(process(), TimeFileProcessor::Outcome::Refused);
    // Four successful applies before this one, and none for the stale file.
    EXPECT_TRUE(logs.last().contains(QStringLiteral("stale, written 120 s ago"))) << qPrintable(logs.last());
    EXPECT_EQ(setter.calls.size(), 4u);
}

TEST_F(TimeFileProcessorTest, ARepeatedHourIsSetToTheOccurrenceNearTheClock) {
    // The machine's clock reads 02:29:50 summer time, ten seconds slow.
    now = Utc(2026, 10, 25, 0, 29, 50);
    ASSERT_TRUE(writeFile(file, "2026\r\n10\r\n25\r\n2\r\n30\r\n0\r\n0\r\n"));
    // The file's time is set to the injected "now" so it counts as fresh against that clock.
    ASSERT_TRUE(SetWritten(file, now));
    EXPECT_EQ(process(), TimeFileProcessor::Outcome::Applied);
    ASSERT_EQ(setter.calls.size(), 1u);
    EXPECT_EQ(setter.calls[0], Utc(2026, 10, 25, 0, 30)) << "not an hour later";
    // An hour on, the same reading means winter time.
    now = Utc(2026, 10, 25, 1, 29, 50);
    ASSERT_TRUE(writeFile(file, "2026\r\n10\r\n25\r\n2\r\n30\r\n0\r\n0\r\n"));
    ASSERT_TRUE(SetWritten(file, now));
    EXPECT_EQ(process(), TimeFileProcessor::Outcome::Applied);
    ASSERT_EQ(setter.calls.size(), 2u);
    EXPECT_EQ(setter.calls[1], Utc(2026, 10, 25, 1, 30));
}

// A newer request renamed into place while the service works on the
// last one is not removed with it: it is the next one.
TEST_F(TimeFileProcessorTest, OnlyTheFileThatWasReadIsRemoved) {
    ASSERT_TRUE(writeFile(file, kValid));
    const QByteArray newer = "2016\r\n3\r\n7\r\n9\r\n6\r\n0\r\n0\r\n";
    // Runs between the read and the removal and renames a different request over time.tmp. Only
    // the file that was actually read may be removed.
    whileWorking = [&] {
        ASSERT_TRUE(writeFile(folder + QStringLiteral("/next"), newer));
        ASSERT_EQ(::rename(QFile::encodeName(folder + QStringLiteral("/next")).constData(),
                           QFile::encodeName(file).constData()), 0);
    };
    EXPECT_EQ(process(), TimeFileProcessor::Outcome::Applied);
    ASSERT_TRUE(present()) << "the newer request is still there";
    EXPECT_EQ(process(), TimeFileProcessor::Outcome::Applied);
    ASSERT_EQ(setter.calls.size(), 2u);
    // The newer request is 09:06:00.000 and the first is 09:05:00.042, so they are 60000 - 42 ms
    // apart.
    EXPECT_EQ(setter.calls[1] - setter.calls[0], std::chrono::milliseconds(60000 - 42));
    EXPECT_FALSE(present());
}

TEST_F(TimeFileProcessorTest, RandomFilesAreNeverApplied) {
    QRandomGenerator rng(4330);
    for (int i = 0; i < 300; ++i) {
        QByteArray junk;
        // One text in ten may be up to 5000 bytes long, which tests size limits as well as
        // content.
        const int length = rng.bounded(i % 10 == 0 ? 5000 : 60);
        for (int j = 0; j < length; ++j)
            junk += char(rng.bounded(256));
        ASSERT_TRUE(writeFile(file, junk));
        EXPECT_EQ(process(), TimeFileProcessor::Outcome::Refused);
        EXPECT_FALSE(present());
    }
    EXPECT_TRUE(setter.calls.empty());
}

TEST_F(TimeFileProcessorTest, SomethingThatCannotBeRemovedIsLoggedOnce) {
    // A non-empty folder at time.tmp cannot be removed, so it stays there across both calls.
    ASSERT_TRUE(QDir().mkpath(file + QStringLiteral("/inside")));
    // Built without zone or time callbacks, so the processor's defaults are used.
    TimeFileProcessor processor(folder, ::getegid(), setter, [this](LogLevel, const QString &t) { logs << t; });
    EXPECT_EQ(processor.processOnce(), TimeFileProcessor::Outcome::Refused);
    EXPECT_EQ(processor.processOnce(), TimeFileProcessor::Outcome::Refused);
    // The second refusal of the same thing that cannot be removed is not logged again.
    EXPECT_EQ(logs.size(), 1);
    EXPECT_TRUE(setter.calls.empty());
}

TEST_F(TimeFileProcessorTest, TheWatcherAppliesAFileWrittenLater) {
    TimeFileProcessor processor(folder, ::getegid(), setter, [this](LogLevel, const QString &t) { logs << t; });
    TimeFileWatcher watcher(folder, processor);
    watcher.start();
    // Written the way the program writes it: a temporary name, then a rename.
    ASSERT_TRUE(writeFile(folder + QStringLiteral("/time.tmp.part"), kValid));
    ASSERT_TRUE(QFile::rename(folder + QStringLiteral("/time.tmp.part"), file));
    QElapsedTimer waited;
    waited.start();
    while (setter.calls.empty() && waited.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(setter.calls.size(), 1u);
    EXPECT_FALSE(present());
}

namespace {
class FakeAdmin final : public ISystemAdmin {
public:
    // The effective gid is returned so the ownership checks on the created folder can match.
    // Setting groupExists to false makes the group setup fail.
    std::optional<gid_t> ensureGroup(const QString &group) override {
        groups << group;
        return groupExists ? std::optional<gid_t>(::getegid()) : std::nullopt;
    }
    bool ensureUser(const QString &user, const QString &group) override {
        users << user + QLatin1Char(':') + group;
        return true;
    }
    bool addUserToGroup(const QString &user, const QString &group) override {
        members << user + QLatin1Char(':') + group;
        return true;
    }
    bool systemctl(const QStringList &arguments) override {
        calls << arguments.join(QLatin1Char(' '));
        return true;
    }
    bool groupExists = true;
    QStringList groups, users, members, calls;
};
} // namespace

TEST(TimeServiceInstall, InstallsIntoTheRootFolder) {
    QTemporaryDir root;
    FakeAdmin admin;
    QStringList logs;
    TimeServiceInstaller installer(root.path(), admin, [&](LogLevel, const QString &t) { logs << t; });
    const QString program = QCoreApplication::applicationFilePath();
    // The current test binary is installed as the program, so the size check below has a real file
    // to compare against.
    ASSERT_TRUE(installer.install(program, QStringLiteral("alice"))) << qPrintable(logs.join('\n'));

    EXPECT_EQ(installer.unitFile(), root.path() + QStringLiteral("/etc/systemd/system/tikvane.service"));
    QFile unit(installer.unitFile());
    ASSERT_TRUE(unit.open(QIODevice::ReadOnly));
    const QByteArray text = unit.readAll();
    EXPECT_EQ(text, TimeServiceInstaller::unitText());
    EXPECT_TRUE(text.contains("\nExecStart=/usr/local/libexec/tikvane/veltrahost\n"));
    EXPECT_TRUE(text.contains("\nReadWritePaths=/var/lib/tikvane\n"));
    EXPECT_TRUE(text.contains("\nWantedBy=multi-user.target\n"));

    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(installer.commonFolder()).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The common folder is setgid (02770), so files created inside it keep the program's group.
    EXPECT_EQ(st.st_mode & 07777, 02770u);
    EXPECT_EQ(st.st_gid, ::getegid());
    ASSERT_EQ(::stat(QFile::encodeName(installer.installedProgram()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    // The tests run as root, so the copied program is owned by uid 0.
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(QFileInfo(installer.installedProgram()).size(), QFileInfo(program).size());
    ASSERT_EQ(::stat(QFile::encodeName(installer.unitFile()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);

    EXPECT_EQ(admin.groups, QStringList{"tikvane"});
    EXPECT_EQ(admin.users, QStringList{"tikvane:tikvane"}) << "its own system user";
    EXPECT_TRUE(text.contains("\nUser=tikvane\n"));
    EXPECT_TRUE(text.contains("\nAmbientCapabilities=CAP_SYS_TIME CAP_WAKE_ALARM\n")) << "two rights, nothing else";
    EXPECT_TRUE(text.contains("\nCapabilityBoundingSet=CAP_SYS_TIME CAP_WAKE_ALARM\n"));
    EXPECT_EQ(admin.members, QStringList{"alice:tikvane"});
    // systemd must be reloaded before enabling the unit and restarting it, in that order.
    EXPECT_EQ(admin.calls, (QStringList{"daemon-reload", "enable tikvane.service", "restart tikvane.service"}));

    // Installing again over the first install works the same way.
    admin.calls.clear();
    // With an empty user name, no user is added to the group, but all three systemctl steps run
    // again.
    ASSERT_TRUE(installer.install(program, QString()));
    EXPECT_EQ(admin.calls.size(), 3);
}

// systemd's own rating of the unit's sandbox: 0 is locked down, 10 is
// wide open. Setting the clock itself costs about 0.5.
TEST(TimeServiceInstall, TheUnitRatesTwoOrBetterWithSystemd) {
    const QString analyze = QStandardPaths::findExecutable(QStringLiteral("systemd-analyze"));
    if (analyze.isEmpty())
        GTEST_SKIP() << "systemd-analyze is not installed";
    QTemporaryDir dir;
    const QString unit = dir.filePath(QStringLiteral("tikvane.service"));
    ASSERT_TRUE(writeFile(unit, TimeServiceInstaller::unitText(), 0644));
    QProcess p;
    // --offline=yes rates the unit file as written, without a running systemd needing to know
    // about it.
    p.start(analyze, {QStringLiteral("security"), QStringLiteral("--offline=yes"), QStringLiteral("--no-pager"), unit});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const auto match = QRegularExpression(QStringLiteral("Overall exposure level for tikvane\\.service: ([0-9.]+)"))
                           .match(out);
    ASSERT_TRUE(match.hasMatch()) << qPrintable(out + QString::fromUtf8(p.readAllStandardError()));
    EXPECT_LE(match.captured(1).toDouble(), 2.0) << qPrintable(out);
}

TEST(TimeServiceInstall, StopsBeforeSystemdWhenSomethingIsWrong) {
    QTemporaryDir root;
    FakeAdmin admin;
    QStringList logs;
    TimeServiceInstaller installer(root.path(), admin, [&](LogLevel, const QString &t) { logs << t; });
    // The failing group step must stop the install before any systemctl call.
    admin.groupExists = false;
    EXPECT_FALSE(installer.install(QCoreApplication::applicationFilePath(), QString()));
    admin.groupExists = true;
    // A file, or a link, where the folder belongs is not taken over.
    QDir().mkpath(root.path() + QStringLiteral("/var/lib"));
    ASSERT_TRUE(QFile::link(root.path(), installer.commonFolder()));
    EXPECT_FALSE(installer.install(QCoreApplication::applicationFilePath(), QString()));
    // Neither failed install reached systemctl, and both left an explanation in the log.
    EXPECT_TRUE(admin.calls.isEmpty());
    EXPECT_FALSE(logs.isEmpty());
}

namespace {
// Stands in for systemctl: logs its arguments, answers from files.
QString fakeSystemctl(const QString &folder, const char *loadState, int stopCode, const char *activeState) {
    const QString path = folder + QStringLiteral("/systemctl");
    // The chained arg calls fill placeholders lowest first: folder and loadState go to %1 and %2,
    // then stopCode to %3 and activeState to %4. Every call is appended to the calls file, queries
    // get the given states, and only stop uses stopCode as its exit code.
    const QString script = QStringLiteral(
        "#!/bin/sh\n"
        "echo \"$*\" >> '%1/calls'\n"
        "case \"$*\" in\n"
        "  *LoadState*) echo %2 ;;\n"
        "  *ActiveState*) echo %4 ;;\n"
        "  stop*) exit %3 ;;\n"
        "esac\n"
        "exit 0\n").arg(folder, QLatin1String(loadState)).arg(stopCode).arg(QLatin1String(activeState));
    writeFile(path, script.toLocal8Bit(), 0755);
    return path;
}

class RecordingLauncher final : public IProgramLauncher {
public:
    // Records program, arguments and working folder as "program|arguments|folder" for exact
    // comparison.
    bool start(const QString &program, const QStringList &arguments, const QString &workingFolder) override {
        started << program + QLatin1Char('|') + arguments.join(QLatin1Char(' ')) + QLatin1Char('|') + workingFolder;
        return true;
    }
    QStringList started;
};
} // namespace

TEST(InstallMode, StopsARunningServiceOrElseStartsTheInstaller) {
    struct Case {
        const char *load;
        int stopCode;
        const char *active;
        bool stopped;
        bool installerThere;
    };
    // The service counts as stopped only when it was loaded, the stop exited 0 and it then reports
    // inactive. In every other case the installer next to the program is started, if one is there.
    const Case cases[] = {
        {"loaded", 0, "inactive", true, true},
        {"not-found", 0, "inactive", false, true},
        {"loaded", 1, "active", false, true},
        {"loaded", 0, "active", false, true},
        // Not installed and no time-service program beside the program.
        {"not-found", 0, "inactive", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.load << " " << c.stopCode << " " << c.active << " "
                                        << (c.installerThere ? "with" : "without") << " the installer");
        QTemporaryDir folder;
        const QString installer = folder.filePath(QStringLiteral("veltrahost"));
        if (c.installerThere)
            writeFile(installer, "#!/bin/sh\n", 0755);
        SystemdServiceControl services(fakeSystemctl(folder.path(), c.load, c.stopCode, c.active));
        RecordingLauncher launcher;
        RunInstallMode(folder.path(), services, launcher);
        QFile calls(folder.filePath(QStringLiteral("calls")));
        calls.open(QIODevice::ReadOnly);
        const QByteArray log = calls.readAll();
        EXPECT_TRUE(log.contains("tikvane.service"));
        // A stop is issued exactly when the unit is loaded, and only then.
        EXPECT_EQ(log.contains("stop tikvane.service"), QByteArray(c.load) == "loaded");
        if (c.stopped || !c.installerThere)
            EXPECT_TRUE(launcher.started.isEmpty());
        else
            EXPECT_EQ(launcher.started, QStringList{installer + QStringLiteral("|/INSTALL /SILENT|") + folder.path()});
    }
}

TEST(ClockPrivilege, RootMaySetTheClockNobodyMayNot) {
    ASSERT_EQ(::geteuid(), 0u) << "the tests run as root";
    QTemporaryDir dir;
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    const QString probe = dir.filePath(QStringLiteral("probe"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(CLOCK_PROBE), probe));
    ::chmod(QFile::encodeName(probe).constData(), 0755);
    auto run = [](const QString &program, const QStringList &arguments) {
        QProcess p;
        p.start(program, arguments);
        p.waitForFinished(20000);
        return p.readAllStandardOutput().trimmed();
    };
    EXPECT_EQ(run(probe, {}), QByteArray("1"));
    // With uid nobody, gid nogroup and no supplementary groups, the same probe must report that it
    // cannot set the clock.
    EXPECT_EQ(run(QStringLiteral("setpriv"), {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                                              QStringLiteral("--clear-groups"), probe}),
              QByteArray("0"));
}

// The real program, run as nobody so that the clock cannot change: it
// consumes a valid file (and fails to set the clock), and removes a link
// without touching its target. The time handed over is "now" anyway.
TEST(ServiceProgram, RunUnprivilegedItConsumesFilesButCannotSetTheClock) {
    ASSERT_EQ(::geteuid(), 0u) << "the tests run as root";
    QTemporaryDir dir;
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    const QString common = dir.filePath(QStringLiteral("common"));
    ASSERT_TRUE(QDir().mkdir(common));
    ::chmod(QFile::encodeName(common).constData(), 0777);
    const QString program = dir.filePath(QStringLiteral("veltrahost"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELTRAHOST), program));
    ::chmod(QFile::encodeName(program).constData(), 0755);
    const QString file = common + QStringLiteral("/time.tmp");

    // The request is the current local time, so even a privileged run would hardly move the clock.
    const QDateTime now = QDateTime::currentDateTime();
    const DateTimeParts parts{now.date().year(), now.date().month(), now.date().day(), now.time().hour(),
                              now.time().minute(), now.time().second(), now.time().msec()};
    ASSERT_TRUE(writeFile(file, canonical(parts), 0644));

    QProcess service;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TIKVANE_COMMON_DIR"), common);
    env.remove(QStringLiteral("JOURNAL_STREAM"));
    service.setProcessEnvironment(env);
    // Merges stderr into stdout so all of the service's log lines are in one stream.
    service.setProcessChannelMode(QProcess::MergedChannels);
    service.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                                              QStringLiteral("--clear-groups"), program});
    ASSERT_TRUE(service.waitForStarted(10000));
    auto waitGone = [&] {
        QElapsedTimer waited;
        waited.start();
        // QFileInfo::exists follows links and returns false for a dangling one, so isSymLink is
        // checked too. waitForReadyRead acts as a 100 ms pause that also collects output.
        while (QFileInfo::exists(file) || QFileInfo(file).isSymLink()) {
            if (waited.elapsed() > 20000)
                return false;
            service.waitForReadyRead(100);
        }
        return true;
    };
    EXPECT_TRUE(waitGone()) << "the valid file was consumed";
    const QString target = dir.filePath(QStringLiteral("target"));
    ASSERT_TRUE(writeFile(target, kValid, 0644));
    // The link points outside the common folder at a valid file, and the service must refuse it by
    // removing the link alone.
    ASSERT_TRUE(QFile::link(target, file));
    EXPECT_TRUE(waitGone()) << "the link was removed";
    EXPECT_TRUE(QFileInfo::exists(target));
    // Both messages must be in the log: the failed set of the valid file, and the refusal of the
    // link.
    const QString log = QString::fromLocal8Bit(test::OutputOnceItHolds(service, {"could not set the clock", "refused"}));
    service.terminate();
    service.waitForFinished(10000);
    EXPECT_TRUE(log.contains(QStringLiteral("could not set the clock"))) << qPrintable(log);
    EXPECT_TRUE(log.contains(QStringLiteral("refused"))) << qPrintable(log);
}

// Hostile calendar skins, clock skins and huge INI files, each read by a
// probe process (the program's own readers) under a memory limit and a
// time limit: the reader must refuse them, not crash and not spend what
// they ask for. Real skins and stores of the largest plausible size
// still load under the same limits.

#include "support/pictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// Address space for the probe: a Qt program with fonts takes about
// 300 MB of it before it reads anything.
constexpr qint64 kProbeAddressSpace = qint64(1024) << 20;
// Sixty seconds per probe; a run still going then is killed and counts as neither refused nor
// loaded, since both checks need it to have finished.
constexpr int kProbeTimeoutMs = 60000;

// The outcome of one probe run, filled by RunProbe and judged by Refused and Loaded; elapsedMs is
// wall time from before the start to after the wait, kept for the failure message.
struct ProbeRun {
    bool finished = false;
    int exitCode = -1;
    bool crashed = false;
    QString output;
    qint64 elapsedMs = 0;
};

// gtest finds this overload through PrintToString, so a failing expectation shows the exit code,
// the crash flag, the time and the probe's whole output.
void PrintTo(const ProbeRun &r, std::ostream *os) {
    *os << "exit " << r.exitCode << (r.crashed ? " (crashed)" : "") << " after " << r.elapsedMs << " ms: "
        << r.output.toStdString();
}

// Starts the probe with the given arguments, waits up to the time limit and gathers the outcome;
// the limits apply to the probe only, never to the test process.
ProbeRun RunProbe(const QStringList &arguments) {
    QProcess probe;
    // The modifier runs in the child after fork and before exec, so RLIMIT_AS caps only the
    // probe's address space at 1 GiB (1024 << 20); an allocation beyond that fails inside the
    // probe instead of growing the machine's memory use.
    probe.setChildProcessModifier([] {
        const rlimit limit{rlim_t(kProbeAddressSpace), rlim_t(kProbeAddressSpace)};
        ::setrlimit(RLIMIT_AS, &limit);
    });
    // Merged channels put the probe's error text and usage line into output too, so whatever it
    // printed before dying appears in the failure.
    probe.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer timer;
    timer.start();
    probe.start(QStringLiteral(HOSTILE_PROBE), arguments);
    ProbeRun run;
    run.finished = probe.waitForFinished(kProbeTimeoutMs);
    if (!run.finished)
        probe.kill();
    run.elapsedMs = timer.elapsed();
    // A crash counts even when the exit code reads 0.
    run.crashed = probe.exitStatus() == QProcess::CrashExit;
    run.exitCode = probe.exitCode();
    // trimmed drops the newline that Say prints after its text.
    run.output = QString::fromUtf8(probe.readAll()).trimmed();
    return run;
}

// The probe prints either outcome and returns 0 both times, so the word in the output, not the
// exit code, tells refusal from loading; exit 2 means the arguments matched no mode.
bool Refused(const ProbeRun &r) {
    return r.finished && !r.crashed && r.exitCode == 0 && r.output.contains(QLatin1String("refused"));
}

// Same conditions as Refused with the other word; a run that crashed or timed out fails both.
bool Loaded(const ProbeRun &r) {
    return r.finished && !r.crashed && r.exitCode == 0 && r.output.contains(QLatin1String("loaded"));
}

// Makes any missing parent folders first, so skin files can go into a folder that does not exist
// yet; a failed open or a short write fails the test through the assertions.
void WriteFile(const QString &path, const QByteArray &data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    ASSERT_EQ(f.write(data), data.size());
}

// Bitwise CRC-32 as PNG chunks carry it, starting from all ones and inverted at the end.
quint32 Crc32(const QByteArray &data) {
    quint32 crc = 0xFFFFFFFFu;
    for (char ch : data) {
        crc ^= quint8(ch);
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is XORed in only on a set bit, without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Most significant byte first, as PNG stores lengths and sizes: 0x01020304 comes out as 01 02 03
// 04.
QByteArray BigEndian(quint32 v) {
    const char bytes[] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    return QByteArray(bytes, 4);
}

QByteArray PngChunk(const char *type, const QByteArray &data) {
    const QByteArray body = QByteArray(type) + data;
    // The length counts the data alone, while the CRC covers type and data but not the length.
    return BigEndian(quint32(data.size())) + body + BigEndian(Crc32(body));
}

// A real, decodable grey PNG of any size: its rows are all zero, so it
// compresses to almost nothing. `pixels` false leaves the data out (a
// header that promises the size and nothing behind it).
QByteArray GreyPng(int width, int height, bool pixels = true) {
    // IHDR starts with width and height as four-byte numbers, so a header can promise 60000 ×
    // 60000 no matter how little follows.
    QByteArray header = BigEndian(quint32(width)) + BigEndian(quint32(height));
    header += QByteArray("\x08\x00\x00\x00\x00", 5);   // 8-bit grey, no interlace
    QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header);
    // Each row is one filter byte plus width bytes, so 5600 square is 5600 × 5601 zero bytes,
    // about 31 MB in the test process before compression; qCompress puts a four-byte length ahead
    // of the zlib stream, and mid(4) drops it to leave what IDAT holds.
    if (pixels)
        png += PngChunk("IDAT", qCompress(QByteArray(qsizetype(height) * (width + 1), '\0'), 9).mid(4));
    // IEND has empty data, so its chunk is a zero length, the type and the CRC.
    return png + PngChunk("IEND", {});
}

// Lowest byte first, as BMP fields are stored; bytes is 2 or 4 here, and 258 in two bytes gives 02
// 01.
QByteArray LittleEndian(quint32 v, int bytes) {
    QByteArray out;
    for (int i = 0; i < bytes; ++i)
        out += char(v >> (8 * i));
    return out;
}

// A run-length coded 8-bit BMP of any size in a few kilobytes: every row
// ends at once, which leaves it black.
QByteArray RleBmp(int width, int height) {
    // Each row is the RLE8 pair 00 00, end of line, with no pixels before it, and 00 01 after the
    // last row ends the bitmap: 5600 rows make 11,202 bytes of data.
    QByteArray data;
    for (int y = 0; y < height; ++y)
        data += QByteArray("\x00\x00", 2);
    data += QByteArray("\x00\x01", 2);
    // Pixel data starts after the 14-byte file header, the 40-byte info header and a palette of
    // two four-byte entries.
    const quint32 offset = 14 + 40 + 2 * 4;
    QByteArray bmp = "BM" + LittleEndian(offset + quint32(data.size()), 4) + LittleEndian(0, 4)
                     + LittleEndian(offset, 4);
    // The height is positive, so the rows run bottom-up; the last field before this line's end
    // says two palette colours are used.
    bmp += LittleEndian(40, 4) + LittleEndian(quint32(width), 4) + LittleEndian(quint32(height), 4)
           + LittleEndian(1, 2) + LittleEndian(8, 2) + LittleEndian(1, 4) /* RLE8 */
           + LittleEndian(quint32(data.size()), 4) + LittleEndian(2835, 4) + LittleEndian(2835, 4)
           + LittleEndian(2, 4) + LittleEndian(0, 4);
    // The two palette entries, black then white, each as blue, green, red and a zero byte.
    bmp += QByteArray("\x00\x00\x00\x00\xff\xff\xff\x00", 8);
    return bmp + data;
}

QByteArray SmallPng(int width, int height) {
    return tikvane::test::PngOf(tikvane::test::Filled(width, height, QColor(40, 60, 80, 200)));
}

// Folders beside the test program, as Calendars/<name> or Skins/<name>; an empty name leaves the
// bare kind folder with a trailing slash, which the calendar probe takes as its calendar folder.
QString ShippedFolder(const char *kind, const char *name) {
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(kind) + QLatin1Char('/')
           + QLatin1String(name);
}

// Copies files only, not subfolders; the target is always a fresh temporary folder, so no copy
// meets an existing file.
void CopyFolder(const QString &from, const QString &to) {
    QDir().mkpath(to);
    for (const QString &file : QDir(from).entryList(QDir::Files))
        QFile::copy(from + QLatin1Char('/') + file, to + QLatin1Char('/') + file);
}

// reserve sizes the buffer once: 10 << 20 times "x=1\n" is 41,943,040 bytes, the 40 MB settings
// cases.
QByteArray Repeated(const QByteArray &piece, qsizetype times) {
    QByteArray out;
    out.reserve(piece.size() * times);
    for (qsizetype i = 0; i < times; ++i)
        out += piece;
    return out;
}

// ---------------------------------------------------------------- calendar

struct CalendarCase {
    const char *name;
    QByteArray settings;                              // [calendar] lines
    std::function<void(const QString &skin)> files;   // pictures to replace
};

// Only the name is printed, so a failing parameter shows as its case name.
void PrintTo(const CalendarCase &c, std::ostream *os) { *os << c.name; }

class HostileCalendarSkin : public ::testing::TestWithParam<CalendarCase> {};

// A plain skin of the usual sizes, then the case's changes.
QString MakeCalendarSkin(const QTemporaryDir &root, const CalendarCase &c) {
    // The skin folder is always called S under root, which is the skin name the probe is given.
    const QString skin = root.filePath(QStringLiteral("S"));
    for (const char *file : {"back_normal.png", "back_hover.png", "back_down.png", "forward_normal.png",
                             "forward_hover.png", "forward_down.png", "center_normal.png", "center_hover.png",
                             "center_down.png", "today.png"})
        WriteFile(skin + QLatin1Char('/') + QLatin1String(file), SmallPng(16, 16));
    WriteFile(skin + QStringLiteral("/calendar.png"), SmallPng(220, 200));
    // The case's lines come after the two base settings under the same [calendar] header, so they
    // add keys or repeat those two.
    WriteFile(skin + QStringLiteral("/settings.ini"), "[calendar]\nFontDays=DejaVu Sans\nSizeDays=10\n" + c.settings);
    // Picture changes run last and overwrite the files written above.
    if (c.files)
        c.files(skin);
    return skin;
}

TEST_P(HostileCalendarSkin, IsRefusedWithinMemoryAndTime) {
    QTemporaryDir root;
    MakeCalendarSkin(root, GetParam());
    const ProbeRun run = RunProbe({QStringLiteral("calendar"), root.path(), QStringLiteral("S")});
    EXPECT_TRUE(Refused(run)) << ::testing::PrintToString(run);
}

// The last lambda makes each case's name the test name's suffix.
INSTANTIATE_TEST_SUITE_P(
    Skins, HostileCalendarSkin,
    ::testing::Values(
        // Once 7 GB and 100 s (2,000 characters) or a crash at start.
        CalendarCase{"MonthFormatOf30000Characters", "SizeMonth=144\nFormatMonth=" + Repeated("mmmm ", 6000) + "\n", {}},
        CalendarCase{"MonthFormatOf2000Characters", "SizeMonth=144\nFormatMonth=" + QByteArray(2000, 'x') + "\n", {}},
        // Short enough, but twelve month names side by side at the
        // largest size make a title no window shows.
        CalendarCase{"MonthTitleTooWideToDraw", "SizeMonth=144\nFormatMonth=" + Repeated("mmmm ", 12) + "\n", {}},
        CalendarCase{"FontOfAMillionPoints", "SizeWeeks=1000000\n", {}},
        CalendarCase{"FontOfIntMaxPoints", "SizeMonth=$7FFFFFFF\n", {}},
        CalendarCase{"FontNameOfAMegabyte", "FontYear=" + QByteArray(1 << 20, 'A') + "\n", {}},
        CalendarCase{"StepThatOverflows", "DaysIncX=2147483647\n", {}},
        CalendarCase{"PositionThatOverflows", "MonthX=-2147483648\nWeeksNInc=0x7fffffff\n", {}},
        CalendarCase{"ButtonOutOfRange", "ButBack.Right=99999999\n", {}},
        CalendarCase{"Background5600Square", {}, [](const QString &s) {
            WriteFile(s + QStringLiteral("/calendar.png"), GreyPng(5600, 5600));
        }},
        CalendarCase{"HeaderPromising60000Square", {}, [](const QString &s) {
            // Only IHDR and IEND: the header claims 60000 × 60000, 3.6 billion pixels, with no
            // data behind it.
            WriteFile(s + QStringLiteral("/calendar.png"), GreyPng(60000, 60000, false));
        }},
        CalendarCase{"TodayMarkerOf30000x10", {}, [](const QString &s) {
            WriteFile(s + QStringLiteral("/today.png"), GreyPng(30000, 10));
        }},
        // Each picture within the bounds, all of them together not.
        CalendarCase{"PicturesBeyondTheSkinsBudget", {}, [](const QString &s) {
            for (const char *f : {"back_normal.png", "back_hover.png", "back_down.png"})
                WriteFile(s + QLatin1Char('/') + QLatin1String(f), GreyPng(2048, 2048));
        }},
        CalendarCase{"SettingsOf40Megabytes", {}, [](const QString &s) {
            // Replaces the whole settings file with about 40 MB of short lines.
            WriteFile(s + QStringLiteral("/settings.ini"), "[calendar]\n" + Repeated("x=1\n", 10 << 20));
        }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(HostileCalendarSkinBounds, TheLargestAllowedSkinStillLoadsAndDraws) {
    QTemporaryDir root;
    // The values this test takes as the upper end: font sizes of 144, steps of ±16384, a
    // 64-character font name and a 2048 × 1500 background.
    const CalendarCase largest{"Largest",
                               "SizeMonth=144\nSizeDays=144\nSizeYear=144\nSizeWeeks=144\nSizeNWeeks=144\n"
                               "EnableYear=1\nFormatMonth=mmmm yyyy\nDaysIncX=16384\nWeeksNX=-16384\n"
                               "FontMonth=" + QByteArray(64, 'F') + "\n",
                               [](const QString &s) {
                                   WriteFile(s + QStringLiteral("/calendar.png"), GreyPng(2048, 1500));
                               }};
    MakeCalendarSkin(root, largest);
    const ProbeRun run = RunProbe({QStringLiteral("calendar"), root.path(), QStringLiteral("S")});
    EXPECT_TRUE(Loaded(run)) << ::testing::PrintToString(run);
    // The expected picture size is the background's, so the exact text shows the month was drawn
    // at that size.
    EXPECT_TRUE(run.output.contains(QLatin1String("2048x1500"))) << qPrintable(run.output);
}

TEST(HostileCalendarSkinBounds, TheShippedSkinsLoadUnderTheSameLimit) {
    for (const char *name : {"Black", "Glass", "Paper"}) {
        // ShippedFolder("Calendars", "") is the calendars folder itself, and each name is a skin
        // inside it.
        const ProbeRun run = RunProbe({QStringLiteral("calendar"), ShippedFolder("Calendars", ""), QLatin1String(name)});
        EXPECT_TRUE(Loaded(run)) << name << ": " << ::testing::PrintToString(run);
    }
}

// ------------------------------------------------------------------- clock

struct ClockCase {
    const char *name;
    std::function<void(const QString &skin)> change;
};

void PrintTo(const ClockCase &c, std::ostream *os) { *os << c.name; }

class HostileClockSkin : public ::testing::TestWithParam<ClockCase> {};

// Puts the given lines right after the nine characters of "[Symbols]", behind a newline and ahead
// of the section's existing keys; the shipped file must have that header.
void SetSymbols(const QString &skin, const QByteArray &symbols) {
    QFile f(skin + QStringLiteral("/settings.ini"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray text = f.readAll();
    f.close();
    const qsizetype at = text.indexOf("[Symbols]");
    ASSERT_GE(at, 0);
    text.insert(at + 9, "\n" + symbols);
    WriteFile(skin + QStringLiteral("/settings.ini"), text);
}

TEST_P(HostileClockSkin, IsRefusedWithinMemoryAndTime) {
    QTemporaryDir root;
    const QString skin = root.filePath(QStringLiteral("S"));
    // Each case starts from a copy of the shipped new10 skin, so only the case's change is
    // hostile.
    CopyFolder(ShippedFolder("Skins", "new10"), skin);
    GetParam().change(skin);
    const ProbeRun run = RunProbe({QStringLiteral("clock"), skin});
    EXPECT_TRUE(Refused(run)) << ::testing::PrintToString(run);
}

INSTANTIATE_TEST_SUITE_P(
    Skins, HostileClockSkin,
    ::testing::Values(
        // The sum of the widths wraps round to fit the picture.
        ClockCase{"WidthsThatWrapRound", [](const QString &s) { SetSymbols(s, "Chars=0:\nWidths=2,2147483647"); }},
        ClockCase{"WidthsBeyond64Bits", [](const QString &s) {
            SetSymbols(s, "Chars=0:\nWidths=2,99999999999999999999999");
        }},
        ClockCase{"NegativeWidth", [](const QString &s) { SetSymbols(s, "Chars=01\nWidths=20,-10"); }},
        // Once 600 MB and 3 s on the window's thread.
        ClockCase{"ThreeBitmapsOf5600Square", [](const QString &s) {
            // Each file is a few kilobytes on disk but 5600 × 5600 once decoded.
            for (const char *f : {"symbols.bmp", "am.bmp", "pm.bmp"})
                WriteFile(s + QLatin1Char('/') + QLatin1String(f), RleBmp(5600, 5600));
        }},
        ClockCase{"AmMarkOf5600Square", [](const QString &s) {
            WriteFile(s + QStringLiteral("/am.bmp"), RleBmp(5600, 5600));
        }},
        ClockCase{"SymbolsOf2048x1024", [](const QString &s) {
            WriteFile(s + QStringLiteral("/symbols.bmp"), RleBmp(2048, 1024));
        }},
        ClockCase{"SettingsOf40Megabytes", [](const QString &s) {
            WriteFile(s + QStringLiteral("/settings.ini"), "[Symbols]\n" + Repeated("x=1\n", 10 << 20));
        }}),
    [](const auto &info) { return std::string(info.param.name); });

// Both readers must accept all five shipped skins; then a 5600-square preview in a copy of new10
// is refused by the preview reader while the clock reader still loads the same folder.
TEST(HostileClockSkinBounds, ShippedSkinsLoadAndAHugePreviewIsRefused) {
    for (const char *name : {"new10", "lcd", "bold-dark", "light", "retro"}) {
        EXPECT_TRUE(Loaded(RunProbe({QStringLiteral("clock"), ShippedFolder("Skins", name)}))) << name;
        EXPECT_TRUE(Loaded(RunProbe({QStringLiteral("preview"), ShippedFolder("Skins", name)}))) << name;
    }
    QTemporaryDir root;
    const QString skin = root.filePath(QStringLiteral("S"));
    CopyFolder(ShippedFolder("Skins", "new10"), skin);
    WriteFile(skin + QStringLiteral("/preview.png"), GreyPng(5600, 5600));
    const ProbeRun run = RunProbe({QStringLiteral("preview"), skin});
    EXPECT_TRUE(Refused(run)) << ::testing::PrintToString(run);
    EXPECT_TRUE(Loaded(RunProbe({QStringLiteral("clock"), skin}))) << "the skin itself is fine";
}

// --------------------------------------------------------------------- INI

TEST(HugeIniFile, BeyondTheBoundsIsRefusedAndKept) {
    QTemporaryDir root;
    // One path serves every case, WriteFile truncating it before each.
    const QString path = root.filePath(QStringLiteral("alarms.ini"));
    struct Case {
        const char *name;
        QByteArray content;
    };
    // Once 2 GB of memory and 15 s.
    const Case cases[] = {
        {"FiftyMegabytesOfShortLines", Repeated("a=b\n", 50 << 18)},
        {"TwoMillionLines", Repeated("a=b\n", 2 << 20)},
        {"FourMillionEmptyLines", QByteArray(4 << 20, '\n')},
    };
    // The cases: 50 << 18 repeats of four bytes is 50 MiB, 2 << 20 is 2,097,152 lines (8 MiB), 4
    // << 20 is 4,194,304 empty lines.
    for (const Case &c : cases) {
        WriteFile(path, c.content);
        const ProbeRun run = RunProbe({QStringLiteral("ini"), path});
        EXPECT_TRUE(Refused(run)) << c.name << ": " << ::testing::PrintToString(run);
        // The refusal message must name the file, in native separators.
        EXPECT_TRUE(run.output.contains(QDir::toNativeSeparators(path))) << qPrintable(run.output);
        // An unchanged size shows the refused read did not write the file.
        EXPECT_EQ(QFileInfo(path).size(), c.content.size()) << c.name << ": the file is kept";
    }
}

TEST(HugeIniFile, ADeviceWithoutEndIsRefused) {
    // /dev/zero has no end; the probe must refuse it instead of reading until the memory limit.
    const ProbeRun run = RunProbe({QStringLiteral("ini"), QStringLiteral("/dev/zero")});
    EXPECT_TRUE(Refused(run)) << ::testing::PrintToString(run);
}

// A hundred thousand alarms of 44 keys: far more than anyone keeps, within
// the bounds and within the memory limit.
TEST(HugeIniFile, TheLargestPlausibleStoreLoads) {
    QTemporaryDir root;
    const QString path = root.filePath(QStringLiteral("alarms.ini"));
    QByteArray section;
    for (int k = 0; k < 44; ++k)
        section += "Key" + QByteArray::number(k) + "=" + QByteArray::number(k * 7919) + "\r\n";
    QByteArray store;
    // Headers run from "[100000000]\r\n" to "[100099999]\r\n", 13 bytes each and within the 16
    // reserved per section, so the reserve covers the whole store.
    store.reserve(100000 * (section.size() + 16));
    for (int i = 0; i < 100000; ++i)
        store += "[" + QByteArray::number(100000000 + i) + "]\r\n" + section;
    WriteFile(path, store);
    const ProbeRun run = RunProbe({QStringLiteral("ini"), path});
    EXPECT_TRUE(Loaded(run)) << ::testing::PrintToString(run);
    // Starting at 100000000 keeps all 100000 names distinct and of one length.
    EXPECT_TRUE(run.output.contains(QLatin1String("100000 sections"))) << qPrintable(run.output);
}

} // namespace

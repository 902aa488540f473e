#include "common/inifile.h"
#include "support/files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <functional>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <fcntl.h>
#include <future>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace tikvane;

namespace {

class IniFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("test.ini")); }
    void write(const QByteArray &data) { ASSERT_TRUE(test::WriteBytes(path(), data)); }
    QByteArray read() const { return test::ReadBytes(path()); }
    // Writes into the very file (same size, other bytes, a later time), as
    // an editor that saves in place does; gives what the file now holds.
    QByteArray changeInPlace(const QByteArray &original) const {
        QByteArray changed = original;
        changed.replace("Value=7000\n", "Value=7009\n");
        QFile inPlace(path());
        EXPECT_TRUE(inPlace.open(QIODevice::ReadWrite));
        EXPECT_EQ(inPlace.write(changed), changed.size());
        inPlace.close();
        const struct timespec later[2] = {{0, UTIME_OMIT}, {QDateTime::currentSecsSinceEpoch() + 5, 0}};
        EXPECT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path()).constData(), later, 0), 0);
        return changed;
    }
};

} // namespace

TEST_F(IniFileTest, ReadingRules) {
    write("; comment\n[Options]\n  Name  =  \"quoted value\"  \nname=second\nSingle='x'\nOdd=\"a'\n"
          "Empty=\nNoEquals\n[options]\nName=from duplicate\n");
    IniFile ini(path());
    ini.refresh();
    EXPECT_EQ(ini.readString("OPTIONS", "name"), "quoted value");    // case-insensitive, first match
    EXPECT_EQ(ini.readString("Options", "single"), "x");
    EXPECT_EQ(ini.readString("Options", "Odd"), "\"a'");               // unmatched quotes stay
    EXPECT_EQ(ini.readString("Options", "Empty", "dflt"), "");
    EXPECT_EQ(ini.readString("Options", "NoEquals", "dflt"), "dflt");
    EXPECT_EQ(ini.readString("Missing", "Name", "dflt"), "dflt");
    EXPECT_EQ(ini.sectionNames(), (QList<QByteArray>{"Options", "options"}));
}

// A walk over the sections finds what lookups by name find: the first
// copy of each name, whatever its case and blanks, in file order.
TEST_F(IniFileTest, SectionWalkVisitsTheFirstCopyOfEachName) {
    const QByteArray unique = "[A]\nk=1\n[b]\nk=2\n";
    for (const QByteArray &text : {unique, unique + "[ a ]\nk=3\n[B]\nk=4\n[c]\nk=5\n"}) {
        write(text);
        IniFile ini(path());
        ASSERT_TRUE(ini.refresh());
        QList<QByteArray> visited;
        ini.forEachFirstSection([&](QByteArrayView name, const IniFile::SectionReader &section) {
            visited << name.toByteArray() + "=" + section.readString("k");
        });
        const QList<QByteArray> expected = text == unique ? QList<QByteArray>{"A=1", "b=2"}
                                                          : QList<QByteArray>{"A=1", "b=2", "c=5"};
        EXPECT_EQ(visited, expected);
    }
}

// The end of a line is found wherever it lies in the eight-byte steps,
// whatever bytes come before it, and never past the end given.
TEST(NextBreak, FindsTheFirstBreakWhereverItLies) {
    const char fillers[] = {'a', '\x0b', '\x09', '\x80', '\xff', '\x8a', '\0'};
    for (const char filler : fillers) {
        for (int size = 0; size <= 24; ++size) {
            for (int at = 0; at <= size; ++at) {
                SCOPED_TRACE(testing::Message() << "filler " << int(filler) << ", size " << size << ", break at " << at);
                // One byte more, a break just past the end.
                std::string text(size_t(size) + 1, filler);
                text[size_t(size)] = '\n';
                if (at < size)
                    text[size_t(at)] = '\n';
                if (at + 1 < size)
                    text[size_t(at) + 1] = '\n';
                const char *begin = text.data();
                EXPECT_EQ(NextBreak(begin, begin + size) - begin, at);
            }
        }
    }
}

TEST_F(IniFileTest, TypedReads) {
    write("[S]\nb1=1\nb0=0\nbx=yes\ni=0x1A\nj=$10\nk=12abc\nf=45000.5\ng=bad\n");
    IniFile ini(path());
    ini.refresh();
    EXPECT_TRUE(ini.readBool("S", "b1", false));
    EXPECT_FALSE(ini.readBool("S", "b0", true));
    EXPECT_TRUE(ini.readBool("S", "bx", true));      // not an integer: default
    EXPECT_EQ(ini.readInteger("S", "i", 0), 26);
    EXPECT_EQ(ini.readInteger("S", "j", 0), 16);
    EXPECT_EQ(ini.readInteger("S", "k", 7), 7);
    EXPECT_DOUBLE_EQ(ini.readFloat("S", "f", 0), 45000.5);
    EXPECT_DOUBLE_EQ(ini.readFloat("S", "g", 3), 3);
}

TEST_F(IniFileTest, WritesKeepForeignLinesAndOrder) {
    write("garbage line\n[A]\nx=1\n# note\n\n[B]\ny=2\n");
    IniFile ini(path());
    ini.refresh();
    ini.setInteger("A", "x", 5);
    ini.setInteger("A", "z", 6);
    ini.setValue("C", "w", "new");
    ASSERT_TRUE(ini.flush());
    EXPECT_EQ(read(), QByteArray("garbage line\n[A]\nx=5\n# note\nz=6\n\n[B]\ny=2\n[C]\nw=new\n"));
}

TEST_F(IniFileTest, RemoveSectionRemovesOnlyTheFirstCopy) {
    write("[1]\na=1\n[2]\nb=2\n[1]\na=3\n");
    IniFile ini(path());
    ini.refresh();
    EXPECT_TRUE(ini.removeSection("1"));
    EXPECT_EQ(ini.readString("1", "a"), "3");
    ASSERT_TRUE(ini.flush());
    EXPECT_EQ(read(), QByteArray("[2]\nb=2\n[1]\na=3\n"));
    EXPECT_FALSE(ini.removeSection("9"));
}

TEST_F(IniFileTest, KeepsCrLfFilesInTheirStyle) {
    write("[A]\r\nx=1\r\n");
    IniFile ini(path());
    ini.refresh();
    EXPECT_EQ(ini.readString("A", "x"), "1");
    ini.setInteger("A", "y", 2);
    ASSERT_TRUE(ini.flush());
    EXPECT_EQ(read(), QByteArray("[A]\r\nx=1\r\ny=2\r\n"));
}

TEST_F(IniFileTest, SeesChangesMadeByOthers) {
    write("[A]\nx=1\n");
    IniFile ini(path());
    ini.refresh();
    write("[A]\nx=22222\n");
    ini.refresh();
    EXPECT_EQ(ini.readInteger("A", "x", 0), 22222);
}

TEST_F(IniFileTest, MissingFileIsEmptyAndCreatedOnWrite) {
    IniFile ini(path());
    ini.refresh();
    EXPECT_TRUE(ini.sectionNames().isEmpty());
    ini.setBool("A", "on", true);
    ASSERT_TRUE(ini.flush());
    EXPECT_EQ(read(), QByteArray("[A]\non=1\n"));
}

TEST_F(IniFileTest, SurvivesHostileBytes) {
    QByteArray data("[A]\nx=1\n");
    data += QByteArray(3 * 1024 * 1024, 'z');   // one huge line without a break
    data += QByteArray("\n\0\xff\xfe[\n[B\n=\n==\n\"\n[C]\nk=\"unbalanced\n", 34);
    data += QByteArray("\x00\x01\x02=\x80\x81", 6);
    write(data);
    IniFile ini(path());
    ini.refresh();
    EXPECT_EQ(ini.readInteger("A", "x", 0), 1);
    EXPECT_EQ(ini.readString("C", "k"), "\"unbalanced");
    ini.setInteger("A", "x", 2);
    ASSERT_TRUE(ini.flush());
    const QByteArray after = read();
    EXPECT_EQ(after.size(), data.size() + 1);   // same bytes; one key changed, final break added
}

// A write that fails halfway (here: the process may not make files larger
// than a few bytes, which holds for root too) is reported, and the file on
// disk is the old one, whole, with nothing left beside it.
TEST_F(IniFileTest, FailedWriteKeepsTheOldFile) {
    const QByteArray old("[A]\nx=1\n");
    write(old);
    IniFile ini(path());
    ASSERT_TRUE(ini.refresh());
    ini.setInteger("A", "x", 2);
    ini.setValue("A", "long", QByteArray(4096, 'v'));
    {
        const test::FileSizeLimit limit(old.size() + 4);
        EXPECT_FALSE(ini.flush());
    }
    EXPECT_FALSE(ini.errorString().isEmpty());
    EXPECT_EQ(read(), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"test.ini"});
    // Once writing works again the change goes out.
    EXPECT_TRUE(ini.flush());
    IniFile back(path());
    ASSERT_TRUE(back.refresh());
    EXPECT_EQ(back.readInteger("A", "x", 0), 2);
}

// Only a missing file reads as empty. One that cannot be read is reported,
// and what was read before stays.
TEST_F(IniFileTest, UnreadableFileIsNotTakenForEmpty) {
    write("[A]\nx=1\n");
    IniFile ini(path());
    ASSERT_TRUE(ini.refresh());
    ASSERT_TRUE(QFile::remove(path()));
    ASSERT_TRUE(QDir().mkdir(path()));   // a folder where the file was
    EXPECT_FALSE(ini.refresh());
    EXPECT_FALSE(ini.errorString().isEmpty());
    EXPECT_EQ(ini.readInteger("A", "x", 0), 1);
    ASSERT_TRUE(QDir().rmdir(path()));
    EXPECT_TRUE(ini.refresh());
    EXPECT_TRUE(ini.sectionNames().isEmpty());
}

// A section changed after the load is written with the file's breaks; the
// untouched ones keep their bytes, odd breaks included.
TEST_F(IniFileTest, UntouchedSectionsKeepTheirBytes) {
    write("[A]\r\nx=1\r\n[B]\r\ny=2\n  [C]  \r\nz=3\r\n");
    IniFile ini(path());
    ASSERT_TRUE(ini.refresh());
    ini.setInteger("C", "z", 4);
    ASSERT_TRUE(ini.flush());
    EXPECT_EQ(read(), QByteArray("[A]\r\nx=1\r\n[B]\r\ny=2\r\n  [C]  \r\nz=4\r\n"));
    EXPECT_EQ(ini.keys("b"), QList<QByteArray>{"y"});
}

// Reading trims blanks and drops one pair of enclosing quotes; a value
// that has its own (a quoted path as a program's parameter) is written
// so that it reads back unchanged.
TEST_F(IniFileTest, ValuesWithTheirOwnQuotesAndBlanksReadBackAsTheyWere) {
    const QByteArray values[] = {"\"C:\\My Files\\a b.txt\"", " leading", "trailing ", "'x'", "\"", "\"\"",
                                 "\"a'", "plain", "", "  ", "\"\" \"\""};
    {
        IniFile ini(path());
        ini.refresh();
        int i = 0;
        for (const QByteArray &v : values)
            ini.setValue("S", "k" + QByteArray::number(i++), v);
        for (int k = 0; k < i; ++k)
            EXPECT_EQ(ini.readString("S", "k" + QByteArray::number(k)), values[k]) << "in memory: " << values[k].constData();
        ASSERT_TRUE(ini.flush());
    }
    IniFile back(path());
    back.refresh();
    int i = 0;
    for (const QByteArray &v : values)
        EXPECT_EQ(back.readString("S", "k" + QByteArray::number(i++)), v) << v.constData();
    EXPECT_TRUE(read().contains("\nk7=plain\n")) << "plain values stay unquoted";
}

// Files beyond the bounds are not read, read as empty, and are never
// written over; once they are back within the bounds they are read.
TEST_F(IniFileTest, FilesBeyondTheBoundsAreRefusedAndKept) {
    struct Case {
        const char *name;
        std::function<void()> make;
        const char *why;
    };
    const Case cases[] = {
        {"Size", [&] { write("[S]\nk=1\n"); QFile(path()).resize(IniFile::kMaxFileBytes + 1); }, "larger than 128 MB"},
        {"Lines", [&] { write("[S]\nk=1\n" + QByteArray(IniFile::kMaxLines, '\n')); }, "more than 1048576 lines"},
        // Beyond the allowance every file has, short lines count against the size.
        // 16 MB of 4-byte lines.
        {"ShortLines", [&] { write("[S]\nk=1\n" + QByteArray("a=b\n").repeated((4 << 20) - 2)); },
         "more than 2097152 lines"},
        {"Sections", [&] {
             QByteArray text = "[S]\nk=1\n";
             for (qsizetype i = 0; i < IniFile::kMaxSections; ++i)
                 text += "[" + QByteArray::number(i) + "]\n";
             write(text);
         }, "more than 65536 sections"},
    };
    for (const Case &c : cases) {
        c.make();
        const qint64 size = QFileInfo(path()).size();
        IniFile ini(path());
        EXPECT_FALSE(ini.refresh()) << c.name;
        EXPECT_TRUE(ini.readError().contains(QLatin1String(c.why))) << c.name << ": " << qPrintable(ini.readError());
        EXPECT_TRUE(ini.readError().contains(path())) << c.name;
        EXPECT_EQ(ini.readString("S", "k", "none"), "none") << c.name;
        ini.setValue("S", "k", "2");
        EXPECT_FALSE(ini.flush()) << c.name;
        EXPECT_EQ(QFileInfo(path()).size(), size) << c.name << ": the file is kept";

        write("[S]\nk=3\n");
        ini.refresh();
        EXPECT_TRUE(ini.readError().isEmpty()) << c.name;
        EXPECT_EQ(ini.readString("S", "k"), "3") << c.name;
    }
}

// A CR before the line break is dropped on reading: a value that ends in
// one (an imported "1\r") is written so that it reads back as it was,
// in either style of line breaks, and is never turned into a "1".
TEST_F(IniFileTest, ValuesEndingInACarriageReturnReadBackAsTheyWere) {
    const QByteArray values[] = {"1\r", "1\r\r", "\r", "a\rb", "1 \r", "\"1\r\""};
    for (const QByteArray &eol : {QByteArray("\n"), QByteArray("\r\n")}) {
        write("[S]" + eol + "x=0" + eol);
        {
            IniFile ini(path());
            ASSERT_TRUE(ini.refresh());
            int i = 0;
            for (const QByteArray &v : values)
                ini.setValue("S", "k" + QByteArray::number(i++), v);
            ASSERT_TRUE(ini.flush());
        }
        IniFile back(path());
        ASSERT_TRUE(back.refresh());
        int i = 0;
        for (const QByteArray &v : values)
            EXPECT_EQ(back.readString("S", "k" + QByteArray::number(i++)), v) << v.toHex().constData();
        EXPECT_FALSE(back.readBool("S", "k0", false)) << "\"1\\r\" is no number";
    }
}

// Sections short enough to be searched line by line and long ones searched
// through their index follow the same rules: any case, the first of
// repeated keys, new keys after the last key line, order kept.
TEST_F(IniFileTest, LargeSectionsKeepTheReadingRules) {
    for (const int filler : {2, 500}) {
        QByteArray text = "[S]\nDup=first\n";
        for (int i = 0; i < filler; ++i)
            text += "f" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\n";
        text += "DUP=second\nlast=x\n\n; trailing comment\n\n";
        write(text);
        IniFile ini(path());
        ASSERT_TRUE(ini.refresh());
        EXPECT_EQ(ini.readString("s", "dup"), "first") << filler;
        EXPECT_EQ(ini.readString("S", "F1"), "1") << filler;
        ini.setValue("S", "dUp", "changed");
        ini.setValue("S", "new", "n");
        ini.setValue("S", "NEW", "m");
        EXPECT_EQ(ini.readString("S", "Dup"), "changed") << filler;
        EXPECT_EQ(ini.readString("S", "new"), "m") << filler;
        ASSERT_TRUE(ini.flush());
        const QByteArray written = read();
        EXPECT_TRUE(written.startsWith("[S]\ndUp=changed\nf0=0\n")) << filler;
        EXPECT_TRUE(written.endsWith("DUP=second\nlast=x\n\n; trailing comment\nNEW=m\n\n")) << filler;
        const QList<QByteArray> keys = ini.keys("S");
        EXPECT_EQ(keys.size(), filler + 4) << filler;
        EXPECT_EQ(keys.last(), "NEW") << filler;
    }
}

// A section merged from another file: the first of repeated keys, with
// its value exactly as a reader of that file sees it, whether the
// section is new here or changes one that is here.
TEST_F(IniFileTest, MergedSectionsReadBackAsTheSourceReads) {
    const QString sourcePath = dir.filePath(QStringLiteral("source.ini"));
    QByteArray source = "[New]\r\nk=1\r\r\nK=2\r\nq=\" quoted \"\r\n[Old]\r\nk=1\r\r\nfresh=yes\r\n";
    source += "[Big]\r\n";
    for (int i = 0; i < 100; ++i)
        source += "key" + QByteArray::number(i % 70) + "=" + QByteArray::number(i) + "\r\n";
    ASSERT_TRUE(test::WriteBytes(sourcePath, source));
    IniFile from(sourcePath);
    ASSERT_TRUE(from.refresh());
    write("[Old]\nk=0\nkept=1\n");
    {
        IniFile ini(path());
        ASSERT_TRUE(ini.refresh());
        for (const QByteArray &name : {QByteArray("New"), QByteArray("Old"), QByteArray("Big")})
            ini.mergeSection(name, from.section(name));
        ASSERT_TRUE(ini.flush());
    }
    IniFile back(path());
    ASSERT_TRUE(back.refresh());
    for (const QByteArray &name : {QByteArray("New"), QByteArray("Old"), QByteArray("Big")})
        for (const QByteArray &key : from.keys(name))
            EXPECT_EQ(back.value(name, key), from.value(name, key)) << name.constData() << "/" << key.constData();
    EXPECT_EQ(back.readString("Old", "kept"), "1");
    EXPECT_EQ(back.keys("New"), QList<QByteArray>({"k", "q"}));
    EXPECT_EQ(back.keys("Big").size(), 70);
}

// A FIFO (or a device) where the file should be: refused at once, as
// unreadable, instead of waiting for a writer for ever.
TEST_F(IniFileTest, AFifoIsRefusedWithoutWaiting) {
    ASSERT_EQ(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
    auto refreshed = std::async(std::launch::async, [this] {
        IniFile ini(path());
        const bool ok = ini.refresh();
        return std::make_pair(ok, ini.errorString());
    });
    if (refreshed.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        // Let the blocked reader go before failing.
        const int writer = ::open(QFile::encodeName(path()).constData(), O_WRONLY | O_NONBLOCK);
        ::close(writer);
        ADD_FAILURE() << "the read waited on the FIFO";
    }
    const auto [ok, error] = refreshed.get();
    EXPECT_FALSE(ok);
    EXPECT_TRUE(error.contains(QLatin1String("not a regular file"))) << qPrintable(error);

    IniFile device(QStringLiteral("/dev/zero"));
    EXPECT_FALSE(device.refresh());
}

// Changes that would make the file one that is not read again (too many
// sections for its size) are not written: the file stays readable.
TEST_F(IniFileTest, AFileBeyondTheBoundsIsNeverWritten) {
    QByteArray text;
    for (int i = 0; i < 60000; ++i)
        text += "[" + QByteArray::number(i) + "]\n";
    write(text);
    IniFile ini(path());
    ASSERT_TRUE(ini.refresh());
    for (int i = 60000; i < IniFile::kMaxSections + 10; ++i)
        ini.setValue(QByteArray::number(i), "k", "1");
    EXPECT_FALSE(ini.flush());
    EXPECT_TRUE(ini.errorString().contains(QLatin1String("more than 65536 sections"))) << qPrintable(ini.errorString());
    EXPECT_EQ(read(), text);
    IniFile back(path());
    EXPECT_TRUE(back.refresh());
}

// The bound on lines holds for what a write would put on disk however the
// file grew: a file read at the bound is written back while its edits keep
// the count, and refused (left as it was) by any edit that adds a line.
TEST_F(IniFileTest, EditsThatGrowAFilePastTheLineBoundAreNotWritten) {
    struct Case {
        const char *name;
        std::function<void(IniFile &)> edit;
        bool written;
    };
    const QString otherPath = dir.filePath(QStringLiteral("other.ini"));
    ASSERT_TRUE(test::WriteBytes(otherPath, "[New]\nk=1\n"));
    IniFile other(otherPath);
    ASSERT_TRUE(other.refresh());
    const Case cases[] = {
        {"value changed in place", [](IniFile &ini) { ini.setValue("Small", "k", "2"); }, true},
        {"section removed, another as long added",
         [](IniFile &ini) {
             ini.removeSection("Small");
             ini.setValue("Other", "k", "1");
         },
         true},
        {"key added", [](IniFile &ini) { ini.setValue("Small", "j", "2"); }, false},
        {"section added", [](IniFile &ini) { ini.setValue("New", "k", "1"); }, false},
        {"section merged", [&](IniFile &ini) { ini.mergeSection("New", other.section("New")); }, false},
        {"value with a line break", [](IniFile &ini) { ini.setValue("Small", "k", "1\n2"); }, false},
    };
    for (const QByteArray &eol : {QByteArray("\n"), QByteArray("\r\n")}) {
        // Exactly as many line breaks as the bound allows.
        QByteArray text = "; top" + eol + "[Small]" + eol + "k=1" + eol + "[Big]" + eol;
        text += QByteArray("ab" + eol).repeated(IniFile::kMaxLines - 4);
        ASSERT_GT(text.size(), IniFile::kMaxLines);
        ASSERT_EQ(IniFile::maxLines(text.size()), IniFile::kMaxLines);
        for (const Case &c : cases) {
            write(text);
            IniFile ini(path());
            ASSERT_TRUE(ini.refresh()) << c.name;
            c.edit(ini);
            EXPECT_EQ(ini.flush(), c.written) << c.name << " " << eol.size();
            if (c.written)
                continue;
            EXPECT_TRUE(ini.errorString().contains(QLatin1String("more than 1048576 lines")))
                << c.name << ": " << qPrintable(ini.errorString());
            EXPECT_EQ(read(), text) << c.name;
        }
    }
}

// Removals leave lookups, walks and the written file as if each removed
// section had never been there, repeated names included, however many
// there are (removed sections are dropped from memory now and then).
TEST_F(IniFileTest, ManyRemovalsKeepLookupsAndTheWrittenFile) {
    // Names repeat: "s0" .. "s199", then "S0" .. "S99" once more.
    QList<std::pair<QByteArray, QByteArray>> model;
    for (int i = 0; i < 300; ++i)
        model.append({(i < 200 ? "s" : "S") + QByteArray::number(i % 200), QByteArray::number(i)});
    QByteArray text;
    for (const auto &[name, value] : model)
        text += "[" + name + "]\nv=" + value + "\n";
    write(text);
    IniFile ini(path());
    ASSERT_TRUE(ini.refresh());
    const auto firstValue = [&](const QByteArray &name) -> QByteArray {
        for (const auto &[n, v] : model)
            if (n.toLower() == name.toLower())
                return v;
        return "none";
    };
    // Every third name twice (first copies, then the repeats), then
    // others, with edits in between.
    int round = 0;
    for (const int offset : {0, 0, 1}) {
        ++round;
        for (int i = offset; i < 200; i += 3) {
            const QByteArray name = "s" + QByteArray::number(i);
            const auto at = std::find_if(model.begin(), model.end(),
                                         [&](const auto &e) { return e.first.toLower() == name; });
            EXPECT_EQ(ini.removeSection(name), at != model.end()) << name.constData();
            if (at != model.end())
                model.erase(at);
            if (i % 7 == 0) {
                ini.setValue("s" + QByteArray::number(i + 1), "v", "e" + QByteArray::number(i));
                const QByteArray edited = "s" + QByteArray::number(i + 1);
                const auto e = std::find_if(model.begin(), model.end(),
                                            [&](const auto &m) { return m.first.toLower() == edited; });
                if (e != model.end())
                    e->second = "e" + QByteArray::number(i);
                else
                    model.append({edited, "e" + QByteArray::number(i)});
            }
        }
        QList<QByteArray> visited;
        ini.forEachFirstSection([&](QByteArrayView name, const IniFile::SectionReader &section) {
            visited << name.toByteArray() + "=" + section.readString("v");
        });
        QList<QByteArray> expected;
        QSet<QByteArray> seen;
        for (const auto &[name, value] : model)
            if (!seen.contains(name.toLower())) {
                seen.insert(name.toLower());
                expected << name + "=" + value;
            }
        EXPECT_EQ(visited, expected) << round;
        EXPECT_EQ(ini.sectionCount(), model.size()) << round;
        for (int i = 0; i < 201; ++i) {
            const QByteArray name = "s" + QByteArray::number(i);
            EXPECT_EQ(ini.readString(name, "v", "none"), firstValue(name)) << name.constData();
        }
    }
    ASSERT_TRUE(ini.flush());
    QByteArray expectedText;
    QList<QByteArray> expectedNames;
    for (const auto &[name, value] : model) {
        expectedText += "[" + name + "]\nv=" + value + "\n";
        expectedNames << name;
    }
    EXPECT_EQ(read(), expectedText);
    EXPECT_EQ(ini.sectionNames(), expectedNames);
}

namespace {
// A file just past the size from which its text may be released, its
// sections alike but for their names and values.
QByteArray LargeFile(const QByteArray &eol) {
    QByteArray data = "; kept as it is" + eol;
    const QByteArray filler(600, 'x');
    for (int i = 0; data.size() <= IniFile::kReleasableFrom; ++i)
        data += "[" + QByteArray::number(i) + "]" + eol + "Value=" + QByteArray::number(i * 7) + eol +
                "Text=" + filler + eol + eol;
    return data;
}
} // namespace

// A large file's text set aside reads back for every use: lookups, edits
// and the write, which keeps every other byte of the file.
TEST_F(IniFileTest, ReleasedTextComesBackForEveryUse) {
    for (const QByteArray &eol : {QByteArray("\n"), QByteArray("\r\n")}) {
        const QByteArray original = LargeFile(eol);
        write(original);
        IniFile ini(path());
        ASSERT_TRUE(ini.refresh());
        const qsizetype sections = ini.sectionCount();
        ini.releaseText();
        ASSERT_TRUE(ini.textReleased());
        EXPECT_EQ(ini.sectionCount(), sections);
        EXPECT_EQ(ini.sectionNames().value(5), "5") << "names need no text";
        EXPECT_TRUE(ini.textReleased());
        // A lookup reads back its own section only; a walk, all of them.
        EXPECT_EQ(ini.readInteger("0", "Value", -1), 0);
        EXPECT_EQ(ini.readString("0", "Text"), QByteArray(600, 'x'));
        EXPECT_TRUE(ini.textReleased());
        EXPECT_EQ(ini.readInteger(QByteArray::number(sections - 1), "Value", -1), (sections - 1) * 7);
        qsizetype walked = 0;
        ini.forEachFirstSection([&](QByteArrayView, const IniFile::SectionReader &section) {
            walked += section.readString("Value").toInt() == walked * 7 ? 1 : 0;
        });
        EXPECT_EQ(walked, sections);
        EXPECT_FALSE(ini.textReleased());

        ini.releaseText();
        ini.setInteger("3", "Value", 4242);
        ASSERT_TRUE(ini.flush()) << qPrintable(ini.errorString());
        QByteArray expected = original;
        expected.replace("[3]" + eol + "Value=21" + eol, "[3]" + eol + "Value=4242" + eol);
        EXPECT_TRUE(read() == expected) << "every other byte kept";

        // Released again after the write: what comes back is the file as
        // first read, which the write renamed away, joined with the edit.
        ini.releaseText();
        ini.removeSection("4");
        ini.setInteger("2", "Value", 1);
        ASSERT_TRUE(ini.flush());
        expected.replace("[2]" + eol + "Value=14" + eol, "[2]" + eol + "Value=1" + eol);
        const qsizetype four = expected.indexOf("[4]" + eol);
        expected.remove(four, expected.indexOf("[5]" + eol) - four);
        EXPECT_TRUE(read() == expected);
        IniFile fresh(path());
        ASSERT_TRUE(fresh.refresh());
        EXPECT_EQ(fresh.sectionCount(), sections - 1);
    }
}

// A small file keeps its text: nothing to gain, and no descriptor kept.
TEST_F(IniFileTest, ASmallFileKeepsItsText) {
    write("[a]\nx=1\n");
    IniFile ini(path());
    ASSERT_TRUE(ini.refresh());
    ini.releaseText();
    EXPECT_FALSE(ini.textReleased());
    EXPECT_EQ(ini.readInteger("a", "x", 0), 1);
}

// The text comes back from the file as it was read, even once another
// file took its name; the very file read changed in place no longer fits
// the parse: it reads as not read, nothing is written, and the next
// refresh() reads it afresh.
TEST_F(IniFileTest, ReleasedTextComesFromTheFileAsRead) {
    const QByteArray original = LargeFile("\n");
    write(original);
    IniFile ini(path());
    ASSERT_TRUE(ini.refresh());
    ini.releaseText();
    const QString other = dir.filePath(QStringLiteral("other.ini"));
    ASSERT_TRUE(test::WriteBytes(other, "[0]\nValue=99\n"));
    ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path()).constData()), 0);
    EXPECT_EQ(ini.readInteger("1000", "Value", -1), 7000);

    write(original);
    ASSERT_TRUE(ini.refresh());
    ini.releaseText();
    ASSERT_TRUE(ini.textReleased());
    changeInPlace(original);
    EXPECT_EQ(ini.readInteger("1000", "Value", -1), -1) << "no value from a parse that no longer fits";
    EXPECT_FALSE(ini.readError().isEmpty());
    ini.setInteger("1", "Value", 5);
    EXPECT_FALSE(ini.flush());
    ASSERT_TRUE(ini.refresh());
    EXPECT_EQ(ini.readInteger("1000", "Value", -1), 7009);
}

// A change in place after an edit, before the write: the write, which
// copies the unchanged sections from the file read, refuses, and the
// changed file stays as it is.
TEST_F(IniFileTest, AReleasedTextChangedBeforeTheWriteIsNotWrittenOver) {
    const QByteArray original = LargeFile("\n");
    write(original);
    IniFile ini(path());
    ASSERT_TRUE(ini.refresh());
    ini.releaseText();
    ini.setInteger("1", "Value", 5);
    const QByteArray changed = changeInPlace(original);
    EXPECT_FALSE(ini.flush());
    EXPECT_FALSE(ini.readError().isEmpty());
    EXPECT_TRUE(read() == changed);
}

#pragma once
// INI file with the reading rules the program's files have always had:
// case-insensitive section and key names, the first match wins, blanks
// around names and values are trimmed, one pair of enclosing quotes is
// removed, bytes are kept as they are and lines the reader does not
// understand survive every write. Writes replace the whole file atomically
// (temporary file, flush, rename) so a crash never leaves a torn file.
//
// The parsed file is kept in memory; refresh() re-reads it when it changed
// on disk, so edits by other programs are seen before the next change.
//
// A file beyond what any store of the program becomes (larger than
// kMaxFileBytes, or with more lines or sections than maxLines() and
// maxSections() allow for its size) is not read: it reads as empty,
// readError() says why, and flush() refuses to write over it, so it is
// kept as it is.

#include "nextbreak.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace tikvane {

struct RegularFileRead;

class IniFile {
public:
    // A store of 100,000 alarms is about 75 MB, 4.5 million lines (16
    // bytes each on average) and 100,000 sections. Lines and sections are
    // what memory is spent on, so their number is bounded by the file's
    // size: the parsed file stays within a small multiple of it, however
    // short its lines.
    static constexpr qint64 kMaxFileBytes = 128 << 20;
    static constexpr qsizetype kMaxLines = 1 << 20;      // whatever the size
    static constexpr qsizetype kMaxSections = 1 << 16;   // whatever the size
    static constexpr qsizetype kMinBytesPerLine = 8;
    static constexpr qsizetype kMinBytesPerSection = 32;
    static constexpr qsizetype maxLines(qsizetype fileBytes) {
        return std::max(kMaxLines, fileBytes / kMinBytesPerLine);
    }
    static constexpr qsizetype maxSections(qsizetype fileBytes) {
        return std::max(kMaxSections, fileBytes / kMinBytesPerSection);
    }

    explicit IniFile(QString path);
    ~IniFile();
    // Parsed lines point into the file's buffer.
    IniFile(const IniFile &) = delete;
    IniFile &operator=(const IniFile &) = delete;

    // A file this large may set its text aside between uses (releaseText()).
    static constexpr qint64 kReleasableFrom = 16 << 20;
    // Gives the memory of the file's text back until it is next needed: a
    // store of 100,000 alarms is 75 MB of text that only the next write
    // uses. Any later use reads it back from the file as it was read,
    // which stays open for that (a rename or write since does not matter).
    // Only for a file of kReleasableFrom bytes or more with no unsaved
    // changes; a SectionReader taken before is no longer valid.
    void releaseText();
    bool textReleased() const { return m_textReleased; }

    const QString &path() const { return m_path; }

    // Re-reads the file when it is not loaded yet or changed on disk. A
    // missing file reads as empty; false when the file exists but cannot
    // be read (the content in memory is then left as it was), or when it
    // is beyond the bounds (it then reads as empty, see readError()).
    bool refresh();
    // Writes pending changes; false when the file could not be written,
    // or would be beyond the bounds a read allows (the changes stay
    // pending).
    bool flush();
    bool isDirty() const { return m_dirty; }
    // Whether the file was there when it was last read or written.
    bool existedOnDisk() const { return m_diskSize != -1; }
    // The system's reason for the last failed refresh() or flush().
    const QString &errorString() const { return m_error; }
    // Why the last refresh() did not read the file (it is beyond the
    // bounds), as a sentence for the user; empty when it was read.
    const QString &readError() const { return m_readError; }

    class SectionReader;
    // A section for many reads in a row; empty when there is no such section.
    SectionReader section(QByteArrayView name) const;

    QList<QByteArray> sectionNames() const;
    qsizetype sectionCount() const { return qsizetype(m_sections.size()) - m_removed; }
    // Every section a reader finds (the first of each name), in file
    // order, with its trimmed name: visit(QByteArrayView, const SectionReader &).
    template <typename Visit>
    void forEachFirstSection(Visit &&visit) const;
    // Key names of a section in file order.
    QList<QByteArray> keys(QByteArrayView section) const;

    std::optional<QByteArray> value(QByteArrayView section, QByteArrayView key) const;
    QByteArray readString(QByteArrayView section, QByteArrayView key, const QByteArray &fallback = {}) const;
    QString readText(QByteArrayView section, QByteArrayView key, const QString &fallback = {}) const;
    // Decimal, or hexadecimal after "$"/"0x"; the fallback when not an integer.
    qint32 readInteger(QByteArrayView section, QByteArrayView key, qint32 fallback) const;
    bool readBool(QByteArrayView section, QByteArrayView key, bool fallback) const;
    double readFloat(QByteArrayView section, QByteArrayView key, double fallback) const;

    // Changes in memory; flush() writes them.
    void setValue(QByteArrayView section, QByteArrayView key, const QByteArray &value);
    void setText(QByteArrayView section, QByteArrayView key, const QString &value);
    void setInteger(QByteArrayView section, QByteArrayView key, qint64 value);
    void setBool(QByteArrayView section, QByteArrayView key, bool value);
    // Removes the first section of that name; false when there is none.
    bool removeSection(QByteArrayView section);
    // Writes every key of `from` into `section` as setValue() would, in
    // the source's order, a repeated key once with the value a reader
    // finds. Nothing happens for a source without keys.
    void mergeSection(QByteArrayView section, const SectionReader &from);

    // Whether the file on disk is no longer the one last read or written.
    bool changedOnDisk() const { return diskChanged(); }

private:
    friend class SectionReader;
    // A key name compared and hashed without regard to ASCII case.
    struct KeyName {
        QByteArrayView name;
        static bool same(QByteArrayView a, QByteArrayView b) noexcept;
        static size_t hash(QByteArrayView name, size_t seed) noexcept;
        friend bool operator==(const KeyName &a, const KeyName &b) noexcept { return same(a.name, b.name); }
        friend size_t qHash(const KeyName &key, size_t seed) noexcept { return hash(key.name, seed); }
    };
    // Key names seen so far: a few in a list, many in a hash.
    class KeySet {
    public:
        // False when the key was there already.
        bool insert(QByteArrayView key);
    private:
        std::vector<QByteArrayView> m_few;
        QSet<KeyName> m_many;
    };

    // Lines read from the file point into the file's bytes, kept whole in
    // memory: a store of many thousand sections loads without a copy per
    // line. A line this program writes keeps its own text.
    struct Line {
        QByteArrayView raw;       // as written in the file, without its break
        qint32 keyPos = -1;       // trimmed key within raw; -1 when no key line
        qint32 keyLen = 0;
        qint32 valuePos = 0;      // trimmed value within raw, quotes removed
        qint32 valueLen = 0;
        QByteArray own;           // the text of a line written here

        bool isKey() const { return keyPos >= 0; }
        QByteArrayView key() const { return raw.sliced(keyPos, keyLen); }
        QByteArrayView value() const { return raw.sliced(valuePos, valueLen); }
    };
    // A section's lines are split up only when it is first changed or
    // looked up key by key; until then its body is read as it lies.
    struct Section {
        QByteArrayView header;    // raw header line
        QByteArrayView name;      // trimmed name, within header
        QByteArray ownHeader;     // the header of a section written here
        QByteArrayView body;      // the lines as read, until split up
        bool split = false;
        // Bytes from the header on that the section takes in the text read
        // (0 for one made here): what a released text gives back for it.
        qint32 extentSize = 0;
        std::vector<Line> lines;  // once split up
        // The section exactly as it will be written (header, lines, each
        // with its break) while it is unchanged: a large file whose one
        // section changed is written without rebuilding the rest.
        mutable QByteArrayView text;
        mutable QByteArray built;
        // Line breaks in `text`, counted when it is set: the bound on lines
        // is checked on every write without reading the whole file again.
        mutable qsizetype textBreaks = 0;
        // The bytes of a section added whole (header, lines, breaks).
        QByteArray ownText;
        // Position of each key line (the first of repeated keys), made
        // when a large section is first searched: a section of many keys
        // is merged in time linear in their number.
        mutable QHash<KeyName, qint32> keyIndex;
        mutable bool indexed = false;
        // Removed, and left empty in its place until the next compaction:
        // removing a section moves no other one.
        bool removed = false;
        // The release after which its text was last given back.
        mutable quint32 backAfterRelease = 0;
    };
    // Below this many lines a section is searched line by line.
    static constexpr size_t kIndexedFrom = 64;

    static Line makeLine(QByteArrayView raw);
    static void setOwnText(Line &line, QByteArray text);
    // The lines of `body`, each without its break.
    template <typename Visit>
    static void forEachRawLine(QByteArrayView body, Visit &&visit);
    static void splitLines(const Section &section);
    void parse();
    bool isFirstOfName(size_t index) const;
    void refuseToRead(const QString &why);
    void rebuildIndex();
    // Drops the removed sections once they are many.
    void compactIfSparse();
    const Section *findSection(QByteArrayView name) const;
    Section *findSection(QByteArrayView name);
    const Line *findKey(const Section &section, QByteArrayView key) const;
    static qsizetype keyPosition(const Section &section, QByteArrayView key);
    static QByteArray writtenValue(QByteArrayView value);
    std::vector<QByteArrayView> pieces(QByteArray &preamble) const;
    // Why a file of these pieces would not be read; empty when it would.
    QString beyondBounds(const std::vector<QByteArrayView> &parts, QByteArrayView preamble) const;
    bool diskChanged() const;
    void rememberDiskState();
    // Reads released text back; when the file read changed since, the
    // file reads as not read (see readError()) instead of as mixed bytes.
    void ensureText() const;
    // The same for one section's text only; false when the file read
    // changed (every section is then gone).
    bool ensureSectionText(const Section &section) const;
    // One section's text read back unless it is already; false when the
    // file read changed, with nothing else changed.
    bool readBackSection(const Section &section) const;
    // What a write of the released text reads from memory: the preamble
    // and the sections changed since. False when the file read changed.
    bool readBackChangedText() const;
    // The pages holding [from, to) read back from the file read; false,
    // with nothing else changed, when that file no longer holds them.
    bool readBack(const char *from, const char *to) const;
    bool textFileUnchanged() const;
    // The file read changed in place: it reads as not read.
    void forgetChangedText() const;
    void closeTextFile();
    void keepTextFile(const RegularFileRead &read);
    // Section names kept apart from the text, so that lookups by name
    // need no text read back.
    QByteArrayView keepName(QByteArrayView name);

    QString m_path;
    QString m_error;
    QByteArray m_data;                          // the file as last read
    std::vector<Line> m_preamble;
    std::vector<Section> m_sections;
    qsizetype m_removed = 0;                    // removed ones in m_sections
    // Name (any case) -> index. Keys are the sections' own names, so the
    // index of a large store costs no copy of them.
    QHash<KeyName, size_t> m_firstSection;
    QByteArray m_eol = "\n";
    bool m_loaded = false;
    bool m_dirty = false;
    qint64 m_diskSize = -1;
    qint64 m_diskMtimeNs = -1;
    quint64 m_diskInode = 0;
    QString m_readError;
    // The file as read, kept open while its text may be released.
    int m_textFd = -1;
    qint64 m_textMtimeNs = -1;
    mutable bool m_textReleased = false;
    quint32 m_releases = 0;
    std::vector<std::unique_ptr<char[]>> m_nameChunks;
    char *m_nameChunkNext = nullptr;
    size_t m_nameChunkFree = 0;
};

template <typename Visit>
void IniFile::forEachRawLine(QByteArrayView body, Visit &&visit) {
    const char *p = body.data();
    const char *const end = p + body.size();
    while (p < end) {
        const char *lineEnd = NextBreak(p, end);
        QByteArrayView line(p, lineEnd - p);
        if (!line.isEmpty() && line.back() == '\r')
            line.chop(1);
        visit(line);
        p = lineEnd + 1;
    }
}

class IniFile::SectionReader {
public:
    bool exists() const { return m_section != nullptr; }
    std::optional<QByteArray> value(QByteArrayView key) const;
    QByteArray readString(QByteArrayView key, const QByteArray &fallback = {}) const;
    QString readText(QByteArrayView key, const QString &fallback = {}) const;
    qint32 readInteger(QByteArrayView key, qint32 fallback) const;
    bool readBool(QByteArrayView key, bool fallback) const;
    double readFloat(QByteArrayView key, double fallback) const;
    // Every key line in file order, with its trimmed key and value, a
    // repeated key only the first time: the values reads find.
    template <typename Visit>
    void forEachFirstValue(Visit &&visit) const {
        IniFile::KeySet seen;
        forEachValue([&](QByteArrayView key, QByteArrayView value) {
            if (seen.insert(key))
                visit(key, value);
        });
    }
    // Every key line in file order, with its trimmed key and value (a
    // repeated key comes again: the first is the one reads find).
    template <typename Visit>
    void forEachValue(Visit &&visit) const {
        if (!m_section)
            return;
        if (m_section->split) {
            for (const Line &line : m_section->lines)
                if (line.isKey())
                    visit(line.key(), line.value());
            return;
        }
        IniFile::forEachRawLine(m_section->body, [&](QByteArrayView raw) {
            const Line line = IniFile::makeLine(raw);
            if (line.isKey())
                visit(line.key(), line.value());
        });
    }

private:
    friend class IniFile;
    SectionReader(const IniFile *file, const Section *section) : m_file(file), m_section(section) {}
    const IniFile *m_file;
    const Section *m_section;
};

template <typename Visit>
void IniFile::forEachFirstSection(Visit &&visit) const {
    ensureText();
    // Without repeated names every section is the first of its name.
    const bool repeats = m_firstSection.size() != sectionCount();
    for (size_t i = 0; i < m_sections.size(); ++i)
        if (!m_sections[i].removed && (!repeats || isFirstOfName(i)))
            visit(m_sections[i].name, SectionReader(this, &m_sections[i]));
}

} // namespace tikvane

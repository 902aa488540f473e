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
// A file larger than any store of the program becomes (kMaxFileBytes, or
// more than kMaxLines lines or kMaxSections sections) is not read: it
// reads as empty, readError() says why, and flush() refuses to write over
// it, so it is kept as it is.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>
#include <vector>

namespace tikvane {

class IniFile {
public:
    // A store of ten thousand alarms is about 6 MB, 450,000 lines and
    // 10,000 sections. Within these bounds the parsed file takes the
    // file's size plus some 40 bytes a line.
    static constexpr qint64 kMaxFileBytes = 32 << 20;
    static constexpr qsizetype kMaxLines = 1 << 20;
    static constexpr qsizetype kMaxSections = 1 << 16;

    explicit IniFile(QString path);
    // Parsed lines point into the file's buffer, which a copy would share
    // behind their back.
    IniFile(const IniFile &) = delete;
    IniFile &operator=(const IniFile &) = delete;

    const QString &path() const { return m_path; }

    // Re-reads the file when it is not loaded yet or changed on disk.
    void refresh();
    // Writes pending changes; false when the file could not be written,
    // or was not read (readError()).
    bool flush();

    // Why the last refresh() did not read the file, as a sentence for the
    // user; empty when it was read (a missing file is no error).
    const QString &readError() const { return m_readError; }

    class SectionReader;
    // A section for many reads in a row; empty when there is no such section.
    SectionReader section(QByteArrayView name) const;

    QList<QByteArray> sectionNames() const;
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

private:
    friend class SectionReader;
    // A line as written, with its key (trimmed) and value (trimmed, quotes
    // removed) as spans of it. Lines read from the file share its buffer.
    struct Line {
        QByteArray raw;
        qint32 keyPos = 0, keyLength = 0;   // no key: length 0
        qint32 valuePos = 0, valueLength = 0;
        static Line parse(QByteArray raw);
        bool hasKey() const { return keyLength > 0; }
        QByteArrayView key() const { return QByteArrayView(raw).sliced(keyPos, keyLength); }
        QByteArrayView value() const { return QByteArrayView(raw).sliced(valuePos, valueLength); }
    };
    struct Section {
        QByteArray header;   // raw header line
        QByteArray name;     // trimmed name
        std::vector<Line> lines;
        // The section as written, kept between writes: a large file whose
        // one section changed is written without rebuilding the rest.
        mutable QByteArray text;
        mutable bool textValid = false;
    };

    void parse(const QByteArray &data);
    QByteArray readBounded();
    void refuseToRead(const QString &why);
    void rebuildIndex();
    const Section *findSection(QByteArrayView name) const;
    Section *findSection(QByteArrayView name);
    const Line *findKey(const Section &section, QByteArrayView key) const;
    QByteArray serialize() const;
    bool diskChanged() const;
    void rememberDiskState();

    QString m_path;
    QByteArray m_data;   // the file as read; parsed lines point into it
    std::vector<Line> m_preamble;
    std::vector<Section> m_sections;
    QHash<QByteArray, size_t> m_firstSection;   // lower-case name -> index
    QByteArray m_eol = "\n";
    bool m_loaded = false;
    bool m_dirty = false;
    qint64 m_diskSize = -1;
    qint64 m_diskMtimeNs = -1;
    quint64 m_diskInode = 0;
    QString m_readError;
};

class IniFile::SectionReader {
public:
    bool exists() const { return m_section != nullptr; }
    std::optional<QByteArray> value(QByteArrayView key) const;
    QByteArray readString(QByteArrayView key, const QByteArray &fallback = {}) const;
    QString readText(QByteArrayView key, const QString &fallback = {}) const;
    qint32 readInteger(QByteArrayView key, qint32 fallback) const;
    bool readBool(QByteArrayView key, bool fallback) const;
    double readFloat(QByteArrayView key, double fallback) const;

private:
    friend class IniFile;
    SectionReader(const IniFile *file, const Section *section) : m_file(file), m_section(section) {}
    const IniFile *m_file;
    const Section *m_section;
};

} // namespace tikvane

#include "inifile.h"

#include "atomicfile.h"
#include "regularfile.h"
#include "valuetext.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tikvane {

namespace {

bool equalsIgnoreCase(QByteArrayView a, QByteArrayView b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

QByteArrayView trimmed(QByteArrayView s) {
    qsizetype b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.sliced(b, e - b);
}

QByteArrayView unquoted(QByteArrayView v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.sliced(1, v.size() - 2);
    return v;
}

// Scans run at memchr's speed: a large file is read once more at most.
// (memchr is never given the null pointer of an empty file.)
bool containsCrLf(const char *p, const char *end) {
    while (p < end && (p = static_cast<const char *>(std::memchr(p, '\r', size_t(end - p)))) && ++p < end)
        if (*p == '\n')
            return true;
    return false;
}

// How many lines start with `c`: when `c` is '[', the sections of a file
// but those whose header starts after blanks.
qsizetype countAfterBreak(const char *begin, const char *end, char c) {
    qsizetype n = begin < end && *begin == c;
    for (const char *p = begin; p < end && (p = static_cast<const char *>(std::memchr(p, c, size_t(end - p)))); ++p)
        n += p > begin && p[-1] == '\n';
    return n;
}

qsizetype countBreaks(QByteArrayView text) {
    return std::count(text.cbegin(), text.cend(), '\n');
}

bool statFile(const QString &path, struct stat &st) {
    return ::stat(QFile::encodeName(path).constData(), &st) == 0;
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

IniFile::~IniFile() { closeTextFile(); }

void IniFile::closeTextFile() {
    if (m_textFd >= 0)
        ::close(m_textFd);
    m_textFd = -1;
    m_textReleased = false;
}

namespace {
// The whole pages inside a buffer: what can be given back without
// touching the allocator's own bytes around it.
std::pair<char *, size_t> InnerPages(char *begin, size_t size) {
    const auto page = uintptr_t(::sysconf(_SC_PAGESIZE));
    const uintptr_t first = (uintptr_t(begin) + page - 1) & ~(page - 1);
    const uintptr_t last = (uintptr_t(begin) + size) & ~(page - 1);
    if (last <= first)
        return {nullptr, 0};
    return {reinterpret_cast<char *>(first), size_t(last - first)};
}
} // namespace

// Only a file large enough to be worth releasing keeps its descriptor,
// with its time from before the read: a write during the read shows as a
// change when the text is read back.
void IniFile::keepTextFile(const RegularFileRead &read) {
    if (read.fd < 0)
        return;
    if (read.data.size() < kReleasableFrom) {
        ::close(read.fd);
        return;
    }
    m_textFd = read.fd;
    m_textMtimeNs = read.modifiedNs;
}

void IniFile::releaseText() {
    // Already released: what was read back for changes since goes again.
    if (m_textFd < 0 || m_dirty || !m_readError.isEmpty() || m_data.size() < kReleasableFrom)
        return;
    // Nothing else shares the buffer: it was read here and never copied.
    const auto [pages, size] = InnerPages(const_cast<char *>(m_data.constData()), size_t(m_data.size()));
    if (size == 0 || ::madvise(pages, size, MADV_DONTNEED) != 0)
        return;
    m_textReleased = true;
    ++m_releases;
}

bool IniFile::textFileUnchanged() const {
    struct stat st {};
    // Not the change time: a write here renames over the file, which
    // changes that of the file read.
    return ::fstat(m_textFd, &st) == 0 && st.st_size == m_data.size() && Nanoseconds(st.st_mtim) == m_textMtimeNs;
}

bool IniFile::readBack(const char *from, const char *to) const {
    char *const base = const_cast<char *>(m_data.constData());
    const auto [pages, size] = InnerPages(base, size_t(m_data.size()));
    const auto page = uintptr_t(::sysconf(_SC_PAGESIZE));
    // Bytes outside the whole pages were never given back.
    const uintptr_t first = std::max(uintptr_t(from) & ~(page - 1), uintptr_t(pages));
    const uintptr_t last = std::min((uintptr_t(to) + page - 1) & ~(page - 1), uintptr_t(pages) + size);
    if (last <= first)
        return true;
    if (!textFileUnchanged())
        return false;
    char *const at = reinterpret_cast<char *>(first);
    const size_t length = size_t(last - first);
    for (size_t done = 0; done < length;) {
        const ssize_t n = ::pread(m_textFd, at + done, length - done, off_t(at - base) + off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

void IniFile::forgetChangedText() const {
    // Only an edit of the very file read, in place, gets here: its parse
    // no longer fits the bytes, so it is read afresh before any change.
    auto *self = const_cast<IniFile *>(this);
    self->m_readError = QStringLiteral("%1 changed on disk while Tikvane held it. It is read again before the next change.")
                            .arg(QDir::toNativeSeparators(m_path));
    self->m_preamble.clear();
    self->m_sections.clear();
    self->m_removed = 0;
    self->m_data.clear();
    self->rebuildIndex();
    self->m_loaded = false;
    self->m_dirty = false;
    self->closeTextFile();
}

void IniFile::ensureText() const {
    if (!m_textReleased)
        return;
    const char *const begin = m_data.constData();
    if (readBack(begin, begin + m_data.size()))
        m_textReleased = false;
    else
        forgetChangedText();
}

bool IniFile::readBackSection(const Section &section) const {
    if (!m_textReleased || section.extentSize == 0 || section.backAfterRelease == m_releases)
        return true;
    if (!readBack(section.header.data(), section.header.data() + section.extentSize))
        return false;
    section.backAfterRelease = m_releases;
    return true;
}

bool IniFile::ensureSectionText(const Section &section) const {
    if (readBackSection(section))
        return true;
    forgetChangedText();
    return false;
}

bool IniFile::readBackChangedText() const {
    if (!m_preamble.empty() && !readBack(m_data.constData(), m_preamble.back().raw.data() + m_preamble.back().raw.size()))
        return false;
    for (const Section &s : m_sections)
        if (!s.removed && s.text.isNull() && !readBackSection(s))
            return false;
    return true;
}

QByteArrayView IniFile::keepName(QByteArrayView name) {
    constexpr size_t kChunk = 64 << 10;
    const size_t n = size_t(name.size());
    if (n == 0)
        return name;
    if (n > m_nameChunkFree) {
        const size_t size = std::max(kChunk, n);
        m_nameChunks.push_back(std::make_unique<char[]>(size));
        m_nameChunkNext = m_nameChunks.back().get();
        m_nameChunkFree = size;
    }
    char *const at = m_nameChunkNext;
    std::memcpy(at, name.data(), n);
    m_nameChunkNext += n;
    m_nameChunkFree -= n;
    return QByteArrayView(at, qsizetype(n));
}

bool IniFile::diskChanged() const {
    struct stat st {};
    if (!statFile(m_path, st))
        return m_diskSize != -1;
    const qint64 mtime = Nanoseconds(st.st_mtim);
    return st.st_size != m_diskSize || mtime != m_diskMtimeNs || st.st_ino != m_diskInode;
}

void IniFile::rememberDiskState() {
    struct stat st {};
    if (!statFile(m_path, st)) {
        m_diskSize = -1;
        m_diskMtimeNs = -1;
        m_diskInode = 0;
        return;
    }
    m_diskSize = st.st_size;
    m_diskMtimeNs = Nanoseconds(st.st_mtim);
    m_diskInode = st.st_ino;
}

bool IniFile::refresh() {
    // Our own unsaved changes win until flush(); those made while the file
    // was refused can never be written and give way to the file.
    if (m_loaded && m_dirty && m_readError.isEmpty())
        return true;
    if (m_loaded && !diskChanged())
        return true;
    // Only a file that is not there reads as empty; any other failure (no
    // permission, an I/O error, a folder or a FIFO in its place) is
    // reported, so that nobody takes an unreadable file for an empty one
    // and writes over it.
    RegularFileRead read = ReadRegularFile(m_path, kMaxFileBytes, true);
    if (read.status == RegularFileRead::Failed) {
        m_error = read.error;
        return false;
    }
    closeTextFile();
    keepTextFile(read);
    QByteArray data = std::move(read.data);
    m_readError.clear();
    if (read.status == RegularFileRead::TooLarge)
        refuseToRead(QStringLiteral("it is larger than %1 MB").arg(kMaxFileBytes >> 20));
    if (!m_readError.isEmpty())
        data.clear();
    m_data = std::move(data);
    parse();   // refuses a file of too many lines or sections
    if (!m_readError.isEmpty()) {
        // Reads as empty, is never written over and is looked at again
        // next time.
        closeTextFile();
        m_error = m_readError;
        m_loaded = false;
        m_dirty = false;
        return false;
    }
    rememberDiskState();
    m_loaded = true;
    m_dirty = false;
    return true;
}

void IniFile::refuseToRead(const QString &why) {
    m_readError = QStringLiteral("%1 was not read: %2, more than any file of Tikvane reaches. It is left as it is.")
                      .arg(QDir::toNativeSeparators(m_path), why);
}

IniFile::Line IniFile::makeLine(QByteArrayView raw) {
    Line entry;
    entry.raw = raw;
    // A key is a few bytes: a plain scan, not a call per line.
    const qsizetype eq = std::find(raw.begin(), raw.end(), '=') - raw.begin();
    if (eq <= 0 || eq == raw.size())
        return entry;
    const QByteArrayView key = trimmed(raw.first(eq));
    if (key.isEmpty())
        return entry;
    const QByteArrayView value = unquoted(trimmed(raw.sliced(eq + 1)));
    entry.keyPos = qint32(key.data() - raw.data());
    entry.keyLen = qint32(key.size());
    entry.valuePos = qint32(value.data() - raw.data());
    entry.valueLen = qint32(value.size());
    return entry;
}

void IniFile::setOwnText(Line &line, QByteArray text) {
    line = makeLine(QByteArrayView());
    line.own = std::move(text);
    const Line parsed = makeLine(line.own);
    line.raw = parsed.raw;
    line.keyPos = parsed.keyPos;
    line.keyLen = parsed.keyLen;
    line.valuePos = parsed.valuePos;
    line.valueLen = parsed.valueLen;
}

// Splits the file into the preamble and sections; the lines of a section
// are split up later, when they are needed.
void IniFile::parse() {
    m_preamble.clear();
    m_sections.clear();
    m_removed = 0;
    m_nameChunks.clear();
    m_nameChunkNext = nullptr;
    m_nameChunkFree = 0;
    const QByteArrayView data(m_data);
    const char *const begin = data.data();
    const char *const end = begin + data.size();
    const bool crlf = containsCrLf(begin, end);
    m_eol = crlf ? QByteArray("\r\n") : QByteArray("\n");
    // Room for the sections and some more: alarms added later do not move
    // every section of a large store at once.
    const qsizetype headers = std::min(countAfterBreak(begin, end, '['), maxSections(data.size()));
    m_sections.reserve(size_t(headers + headers / 8 + 16));
    // Whether the current section's bytes are exactly what writing it
    // gives: every line ends with the file's own break.
    const char *sectionStart = begin;
    const char *bodyStart = begin;
    bool verbatim = false;
    // Lines and sections are counted as they are met: a file beyond the
    // bounds is refused without a pass of its own.
    const qsizetype lineLimit = maxLines(data.size());
    const qsizetype sectionLimit = maxSections(data.size());
    qsizetype lines = 0;
    qsizetype linesBeforeSection = 0;
    // `linesBefore`: the breaks counted before the section's end.
    const auto closeSection = [&](const char *sectionEnd, qsizetype linesBefore) {
        if (m_sections.empty())
            return;
        Section &s = m_sections.back();
        s.body = QByteArrayView(bodyStart, sectionEnd - bodyStart);
        s.extentSize = qint32(sectionEnd - sectionStart);
        if (verbatim) {
            s.text = QByteArrayView(sectionStart, sectionEnd - sectionStart);
            s.textBreaks = linesBefore - linesBeforeSection;
        }
    };
    const auto refuse = [this](const QString &why) {
        refuseToRead(why);
        m_preamble.clear();
        m_sections.clear();
        m_data.clear();
        rebuildIndex();
    };
    for (const char *p = begin; p < end;) {
        const char *breakAt = NextBreak(p, end);
        if (breakAt == end)
            breakAt = nullptr;
        if (breakAt && ++lines > lineLimit)
            return refuse(QStringLiteral("it has more than %1 lines").arg(lineLimit));
        const char *lineEnd = breakAt ? breakAt : end;
        if (lineEnd > p && lineEnd[-1] == '\r')
            --lineEnd;
        const bool verbatimLine = breakAt && lineEnd == (crlf ? breakAt - 1 : breakAt);
        const char *first = p;
        while (first < lineEnd && (*first == ' ' || *first == '\t'))
            ++first;
        const QByteArrayView line(p, lineEnd - p);
        const char *next = breakAt ? breakAt + 1 : end;
        if (first < lineEnd && *first == '[') {
            const qsizetype linesBeforeHeader = lines - (breakAt ? 1 : 0);
            closeSection(p, linesBeforeHeader);
            linesBeforeSection = linesBeforeHeader;
            if (qsizetype(m_sections.size()) == sectionLimit)
                return refuse(QStringLiteral("it has more than %1 sections").arg(sectionLimit));
            const QByteArrayView t = trimmed(line);
            const qsizetype close = t.indexOf(']');
            const QByteArrayView name = close < 0 ? t.sliced(1) : t.sliced(1, close - 1);
            Section &section = m_sections.emplace_back();
            section.header = line;
            section.name = keepName(trimmed(name));
            sectionStart = p;
            bodyStart = next;
            verbatim = verbatimLine;
        } else if (m_sections.empty()) {
            m_preamble.push_back(makeLine(line));
        } else {
            verbatim = verbatim && verbatimLine;
        }
        p = next;
    }
    closeSection(end, lines);
    rebuildIndex();
}

void IniFile::splitLines(const Section &section) {
    if (section.split)
        return;
    auto &s = const_cast<Section &>(section);
    forEachRawLine(s.body, [&](QByteArrayView raw) { s.lines.push_back(makeLine(raw)); });
    s.split = true;
    s.body = {};
}

void IniFile::rebuildIndex() {
    m_firstSection.clear();
    m_firstSection.reserve(qsizetype(m_sections.size()));
    // Backwards, so that the first of a repeated name is what stays (its
    // key stays a later copy's name; repeats come only from a read file,
    // whose names live until the next read).
    for (size_t i = m_sections.size(); i-- > 0;)
        m_firstSection.insert(KeyName{m_sections[i].name}, i);
}

bool IniFile::isFirstOfName(size_t index) const {
    return m_firstSection.value(KeyName{m_sections[index].name}, index) == index;
}

const IniFile::Section *IniFile::findSection(QByteArrayView name) const {
    const auto it = m_firstSection.constFind(KeyName{trimmed(name)});
    return it == m_firstSection.constEnd() ? nullptr : &m_sections[*it];
}

IniFile::Section *IniFile::findSection(QByteArrayView name) {
    return const_cast<Section *>(std::as_const(*this).findSection(name));
}

bool IniFile::KeyName::same(QByteArrayView a, QByteArrayView b) noexcept { return equalsIgnoreCase(a, b); }

size_t IniFile::KeyName::hash(QByteArrayView name, size_t seed) noexcept {
    // FNV-1a over the lower-case bytes.
    size_t h = 14695981039346656037ULL ^ seed;
    for (char c : name) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        h = (h ^ uchar(c)) * 1099511628211ULL;
    }
    return h;
}

bool IniFile::KeySet::insert(QByteArrayView key) {
    constexpr size_t kFew = 32;
    if (m_many.isEmpty()) {
        for (QByteArrayView seen : m_few)
            if (equalsIgnoreCase(seen, key))
                return false;
        m_few.push_back(key);
        if (m_few.size() > kFew) {
            for (QByteArrayView seen : m_few)
                m_many.insert(KeyName{seen});
            m_few.clear();
        }
        return true;
    }
    const qsizetype before = m_many.size();
    m_many.insert(KeyName{key});
    return m_many.size() != before;
}

qsizetype IniFile::keyPosition(const Section &section, QByteArrayView key) {
    const std::vector<Line> &lines = section.lines;
    if (lines.size() < kIndexedFrom) {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].isKey() && equalsIgnoreCase(lines[i].key(), key))
                return qsizetype(i);
        return -1;
    }
    if (!section.indexed) {
        section.keyIndex.clear();
        section.keyIndex.reserve(qsizetype(lines.size()));
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].isKey() && !section.keyIndex.contains(KeyName{lines[i].key()}))
                section.keyIndex.insert(KeyName{lines[i].key()}, qint32(i));
        section.indexed = true;
    }
    return section.keyIndex.value(KeyName{key}, -1);
}

const IniFile::Line *IniFile::findKey(const Section &section, QByteArrayView key) const {
    splitLines(section);
    const qsizetype at = keyPosition(section, key);
    return at < 0 ? nullptr : &section.lines[size_t(at)];
}

QList<QByteArray> IniFile::sectionNames() const {
    QList<QByteArray> names;
    names.reserve(qsizetype(m_sections.size()));
    for (const Section &s : m_sections)
        if (!s.removed)
            names.append(s.name.toByteArray());
    return names;
}

QList<QByteArray> IniFile::keys(QByteArrayView section) const {
    QList<QByteArray> out;
    this->section(section).forEachValue([&](QByteArrayView key, QByteArrayView) { out.append(key.toByteArray()); });
    return out;
}

IniFile::SectionReader IniFile::section(QByteArrayView name) const {
    const Section *s = findSection(name);
    if (s && !ensureSectionText(*s))
        s = nullptr;
    return SectionReader(this, s);
}

std::optional<QByteArray> IniFile::SectionReader::value(QByteArrayView key) const {
    if (!m_section)
        return std::nullopt;
    const Line *l = m_file->findKey(*m_section, trimmed(key));
    if (!l)
        return std::nullopt;
    return l->value().toByteArray();
}

QByteArray IniFile::SectionReader::readString(QByteArrayView key, const QByteArray &fallback) const {
    return value(key).value_or(fallback);
}

QString IniFile::SectionReader::readText(QByteArrayView key, const QString &fallback) const {
    const auto v = value(key);
    return v ? QString::fromUtf8(*v) : fallback;
}

qint32 IniFile::SectionReader::readInteger(QByteArrayView key, qint32 fallback) const {
    const auto v = value(key);
    return v ? ParseIntegerOr(*v, fallback) : fallback;
}

bool IniFile::SectionReader::readBool(QByteArrayView key, bool fallback) const {
    return readInteger(key, fallback ? 1 : 0) != 0;
}

double IniFile::SectionReader::readFloat(QByteArrayView key, double fallback) const {
    const auto v = value(key);
    return v ? ParseFloat(*v).value_or(fallback) : fallback;
}

std::optional<QByteArray> IniFile::value(QByteArrayView section, QByteArrayView key) const {
    return this->section(section).value(key);
}

QByteArray IniFile::readString(QByteArrayView section, QByteArrayView key, const QByteArray &fallback) const {
    return this->section(section).readString(key, fallback);
}

QString IniFile::readText(QByteArrayView section, QByteArrayView key, const QString &fallback) const {
    return this->section(section).readText(key, fallback);
}

qint32 IniFile::readInteger(QByteArrayView section, QByteArrayView key, qint32 fallback) const {
    return this->section(section).readInteger(key, fallback);
}

bool IniFile::readBool(QByteArrayView section, QByteArrayView key, bool fallback) const {
    return this->section(section).readBool(key, fallback);
}

double IniFile::readFloat(QByteArrayView section, QByteArrayView key, double fallback) const {
    return this->section(section).readFloat(key, fallback);
}

void IniFile::setValue(QByteArrayView section, QByteArrayView key, const QByteArray &value) {
    Section *s = findSection(section);
    // (The file read changed in place: it now reads as empty.)
    if (s && !ensureSectionText(*s))
        s = nullptr;
    if (!s) {
        Section added;
        added.ownHeader = "[" + section.toByteArray() + "]";
        added.header = added.ownHeader;
        added.name = trimmed(added.header.sliced(1, added.header.size() - 2));
        added.split = true;
        m_sections.push_back(std::move(added));
        m_firstSection.insert(KeyName{m_sections.back().name}, m_sections.size() - 1);
        s = &m_sections.back();
    }
    splitLines(*s);
    s->text = {};
    s->built.clear();
    Line line;
    setOwnText(line, key.toByteArray() + '=' + writtenValue(value));
    m_dirty = true;
    const qsizetype at = keyPosition(*s, trimmed(key));
    if (at >= 0) {
        // The index holds the old line's name, which goes with it.
        if (s->indexed)
            s->keyIndex.remove(KeyName{s->lines[size_t(at)].key()});
        s->lines[size_t(at)] = std::move(line);
        if (s->indexed)
            s->keyIndex.insert(KeyName{s->lines[size_t(at)].key()}, qint32(at));
        return;
    }
    // New keys go after the last key line, before trailing blank lines
    // (so no key line moves).
    auto pos = s->lines.end();
    while (pos != s->lines.begin() && trimmed((pos - 1)->raw).isEmpty())
        --pos;
    const auto inserted = s->lines.insert(pos, std::move(line));
    if (s->indexed && inserted->isKey())
        s->keyIndex.insert(KeyName{inserted->key()}, qint32(inserted - s->lines.begin()));
}

// Reading trims blanks, removes one pair of enclosing quotes and drops a
// CR before the line break: a value that has any of those of its own (a
// quoted path as a program's parameter, a "1" followed by a CR) is written
// in quotes, so that it reads back exactly as it was.
QByteArray IniFile::writtenValue(QByteArrayView value) {
    const bool altered = unquoted(trimmed(value)).size() != value.size() || value.endsWith('\r');
    if (!altered)
        return value.toByteArray();
    QByteArray quoted;
    quoted.reserve(value.size() + 2);
    return quoted.append('"').append(value).append('"');
}

void IniFile::mergeSection(QByteArrayView section, const SectionReader &from) {
    if (findSection(section)) {
        from.forEachFirstValue([&](QByteArrayView key, QByteArrayView value) { setValue(section, key, value.toByteArray()); });
        return;
    }
    // A section new to this file is made as one piece of text, which is
    // what it will be written as: a large import costs one allocation per
    // section, not one per line.
    Section added;
    QByteArray &text = added.ownText;
    text.append('[').append(section).append(']');
    const qsizetype headerSize = text.size();
    text.append(m_eol);
    bool any = false;
    from.forEachFirstValue([&](QByteArrayView key, QByteArrayView value) {
        text.append(key).append('=').append(writtenValue(value)).append(m_eol);
        any = true;
    });
    if (!any)
        return;
    added.header = QByteArrayView(text).first(headerSize);
    added.name = trimmed(added.header.sliced(1, headerSize - 2));
    added.body = QByteArrayView(text).sliced(headerSize + m_eol.size());
    added.text = text;
    added.textBreaks = countBreaks(text);
    m_sections.push_back(std::move(added));
    m_firstSection.insert(KeyName{m_sections.back().name}, m_sections.size() - 1);
    m_dirty = true;
}

void IniFile::setText(QByteArrayView section, QByteArrayView key, const QString &value) {
    setValue(section, key, value.toUtf8());
}

void IniFile::setInteger(QByteArrayView section, QByteArrayView key, qint64 value) {
    setValue(section, key, QByteArray::number(value));
}

void IniFile::setBool(QByteArrayView section, QByteArrayView key, bool value) {
    setValue(section, key, value ? "1" : "0");
}

bool IniFile::removeSection(QByteArrayView section) {
    // A copy: `section` may be the very name that goes.
    const QByteArray name = trimmed(section).toByteArray();
    const auto it = m_firstSection.constFind(KeyName{name});
    if (it == m_firstSection.constEnd())
        return false;
    const size_t gone = *it;
    // Only a file with repeated names can have a later copy, which then
    // becomes the first.
    const bool repeats = m_firstSection.size() != sectionCount();
    m_firstSection.erase(it);
    m_sections[gone] = Section();
    m_sections[gone].removed = true;
    ++m_removed;
    for (size_t i = gone + 1; repeats && i < m_sections.size(); ++i) {
        if (!m_sections[i].removed && equalsIgnoreCase(m_sections[i].name, name)) {
            m_firstSection.insert(KeyName{m_sections[i].name}, i);
            break;
        }
    }
    m_dirty = true;
    compactIfSparse();
    return true;
}

void IniFile::compactIfSparse() {
    // Each edit of a large store leaves one behind; compacting only once
    // they are an eighth of the rest keeps the cost per removal constant.
    constexpr qsizetype kFewRemoved = 64;
    if (m_removed <= std::max(kFewRemoved, sectionCount() / 8))
        return;
    std::erase_if(m_sections, [](const Section &s) { return s.removed; });
    m_removed = 0;
    rebuildIndex();
}

// The file as pieces in order: the preamble (built into `preamble`, which
// must outlive the pieces) and each section's text, which for sections
// not changed since the load is where it lies in the read file. Pieces
// that follow each other in memory are one piece, so a large file with one
// changed section is written from three pieces, without a copy.
std::vector<QByteArrayView> IniFile::pieces(QByteArray &preamble) const {
    preamble.clear();
    for (const Line &l : m_preamble)
        preamble.append(l.raw).append(m_eol);
    std::vector<QByteArrayView> out;
    const auto add = [&out](QByteArrayView piece) {
        if (piece.isEmpty())
            return;
        if (!out.empty() && out.back().data() + out.back().size() == piece.data())
            out.back() = QByteArrayView(out.back().data(), out.back().size() + piece.size());
        else
            out.push_back(piece);
    };
    add(preamble);
    for (const Section &s : m_sections) {
        if (s.removed)
            continue;
        if (s.text.isNull()) {
            splitLines(s);
            qsizetype n = s.header.size() + m_eol.size();
            for (const Line &l : s.lines)
                n += l.raw.size() + m_eol.size();
            s.built.clear();
            s.built.reserve(n);
            s.built.append(s.header).append(m_eol);
            for (const Line &l : s.lines)
                s.built.append(l.raw).append(m_eol);
            s.text = s.built;
            s.textBreaks = countBreaks(s.text);
        }
        add(s.text);
    }
    return out;
}

QString IniFile::beyondBounds(const std::vector<QByteArrayView> &parts, QByteArrayView preamble) const {
    qsizetype size = 0;
    for (QByteArrayView part : parts)
        size += part.size();
    if (size > kMaxFileBytes)
        return QStringLiteral("it would be larger than %1 MB").arg(kMaxFileBytes >> 20);
    if (sectionCount() > maxSections(size))
        return QStringLiteral("it would have more than %1 sections").arg(maxSections(size));
    // Lines are no more than bytes: only a large file needs them counted.
    if (size > maxLines(size)) {
        qsizetype lines = countBreaks(preamble);
        for (const Section &s : m_sections)
            lines += s.textBreaks;
        if (lines > maxLines(size))
            return QStringLiteral("it would have more than %1 lines").arg(maxLines(size));
    }
    return {};
}

bool IniFile::flush() {
    if (!m_readError.isEmpty()) {
        m_error = m_readError;
        return false;   // writing would lose the file that was not read
    }
    if (!m_dirty)
        return true;
    // A released text is written from the file read, where it lies, but
    // for what changed since.
    if (m_textReleased && !(textFileUnchanged() && readBackChangedText())) {
        forgetChangedText();
        m_error = m_readError;
        return false;
    }
    QByteArray preamble;
    const std::vector<QByteArrayView> parts = pieces(preamble);
    // What could not be read back is not written: the store on disk stays
    // one that the program reads (an import too large for it is refused).
    if (const QString why = beyondBounds(parts, preamble); !why.isEmpty()) {
        m_error = QStringLiteral("%1 was not written: %2, more than any file of Tikvane reaches. It is left as it was.")
                      .arg(QDir::toNativeSeparators(m_path), why);
        return false;
    }
    bool changed = false;
    PieceSource fileRead;
    if (m_textReleased)
        fileRead = PieceSource{m_textFd, m_data.constData(), m_data.size(), [&] {
                                   changed = !textFileUnchanged();
                                   return !changed;
                               }};
    const bool written = WriteFileAtomically(m_path, parts, fileRead, true, &m_error);
    if (changed) {
        forgetChangedText();
        m_error = m_readError;
    }
    if (!written)
        return false;
    m_dirty = false;
    rememberDiskState();
    return true;
}

} // namespace tikvane

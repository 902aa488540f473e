#include "inifile.h"

#include "atomicfile.h"
#include "valuetext.h"

#include <QDir>
#include <QFile>
#include <sys/stat.h>

namespace tikvane {

namespace {

QByteArray lowerAscii(QByteArrayView text) {
    QByteArray out(text.data(), text.size());
    for (char &c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}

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

// A span of `text` that lies within `whole`, as a shallow copy: no bytes
// are copied, `whole` must outlive it.
QByteArray sharedSpan(QByteArrayView text) { return QByteArray::fromRawData(text.data(), text.size()); }

bool statFile(const QString &path, struct stat &st) {
    return ::stat(QFile::encodeName(path).constData(), &st) == 0;
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

bool IniFile::diskChanged() const {
    struct stat st {};
    if (!statFile(m_path, st))
        return m_diskSize != -1;
    const qint64 mtime = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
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
    m_diskMtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    m_diskInode = st.st_ino;
}

void IniFile::refresh() {
    // Our own unsaved changes win until flush(); those made while the file
    // could not be read can never be written and give way to the file.
    if (m_loaded && m_dirty && m_readError.isEmpty())
        return;
    if (m_loaded && !diskChanged())
        return;
    parse(readBounded());
    rememberDiskState();
    m_loaded = true;
    m_dirty = false;
}

// The file's bytes, or nothing (with m_readError set) when it is beyond
// the bounds: its size is looked at before anything is read.
QByteArray IniFile::readBounded() {
    m_readError.clear();
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    auto refuse = [this](const QString &why) {
        refuseToRead(why);
        return QByteArray();
    };
    const QString tooLarge = QStringLiteral("it is larger than %1 MB").arg(kMaxFileBytes >> 20);
    if (file.size() > kMaxFileBytes)
        return refuse(tooLarge);
    // Read in blocks: a file that grows meanwhile, or a device that has
    // no size, stops one block past the bound.
    QByteArray data;
    data.reserve(file.size());
    char block[1 << 16];
    for (qint64 n; (n = file.read(block, sizeof block)) > 0;) {
        data.append(block, n);
        if (data.size() > kMaxFileBytes)
            return refuse(tooLarge);
    }
    if (data.count('\n') > kMaxLines)
        return refuse(QStringLiteral("it has more than %1 lines").arg(kMaxLines));
    return data;
}

void IniFile::refuseToRead(const QString &why) {
    m_readError = QStringLiteral("%1 was not read: %2, more than any file of Tikvane reaches. It is left as it is.")
                      .arg(QDir::toNativeSeparators(m_path), why);
}

IniFile::Line IniFile::Line::parse(QByteArray raw) {
    Line line;
    line.raw = std::move(raw);
    const QByteArrayView text(line.raw);
    const qsizetype eq = text.indexOf('=');
    if (eq <= 0)
        return line;
    const QByteArrayView key = trimmed(text.first(eq));
    if (key.isEmpty())
        return line;
    const QByteArrayView value = unquoted(trimmed(text.sliced(eq + 1)));
    line.keyPos = qint32(key.data() - text.data());
    line.keyLength = qint32(key.size());
    line.valuePos = qint32(value.data() - text.data());
    line.valueLength = qint32(value.size());
    return line;
}

namespace {

// Calls `f` with every line of `data`, without its line break.
template <typename F>
void ForEachLine(const QByteArray &data, F f) {
    qsizetype pos = 0;
    const qsizetype n = data.size();
    while (pos < n) {
        qsizetype end = data.indexOf('\n', pos);
        if (end < 0)
            end = n;
        QByteArrayView line(data.constData() + pos, end - pos);
        if (!line.isEmpty() && line.back() == '\r')
            line.chop(1);
        pos = end + 1;
        f(line);
    }
}

// The trimmed name of a section header line; nothing for other lines.
std::optional<QByteArrayView> HeaderName(QByteArrayView line) {
    const QByteArrayView t = trimmed(line);
    if (t.isEmpty() || t.front() != '[')
        return std::nullopt;
    const qsizetype close = t.indexOf(']');
    return trimmed(close < 0 ? t.sliced(1) : t.sliced(1, close - 1));
}

} // namespace

void IniFile::parse(const QByteArray &data) {
    m_preamble.clear();
    m_sections.clear();
    m_data = data;
    m_eol = data.contains("\r\n") ? QByteArray("\r\n") : QByteArray("\n");
    // Lines per section first (the preamble's at the front), so that
    // every list is allocated once at its size.
    std::vector<qsizetype> counts{0};
    ForEachLine(m_data, [&](QByteArrayView line) {
        if (HeaderName(line))
            counts.push_back(0);
        else
            ++counts.back();
    });
    if (qsizetype(counts.size()) - 1 > kMaxSections) {
        refuseToRead(QStringLiteral("it has more than %1 sections").arg(kMaxSections));
        m_data.clear();
        rebuildIndex();
        return;
    }
    m_preamble.reserve(size_t(counts[0]));
    m_sections.reserve(counts.size() - 1);
    ForEachLine(m_data, [&](QByteArrayView line) {
        if (const auto name = HeaderName(line)) {
            m_sections.push_back(Section{sharedSpan(line), sharedSpan(*name), {}, {}, false});
            m_sections.back().lines.reserve(size_t(counts[m_sections.size()]));
            return;
        }
        (m_sections.empty() ? m_preamble : m_sections.back().lines).push_back(Line::parse(sharedSpan(line)));
    });
    rebuildIndex();
}

void IniFile::rebuildIndex() {
    m_firstSection.clear();
    m_firstSection.reserve(qsizetype(m_sections.size()));
    for (size_t i = 0; i < m_sections.size(); ++i) {
        const QByteArray lower = lowerAscii(m_sections[i].name);
        if (!m_firstSection.contains(lower))
            m_firstSection.insert(lower, i);
    }
}

const IniFile::Section *IniFile::findSection(QByteArrayView name) const {
    const auto it = m_firstSection.constFind(lowerAscii(trimmed(name)));
    return it == m_firstSection.constEnd() ? nullptr : &m_sections[*it];
}

IniFile::Section *IniFile::findSection(QByteArrayView name) {
    return const_cast<Section *>(std::as_const(*this).findSection(name));
}

const IniFile::Line *IniFile::findKey(const Section &section, QByteArrayView key) const {
    for (const Line &line : section.lines)
        if (line.hasKey() && equalsIgnoreCase(line.key(), key))
            return &line;
    return nullptr;
}

QList<QByteArray> IniFile::sectionNames() const {
    QList<QByteArray> names;
    names.reserve(qsizetype(m_sections.size()));
    // Copies: the names point into the file's buffer.
    for (const Section &s : m_sections)
        names.append(QByteArray(s.name.constData(), s.name.size()));
    return names;
}

QList<QByteArray> IniFile::keys(QByteArrayView section) const {
    QList<QByteArray> out;
    if (const Section *s = findSection(section))
        for (const Line &l : s->lines)
            if (l.hasKey())
                out.append(l.key().toByteArray());
    return out;
}

IniFile::SectionReader IniFile::section(QByteArrayView name) const {
    return SectionReader(this, findSection(name));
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
    if (!s) {
        m_sections.push_back(Section{"[" + section.toByteArray() + "]", trimmed(section).toByteArray(), {}, {}, false});
        m_firstSection.insert(lowerAscii(trimmed(section)), m_sections.size() - 1);
        s = &m_sections.back();
    }
    s->textValid = false;
    // Reading trims blanks and removes one pair of enclosing quotes: a
    // value that has either of its own (a quoted path as a program's
    // parameter) is written in quotes, so that it reads back as it was.
    const bool altered = unquoted(trimmed(value)).size() != value.size();
    Line line = Line::parse(key.toByteArray() + '=' + (altered ? '"' + value + '"' : value));
    m_dirty = true;
    if (const Line *existing = findKey(*s, trimmed(key))) {
        *const_cast<Line *>(existing) = std::move(line);
        return;
    }
    // New keys go after the last key line, before trailing blank lines.
    auto pos = s->lines.end();
    while (pos != s->lines.begin() && trimmed((pos - 1)->raw).isEmpty())
        --pos;
    s->lines.insert(pos, std::move(line));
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
    const auto it = m_firstSection.constFind(lowerAscii(trimmed(section)));
    if (it == m_firstSection.constEnd())
        return false;
    m_sections.erase(m_sections.begin() + qsizetype(*it));
    rebuildIndex();
    m_dirty = true;
    return true;
}

QByteArray IniFile::serialize() const {
    qsizetype size = 0;
    for (const Line &l : m_preamble)
        size += l.raw.size() + m_eol.size();
    for (const Section &s : m_sections) {
        if (!s.textValid) {
            qsizetype n = s.header.size() + m_eol.size();
            for (const Line &l : s.lines)
                n += l.raw.size() + m_eol.size();
            s.text.clear();
            s.text.reserve(n);
            s.text.append(s.header).append(m_eol);
            for (const Line &l : s.lines)
                s.text.append(l.raw).append(m_eol);
            s.textValid = true;
        }
        size += s.text.size();
    }
    QByteArray out;
    out.reserve(size);
    for (const Line &l : m_preamble)
        out.append(l.raw).append(m_eol);
    for (const Section &s : m_sections)
        out.append(s.text);
    return out;
}

bool IniFile::flush() {
    if (!m_readError.isEmpty())
        return false;   // writing would lose the file that was not read
    if (!m_dirty)
        return true;
    if (!WriteFileAtomically(m_path, serialize()))
        return false;
    m_dirty = false;
    rememberDiskState();
    return true;
}

} // namespace tikvane

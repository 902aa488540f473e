/*
 * Parses the language file format into plain data without touching any window. ParseLanguageFile
 * strips a UTF-8 byte-order mark, checks the signature line and reads the option lines before the
 * first section. It then walks the sections, decoding each value either in the quoted notation or,
 * with Humanize=1, by replacing marker strings. Window lines are stored under their section with
 * the path split into steps. Resource lines keep a numeric identifier and are sorted so
 * resourceString can search them by bisection. A fatal line abandons the whole file with an error
 * that names the line.
 */
#include "languagefile.h"

#include <algorithm>

namespace tikvane {

namespace {

constexpr char16_t kCR = u'\r';

// humanize is on only for the exact value "1". seen records that a Humanize line exists at all,
// and that alone lets the marker lines count.
struct Options {
    bool humanize = false;
    bool seen = false;
    LanguageMarkers markers;
};

// Option names are matched without regard to case; the markers count only
// when a "Humanize" line exists, whatever order the lines come in.
Options readOptions(const std::vector<QStringView> &preamble) {
    Options o;
    // Kept optional so that a line present with an empty value differs from an absent line; an
    // empty marker is later ignored by replaceMarker.
    std::optional<QString> divider, cr, crlf, lf;
    for (QStringView line : preamble) {
        const qsizetype eq = line.indexOf(u'=');
        // A line without "=", or with nothing before it, is ignored.
        if (eq <= 0)
            continue;
        const QStringView name = line.first(eq);
        const QString value = line.sliced(eq + 1).toString();
        if (name.compare(u"Humanize", Qt::CaseInsensitive) == 0) {
            o.seen = true;
            o.humanize = value == u"1";
        } else if (name.compare(u"HumanizeDivider", Qt::CaseInsensitive) == 0) {
            divider = value;
        } else if (name.compare(u"HumanizedCR", Qt::CaseInsensitive) == 0) {
            cr = value;
        } else if (name.compare(u"HumanizedCRLF", Qt::CaseInsensitive) == 0) {
            crlf = value;
        } else if (name.compare(u"HumanizedLF", Qt::CaseInsensitive) == 0) {
            lf = value;
        }
    }
    if (!o.seen)
        return o;
    // The divider sets both CR markers first, so a specific HumanizedCR or HumanizedCRLF line
    // overrides it, whatever the line order. Example: HumanizeDivider=| with HumanizedCR=~ gives
    // cr "~", crlf "|", and lf stays a backslash.
    if (divider)
        o.markers.cr = o.markers.crlf = *divider;
    if (cr)
        o.markers.cr = *cr;
    if (crlf)
        o.markers.crlf = *crlf;
    if (lf)
        o.markers.lf = *lf;
    return o;
}

void replaceMarker(QString &value, const QString &marker, QStringView replacement) {
    // An empty marker would match between every two characters.
    if (!marker.isEmpty())
        value.replace(marker, replacement.toString());
}

// Returns false only when a quoted value fails to decode; marker-notation values cannot fail.
bool decodeValue(QStringView raw, const Options &options, bool resourceSection, QString &out) {
    if (options.humanize) {
        out = DecodeMarkerValue(raw.toString(), options.markers, resourceSection);
        return true;
    }
    auto decoded = DecodeQuotedValue(raw);
    if (!decoded)
        return false;
    out = std::move(*decoded);
    // The quoted decoder joins lines with CR alone, so resource strings turn each CR into CR LF to
    // match LanguageResourceString.
    if (resourceSection)
        out.replace(QChar(kCR), QStringLiteral("\r\n"));
    return true;
}

bool isResourceSection(QStringView name) { return name.compare(u"RESOURCESTRINGS", Qt::CaseInsensitive) == 0; }

// "12_SMsgDlgOK=..." -> 12; nothing when the line has no such identifier.
std::optional<int> resourceId(QStringView key) {
    const qsizetype underscore = key.indexOf(u'_');
    // A key with no underscore, or one at its start, gives no identifier, and the caller then
    // drops the line.
    if (underscore <= 0)
        return std::nullopt;
    bool ok = false;
    const int id = key.first(underscore).toInt(&ok);
    if (!ok)
        return std::nullopt;
    return id;
}

QStringList splitPath(QStringView path) {
    // Everything from the first "{" on is a remark and is cut before splitting on ".". For
    // example, "lbA.Caption{note}" gives the steps "lbA" and "Caption".
    if (const qsizetype brace = path.indexOf(u'{'); brace >= 0)
        path = path.first(brace);
    QStringList steps;
    for (QStringView step : path.split(u'.'))
        steps.append(step.toString());
    return steps;
}

} // namespace

std::optional<QString> LanguageFileData::resourceString(int id) const {
    // Finds the first entry with this identifier. Because the sort is stable, that is the one that
    // came earliest in the file.
    const auto it = std::lower_bound(resourceStrings.begin(), resourceStrings.end(), id,
                                     [](const LanguageResourceString &e, int key) { return e.id < key; });
    if (it == resourceStrings.end() || it->id != id)
        return std::nullopt;
    return it->value;
}

// Quoted runs use '' for a literal quote, and # followed by digits adds that code point. Spaces
// between tokens are skipped, and any other character between tokens starts a new line. Example:
// 'a''b' / 'c' decodes to a'b, CR, c.
std::optional<QString> DecodeQuotedValue(QStringView v) {
    QStringList lines;
    QString current;
    qsizetype i = 0;
    const qsizetype n = v.size();
    auto skipSpaces = [&] {
        while (i < n && v[i] == u' ')
            ++i;
    };
    skipSpaces();
    while (i < n) {
        const QChar c = v[i];
        if (c == u'\'') {
            ++i;
            for (;;) {
                if (i >= n)
                    return std::nullopt;   // unterminated run
                if (v[i] == u'\'') {
                    if (i + 1 < n && v[i + 1] == u'\'') {
                        current += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                current += v[i++];
            }
        } else if (c == u'#') {
            ++i;
            const qsizetype start = i;
            char32_t code = 0;
            while (i < n && v[i] >= u'0' && v[i] <= u'9') {
                code = code * 10 + char32_t(v[i].unicode() - u'0');
                // The check runs after each digit, so a long digit string is rejected as soon as
                // it passes the largest code point, before the arithmetic can wrap.
                if (code > 0x10FFFF)
                    return std::nullopt;
                ++i;
            }
            // A "#" followed by no digit is fatal.
            if (i == start)
                return std::nullopt;
            if (code <= 0xFFFF)
                current += QChar(char16_t(code));   // lone surrogates pair up as in UTF-16
            else
                current += QString::fromUcs4(&code, 1);
        } else {
            // Any other character ends a line and is dropped.
            lines.append(current);
            current.clear();
            ++i;
        }
        skipSpaces();
    }
    // The last line is always appended, so an empty input decodes to an empty string rather than
    // failing.
    lines.append(current);
    return lines.join(QChar(kCR));
}

QString DecodeMarkerValue(QString value, const LanguageMarkers &m, bool resourceSection) {
    // When both CR markers are the same string, as with the backslash defaults, one replacement
    // serves both: CR LF in resource sections and CR elsewhere. Otherwise each marker maps to its
    // own break.
    if (m.cr == m.crlf) {
        replaceMarker(value, m.cr, resourceSection ? QStringView(u"\r\n") : QStringView(u"\r"));
    } else {
        replaceMarker(value, m.cr, u"\r");
        replaceMarker(value, m.crlf, u"\r\n");
    }
    // LF is replaced last, so when its marker equals a CR marker, as by default, the earlier
    // replacement has already consumed every match.
    replaceMarker(value, m.lf, u"\n");
    return value;
}

LanguageParseResult ParseLanguageFile(const QByteArray &bytes) {
    QByteArrayView raw(bytes);
    // The mark is removed before decoding so that the first line compares exactly with the
    // signature.
    if (raw.startsWith("\xEF\xBB\xBF"))
        raw = raw.sliced(3);
    const QString text = QString::fromUtf8(raw);

    std::vector<QStringView> lines;
    for (QStringView line : QStringView(text).split(u'\n')) {
        // CR LF line ends are reduced to the line itself; a lone CR inside a line stays.
        if (line.endsWith(u'\r'))
            line.chop(1);
        lines.push_back(line);
    }
    if (lines.empty() || lines.front() != QLatin1String(kLanguageFileSignature))
        return {std::nullopt, QStringLiteral("not a language file")};

    // Options are the lines before the first section.
    std::vector<QStringView> preamble;
    size_t first = 1;
    // The preamble runs from the line after the signature up to the first "[" line, skipping blank
    // lines and ";" comments; first then indexes that section line.
    for (; first < lines.size() && !lines[first].startsWith(u'['); ++first)
        if (!lines[first].isEmpty() && !lines[first].startsWith(u';'))
            preamble.push_back(lines[first]);
    const Options options = readOptions(preamble);

    LanguageFileData data;
    std::vector<LanguageValueLine> *window = nullptr;
    bool resources = false;
    for (size_t n = first; n < lines.size(); ++n) {
        const QStringView line = lines[n];
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            // A section header beginning "(x)" marks a deleted component and rejects the whole
            // file.
            if (line.sliced(1).startsWith(u"(x)"))
                return {std::nullopt, QStringLiteral("line %1: deleted component").arg(n + 1)};
            QStringView name = line.sliced(1);
            // Without a closing "]", the section name runs to the end of the line.
            if (const qsizetype close = name.indexOf(u']'); close >= 0)
                name = name.first(close);
            resources = isResourceSection(name);
            // A repeated section name appends to the same list, since operator[] returns the
            // existing vector. The resource section has no window list.
            window = resources ? nullptr : &data.windows[name.toString()];
            continue;
        }
        if (line.startsWith(u'('))
            continue;   // "(x)" obsolete and "(!)" untranslated lines
        if (!window && !resources)
            continue;   // a stray option line after the preamble
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        // In a window section an empty path is fatal. In the resource section the line is still
        // decoded, then dropped for lacking an identifier.
        if (eq == 0 && window)
            return {std::nullopt, QStringLiteral("line %1: empty path").arg(n + 1)};
        QString value;
        if (!decodeValue(line.sliced(eq + 1), options, resources, value))
            return {std::nullopt, QStringLiteral("line %1: bad quoted value").arg(n + 1)};
        if (resources) {
            if (const auto id = resourceId(line.first(eq)))
                data.resourceStrings.push_back({*id, std::move(value)});
        } else {
            window->push_back({splitPath(line.first(eq)), std::move(value)});
        }
    }
    // A stable sort keeps file order among equal identifiers, which is what lets resourceString
    // return the first one.
    std::stable_sort(data.resourceStrings.begin(), data.resourceStrings.end(),
                     [](const auto &a, const auto &b) { return a.id < b.id; });
    return {std::move(data), {}};
}

} // namespace tikvane

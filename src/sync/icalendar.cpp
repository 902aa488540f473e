/*
 * Reads and writes iCalendar text as a tree of ICalComponent nodes. Parsing first joins folded
 * lines, then splits each line into name, parameters and raw value. It builds the tree with a
 * stack of open components: BEGIN pushes one, and END pops it into its parent. Writing walks the
 * tree depth first, properties before children, and folds every property line it emits. Text
 * escapes stay out of both paths: values are kept as written, and text() and addText() undo or
 * apply them through UnescapeText and EscapeText.
 */
#include "icalendar.h"

namespace tikvane {

namespace {

// The limit in octets, CR LF not counted; continuation lines get one octet less because their
// leading space counts too.
constexpr int kFoldOctets = 75;

// A line that starts with a space or tab is joined onto the one before, less that one leading
// character, and the CR of a CR LF end is stripped. Empty lines are skipped. A continuation with
// nothing before it is kept as a line of its own, leading space included.
QList<QByteArray> UnfoldedLines(QByteArrayView text) {
    QList<QByteArray> lines;
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype end = text.indexOf('\n', pos);
        if (end < 0)
            end = text.size();
        QByteArrayView line = text.sliced(pos, end - pos);
        if (line.endsWith('\r'))
            line.chop(1);
        pos = end + 1;
        if (!line.isEmpty() && (line.front() == ' ' || line.front() == '\t') && !lines.isEmpty())
            lines.last().append(line.sliced(1));
        else if (!line.isEmpty())
            lines.append(line.toByteArray());
    }
    return lines;
}

// Splits "NAME;P=v;Q="a;b":value" at the first colon outside quotes.
std::optional<ICalProperty> ParseLine(const QByteArray &line) {
    // Each double quote toggles the quoted state, so a colon inside a quoted parameter value does
    // not end the name part.
    bool quoted = false;
    qsizetype colon = -1;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted) {
            colon = i;
            break;
        }
    }
    // A line with no colon, or one whose colon comes first (no name), is no property.
    if (colon <= 0)
        return std::nullopt;
    ICalProperty p;
    p.value = QString::fromUtf8(line.sliced(colon + 1));
    const QByteArray head = line.left(colon);
    QList<QByteArray> parts;
    QByteArray current;
    quoted = false;
    // A second pass over the name part splits it at semicolons outside quotes; for example
    // `X;A="p:q";B=r:v` gives name X, parameters A=p:q and B=r, and value v.
    for (char c : head) {
        if (c == '"')
            quoted = !quoted;
        if (c == ';' && !quoted) {
            parts << current;
            current.clear();
        } else {
            current.append(c);
        }
    }
    parts << current;
    p.name = parts.takeFirst().trimmed().toUpper();
    if (p.name.isEmpty())
        return std::nullopt;
    for (const QByteArray &part : parts) {
        const qsizetype eq = part.indexOf('=');
        // A parameter with no '=', or with nothing before it, is dropped rather than failing the
        // line.
        if (eq <= 0)
            continue;
        QByteArray v = part.sliced(eq + 1);
        // Only one pair of surrounding quotes is removed; a quote in the middle stays.
        if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"'))
            v = v.sliced(1, v.size() - 2);
        p.params.append({part.left(eq).trimmed().toUpper(), QString::fromUtf8(v)});
    }
    return p;
}

void AppendFolded(QByteArray &out, const QByteArray &line) {
    qsizetype pos = 0;
    int limit = kFoldOctets;
    // For example, a 160-octet line is emitted as 75 octets, then 74 after the added space, then
    // the last 11.
    while (line.size() - pos > limit) {
        qsizetype cut = pos + limit;
        // Never inside a UTF-8 sequence.
        while (cut > pos && (uchar(line[cut]) & 0xC0) == 0x80)
            --cut;
        // Each piece ends with CR LF and a space, so the next piece starts a continuation line.
        out.append(line.sliced(pos, cut - pos)).append("\r\n ");
        pos = cut;
        limit = kFoldOctets - 1;
    }
    out.append(line.sliced(pos)).append("\r\n");
}

// A value holding ';', ':' or ',' is quoted, since those would otherwise end the parameter or the
// name part; inner quotes are dropped because a quoted value cannot hold one.
QString ParamValue(const QString &v) {
    if (v.contains(QLatin1Char(';')) || v.contains(QLatin1Char(':')) || v.contains(QLatin1Char(',')))
        return QLatin1Char('"') + QString(v).remove(QLatin1Char('"')) + QLatin1Char('"');
    return v;
}

// Recursive. Only property lines are folded; BEGIN and END lines are appended as they are.
void Write(QByteArray &out, const ICalComponent &c) {
    out.append("BEGIN:").append(c.name).append("\r\n");
    for (const ICalProperty &p : c.properties) {
        QByteArray line = p.name;
        for (const auto &[name, value] : p.params)
            line.append(';').append(name).append('=').append(ParamValue(value).toUtf8());
        // A raw value never holds a line break: it would end the property.
        QString value = p.value;
        // CR is dropped and LF is written as backslash and n, so a CR LF in a raw value becomes
        // one escaped line break.
        value.replace(QLatin1Char('\r'), QString()).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
        line.append(':').append(value.toUtf8());
        AppendFolded(out, line);
    }
    for (const ICalComponent &child : c.children)
        Write(out, child);
    out.append("END:").append(c.name).append("\r\n");
}

} // namespace

// The comparison ignores case and the first match wins; an absent parameter gives the same empty
// string as an empty value.
QString ICalProperty::param(QByteArrayView paramName) const {
    for (const auto &[key, text] : params)
        if (QByteArrayView(key).compare(paramName, Qt::CaseInsensitive) == 0)
            return text;
    return {};
}

// The pointer is into properties and stays valid only until that list changes.
const ICalProperty *ICalComponent::property(QByteArrayView propertyName) const {
    for (const ICalProperty &p : properties)
        if (QByteArrayView(p.name).compare(propertyName, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

QString ICalComponent::value(QByteArrayView propertyName) const {
    const ICalProperty *p = property(propertyName);
    return p ? p->value : QString();
}

QString ICalComponent::text(QByteArrayView propertyName) const { return UnescapeText(value(propertyName)); }

void ICalComponent::add(const QByteArray &propertyName, const QString &rawValue,
                        QList<std::pair<QByteArray, QString>> params) {
    // Only the name is upper-cased; the value is stored raw, so plain text has to go through
    // addText.
    properties.append({propertyName.toUpper(), std::move(params), rawValue});
}

// Removes every property of that name, not only the first.
void ICalComponent::remove(QByteArrayView propertyName) {
    properties.removeIf([&](const ICalProperty &p) {
        return QByteArrayView(p.name).compare(propertyName, Qt::CaseInsensitive) == 0;
    });
}

QList<const ICalComponent *> ICalComponent::childrenNamed(QByteArrayView childName) const {
    QList<const ICalComponent *> found;
    for (const ICalComponent &c : children)
        if (QByteArrayView(c.name).compare(childName, Qt::CaseInsensitive) == 0)
            found << &c;
    return found;
}

// Backslash, semicolon and comma get a backslash. A CR LF pair, a lone CR or a lone LF each become
// one "\n", so "a\r\nb" is written a\nb.
QString ICalComponent::EscapeText(const QString &text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\\') || c == QLatin1Char(';') || c == QLatin1Char(','))
            out.append(QLatin1Char('\\')).append(c);
        else if (c == QLatin1Char('\r')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            out.append(QStringLiteral("\\n"));
        } else if (c == QLatin1Char('\n'))
            out.append(QStringLiteral("\\n"));
        else
            out.append(c);
    }
    return out;
}

// This reverses EscapeText. "\n" or "\N" gives a line break, and any other escaped character is
// kept as itself, so "\;" gives ";" and "\\" gives "\". A backslash at the very end is kept.
QString ICalComponent::UnescapeText(const QString &value) {
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out.append(c);
            continue;
        }
        const QChar next = value[++i];
        out.append(next == QLatin1Char('n') || next == QLatin1Char('N') ? QChar(QLatin1Char('\n')) : next);
    }
    return out;
}

std::optional<ICalComponent> ParseICalendar(QByteArrayView text, QString *error) {
    const auto fail = [&](const QString &why) -> std::optional<ICalComponent> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // The size check comes before any line is split, so an oversized text is refused whole;
    // kMaxICalBytes >> 20 turns the limit into megabytes for the message.
    if (text.size() > kMaxICalBytes)
        return fail(QStringLiteral("the calendar object is larger than %1 MB").arg(kMaxICalBytes >> 20));
    QList<ICalComponent> stack;
    std::optional<ICalComponent> root;
    // For example, BEGIN:VCALENDAR, BEGIN:VEVENT, SUMMARY:x, END:VEVENT, END:VCALENDAR returns
    // VCALENDAR with one child, VEVENT, which holds SUMMARY.
    for (const QByteArray &line : UnfoldedLines(text)) {
        const std::optional<ICalProperty> p = ParseLine(line);
        if (!p)
            return fail(QStringLiteral("a line is no property: %1").arg(QString::fromUtf8(line.left(60))));
        if (p->name == "BEGIN") {
            // Once the outermost component has closed, a further BEGIN fails here, and a further
            // property fails below because the stack is empty.
            if (root)
                return fail(QStringLiteral("text after the end of the calendar"));
            // The check counts open components, so at most kMaxICalDepth levels nest.
            if (stack.size() >= kMaxICalDepth)
                return fail(QStringLiteral("components nested too deep"));
            stack.append({p->value.trimmed().toUpper().toLatin1(), {}, {}});
        } else if (p->name == "END") {
            // Names are compared trimmed and upper-cased, so END:vevent closes BEGIN:VEVENT.
            if (stack.isEmpty() || stack.last().name != p->value.trimmed().toUpper().toLatin1())
                return fail(QStringLiteral("END:%1 without its BEGIN").arg(p->value.trimmed()));
            ICalComponent done = stack.takeLast();
            if (stack.isEmpty())
                root = std::move(done);
            else
                stack.last().children.append(std::move(done));
        } else {
            if (stack.isEmpty())
                return fail(QStringLiteral("a property outside any component"));
            stack.last().properties.append(*p);
        }
    }
    if (!stack.isEmpty())
        return fail(QStringLiteral("BEGIN:%1 without its END").arg(QString::fromLatin1(stack.last().name)));
    if (!root)
        return fail(QStringLiteral("no calendar in the text"));
    return root;
}

QByteArray WriteICalendar(const ICalComponent &component) {
    QByteArray out;
    Write(out, component);
    return out;
}

} // namespace tikvane

/*
 * Manages the autostart entry as a desktop file in the autostart folder. ApplyAutostart makes the
 * folder, reads the present entry's Exec line and rewrites the entry only when it starts some
 * other program; then it removes the stray entries. Writing escapes the program path twice, first
 * as one quoted Exec argument and then as a desktop-entry string. Reading undoes the two in
 * reverse, so ProgramOfDesktopEntry(DesktopEntryFor(p)) gives back p and an unchanged entry is
 * left alone.
 */
#include "autostart.h"

#include "specialfolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

namespace tikvane {

namespace {

const char *const kStrayEntries[] = {"QuorrelLite", "Quorrel"};

QString entryPath(const QString &name) { return AutostartFolder() + QLatin1Char('/') + name + QStringLiteral(".desktop"); }

// One argument of an Exec line: always in double quotes, with the four
// characters that stay special inside them escaped by a backslash.
QString quoteArgument(const QString &argument) {
    // Example: /opt/a"b%/run becomes "/opt/a\"b%%/run", quotes included.
    QString out = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    out += QLatin1Char('"');
    // "%" starts a field code everywhere on the line.
    out.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return out;
}

// The escapes of a desktop-entry string value.
QString escapeValue(const QString &value) {
    QString out;
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        default: out += c;
        }
    }
    // Only a leading space needs \s; spaces further in are kept as they are.
    if (out.startsWith(QLatin1Char(' ')))
        out.replace(0, 1, QStringLiteral("\\s"));
    return out;
}

QString unescapeValue(const QString &value) {
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar n = value[++i];
        switch (n.unicode()) {
        case 's': out += QLatin1Char(' '); break;
        case 'n': out += QLatin1Char('\n'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case 't': out += QLatin1Char('\t'); break;
        default: out += n;
        }
    }
    return out;
}

// First argument of an unescaped Exec value.
std::optional<QString> firstArgument(const QString &exec) {
    QString arg;
    qsizetype i = 0;
    while (i < exec.size() && exec[i] == QLatin1Char(' '))
        ++i;
    if (i == exec.size())
        return std::nullopt;
    // Inside quotes a backslash takes the next character literally, so \" does not end the
    // argument.
    if (exec[i] == QLatin1Char('"')) {
        for (++i; i < exec.size(); ++i) {
            QChar c = exec[i];
            if (c == QLatin1Char('"'))
                return arg.replace(QStringLiteral("%%"), QStringLiteral("%"));
            if (c == QLatin1Char('\\') && i + 1 < exec.size())
                c = exec[++i];
            arg += c;
        }
        return std::nullopt;   // unterminated
    }
    // Unquoted, the argument runs to the next space: the value /usr/bin/x --y gives /usr/bin/x.
    while (i < exec.size() && exec[i] != QLatin1Char(' '))
        arg += exec[i++];
    return arg.replace(QStringLiteral("%%"), QStringLiteral("%"));
}

AutostartResult removeEntry(const QString &name) {
    const QString path = entryPath(name);
    QFileInfo info(path);
    // exists() does not see a dangling link, but the link still has to be removed, hence the link
    // check; a missing entry counts as success.
    if (!info.exists() && !info.isSymLink())
        return {};
    QFile file(path);
    if (!file.remove())
        return AutostartResult::Failed(path, file.errorString());
    return {};
}

// The folder is made where it is missing; the reason says what stood in
// the way (a file of that name, a folder one may not write in).
AutostartResult makeFolder(const QString &folder) {
    const QFileInfo info(folder);
    if (info.isDir())
        return {};
    if (info.exists() || info.isSymLink())
        return AutostartResult::Failed(folder, QStringLiteral("a file of that name is in the way of the folder"));
    // errno is cleared so that a stale value left by an earlier call is not reported as the
    // reason.
    errno = 0;
    if (QDir().mkpath(folder))
        return {};
    const int error = errno;
    return AutostartResult::Failed(folder, error ? QString::fromLocal8Bit(std::strerror(error))
                                                 : QStringLiteral("the folder cannot be made"));
}

} // namespace

QString AutostartFolder() { return GetSpecialFolder(kFolderUserAppData) + QStringLiteral("/autostart"); }

QByteArray DesktopEntryFor(const QString &programPath) {
    QByteArray out;
    out += "[Desktop Entry]\n";
    out += "Type=Application\n";
    out += "Name=Tikvane\n";
    out += "Comment=Alarm clock and time utility\n";
    out += "Exec=" + escapeValue(quoteArgument(programPath)).toUtf8() + '\n';
    out += "Terminal=false\n";
    out += "X-GNOME-Autostart-enabled=true\n";
    return out;
}

std::optional<QString> ProgramOfDesktopEntry(const QByteArray &entry) {
    bool inMainGroup = false;
    // Lines may end in CR LF. Group headers decide whether keys count, and only the first Exec key
    // of the main group is read.
    for (const QByteArray &rawLine : entry.split('\n')) {
        QByteArray line = rawLine;
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.startsWith('[')) {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inMainGroup)
            continue;
        const qsizetype eq = line.indexOf('=');
        if (eq < 0 || line.left(eq).trimmed() != "Exec")
            continue;
        return firstArgument(unescapeValue(QString::fromUtf8(line.mid(eq + 1).trimmed())));
    }
    return std::nullopt;
}

AutostartResult ApplyAutostart(bool enabled, const QString &programPath) {
    if (!enabled)
        return removeEntry(QLatin1String(kAutostartEntryName));

    if (AutostartResult folder = makeFolder(AutostartFolder()); !folder.done)
        return folder;
    const QString path = entryPath(QLatin1String(kAutostartEntryName));
    QFile existing(path);
    std::optional<QString> current;
    if (existing.open(QIODevice::ReadOnly))
        current = ProgramOfDesktopEntry(existing.read(1 << 20));
    if (current != programPath) {
        // QSaveFile writes a temporary file and replaces the entry only at commit, so a failed
        // write leaves the old entry in place.
        QSaveFile file(path);
        const QByteArray data = DesktopEntryFor(programPath);
        if (QFileInfo(path).isDir())
            return AutostartResult::Failed(path, QStringLiteral("a folder of that name is in the way of the file"));
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
            return AutostartResult::Failed(path, file.errorString());
    }
    AutostartResult result;
    // Each stray entry is tried even after a failure; the first failure is the one reported.
    for (const char *stray : kStrayEntries)
        if (AutostartResult removed = removeEntry(QLatin1String(stray)); !removed.done && result.done)
            result = removed;
    return result;
}

} // namespace tikvane

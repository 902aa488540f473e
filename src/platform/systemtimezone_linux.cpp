/*
 * Works out which zone /etc/localtime stands for. A symlink into the zone database is resolved by
 * its target path. Otherwise the file's bytes are compared with every database file of the same
 * size. That search walks the whole database, so its result is cached in function statics keyed by
 * path and modification time. Any case left unresolved falls back to UTC.
 */
#include "systemtimezone.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace tikvane {

namespace {

constexpr char kZoneDatabase[] = "/usr/share/zoneinfo";
constexpr char kZoneFolderMark[] = "/zoneinfo/";

QString LocaltimePath() {
    const QString path = qEnvironmentVariable("TIKVANE_LOCALTIME");
    return path.isEmpty() ? QStringLiteral("/etc/localtime") : path;
}

// "…/zoneinfo/Europe/Berlin" names Europe/Berlin; the "posix/" copies are
// the same zones.
QTimeZone ZoneOfDatabasePath(const QString &path) {
    const qsizetype at = path.lastIndexOf(QLatin1String(kZoneFolderMark));
    if (at < 0)
        return {};
    // Example: "/usr/share/zoneinfo/posix/Europe/Berlin" gives "posix/Europe/Berlin", then
    // "Europe/Berlin". The minus one is there because sizeof counts the terminating NUL.
    QString id = path.mid(at + qsizetype(sizeof kZoneFolderMark) - 1);
    if (id.startsWith(QLatin1String("posix/")))
        id.remove(0, 6);
    return QTimeZone(id.toLatin1());
}

// A copied zone file: the database zone with the same bytes.
QTimeZone ZoneOfContent(const QString &path) {
    QFile file(path);
    // Files over 1 MiB are not compared.
    if (!file.open(QIODevice::ReadOnly) || file.size() > (1 << 20))
        return {};
    const QByteArray content = file.readAll();
    QDirIterator it(QString::fromLatin1(kZoneDatabase), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString candidate = it.next();
        // Files under "/right/" are skipped, and the size check avoids reading most candidates.
        if (candidate.contains(QLatin1String("/right/")) || it.fileInfo().size() != content.size())
            continue;
        QFile other(candidate);
        if (other.open(QIODevice::ReadOnly) && other.readAll() == content) {
            const QTimeZone zone = ZoneOfDatabasePath(candidate);
            if (zone.isValid())
                return zone;
        }
    }
    return {};
}

} // namespace

QTimeZone SystemTimeZone() {
    const QString path = LocaltimePath();
    const QFileInfo info(path);
    if (!info.exists())
        return QTimeZone::utc();
    // A link whose target names no database zone falls through to the content comparison.
    if (info.isSymLink()) {
        const QTimeZone zone = ZoneOfDatabasePath(info.symLinkTarget());
        if (zone.isValid())
            return zone;
    }
    // The content is compared once per change of the file.
    static QString seenPath;
    static QDateTime seenChange;
    static QTimeZone seenZone;
    const QDateTime changed = info.lastModified();
    // A failed search is cached too, so an unrecognised copy gives UTC until the file changes.
    if (path != seenPath || changed != seenChange) {
        seenPath = path;
        seenChange = changed;
        // canonicalFilePath follows links, so a link pointing outside the database is compared by
        // the file it points to.
        seenZone = ZoneOfContent(info.canonicalFilePath());
    }
    return seenZone.isValid() ? seenZone : QTimeZone::utc();
}

} // namespace tikvane

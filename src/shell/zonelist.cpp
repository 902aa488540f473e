/*
 * Builds the list of zones the clocks offer and maps between zone ids and list positions. Build
 * gathers the system's zones with display names, FromEntries sorts them, and displayNames and ids
 * give parallel lists in that sorted order, so one index names the same zone in both.
 */
#include "zonelist.h"

#include <QCollator>
#include <QTimeZone>
#include <algorithm>

namespace tikvane {

QString ZoneDisplayName(const QByteArray &id, int offset) {
    const QChar sign = offset < 0 ? QLatin1Char('-') : QLatin1Char('+');
    // The offset is in seconds and only whole minutes are kept: 19800 gives 330 minutes, "05:30";
    // -12600 gives "-03:30". Zero gets '+'.
    const int minutes = qAbs(offset) / 60;
    return QStringLiteral("(UTC%1%2:%3) %4")
        .arg(sign)
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'))
        .arg(QString::fromLatin1(id));
}

TZoneList TZoneList::Build(const QDateTime &at, const QLocale &locale) {
    QList<TZoneEntry> entries;
    for (const QByteArray &id : QTimeZone::availableTimeZoneIds()) {
        // Qt adds fixed offsets named "UTC+05:00" and the like; they are no
        // IANA zones and would crowd the list.
        if (id.size() > 3 && id.startsWith("UTC") && (id[3] == '+' || id[3] == '-'))
            continue;
        const QTimeZone zone(id);
        if (zone.isValid())
            entries.append({id, ZoneDisplayName(id, zone.standardTimeOffset(at))});
    }
    return FromEntries(std::move(entries), locale);
}

TZoneList TZoneList::FromEntries(QList<TZoneEntry> entries, const QLocale &locale) {
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // stable_sort keeps the given order among names the collator finds equal.
    std::stable_sort(entries.begin(), entries.end(), [&](const TZoneEntry &a, const TZoneEntry &b) {
        return collator.compare(a.displayName, b.displayName) > 0;
    });
    TZoneList list;
    list.m_zones = std::move(entries);
    return list;
}

QStringList TZoneList::displayNames() const {
    QStringList names;
    for (const auto &z : m_zones)
        names << z.displayName;
    return names;
}

int TZoneList::indexOf(const QByteArray &id) const {
    for (int i = 0; i < count(); ++i)
        if (m_zones[i].id == id)
            return i;
    return -1;
}

int TZoneList::indexOfZoneLike(const QByteArray &id) const {
    if (const int exact = indexOf(id); exact >= 0)
        return exact;
    // For "America/Argentina/Buenos_Aires" the last part is "Buenos_Aires", which also matches
    // "America/Buenos_Aires" through the '/' + last test; an id without '/' is its own last part.
    const QByteArray last = id.mid(id.lastIndexOf('/') + 1);
    for (int i = 0; i < count(); ++i)
        if (m_zones[i].id == last || m_zones[i].id.endsWith('/' + last))
            return i;
    const QTimeZone zone(id);
    if (!zone.isValid())
        return -1;
    const int year = QDate::currentDate().year();
    // Noon UTC on 15 January and 15 July of this year sample a winter and a summer offset; the
    // first zone in list order whose offsets agree at both times is returned.
    const QDateTime winter(QDate(year, 1, 15), QTime(12, 0), Qt::UTC), summer(QDate(year, 7, 15), QTime(12, 0), Qt::UTC);
    for (int i = 0; i < count(); ++i) {
        const QTimeZone other(m_zones[i].id);
        if (other.offsetFromUtc(winter) == zone.offsetFromUtc(winter) &&
            other.offsetFromUtc(summer) == zone.offsetFromUtc(summer))
            return i;
    }
    return -1;
}

QByteArray SystemZoneId() { return QTimeZone::systemTimeZoneId(); }

QList<QByteArray> TZoneList::ids() const {
    QList<QByteArray> ids;
    for (const auto &z : m_zones)
        ids << z.id;
    return ids;
}

} // namespace tikvane

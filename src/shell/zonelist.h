#pragma once
// The time zones the zone clocks can show: the system's IANA zones with
// display names like "(UTC+01:00) Europe/Berlin", sorted by display name
// in descending order (case-insensitive, the user's locale). A zone is
// known to the rest of the program by its position in this list.

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QStringList>

namespace tikvane {

struct TZoneEntry {
    QByteArray id;
    QString displayName;
};

// "(UTC+05:30) Asia/Kolkata"; the standard offset, as the zone's name shows.
QString ZoneDisplayName(const QByteArray &id, int standardOffsetSeconds);

class TZoneList {
public:
    // From the system's zones; `at` picks the standard offset in force.
    static TZoneList Build(const QDateTime &at = QDateTime::currentDateTimeUtc(),
                           const QLocale &locale = QLocale());
    // From given entries (sorted here).
    static TZoneList FromEntries(QList<TZoneEntry> entries, const QLocale &locale = QLocale());

    const QList<TZoneEntry> &zones() const { return m_zones; }
    int count() const { return int(m_zones.size()); }
    QStringList displayNames() const;
    QList<QByteArray> ids() const;

private:
    QList<TZoneEntry> m_zones;
};

} // namespace tikvane

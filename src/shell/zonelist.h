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

// The zone the system's clock shows ("Europe/Berlin").
QByteArray SystemZoneId();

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
    // The position of a zone in the list; -1 when it is not there.
    int indexOf(const QByteArray &id) const;
    // The position of the system's zone, also when the system names it by
    // an alias the list lacks ("Etc/UTC" for "UTC"): then a zone of the same
    // last name part, else one with the same offsets all year; -1 for none.
    int indexOfZoneLike(const QByteArray &id) const;

private:
    QList<TZoneEntry> m_zones;
};

} // namespace tikvane

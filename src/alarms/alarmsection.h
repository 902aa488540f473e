#pragma once
// The alarm store's section format: one section per alarm, 44 keys in a
// fixed order. Also the format of alarm export and import files.

#include "alarmrecord.h"
#include "common/inifile.h"

#include <QByteArrayList>
#include <QList>
#include <array>
#include <utility>

namespace tikvane {

// Key names in the order they are written.
QByteArrayList AlarmStoreKeys();

// Section names that name alarms: 32-bit integers other than -1.
bool IsAlarmSectionName(QByteArrayView name);

// Reads the section `id`; missing keys take their defaults.
TAlarmRecord ReadAlarmSection(const IniFile &file, const QByteArray &id);

// Reads many sections in a row. Texts that repeat from one alarm to the
// next (the icon, the week days, the sound) are kept once: a store of
// many thousand alarms holds each of them a single time.
class AlarmSectionReader {
public:
    TAlarmRecord read(const IniFile::SectionReader &section, QByteArrayView id);

private:
    struct Recent {
        QByteArray bytes;
        QString text;
    };
    QString shared(size_t key, QByteArrayView value);
    std::array<Recent, 44> m_recent;
};
// Writes every key of the record into its section (in memory; flush to save).
void WriteAlarmSection(IniFile &file, const TAlarmRecord &record);

// The record's keys and values in the store's order and text form, texts
// as they are (line breaks unescaped); and a record from such pairs (key
// names in any case, absent keys take their defaults).
QList<std::pair<QByteArray, QString>> AlarmSectionValues(const TAlarmRecord &record);
TAlarmRecord AlarmFromSectionValues(const QString &id, const QList<std::pair<QByteArray, QString>> &values);

// The message's line breaks as stored: CR LF <-> the four characters \r\n.
QString UnescapeMessage(const QString &stored);
QString EscapeMessage(const QString &message);

} // namespace tikvane

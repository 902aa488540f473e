/*
 * Makes new alarm ids: RandomAlarmIds gives a random source, and DrawUnusedAlarmId redraws until
 * the decimal text is neither an alarm in the collection nor a store section name, compared
 * trimmed and lowercased.
 */
#include "alarmids.h"

#include "alarms/alarms.h"
#include "common/inifile.h"

#include <QRandomGenerator>
#include <QSet>

namespace tikvane {

AlarmIdSource RandomAlarmIds() {
    return [] { return QRandomGenerator::global()->bounded(kAlarmIdLimit); };
}

QString DrawUnusedAlarmId(const TAlarms &alarms, const QString &storePath, const AlarmIdSource &draw) {
    IniFile store(storePath);
    store.refresh();
    QSet<QByteArray> taken;
    for (const QByteArray &name : store.sectionNames())
        taken.insert(name.trimmed().toLower());
    for (;;) {
        // The remainder keeps any source in range: a draw of 1000000005 gives "6".
        const QString id = QString::number(draw() % kAlarmIdLimit);
        if (alarms.IdToIndex(id) < 0 && !taken.contains(id.toLatin1()))
            return id;
    }
}

} // namespace tikvane

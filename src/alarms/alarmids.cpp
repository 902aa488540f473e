/*
 * Random alarm identifiers, drawn again until one is free; the number source is passed in.
 */
#include "alarmids.h"

#include <QRandomGenerator>

namespace tikvane {

AlarmIdSource RandomAlarmIds() {
    return [] { return QRandomGenerator::global()->bounded(kAlarmIdLimit); };
}

QString DrawUnusedAlarmId(const std::function<bool(const QString &id)> &isTaken, const AlarmIdSource &draw) {
    for (;;) {
        // The modulo keeps any source's number below the limit.
        const QString id = QString::number(draw() % kAlarmIdLimit);
        if (!isTaken(id))
            return id;
    }
}

} // namespace tikvane

#pragma once
// A store of many varied alarms for the main window's measured runs.

#include "alarms/alarmsection.h"
#include "common/inifile.h"

namespace tikvane::bench {

inline TAlarmRecord VariedAlarm(int i) {
    TAlarmRecord r;
    r.id = QString::number(100000000 + i);
    r.isEnable = i % 7 != 0;   // some inactive ones for the third page
    r.TypeAlarm = quint8(1 + i % 6);
    r.tDaily = QStringLiteral("1111100");
    r.tHourlyMin = quint8(i % 60);
    r.tDayofMonth = quint8(1 + i % 28);
    r.tAnnualyDay = quint8(1 + i % 28);
    r.tAnnualyMonth = quint8(1 + i % 12);
    r.tRegular = 1 + i % 50;
    r.tRegularUnits = quint8(i % 5);
    // Due in the future: none of them fires during a measured run.
    r.DateTimeAlarm = EncodeDateTime(2030, 1, 1, 7, 0) + i / 1000.0;
    r.DateTimeReal = r.DateTimeAlarm;
    r.tRegualarFromTime = r.DateTimeAlarm;
    r.MessageEnable = true;
    r.MessageAlarm = QStringLiteral("Reminder number %1").arg(i);
    r.MessageIcon = QStringLiteral("CLOCK");
    return r;
}

inline void WriteStore(const QString &path, int count) {
    IniFile store(path);
    for (int i = 0; i < count; ++i)
        WriteAlarmSection(store, VariedAlarm(i));
    store.flush();
}

} // namespace tikvane::bench

#pragma once
// One alarm as the collection keeps it and the store writes it.

#include "common/datetime.h"

#include <QString>

namespace tikvane {

enum AlarmType : quint8 { atOnce = 1, atHourly = 2, atDaily = 3, atMonthly = 4, atAnnualy = 5, atRegular = 6 };
enum RegularUnit : quint8 { ruSeconds = 0, ruMinutes = 1, ruHours = 2, ruDays = 3, ruWeeks = 4 };

inline constexpr int kShortTextLimit = 255;

struct TAlarmRecord {
    QString id;
    // What the monitor's walk over every alarm reads, side by side: most
    // records then need one cache line for it, not two.
    TDateTime DateTimeReal = 0;
    TDateTime DateTimeAlarmRemind = 0;
    bool isEnable = false;
    bool isUsed = false;
    bool isAutoDelete = false;
    bool isWakeUp = false;
    bool isMissed = false;
    TDateTime DateTimeAlarm = 0;
    bool isEnableAfterBefore = false;
    TDateTime DateTimeAfter = 0;
    TDateTime DateTimeBefore = 0;
    quint8 TypeAlarm = atOnce;
    quint8 tHourlyMin = 1;
    QString tDaily = QStringLiteral("0000000");
    quint8 tDayofMonth = 1;
    quint8 tAnnualyDay = 1;
    quint8 tAnnualyMonth = 1;
    qint32 tRegular = 1;
    TDateTime tRegualarFromTime = 0;
    quint8 tRegularUnits = ruMinutes;
    bool MessageEnable = true;
    QString MessageAlarm = QStringLiteral("Alarm message");
    QString MessageIcon = QStringLiteral("CLOCK");
    bool ShowCountdown = false;
    qint32 CountdownX = 0;
    qint32 CountdownY = 0;
    bool CountdownL = false;
    bool CountdownR = false;
    bool isEnableSound = false;
    QString SoundFileName;
    quint8 SoundTimes = 1;
    quint8 SoundPause = 1;
    quint8 SoundSetting = 1;
    bool isSoundVolume = false;
    quint8 SoundVolume = 1;
    quint8 SoundFade = 0;
    bool isActions = false;
    bool isOpenFile = false;
    QString FileForOpen;
    QString FileParam;
    quint8 FileWindowStyle = 0;
    bool isShutdown = false;
    quint8 ShutdownAction = 0;
    bool isShutdownForce = false;
    // The alarm's name on other computers and calendar servers; stored
    // only once it has one (older stores have none).
    QString UID;

    // Cuts every text field to the short-text limit.
    void LimitTexts();
};

} // namespace tikvane

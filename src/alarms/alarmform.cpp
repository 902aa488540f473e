/*
 * Checks an alarm held as plain form values, turns it into a stored record, and loads a record
 * back into a form for editing. A caller runs FirstFormFault first. Only when it returns none does
 * RecordFromForm build the record: ChosenSoundName decides the stored sound, and BlankAlarmRecord
 * supplies the fields the form does not set. ResetForm gives the defaults of a new alarm, and
 * LoadRecordIntoForm fills the form from an existing one; both start the time pickers at
 * DefaultAlarmTime. Date-times are split and joined field by field through DateAndTime and
 * TimeOfDay.
 */
#include "alarmform.h"

#include "common/runtimekeys.h"

namespace tikvane {

namespace {

// A refusal with the generic error caption and a single line of text.
AlarmRefusal fault(const char *key, EditorTab tab) {
    return AlarmRefusal{lng_Error, {key}, tab};
}

// Only counts while the active-time window is on. A window whose start is not before its end, such
// as 22:00 to 9:00 or 9:00 to 9:00, is empty.
bool windowIsEmpty(const AlarmFormValues &v) { return v.activeTime && !(v.after < v.before); }

// A leap year, so that 29 February counts as a day the month has.
bool yearHasDay(int month, int day) { return QDate::isValid(2000, month, day); }

// The path matters only for the open-program action: with shutdown chosen an empty path passes. A
// path of spaces alone counts as empty.
bool programMissing(const AlarmFormValues &v) {
    return v.actions && !v.shutdown && v.fileForOpen.trimmed().isEmpty();
}

} // namespace

TDateTime DateAndTime(const QDate &date, const QTime &time) {
    return EncodeDateTime(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(),
                          time.msec());
}

QTime TimeOfDay(TDateTime t) {
    const DateTimeParts p = DecodeDateTime(t);
    return QTime(p.hour, p.minute, p.second, p.msec);
}

TDateTime DefaultAlarmTime(TDateTime now) {
    // The five minutes are added before the value is split, so the date can roll over. For
    // example, 14:32:40 gives 14:37:00, and 23:57 gives 00:02 of the next day.
    const DateTimeParts p = DecodeDateTime(now + 5 * kMinute);
    return EncodeDateTime(p.year, p.month, p.day, p.hour, p.minute);
}

bool IsOwnSoundFile(const QString &soundFileName) {
    // A bare file name counts as an entry of the sound list.
    return soundFileName.contains(QLatin1Char('/')) || soundFileName.contains(QLatin1Char('\\'));
}

// The first failing check wins, so a form with several faults shows only that check's tab. A once
// alarm is refused even when its time is only a second past now.
std::optional<AlarmRefusal> FirstFormFault(const AlarmFormValues &v, TDateTime now, const FileExists &exists) {
    if (!v.messageEnable && v.soundEnable && v.repeat == SoundRepeat::UntilClosed)
        return fault(lng_You_Cant_Disable_Message, EditorTab::None);
    if (v.type == atOnce && now > DateAndTime(v.onceDate, v.time))
        return AlarmRefusal{lng_Incorrect_Time, {lng_This_Alarm_Past, lng_Please_Check_Your_Settings},
                            EditorTab::Alarm};
    if (v.type == atHourly && windowIsEmpty(v))
        return fault(lng_Error_Before_After, EditorTab::Alarm);
    // days holds one '0' or '1' per weekday; a single '1' is enough.
    if (v.type == atDaily && !v.days.contains(QLatin1Char('1')))
        return fault(lng_Not_Selected_Day_Of_Week, EditorTab::Alarm);
    if (v.type == atAnnualy && !yearHasDay(v.annualMonth, v.annualDay))
        return fault(lng_Month_Has_No_Such_Day, EditorTab::Alarm);
    // A count below 1 is refused before the window is looked at, so a regular alarm with both
    // faults reports the interval.
    if (v.type == atRegular && v.regularCount < 1)
        return fault(lng_Interval_Too_Short, EditorTab::Alarm);
    if (v.type == atRegular && windowIsEmpty(v))
        return fault(lng_Error_Before_After, EditorTab::Alarm);
    if (v.soundEnable) {
        // Only the chosen source counts: a stale entry of the other one
        // neither refuses nor saves the alarm.
        const QString chosen = v.soundFromList ? v.listSound : v.ownFile;
        // Only an own file is looked for on disk; a list entry is taken as it is. A named file
        // that is gone gets its own message, ahead of the one for no sound at all.
        if (!v.soundFromList && !chosen.isEmpty() && !exists(chosen))
            return fault(lng_Music_File_Not_Exists, EditorTab::Sound);
        if (chosen.isEmpty())
            return fault(lng_Select_Sound_For_Alarm, EditorTab::Sound);
    }
    if (programMissing(v))
        return fault(lng_Select_Program_For_Alarm, EditorTab::Actions);
    return std::nullopt;
}

// This matches the check in FirstFormFault: an own file that has disappeared stores an empty name,
// not a stale path.
QString ChosenSoundName(const AlarmFormValues &v, const FileExists &exists) {
    if (v.soundFromList)
        return v.listSound;
    return !v.ownFile.isEmpty() && exists(v.ownFile) ? v.ownFile : QString();
}

// The record's member defaults are not all zero (tDaily "0000000", MessageAlarm "Alarm message",
// SoundSetting 1), so these fields are set here. Fields not listed keep their member defaults.
TAlarmRecord BlankAlarmRecord() {
    TAlarmRecord r;
    r.TypeAlarm = 0;
    r.tHourlyMin = 0;
    r.tDaily.clear();
    r.tDayofMonth = 0;
    r.tAnnualyDay = 0;
    r.tAnnualyMonth = 0;
    r.tRegular = 0;
    r.tRegularUnits = 0;
    r.MessageEnable = false;
    r.MessageAlarm.clear();
    r.MessageIcon.clear();
    r.SoundTimes = 0;
    r.SoundPause = 0;
    r.SoundSetting = 0;
    r.SoundVolume = 0;
    return r;
}

// SoundSetting 1 loads back as SoundRepeat::UntilClosed, which is why the beep lasts until the
// message closes. The message is cut to kShortTextLimit (255) characters.
TAlarmRecord QuickReminderRecord(const QString &id, TDateTime dt, const QString &message, bool isSound) {
    TAlarmRecord r = BlankAlarmRecord();
    r.id = id;
    r.isEnable = true;
    r.isAutoDelete = true;
    r.isMissed = false;
    r.MessageEnable = true;
    r.MessageAlarm = message.left(kShortTextLimit);
    r.MessageIcon = QStringLiteral("CLOCK");
    r.TypeAlarm = atOnce;
    r.DateTimeAlarm = dt;
    r.isUsed = false;
    if (isSound) {
        r.isEnableSound = true;
        r.SoundFileName = QStringLiteral("Beep.mp3");
        r.SoundSetting = 1;
        r.SoundTimes = 1;
        r.SoundPause = 1;
        r.isSoundVolume = false;
    }
    return r;
}

TAlarmRecord RecordFromForm(const AlarmFormValues &v, const QString &id, TDateTime now, const FileExists &exists) {
    TAlarmRecord r = BlankAlarmRecord();
    r.id = id;
    r.isEnable = v.isEnable;
    r.isAutoDelete = v.isAutoDelete;
    r.isWakeUp = v.isWakeUp;
    r.ShowCountdown = v.showCountdown;
    r.isMissed = false;
    r.MessageEnable = v.messageEnable;
    r.MessageAlarm = v.message.left(kShortTextLimit);
    r.MessageIcon = v.icon;
    // A fixed date carries the window bounds, so only their time of day differs between records.
    // LoadRecordIntoForm reads back just the time.
    r.DateTimeAfter = DateAndTime(QDate(1899, 12, 30), v.after);
    r.DateTimeBefore = DateAndTime(QDate(1899, 12, 30), v.before);
    r.TypeAlarm = quint8(v.type);
    // Hourly alarms store 0 here, because their minute lives in tHourlyMin. Regular alarms store
    // now.
    switch (v.type) {
    case atOnce: r.DateTimeAlarm = DateAndTime(v.onceDate, v.time); break;
    case atDaily:
    case atMonthly:
    case atAnnualy: r.DateTimeAlarm = DateAndTime(v.timeDate, v.time); break;
    case atRegular: r.DateTimeAlarm = now; break;
    default: r.DateTimeAlarm = 0; break;
    }
    r.isUsed = false;
    // For the other types the window is stored as off even when the box was ticked, although its
    // times are still saved.
    r.isEnableAfterBefore = (v.type == atHourly || v.type == atRegular) && v.activeTime;
    r.tHourlyMin = quint8(v.hourlyMin);
    r.tDaily = v.days;
    r.tDayofMonth = quint8(v.dayOfMonth);
    r.tAnnualyDay = quint8(v.annualDay);
    r.tAnnualyMonth = quint8(v.annualMonth);
    r.tRegular = v.regularCount;
    r.tRegularUnits = quint8(v.regularUnit);
    // The start is the one confirmed in the start panel, otherwise now. The other types store 0,
    // which LoadRecordIntoForm reads as having no start.
    if (v.type == atRegular)
        r.tRegualarFromTime = v.isEditedFromTime ? DateAndTime(v.regularFromDate, v.regularFromTime) : now;
    else
        r.tRegualarFromTime = 0;
    // Neither the due time nor a snooze is worked out here; both stay zero.
    r.DateTimeReal = 0;
    r.DateTimeAlarmRemind = 0;

    r.isEnableSound = v.soundEnable;
    r.SoundFileName = ChosenSoundName(v, exists);
    r.SoundSetting = quint8(v.repeat);
    r.SoundTimes = quint8(v.soundTimes);
    r.SoundPause = quint8(v.soundPause);
    r.isSoundVolume = v.customVolume;
    r.SoundVolume = quint8(v.volume);
    r.SoundFade = quint8(v.fadeIn);

    r.isActions = v.actions;
    r.isOpenFile = v.openFile;
    r.isShutdown = v.shutdown;
    r.FileForOpen = v.fileForOpen.left(kShortTextLimit);
    r.FileParam = v.fileParam.left(kShortTextLimit);
    r.FileWindowStyle = quint8(v.windowStyle);
    r.ShutdownAction = quint8(v.shutdownAction);
    r.isShutdownForce = v.shutdownForce;
    return r;
}

// Fresh defaults are built first, and only the three kept values and the new times are copied over
// them. Everything else, the own-file box and the actions included, goes back to its default.
void ResetForm(AlarmFormValues &v, TDateTime now, const QString &defaultMessage) {
    AlarmFormValues fresh;
    fresh.dayOfMonth = v.dayOfMonth;
    fresh.annualDay = v.annualDay;
    fresh.listSound = v.listSound;
    fresh.message = defaultMessage;
    const TDateTime start = DefaultAlarmTime(now);
    fresh.timeDate = ToQDate(start);
    fresh.time = TimeOfDay(start);
    // The date goes with the time: after 23:55 a new alarm is tomorrow's.
    fresh.onceDate = fresh.timeDate;
    // The regular start is now to the millisecond, not rounded like the alarm time.
    fresh.regularFromDate = ToQDate(now);
    fresh.regularFromTime = TimeOfDay(now);
    v = fresh;
}

void LoadRecordIntoForm(const TAlarmRecord &r, TDateTime now, AlarmFormValues &v) {
    // The pickers first get the new-alarm defaults. Hourly and regular alarms, which have no
    // chosen clock time, therefore show the default time, and the once date shows today.
    const TDateTime start = DefaultAlarmTime(now);
    v.timeDate = ToQDate(start);
    v.time = TimeOfDay(start);
    v.onceDate = ToQDate(now);

    v.isEnable = r.isEnable;
    v.type = r.TypeAlarm;
    v.messageEnable = r.MessageEnable;
    v.message = r.MessageAlarm;
    v.icon = r.MessageIcon;
    if (r.TypeAlarm != atHourly && r.TypeAlarm != atRegular)
        v.time = TimeOfDay(r.DateTimeAlarm);
    if (r.TypeAlarm == atOnce)
        v.onceDate = ToQDate(r.DateTimeAlarm);
    v.isAutoDelete = r.isAutoDelete;
    v.hourlyMin = r.tHourlyMin;
    v.activeTime = r.isEnableAfterBefore;
    v.after = TimeOfDay(r.DateTimeAfter);
    v.before = TimeOfDay(r.DateTimeBefore);
    v.days = r.tDaily;
    v.dayOfMonth = r.tDayofMonth;
    v.annualDay = r.tAnnualyDay;
    v.annualMonth = r.tAnnualyMonth;
    v.regularCount = r.tRegular;
    v.regularUnit = r.tRegularUnits;
    // An alarm made before it had a start shows now as its start.
    const TDateTime from = r.tRegualarFromTime > 0 ? r.tRegualarFromTime : now;
    v.regularFromDate = ToQDate(from);
    v.regularFromTime = TimeOfDay(from);
    // This is set only when a regular alarm has a stored start, so saving again keeps that start
    // rather than replacing it with now.
    v.isEditedFromTime = r.TypeAlarm == atRegular && r.tRegualarFromTime > 0;
    v.showCountdown = r.ShowCountdown;
    v.isWakeUp = r.isWakeUp;

    v.soundEnable = r.isEnableSound;
    // An empty stored name counts as a list entry, which leaves the list's selection empty.
    v.soundFromList = !IsOwnSoundFile(r.SoundFileName);
    if (v.soundFromList)
        v.listSound = r.SoundFileName;
    else
        v.ownFile = r.SoundFileName;
    // Any value other than 1 loads as SpecifiedTimes.
    v.repeat = r.SoundSetting == 1 ? SoundRepeat::UntilClosed : SoundRepeat::SpecifiedTimes;
    v.soundTimes = r.SoundTimes;
    v.soundPause = r.SoundPause;
    v.customVolume = r.isSoundVolume;
    v.volume = r.SoundVolume;
    v.fadeIn = r.SoundFade;

    v.actions = r.isActions;
    // The two kinds are one choice on the tab.
    v.shutdown = r.isShutdown;
    // openFile is the opposite of shutdown; the stored isOpenFile is not read.
    v.openFile = !r.isShutdown;
    v.fileForOpen = r.FileForOpen;
    v.fileParam = r.FileParam;
    v.windowStyle = r.FileWindowStyle;
    v.shutdownForce = r.isShutdownForce;
    // Values outside 1..6, such as the 0 of a blank record, keep the form's current choice.
    if (r.ShutdownAction >= 1 && r.ShutdownAction <= 6)
        v.shutdownAction = r.ShutdownAction;
}

} // namespace tikvane

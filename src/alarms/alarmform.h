#pragma once
// An alarm as a form holds it, as plain values: the checks every caller's
// new or changed alarm goes through and the record it makes. The editor's
// controls, the command line and the bus fill it; nothing here knows a widget.

#include "alarms/alarmrecord.h"

#include <QDate>
#include <QList>
#include <QTime>
#include <QString>
#include <functional>
#include <optional>

namespace tikvane {

enum class SoundRepeat { SpecifiedTimes = 0, UntilClosed = 1 };

struct AlarmFormValues {
    // "Alarm" tab.
    bool isEnable = true;
    int type = atOnce;
    QDate timeDate;          // the time picker holds a date too: Daily, Monthly
    QTime time;              // and Annualy alarms store both, use the time
    QDate onceDate;
    bool isAutoDelete = false;
    int hourlyMin = 0;
    QString days = QStringLiteral("1111111");   // Monday first
    int dayOfMonth = 1;
    int annualDay = 1;
    int annualMonth = 1;     // 1..12
    int regularCount = 30;
    int regularUnit = ruMinutes;
    bool activeTime = false;
    QTime after{9, 0};
    QTime before{22, 0};
    bool isEditedFromTime = false;   // the start was confirmed in the start panel
    QDate regularFromDate;
    QTime regularFromTime;
    bool messageEnable = true;
    QString message;
    QString icon = QStringLiteral("CLOCK");
    bool isWakeUp = false;
    bool showCountdown = false;

    // "Sound" tab.
    bool soundEnable = false;
    bool soundFromList = true;
    QString listSound;       // the selected entry of the list; empty when none
    QString ownFile;         // the own-file box
    SoundRepeat repeat = SoundRepeat::SpecifiedTimes;
    int soundTimes = 1;
    int soundPause = 1;
    bool customVolume = false;
    int volume = 100;
    int fadeIn = 0;

    // "Actions" tab.
    bool actions = false;
    bool openFile = true;
    bool shutdown = false;
    QString fileForOpen;
    QString fileParam;
    int windowStyle = 0;
    int shutdownAction = 1;
    bool shutdownForce = false;
};

// The group of fields a refusal is about (the editor's tab); None when it
// is about no one group.
enum class EditorTab { None = -1, Alarm = 0, Sound = 1, Actions = 2 };

// Why an alarm is refused, as runtime-string keys: the caption, and the
// lines of the text (shown joined by line breaks).
struct AlarmRefusal {
    const char *caption;
    QList<const char *> text;
    EditorTab tab;
};

using FileExists = std::function<bool(const QString &path)>;

// The first check that fails, in the order OK makes them; none when the
// alarm can be saved. `now` is local wall-clock time.
std::optional<AlarmRefusal> FirstFormFault(const AlarmFormValues &v, TDateTime now, const FileExists &exists);

// The sound name the record stores: the chosen source only, never a name
// of a file that is gone.
QString ChosenSoundName(const AlarmFormValues &v, const FileExists &exists);

// The record OK hands to the collection; everything not taken from the
// form (due time, snooze, countdown position) is zero.
TAlarmRecord RecordFromForm(const AlarmFormValues &v, const QString &id, TDateTime now, const FileExists &exists);

// A record with every field zero, empty or false.
TAlarmRecord BlankAlarmRecord();

// The one-time reminder the quick reminders add without the window: it
// removes itself after firing; with sound it plays "Beep.mp3" until its
// message is closed.
TAlarmRecord QuickReminderRecord(const QString &id, TDateTime dt, const QString &message, bool isSound);

// The defaults of a new alarm. The day of the month, the day of the year
// and the list's selection keep their values.
void ResetForm(AlarmFormValues &v, TDateTime now, const QString &defaultMessage);

// Loads an alarm over the form. What an alarm does not set keeps its value:
// the own-file box when the sound comes from the list, the list's
// selection when the list has no entry of the alarm's sound.
// The start of a regular alarm is kept unless the start panel changes it.
void LoadRecordIntoForm(const TAlarmRecord &r, TDateTime now, AlarmFormValues &v);

// Five minutes from now, down to the minute: where a new alarm starts.
TDateTime DefaultAlarmTime(TDateTime now);

// Wall-clock values between the program's date-time and the pickers,
// field by field (no time-zone or daylight-saving shift).
TDateTime DateAndTime(const QDate &date, const QTime &time);
QTime TimeOfDay(TDateTime t);

// A stored sound name that names a file of its own rather than one of the
// Sounds folder: any directory separator, "\" from stores written on Windows.
bool IsOwnSoundFile(const QString &soundFileName);

} // namespace tikvane

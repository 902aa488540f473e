/*
 * Keeps three process-wide tables of run-time texts, looked up by language-file key. General
 * strings and alarm-list phrases start as the built-in English, while optional phrases start
 * empty. All three live in one function-local static, built on first use and rebuilt by
 * resetToEnglish. Setters replace only keys the seeding put there, so a language file can change
 * texts but never add keys, and getters answer an empty string for an unknown key. phraseOr fills
 * an optional template through FillTemplate and falls back to the caller's built-in text.
 */
#include "runtimestrings.h"

#include "wordforms.h"

#include <QHash>

namespace tikvane {

namespace {

// Alarm-list phrases in language-file order, as alarmListPhrases hands them out; the English here
// seeds the list table and also answers english().
constexpr RuntimeStringEntry kAlarmList[] = {
    {lng_sDone, "done"},
    {lng_sLessMin, "less than a minute"},
    {lng_sAfter, "left"},
    {lng_sDays, "days"},
    {lng_sToday, "today!"},
    {lng_sTomorrow, "tomorrow"},
    {lng_sOnWeekends, "on weekends"},
    {lng_sWeekdays, "on weekdays"},
    {lng_sEveryDay, "every day"},
    {lng_sWeeks, "weeks"},
    {lng_sHours, "hours"},
    {lng_sMin, "min"},
    {lng_sEvery, "every"},
    {lng_sOnce, "Once"},
    {lng_sHourly, "Hourly"},
    {lng_sDaily, "Daily"},
    {lng_sWeekly, "Weekly"},
    {lng_sMonthly, "Monthly"},
    {lng_sAnnualy, "Annualy"},
    {lng_sRegular, "Regular"},
    {lng_sOff, "Off"},
};

// General strings in language-file order; a text may hold CR as a line break, and some carry %1
// for the caller to fill with arg().
constexpr RuntimeStringEntry kGeneral[] = {
    {lng_All_Alarms, "ALL ALARMS"},
    {lng_Active_Alarms, "ACTIVE ALARMS"},
    {lng_Inactive_Alarms, "INACTIVE ALARMS"},
    {lng_Can_I_Help_Fill_List_Reminders, "Hello.\rCan I help you fill out the list of reminders?"},
    {lng_Select_Skin, "Select skin for clock"},
    {lng_Time_Was_Adjusted, "Time was successfully adjusted"},
    {lng_Failed, "Failed to get atomic time"},
    {lng_AddServer, "Add server"},
    {lng_Server, "Server"},
    {lng_Remove, "Remove"},
    {lng_Delete, "Delete"},
    {lng_Run_This_Alarm, "Run this alarm"},
    {lng_Volume, "Volume:"},
    {lng_FadeIn, "Fade in:"},
    {lng_Sec, "sec."},
    {lng_Dont_Forget_About, "Don't forget about"},
    {lng_Error, "Error"},
    {lng_You_Cant_Disable_Message,
     "You can't disable the message alarm and enable option \"Until alarm message is closed\""},
    {lng_Incorrect_Time, "Incorrect time"},
    {lng_This_Alarm_Past, "The time you've set up for this alarm is in the past"},
    {lng_Please_Check_Your_Settings, "Please check your settings."},
    {lng_Error_Before_After, "Error in Active during time."},
    {lng_Not_Selected_Day_Of_Week, "Not selected day of week"},
    {lng_Music_File_Not_Exists, "Music file for alarm not exists"},
    {lng_Select_Sound_For_Alarm, "Please, select sound for alarm"},
    {lng_After, "After"},
    {lng_Postpone, "Postpone"},
    {lng_Remind_Me_Later, "Remind me later"},
    {lng_at, "at"},
    {lng_Import_Alarms, "Import alarms"},
    {lng_Alarms_File, "Alarms file"},
    {lng_Import_New, "New alarms: %1"},
    {lng_Import_Changed, "Alarms of yours that the file changes: %1"},
    {lng_Import_Actions, "Alarms that run a program or a power action:"},
    {lng_Import_Opens, "opens %1"},
    {lng_Import_Wakes, "wakes the PC up"},
    {lng_Import_More, "and %1 more"},
    {lng_Import_Question, "Import these alarms?"},
    {lng_Import_Unsaved, "Tikvane could not save these alarms when it last ended and kept them in %1. "
                         "If you answer No, they stay there and are offered again at the next start."},
    {lng_File_Not_Read, "The file could not be read:"},
    {lng_File_Not_Written, "The file could not be written:"},
    {lng_Action_Shutdown, "Shut down the computer"},
    {lng_Action_Restart, "Restart the computer"},
    {lng_Action_Standby, "Stand by"},
    {lng_Action_Hibernate, "Hibernate"},
    {lng_Action_Logoff, "Log off"},
    {lng_Action_Monitor_Off, "Turn off monitor"},
    {lng_Alarm_Ringing, "An alarm is ringing"},
    {lng_Wake_No_Service, "Cannot wake this PC: the time service is not installed"},
    {lng_Wake_Not_In_Group, "Cannot wake this PC: you are not in the group tikvane"},
    {lng_Wake_At_Start, "Alarms set to wake the PC up will not wake it."},
    {lng_Wake_How_Install, "Install the time service once with: sudo tikvane /INSTALL"},
    {lng_Wake_How_Group, "Once you are in the group, log out and in again."},
    {lng_Month_Has_No_Such_Day, "The month you chose does not have this day"},
    {lng_Interval_Too_Short, "The interval must be at least 1"},
    {lng_Select_Program_For_Alarm, "Please, choose the program or file the alarm opens"},
};

// Optional phrases with section, kind and placeholder count (0 for word forms and language codes);
// there is no English here, so phrase() stays empty until a language file sets one and callers
// rely on phraseOr's built-in text.
constexpr OptionalPhraseEntry kOptional[] = {
    {"AlarmListView", lng_sPluralLanguage, PhraseKind::LanguageCode, 0},
    {"AlarmListView", lng_sTimeLeft, PhraseKind::Template, 1},
    {"AlarmListView", lng_sDaysForms, PhraseKind::WordForms, 0},
    {"AlarmListView", lng_sHoursForms, PhraseKind::WordForms, 0},
    {"AlarmListView", lng_sMinForms, PhraseKind::WordForms, 0},
    {"text", lng_Missed_Alarm, PhraseKind::Template, 0},
    {"text", lng_Quick_Reminder_In, PhraseKind::Template, 1},
    {"text", lng_Quick_Reminder_At, PhraseKind::Template, 1},
    {"text", lng_Remove_Server, PhraseKind::Template, 1},
    {"text", lng_Hourly_MinForms, PhraseKind::WordForms, 0},
    {"text", lng_Every_SecForms, PhraseKind::WordForms, 0},
    {"text", lng_Every_MinForms, PhraseKind::WordForms, 0},
    {"text", lng_Every_HoursForms, PhraseKind::WordForms, 0},
    {"text", lng_Every_DaysForms, PhraseKind::WordForms, 0},
    {"text", lng_Every_WeeksForms, PhraseKind::WordForms, 0},
    {"text", lng_Postpone_After, PhraseKind::Template, 1},
    {"text", lng_Postpone_MinForms, PhraseKind::WordForms, 0},
    {"text", lng_Postpone_HoursForms, PhraseKind::WordForms, 0},
    {"text", lng_Postpone_DaysForms, PhraseKind::WordForms, 0},
    {"text", lng_Import_More_Forms, PhraseKind::WordForms, 0},
    {"text", lng_Clock_Up_Time, PhraseKind::Template, 1},
    {"text", lng_Clock_Up_Days, PhraseKind::Template, 2},
    {"text", lng_Clock_Memory, PhraseKind::Template, 1},
    {"text", lng_Automatic, PhraseKind::Template, 0},
    {"text", lng_Language_Name, PhraseKind::Template, 0},
    {"AlarmListView", lng_sSnoozedUntil, PhraseKind::Template, 1},
    {"text", lng_Alarm_Removed, PhraseKind::Template, 0},
    {"text", lng_Undo, PhraseKind::Template, 0},
    {"text", lng_Sync_Not_Set_Up, PhraseKind::Template, 0},
    {"text", lng_Sync_Running, PhraseKind::Template, 0},
    {"text", lng_Sync_Not_Yet, PhraseKind::Template, 0},
    {"text", lng_Sync_Done_At, PhraseKind::Template, 2},
    {"text", lng_Sync_Failed_At, PhraseKind::Template, 2},
    {"text", lng_Sync_Saved, PhraseKind::Template, 0},
    {"text", lng_Sync_Saved_Password, PhraseKind::Template, 1},
    {"text", lng_Sync_Saved_But, PhraseKind::Template, 1},
    {"text", lng_Sync_Not_Written, PhraseKind::Template, 1},
    {"text", lng_Sync_Not_Saved, PhraseKind::Template, 1},
};

// Present texts keyed by the language-file key as a QByteArray; after reset the set of keys in
// each table never changes, only the values.
struct Tables {
    QHash<QByteArray, QString> general;
    QHash<QByteArray, QString> list;
    QHash<QByteArray, QString> optional;
    Tables() { reset(); }
    // Clears and reseeds all three tables, so it also serves as the way back to English.
    void reset() {
        general.clear();
        list.clear();
        optional.clear();
        // Every optional key is inserted with an empty value so that setPhrase's contains check
        // passes; a key left out here could never be set.
        for (const auto &e : kOptional)
            optional.insert(e.key, QString());
        for (const auto &e : kGeneral)
            general.insert(e.key, QString::fromUtf8(e.english));
        for (const auto &e : kAlarmList)
            list.insert(e.key, QString::fromUtf8(e.english));
    }
};

// Built on the first call, with initialisation thread-safe by the C++ rules, and then shared by
// every RuntimeStrings function.
Tables &tables() {
    static Tables t;
    return t;
}

} // namespace

// Spans over the constant arrays, so callers get language-file order and the built-in English, not
// the present texts.
std::span<const RuntimeStringEntry> RuntimeStrings::alarmListPhrases() { return kAlarmList; }
std::span<const RuntimeStringEntry> RuntimeStrings::generalStrings() { return kGeneral; }

// QHash::value returns an empty QString for a key not in the table; the char pointer converts to a
// QByteArray for the lookup.
QString RuntimeStrings::text(const char *key) { return tables().general.value(key); }

// An unknown key is ignored rather than added, so text() keeps answering empty for it.
void RuntimeStrings::setText(const char *key, const QString &value) {
    if (tables().general.contains(key))
        tables().general[key] = value;
}

QString RuntimeStrings::listPhrase(const char *key) { return tables().list.value(key); }

// Same rule as setText: only keys seeded from kAlarmList can be replaced.
void RuntimeStrings::setListPhrase(const char *key, const QString &value) {
    if (tables().list.contains(key))
        tables().list[key] = value;
}

std::span<const OptionalPhraseEntry> RuntimeStrings::optionalPhrases() { return kOptional; }

// Empty both when the language file did not set the phrase and when the key is not an optional
// phrase at all.
QString RuntimeStrings::phrase(const char *key) { return tables().optional.value(key); }

// Accepts any key listed in kOptional, whatever its kind; the value is stored as given.
void RuntimeStrings::setPhrase(const char *key, const QString &value) {
    if (tables().optional.contains(key))
        tables().optional[key] = value;
}

// Example: with the template "%1 left" and parts {"5 min"} the result is whatever FillTemplate
// makes of them; an unset phrase, or a template for which FillTemplate returns no value, gives
// builtIn.
QString RuntimeStrings::phraseOr(const char *key, const QStringList &parts, const QString &builtIn) {
    const QString text = phrase(key);
    return text.isEmpty() ? builtIn : FillTemplate(text, parts).value_or(builtIn);
}

// Searches the constant arrays, not the tables, so it still answers the built-in English after a
// language file replaced the text; general strings win over list phrases, and optional or unknown
// keys give an empty string.
QString RuntimeStrings::english(const char *key) {
    for (const auto &e : kGeneral)
        if (qstrcmp(e.key, key) == 0)
            return QString::fromUtf8(e.english);
    for (const auto &e : kAlarmList)
        if (qstrcmp(e.key, key) == 0)
            return QString::fromUtf8(e.english);
    return {};
}

// Drops every text and phrase a language file set.
void RuntimeStrings::resetToEnglish() { tables().reset(); }

} // namespace tikvane

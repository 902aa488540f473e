#pragma once
// What the alarm list holds and shows for one alarm: the record the caller
// hands in, the item the view keeps, and the texts drawn from it.

#include "alarms/alarmservice.h"
#include "app/wordforms.h"
#include "common/datetime.h"

#include <QLocale>
#include <QString>

namespace tikvane {

// One alarm as the caller hands it to the list.
struct TItemData {
    QString id;
    QString sInfo;            // the message
    QString sAlarmType;       // week-day mask of a daily alarm
    int iRegualAlarmUnit = 0;
    int AlarmType = 0;
    bool isOn = false;
    bool isSelected = false;
    TDateTime dtTime = 0;     // next due time
    TDateTime dtRemind = 0;   // snooze time, 0 when none
    QString IcoName;
    bool isWakeUp = false;

    // Texts cut to the short-text limit; a time that is no number reads as 0
    // (it would break the ordering of the list).
    static TItemData FromEvent(const AlarmEventData &data);
    static TItemData FromRecord(const TAlarmRecord &record);
};

// One item held by the view. `serial` tells items apart even when two
// share an identifier; the picture cache is keyed by it.
struct TAlarmItem {
    quint64 serial = 0;
    QString id;
    int AlarmType = 0;
    int iRegualAlarmUnit = 0;
    QString sAlarmType;
    TDateTime dtTime = 0;
    TDateTime dtRemind = 0;
    bool isOn = false;
    QString sInfo;
    QString IcoName;
    bool isWakeUp = false;

    void assign(const TItemData &data);
};

struct TItemCounts {
    int ActiveItems = 0;
    int InactiveItems = 0;
};

enum TViewMode { vmAll = 0, vmOnlyActive = 1, vmOnlyExpired = 2 };

// The 21 label texts of the list. An empty field means its default.
// Then the optional phrases, empty unless the language file sets them:
// the plural rule, the whole phrase of the time left ("noch %1"), the
// units' word forms ("Tag|Tage") and the pending snooze ("bis %1").
struct TLanguageStrings {
    QString sDone, sLessMin, sAfter, sDays, sToday, sTomorrow, sOnWeekends, sWeekdays, sEveryDay, sWeeks,
        sHours, sMin, sEvery, sOnce, sHourly, sDaily, sWeekly, sMonthly, sAnnualy, sRegular, sOff;
    QString sPluralLanguage, sTimeLeft, sDaysForms, sHoursForms, sMinForms, sSnoozedUntil;

    // The texts the language loader put into the runtime strings.
    static TLanguageStrings FromRuntimeStrings();
    // Every empty field replaced by its English default.
    TLanguageStrings Effective() const;
};

// The sort key: the earlier of the due time and a pending snooze.
TDateTime SortKey(const TAlarmItem &item);
bool CompareAlarmItems(const TAlarmItem &a, const TAlarmItem &b);
// A snooze still to ring: the alarm rings again then, whether on or off.
bool IsSnoozed(const TAlarmItem &item, TDateTime now);
// Active: on and due later than now, or snoozed. Everything else is
// inactive ("expired"). The counters and the two filters use this one
// rule, so every alarm is in exactly one of the two lists.
bool IsActiveItem(const TAlarmItem &item, TDateTime now);
bool IsShownIn(TViewMode mode, const TAlarmItem &item, TDateTime now);

// The background an item is drawn on.
enum class ItemBackground { Plain, Selected, Today, Tomorrow };

// Everything an item's picture shows; two equal looks give the same picture.
struct ItemLook {
    ItemBackground background = ItemBackground::Plain;
    bool isOn = false;
    bool wakes = false;   // wakes the computer when due
    QString icon;
    QString line1;     // due time
    QString line2;     // schedule
    QString line3;     // time left, "Off" or the pending snooze
    QString message;   // shortened message with "..."

    bool operator==(const ItemLook &) const = default;
    // The texts a screen reader announces for the item.
    QString accessibleText() const;
};

// The texts of items, in the user's locale and language.
class AlarmItemTexts {
public:
    // Times in `timeFormat` (the locale's short format when empty).
    AlarmItemTexts(const TLanguageStrings &labels, const QLocale &locale, int firstDayOfWeek,
                   const QString &timeFormat = {});

    // -1 past, 0 later today, 1 tomorrow, 2 later.
    static int DayOffset(TDateTime t, TDateTime now);
    QString TimeLeftText(TDateTime t, TDateTime now) const;
    // "snoozed until 21:11", with the date when that is not today.
    QString SnoozedText(TDateTime remind, TDateTime now) const;
    QString ScheduleText(bool isOn, int type, const QString &mask, TDateTime t, TDateTime now) const;
    // "t  d mmmm", or only "t" without the date.
    QString DueTimeText(TDateTime t, bool withDate) const;
    static QString ShortMessage(const QString &message);

    ItemLook Look(const TAlarmItem &item, bool selected, TDateTime now) const;

    const TLanguageStrings &labels() const { return m_labels; }

private:
    QString DayList(const QString &mask) const;
    // "5 min", or "5 Tage" from the unit's word forms when the file has them.
    QString Amount(qint64 n, const QString &forms, const QString &word) const;

    TLanguageStrings m_labels;
    PluralRule m_plural;
    QLocale m_locale;
    int m_firstDayOfWeek;
    QString m_timeFormat;
    QString m_dayMonthFormat;
};

inline constexpr int kMessageCharacters = 85;

} // namespace tikvane

/*
 * Builds the list's items from alarm events and records, orders and filters them, and turns an
 * item into the texts drawn on its picture. FromEvent cuts texts to the short-text limit and
 * zeroes non-finite times; FromRecord goes through FromEvent. AlarmItemTexts is made from the
 * language labels (English filling empty ones), the locale, the first weekday and a time format,
 * and Look combines DayOffset, DueTimeText, ScheduleText, TimeLeftText or SnoozedText and
 * ShortMessage into one ItemLook.
 */
#include "alarmlistitem.h"

#include "app/displaylocale.h"
#include "app/runtimestrings.h"

#include <cmath>

namespace tikvane {

namespace {

QString cut(const QString &text) {
    return text.size() > kShortTextLimit ? text.left(kShortTextLimit) : text;
}

// NaN or infinity become 0, because comparisons with NaN would break the ordering of the list.
TDateTime finite(TDateTime t) { return std::isfinite(t) ? t : 0; }

// The calendar day of a time, as the list shows it (rounded to the millisecond).
qint64 DayNumber(TDateTime t) { return ToQDate(t).toJulianDay(); }

// The field of a label record and its runtime-string key, in one table.
struct LabelField {
    // Pointer to the member to fill, applied with .* to any TLanguageStrings.
    QString TLanguageStrings::*field;
    const char *key;
};
// The labels: read with listPhrase, and each gets an English default in Effective when empty.
constexpr LabelField kLabels[] = {
    {&TLanguageStrings::sDone, lng_sDone},           {&TLanguageStrings::sLessMin, lng_sLessMin},
    {&TLanguageStrings::sAfter, lng_sAfter},         {&TLanguageStrings::sDays, lng_sDays},
    {&TLanguageStrings::sToday, lng_sToday},         {&TLanguageStrings::sTomorrow, lng_sTomorrow},
    {&TLanguageStrings::sOnWeekends, lng_sOnWeekends}, {&TLanguageStrings::sWeekdays, lng_sWeekdays},
    {&TLanguageStrings::sEveryDay, lng_sEveryDay},   {&TLanguageStrings::sWeeks, lng_sWeeks},
    {&TLanguageStrings::sHours, lng_sHours},         {&TLanguageStrings::sMin, lng_sMin},
    {&TLanguageStrings::sEvery, lng_sEvery},         {&TLanguageStrings::sOnce, lng_sOnce},
    {&TLanguageStrings::sHourly, lng_sHourly},       {&TLanguageStrings::sDaily, lng_sDaily},
    {&TLanguageStrings::sWeekly, lng_sWeekly},       {&TLanguageStrings::sMonthly, lng_sMonthly},
    {&TLanguageStrings::sAnnualy, lng_sAnnualy},     {&TLanguageStrings::sRegular, lng_sRegular},
    {&TLanguageStrings::sOff, lng_sOff},
};
// The optional phrases: read with phrase and never defaulted; empty means the fallback in Amount,
// TimeLeftText or SnoozedText is used.
constexpr LabelField kPhrases[] = {
    {&TLanguageStrings::sPluralLanguage, lng_sPluralLanguage}, {&TLanguageStrings::sTimeLeft, lng_sTimeLeft},
    {&TLanguageStrings::sDaysForms, lng_sDaysForms},           {&TLanguageStrings::sHoursForms, lng_sHoursForms},
    {&TLanguageStrings::sMinForms, lng_sMinForms},
    {&TLanguageStrings::sSnoozedUntil, lng_sSnoozedUntil},
};

} // namespace

TItemData TItemData::FromEvent(const AlarmEventData &d) {
    TItemData item;
    item.id = cut(d.id);
    item.dtTime = finite(d.dtRealDateTime);
    item.dtRemind = finite(d.dtAlarmRemind);
    item.sInfo = cut(d.sInfo);
    item.AlarmType = d.AlarmType;
    item.iRegualAlarmUnit = d.tRegularUnits;
    item.sAlarmType = cut(d.sAlarmType);
    item.isOn = d.isOn;
    item.IcoName = cut(d.pngResName);
    item.isWakeUp = d.isWakeUp;
    return item;
}

TItemData TItemData::FromRecord(const TAlarmRecord &r) {
    // Positional aggregate initialisation, so the arguments must follow AlarmEventData's member
    // order.
    return FromEvent(AlarmEventData{r.id, r.DateTimeReal, r.DateTimeAlarmRemind, r.MessageAlarm, r.TypeAlarm,
                                     r.tRegularUnits, r.tDaily, r.isEnable, r.MessageIcon, r.isWakeUp});
}

// The serial is left as it is, keeping the item's identity in the view; isSelected is not copied.
void TAlarmItem::assign(const TItemData &d) {
    id = d.id;
    AlarmType = d.AlarmType;
    iRegualAlarmUnit = d.iRegualAlarmUnit;
    sAlarmType = d.sAlarmType;
    // Cleared again because a TItemData can be filled without FromEvent.
    dtTime = finite(d.dtTime);
    dtRemind = finite(d.dtRemind);
    isOn = d.isOn;
    sInfo = d.sInfo;
    IcoName = d.IcoName;
    isWakeUp = d.isWakeUp;
}

TLanguageStrings TLanguageStrings::FromRuntimeStrings() {
    TLanguageStrings s;
    for (const LabelField &l : kLabels)
        s.*l.field = RuntimeStrings::listPhrase(l.key);
    for (const LabelField &l : kPhrases)
        s.*l.field = RuntimeStrings::phrase(l.key);
    return s;
}

TLanguageStrings TLanguageStrings::Effective() const {
    TLanguageStrings s = *this;
    // Only kLabels fields get defaults; the optional phrases stay empty.
    for (const LabelField &l : kLabels)
        if ((s.*l.field).isEmpty())
            s.*l.field = RuntimeStrings::english(l.key);
    return s;
}

TDateTime SortKey(const TAlarmItem &item) {
    // Example: due 10:00 and snoozed to 09:30 sorts at 09:30; a snooze of 0 or one later than the
    // due time is ignored.
    return item.dtRemind != 0 && item.dtRemind < item.dtTime ? item.dtRemind : item.dtTime;
}

bool CompareAlarmItems(const TAlarmItem &a, const TAlarmItem &b) { return SortKey(a) < SortKey(b); }

// A snooze time that has passed no longer counts.
bool IsSnoozed(const TAlarmItem &item, TDateTime now) { return item.dtRemind != 0 && item.dtRemind > now; }

bool IsActiveItem(const TAlarmItem &item, TDateTime now) {
    // An off alarm with a pending snooze is still active.
    return (item.isOn && item.dtTime > now) || IsSnoozed(item, now);
}

bool IsShownIn(TViewMode mode, const TAlarmItem &item, TDateTime now) {
    switch (mode) {
    case vmOnlyActive: return IsActiveItem(item, now);
    case vmOnlyExpired: return !IsActiveItem(item, now);
    case vmAll: break;
    }
    // vmAll and any value outside the enum show every item.
    return true;
}

QString ItemLook::accessibleText() const {
    QStringList parts;
    // Empty parts are skipped so the joined text has no ", ," gaps.
    for (const QString &part : {line1, line2, line3, message})
        if (!part.isEmpty())
            parts << part;
    return parts.join(QStringLiteral(", "));
}

AlarmItemTexts::AlarmItemTexts(const TLanguageStrings &labels, const QLocale &locale, int firstDayOfWeek,
                               const QString &timeFormat)
    : m_labels(labels.Effective()), m_plural(m_labels.sPluralLanguage), m_locale(locale),
      m_firstDayOfWeek(firstDayOfWeek),
      m_timeFormat(HoursAndMinutes(timeFormat.isEmpty() ? locale.timeFormat(QLocale::ShortFormat) : timeFormat)),
      m_dayMonthFormat(DayMonthFormat(locale)) {}

int AlarmItemTexts::DayOffset(TDateTime t, TDateTime now) {
    // Past times give -1 before any day arithmetic; the rest compares calendar days, so 23:50 now
    // and 00:10 next morning gives 1.
    if (t < now)
        return -1;
    const qint64 days = DayNumber(t) - DayNumber(now);
    return days <= 0 ? 0 : days == 1 ? 1 : 2;
}

QString AlarmItemTexts::TimeLeftText(TDateTime t, TDateTime now) const {
    if (t < now)
        return m_labels.sDone;
    // Whole milliseconds first: two hours must not come out as 119.99 minutes.
    const qint64 ms = std::llround(std::min((t - now) * 86400000.0, 9.0e15));
    const qint64 m = ms / 60000;
    const qint64 s = ms / 1000;
    const qint64 days = m / 1440;
    const qint64 hours = (m % 1440) / 60;
    const qint64 minutes = m - days * 1440 - hours * 60;
    QStringList amount;
    // With a day or more all three units are listed, even zero ones: 1 day 0 hours 5 minutes.
    if (days > 0)
        amount = {Amount(days, m_labels.sDaysForms, m_labels.sDays), Amount(hours, m_labels.sHoursForms, m_labels.sHours),
                  Amount(minutes, m_labels.sMinForms, m_labels.sMin)};
    else if (hours > 0) {
        amount << Amount(hours, m_labels.sHoursForms, m_labels.sHours);
        if (minutes > 0)
            amount << Amount(minutes, m_labels.sMinForms, m_labels.sMin);
    } else if (minutes > 0)
        amount << Amount(minutes, m_labels.sMinForms, m_labels.sMin);
    else
        return s > 0 ? m_labels.sLessMin : m_labels.sDone;
    const QString joined = amount.join(QLatin1Char(' '));
    // With no usable template the text becomes the after label, a space and the amounts.
    return FillTemplate(m_labels.sTimeLeft, {joined}).value_or(m_labels.sAfter + QLatin1Char(' ') + joined);
}

QString AlarmItemTexts::SnoozedText(TDateTime remind, TDateTime now) const {
    // The date is added when the snooze falls on another calendar day than now.
    const QString when = DueTimeText(remind, DayNumber(remind) != DayNumber(now));
    return FillTemplate(m_labels.sSnoozedUntil, {when}).value_or(QStringLiteral("snoozed until ") + when);
}

QString AlarmItemTexts::Amount(qint64 n, const QString &forms, const QString &word) const {
    // Without word forms: number, space, label word, such as "5 min".
    return forms.isEmpty() ? QString::number(n) + QLatin1Char(' ') + word : CountedWord(forms, m_plural, n);
}

QString AlarmItemTexts::DayList(const QString &mask) const {
    // Mask positions: 0 Monday ... 6 Sunday. Weeks that start on Monday list
    // Monday first; every other week start lists Sunday first.
    static constexpr int kMondayFirst[] = {0, 1, 2, 3, 4, 5, 6};
    static constexpr int kSundayFirst[] = {6, 0, 1, 2, 3, 4, 5};
    const int *order = m_firstDayOfWeek == 1 ? kMondayFirst : kSundayFirst;
    QStringList days;
    for (int i = 0; i < 7; ++i) {
        const int pos = order[i];
        // QLocale numbers days 1 Monday to 7 Sunday, hence mask position plus one.
        if (pos < mask.size() && mask.at(pos) == QLatin1Char('1'))
            days << m_locale.dayName(pos + 1, QLocale::ShortFormat);
    }
    if (days.isEmpty())
        return {};
    // "Mon, Wed, Fri." - but a name that ends in a dot ("Fr.") keeps just its own.
    const QString list = days.join(QStringLiteral(", "));
    // Example: "Mon, Fri" gets a final dot; "Mo., Fr." already ends in one and stays as it is.
    return list.endsWith(QLatin1Char('.')) ? list : list + QLatin1Char('.');
}

QString AlarmItemTexts::ScheduleText(bool isOn, int type, const QString &mask, TDateTime t, TDateTime now) const {
    QString text;
    switch (type) {
    case atOnce: text = m_labels.sOnce; break;
    case atHourly: text = m_labels.sHourly; break;
    case atMonthly: text = m_labels.sMonthly; break;
    case atAnnualy: text = m_labels.sAnnualy; break;
    case atRegular: text = m_labels.sRegular; break;
    case atDaily:
        // The three fixed masks get their own labels; any other mask lists its days, and a mask
        // with no day gives an empty schedule.
        if (mask == QLatin1String("1111111"))
            text = m_labels.sEveryDay;
        else if (mask == QLatin1String("1111100"))
            text = m_labels.sWeekdays;
        else if (mask == QLatin1String("0000011"))
            text = m_labels.sOnWeekends;
        else
            text = DayList(mask);
        break;
    default: break;
    }
    if (isOn) {
        // An on alarm due on today's or tomorrow's date shows that word in place of its schedule;
        // no past check is made here.
        const qint64 days = DayNumber(t) - DayNumber(now);
        if (days == 0)
            text = m_labels.sToday;
        else if (days == 1)
            text = m_labels.sTomorrow;
    }
    return text;
}

QString AlarmItemTexts::DueTimeText(TDateTime t, bool withDate) const {
    const DateTimeParts p = DecodeDateTime(t);
    // Only hours and minutes are shown; seconds are dropped.
    const QString time = m_locale.toString(QTime(p.hour, p.minute), m_timeFormat);
    if (!withDate)
        return time;
    return time + QStringLiteral("  ") + m_locale.toString(QDate(p.year, p.month, p.day), m_dayMonthFormat);
}

QString AlarmItemTexts::ShortMessage(const QString &message) {
    qsizetype n = std::min<qsizetype>(message.size(), kMessageCharacters);
    // Never split a character that takes two code units.
    if (n > 0 && n < message.size() && message.at(n - 1).isHighSurrogate())
        --n;
    // The dots are added to every message, even a shorter or empty one.
    return message.left(n) + QStringLiteral("...");
}

ItemLook AlarmItemTexts::Look(const TAlarmItem &item, bool selected, TDateTime now) const {
    ItemLook look;
    const int offset = DayOffset(item.dtTime, now);
    // Selection wins over today and tomorrow; off or later items keep the plain background.
    if (selected)
        look.background = ItemBackground::Selected;
    else if (item.isOn && offset == 0)
        look.background = ItemBackground::Today;
    else if (item.isOn && offset == 1)
        look.background = ItemBackground::Tomorrow;
    look.isOn = item.isOn;
    look.wakes = item.isOn && item.isWakeUp;
    look.icon = item.IcoName;
    // An on alarm shows the date unless it is due later today; an off one-time alarm always shows
    // it; an off repeating alarm leaves the first line empty.
    if (item.isOn)
        look.line1 = DueTimeText(item.dtTime, offset != 0);
    else if (item.AlarmType == atOnce)
        look.line1 = DueTimeText(item.dtTime, true);
    look.line2 = ScheduleText(item.isOn, item.AlarmType, item.sAlarmType, item.dtTime, now);
    // A pending snooze replaces both the time left and the off text.
    if (IsSnoozed(item, now))
        look.line3 = SnoozedText(item.dtRemind, now);
    else
        look.line3 = item.isOn ? TimeLeftText(item.dtTime, now) : m_labels.sOff;
    look.message = ShortMessage(item.sInfo);
    return look;
}

} // namespace tikvane

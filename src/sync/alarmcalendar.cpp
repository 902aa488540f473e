/*
 * Converts alarm records to and from iCalendar text. Writing turns each record's alarm type into a
 * DTSTART and an RRULE through TimingOf, stores every record field as an X-TIKVANE- property so
 * the program can read its own events back whole, and adds VALARMs only for enabled alarms.
 * Reading parses the calendar, then per VEVENT either rebuilds a record from those properties and
 * takes over edits made elsewhere (ReadOurs), or maps a foreign event's reminder onto one alarm
 * type through ApplyTiming (ReadForeign). An event no type can follow gets a problem text instead
 * of a record.
 */
#include "alarmcalendar.h"

#include "alarms/alarmform.h"
#include "alarms/alarmsection.h"

#include <QMap>
#include <QRegularExpression>
#include <QTimeZone>
#include <cmath>

namespace tikvane {

namespace {

// Prefix of the properties that carry the record's fields; AlarmEvent adds it and ReadOurs strips
// it.
const QByteArray kXPrefix = "X-TIKVANE-";
// Monday first, the order of dayOfWeek() - 1 and of tDaily's characters.
const char *const kWeekDays[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
constexpr TDateTime kDefaultAnchor = 36526;   // 1 January 2000

// Writes in UTC with the trailing 'Z', the form ParseUtcStamp reads back.
QString UtcStamp(const QDateTime &t) { return t.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")); }

QDateTime ParseUtcStamp(const QString &text) {
    QDateTime t = QDateTime::fromString(text.trimmed(), QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    // The text carries no zone, so the spec is set to UTC; an unreadable text stays an invalid
    // QDateTime, which ReadMarks skips.
    t.setTimeSpec(Qt::UTC);
    return t;
}

// Rule parts in a fixed order, so that a rule written twice reads the same.
using RuleParts = QMap<QString, QString>;

// Keys and values are trimmed and uppercased, and INTERVAL=1 and WKST are dropped, so
// "freq=daily;interval=1" and "FREQ=DAILY" give the same map and SameTiming sees no change. A part
// without '=' or with nothing before it is skipped; a repeated key keeps its last value.
RuleParts ParseRule(const QString &rule) {
    RuleParts parts;
    for (const QString &part : rule.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        if (eq > 0)
            parts.insert(part.left(eq).trimmed().toUpper(), part.mid(eq + 1).trimmed().toUpper());
    }
    if (parts.value(QStringLiteral("INTERVAL")) == QLatin1String("1"))
        parts.remove(QStringLiteral("INTERVAL"));
    parts.remove(QStringLiteral("WKST"));
    return parts;
}

QString RuleText(const RuleParts &parts) {
    // FREQ first, as RFC 5545 recommends for the readers that need it.
    QStringList out{QStringLiteral("FREQ=") + parts.value(QStringLiteral("FREQ"))};
    for (auto it = parts.begin(); it != parts.end(); ++it)
        if (it.key() != QLatin1String("FREQ"))
            out << it.key() + QLatin1Char('=') + it.value();
    return out.join(QLatin1Char(';'));
}

QString NumberList(const QList<int> &numbers) {
    QStringList out;
    for (int n : numbers)
        out << QString::number(n);
    return out.join(QLatin1Char(','));
}

// Parses "1,15,30" into a sorted list; any item that is not a number in [low, high], or an empty
// list, gives nullopt.
std::optional<QList<int>> ParseNumberList(const QString &text, int low, int high) {
    QList<int> numbers;
    for (const QString &item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = item.toInt(&ok);
        if (!ok || n < low || n > high)
            return std::nullopt;
        numbers << n;
    }
    if (numbers.isEmpty())
        return std::nullopt;
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// Millisecond of the day, rounded; the modulo maps a time that rounds up to a full day back to 0.
qint64 MsOfDay(TDateTime t) { return std::llround(std::fabs(TimeOf(t)) * 86400000.0) % 86400000; }

// Hours h whose time h:mm:ss lies strictly inside the window, as the
// schedule tests it.
QList<int> HoursInWindow(const TAlarmRecord &r, int minute, int second) {
    QList<int> hours;
    const qint64 a = MsOfDay(r.DateTimeAfter), b = MsOfDay(r.DateTimeBefore);
    for (int h = 0; h < 24; ++h) {
        const qint64 ms = (qint64(h) * 3600 + minute * 60 + second) * 1000;
        // Strict on both ends: with the window 09:29:59 to 10:30:01 that ApplyTiming sets for
        // BYHOUR=9,10 at minute 30, hours 9 and 10 pass and no other.
        if (a < ms && ms < b)
            hours << h;
    }
    return hours;
}

// Hours in which some step of `stepMs` (counted from midnight) lies
// strictly inside the window: the BYHOUR of a Regular alarm's steps.
QList<int> HoursWithStepsInWindow(const TAlarmRecord &r, qint64 stepMs) {
    QList<int> hours;
    const qint64 a = MsOfDay(r.DateTimeAfter), b = MsOfDay(r.DateTimeBefore);
    for (int h = 0; h < 24; ++h) {
        const qint64 start = qint64(h) * 3600000;
        // The first step strictly after the window's start, or the hour's own start if that is
        // later. With a = 08:59:59 and minute steps this is 09:00:00, so hour 8 has no step left
        // (its last is 08:59:00) and hour 9 starts there.
        const qint64 first = std::max(start, (a / stepMs + 1) * stepMs);
        if (first <= start + 3600000 - stepMs && first < b)
            hours << h;
    }
    return hours;
}

// The record's date part, or kDefaultAnchor when the alarm carries no date (a date part below 1).
TDateTime Anchor(TDateTime t) { return DateOf(t) >= 1 ? DateOf(t) : kDefaultAnchor; }

struct Timing {
    TDateTime start = 0;
    RuleParts rule;   // empty: no repetition
};

Timing TimingOf(const TAlarmRecord &r) {
    Timing t;
    const double timeOfDay = std::fabs(TimeOf(r.DateTimeAlarm));
    // Walks day by day from the anchor to the first date the type rings on and adds the alarm's
    // time of day; after 8 * 366 days without a match it returns the day reached.
    const auto firstDay = [&](auto matches) {
        TDateTime day = Anchor(r.DateTimeAlarm);
        for (int k = 0; k < 8 * 366 && !matches(ToQDate(day)); ++k)
            day += 1;
        return day + timeOfDay;
    };
    switch (r.TypeAlarm) {
    case atHourly: {
        RuleParts rule{{QStringLiteral("FREQ"), QStringLiteral("HOURLY")},
                       {QStringLiteral("BYMINUTE"), QString::number(r.tHourlyMin)}};
        int hour = 0;
        if (r.isEnableAfterBefore) {
            const QList<int> hours = HoursInWindow(r, r.tHourlyMin, 0);
            rule.insert(QStringLiteral("BYHOUR"), NumberList(hours));
            // With no hour inside the window the start falls back to hour 0.
            hour = hours.isEmpty() ? 0 : hours.first();
        }
        t.start = Anchor(r.DateTimeAlarm) + hour * kHour + r.tHourlyMin * kMinute;
        t.rule = rule;
        break;
    }
    case atDaily: {
        QStringList days;
        // tDaily holds one '0' or '1' per weekday, Monday first, so slot i maps to kWeekDays[i].
        for (int i = 0; i < 7; ++i)
            if (i < r.tDaily.size() && r.tDaily[i] == QLatin1Char('1'))
                days << QLatin1String(kWeekDays[i]);
        if (days.isEmpty()) {
            t.start = r.DateTimeAlarm;   // no day: it never repeats
            break;
        }
        t.rule = {{QStringLiteral("FREQ"), QStringLiteral("WEEKLY")}, {QStringLiteral("BYDAY"), days.join(QLatin1Char(','))}};
        t.start = firstDay([&](const QDate &d) {
            const int i = d.dayOfWeek() - 1;
            return i < r.tDaily.size() && r.tDaily[i] == QLatin1Char('1');
        });
        break;
    }
    case atMonthly:
        t.rule = {{QStringLiteral("FREQ"), QStringLiteral("MONTHLY")},
                  {QStringLiteral("BYMONTHDAY"), QString::number(r.tDayofMonth)}};
        t.start = firstDay([&](const QDate &d) { return d.day() == r.tDayofMonth; });
        break;
    case atAnnualy:
        t.rule = {{QStringLiteral("FREQ"), QStringLiteral("YEARLY")},
                  {QStringLiteral("BYMONTH"), QString::number(r.tAnnualyMonth)},
                  {QStringLiteral("BYMONTHDAY"), QString::number(r.tAnnualyDay)}};
        t.start = firstDay([&](const QDate &d) { return d.day() == r.tAnnualyDay && d.month() == r.tAnnualyMonth; });
        break;
    case atRegular: {
        static const char *const kFreq[] = {"SECONDLY", "MINUTELY", "HOURLY", "DAILY", "WEEKLY"};
        t.start = r.tRegualarFromTime;
        // Units above ruWeeks fall back to WEEKLY.
        t.rule = {{QStringLiteral("FREQ"), QLatin1String(kFreq[std::min<int>(r.tRegularUnits, ruWeeks)])}};
        // INTERVAL is written only when it is not 1, the form ParseRule leaves; values below 1 are
        // written as 1.
        if (r.tRegular != 1)
            t.rule.insert(QStringLiteral("INTERVAL"), QString::number(std::max(1, r.tRegular)));
        // BYHOUR narrows only second, minute and hour steps; seconds are tested every second,
        // minutes and hours every minute from midnight.
        if (r.isEnableAfterBefore && r.tRegularUnits <= ruHours)
            t.rule.insert(QStringLiteral("BYHOUR"), NumberList(HoursWithStepsInWindow(r, r.tRegularUnits == ruSeconds ? 1000 : 60000)));
        break;
    }
    default:
        t.start = r.DateTimeAlarm;
        break;
    }
    return t;
}

QString MessageLine(const QString &message) {
    // The first line without CR, used where only one line is written.
    return message.section(QLatin1Char('\n'), 0, 0).remove(QLatin1Char('\r'));
}

// Turns any mix of CRLF, CR and LF into CRLF, the line break the record keeps: "a\nb\r\nc" becomes
// "a\r\nb\r\nc".
QString AsStoredMessage(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

// Seconds of an iCalendar duration ("-PT15M", "P1DT2H"); none if unreadable.
std::optional<qint64> ParseDuration(const QString &text) {
    static const QRegularExpression re(QStringLiteral(
        "^([+-])?P(?:(\\d+)W)?(?:(\\d+)D)?(?:T(?:(\\d+)H)?(?:(\\d+)M)?(?:(\\d+)S)?)?$"));
    const QRegularExpressionMatch m = re.match(text.trimmed().toUpper());
    // A bare "P" matches the pattern with every part empty; the length test turns it away.
    if (!m.hasMatch() || text.trimmed().size() < 2)
        return std::nullopt;
    // Missing parts capture as empty strings, which toLongLong reads as 0. "P1DT2H" gives 86400 +
    // 7200 = 93600; "-PT15M" gives -900.
    const qint64 seconds = m.captured(2).toLongLong() * 7 * 86400 + m.captured(3).toLongLong() * 86400 +
                           m.captured(4).toLongLong() * 3600 + m.captured(5).toLongLong() * 60 +
                           m.captured(6).toLongLong();
    return m.captured(1) == QLatin1String("-") ? -seconds : seconds;
}

// Snooze VALARMs are the ones AlarmEvent links to the main alarm by RELATED-TO with
// RELTYPE=SNOOZE.
bool IsSnooze(const ICalComponent &valarm) {
    const ICalProperty *related = valarm.property("RELATED-TO");
    return related && related->param("RELTYPE").compare(QLatin1String("SNOOZE"), Qt::CaseInsensitive) == 0;
}

// The first VALARM that shows or sounds and is no snooze; other actions are passed over.
const ICalComponent *MainAlarm(const ICalComponent &event) {
    for (const ICalComponent *valarm : event.childrenNamed("VALARM")) {
        const QString action = valarm->value("ACTION").trimmed().toUpper();
        if (!IsSnooze(*valarm) && (action == QLatin1String("DISPLAY") || action == QLatin1String("AUDIO")))
            return valarm;
    }
    return nullptr;
}

// Where the VALARM rings relative to DTSTART, in seconds, or its own
// absolute time.
struct Trigger {
    qint64 offset = 0;
    std::optional<TDateTime> absolute;
};

std::optional<Trigger> ReadTrigger(const ICalComponent &event, const ICalComponent &valarm) {
    const ICalProperty *trigger = valarm.property("TRIGGER");
    if (!trigger)
        return std::nullopt;
    Trigger t;
    if (trigger->param("VALUE").compare(QLatin1String("DATE-TIME"), Qt::CaseInsensitive) == 0) {
        t.absolute = ICalTimeToLocal(*trigger);
        // An absolute trigger needs a readable time; its offset stays 0.
        return t.absolute ? std::optional(t) : std::nullopt;
    }
    const std::optional<qint64> offset = ParseDuration(trigger->value);
    if (!offset)
        return std::nullopt;
    t.offset = *offset;
    // RELATED=END counts from the event's end: DTEND - DTSTART in seconds when both exist, else
    // the DURATION. A -PT10M reminder on a one-hour event gives 3600 - 600 = 3000 seconds after
    // the start; with neither, the offset counts from the start.
    if (trigger->param("RELATED").compare(QLatin1String("END"), Qt::CaseInsensitive) == 0) {
        const ICalProperty *start = event.property("DTSTART");
        const ICalProperty *end = event.property("DTEND");
        if (end && start) {
            const auto s = ICalTimeToLocal(*start), e = ICalTimeToLocal(*end);
            if (!s || !e)
                return std::nullopt;
            t.offset += std::llround((*e - *s) * 86400.0);
        } else if (const std::optional<qint64> length = ParseDuration(event.value("DURATION"))) {
            t.offset += *length;
        }
    }
    return t;
}

void SetWindow(TAlarmRecord &r, TDateTime after, TDateTime before) {
    r.isEnableAfterBefore = true;
    r.DateTimeAfter = after;
    r.DateTimeBefore = before;
}

std::optional<QList<int>> ContiguousHours(const QString &text) {
    // Accepts only a run without gaps, such as 9,10,11, since an alarm window is one span; "9,11"
    // gives nullopt.
    const auto hours = ParseNumberList(text, 0, 23);
    if (!hours)
        return std::nullopt;
    for (qsizetype i = 1; i < hours->size(); ++i)
        if (hours->at(i) != hours->at(i - 1) + 1)
            return std::nullopt;
    return hours;
}

// Sets the record's type and its fields from a first time and a rule; the
// reason when no alarm type rings as the rule does.
QString ApplyTiming(TAlarmRecord &r, TDateTime start, RuleParts rule, bool dayShifted) {
    const DateTimeParts s = DecodeDateTime(start);
    // No rule: a one-time alarm at start.
    if (rule.isEmpty()) {
        r.TypeAlarm = atOnce;
        r.DateTimeAlarm = start;
        return {};
    }
    // Parts that limit the count or pick by position are refused first; after the known parts are
    // taken out, any part left is refused by name too.
    for (const char *unsupported : {"COUNT", "UNTIL", "BYSETPOS", "BYWEEKNO", "BYYEARDAY", "BYSECOND"})
        if (rule.contains(QLatin1String(unsupported)))
            return QStringLiteral("its rule has %1, which no alarm type follows").arg(QLatin1String(unsupported));
    const QString freq = rule.take(QStringLiteral("FREQ"));
    bool intervalOk = true;
    const int interval = rule.contains(QStringLiteral("INTERVAL")) ? rule.take(QStringLiteral("INTERVAL")).toInt(&intervalOk) : 1;
    if (!intervalOk || interval < 1)
        return QStringLiteral("its rule's interval cannot be read");
    const QString byHour = rule.take(QStringLiteral("BYHOUR"));
    const QString byMinute = rule.take(QStringLiteral("BYMINUTE"));
    const QString byDay = rule.take(QStringLiteral("BYDAY"));
    const QString byMonthDay = rule.take(QStringLiteral("BYMONTHDAY"));
    const QString byMonth = rule.take(QStringLiteral("BYMONTH"));
    if (!rule.isEmpty())
        return QStringLiteral("its rule has %1, which no alarm type follows").arg(rule.firstKey());
    // BYDAY, BYMONTHDAY and BYMONTH tie the rule to calendar days, which Regular and Hourly alarms
    // cannot follow.
    const bool calendarParts = !byDay.isEmpty() || !byMonthDay.isEmpty() || !byMonth.isEmpty();
    const QString notFollowed = QStringLiteral("no alarm type rings as its rule does (%1)").arg(freq);
    r.DateTimeAlarm = start;
    // A window from the record's earlier timing is cleared; only BYHOUR sets a new one.
    r.isEnableAfterBefore = false;

    // Regular alarms count steps of interval units from start; BYHOUR is allowed only for steps up
    // to hours and must be contiguous. BYHOUR=9,10,11 sets the window 08:59:59 to 12:00:00, inside
    // which HoursWithStepsInWindow finds 9, 10 and 11 again.
    const auto regular = [&](quint8 unit) -> QString {
        if (calendarParts || !byMinute.isEmpty() || (!byHour.isEmpty() && unit > ruHours))
            return notFollowed;
        r.TypeAlarm = atRegular;
        r.tRegularUnits = unit;
        r.tRegular = interval;
        r.tRegualarFromTime = start;
        if (!byHour.isEmpty()) {
            const auto hours = ContiguousHours(byHour);
            if (!hours)
                return notFollowed;
            SetWindow(r, hours->first() * kHour - kSecond, (hours->last() + 1) * kHour);
        }
        return {};
    };

    if (freq == QLatin1String("SECONDLY"))
        return regular(ruSeconds);
    if (freq == QLatin1String("MINUTELY"))
        return regular(ruMinutes);
    if (freq == QLatin1String("HOURLY")) {
        // An Hourly alarm rings once an hour at a whole minute; an interval above 1, or a start
        // with seconds and no BYMINUTE, becomes Regular hours instead.
        if (interval != 1 || (byMinute.isEmpty() && s.second != 0))
            return regular(ruHours);
        if (calendarParts || s.second != 0)
            return notFollowed;
        // Without BYMINUTE the start's minute is used; more than one minute cannot be followed.
        const auto minutes = byMinute.isEmpty() ? std::optional(QList<int>{s.minute}) : ParseNumberList(byMinute, 0, 59);
        if (!minutes || minutes->size() != 1)
            return notFollowed;
        r.TypeAlarm = atHourly;
        r.tHourlyMin = quint8(minutes->first());
        if (!byHour.isEmpty()) {
            const auto hours = ContiguousHours(byHour);
            if (!hours)
                return notFollowed;
            const TDateTime m = r.tHourlyMin * kMinute;
            // The window straddles the minute by a second on each side, so HoursInWindow gives
            // back exactly the BYHOUR hours: BYHOUR=9,10 at minute 30 gives 09:29:59 to 10:30:01.
            SetWindow(r, hours->first() * kHour + m - kSecond, hours->last() * kHour + m + kSecond);
        }
        return {};
    }
    if (!byHour.isEmpty() || !byMinute.isEmpty())
        return notFollowed;
    // When the trigger offset moved the reminder to another day than DTSTART, day-based parts
    // would name the event's days, not the reminder's.
    if (dayShifted && calendarParts)
        return QStringLiteral("its reminder falls on another day than the event");
    if (freq == QLatin1String("DAILY")) {
        if (calendarParts)
            return notFollowed;
        // Every n days becomes a Regular alarm in days; every day becomes a Daily alarm with all
        // seven days set.
        if (interval != 1)
            return regular(ruDays);
        r.TypeAlarm = atDaily;
        r.tDaily = QStringLiteral("1111111");
        return {};
    }
    if (freq == QLatin1String("WEEKLY")) {
        if (!byMonthDay.isEmpty() || !byMonth.isEmpty())
            return notFollowed;
        QString mask = QStringLiteral("0000000");
        // Without BYDAY the start's weekday is the one day.
        if (byDay.isEmpty())
            mask[ToQDate(start).dayOfWeek() - 1] = QLatin1Char('1');
        for (const QString &day : byDay.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const auto *it = std::find_if(std::begin(kWeekDays), std::end(kWeekDays),
                                          [&](const char *d) { return day == QLatin1String(d); });
            if (it == std::end(kWeekDays))
                return notFollowed;
            mask[int(it - std::begin(kWeekDays))] = QLatin1Char('1');
        }
        // Every n weeks fits only a Regular alarm in weeks, which repeats on the start's weekday,
        // so the rule must name that day alone.
        if (interval != 1) {
            if (mask.count(QLatin1Char('1')) != 1 || mask[ToQDate(start).dayOfWeek() - 1] != QLatin1Char('1'))
                return notFollowed;
            r.TypeAlarm = atRegular;
            r.tRegularUnits = ruWeeks;
            r.tRegular = interval;
            r.tRegualarFromTime = start;
            return {};
        }
        r.TypeAlarm = atDaily;
        r.tDaily = mask;
        return {};
    }
    // Monthly and yearly rules are followed only at interval 1, with at most one day and one
    // month.
    if (interval != 1 || !byDay.isEmpty())
        return notFollowed;
    // An empty part takes the fallback from the start's date; otherwise it must hold exactly one
    // value in [1, high].
    const auto single = [](const QString &text, int fallback, int high) -> std::optional<int> {
        if (text.isEmpty())
            return fallback;
        const auto list = ParseNumberList(text, 1, high);
        return list && list->size() == 1 ? std::optional(list->first()) : std::nullopt;
    };
    if (freq == QLatin1String("MONTHLY")) {
        const auto day = single(byMonthDay, s.day, 31);
        if (!day || !byMonth.isEmpty())
            return notFollowed;
        r.TypeAlarm = atMonthly;
        r.tDayofMonth = quint8(*day);
        return {};
    }
    if (freq == QLatin1String("YEARLY")) {
        const auto day = single(byMonthDay, s.day, 31);
        const auto month = single(byMonth, s.month, 12);
        if (!day || !month)
            return notFollowed;
        r.TypeAlarm = atAnnualy;
        r.tAnnualyDay = quint8(*day);
        r.tAnnualyMonth = quint8(*month);
        return {};
    }
    return notFollowed;
}

std::optional<TDateTime> EventStart(const ICalComponent &event) {
    const ICalProperty *start = event.property("DTSTART");
    return start ? ICalTimeToLocal(*start) : std::nullopt;
}

bool SameTiming(const Timing &a, std::optional<TDateTime> start, const RuleParts &rule) {
    // Equal when the starts round to the same second and the rule maps match.
    return start && std::llround((*start - a.start) * 86400.0) == 0 && rule == a.rule;
}

// Takes over what another program changed in an event this program wrote.
void TakeOverEdits(const ICalComponent &event, TAlarmRecord &r, QString &problem) {
    const QString summary = event.text("SUMMARY");
    // A DESCRIPTION, written only for multi-line messages, wins when it differs; otherwise a
    // changed SUMMARY replaces the message. Comparing the summary with the first line keeps a
    // multi-line message when nothing was edited.
    if (event.has("DESCRIPTION") && AsStoredMessage(event.text("DESCRIPTION")) != r.MessageAlarm)
        r.MessageAlarm = AsStoredMessage(event.text("DESCRIPTION"));
    else if (summary != MessageLine(r.MessageAlarm))
        r.MessageAlarm = AsStoredMessage(summary);
    const std::optional<TDateTime> start = EventStart(event);
    const RuleParts rule = ParseRule(event.value("RRULE"));
    // If the event still has the timing this record would write, the stored fields stay as they
    // are, since ApplyTiming can pick another type for the same rule (a Regular alarm of one day
    // reads back as Daily).
    if (SameTiming(TimingOf(r), start, rule))
        return;
    // The rule is tried on a copy, so a refused rule leaves the record's old timing and only the
    // problem is reported.
    TAlarmRecord changed = r;
    const QString why = start ? ApplyTiming(changed, *start, rule, false) : QStringLiteral("its start cannot be read");
    if (why.isEmpty())
        r = changed;
    else
        problem = QStringLiteral("its new time was not taken: ") + why;
}

void ReadOurs(const ICalComponent &event, EventReading &reading) {
    QList<std::pair<QByteArray, QString>> values;
    // Every X-TIKVANE- property, prefix cut off and text unescaped, becomes a section value.
    for (const ICalProperty &p : event.properties)
        if (p.name.startsWith(kXPrefix))
            values.append({p.name.mid(kXPrefix.size()), ICalComponent::UnescapeText(p.value)});
    TAlarmRecord r = AlarmFromSectionValues(event.text("X-TIKVANE-ID"), values);
    // The message was written without CR, so its line breaks are turned back into CRLF.
    r.MessageAlarm = AsStoredMessage(r.MessageAlarm);
    r.UID = reading.uid;
    TakeOverEdits(event, r, reading.problem);
    r.LimitTexts();
    reading.record = r;
}

void ReadForeign(const ICalComponent &event, EventReading &reading) {
    const ICalComponent *valarm = MainAlarm(event);
    if (!valarm) {
        reading.problem = QStringLiteral("it has no reminder that shows or sounds");
        return;
    }
    if (event.has("RECURRENCE-ID")) {
        reading.problem = QStringLiteral("it changes one time of a repeating event");
        return;
    }
    for (const char *unsupported : {"RDATE", "EXDATE", "EXRULE"})
        if (event.has(unsupported)) {
            reading.problem = QStringLiteral("it has %1, which no alarm type follows").arg(QLatin1String(unsupported));
            return;
        }
    const std::optional<TDateTime> start = EventStart(event);
    const std::optional<Trigger> trigger = ReadTrigger(event, *valarm);
    if (!start || !trigger) {
        reading.problem = QStringLiteral("its time or its reminder's time cannot be read");
        return;
    }
    const RuleParts rule = ParseRule(event.value("RRULE"));
    // The reminder's own time becomes the alarm time: DTSTART plus the trigger offset, or the
    // absolute trigger.
    TDateTime at = trigger->absolute.value_or(*start + double(trigger->offset) * kSecond);
    // An absolute trigger names one moment, so it cannot follow a repeating event.
    if (trigger->absolute && !rule.isEmpty()) {
        reading.problem = QStringLiteral("a repeating event's reminder at a fixed time");
        return;
    }
    TAlarmRecord r = BlankAlarmRecord();
    r.id.clear();
    r.UID = reading.uid;
    r.isEnable = true;
    r.MessageEnable = true;
    r.MessageIcon = QStringLiteral("CLOCK");
    QString message = event.text("SUMMARY");
    if (message.isEmpty())
        message = valarm->text("DESCRIPTION");
    r.MessageAlarm = AsStoredMessage(message);
    // An AUDIO reminder gets sound switched on with fixed defaults.
    if (valarm->value("ACTION").trimmed().compare(QLatin1String("AUDIO"), Qt::CaseInsensitive) == 0) {
        r.isEnableSound = true;
        r.SoundFileName = QStringLiteral("Beep.mp3");
        r.SoundSetting = 1;
        r.SoundTimes = 1;
        r.SoundPause = 1;
    }
    // dayShifted compares the reminder's day with the event start's day.
    const QString why = ApplyTiming(r, at, rule, DateOf(at) != DateOf(*start));
    if (!why.isEmpty()) {
        reading.problem = why;
        return;
    }
    r.LimitTexts();
    reading.record = r;
}

AlarmEventMarks ReadMarks(const ICalComponent &event) {
    AlarmEventMarks marks;
    for (const ICalComponent *valarm : event.childrenNamed("VALARM")) {
        // The latest valid ACKNOWLEDGED of all VALARMs is kept; AlarmEvent writes it back on the
        // main VALARM.
        const QDateTime ack = ParseUtcStamp(valarm->value("ACKNOWLEDGED"));
        if (ack.isValid() && (!marks.acknowledged.isValid() || ack > marks.acknowledged))
            marks.acknowledged = ack;
    }
    return marks;
}

ICalComponent Calendar() {
    ICalComponent calendar{"VCALENDAR", {}, {}};
    calendar.add("VERSION", QStringLiteral("2.0"));
    calendar.add("PRODID", QStringLiteral("-//Tikvane//Tikvane 6//EN"));
    calendar.add("CALSCALE", QStringLiteral("GREGORIAN"));
    return calendar;
}

} // namespace

QString ICalLocalTime(TDateTime t) {
    // Half a millisecond is added before splitting, so a time stored a hair under a whole second
    // is not written a second early.
    const DateTimeParts p = DecodeDateTime(t + 0.5 * kSecond / 1000.0);
    return QString::asprintf("%04d%02d%02dT%02d%02d%02d", p.year, p.month, p.day, p.hour, p.minute, p.second);
}

std::optional<TDateTime> ICalTimeToLocal(const ICalProperty &property) {
    const QString text = property.value.trimmed();
    if (text.size() == 8) {   // a DATE: the day's start
        const QDate d = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
        return d.isValid() ? std::optional(EncodeDateTime(d.year(), d.month(), d.day())) : std::nullopt;
    }
    const bool utc = text.endsWith(QLatin1Char('Z'));
    const QString local = utc ? text.chopped(1) : text;
    QDateTime t = QDateTime::fromString(local, QStringLiteral("yyyyMMdd'T'HHmmss"));
    if (!t.isValid())
        return std::nullopt;
    const QString tzid = property.param("TZID");
    if (utc)
        t.setTimeSpec(Qt::UTC);
    else if (!tzid.isEmpty()) {
        const QTimeZone zone(tzid.toUtf8());
        if (!zone.isValid())
            return std::nullopt;   // a zone only its VTIMEZONE describes
        t.setTimeZone(zone);
    } else {
        return FromQDateTime(t);   // floating: wall-clock time as it stands
    }
    // UTC and TZID times are converted to the system's local time; a floating time returned above
    // is taken as it stands.
    return FromQDateTime(t.toLocalTime());
}

ICalComponent AlarmEvent(const TAlarmRecord &r, const QDateTime &stamp, const AlarmEventMarks &marks) {
    ICalComponent event{"VEVENT", {}, {}};
    event.add("UID", r.UID);
    event.add("DTSTAMP", UtcStamp(stamp));
    event.add("LAST-MODIFIED", UtcStamp(stamp));
    // DTSTART is written as floating local time, without TZID or 'Z'.
    const Timing timing = TimingOf(r);
    event.add("DTSTART", ICalLocalTime(timing.start));
    if (!timing.rule.isEmpty())
        event.add("RRULE", RuleText(timing.rule));
    event.addText("SUMMARY", MessageLine(r.MessageAlarm));
    // DESCRIPTION only for multi-line messages, without CR; the full message also goes to
    // X-TIKVANE-MESSAGEALARM, which ReadOurs reads back.
    if (r.MessageAlarm.contains(QLatin1Char('\n')))
        event.addText("DESCRIPTION", QString(r.MessageAlarm).remove(QLatin1Char('\r')));
    event.add("TRANSP", QStringLiteral("TRANSPARENT"));
    event.addText("X-TIKVANE-ID", r.id);
    // MessageAlarm is skipped here and written below without CR; every other key is uppercased
    // after the prefix.
    for (const auto &[key, value] : AlarmSectionValues(r))
        if (key != "MessageAlarm")
            event.addText(kXPrefix + key.toUpper(), value);
    event.addText("X-TIKVANE-MESSAGEALARM", QString(r.MessageAlarm).remove(QLatin1Char('\r')));
    // A switched-off alarm rings nowhere: phones ring every VALARM.
    if (r.isEnable) {
        ICalComponent valarm{"VALARM", {}, {}};
        valarm.add("UID", r.UID + QStringLiteral("-alarm"));
        valarm.add("ACTION", r.isEnableSound ? QStringLiteral("AUDIO") : QStringLiteral("DISPLAY"));
        // PT0S from START: the reminder rings at DTSTART, which already holds the alarm time.
        valarm.add("TRIGGER", QStringLiteral("PT0S"), {{"RELATED", QStringLiteral("START")}});
        valarm.addText("DESCRIPTION", MessageLine(r.MessageAlarm));
        if (marks.acknowledged.isValid())
            valarm.add("ACKNOWLEDGED", UtcStamp(marks.acknowledged));
        event.children.append(valarm);
        // A pending snooze becomes a second VALARM at its absolute UTC time, linked to the main
        // one so MainAlarm passes over it on reading.
        if (r.DateTimeAlarmRemind > 0) {
            ICalComponent snooze{"VALARM", {}, {}};
            snooze.add("UID", r.UID + QStringLiteral("-snooze"));
            snooze.add("RELATED-TO", r.UID + QStringLiteral("-alarm"), {{"RELTYPE", QStringLiteral("SNOOZE")}});
            snooze.add("ACTION", QStringLiteral("DISPLAY"));
            snooze.add("TRIGGER", UtcStamp(ToQDateTime(r.DateTimeAlarmRemind)), {{"VALUE", QStringLiteral("DATE-TIME")}});
            snooze.addText("DESCRIPTION", MessageLine(r.MessageAlarm));
            event.children.append(snooze);
        }
    }
    return event;
}

EventReading AlarmFromEvent(const ICalComponent &event) {
    EventReading reading;
    reading.uid = event.value("UID").trimmed();
    reading.summary = event.text("SUMMARY");
    reading.marks = ReadMarks(event);
    // LAST-MODIFIED, or DTSTAMP when it is missing.
    reading.lastModified = ParseUtcStamp(event.value(event.has("LAST-MODIFIED") ? "LAST-MODIFIED" : "DTSTAMP"));
    // uid, summary, marks and lastModified are filled even for events that end with a problem.
    if (reading.uid.isEmpty()) {
        reading.problem = QStringLiteral("it has no UID");
        return reading;
    }
    if (event.value("STATUS").trimmed().compare(QLatin1String("CANCELLED"), Qt::CaseInsensitive) == 0) {
        reading.problem = QStringLiteral("it is cancelled");
        return reading;
    }
    // The presence of X-TIKVANE-TYPEALARM alone decides whether the event is read as the program's
    // own.
    reading.ours = event.has("X-TIKVANE-TYPEALARM");
    if (reading.ours)
        ReadOurs(event, reading);
    else
        ReadForeign(event, reading);
    return reading;
}

QByteArray EventCalendar(const ICalComponent &event) {
    ICalComponent calendar = Calendar();
    calendar.children.append(event);
    return WriteICalendar(calendar);
}

QByteArray AlarmsCalendar(const QList<TAlarmRecord> &records, const QDateTime &stamp) {
    ICalComponent calendar = Calendar();
    // Records without a UID are left out.
    for (const TAlarmRecord &r : records)
        if (!r.UID.isEmpty())
            calendar.children.append(AlarmEvent(r, stamp));
    return WriteICalendar(calendar);
}

CalendarReading ReadAlarmsCalendar(QByteArrayView text) {
    CalendarReading reading;
    const std::optional<ICalComponent> calendar = ParseICalendar(text, &reading.error);
    if (!calendar)
        return reading;
    if (calendar->name != "VCALENDAR") {
        reading.error = QStringLiteral("the file holds no VCALENDAR");
        return reading;
    }
    // Every VEVENT gives one reading, with a problem text where no record could be made; other
    // components are ignored.
    for (const ICalComponent *event : calendar->childrenNamed("VEVENT"))
        reading.events.append(AlarmFromEvent(*event));
    return reading;
}

} // namespace tikvane

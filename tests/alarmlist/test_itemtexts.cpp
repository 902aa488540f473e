// The texts of a list item: time left, schedule, day offset, sort key and
// what each line shows, as tables of cases.

#include "alarmui/alarmlistitem.h"
#include "app/language.h"
#include "listfixture.h"

#include <QCoreApplication>
#include <QFile>

using namespace tikvane;
using namespace tikvane::test;

namespace {

// Tests the texts that AlarmItemTexts builds for one list item: the time-left phrase, the schedule
// line, the calendar-day offset, the sort key, the three lines and background of an item, the
// shortened message and the fallback of labels, mostly as gtest tables whose name field also names
// each case. Texts() and TextsOf() reset the global RuntimeStrings to English and then build an
// AlarmItemTexts from them, so every test that loads a language file resets again at its end, or
// later tests would see that file's phrases. TDateTime counts days, so kSecond, kMinute and kHour
// are day fractions and `now + 1` is one day later. Times are relative to ListNow(), which the
// tables place at 09:00 on Monday 10 June 2024.
AlarmItemTexts Texts(int firstDayOfWeek = 1) {
    RuntimeStrings::resetToEnglish();
    return AlarmItemTexts(TLanguageStrings::FromRuntimeStrings(), ListLocale(), firstDayOfWeek);
}

// One row of the time-left table: seconds ahead of now, which may be fractional or negative, and
// the expected English text.
struct TimeLeftCase {
    const char *name;
    double secondsAhead;
    const char *expected;
};
// Names the case in test lists: the default would dump its bytes, pointers included.
void PrintTo(const TimeLeftCase &c, std::ostream *os) { *os << c.name; }

// Empty fixture; it only binds the parameter type for TEST_P.
class TimeLeft : public ::testing::TestWithParam<TimeLeftCase> {};

TEST_P(TimeLeft, Text) {
    const TimeLeftCase &c = GetParam();
    const TDateTime now = ListNow();
    // Seconds become a TDateTime offset through kSecond, so the item text is computed on day
    // fractions just as in the list.
    EXPECT_EQ(Texts().TimeLeftText(now + c.secondsAhead * kSecond, now), QString::fromUtf8(c.expected));
}

// Zero and negative amounts read "done". Seconds are cut, not rounded: 59.9 s is still "less than
// a minute" and 125 s is "left 2 min". Under a day, a zero minute part is dropped ("left 2
// hours"). From one day up, hours and minutes are printed even when zero. The built-in words have
// no singular, so one hour reads "1 hours".
INSTANTIATE_TEST_SUITE_P(
    Cases, TimeLeft,
    ::testing::Values(TimeLeftCase{"past", -1, "done"}, TimeLeftCase{"long_past", -86400 * 3, "done"},
                      TimeLeftCase{"now", 0, "done"}, TimeLeftCase{"half_a_minute", 30, "less than a minute"},
                      TimeLeftCase{"one_second", 1, "less than a minute"},
                      TimeLeftCase{"fifty_nine_seconds", 59.9, "less than a minute"},
                      TimeLeftCase{"one_minute", 60, "left 1 min"}, TimeLeftCase{"minutes_cut", 125, "left 2 min"},
                      TimeLeftCase{"two_hours", 2 * 3600, "left 2 hours"},
                      TimeLeftCase{"hours_and_minutes", 3600 + 30 * 60, "left 1 hours 30 min"},
                      TimeLeftCase{"just_under_two_hours", 2 * 3600 - 1, "left 1 hours 59 min"},
                      TimeLeftCase{"one_day_five_minutes", 86400 + 5 * 60, "left 1 days 0 hours 5 min"},
                      TimeLeftCase{"two_days_three_hours", 2 * 86400 + 3 * 3600, "left 2 days 3 hours 0 min"},
                      TimeLeftCase{"a_year", 365 * 86400, "left 365 days 0 hours 0 min"}),
    [](const auto &info) { return std::string(info.param.name); });

// Each TimeLeftText call gets two separately encoded moments, so the hour count comes from
// subtracting floating-point days, which can fall a hair short of the whole hour.
TEST(TimeLeftText, IsExactAtWholeHoursWhateverTheFloatingPoint) {
    // 10:00 stored as a fraction must not count as 1 hour 59 minutes.
    const AlarmItemTexts texts = Texts();
    for (int hour = 1; hour < 24; ++hour) {
        const TDateTime now = EncodeDateTime(2024, 6, 10, 0, 0);
        // The built-in plural stays even at hour 1: "left 1 hours".
        EXPECT_EQ(texts.TimeLeftText(EncodeDateTime(2024, 6, 10, hour, 0), now), QStringLiteral("left %1 hours").arg(hour));
    }
}

// A language file shipped in the Language folder beside the test binary.
QString ShippedLanguage(const char *name) {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Language/") + QLatin1String(name);
}

// The texts of a language file (an empty name: none at all).
AlarmItemTexts TextsOf(const QString &path) {
    // Each call starts from English, so the result depends on this file alone and not on what an
    // earlier test loaded.
    RuntimeStrings::resetToEnglish();
    LoadRuntimeStrings(path);
    // First day of week 1, as the Texts() default.
    return AlarmItemTexts(TLanguageStrings::FromRuntimeStrings(), ListLocale(), 1);
}

// The time left as the list built it word by word before language files
// could give phrases; without its file English must come out the same to
// the byte, and with it the same but for "1 day" and "1 hour".
QString WordByWordTimeLeft(double secondsAhead, bool singularOfOne = false) {
    // Seconds are cut to whole minutes by integer division, then split. For example, 3660 s gives
    // m = 61, days 0, hours 1 and minutes 1, so the text is "left 1 hours 1 min", or "left 1 hour
    // 1 min" with the singular. A negative input truncates toward zero to m = 0 and ends in
    // "done".
    const qint64 m = qint64(secondsAhead) / 60, days = m / 1440, hours = (m % 1440) / 60, minutes = m % 60;
    const QString after = QStringLiteral("left ");
    const QString d = singularOfOne && days == 1 ? QStringLiteral("day") : QStringLiteral("days");
    const QString h = singularOfOne && hours == 1 ? QStringLiteral("hour") : QStringLiteral("hours");
    const QString min = QStringLiteral("min");
    if (days > 0)
        return after + QStringLiteral("%1 %2 %3 %4 %5 %6").arg(days).arg(d).arg(hours).arg(h).arg(minutes).arg(min);
    if (hours > 0)
        return minutes > 0 ? after + QStringLiteral("%1 %2 %3 %4").arg(hours).arg(h).arg(minutes).arg(min)
                           : after + QStringLiteral("%1 %2").arg(hours).arg(h);
    if (minutes > 0)
        return after + QStringLiteral("%1 %2").arg(minutes).arg(min);
    // Reached only when m is 0: a positive remainder under a minute, or nothing left at all.
    return secondsAhead > 0 ? QStringLiteral("less than a minute") : QStringLiteral("done");
}

// Counts around the plural boundaries the Russian row below shows: 1 and 21 take one form, 2 and
// 22 a second, and 5, 11, 25 and 111 a third.
constexpr qint64 kCounts[] = {1, 2, 5, 11, 21, 22, 25, 111};

TEST(TimeLeftText, EnglishIsUnchangedButForTheSingularWithItsFile) {
    // Amounts on both sides of each unit boundary (59/60, 7199/7200, 86400), plus a day count far
    // beyond a year.
    std::vector<double> seconds = {0, 1, 30, 59, 60, 125, 3600, 3660, 5400, 7199, 7200, 86400, 86400 + 300,
                                   2 * 86400 + 3 * 3600, 365 * 86400.0, 1000 * 86400.0 + 23 * 3600 + 59 * 60};
    for (qint64 n : kCounts) {
        seconds.push_back(n * 86400.0);
        seconds.push_back(n * 3600.0);
        seconds.push_back(n * 60.0);
        // A mixed amount of n days, n % 24 hours and n % 60 minutes. For n = 25 this is 25 days 1
        // hour 25 min, so a singular hour stands next to a plural day count.
        seconds.push_back(n * 86400.0 + n % 24 * 3600 + n % 60 * 60);
    }
    const TDateTime now = ListNow();
    // No file at all: the output must match the word-by-word form exactly.
    const AlarmItemTexts builtIn = TextsOf(QString());
    // The shipped English file differs from the built-in words only by "day" and "hour" for a
    // count of 1.
    const AlarmItemTexts file = TextsOf(ShippedLanguage("English.lng"));
    for (double s : seconds) {
        SCOPED_TRACE(s);
        EXPECT_EQ(builtIn.TimeLeftText(now + s * kSecond, now), WordByWordTimeLeft(s));
        EXPECT_EQ(file.TimeLeftText(now + s * kSecond, now), WordByWordTimeLeft(s, true));
    }
    // Leaves English for the next tests, since the English file stayed loaded globally.
    RuntimeStrings::resetToEnglish();
}

struct UnitWords {
    const char *file;
    const char *days, *hours, *minutes;   // forms by n of kCounts, "|" between
    const char *lead;                     // the template around the amount
};

// German and Russian as shipped: days follow the plural rule, the short
// hour and minute words never change.
TEST(TimeLeftText, ShippedTranslationsFollowTheirPluralRule) {
    // Day forms are listed in kCounts order. German uses the singular only for 1, while Russian
    // follows the three-way pattern noted at kCounts.
    const UnitWords languages[] = {
        {"German.lng", "Tag|Tage|Tage|Tage|Tage|Tage|Tage|Tage", "Std.", "Min.", "noch %1"},
        {"Russian.lng", "день|дня|дней|дней|день|дня|дней|дней", "ч", "мин", "через %1"},
    };
    const TDateTime now = ListNow();
    for (const UnitWords &l : languages) {
        SCOPED_TRACE(l.file);
        const AlarmItemTexts texts = TextsOf(ShippedLanguage(l.file));
        const QStringList days = QString::fromUtf8(l.days).split(QLatin1Char('|'));
        const QString lead = QString::fromUtf8(l.lead), h = QString::fromUtf8(l.hours), min = QString::fromUtf8(l.minutes);
        for (int i = 0; i < int(std::size(kCounts)); ++i) {
            const qint64 n = kCounts[i];
            SCOPED_TRACE(n);
            // Adding double(n) moves the due time n whole days ahead, so the amount is "n <day
            // form> 0 <hour> 0 <minute>" inside the template. For German with n = 1 this gives
            // "noch 1 Tag 0 Std. 0 Min.".
            EXPECT_EQ(texts.TimeLeftText(now + double(n), now),
                      lead.arg(QStringLiteral("%1 %2 0 %3 0 %4").arg(n).arg(days[i], h, min)));
            // Hours are checked only below 24 and minutes only below 60, so each amount stays in a
            // single unit. The short hour and minute words are the same for every n.
            if (n < 24) {
                EXPECT_EQ(texts.TimeLeftText(now + n * kHour, now), lead.arg(QStringLiteral("%1 %2").arg(n).arg(h)));
            }
            if (n < 60) {
                EXPECT_EQ(texts.TimeLeftText(now + n * 60 * kSecond, now),
                          lead.arg(QStringLiteral("%1 %2").arg(n).arg(min)));
            }
        }
        // One day and five minutes: the zero hour part is still printed between them.
        EXPECT_EQ(texts.TimeLeftText(now + 1.0 + 5 * 60 * kSecond, now),
                  lead.arg(QStringLiteral("1 %1 0 %2 5 %3").arg(days[0], h, min)));
    }
    RuntimeStrings::resetToEnglish();
}

// Writes a minimal language file, a header line and Humanize=1 followed by the given
// [AlarmListView] keys, into a temporary directory. TearDown resets the strings so these phrases
// never reach later tests.
class TimeLeftFromFile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString write(const QByteArray &alarmListView) {
        const QString path = dir.filePath(QStringLiteral("Test.lng"));
        QFile f(path);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. A failed open shows up later as wrong texts.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("; Tikvane language file 1\nHumanize=1\n[AlarmListView]\n" + alarmListView);
        return path;
    }
    void TearDown() override { RuntimeStrings::resetToEnglish(); }
};

// With the ru rule and three forms per unit, every unit declines. Hours: 21 "час", 22 "часа", 5
// and 11 "часов". Minutes: 1 and 21 "минута", 2 and 22 "минуты", 25 and 11 "минут".
TEST_F(TimeLeftFromFile, FullRussianWordsForEveryUnit) {
    const AlarmItemTexts texts = TextsOf(write("lng_sPluralLanguage=ru\nlng_sTimeLeft=через %1\n"
                                               "lng_sDaysForms=день|дня|дней\nlng_sHoursForms=час|часа|часов\n"
                                               "lng_sMinForms=минута|минуты|минут\n"));
    const TDateTime now = ListNow();
    const struct {
        double seconds;
        const char *expected;
    } cases[] = {
        {21 * 3600 + 22 * 60, "через 21 час 22 минуты"},
        {22 * 3600 + 25 * 60, "через 22 часа 25 минут"},
        {5 * 3600 + 1 * 60, "через 5 часов 1 минута"},
        {11 * 3600 + 21 * 60, "через 11 часов 21 минута"},
        {2 * 86400 + 1 * 3600 + 11 * 60, "через 2 дня 1 час 11 минут"},
        {111 * 86400 + 2 * 3600 + 2 * 60, "через 111 дней 2 часа 2 минуты"},
        {21 * 86400.0, "через 21 день 0 часов 0 минут"},
    };
    // The streamed seconds value tells which row failed.
    for (const auto &c : cases)
        EXPECT_EQ(texts.TimeLeftText(now + c.seconds * kSecond, now), QString::fromUtf8(c.expected)) << c.seconds;
}

// "%1 übrig" puts the amount before the word. The minute form carries its own %1, so its number
// joins it as "5-Min." with no space. A single hour form is used for every count.
TEST_F(TimeLeftFromFile, TheFilesWordOrderWins) {
    const AlarmItemTexts texts = TextsOf(write("lng_sPluralLanguage=de\nlng_sTimeLeft=%1 übrig\nlng_sDaysForms=Tag|Tage\n"
                                               "lng_sHoursForms=Std.\nlng_sMinForms=%1-Min.\n"));
    const TDateTime now = ListNow();
    EXPECT_EQ(texts.TimeLeftText(now + 1.0 + 5 * 60 * kSecond, now), QStringLiteral("1 Tag 0 Std. 5-Min. übrig"));
    // No amount under a minute, so the template is not used, and the phrase stays English because
    // this file does not set it.
    EXPECT_EQ(texts.TimeLeftText(now + 30 * kSecond, now), QStringLiteral("less than a minute"))
        << "no amount, no template";
}

// "bald" has no %1, so the older sAfter word "noch" leads instead. The day forms, with no plural
// language, follow English and win over lng_sDays: 1 gives "Tag" and 2 gives "Tage". Hours and
// minutes have no entries and keep the English words.
TEST_F(TimeLeftFromFile, MissingOrUnusableKeysFallBackToTheWords) {
    // Forms without a rule: English rules. A template without its
    // placeholder: the words as before.
    const AlarmItemTexts texts = TextsOf(write("lng_sAfter=noch\nlng_sDays=Tage\nlng_sTimeLeft=bald\n"
                                               "lng_sDaysForms=Tag|Tage\n"));
    const TDateTime now = ListNow();
    EXPECT_EQ(texts.TimeLeftText(now + 1.0 + 5 * 60 * kSecond, now), QStringLiteral("noch 1 Tag 0 hours 5 min"));
    EXPECT_EQ(texts.TimeLeftText(now + 2.0, now), QStringLiteral("noch 2 Tage 0 hours 0 min"));
}

// Drops every line that starts with an optional phrase key followed by '='. The German file must
// then still give its own words, in the word-by-word order.
TEST(TimeLeftText, AGermanFileOfTodayWithoutTheNewKeysKeepsItsWords) {
    // The shipped German file with every optional key taken out.
    QFile shipped(ShippedLanguage("German.lng"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    QByteArrayList kept;
    for (const QByteArray &line : shipped.readAll().split('\n')) {
        bool optional = false;
        // ORs over every optional key, so a line is dropped if any of them matches.
        for (const OptionalPhraseEntry &e : RuntimeStrings::optionalPhrases())
            optional = optional || line.startsWith(QByteArray(e.key) + '=');
        if (!optional)
            kept << line;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("German.lng"));
    QFile older(path);
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    // The lines were split on '\n', so joining them with '\n' leaves every other byte of the file
    // as it was.
    older.write(kept.join('\n'));
    older.close();
    const AlarmItemTexts texts = TextsOf(path);
    const TLanguageStrings &w = texts.labels();
    // Proves the file was read at all; without this check, the next expectation would also pass
    // with the English words.
    EXPECT_NE(w.sDays, QStringLiteral("days"));
    const TDateTime now = ListNow();
    EXPECT_EQ(texts.TimeLeftText(now + 1.0 + 5 * 60 * kSecond, now),
              QStringLiteral("%1 1 %2 0 %3 5 %4").arg(w.sAfter, w.sDays, w.sHours, w.sMin));
    RuntimeStrings::resetToEnglish();
}

// One schedule row: mondayFirst and sundayFirst are the expected texts with the week starting on
// day 1 and on day 7.
struct ScheduleCase {
    const char *name;
    bool isOn;
    int type;
    const char *mask;
    double daysAhead;   // due time relative to now (09:00 on a Monday)
    const char *mondayFirst;
    const char *sundayFirst;
};
void PrintTo(const ScheduleCase &c, std::ostream *os) { *os << c.name; }

class Schedule : public ::testing::TestWithParam<ScheduleCase> {};

TEST_P(Schedule, TextInBothWeekStarts) {
    const ScheduleCase &c = GetParam();
    const TDateTime now = ListNow();
    const QString mask = QString::fromLatin1(c.mask);
    // Only the order of the listed days depends on the week start, as "mon_sun" shows.
    EXPECT_EQ(Texts(1).ScheduleText(c.isOn, c.type, mask, now + c.daysAhead, now), QString::fromUtf8(c.mondayFirst));
    EXPECT_EQ(Texts(7).ScheduleText(c.isOn, c.type, mask, now + c.daysAhead, now), QString::fromUtf8(c.sundayFirst));
}

// Mask characters run from Monday ("0000001" is Sunday). A short mask reads its missing days as
// off, and the day list ends with a period. Full, weekday and weekend masks get their own words.
// An unknown type gives an empty text. An item that is on and due today or tomorrow shows "today!"
// or "tomorrow" instead of its type. A due time earlier today (-0.1) is still "today!". 0.625 of a
// day after 09:00 is exactly midnight and counts as tomorrow. An item that is off keeps its type.
INSTANTIATE_TEST_SUITE_P(
    Cases, Schedule,
    ::testing::Values(
        ScheduleCase{"once_off", false, atOnce, "", 0.1, "Once", "Once"},
        ScheduleCase{"hourly_later", true, atHourly, "", 3, "Hourly", "Hourly"},
        ScheduleCase{"monthly_later", true, atMonthly, "", 3, "Monthly", "Monthly"},
        ScheduleCase{"annualy_later", true, atAnnualy, "", 3, "Annualy", "Annualy"},
        ScheduleCase{"regular_later", true, atRegular, "", 3, "Regular", "Regular"},
        ScheduleCase{"unknown_type", false, 9, "", 3, "", ""},
        ScheduleCase{"every_day", true, atDaily, "1111111", 3, "every day", "every day"},
        ScheduleCase{"weekdays", false, atDaily, "1111100", 3, "on weekdays", "on weekdays"},
        ScheduleCase{"weekends", true, atDaily, "0000011", 5, "on weekends", "on weekends"},
        ScheduleCase{"mon_wed_fri", true, atDaily, "1010100", 2, "Mon, Wed, Fri.", "Mon, Wed, Fri."},
        ScheduleCase{"mon_sun", false, atDaily, "1000001", 2, "Mon, Sun.", "Sun, Mon."},
        ScheduleCase{"sunday_only", false, atDaily, "0000001", 2, "Sun.", "Sun."},
        ScheduleCase{"no_day", false, atDaily, "0000000", 2, "", ""},
        ScheduleCase{"short_mask", false, atDaily, "01", 2, "Tue.", "Tue."},
        ScheduleCase{"on_today", true, atDaily, "1010100", 0.25, "today!", "today!"},
        ScheduleCase{"on_passed_earlier_today", true, atOnce, "", -0.1, "today!", "today!"},
        ScheduleCase{"on_tomorrow", true, atMonthly, "", 1, "tomorrow", "tomorrow"},
        ScheduleCase{"on_tomorrow_midnight", true, atOnce, "", 0.625, "tomorrow", "tomorrow"},
        ScheduleCase{"off_today_keeps_type", false, atHourly, "", 0.1, "Hourly", "Hourly"}),
    [](const auto &info) { return std::string(info.param.name); });

struct OffsetCase {
    const char *name;
    TDateTime due;
    int expected;
};
void PrintTo(const OffsetCase &c, std::ostream *os) { *os << c.name; }

class DayOffsetOf : public ::testing::TestWithParam<OffsetCase> {};

TEST_P(DayOffsetOf, Value) {
    // DayOffset is static and compares calendar days, not 24-hour spans.
    EXPECT_EQ(AlarmItemTexts::DayOffset(GetParam().due, ListNow()), GetParam().expected);
}

// The results stay within -1 to 2. Any moment before now, even a second ago, is -1. From now to
// 23:59:59 the offset is 0, from midnight through the next day it is 1, and any later day, even a
// year ahead, is 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, DayOffsetOf,
    ::testing::Values(OffsetCase{"a_second_ago", ListNow() - kSecond, -1},
                      OffsetCase{"yesterday", ListNow() - 1, -1},
                      OffsetCase{"now", ListNow(), 0},
                      OffsetCase{"tonight", EncodeDateTime(2024, 6, 10, 23, 59, 59), 0},
                      OffsetCase{"midnight", EncodeDateTime(2024, 6, 11), 1},
                      OffsetCase{"tomorrow_night", EncodeDateTime(2024, 6, 11, 23, 59), 1},
                      OffsetCase{"day_after", EncodeDateTime(2024, 6, 12), 2},
                      OffsetCase{"next_year", EncodeDateTime(2025, 6, 10), 2}),
    [](const auto &info) { return std::string(info.param.name); });

struct SortKeyCase {
    const char *name;
    TDateTime due, remind, expected;
};
void PrintTo(const SortKeyCase &c, std::ostream *os) { *os << c.name; }

class SortKeyOf : public ::testing::TestWithParam<SortKeyCase> {};

TEST_P(SortKeyOf, Value) {
    TAlarmItem item;
    item.dtTime = GetParam().due;
    item.dtRemind = GetParam().remind;
    // EXPECT_DOUBLE_EQ allows a few units in the last place.
    EXPECT_DOUBLE_EQ(SortKey(item), GetParam().expected);
}

// The key is the earlier of due and snooze time. A remind of 0 counts as no snooze, or it would
// always be the smaller value. For example, due 45001.5 and snoozed to 45000.75 gives 45000.75,
// while a snooze later than the due time is ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, SortKeyOf,
    ::testing::Values(SortKeyCase{"no_snooze", 45000.5, 0, 45000.5},
                      SortKeyCase{"snooze_first", 45001.5, 45000.75, 45000.75},
                      SortKeyCase{"snooze_after", 45000.5, 45000.75, 45000.5},
                      SortKeyCase{"snooze_equal", 45000.5, 45000.5, 45000.5},
                      SortKeyCase{"snooze_on_a_passed_alarm", 45000.5, 45000.25, 45000.25}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SortKey, AnAlarmSnoozedToTodaySortsByItsSnooze) {
    // Due 10:00 tomorrow, snoozed to 10:05 today.
    TAlarmItem snoozed, other;
    snoozed.dtTime = EncodeDateTime(2024, 6, 11, 10, 0);
    snoozed.dtRemind = EncodeDateTime(2024, 6, 10, 10, 5);
    other.dtTime = EncodeDateTime(2024, 6, 10, 12, 0);
    // CompareAlarmItems is a strict less-than: the snooze at 10:05 today puts this item before
    // today's 12:00 alarm, although it is due tomorrow, and not the other way round.
    EXPECT_TRUE(CompareAlarmItems(snoozed, other));
    EXPECT_FALSE(CompareAlarmItems(other, snoozed));
}

struct LookCase {
    const char *name;
    bool isOn;
    int type;
    TDateTime due;
    ItemBackground background;
    const char *line1, *line2, *line3;
};
void PrintTo(const LookCase &c, std::ostream *os) { *os << c.name; }

class LookOf : public ::testing::TestWithParam<LookCase> {};

TEST_P(LookOf, LinesAndBackground) {
    const LookCase &c = GetParam();
    TAlarmItem item;
    // Every row builds the same item except for its due time, state and type: message "Tea" and a
    // mask of all days.
    item.assign(Item(QStringLiteral("1"), c.due, c.isOn, c.type, QStringLiteral("Tea"), QStringLiteral("1111111")));
    // false: not selected.
    const ItemLook look = Texts().Look(item, false, ListNow());
    EXPECT_EQ(look.background, c.background);
    EXPECT_EQ(look.line1, QString::fromUtf8(c.line1));
    EXPECT_EQ(look.line2, QString::fromUtf8(c.line2));
    EXPECT_EQ(look.line3, QString::fromUtf8(c.line3));
    EXPECT_EQ(look.isOn, c.isOn);
    EXPECT_EQ(look.icon, QStringLiteral("CLOCK"));
    // Selected wins over every other background.
    EXPECT_EQ(Texts().Look(item, true, ListNow()).background, ItemBackground::Selected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LookOf,
    ::testing::Values(
        LookCase{"on_later_today", true, atOnce, EncodeDateTime(2024, 6, 10, 11, 0), ItemBackground::Today, "11:00",
                 "today!", "left 2 hours"},
        LookCase{"on_tomorrow", true, atOnce, EncodeDateTime(2024, 6, 11, 7, 30), ItemBackground::Tomorrow,
                 "07:30  11 June", "tomorrow", "left 22 hours 30 min"},
        LookCase{"on_passed_today", true, atOnce, EncodeDateTime(2024, 6, 10, 8, 0), ItemBackground::Plain,
                 "08:00  10 June", "today!", "done"},
        LookCase{"on_next_week", true, atDaily, EncodeDateTime(2024, 6, 17, 9, 0), ItemBackground::Plain,
                 "09:00  17 June", "every day", "left 7 days 0 hours 0 min"},
        LookCase{"off_daily", false, atDaily, EncodeDateTime(2024, 6, 10, 11, 0), ItemBackground::Plain, "",
                 "every day", "Off"},
        LookCase{"off_once", false, atOnce, EncodeDateTime(2024, 6, 10, 11, 0), ItemBackground::Plain,
                 "11:00  10 June", "Once", "Off"}),
    [](const auto &info) { return std::string(info.param.name); });

// "..." is appended even to short or empty text, and the text is cut at 85 UTF-16 code units. When
// a surrogate pair would straddle the cut (code units 84 and 85), the whole pair goes, leaving 84
// characters.
TEST(ShortMessage, AlwaysEndsInThreeDotsAndKeeps85Characters) {
    EXPECT_EQ(AlarmItemTexts::ShortMessage(QStringLiteral("0123456789")), QStringLiteral("0123456789..."));
    EXPECT_EQ(AlarmItemTexts::ShortMessage(QString()), QStringLiteral("..."));
    const QString longText = QString(200, QLatin1Char('x'));
    EXPECT_EQ(AlarmItemTexts::ShortMessage(longText), QString(85, QLatin1Char('x')) + QStringLiteral("..."));
    // A character of two code units at the cut is not split in half.
    const QString emoji = QString(84, QLatin1Char('a')) + QString::fromUtf8("\U0001F600") + QStringLiteral("tail");
    EXPECT_EQ(AlarmItemTexts::ShortMessage(emoji), QString(84, QLatin1Char('a')) + QStringLiteral("..."));
}

TEST(ItemTexts, LabelsComeFromTheLanguageAndFallBackToEnglish) {
    RuntimeStrings::resetToEnglish();
    RuntimeStrings::setListPhrase(lng_sDone, QStringLiteral("fertig"));
    // An empty phrase falls back to English, as the "Off" check below shows.
    RuntimeStrings::setListPhrase(lng_sOff, QString());   // an empty line in a language file
    RuntimeStrings::setListPhrase(lng_sHourly, QStringLiteral("Stündlich"));
    // German locale: day and month names come from QLocale, not from the phrases.
    const AlarmItemTexts texts(TLanguageStrings::FromRuntimeStrings(), QLocale(QLocale::German, QLocale::Germany), 1);
    EXPECT_EQ(texts.TimeLeftText(ListNow() - 1, ListNow()), QStringLiteral("fertig"));
    EXPECT_EQ(texts.labels().sOff, QStringLiteral("Off"));
    // Due time 0: an item that is off shows its type whatever its date.
    EXPECT_EQ(texts.ScheduleText(false, atHourly, {}, 0, ListNow()), QStringLiteral("Stündlich"));
    // The locale's own day and month names; a name's own dot ends the list.
    EXPECT_EQ(texts.ScheduleText(false, atDaily, QStringLiteral("1010000"), 0, ListNow()), QStringLiteral("Mo., Mi."));
    // German writes the day as an ordinal: "7. März".
    EXPECT_EQ(texts.DueTimeText(EncodeDateTime(2024, 3, 7, 18, 5), true), QStringLiteral("18:05  7. März"));
    RuntimeStrings::resetToEnglish();
}

// The 300-character message is cut to kShortTextLimit, and a NaN or infinite time becomes 0.
TEST(ItemData, EventTextsAreCutAndTimesThatAreNoNumbersReadAsZero) {
    AlarmEventData event;
    event.id = QStringLiteral("12");
    event.sInfo = QString(300, QLatin1Char('m'));
    event.dtRealDateTime = std::nan("");
    event.dtAlarmRemind = std::numeric_limits<double>::infinity();
    const TItemData item = TItemData::FromEvent(event);
    EXPECT_EQ(item.sInfo.size(), kShortTextLimit);
    EXPECT_EQ(item.dtTime, 0);
    EXPECT_EQ(item.dtRemind, 0);
}

} // namespace

namespace {

// A snooze still to ring shows on the third line instead of the time left
// or "Off", for any type; once it has rung the line is as before.
TEST(SnoozedItem, ShowsWhenItRingsAgainInEveryShippedLanguage) {
    struct Case {
        const char *name;
        bool isOn;
        int type;
        TDateTime due, remind;
        const char *file;
        const char *line3;
    };
    const TDateTime now = ListNow();
    const TDateTime today1005 = EncodeDateTime(2024, 6, 10, 10, 5);
    const Case cases[] = {
        {"off once, built-in words", false, atOnce, now - 0.01, today1005, nullptr, "snoozed until 10:05"},
        {"off once, English file", false, atOnce, now - 0.01, today1005, "English.lng", "snoozed until 10:05"},
        {"on daily, tomorrow", true, atDaily, now + 0.9, EncodeDateTime(2024, 6, 11, 8, 0), "English.lng",
         "snoozed until 08:00  11 June"},
        {"off regular, German", false, atRegular, now + 0.2, today1005, "German.lng", "schlummert bis 10:05"},
        {"on hourly, Russian", true, atHourly, now + 0.01, today1005, "Russian.lng", "отложен до 10:05"},
        {"snooze rang", false, atOnce, now - 0.01, now - kMinute, "English.lng", "Off"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // No file means an empty path, so the built-in words are used.
        const AlarmItemTexts texts = TextsOf(c.file ? ShippedLanguage(c.file) : QString());
        TAlarmItem item;
        item.assign(Item(QStringLiteral("1"), c.due, c.isOn, c.type, QStringLiteral("Tea"), QStringLiteral("1111111")));
        // The snooze is set on the item directly, after assign has filled the rest.
        item.dtRemind = c.remind;
        EXPECT_EQ(texts.Look(item, false, now).line3, QString::fromUtf8(c.line3));
    }
    // Leaves English for the next tests.
    RuntimeStrings::resetToEnglish();
}

} // namespace

// The texts of a list item: time left, schedule, day offset, sort key and
// what each line shows, as tables of cases.

#include "alarmui/alarmlistitem.h"
#include "listfixture.h"

using namespace tikvane;
using namespace tikvane::test;

namespace {

AlarmItemTexts Texts(int firstDayOfWeek = 1) {
    RuntimeStrings::resetToEnglish();
    return AlarmItemTexts(TLanguageStrings::FromRuntimeStrings(), ListLocale(), firstDayOfWeek);
}

struct TimeLeftCase {
    const char *name;
    double secondsAhead;
    const char *expected;
};

class TimeLeft : public ::testing::TestWithParam<TimeLeftCase> {};

TEST_P(TimeLeft, Text) {
    const TimeLeftCase &c = GetParam();
    const TDateTime now = ListNow();
    EXPECT_EQ(Texts().TimeLeftText(now + c.secondsAhead * kSecond, now), QString::fromUtf8(c.expected));
}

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

TEST(TimeLeftText, IsExactAtWholeHoursWhateverTheFloatingPoint) {
    // 10:00 stored as a fraction must not count as 1 hour 59 minutes.
    const AlarmItemTexts texts = Texts();
    for (int hour = 1; hour < 24; ++hour) {
        const TDateTime now = EncodeDateTime(2024, 6, 10, 0, 0);
        EXPECT_EQ(texts.TimeLeftText(EncodeDateTime(2024, 6, 10, hour, 0), now), QStringLiteral("left %1 hours").arg(hour));
    }
}

struct ScheduleCase {
    const char *name;
    bool isOn;
    int type;
    const char *mask;
    double daysAhead;   // due time relative to now (09:00 on a Monday)
    const char *mondayFirst;
    const char *sundayFirst;
};

class Schedule : public ::testing::TestWithParam<ScheduleCase> {};

TEST_P(Schedule, TextInBothWeekStarts) {
    const ScheduleCase &c = GetParam();
    const TDateTime now = ListNow();
    const QString mask = QString::fromLatin1(c.mask);
    EXPECT_EQ(Texts(1).ScheduleText(c.isOn, c.type, mask, now + c.daysAhead, now), QString::fromUtf8(c.mondayFirst));
    EXPECT_EQ(Texts(7).ScheduleText(c.isOn, c.type, mask, now + c.daysAhead, now), QString::fromUtf8(c.sundayFirst));
}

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

class DayOffsetOf : public ::testing::TestWithParam<OffsetCase> {};

TEST_P(DayOffsetOf, Value) {
    EXPECT_EQ(AlarmItemTexts::DayOffset(GetParam().due, ListNow()), GetParam().expected);
}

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

class SortKeyOf : public ::testing::TestWithParam<SortKeyCase> {};

TEST_P(SortKeyOf, Value) {
    TAlarmItem item;
    item.dtTime = GetParam().due;
    item.dtRemind = GetParam().remind;
    EXPECT_DOUBLE_EQ(SortKey(item), GetParam().expected);
}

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

class LookOf : public ::testing::TestWithParam<LookCase> {};

TEST_P(LookOf, LinesAndBackground) {
    const LookCase &c = GetParam();
    TAlarmItem item;
    item.assign(Item(QStringLiteral("1"), c.due, c.isOn, c.type, QStringLiteral("Tea"), QStringLiteral("1111111")));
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
    RuntimeStrings::setListPhrase(lng_sOff, QString());   // an empty line in a language file
    RuntimeStrings::setListPhrase(lng_sHourly, QStringLiteral("Stündlich"));
    const AlarmItemTexts texts(TLanguageStrings::FromRuntimeStrings(), QLocale(QLocale::German, QLocale::Germany), 1);
    EXPECT_EQ(texts.TimeLeftText(ListNow() - 1, ListNow()), QStringLiteral("fertig"));
    EXPECT_EQ(texts.labels().sOff, QStringLiteral("Off"));
    EXPECT_EQ(texts.ScheduleText(false, atHourly, {}, 0, ListNow()), QStringLiteral("Stündlich"));
    // The locale's own day and month names; a name's own dot ends the list.
    EXPECT_EQ(texts.ScheduleText(false, atDaily, QStringLiteral("1010000"), 0, ListNow()), QStringLiteral("Mo., Mi."));
    EXPECT_EQ(texts.DueTimeText(EncodeDateTime(2024, 3, 7, 18, 5), true), QStringLiteral("18:05  7 März"));
    RuntimeStrings::resetToEnglish();
}

TEST(ItemData, EventTextsAreCutAndTimesThatAreNoNumbersReadAsZero) {
    TAlarmEventData event;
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

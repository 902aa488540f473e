/*
 * Tests how the alarm service computes each alarm's next due time and the rules around it. The
 * Schedule suite is parameterised over kCases: each case sets the fake clock, turns a fresh once
 * record into another kind through its setup function, adds it, and compares the DateTimeReal the
 * service stored. The ScheduleRules tests then check, through the same fixture, when alarms stay
 * armed or switch off, what the edited event carries, and how wake timers follow the due time.
 */
#include "alarmfixture.h"

using namespace tikvane;
using namespace tikvane::test;

namespace {

// One table row: setup rewrites the type fields of a record, now is the clock at adding, expected
// is the due time AddAlarm must store.
struct DueCase {
    const char *name;
    std::function<void(TAlarmRecord &)> setup;
    TDateTime now;
    TDateTime expected;
};
// Names the case in test lists: the default would dump its bytes, pointers included.
void PrintTo(const DueCase &c, std::ostream *os) { *os << c.name; }

// Joins the alarm fixture with gtest's parameter access, so each test gets a fresh service and one
// DueCase.
class Schedule : public AlarmFixture, public ::testing::WithParamInterface<DueCase> {};

// A bare time of day on the 1899-12-30 base date, as the window bounds need.
TDateTime Tod(int h, int m, int s = 0) { return EncodeDateTime(1899, 12, 30, h, m, s); }

const DueCase kCases[] = {
    // Hourly
    {"hourly_before_minute", [](TAlarmRecord &r) { r.TypeAlarm = atHourly; r.tHourlyMin = 15; },
     At(2024, 6, 10, 10, 14, 59), At(2024, 6, 10, 10, 15)},
    {"hourly_on_the_minute_takes_next_hour", [](TAlarmRecord &r) { r.TypeAlarm = atHourly; r.tHourlyMin = 15; },
     At(2024, 6, 10, 10, 15, 0, 200), At(2024, 6, 10, 11, 15)},
    {"hourly_past_midnight", [](TAlarmRecord &r) { r.TypeAlarm = atHourly; r.tHourlyMin = 15; },
     At(2024, 6, 10, 23, 20), At(2024, 6, 11, 0, 15)},
    {"hourly_window_inside", [](TAlarmRecord &r) {
         // Window 9:30 to 16:50: at 16:30 the 16:45 slot still falls inside.
         r.TypeAlarm = atHourly; r.tHourlyMin = 45; r.isEnableAfterBefore = true;
         r.DateTimeAfter = Tod(9, 30); r.DateTimeBefore = Tod(16, 50); },
     At(2024, 6, 10, 16, 30), At(2024, 6, 10, 16, 45)},
    {"hourly_window_next_day", [](TAlarmRecord &r) {
         // 17:00 is past the window's end and 9:00 before its start, so the next slot is 10:00 the
         // next day.
         r.TypeAlarm = atHourly; r.tHourlyMin = 0; r.isEnableAfterBefore = true;
         r.DateTimeAfter = Tod(9, 30); r.DateTimeBefore = Tod(16, 50); },
     At(2024, 6, 10, 16, 30), At(2024, 6, 11, 10, 0)},
    {"hourly_window_edges_are_strict", [](TAlarmRecord &r) {
         // Both edges are excluded: 9:30 and 11:30 are skipped, leaving 10:30 as the only slot.
         r.TypeAlarm = atHourly; r.tHourlyMin = 30; r.isEnableAfterBefore = true;
         r.DateTimeAfter = Tod(9, 30); r.DateTimeBefore = Tod(11, 30); },
     At(2024, 6, 10, 8, 0), At(2024, 6, 10, 10, 30)},
    // Daily (2024-06-08 is a Saturday, 2024-06-10 a Monday)
    {"daily_weekend_to_monday", [](TAlarmRecord &r) {
         // The cases show the day string starts with Monday: "1111100" has Saturday and Sunday
         // off, so Saturday 8:00 leads to Monday 7:00.
         r.TypeAlarm = atDaily; r.tDaily = QStringLiteral("1111100"); r.DateTimeAlarm = At(2024, 1, 1, 7, 0); },
     At(2024, 6, 8, 8, 0), At(2024, 6, 10, 7, 0)},
    {"daily_same_day", [](TAlarmRecord &r) {
         r.TypeAlarm = atDaily; r.tDaily = QStringLiteral("1111100"); r.DateTimeAlarm = At(2024, 1, 1, 7, 0); },
     At(2024, 6, 10, 6, 59), At(2024, 6, 10, 7, 0)},
    {"daily_every_day_a_week_ahead_at_most", [](TAlarmRecord &r) {
         // Monday only, at exactly Monday 7:00: the current slot counts as passed, so the next is
         // seven days on.
         r.TypeAlarm = atDaily; r.tDaily = QStringLiteral("1000000"); r.DateTimeAlarm = At(2024, 1, 1, 7, 0); },
     At(2024, 6, 10, 7, 0), At(2024, 6, 17, 7, 0)},
    // Monthly and annual
    {"monthly_31_skips_april", [](TAlarmRecord &r) {
         // April has 30 days, so the 31st is found in May.
         r.TypeAlarm = atMonthly; r.tDayofMonth = 31; r.DateTimeAlarm = At(2024, 1, 1, 9, 0); },
     At(2024, 4, 1, 12, 0), At(2024, 5, 31, 9, 0)},
    {"annual_leap_day_within_a_year", [](TAlarmRecord &r) {
         // From March 2023 the next 29 February is in 2024, within one year.
         r.TypeAlarm = atAnnualy; r.tAnnualyDay = 29; r.tAnnualyMonth = 2; r.DateTimeAlarm = At(2020, 1, 1, 8, 0); },
     At(2023, 3, 1, 0, 0), At(2024, 2, 29, 8, 0)},
    {"annual_leap_day_four_years_ahead", [](TAlarmRecord &r) {
         // From March 2024 the search has to run four years on to 2028.
         r.TypeAlarm = atAnnualy; r.tAnnualyDay = 29; r.tAnnualyMonth = 2; r.DateTimeAlarm = At(2020, 1, 1, 8, 0); },
     At(2024, 3, 1, 0, 0), At(2028, 2, 29, 8, 0)},
    // Regular
    {"regular_minutes", [](TAlarmRecord &r) {
         // The expected time counts the step from now, not from the start: 10:03 plus 10 minutes
         // gives 10:13, with the start's seconds.
         r.TypeAlarm = atRegular; r.tRegular = 10; r.tRegularUnits = ruMinutes; r.tRegualarFromTime = At(2024, 6, 1, 9, 0); },
     At(2024, 6, 10, 10, 3, 40), At(2024, 6, 10, 10, 13)},
    {"regular_future_start", [](TAlarmRecord &r) {
         // A start still in the future is itself the due time.
         r.TypeAlarm = atRegular; r.tRegular = 10; r.tRegularUnits = ruMinutes; r.tRegualarFromTime = At(2024, 6, 11, 9, 0); },
     At(2024, 6, 10, 10, 3, 40), At(2024, 6, 11, 9, 0)},
    {"regular_hours", [](TAlarmRecord &r) {
         // 13:10 takes hour 13 plus 2 hours, at the start's minute 45: 15:45.
         r.TypeAlarm = atRegular; r.tRegular = 2; r.tRegularUnits = ruHours; r.tRegualarFromTime = At(2024, 6, 1, 8, 45); },
     At(2024, 6, 10, 13, 10), At(2024, 6, 10, 15, 45)},
    {"regular_days", [](TAlarmRecord &r) {
         // 10 June plus 3 days at the start's 7:30.
         r.TypeAlarm = atRegular; r.tRegular = 3; r.tRegularUnits = ruDays; r.tRegualarFromTime = At(2024, 5, 1, 7, 30); },
     At(2024, 6, 10, 12, 0), At(2024, 6, 13, 7, 30)},
    {"regular_seconds", [](TAlarmRecord &r) {
         r.TypeAlarm = atRegular; r.tRegular = 30; r.tRegularUnits = ruSeconds; r.tRegualarFromTime = At(2024, 6, 1); },
     At(2024, 6, 10, 12, 0), At(2024, 6, 10, 12, 0, 30)},
    {"regular_weeks_keep_the_start_week_day", [](TAlarmRecord &r) {
         // A weekly step keeps the start's week day: 3 May is a Friday, so from Monday 10 June the
         // next is Friday 14 June.
         r.TypeAlarm = atRegular; r.tRegular = 1; r.tRegularUnits = ruWeeks; r.tRegualarFromTime = At(2024, 5, 3, 18, 0); },
     At(2024, 6, 10, 12, 0), At(2024, 6, 14, 18, 0)},
    {"regular_weeks_from_the_31st", [](TAlarmRecord &r) {
         // Starting on the 31st still gives the next Friday, 14 June.
         r.TypeAlarm = atRegular; r.tRegular = 1; r.tRegularUnits = ruWeeks; r.tRegualarFromTime = At(2024, 5, 31, 18, 0); },
     At(2024, 6, 10, 12, 0), At(2024, 6, 14, 18, 0)},
    {"regular_every_two_weeks_keeps_its_week_day", [](TAlarmRecord &r) {
         // Every two weeks from 3 May, the slots are 17 May, 31 May, 14 June; now is exactly the
         // 14 June slot, so the next is 28 June.
         r.TypeAlarm = atRegular; r.tRegular = 2; r.tRegularUnits = ruWeeks; r.tRegualarFromTime = At(2024, 5, 3, 18, 0); },
     At(2024, 6, 14, 18, 0), At(2024, 6, 28, 18, 0)},
    {"regular_window_one_second", [](TAlarmRecord &r) {
         r.TypeAlarm = atRegular; r.tRegular = 1; r.tRegularUnits = ruSeconds; r.tRegualarFromTime = At(2024, 6, 1);
         // 20:00 is past the window; 9:00 itself is an excluded edge, so the first one-second slot
         // is 9:00:01.
         r.isEnableAfterBefore = true; r.DateTimeAfter = Tod(9, 0); r.DateTimeBefore = Tod(17, 0); },
     At(2024, 6, 10, 20, 0), At(2024, 6, 11, 9, 0, 1)},
    {"regular_window_minutes_inside", [](TAlarmRecord &r) {
         r.TypeAlarm = atRegular; r.tRegular = 20; r.tRegularUnits = ruMinutes; r.tRegualarFromTime = At(2024, 6, 1);
         r.isEnableAfterBefore = true; r.DateTimeAfter = Tod(9, 0); r.DateTimeBefore = Tod(17, 0); },
     At(2024, 6, 10, 12, 5), At(2024, 6, 10, 12, 25)},
};

} // namespace

// Each case adds one alarm as id "1", so At(0) is that alarm.
TEST_P(Schedule, NextDueTime) {
    const DueCase &c = GetParam();
    clock.set(c.now);
    auto r = record(QStringLiteral("1"), atOnce);
    // The record starts as a once alarm; setup sets the type it tests.
    c.setup(*r);
    alarms->AddAlarm(*r);
    const TDateTime got = alarms->At(0).DateTimeReal;
    // Tolerance 0.5/86400000 of a unit: half a millisecond where the unit is a day.
    EXPECT_NEAR(got, c.expected, 0.5 / 86400000.0)
        << "got " << ToQDateTime(got).toString(Qt::ISODateWithMs).toStdString() << " expected "
        << ToQDateTime(c.expected).toString(Qt::ISODateWithMs).toStdString();
    // A computable due time must leave the alarm enabled.
    EXPECT_TRUE(alarms->At(0).isEnable);
}

// Test names come from each case's name rather than an index.
INSTANTIATE_TEST_SUITE_P(Cases, Schedule, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

using ScheduleRules = AlarmFixture;

TEST_F(ScheduleRules, FutureOnceAlarmRaisesNoEventAndStaysArmed) {
    auto r = record(QStringLiteral("1"), atOnce);
    r->DateTimeAlarm = At(2024, 6, 11, 9, 0);
    alarms->AddAlarm(*r);
    // Only an added event is expected: no edited event comes with it.
    EXPECT_EQ(events, QStringList{QStringLiteral("added:1")});
    EXPECT_DOUBLE_EQ(alarms->At(0).DateTimeReal, At(2024, 6, 11, 9, 0));
}

TEST_F(ScheduleRules, FiredOnceAlarmSwitchesOffAndCannotBeRearmedBySwitching) {
    auto r = record(QStringLiteral("1"), atOnce);
    r->DateTimeAlarm = At(2024, 6, 10, 11, 0);
    // Flagged as already fired, with a due time earlier than now.
    r->isUsed = true;
    alarms->AddAlarm(*r);
    EXPECT_FALSE(alarms->At(0).isEnable);
    alarms->SwitchAlarm(QStringLiteral("1"), true);
    // Switching on does not rearm a once alarm that has already fired.
    EXPECT_FALSE(alarms->At(0).isEnable);
}

TEST_F(ScheduleRules, DisabledHourlyAlarmIsLeftAlone) {
    auto r = record(QStringLiteral("1"), atHourly);
    r->isEnable = false;
    // A marker value: the expectation shows a disabled alarm's due time is not recomputed.
    r->DateTimeReal = 123;
    alarms->AddAlarm(*r);
    EXPECT_EQ(alarms->At(0).DateTimeReal, 123);
    EXPECT_EQ(events, QStringList{QStringLiteral("added:1")});
}

// Alarms whose next time can never come are switched off rather than left
// due, where the monitor would fire them on every tick.
TEST_F(ScheduleRules, UnschedulableAlarmsAreSwitchedOff) {
    const std::vector<std::function<void(TAlarmRecord &)>> broken = {
        [](TAlarmRecord &r) { r.TypeAlarm = atDaily; r.tDaily = QStringLiteral("0000000"); },
        [](TAlarmRecord &r) { r.TypeAlarm = atDaily; r.tDaily = QString(); },
        [](TAlarmRecord &r) { r.TypeAlarm = atMonthly; r.tDayofMonth = 32; },
        [](TAlarmRecord &r) { r.TypeAlarm = atAnnualy; r.tAnnualyDay = 31; r.tAnnualyMonth = 2; },
        [](TAlarmRecord &r) { r.TypeAlarm = atAnnualy; r.tAnnualyDay = 1; r.tAnnualyMonth = 13; },
        [](TAlarmRecord &r) { r.TypeAlarm = atHourly; r.tHourlyMin = 75; },
        [](TAlarmRecord &r) { r.TypeAlarm = atRegular; r.tRegular = 0; },
        [](TAlarmRecord &r) { r.TypeAlarm = atRegular; r.tRegular = -5; },
        [](TAlarmRecord &r) { r.TypeAlarm = atRegular; r.tRegularUnits = 9; },
        [](TAlarmRecord &r) { r.TypeAlarm = 0; },
        [](TAlarmRecord &r) { r.TypeAlarm = 7; },
    };
    int n = 0;
    for (const auto &breakIt : broken) {
        const QString id = QString::number(++n);
        auto r = record(id, atOnce);
        breakIt(*r);
        // A past due time, so any case left enabled would fire on the next tick.
        r->DateTimeReal = At(2024, 6, 10, 11, 0);   // already past
        alarms->AddAlarm(*r);
        EXPECT_FALSE(alarms->ReadAlarm(id)->isEnable) << "case " << n;
    }
    events.clear();
    // After ten more seconds, a tick must raise no event from any of the broken alarms.
    clock.advanceSeconds(10);
    alarms->CheckAlarms();
    EXPECT_TRUE(events.isEmpty()) << events.join(QLatin1Char(' ')).toStdString();
}

TEST_F(ScheduleRules, EditedEventCarriesTheRecord) {
    auto r = record(QStringLiteral("42"), atDaily);
    r->tDaily = QStringLiteral("1111111");
    r->DateTimeAlarm = At(2024, 1, 1, 13, 0);
    r->MessageAlarm = QStringLiteral("Lunch");
    r->MessageIcon = QStringLiteral("HAMBURGER");
    alarms->AddAlarm(*r);
    ASSERT_EQ(edited.size(), 1);
    const AlarmEventData &d = edited[0];
    EXPECT_EQ(d.id, QStringLiteral("42"));
    EXPECT_DOUBLE_EQ(d.dtRealDateTime, At(2024, 6, 10, 13, 0));
    EXPECT_EQ(d.sInfo, QStringLiteral("Lunch"));
    EXPECT_EQ(d.AlarmType, atDaily);
    // For a daily alarm the type string carries its day string.
    EXPECT_EQ(d.sAlarmType, QStringLiteral("1111111"));
    EXPECT_TRUE(d.isOn);
    EXPECT_EQ(d.pngResName, QStringLiteral("HAMBURGER"));
    // The edited event is raised before the added one.
    EXPECT_EQ(events, (QStringList{"edited:42", "added:42"}));
}

TEST_F(ScheduleRules, WakeTimersFollowTheDueTime) {
    auto r = record(QStringLiteral("1"), atDaily);
    r->tDaily = QStringLiteral("1111111");
    r->DateTimeAlarm = At(2024, 1, 1, 13, 0);
    r->isWakeUp = true;
    alarms->AddAlarm(*r);
    ASSERT_EQ(wake.armed.size(), 1);
    // The wake timer is set to the alarm's due time.
    EXPECT_EQ(wake.armed[0], ToQDateTime(At(2024, 6, 10, 13, 0)));
    EXPECT_EQ(wake.live.size(), 1);
    clock.set(At(2024, 6, 10, 13, 0, 1));
    // After firing, the moved due time gets a new wake timer and the old one is cancelled.
    alarms->CheckAlarms();   // fires, moves on, re-arms
    EXPECT_EQ(wake.armed.size(), 2);
    EXPECT_EQ(wake.armed[1], ToQDateTime(At(2024, 6, 11, 13, 0)));
    EXPECT_EQ(wake.cancelled.size(), 1);
    auto off = std::make_unique<TAlarmRecord>(alarms->At(0));
    off->isWakeUp = false;
    // Turning isWakeUp off by an edit cancels the live wake timer and leaves none.
    alarms->EditAlarm(*off);
    EXPECT_TRUE(wake.live.isEmpty());
    EXPECT_EQ(wake.cancelled.size(), 2);
}

TEST_F(ScheduleRules, PastWakeTimeArmsNothing) {
    auto r = record(QStringLiteral("1"), atOnce);
    r->DateTimeAlarm = At(2024, 6, 10, 11, 0);
    r->isWakeUp = true;
    alarms->AddAlarm(*r);
    // A once alarm already past sets no wake timer.
    EXPECT_TRUE(wake.armed.isEmpty());
}

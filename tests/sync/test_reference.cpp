// The engine's next times against an independent expansion of the rule
// each alarm is written with (python3-recurring-ical-events).

#include "alarms/alarmschedule.h"
#include "support/fakeclock.h"
#include "sync/alarmcalendar.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace tikvane;

namespace {

// One comparison: an alarm, the engine's starting time, how many ring times to compare, and an
// optional zone for the fake clock.
struct ReferenceCase {
    const char *name;
    TAlarmRecord record;
    TDateTime now;
    int count = 20;
    const char *zone = nullptr;   // a zone with summer time, or local wall time
};

// Engine and reference times are both compared as this text, to the second.
QString Text(TDateTime t) { return ToQDateTime(t).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// A minimal enabled record; each builder below sets only the fields its type uses.
TAlarmRecord Alarm(quint8 type) {
    TAlarmRecord r;
    r.id = QStringLiteral("1");
    r.UID = QStringLiteral("ref@tikvane");
    r.TypeAlarm = type;
    r.isEnable = true;
    return r;
}

// After equal to Before, both zero by default, means no window.
TAlarmRecord Hourly(int minute, TDateTime after = 0, TDateTime before = 0) {
    TAlarmRecord r = Alarm(atHourly);
    r.tHourlyMin = quint8(minute);
    r.DateTimeAlarm = EncodeDateTime(2026, 1, 1);
    if (after != before) {
        r.isEnableAfterBefore = true;
        r.DateTimeAfter = after;
        r.DateTimeBefore = before;
    }
    return r;
}

TAlarmRecord Daily(const char *mask, TDateTime at) {
    TAlarmRecord r = Alarm(atDaily);
    r.tDaily = QLatin1String(mask);
    r.DateTimeAlarm = at;
    return r;
}

TAlarmRecord Monthly(int day, TDateTime at) {
    TAlarmRecord r = Alarm(atMonthly);
    r.tDayofMonth = quint8(day);
    r.DateTimeAlarm = at;
    return r;
}

TAlarmRecord Yearly(int day, int month, TDateTime at) {
    TAlarmRecord r = Alarm(atAnnualy);
    r.tAnnualyDay = quint8(day);
    r.tAnnualyMonth = quint8(month);
    r.DateTimeAlarm = at;
    return r;
}

// DateTimeAlarm starts at the same moment as the counting base tRegualarFromTime.
TAlarmRecord Regular(int n, quint8 unit, TDateTime from, TDateTime after = 0, TDateTime before = 0) {
    TAlarmRecord r = Alarm(atRegular);
    r.tRegular = n;
    r.tRegularUnits = unit;
    r.tRegualarFromTime = from;
    r.DateTimeAlarm = from;
    if (after != before) {
        r.isEnableAfterBefore = true;
        r.DateTimeAfter = after;
        r.DateTimeBefore = before;
    }
    return r;
}

TAlarmRecord Once(TDateTime at) {
    TAlarmRecord r = Alarm(atOnce);
    r.DateTimeAlarm = at;
    return r;
}

TDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return EncodeDateTime(y, mo, d, h, mi, s); }
TDateTime TimeOfDay(int h, int mi, int s = 0) { return EncodeDateTime(1899, 12, 30, h, mi, s); }

// Rings the alarm on time, over and over, as the monitor would.
QStringList EngineTimes(const ReferenceCase &c) {
    test::FakeClock clock(c.now);
    if (c.zone)
        clock.setZone(QTimeZone(c.zone));
    AlarmSchedule schedule(clock);
    TAlarmRecord r = c.record;
    QStringList times;
    for (int i = 0; i < c.count; ++i) {
        // Each call sets DateTimeReal from the record and the fake clock's current time.
        schedule.ComputeDueTime(r);
        times << Text(r.DateTimeReal);
        // The monitor fires a little after the due time, never before.
        clock.set(r.DateTimeReal + kSecond / 1000);
        // Marked as rung before the next computation, as after a real firing.
        r.isUsed = true;
    }
    return times;
}

// Writes the alarm exactly as AlarmEvent gives it into a temporary .ics file, and has
// expand_rule.py list the occurrences from the case's start to the engine's last time, one per
// line.
QStringList ReferenceTimes(const ReferenceCase &c, const QString &until) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("alarm.ics"));
    QFile out(file);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(EventCalendar(AlarmEvent(c.record, QDateTime::currentDateTimeUtc())));
    out.close();
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(SYNC_TEST_DIR "/expand_rule.py"), file, Text(c.now), until});
    EXPECT_TRUE(python.waitForFinished(120000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    QStringList times = QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (c.zone) {
        // The engine's one named difference at summer time: a time the
        // clocks skip rings when they show it an hour on.
        const QTimeZone zone(c.zone);
        QStringList settled;
        for (const QString &t : times) {
            // Example with hourly at minute 30 across the spring change: 02:30 does not exist and
            // becomes 03:30, so the 03:30 that follows is already in the list and is not added
            // twice.
            const QDateTime wall = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            const QString s = Text(ExistingWallTime(FromQDateTime(wall), zone));
            if (!settled.contains(s))
                settled << s;
        }
        times = settled;
    }
    return times;
}

// Starts sit before, on and after an occurrence: hourly from 10:14:59 and from 10:15 itself,
// windows that open and close within the count, months and years missing the alarm's day, and
// three cases across the Berlin clock changes.
std::vector<ReferenceCase> Cases() {
    return {
        {"once", Once(At(2026, 3, 10, 9, 0)), At(2026, 3, 1), 1},
        {"hourly", Hourly(15), At(2026, 3, 1, 10, 14, 59)},
        {"hourly_at_its_minute", Hourly(15), At(2026, 3, 1, 10, 15)},
        {"hourly_window", Hourly(45, TimeOfDay(9, 30), TimeOfDay(16, 50)), At(2026, 3, 1, 16, 30), 30},
        {"hourly_window_edge", Hourly(0, TimeOfDay(9, 0), TimeOfDay(12, 0)), At(2026, 3, 1, 8)},
        {"daily_weekdays", Daily("1111100", At(2026, 1, 1, 7)), At(2026, 3, 7, 8)},
        {"daily_one_day", Daily("0000001", At(2025, 1, 1, 23, 59, 59)), At(2026, 3, 1, 12)},
        {"monthly_31", Monthly(31, At(2026, 1, 1, 6, 30)), At(2026, 4, 1)},
        {"monthly_29_february", Monthly(29, At(2026, 1, 1, 6, 30)), At(2027, 1, 30)},
        {"yearly_leap_day", Yearly(29, 2, At(2020, 1, 1, 8)), At(2023, 3, 1)},
        {"yearly_new_year_eve", Yearly(31, 12, At(2020, 1, 1, 23, 30)), At(2026, 12, 31, 23, 30)},
        {"every_45_seconds", Regular(45, ruSeconds, At(2026, 3, 1, 10, 0)), At(2026, 3, 1, 9)},
        {"every_10_minutes", Regular(10, ruMinutes, At(2026, 3, 1, 10, 0)), At(2026, 3, 1, 9)},
        {"every_10_minutes_window", Regular(10, ruMinutes, At(2026, 3, 1, 16, 0), TimeOfDay(8, 59, 59), TimeOfDay(17, 0)),
         At(2026, 3, 1, 15), 60},
        // Seconds count from each ring, a little after its time: a window
        // start half a second before the hour keeps the edge clear of that.
        {"every_7_seconds_window",
         Regular(7, ruSeconds, At(2026, 3, 1, 16, 59), EncodeDateTime(1899, 12, 30, 8, 59, 59, 500), TimeOfDay(17, 0)),
         At(2026, 3, 1, 15), 20},
        {"every_5_hours", Regular(5, ruHours, At(2026, 3, 1, 8, 45)), At(2026, 3, 1, 8)},
        {"every_3_days", Regular(3, ruDays, At(2026, 2, 27, 7, 30)), At(2026, 2, 1)},
        {"every_2_weeks", Regular(2, ruWeeks, At(2026, 3, 2, 7, 30)), At(2026, 3, 1)},
        {"every_2_weeks_from_the_past", Regular(2, ruWeeks, At(2025, 1, 6, 7, 30)), At(2026, 3, 1)},
        {"summer_time_hourly", Hourly(30), At(2026, 3, 28, 22), 20, "Europe/Berlin"},
        {"summer_time_daily", Daily("1111111", At(2026, 1, 1, 2, 30)), At(2026, 3, 25), 20, "Europe/Berlin"},
        {"winter_time_hourly", Hourly(30), At(2026, 10, 24, 22), 20, "Europe/Berlin"},
    };
}

} // namespace

namespace {
// gtest finds this by argument lookup and prints only the case name in failure messages, not the
// record's bytes.
void PrintTo(const ReferenceCase &c, std::ostream *os) { *os << c.name; }
} // namespace

class ReferenceExpansion : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(ReferenceExpansion, EngineRingsWhenTheWrittenRuleSays) {
    const ReferenceCase &c = GetParam();
    const QStringList engine = EngineTimes(c);
    // The engine must give exactly count times; its last one bounds the reference expansion, so
    // both lists cover the same span.
    ASSERT_EQ(engine.size(), c.count);
    // Compared as joined strings, so a failure shows both lists line by line.
    EXPECT_EQ(ReferenceTimes(c, engine.last()).join(QLatin1Char('\n')).toStdString(), engine.join(QLatin1Char('\n')).toStdString());
}

// Each instance is named after its case; gtest requires those names to be unique and made of
// letters, digits and underscores, as all of them are.
INSTANTIATE_TEST_SUITE_P(Types, ReferenceExpansion, ::testing::ValuesIn(Cases()),
                         [](const auto &info) { return std::string(info.param.name); });

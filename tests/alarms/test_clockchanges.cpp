// The monitor when the wall clock does not simply run: steps forward and
// back, the changes of daylight saving, a resume from sleep; and the
// precise timer that fires an alarm on its second.

#include "alarmfixture.h"
#include "alarms/alarmsection.h"
#include "platform/clocksteps.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>

using namespace tikvane;
using namespace tikvane::test;

namespace {

class ClockChanges : public AlarmFixture {
protected:
    QStringList fired() const { return events.filter(QStringLiteral("alarm:")); }

    void addHourly(const QString &id, int minute, bool wakeUp = false) {
        auto r = record(id, atHourly);
        r->tHourlyMin = quint8(minute);
        r->isWakeUp = wakeUp;
        alarms->AddAlarm(*r);
    }
    void addOnce(const QString &id, TDateTime at) {
        auto r = record(id, atOnce);
        r->DateTimeAlarm = at;
        alarms->AddAlarm(*r);
    }
    void tickAt(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
        clock.set(y, mo, d, h, mi, s, ms);
        alarms->CheckAlarms();
    }
    const TAlarmRecord &alarm(const QString &id) const { return *alarms->ReadAlarm(id); }
};

} // namespace

// A time correction from 09:59:58 to 10:00:06 jumps over an Hourly alarm:
// it fires as on time, not as a silently passed missed one.
TEST_F(ClockChanges, ShortStepForwardOverAnAlarmFiresItOnTime) {
    clock.set(2024, 6, 10, 9, 30);
    addHourly(QStringLiteral("1"), 0);
    tickAt(2024, 6, 10, 9, 59, 58);
    steps.step(8);
    tickAt(2024, 6, 10, 10, 0, 6, 900);
    EXPECT_EQ(fired(), QStringList{"alarm:1"});
    EXPECT_FALSE(alarm(QStringLiteral("1")).isMissed);
    EXPECT_DOUBLE_EQ(alarm(QStringLiteral("1")).DateTimeReal, At(2024, 6, 10, 11, 0));
}

// The same lateness without a step is time the program missed.
TEST_F(ClockChanges, TheSameLatenessWithoutAStepIsMissed) {
    clock.set(2024, 6, 10, 9, 30);
    addHourly(QStringLiteral("1"), 0);
    tickAt(2024, 6, 10, 9, 59, 58);
    tickAt(2024, 6, 10, 10, 0, 6, 900);
    EXPECT_TRUE(fired().isEmpty());
    EXPECT_TRUE(alarm(QStringLiteral("1")).isMissed);
}

// A step of a minute or more follows the missed-alarm rules: the Hourly
// alarm moves on silently, the Once alarm fires marked as missed.
TEST_F(ClockChanges, LongStepForwardFollowsTheMissedRules) {
    clock.set(2024, 6, 10, 9, 30);
    addHourly(QStringLiteral("1"), 0);
    addOnce(QStringLiteral("2"), At(2024, 6, 10, 10, 0));
    tickAt(2024, 6, 10, 9, 59, 58);
    steps.step(70);
    tickAt(2024, 6, 10, 10, 1, 8, 900);
    EXPECT_EQ(fired(), QStringList{"alarm:2"});
    EXPECT_TRUE(alarm(QStringLiteral("1")).isMissed);
    EXPECT_TRUE(alarm(QStringLiteral("2")).isMissed);
    EXPECT_DOUBLE_EQ(alarm(QStringLiteral("1")).DateTimeReal, At(2024, 6, 10, 11, 0));
}

// Set back over a time that has fired, the clock passes it again: nothing
// fires a second time, neither by the tick nor by the precise timer.
TEST_F(ClockChanges, StepBackNeverFiresAnAlarmTwice) {
    clock.set(2024, 6, 10, 9, 30);
    addHourly(QStringLiteral("1"), 0);
    tickAt(2024, 6, 10, 10, 0, 0, 500);
    ASSERT_EQ(fired().size(), 1);
    steps.step(-40);
    for (TDateTime t = At(2024, 6, 10, 9, 59, 21); t < At(2024, 6, 10, 10, 1); t += 0.9 * kSecond) {
        clock.set(t);
        alarms->CheckAlarms();
    }
    EXPECT_EQ(fired().size(), 1);
    EXPECT_DOUBLE_EQ(alarm(QStringLiteral("1")).DateTimeReal, At(2024, 6, 10, 11, 0));
    EXPECT_GT(alarms->monitor().NextDueTime(), At(2024, 6, 10, 10, 1));
}

// Spring in Berlin: 02:00 becomes 03:00. An Hourly alarm at minute 0
// computed before the jump fires at the first 03:00, on time; one at
// minute 30 waits for 03:30.
TEST_F(ClockChanges, HourlyAlarmsAcrossTheSpringChange) {
    clock.setZone(QTimeZone("Europe/Berlin"));
    clock.set(2026, 3, 29, 1, 40);
    addHourly(QStringLiteral("0"), 0);
    addHourly(QStringLiteral("30"), 30);
    EXPECT_DOUBLE_EQ(alarm(QStringLiteral("0")).DateTimeReal, At(2026, 3, 29, 3, 0));
    EXPECT_DOUBLE_EQ(alarm(QStringLiteral("30")).DateTimeReal, At(2026, 3, 29, 3, 30));
    tickAt(2026, 3, 29, 1, 59, 59, 600);
    EXPECT_TRUE(fired().isEmpty());
    tickAt(2026, 3, 29, 3, 0, 0, 400);   // 0.8 s of real time later
    EXPECT_EQ(fired(), QStringList{"alarm:0"});
    EXPECT_FALSE(alarm(QStringLiteral("0")).isMissed);
    EXPECT_DOUBLE_EQ(alarm(QStringLiteral("0")).DateTimeReal, At(2026, 3, 29, 4, 0));
    tickAt(2026, 3, 29, 3, 30, 0, 400);
    EXPECT_EQ(fired(), (QStringList{"alarm:0", "alarm:30"}));
    EXPECT_FALSE(alarm(QStringLiteral("30")).isMissed);
}

// A Daily alarm at 02:30 comes at 03:30 on the day the clocks skip 02:30,
// and at 02:30 again the day after.
TEST_F(ClockChanges, DailyAlarmInTheSkippedHour) {
    clock.setZone(QTimeZone("Europe/Berlin"));
    clock.set(2026, 3, 28, 23, 0);
    auto r = record(QStringLiteral("1"), atDaily);
    r->tDaily = QStringLiteral("1111111");
    r->DateTimeAlarm = At(2026, 1, 1, 2, 30);
    alarms->AddAlarm(*r);
    EXPECT_DOUBLE_EQ(alarm(QStringLiteral("1")).DateTimeReal, At(2026, 3, 29, 3, 30));
    tickAt(2026, 3, 29, 3, 30, 0, 300);
    EXPECT_EQ(fired(), QStringList{"alarm:1"});
    EXPECT_FALSE(alarm(QStringLiteral("1")).isMissed);
    EXPECT_DOUBLE_EQ(alarm(QStringLiteral("1")).DateTimeReal, At(2026, 3, 30, 2, 30));
}

// A Once alarm stored with a due time the spring change skips (written in
// another zone, or before the zone's rules changed) fires once, at the
// first tick past it, and is then over: not again when the clock shows
// the skipped time an hour on.
TEST_F(ClockChanges, OnceAlarmStoredInTheSkippedHourFiresOnce) {
    clock.setZone(QTimeZone("Europe/Berlin"));
    clock.set(2026, 3, 29, 1, 59);
    writeStore("[1]\nisEnable=1\nTypeAlarm=1\nDateTimeAlarm=" + QByteArray::number(At(2026, 3, 29, 2, 30), 'g', 17)
               + "\nDateTimeReal=" + QByteArray::number(At(2026, 3, 29, 2, 30), 'g', 17) + "\n");
    alarms->LoadAlarms();
    tickAt(2026, 3, 29, 3, 0, 0, 400);
    EXPECT_EQ(fired(), QStringList{"alarm:1"});
    EXPECT_FALSE(alarm(QStringLiteral("1")).isEnable);
    tickAt(2026, 3, 29, 3, 30, 0, 400);
    tickAt(2026, 3, 29, 4, 0, 0, 400);
    EXPECT_EQ(fired(), QStringList{"alarm:1"});
}

// Autumn: 03:00 becomes 02:00 and the hour repeats. An Hourly alarm fires
// at the first 02:30 and not again at the second; a missed check across
// the repeated hour is judged in real time.
TEST_F(ClockChanges, AutumnRepeatedHourFiresOnce) {
    clock.setZone(QTimeZone("Europe/Berlin"));
    clock.set(2026, 10, 25, 2, 10);   // summer time, before the change
    addHourly(QStringLiteral("1"), 30);
    tickAt(2026, 10, 25, 2, 30, 0, 500);
    ASSERT_EQ(fired(), QStringList{"alarm:1"});
    EXPECT_DOUBLE_EQ(alarm(QStringLiteral("1")).DateTimeReal, At(2026, 10, 25, 3, 30));
    // 03:00 summer time is 02:00 winter time: the wall clock goes back.
    for (int minute = 0; minute < 60; minute += 5)
        tickAt(2026, 10, 25, 2, minute, 0);
    EXPECT_EQ(fired().size(), 1);
    tickAt(2026, 10, 25, 3, 30, 1);
    EXPECT_EQ(fired().size(), 2);
    EXPECT_FALSE(alarm(QStringLiteral("1")).isMissed);
    EXPECT_NEAR(clock.realSecondsBetween(At(2026, 10, 25, 1, 30), At(2026, 10, 25, 3, 30)), 3 * 3600.0, 0.001);
    EXPECT_NEAR(clock.realSecondsBetween(At(2026, 3, 29, 1, 59), At(2026, 3, 29, 3, 1)), 120.0, 0.001);
}

// Interval alarms when the wall clock goes back: they count real time.
namespace {

class WallClockBack : public ClockChanges {
protected:
    void addEvery(const QString &id, int count, int unit) {
        auto r = record(id, atRegular);
        r->tRegular = count;
        r->tRegularUnits = quint8(unit);
        r->tRegualarFromTime = clock.now();
        alarms->AddAlarm(*r);
    }
    // Ticks as the monitor does, every 0.9 s of real time, until the wall
    // clock shows `until`; `back` is applied once the wall clock reaches
    // `backAt` (a step, or the autumn change). The real second of each
    // firing is noted.
    void runUntil(TDateTime until, TDateTime backAt = 0, double back = 0, bool toldAsStep = true) {
        while (backAt != 0 || clock.now() < until) {
            clock.advanceSeconds(0.9);
            real += 0.9;
            if (backAt != 0 && !(clock.now() < backAt)) {
                clock.advanceSeconds(-back);
                if (toldAsStep)
                    steps.step(-back);
                backAt = 0;
            }
            const qsizetype before = fired().size();
            alarms->CheckAlarms();
            for (qsizetype i = before; i < fired().size(); ++i)
                firedAtReal << real;
        }
    }
    // The longest wait from the start of the run to the first firing or
    // from one firing to the next, in seconds of real time.
    double longestGap() const {
        double gap = 0;
        double previous = 0;
        for (const double at : firedAtReal) {
            gap = std::max(gap, at - previous);
            previous = at;
        }
        return gap;
    }
    double real = 0;
    QList<double> firedAtReal;
};

struct BackCase {
    const char *what;
    int count;
    int unit;
    bool toldAsStep;    // the clock-step source saw it (a system without one does not)
    double longestGap;  // seconds of real time
};
void PrintTo(const BackCase &c, std::ostream *os) { *os << c.what; }

class IntervalsAcrossAStepBack : public WallClockBack, public ::testing::WithParamInterface<BackCase> {};

} // namespace

// An hour back at 10:20: "every 30 s" and "every minute" go on ringing at
// their pace instead of staying silent until the clock shows 10:20 again;
// "every 2 hours" is due two real hours after its last time.
TEST_P(IntervalsAcrossAStepBack, KeepTheirPace) {
    const BackCase &c = GetParam();
    clock.set(2024, 6, 10, 10, 0);
    addEvery(QStringLiteral("1"), c.count, c.unit);
    runUntil(At(2024, 6, 10, 10, 40), At(2024, 6, 10, 10, 20), 3600, c.toldAsStep);
    // The wall clock shows 10:40 again after 100 minutes of real time.
    ASSERT_FALSE(firedAtReal.isEmpty());
    EXPECT_LE(longestGap(), c.longestGap);
    EXPECT_LE(100 * 60.0 - firedAtReal.last(), c.longestGap) << "rings until the end";
    EXPECT_FALSE(alarm(QStringLiteral("1")).isMissed);
    // The moved due time is saved with the alarm.
    IniFile stored(storePath());
    ASSERT_TRUE(stored.refresh());
    EXPECT_NEAR(ReadAlarmSection(stored, "1").DateTimeReal, alarm(QStringLiteral("1")).DateTimeReal, kSecond / 1000);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IntervalsAcrossAStepBack,
    ::testing::Values(BackCase{"every 30 s", 30, ruSeconds, true, 31.9},
                      BackCase{"every minute", 1, ruMinutes, true, 60.9},
                      BackCase{"every minute, the step not told", 1, ruMinutes, false, 60.9},
                      BackCase{"every 20 minutes", 20, ruMinutes, true, 20 * 60 + 0.9}));

TEST_F(WallClockBack, EveryTwoHoursIsDueTwoRealHoursAfterItsLastTime) {
    clock.set(2024, 6, 10, 10, 0);
    addEvery(QStringLiteral("1"), 2, ruHours);
    runUntil(At(2024, 6, 10, 10, 30));
    clock.advanceSeconds(-3600);
    steps.step(-3600);
    alarms->CheckAlarms();
    EXPECT_DOUBLE_EQ(alarm(QStringLiteral("1")).DateTimeReal, At(2024, 6, 10, 11, 0));
    EXPECT_TRUE(events.contains(QStringLiteral("edited:1")));
}

// A regular alarm that has not started keeps the start the user set on the
// wall clock; an alarm tied to the wall clock keeps its time.
TEST_F(WallClockBack, StartsAndWallClockAlarmsStay) {
    clock.set(2024, 6, 10, 10, 0);
    auto r = record(QStringLiteral("later"), atRegular);
    r->tRegular = 1;
    r->tRegularUnits = ruMinutes;
    r->tRegualarFromTime = At(2024, 6, 10, 12, 0);
    alarms->AddAlarm(*r);
    addHourly(QStringLiteral("hourly"), 30);
    runUntil(At(2024, 6, 10, 10, 5), At(2024, 6, 10, 10, 1), 3600);
    EXPECT_DOUBLE_EQ(alarm(QStringLiteral("later")).DateTimeReal, At(2024, 6, 10, 12, 0));
    EXPECT_DOUBLE_EQ(alarm(QStringLiteral("hourly")).DateTimeReal, At(2024, 6, 10, 10, 30));
}

// Autumn in Berlin: at 03:00 summer time the clocks show 02:00 again. No
// step of the system's clock is told. An "every minute" alarm rings each
// minute of real time through the change: its next time, 03:00 on the wall
// clock when it rang at 02:59 summer time, would otherwise lie an hour of
// real time away.
TEST_F(WallClockBack, EveryMinuteRingsEachMinuteAcrossTheAutumnChange) {
    clock.setZone(QTimeZone("Europe/Berlin"));
    clock.set(2026, 10, 25, 1, 50);
    addEvery(QStringLiteral("1"), 1, ruMinutes);
    runUntil(At(2026, 10, 25, 2, 10), At(2026, 10, 25, 3, 0), 3600, false);
    // 01:50 to 03:00 summer time, then 02:00 to 02:10 winter time.
    EXPECT_EQ(firedAtReal.size(), 80);
    EXPECT_LE(longestGap(), 60.9);
    EXPECT_FALSE(alarm(QStringLiteral("1")).isMissed);
}

// The hourly alarm is tied to the wall clock: it rings when the clock
// shows its minute, once per reading. In the repeated hour the clock shows
// 02:30 a second time, and the alarm, due next at 03:30, does not ring
// again; nor does a daily one at 02:30.
TEST_F(WallClockBack, HourlyAndDailyRingOnceInTheRepeatedHour) {
    clock.setZone(QTimeZone("Europe/Berlin"));
    clock.set(2026, 10, 25, 1, 40);
    addHourly(QStringLiteral("hourly"), 30);
    auto daily = record(QStringLiteral("daily"), atDaily);
    daily->tDaily = QStringLiteral("1111111");
    daily->DateTimeAlarm = At(2026, 1, 1, 2, 30);
    alarms->AddAlarm(*daily);
    runUntil(At(2026, 10, 25, 3, 40), At(2026, 10, 25, 3, 0), 3600, false);
    EXPECT_EQ(fired(), (QStringList{"alarm:hourly", "alarm:daily", "alarm:hourly"}));
    ASSERT_EQ(firedAtReal.size(), 3);
    // 02:30 summer time to 03:30 winter time: two real hours.
    EXPECT_NEAR(firedAtReal[2] - firedAtReal[0], 2 * 3600.0, 1.0);
    EXPECT_DOUBLE_EQ(alarm(QStringLiteral("daily")).DateTimeReal, At(2026, 10, 26, 2, 30));
}

// Resumed by its wake timer, an alarm with "wake up" fires on time even
// though the computer took seconds to wake; one without is a missed one.
TEST_F(ClockChanges, WakeUpAlarmFiresOnTimeAfterTheResume) {
    clock.set(2024, 6, 10, 12, 0);
    addHourly(QStringLiteral("wake"), 10, true);
    addHourly(QStringLiteral("plain"), 10, false);
    ASSERT_FALSE(wake.armed.isEmpty());
    EXPECT_EQ(wake.armed.last(), ToQDateTime(At(2024, 6, 10, 12, 10)));
    steps.resume();
    tickAt(2024, 6, 10, 12, 10, 8);
    EXPECT_EQ(fired(), QStringList{"alarm:wake"});
    EXPECT_FALSE(alarm(QStringLiteral("wake")).isMissed);
    EXPECT_TRUE(alarm(QStringLiteral("plain")).isMissed);
    // Its timer is armed again for the next time.
    EXPECT_EQ(wake.armed.last(), ToQDateTime(At(2024, 6, 10, 13, 10)));
}

TEST_F(ClockChanges, WithoutAResumeAWakeUpAlarmCanBeMissed) {
    clock.set(2024, 6, 10, 12, 0);
    addHourly(QStringLiteral("wake"), 10, true);
    tickAt(2024, 6, 10, 12, 10, 8);
    EXPECT_TRUE(fired().isEmpty());
    EXPECT_TRUE(alarm(QStringLiteral("wake")).isMissed);
}

// The precise timer is armed just past the earliest due or snooze time and
// follows every change of the collection.
TEST_F(ClockChanges, PreciseTimerFollowsTheEarliestTime) {
    clock.set(2024, 6, 10, 12, 0);
    addOnce(QStringLiteral("1"), At(2024, 6, 10, 12, 0, 1, 500));
    EXPECT_TRUE(alarms->monitor().DueTimer()->isActive());
    EXPECT_DOUBLE_EQ(alarms->monitor().NextDueTime(), At(2024, 6, 10, 12, 0, 1, 500));
    EXPECT_EQ(alarms->monitor().DueTimer()->interval(), 1501);   // just past the due second
    addOnce(QStringLiteral("2"), At(2024, 6, 10, 12, 0, 0, 700));
    EXPECT_DOUBLE_EQ(alarms->monitor().NextDueTime(), At(2024, 6, 10, 12, 0, 0, 700));
    alarms->RemindMeLater(QStringLiteral("1"), 0, 0.5);   // 12:00 tomorrow: later than both
    EXPECT_DOUBLE_EQ(alarms->monitor().NextDueTime(), At(2024, 6, 10, 12, 0, 0, 700));
    tickAt(2024, 6, 10, 12, 0, 0, 701);
    EXPECT_EQ(fired(), QStringList{"alarm:2"});
    EXPECT_DOUBLE_EQ(alarms->monitor().NextDueTime(), At(2024, 6, 10, 12, 0, 1, 500));
}

// With the tick stopped, only the precise timer can fire the alarm: it
// does, on the real clock.
TEST(PreciseTimer, FiresWithoutTheTick) {
    QTemporaryDir dir;
    RecordingWakeTimers wake;
    NoClockSteps steps;
    const auto owner = MakeAlarmService(dir.filePath(QStringLiteral("alarms.ini")),
                                        AlarmPlatform{&SystemClock::instance(), &wake, &steps});
    AlarmService &alarms = *owner;
    alarms.LoadAlarms();
    alarms.monitor().Timer()->stop();
    TDateTime firedAt = 0;
    alarms.FOnAlarm = [&](const QString &) { firedAt = SystemClock::instance().now(); };
    auto r = std::make_unique<TAlarmRecord>();
    r->id = QStringLiteral("1");
    r->isEnable = true;
    r->DateTimeAlarm = SystemClock::instance().now() + 1.2 * kSecond;
    const TDateTime due = r->DateTimeAlarm;
    alarms.AddAlarm(*r);
    QElapsedTimer t;
    t.start();
    while (firedAt == 0 && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_NE(firedAt, 0);
    EXPECT_GT(firedAt, due);
}

// The real watch of the system's clocks.
namespace {

struct ClockLookCase {
    const char *what;
    ClockReadings after;   // before is {0, 0, 0}
    double stepped;
    bool resumed;
};
void PrintTo(const ClockLookCase &c, std::ostream *os) { *os << c.what; }

class ClockLooks : public ::testing::TestWithParam<ClockLookCase> {};

TEST_P(ClockLooks, TellStepsAndSleepsApartFromTimePassing) {
    const ClockLookCase &c = GetParam();
    const ClockChange change = ClockChangeBetween({1000000, 500000, 400000},
                                                  {1000000 + c.after.realMs, 500000 + c.after.bootMs,
                                                   400000 + c.after.monoMs});
    EXPECT_DOUBLE_EQ(change.steppedSeconds, c.stepped);
    EXPECT_EQ(change.resumed, c.resumed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClockLooks,
    ::testing::Values(
        ClockLookCase{"time passing", {900, 900, 900}, 0, false},
        ClockLookCase{"set forward 70 s", {70900, 900, 900}, 70, false},
        ClockLookCase{"set back an hour", {-3600000 + 900, 900, 900}, -3600, false},
        ClockLookCase{"slewed by 0.9 s", {1800, 900, 900}, 0, false},
        ClockLookCase{"stepped by exactly 1 s", {1900, 900, 900}, 1, false},
        ClockLookCase{"a suspend of ten minutes", {600900, 600900, 900}, 0, true},
        ClockLookCase{"a suspend, then the clock set back 5 s", {595900, 600900, 900}, -5, true},
        ClockLookCase{"half a second the monotonic clock missed", {1400, 1400, 900}, 0, false},
        ClockLookCase{"just over half a second", {1401, 1401, 900}, 0, true}));

// The kernel's own clocks, looked at twice with time simply passing.
TEST(LinuxClockSteps, TimeSimplyPassingIsNeitherAStepNorASleep) {
    LinuxClockSteps steps;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const ClockChange change = steps.sinceLastLook();
    EXPECT_EQ(change.steppedSeconds, 0);
    EXPECT_FALSE(change.resumed);
}

// A real step of the wall clock (faked for one process by libfaketime,
// which leaves the boot-time and monotonic clocks alone) is seen as one.
TEST(LinuxClockSteps, ARealStepOfTheWallClockIsSeen) {
    const QString faketime = QStringLiteral("/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1");
    if (!QFileInfo::exists(faketime))
        GTEST_SKIP() << "libfaketime is not installed";
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("faketime"));
    ASSERT_TRUE(WriteBytes(file, "+0\n"));
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), faketime);
    env.insert(QStringLiteral("FAKETIME_TIMESTAMP_FILE"), file);
    env.insert(QStringLiteral("FAKETIME_NO_CACHE"), QStringLiteral("1"));
    env.insert(QStringLiteral("DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral(CLOCKSTEPS_TOOL), {file});
    ASSERT_TRUE(tool.waitForFinished(30000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    const QStringList said = QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char(' '));
    ASSERT_EQ(said.size(), 4) << said.join(' ').toStdString();
    EXPECT_NEAR(said[1].toDouble(), 70.0, 1.0);
    EXPECT_EQ(said[3].trimmed(), "0");
}

} // namespace

/*
 * Tests how the alarm service watches its alarms: the Monitor fixture supplies the service, a fake
 * clock, a wake-timer recorder and a list of the events raised, and each test adds alarms, sets
 * the clock and calls CheckAlarms itself, so each check is one tick. The results are read from the
 * recorded events and from the records' due time and missed flag, and for saving, from a second
 * service that reloads the same store. Only the last test runs the service's own timer on a real
 * event loop.
 */
#include "alarmfixture.h"
#include "alarms/alarmsection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

using namespace tikvane;
using namespace tikvane::test;

namespace {

class Monitor : public AlarmFixture {
protected:
    // All seven week days are on; only the hour and minute of DateTimeAlarm matter, since a first
    // firing on 2024-06-10 12:10 moves the due time to 2024-06-11 12:10.
    void addDaily(const QString &id, int hour, int minute) {
        auto r = record(id, atDaily);
        r->tDaily = QStringLiteral("1111111");
        r->DateTimeAlarm = At(2024, 1, 1, hour, minute);
        alarms->AddAlarm(*r);
    }
    // The event list also holds "added:" and "edited:" entries; this keeps only the firings.
    QStringList fired() const { return events.filter(QStringLiteral("alarm:")); }
};

} // namespace

TEST_F(Monitor, FiresOnTimeAndMovesOn) {
    addDaily(QStringLiteral("1"), 12, 10);
    // One second before the due time nothing may fire.
    clock.set(At(2024, 6, 10, 12, 9, 59));
    alarms->CheckAlarms();
    EXPECT_TRUE(fired().isEmpty());
    // 800 ms after the due time it fires and is not late enough to count as missed.
    clock.set(At(2024, 6, 10, 12, 10, 0, 800));
    alarms->CheckAlarms();
    EXPECT_EQ(fired(), QStringList{QStringLiteral("alarm:1")});
    EXPECT_FALSE(alarms->At(0).isMissed);
    // A daily alarm moves on by one day once it fires.
    EXPECT_DOUBLE_EQ(alarms->At(0).DateTimeReal, At(2024, 6, 11, 12, 10));
    // Saved: a fresh collection reads the new due time.
    auto reloaded = makeAlarms();
    // A second service on the same store shows the moved due time was written out, not only kept
    // in memory.
    reloaded->LoadAlarms();
    EXPECT_NEAR(reloaded->At(0).DateTimeReal, At(2024, 6, 11, 12, 10), 1e-9);
    // The same moment again fires nothing, because the due time has moved on.
    alarms->CheckAlarms();
    EXPECT_EQ(fired().size(), 1);
}

TEST_F(Monitor, LateFiringIsMarkedMissedAndALaterOnTimeOneIsNot) {
    addDaily(QStringLiteral("1"), 12, 10);
    // Six seconds late still fires but is flagged missed; together with the 800 ms case this puts
    // the missed threshold between those two delays.
    clock.set(At(2024, 6, 10, 12, 10, 6));
    alarms->CheckAlarms();
    EXPECT_EQ(fired().size(), 1);
    EXPECT_TRUE(alarms->At(0).isMissed);
    // One second late on the next day clears the flag again.
    clock.set(At(2024, 6, 11, 12, 10, 1));
    alarms->CheckAlarms();
    EXPECT_EQ(fired().size(), 2);
    EXPECT_FALSE(alarms->At(0).isMissed);
}

TEST_F(Monitor, MissedShortPeriodAlarmsMoveOnSilently) {
    struct Case { quint8 type; quint8 unit; bool fires; };
    // Short periods (hourly, and regular in seconds, minutes or hours) skip a missed time without
    // firing; days, weeks, daily and once alarms still fire. Every case is flagged missed either
    // way.
    const Case cases[] = {
        {atHourly, 0, false}, {atRegular, ruSeconds, false}, {atRegular, ruMinutes, false},
        {atRegular, ruHours, false}, {atRegular, ruDays, true}, {atRegular, ruWeeks, true},
        {atDaily, 0, true}, {atOnce, 0, true},
    };
    IniFile store(storePath());
    int n = 0;
    for (const Case &c : cases) {
        const QString id = QString::number(++n);
        auto r = record(id, c.type);
        r->tRegularUnits = c.unit;
        r->tHourlyMin = 15;
        r->tDaily = QStringLiteral("1111111");
        r->tRegualarFromTime = At(2024, 6, 1, 10, 15);
        r->DateTimeAlarm = At(2024, 6, 10, 10, 15);
        alarms->AddAlarm(*r);
        // AddAlarm has computed its own due time; writing the section afterwards overwrites it in
        // the store with 10:15, so the reload below sees an alarm that fell due while the program
        // was not running.
        r->DateTimeReal = At(2024, 6, 10, 10, 15);   // as if stored before a shutdown
        WriteAlarmSection(store, *r);
    }
    ASSERT_TRUE(store.flush());
    alarms->LoadAlarms();
    // Drops the events of adding and loading so only this tick's firings are counted.
    events.clear();
    // 25 minutes past every alarm's stored due time.
    clock.set(At(2024, 6, 10, 10, 40));
    alarms->CheckAlarms();
    n = 0;
    for (const Case &c : cases) {
        const QString id = QString::number(++n);
        EXPECT_EQ(events.contains(QStringLiteral("alarm:") + id), c.fires) << "case " << n;
        EXPECT_TRUE(alarms->ReadAlarm(id)->isMissed) << "case " << n;
    }
    // The missed hourly alarm moved on to the next hour and was saved so.
    EXPECT_DOUBLE_EQ(alarms->ReadAlarm(QStringLiteral("1"))->DateTimeReal, At(2024, 6, 10, 11, 15));
    auto reloaded = makeAlarms();
    reloaded->LoadAlarms();
    EXPECT_TRUE(reloaded->ReadAlarm(QStringLiteral("1"))->isMissed);
}

TEST_F(Monitor, DailyAlarmMissedOnThreeDaysFiresOnce) {
    addDaily(QStringLiteral("1"), 7, 0);
    clock.set(At(2024, 6, 13, 9, 0));
    // Three missed days yield a single firing, and the next due time is the coming day, not one of
    // the missed ones.
    alarms->CheckAlarms();
    alarms->CheckAlarms();
    EXPECT_EQ(fired().size(), 1);
    EXPECT_DOUBLE_EQ(alarms->At(0).DateTimeReal, At(2024, 6, 14, 7, 0));
}

TEST_F(Monitor, OnceAlarmFiresOnceAndSwitchesOff) {
    auto r = record(QStringLiteral("1"), atOnce);
    r->DateTimeAlarm = At(2024, 6, 10, 12, 5);
    alarms->AddAlarm(*r);
    clock.set(At(2024, 6, 10, 12, 5, 1));
    alarms->CheckAlarms();
    alarms->CheckAlarms();
    EXPECT_EQ(fired().size(), 1);
    // A once alarm switches itself off after firing, and isUsed stays set to record that it went
    // off.
    EXPECT_FALSE(alarms->At(0).isEnable);
    EXPECT_TRUE(alarms->At(0).isUsed);
}

TEST_F(Monitor, SnoozeFiresOnceWhateverTheAlarmState) {
    auto r = record(QStringLiteral("1"), atOnce);
    r->DateTimeAlarm = At(2024, 6, 10, 10, 0);
    alarms->AddAlarm(*r);
    clock.set(At(2024, 6, 10, 10, 0, 30));
    alarms->CheckAlarms();   // fires and switches off
    events.clear();
    // A snooze works on an alarm already switched off and raises only an edited event; 10 minutes
    // from 10:00:30 gives 10:10:30.
    ASSERT_TRUE(alarms->RemindMeLater(QStringLiteral("1"), 10, 0).done());
    EXPECT_EQ(events, QStringList{QStringLiteral("edited:1")});
    EXPECT_DOUBLE_EQ(alarms->At(0).DateTimeAlarmRemind, At(2024, 6, 10, 10, 10, 30));
    clock.set(At(2024, 6, 10, 10, 10, 30));
    // At exactly the snooze time nothing fires: the time must be passed.
    alarms->CheckAlarms();
    EXPECT_TRUE(fired().isEmpty());
    clock.set(At(2024, 6, 10, 10, 10, 31));
    alarms->CheckAlarms();
    alarms->CheckAlarms();
    EXPECT_EQ(fired(), QStringList{QStringLiteral("alarm:1")});
    // Firing the snooze clears its time, so it fires once.
    EXPECT_EQ(alarms->At(0).DateTimeAlarmRemind, 0);
    EXPECT_FALSE(alarms->At(0).isMissed);
}

TEST_F(Monitor, SnoozeToAClockHour) {
    struct Case { TDateTime now; TDateTime expected; };
    const Case cases[] = {
        {At(2024, 6, 10, 9, 30), At(2024, 6, 11, 7, 0)},
        {At(2024, 6, 10, 6, 10), At(2024, 6, 10, 7, 0)},
        {At(2024, 6, 10, 7, 0), At(2024, 6, 11, 7, 0)},
    };
    alarms->AddAlarm(*record(QStringLiteral("1"), atOnce));
    for (const Case &c : cases) {
        clock.set(c.now);
        // The time of day sits on the 1899-12-30 base date; the expected times show only its hour
        // counts (7:45 gives 7:00) and that a time equal to now takes the next day.
        alarms->RemindMeLater(QStringLiteral("1"), 0, EncodeDateTime(1899, 12, 30, 7, 45));
        EXPECT_DOUBLE_EQ(alarms->At(0).DateTimeAlarmRemind, c.expected);
    }
}

// Due and snoozed in the same tick: one firing (one popup), both times
// moved on, and the next tick fires nothing more.
TEST_F(Monitor, DueAndSnoozeInTheSameTickFireOnce) {
    addDaily(QStringLiteral("1"), 12, 10);
    // Snoozed before the clock jumps past both the snooze time and the due time, so both are due
    // in the same tick.
    alarms->RemindMeLater(QStringLiteral("1"), 5, 0);
    clock.set(At(2024, 6, 10, 12, 10, 1));
    alarms->CheckAlarms();
    EXPECT_EQ(fired(), QStringList{"alarm:1"});
    EXPECT_EQ(alarms->At(0).DateTimeAlarmRemind, 0);
    EXPECT_FALSE(alarms->At(0).isMissed);
    EXPECT_EQ(alarms->At(0).DateTimeReal, At(2024, 6, 11, 12, 10));
    clock.advanceSeconds(1);
    alarms->CheckAlarms();
    EXPECT_EQ(fired(), QStringList{"alarm:1"});
}

TEST_F(Monitor, AlarmsDueAtStartWaitForTheEndOfTheLoad) {
    // The stored due time lies in the past, so the alarm is due as soon as loading ends.
    writeStore("[1]\nisEnable=1\nTypeAlarm=1\nDateTimeAlarm=45000\nDateTimeReal=45000\n");
    QList<bool> timerActiveWhenAdded;
    QObject::connect(alarms.get(), &AlarmService::alarmAdded,
                     [&](const AlarmEventData &) { timerActiveWhenAdded << alarms->monitor().Timer()->isActive(); });
    // Loading neither fires anything nor starts the timer until every alarm is in.
    alarms->LoadAlarms();
    EXPECT_EQ(timerActiveWhenAdded, QList<bool>{false});
    EXPECT_TRUE(alarms->monitor().Timer()->isActive());
    EXPECT_TRUE(fired().isEmpty());
    alarms->CheckAlarms();
    EXPECT_EQ(fired().size(), 1);
    EXPECT_TRUE(alarms->At(0).isMissed);
}

TEST_F(Monitor, HandlerDeletingItsAlarmDoesNotCrashTheWalk) {
    addDaily(QStringLiteral("1"), 12, 10);
    addDaily(QStringLiteral("2"), 12, 10);
    // The handler removes its own alarm while CheckAlarms is still walking the list.
    alarms->FOnAlarm = [&](const QString &id) {
        events << QStringLiteral("alarm:") + id;
        alarms->DeleteAlarm(id);
    };
    clock.set(At(2024, 6, 10, 12, 10, 1));
    alarms->CheckAlarms();
    alarms->CheckAlarms();   // the walk may pass over the alarm after a removed one
    EXPECT_EQ(alarms->Count(), 0);
}

// The monitor's own timer, on the real event loop: it checks the alarms
// without being asked, tick after tick, about every 900 ms. Generous
// bounds: a timer never runs out much early (a coarse one up to 5 %),
// but a busy machine can make any tick late.
TEST_F(Monitor, RealTimerTicksEvery900ms) {
    // Loading starts the monitor's timer.
    alarms->LoadAlarms();
    addDaily(QStringLiteral("1"), 12, 10);
    clock.set(At(2024, 6, 10, 12, 10, 1));
    QElapsedTimer t;
    t.start();
    QList<qint64> ticks;
    QObject watch;
    // The watch object is the connection's context, so the connection ends with this test before
    // ticks and t go out of scope.
    QObject::connect(alarms->monitor().Timer(), &QTimer::timeout, &watch, [&] { ticks << t.elapsed(); });
    // Waits at most 100 ms per pass and gives up after 20 s, so a timer that never runs fails the
    // assertion below instead of hanging.
    while (ticks.size() < 3 && t.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    ASSERT_EQ(ticks.size(), 3) << "the monitor's timer is not running";
    EXPECT_EQ(fired().size(), 1);
    // The shortest of the two gaps is checked, since a late tick only stretches a gap.
    const qint64 shortest = std::min(ticks[1] - ticks[0], ticks[2] - ticks[1]);
    EXPECT_GE(shortest, 800) << "ticks at " << ticks[0] << ", " << ticks[1] << ", " << ticks[2] << " ms";
    EXPECT_LT(shortest, 1800) << "ticks at " << ticks[0] << ", " << ticks[1] << ", " << ticks[2] << " ms";
}

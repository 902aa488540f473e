/*
 * Checks that the alarm engine keeps one wake timer at a time, armed for the earliest switched-on
 * wake-up alarm still to come, through a start, edits, switches, deletions, snoozes and firings.
 * WakeTimer adds wake-up alarms through the fixture's record and AddAlarm, and restart swaps in a
 * new engine over the flushed store and a new recorder, so that what is recorded afterwards comes
 * from the load alone. The parameterised cases start from the same three alarms and apply one
 * change each, where an expected value of 0 means no timer is left.
 */
#include "alarmfixture.h"

using namespace tikvane;
using namespace tikvane::test;

namespace {

// Alarms set to wake the computer: one timer is held, for the earliest
// wake-up moment still to come.
class WakeTimer : public AlarmFixture {
protected:
    // The alarm is fired once (atOnce) with the given time and wake flag; a failed add stops this
    // helper by a fatal assertion, and the calling test carries on with that failure recorded.
    void addWakeUp(const QString &id, TDateTime when, bool wakes = true) {
        auto r = record(id, atOnce);
        r->DateTimeAlarm = when;
        r->isWakeUp = wakes;
        ASSERT_TRUE(alarms->AddAlarm(*r).done());
    }
    // A new engine on the store as written, as after a start of the program.
    void restart() {
        // The store is written first so the new engine loads every alarm the old one held; the old
        // engine is dropped before the recorder is replaced, so nothing it does lands in the new
        // recording.
        ASSERT_TRUE(alarms->FlushStore());
        alarms.reset();
        // With a new recorder, wake.armed lists only what LoadAlarms arms.
        wake = RecordingWakeTimers();
        alarms = makeAlarms();
        alarms->LoadAlarms();
    }
};

// Alarm 4 at 12:30 is switched off and 3 at 13:00 does not wake, so 2 at 14:00 is the earliest and
// 1 at 15:00 is passed over: exactly one arm, for 14:00.
TEST_F(WakeTimer, AStartArmsTheEarliestAlarmNotYetFired) {
    addWakeUp("1", At(2024, 6, 10, 15, 0));
    addWakeUp("2", At(2024, 6, 10, 14, 0));
    addWakeUp("3", At(2024, 6, 10, 13, 0), false);   // sooner, does not wake
    addWakeUp("4", At(2024, 6, 10, 12, 30));
    alarms->SwitchAlarm("4", false);
    restart();
    ASSERT_EQ(alarms->Count(), 4);
    EXPECT_EQ(wake.armed, QList<QDateTime>{ToQDateTime(At(2024, 6, 10, 14, 0))});
    EXPECT_EQ(wake.live.size(), 1);
}

// The expectations make 5 at 11:00 count as not to come, and 4 is switched off, so the load arms
// nothing.
TEST_F(WakeTimer, AStartWithNoWakeUpAlarmToComeArmsNothing) {
    addWakeUp("5", At(2024, 6, 10, 11, 0));
    addWakeUp("4", At(2024, 6, 10, 14, 0));
    alarms->SwitchAlarm("4", false);
    restart();
    EXPECT_TRUE(wake.armed.isEmpty());
}

// One change to the three alarms and the time the single remaining timer must hold afterwards; the
// name also names the test instance.
struct ChangeCase {
    const char *name;
    std::function<void(AlarmService &)> change;
    TDateTime expected;   // 0: no timer left
};
// Lets googletest print a case by its name in failure messages instead of as raw bytes.
void PrintTo(const ChangeCase &c, std::ostream *os) { *os << c.name; }

class WakeTimerChanges : public WakeTimer, public ::testing::WithParamInterface<ChangeCase> {};

// "a" at 14:00 and "b" at 15:00 wake the computer; "c" at 13:00 does not.
TEST_P(WakeTimerChanges, EveryChangeLeavesOneTimerForTheEarliest) {
    addWakeUp("b", At(2024, 6, 10, 15, 0));
    addWakeUp("a", At(2024, 6, 10, 14, 0));
    addWakeUp("c", At(2024, 6, 10, 13, 0), false);
    // Precondition for every case: before the change the timer is on "a" at 14:00, since "c" does
    // not wake.
    ASSERT_EQ(wake.armedFor(), ToQDateTime(At(2024, 6, 10, 14, 0)));
    GetParam().change(*alarms);
    if (GetParam().expected == 0) {
        EXPECT_TRUE(wake.live.isEmpty());
    } else {
        EXPECT_EQ(wake.live.size(), 1);
        EXPECT_EQ(wake.armedFor(), ToQDateTime(GetParam().expected));
    }
}

// A copy of the stored record with only its time changed, for EditAlarm to apply.
TAlarmRecord Moved(AlarmService &a, const QString &id, TDateTime when) {
    TAlarmRecord r = *a.Find(id);
    r.DateTimeAlarm = when;
    return r;
}

// Worked cases: with "a" gone or not waking, "b" at 15:00 is next; "b" moved to 12:30 beats "a";
// "c" made to wake at 13:00 beats "a"; snoozing "b" 10 minutes gives 12:10, so the fixture's clock
// stands at 12:00; with both off, nothing is left.
const ChangeCase kChanges[] = {
    {"switched_off", [](AlarmService &a) { a.SwitchAlarm("a", false); }, At(2024, 6, 10, 15, 0)},
    {"removed", [](AlarmService &a) { a.DeleteAlarm("a"); }, At(2024, 6, 10, 15, 0)},
    {"moved_later", [](AlarmService &a) { a.EditAlarm(Moved(a, "a", At(2024, 6, 10, 16, 0))); },
     At(2024, 6, 10, 15, 0)},
    {"moved_sooner", [](AlarmService &a) { a.EditAlarm(Moved(a, "b", At(2024, 6, 10, 12, 30))); },
     At(2024, 6, 10, 12, 30)},
    {"edited_not_to_wake", [](AlarmService &a) {
         TAlarmRecord r = *a.Find("a");
         r.isWakeUp = false;
         a.EditAlarm(r);
     }, At(2024, 6, 10, 15, 0)},
    {"other_edited_to_wake", [](AlarmService &a) {
         TAlarmRecord r = *a.Find("c");
         r.isWakeUp = true;
         a.EditAlarm(r);
     }, At(2024, 6, 10, 13, 0)},
    {"snoozed_before_it", [](AlarmService &a) { a.RemindMeLater("b", 10); }, At(2024, 6, 10, 12, 10)},
    {"all_switched_off", [](AlarmService &a) { a.SwitchAlarm("a", false); a.SwitchAlarm("b", false); }, 0},
    {"switched_off_and_on", [](AlarmService &a) { a.SwitchAlarm("a", false); a.SwitchAlarm("a", true); },
     At(2024, 6, 10, 14, 0)},
};
// Each instance is named by its case name, which is why the names are written with underscores.
INSTANTIATE_TEST_SUITE_P(Changes, WakeTimerChanges, ::testing::ValuesIn(kChanges),
                         [](const auto &info) { return std::string(info.param.name); });

// One second past "a"'s time, CheckAlarms fires it, and the timer must move on to "b" at 14:00
// rather than stay on the fired time.
TEST_F(WakeTimer, AfterAnAlarmRangTheNextIsArmed) {
    addWakeUp("a", At(2024, 6, 10, 12, 30));
    addWakeUp("b", At(2024, 6, 10, 14, 0));
    clock.set(At(2024, 6, 10, 12, 30, 1));
    alarms->CheckAlarms();
    ASSERT_EQ(events.count("alarm:a"), 1);
    EXPECT_EQ(wake.live.size(), 1);
    EXPECT_EQ(wake.armedFor(), ToQDateTime(At(2024, 6, 10, 14, 0)));
}

TEST_F(WakeTimer, ASnoozeThatRangGivesTheTimerBackToTheNext) {
    addWakeUp("a", At(2024, 6, 10, 12, 30));
    addWakeUp("b", At(2024, 6, 10, 14, 0));
    clock.set(At(2024, 6, 10, 12, 30, 1));
    alarms->CheckAlarms();
    // Snoozed 10 minutes from 12:30:01 gives 12:40:01, before "b" at 14:00, so the timer goes to
    // the snooze; once that has rung at 12:40:02, it returns to "b".
    alarms->Dismiss("a", AlarmAnswer{false, 10, std::nullopt});
    EXPECT_EQ(wake.armedFor(), ToQDateTime(At(2024, 6, 10, 12, 40, 1)));
    clock.set(At(2024, 6, 10, 12, 40, 2));
    alarms->CheckAlarms();
    ASSERT_EQ(events.count("alarm:a"), 2);
    EXPECT_EQ(wake.live.size(), 1);
    EXPECT_EQ(wake.armedFor(), ToQDateTime(At(2024, 6, 10, 14, 0)));
}

// Each wake-up alarm once held a timer file of its own: a store of many ran
// the process out of file descriptors.
TEST_F(WakeTimer, ManyWakeUpAlarmsHoldOneTimer) {
    // 1500 alarms a minute apart from midnight on 11 June; switching off every even index leaves
    // alarm 1 at 00:01 as the earliest.
    constexpr int kAlarms = 1500;
    for (int i = 0; i < kAlarms; ++i)
        addWakeUp(QString::number(i), At(2024, 6, 11) + i * kMinute);
    EXPECT_EQ(wake.live.size(), 1);
    restart();
    ASSERT_EQ(alarms->Count(), kAlarms);
    EXPECT_EQ(wake.armed.size(), 1);
    EXPECT_EQ(wake.armedFor(), ToQDateTime(At(2024, 6, 11)));
    for (int i = 0; i < kAlarms; i += 2)
        alarms->SwitchAlarm(QString::number(i), false);
    EXPECT_EQ(wake.live.size(), 1);
    EXPECT_EQ(wake.armedFor(), ToQDateTime(At(2024, 6, 11) + kMinute));
}

} // namespace

// What OK does with the editor's controls: the six checks in their order,
// each refusal with its message and the tab it brings to the front, and
// what an accepted alarm is saved as. The clock stands at 10:57:30 on a
// Monday.

#include "editorfixture.h"

#include <QDateTimeEdit>
#include <QListWidget>

namespace tikvane::test {
namespace {

// Drives OK on a new alarm through a table of cases. Each case changes the form values, puts the
// Actions tab in front, presses OK and then checks three things: which tab is in front, the one
// recorded error box, or the saved record. The error constants hold "caption|text" as the fixture
// records them. The builders below return changes that a case can combine. The tests after the
// table check that a refusal moves to the Actions tab, that typed values survive a refusal, and
// what time a new alarm shows by default.
const QString kPast = QStringLiteral("Incorrect time|The time you've set up for this alarm is in the past\r"
                                     "Please check your settings.");
const QString kNoMessage = QStringLiteral("Error|You can't disable the message alarm and enable option "
                                          "\"Until alarm message is closed\"");
const QString kWindow = QStringLiteral("Error|Error in Active during time.");
const QString kNoDay = QStringLiteral("Error|Not selected day of week");
const QString kNoFile = QStringLiteral("Error|Music file for alarm not exists");
const QString kNoSound = QStringLiteral("Error|Please, select sound for alarm");
const QString kNoSuchDay = QStringLiteral("Error|The month you chose does not have this day");
const QString kNoProgram = QStringLiteral("Error|Please, choose the program or file the alarm opens");

// Page indices of PageControl, compared with currentTab().
constexpr int kAlarmTab = 0, kSoundTab = 1, kActionsTab = 2;

// One row of the table. An empty error means OK must accept the alarm, and saved then checks the
// stored record.
struct CheckCase {
    const char *name;
    std::function<void(AlarmFormValues &)> change;
    QString error;                 // empty: accepted
    int tab = kActionsTab;         // the tab in front afterwards (the test starts on Actions)
    // May be left empty; the test calls it only when set.
    std::function<void(const TAlarmRecord &)> saved = {};
};
// Names the case in test lists: the default would dump its bytes, pointers included.
void PrintTo(const CheckCase &c, std::ostream *os) { *os << c.name; }

void noChange(AlarmFormValues &) {}
// Sets only the time, so the date stays the one NewAlarmShow filled in (10 June 2024).
auto at(int h, int m) {
    return [h, m](AlarmFormValues &v) { v.time = QTime(h, m); };
}
// The cases show the rule: 9 to 22 is accepted, while 22 to 9 and 9 to 9 are refused.
auto window(int type, int afterHour, int beforeHour) {
    return [=](AlarmFormValues &v) {
        v.type = type;
        v.activeTime = true;
        v.after = QTime(afterHour, 0);
        v.before = QTime(beforeHour, 0);
    };
}
auto yearly(int day, int month) {
    return [=](AlarmFormValues &v) {
        v.type = atAnnualy;
        v.annualDay = day;
        v.annualMonth = month;
    };
}
// Shutdown and open-file are set opposite, so only the open-file choice needs a program.
auto actions(bool shutdown, const QString &program) {
    return [=](AlarmFormValues &v) {
        v.actions = true;
        v.shutdown = shutdown;
        v.openFile = !shutdown;
        v.fileForOpen = program;
    };
}
// Both sound sources are filled, so a case can show that only the chosen one is checked.
auto soundFrom(bool list, const QString &listSound, const QString &ownFile) {
    return [=](AlarmFormValues &v) {
        v.soundEnable = true;
        v.soundFromList = list;
        v.listSound = listSound;
        v.ownFile = ownFile;
    };
}

const CheckCase kCases[] = {
    {"NewAlarmAsOpened", noChange, {}, kActionsTab,
     [](const TAlarmRecord &r) {
         // Opened at 10:57:30, the new alarm falls due once at 11:02 the same day.
         EXPECT_EQ(r.DateTimeAlarm, EncodeDateTime(2024, 6, 10, 11, 2));
         EXPECT_EQ(r.MessageAlarm, QStringLiteral("Don't forget about"));
         EXPECT_EQ(r.MessageIcon, QStringLiteral("CLOCK"));
         EXPECT_FALSE(r.isEnableSound);
     }},
    {"MessageOffWhileSoundRepeatsUntilClosedComesFirst",
     [](AlarmFormValues &v) {
         // The time is past and the message is off with an until-closed repeat. The expected
         // result is kNoMessage with the tab left on Actions, so the message check runs before the
         // time check.
         at(10, 0)(v);   // in the past too: this check still wins
         v.messageEnable = false;
         soundFrom(true, QStringLiteral("Beep.mp3"), {})(v);
         v.repeat = SoundRepeat::UntilClosed;
     },
     kNoMessage, kActionsTab},
    {"MessageOffWithCountedRepeatsIsFine",
     [](AlarmFormValues &v) {
         v.messageEnable = false;
         soundFrom(true, QStringLiteral("Beep.mp3"), {})(v);
     },
     {}, kActionsTab, [](const TAlarmRecord &r) { EXPECT_FALSE(r.MessageEnable); }},
    {"OnceAMinuteAgo", at(10, 56), kPast, kAlarmTab},
    {"OnceInTheCurrentMinute", at(10, 57), kPast, kAlarmTab},
    {"OnceAMinuteAhead", at(10, 58), {}, kActionsTab,
     [](const TAlarmRecord &r) { EXPECT_EQ(r.DateTimeAlarm, EncodeDateTime(2024, 6, 10, 10, 58)); }},
    {"OnceYesterdayLater",
     [](AlarmFormValues &v) {
         // The date counts together with the time: yesterday at 23:00 is past, tomorrow at 06:00
         // is not.
         v.onceDate = QDate(2024, 6, 9);
         v.time = QTime(23, 0);
     },
     kPast, kAlarmTab},
    {"OnceTomorrowEarlier",
     [](AlarmFormValues &v) {
         v.onceDate = QDate(2024, 6, 11);
         v.time = QTime(6, 0);
     },
     {}, kActionsTab,
     [](const TAlarmRecord &r) { EXPECT_EQ(r.DateTimeAlarm, EncodeDateTime(2024, 6, 11, 6, 0)); }},
    {"HourlyWindowOverMidnight", window(atHourly, 22, 9), kWindow, kAlarmTab},
    {"HourlyWindowOfNoLength", window(atHourly, 9, 9), kWindow, kAlarmTab},
    {"HourlyWindowOfTheDay", window(atHourly, 9, 22), {}, kActionsTab,
     [](const TAlarmRecord &r) {
         EXPECT_TRUE(r.isEnableAfterBefore);
         EXPECT_EQ(TimeOfDay(r.DateTimeAfter), QTime(9, 0));
         EXPECT_EQ(TimeOfDay(r.DateTimeBefore), QTime(22, 0));
         // An hourly alarm saves no alarm time (zero).
         EXPECT_EQ(r.DateTimeAlarm, 0);
     }},
    {"HourlyBadWindowSwitchedOff",
     [](AlarmFormValues &v) {
         window(atHourly, 22, 9)(v);
         v.activeTime = false;
     },
     {}, kActionsTab, [](const TAlarmRecord &r) { EXPECT_FALSE(r.isEnableAfterBefore); }},
    {"DailyWithoutADay",
     [](AlarmFormValues &v) {
         v.type = atDaily;
         // Seven flags, one per day. All zero is refused.
         v.days = QStringLiteral("0000000");
     },
     kNoDay, kAlarmTab},
    {"DailyOnlySunday",
     [](AlarmFormValues &v) {
         v.type = atDaily;
         v.days = QStringLiteral("0000001");
         at(7, 30)(v);
     },
     {}, kActionsTab,
     [](const TAlarmRecord &r) {
         EXPECT_EQ(r.tDaily, QStringLiteral("0000001"));
         EXPECT_EQ(TimeOfDay(r.DateTimeAlarm), QTime(7, 30));
         // The last flag is Sunday: from Monday 10 June, the next Sunday is the 16th.
         EXPECT_EQ(r.DateTimeReal, EncodeDateTime(2024, 6, 16, 7, 30));
     }},
    {"YearlyOnThe30thOfFebruary", yearly(30, 2), kNoSuchDay, kAlarmTab},
    {"YearlyOnThe31stOfApril", yearly(31, 4), kNoSuchDay, kAlarmTab},
    {"YearlyOnThe31stOfNovember", yearly(31, 11), kNoSuchDay, kAlarmTab},
    {"YearlyOnThe29thOfFebruary", yearly(29, 2), {}, kActionsTab,
     [](const TAlarmRecord &r) {
         EXPECT_TRUE(r.isEnable);
         // 29 February 2024 has passed, so the next one is in 2028, at the default 11:02.
         EXPECT_EQ(r.DateTimeReal, EncodeDateTime(2028, 2, 29, 11, 2)) << "the next leap year";
     }},
    {"YearlyOnThe31stOfDecember", yearly(31, 12), {}, kActionsTab,
     [](const TAlarmRecord &r) { EXPECT_EQ(r.DateTimeReal, EncodeDateTime(2024, 12, 31, 11, 2)); }},
    {"MonthlyOnThe31st",
     [](AlarmFormValues &v) {
         v.type = atMonthly;
         v.dayOfMonth = 31;
     },
     {}, kActionsTab,
     [](const TAlarmRecord &r) {
         EXPECT_TRUE(r.isEnable);
         // A monthly 31st moves on to 31 July.
         EXPECT_EQ(r.DateTimeReal, EncodeDateTime(2024, 7, 31, 11, 2)) << "June has no 31st";
     }},
    {"ActionsWithoutAProgram", actions(false, {}), kNoProgram, kActionsTab},
    {"ActionsWithABlankProgram", actions(false, QStringLiteral("   ")), kNoProgram, kActionsTab},
    {"ActionsWithAProgram", actions(false, QStringLiteral("/usr/bin/true")), {}, kActionsTab,
     [](const TAlarmRecord &r) {
         EXPECT_TRUE(r.isActions);
         EXPECT_EQ(r.FileForOpen, QStringLiteral("/usr/bin/true"));
     }},
    {"ActionsWithAPowerActionNeedNoProgram", actions(true, {}), {}, kActionsTab,
     [](const TAlarmRecord &r) {
         EXPECT_TRUE(r.isActions);
         EXPECT_TRUE(r.isShutdown);
     }},
    {"RegularWindowOverMidnight", window(atRegular, 22, 9), kWindow, kAlarmTab},
    {"RegularWindowOfTheDay", window(atRegular, 9, 22), {}, kActionsTab,
     [](const TAlarmRecord &r) {
         EXPECT_TRUE(r.isEnableAfterBefore);
         // An unconfirmed regular start is the exact clock time, seconds included.
         EXPECT_EQ(r.tRegualarFromTime, EncodeDateTime(2024, 6, 10, 10, 57, 30)) << "unconfirmed start: now";
     }},
    {"ListChosenNothingSelected", soundFrom(true, {}, {}), kNoSound, kSoundTab},
    {"OwnFileChosenButGone", soundFrom(false, {}, QStringLiteral("/nonexistent/gone.mp3")), kNoFile, kSoundTab},
    {"OwnFileChosenButEmpty", soundFrom(false, QStringLiteral("Beep.mp3"), {}), kNoSound, kSoundTab},
    {"ListChosenWhileAGoneOwnFileLingers", soundFrom(true, QStringLiteral("Harp.mp3"), QStringLiteral("/nonexistent/gone.mp3")),
     {}, kActionsTab,
     [](const TAlarmRecord &r) {
         EXPECT_TRUE(r.isEnableSound);
         EXPECT_EQ(r.SoundFileName, QStringLiteral("Harp.mp3"));
     }},
    {"SoundOffWithAGoneOwnFile",
     [](AlarmFormValues &v) {
         // With sound off nothing is checked, and the gone file is not saved.
         soundFrom(false, {}, QStringLiteral("/nonexistent/gone.mp3"))(v);
         v.soundEnable = false;
     },
     {}, kActionsTab,
     [](const TAlarmRecord &r) {
         EXPECT_FALSE(r.isEnableSound);
         EXPECT_TRUE(r.SoundFileName.isEmpty()) << "a gone file is never saved";
     }},
};

class OkChecks : public EditorTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(OkChecks, RefuseWithMessageAndTabOrSave) {
    const CheckCase &c = GetParam();
    editor->NewAlarmShow(true);
    editor->soundTab()->lvSound->clearSelection();
    edit(c.change);
    // Set after the change and just before OK, so the tab in front afterwards shows whether a
    // refusal moved it.
    editor->PageControl->setCurrentIndex(kActionsTab);
    editor->bOKClick();

    EXPECT_EQ(currentTab(), c.tab);
    if (!c.error.isEmpty()) {
        // Exactly one error box. Nothing is stored and the editor stays open.
        EXPECT_EQ(errors, QStringList{c.error});
        EXPECT_TRUE(editor->isVisible()) << "a refused alarm keeps the window open";
        EXPECT_EQ(alarms().Count(), 0);
        EXPECT_TRUE(store().isEmpty());
        return;
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(editor->isVisible());
    const TAlarmRecord *r = only();
    ASSERT_NE(r, nullptr);
    // The fixture's draw list is empty, so the first identifier is 424242.
    EXPECT_EQ(r->id, QStringLiteral("424242"));
    EXPECT_TRUE(store().contains("[424242]"));
    if (c.saved)
        c.saved(*r);
}

// Test names come from the case names, which must therefore be unique.
INSTANTIATE_TEST_SUITE_P(Editor, OkChecks, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CheckCase> &info) { return std::string(info.param.name); });

// The refusals about the other tabs bring theirs to the front.
TEST_F(EditorTest, AMissingProgramBringsTheActionsTab) {
    editor->NewAlarmShow(true);
    edit(actions(false, {}));
    // Starting on the Alarm tab shows that the refusal switches to Actions.
    editor->PageControl->setCurrentIndex(kAlarmTab);
    editor->bOKClick();
    EXPECT_EQ(errors, QStringList{kNoProgram});
    EXPECT_EQ(currentTab(), kActionsTab);
    EXPECT_EQ(alarms().Count(), 0);
}

TEST_F(EditorTest, ARefusedAlarmKeepsWhatTheUserTyped) {
    editor->NewAlarmShow(true);
    edit([](AlarmFormValues &v) {
        // The line break "\r\n" must come back unchanged.
        v.message = QStringLiteral("Call the plumber\r\nabout the boiler");
        v.type = atDaily;
        v.days = QStringLiteral("0000000");
        v.icon = QStringLiteral("PHONE");
    });
    editor->bOKClick();
    ASSERT_EQ(errors.size(), 1);
    const AlarmFormValues v = editor->formValues();
    EXPECT_EQ(v.message, QStringLiteral("Call the plumber\r\nabout the boiler"));
    EXPECT_EQ(v.icon, QStringLiteral("PHONE"));
    EXPECT_EQ(v.type, atDaily);

    // Fixing the fault is enough.
    edit([](AlarmFormValues &v) { v.days = QStringLiteral("1000000"); });
    editor->bOKClick();
    ASSERT_NE(only(), nullptr);
    EXPECT_EQ(only()->MessageAlarm, QStringLiteral("Call the plumber\r\nabout the boiler"));
}

TEST_F(EditorTest, ANewAlarmOpenedAt105730ShowsTwoMinutesPastEleven) {
    editor->NewAlarmShow(false);
    QDateTimeEdit *time = editor->alarmTab()->dtTime;
    // 10:57:30 plus five minutes, cut to the minute, gives 11:02:00.
    EXPECT_EQ(time->time(), QTime(11, 2, 0));
    EXPECT_TRUE(time->text().contains(QStringLiteral("11:02"))) << time->text().toStdString();
    EXPECT_EQ(editor->alarmTab()->dtOnceCalendar->date(), QDate(2024, 6, 10));

    // At 23:57:30 the default becomes 00:02 on 11 June, so the date follows the time.
    clock.set(2024, 6, 10, 23, 57, 30);   // five minutes on is tomorrow
    // The editor is closed before it is opened again.
    editor->reject();
    editor->NewAlarmShow(false);
    EXPECT_EQ(time->time(), QTime(0, 2, 0));
    EXPECT_EQ(editor->alarmTab()->dtOnceCalendar->date(), QDate(2024, 6, 11));
    // OK must accept the default as it stands.
    editor->bOKClick();
    EXPECT_TRUE(errors.isEmpty()) << "the default alarm is never in the past";
    ASSERT_NE(only(), nullptr);
    EXPECT_EQ(only()->DateTimeAlarm, EncodeDateTime(2024, 6, 11, 0, 2));
}

} // namespace
} // namespace tikvane::test

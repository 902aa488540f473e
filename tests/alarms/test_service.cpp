// Every caller's road to the alarms, with no window anywhere: made from a
// form's values, refused, edited, snoozed, answered and removed, each with
// a result a caller can show.

#include "alarmfixture.h"
#include "common/runtimekeys.h"

#include <QSignalSpy>
#include <cstring>

using namespace tikvane;
using namespace tikvane::test;

namespace {

// Adds a loaded collection and a scripted identifier source to AlarmFixture, so each test knows in
// advance which identifiers new alarms will get.
class Service : public AlarmFixture {
protected:
    void SetUp() override {
        AlarmFixture::SetUp();
        // Loads the collection before any test body runs, so every test here works on a loaded
        // collection.
        alarms->LoadAlarms();
        // Each call takes the next value queued in draws and answers 1000 once the queue is empty,
        // so a test that queues nothing still gets an identifier.
        alarms->SetIdSource([this] { return draws.isEmpty() ? 1000u : draws.takeFirst(); });
    }
    // A daily alarm at 12:30 on every day, as the editor's controls would hold it.
    AlarmFormValues daily(const QString &message) const {
        // The date 10 June 2024 with 12:30 makes the first ring At(2024, 6, 10, 12, 30), which the
        // first test checks against DateTimeReal.
        AlarmFormValues v;
        v.type = atDaily;
        v.timeDate = QDate(2024, 6, 10);
        v.time = QTime(12, 30);
        // One flag per week day, so seven ones mean every day; the refusal test sets all seven to
        // 0 to get the no-week-day message.
        v.days = QStringLiteral("1111111");
        v.message = message;
        return v;
    }
    // Passed as the path check of AddFromForm and SaveFromForm; it answers true for any path, so
    // no form in these tests is refused over a file.
    static bool exists(const QString &) { return true; }
    // Values handed out, front first, by the identifier source set in SetUp.
    QList<quint32> draws;
};

} // namespace

// Follows one alarm from form to removal; queuing 7 fixes both its id and its store section as
// "7".
TEST_F(Service, MakesEditsSnoozesAnswersAndRemovesAnAlarm) {
    draws = {7};
    const AlarmResult made = alarms->AddFromForm(daily(QStringLiteral("Lunch")), exists);
    ASSERT_EQ(made.status, AlarmStatus::Done);
    EXPECT_EQ(made.id, QStringLiteral("7"));
    EXPECT_DOUBLE_EQ(alarms->Find(made.id)->DateTimeReal, At(2024, 6, 10, 12, 30));
    // AddFromForm writes the store at once: the section is in the file with no explicit flush.
    EXPECT_TRUE(readStore().contains("[7]"));

    AlarmFormValues changed = daily(QStringLiteral("Late lunch"));
    changed.time = QTime(13, 0);
    // Saving under the existing id replaces the alarm instead of adding a second one, which the
    // count of 1 confirms.
    ASSERT_TRUE(alarms->SaveFromForm(made.id, changed, exists).done());
    EXPECT_EQ(alarms->Count(), 1);
    EXPECT_EQ(alarms->Find(made.id)->MessageAlarm, QStringLiteral("Late lunch"));
    EXPECT_DOUBLE_EQ(alarms->Find(made.id)->DateTimeReal, At(2024, 6, 10, 13, 0));

    // It rings; the answer is "again in ten minutes", and it rings again then.
    QSignalSpy dismissed(alarms.get(), &AlarmService::alarmDismissed);
    // One second past the 13:00 ring time, so CheckAlarms finds the alarm due.
    clock.set(At(2024, 6, 10, 13, 0, 1));
    alarms->CheckAlarms();
    EXPECT_EQ(events.filter(QStringLiteral("alarm:")), QStringList{"alarm:7"});
    // Answered with false, 10 and no third value: the alarm is kept and asked to ring again in ten
    // minutes.
    ASSERT_TRUE(alarms->Dismiss(made.id, AlarmAnswer{false, 10, std::nullopt}).done());
    EXPECT_EQ(dismissed.count(), 1);
    // The reminder counts from the check, not from the ring time: 13:00:01 plus ten minutes gives
    // 13:10:01.
    EXPECT_DOUBLE_EQ(alarms->Find(made.id)->DateTimeAlarmRemind, At(2024, 6, 10, 13, 10, 1));
    // One second after the reminder is due, so the second check rings it again.
    clock.set(At(2024, 6, 10, 13, 10, 2));
    alarms->CheckAlarms();
    // Two alarm events in all: the first ring and the reminder.
    EXPECT_EQ(events.filter(QStringLiteral("alarm:")).size(), 2);

    // Answered with "Delete": gone from the engine and from the store.
    ASSERT_TRUE(alarms->Dismiss(made.id, AlarmAnswer{true, 0, std::nullopt}).done());
    EXPECT_FALSE(alarms->Find(made.id));
    EXPECT_EQ(events.last(), QStringLiteral("deleted:7"));
    EXPECT_FALSE(readStore().contains("[7]"));
}

// Each case breaks one rule of the form check; each must be refused with its caption, its text
// lines in order and the editor tab to open, and must leave the collection, the events and the
// store file untouched.
TEST_F(Service, RefusesWhatTheEditorRefusesAndChangesNothing) {
    AlarmFormValues past = daily(QStringLiteral("Too late"));
    past.type = atOnce;
    past.onceDate = QDate(2024, 6, 10);
    past.time = QTime(11, 0);   // an hour ago
    AlarmFormValues noDay = daily(QStringLiteral("Never"));
    noDay.days = QStringLiteral("0000000");
    AlarmFormValues everyZero = daily(QStringLiteral("Never"));
    everyZero.type = atRegular;
    // Zero and, below, a negative count get the same message, so the check is a lower bound and
    // not only a test for zero.
    everyZero.regularCount = 0;
    AlarmFormValues everyMinusOne = everyZero;
    everyMinusOne.regularCount = -1;
    AlarmFormValues february30 = daily(QStringLiteral("Never"));
    february30.type = atAnnualy;
    // Day 30 of month 2 exists in no year, so this is refused whatever year the form holds.
    february30.annualDay = 30;
    february30.annualMonth = 2;
    AlarmFormValues noProgram = daily(QStringLiteral("Runs nothing"));
    // Actions are on with a file to open, no shutdown and no program set by daily(); this refusal
    // points to the Actions tab instead of the Alarm tab.
    noProgram.actions = true;
    noProgram.openFile = true;
    noProgram.shutdown = false;
    struct Case {
        const char *name;
        AlarmFormValues values;
        const char *caption;
        QList<const char *> text;
        EditorTab tab;
    };
    const Case cases[] = {
        {"past once", past, lng_Incorrect_Time, {lng_This_Alarm_Past, lng_Please_Check_Your_Settings}, EditorTab::Alarm},
        {"no week day", noDay, lng_Error, {lng_Not_Selected_Day_Of_Week}, EditorTab::Alarm},
        {"every 0", everyZero, lng_Error, {lng_Interval_Too_Short}, EditorTab::Alarm},
        {"every -1", everyMinusOne, lng_Error, {lng_Interval_Too_Short}, EditorTab::Alarm},
        {"30 February", february30, lng_Error, {lng_Month_Has_No_Such_Day}, EditorTab::Alarm},
        {"actions without a program", noProgram, lng_Error, {lng_Select_Program_For_Alarm}, EditorTab::Actions},
    };
    for (const Case &c : cases) {
        // Cleared for each case so an event raised by that case's refused form would show.
        events.clear();
        const AlarmResult result = alarms->AddFromForm(c.values, exists);
        ASSERT_EQ(result.status, AlarmStatus::Refused) << c.name;
        ASSERT_TRUE(result.refusal) << c.name;
        EXPECT_STREQ(result.refusal->caption, c.caption) << c.name;
        ASSERT_EQ(result.refusal->text.size(), c.text.size()) << c.name;
        for (qsizetype i = 0; i < c.text.size(); ++i)
            EXPECT_STREQ(result.refusal->text[i], c.text[i]) << c.name;
        EXPECT_EQ(result.refusal->tab, c.tab) << c.name;
        EXPECT_EQ(alarms->Count(), 0) << c.name;
        EXPECT_TRUE(events.isEmpty()) << c.name;
        // The store file must not even be created, so a refusal never reaches the store.
        EXPECT_FALSE(QFile::exists(storePath())) << c.name;
    }
}

// Every request that takes an id answers NotFound for an id no alarm has, both forms of Dismiss
// included, and raises no event.
TEST_F(Service, EveryRequestOnAnAlarmThatIsGoneSaysSo) {
    const QString gone = QStringLiteral("404");
    // EditAlarm finds its target by the id inside the record, so a record carrying 404 is unknown
    // too.
    EXPECT_EQ(alarms->EditAlarm(*record(gone, atOnce)).status, AlarmStatus::NotFound);
    EXPECT_EQ(alarms->DeleteAlarm(gone).status, AlarmStatus::NotFound);
    EXPECT_EQ(alarms->SwitchAlarm(gone, true).status, AlarmStatus::NotFound);
    EXPECT_EQ(alarms->RemindMeLater(gone, 5).status, AlarmStatus::NotFound);
    EXPECT_EQ(alarms->Dismiss(gone).status, AlarmStatus::NotFound);
    EXPECT_EQ(alarms->Dismiss(gone, AlarmAnswer{true, 0, std::nullopt}).status, AlarmStatus::NotFound);
    EXPECT_TRUE(events.isEmpty());
}

// What leaves the engine is a copy: changing it changes no alarm.
TEST_F(Service, CallersGetCopies) {
    alarms->AddAlarm(*record(QStringLiteral("1"), atOnce));
    std::optional<TAlarmRecord> copy = alarms->Find(QStringLiteral("1"));
    ASSERT_TRUE(copy);
    copy->isEnable = false;
    QList<TAlarmRecord> all = alarms->List();
    all[0].MessageAlarm = QStringLiteral("changed");
    // The copies were changed, so ReadAlarm, which reads the engine's own record, must still show
    // the old values.
    EXPECT_TRUE(alarms->ReadAlarm(QStringLiteral("1"))->isEnable);
    EXPECT_NE(alarms->ReadAlarm(QStringLiteral("1"))->MessageAlarm, QStringLiteral("changed"));
}

// A new identifier misses every alarm and every section of the store, also
// sections written after the load; an empty identifier asks for one.
TEST_F(Service, NewIdentifiersAreUnused) {
    alarms->AddAlarm(*record(QStringLiteral("5"), atOnce));
    writeStore(readStore() + "\n[6]\nisEnable=0\n");
    // 5 is taken by a loaded alarm and 6 only by a section written straight into the file after
    // the load, so the source is asked three times before 8 is accepted.
    draws = {5, 6, 8};
    // The empty id makes AddAlarm draw one from the source.
    TAlarmRecord fresh = *record(QString(), atOnce);
    fresh.DateTimeAlarm = At(2024, 6, 11, 9, 0);
    const AlarmResult result = alarms->AddAlarm(fresh);
    EXPECT_EQ(result.id, QStringLiteral("8"));
    EXPECT_TRUE(readStore().contains("[6]\nisEnable=0")) << "the unloaded section stays";
}

// A once alarm due at 12:01 is checked 30 s late; alarmFired carries the id first and true second,
// because the ring came after its time.
TEST_F(Service, FiringIsToldWithWhetherItWasMissed) {
    QSignalSpy fired(alarms.get(), &AlarmService::alarmFired);
    auto r = record(QStringLiteral("1"), atOnce);
    r->DateTimeAlarm = At(2024, 6, 10, 12, 1);
    alarms->AddAlarm(*r);
    clock.set(At(2024, 6, 10, 12, 1, 30));   // 30 s late
    alarms->CheckAlarms();
    ASSERT_EQ(fired.count(), 1);
    EXPECT_EQ(fired[0][0].toString(), QStringLiteral("1"));
    EXPECT_TRUE(fired[0][1].toBool());
}

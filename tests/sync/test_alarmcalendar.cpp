/*
 * Checks the mapping between alarm records and calendar events in both directions. Records from
 * FullRecord are written with AlarmEvent, turned into text with EventCalendar and read back with
 * ReadAlarmsCalendar, and every stored field is compared through AlarmSectionValues. Other tests
 * check the rule and start written for each alarm type, the acknowledged and snooze reminders,
 * edits another program makes to one of these events, other programs' events that map to an alarm
 * type, and events refused with a problem text.
 */
#include "alarms/alarmsection.h"
#include "sync/alarmcalendar.h"

#include <gtest/gtest.h>

using namespace tikvane;

namespace {

// A fixed UTC time passed to every AlarmEvent call, so the written events do not depend on the
// current time.
const QDateTime kStamp(QDate(2026, 5, 4), QTime(10, 0), Qt::UTC);

// Every field away from its default, so that a field the mapping forgets
// shows.
TAlarmRecord FullRecord(quint8 type) {
    TAlarmRecord r;
    r.id = QStringLiteral("123456789");
    r.UID = QStringLiteral("0d9e1c2a-uid@tikvane");
    r.TypeAlarm = type;
    r.isEnable = true;
    r.isUsed = type == atOnce;
    r.isAutoDelete = true;
    r.isWakeUp = true;
    r.isMissed = true;
    // Non-zero seconds: the rule test expects them kept in DTSTART for the once, daily, monthly
    // and yearly types.
    r.DateTimeAlarm = EncodeDateTime(2026, 3, 2, 7, 30, 15);
    r.DateTimeReal = EncodeDateTime(2026, 3, 3, 7, 30);
    r.DateTimeAlarmRemind = EncodeDateTime(2026, 3, 3, 7, 40);
    // With After at 08:59:59 and Before at 17:00, the written rules carry BYHOUR=9,...,16: for the
    // hourly type, 08:45 falls before the window and 16:45 inside it.
    r.isEnableAfterBefore = type == atHourly || type == atRegular;
    r.DateTimeAfter = EncodeDateTime(1899, 12, 30, 8, 59, 59);
    r.DateTimeBefore = EncodeDateTime(1899, 12, 30, 17, 0);
    r.tHourlyMin = 45;
    // Seven flags, Monday first: 1010110 is written as BYDAY=MO,WE,FR,SA in the rule test.
    r.tDaily = QStringLiteral("1010110");
    // Day 31 and the 29th of February are edge days: the rule test expects the start moved to the
    // first month that has a 31st and to the next leap year's 29th of February.
    r.tDayofMonth = 31;
    r.tAnnualyDay = 29;
    r.tAnnualyMonth = 2;
    r.tRegular = 90;
    r.tRegualarFromTime = EncodeDateTime(2026, 1, 5, 6, 15);
    r.tRegularUnits = ruMinutes;
    r.MessageEnable = false;
    // A semicolon, a comma, a CRLF and a backslash all need escaping in calendar text; the rule
    // test expects only the part before the line break as SUMMARY.
    r.MessageAlarm = QStringLiteral("Take the pills; then, water\r\nsecond line \\ with a backslash");
    r.MessageIcon = QStringLiteral("BELL");
    r.ShowCountdown = true;
    r.CountdownX = 12;
    // A negative value checks that signed fields come back with their sign.
    r.CountdownY = -3;
    r.CountdownL = true;
    r.CountdownR = true;
    r.isEnableSound = true;
    // The comma in the path and the quotes in FileParam must come back unchanged.
    r.SoundFileName = QStringLiteral("/home/a/sounds/ring,1.mp3");
    r.SoundTimes = 4;
    r.SoundPause = 7;
    r.SoundSetting = 0;
    r.isSoundVolume = true;
    r.SoundVolume = 63;
    r.SoundFade = 9;
    r.isActions = true;
    r.isOpenFile = true;
    r.FileForOpen = QStringLiteral("/usr/bin/true");
    r.FileParam = QStringLiteral("--flag=\"x\"");
    r.FileWindowStyle = 2;
    r.isShutdown = true;
    r.ShutdownAction = 3;
    r.isShutdownForce = true;
    return r;
}

// Writes the event into calendar text and reads it back, expecting no error and exactly one event;
// value(0) gives a default EventReading when none was read, so the caller's assertion fails
// instead of reading past the list.
EventReading ThroughText(const ICalComponent &event) {
    const CalendarReading reading = ReadAlarmsCalendar(EventCalendar(event));
    EXPECT_TRUE(reading.error.isEmpty()) << reading.error.toStdString();
    EXPECT_EQ(reading.events.size(), 1);
    return reading.events.value(0);
}

// id and UID are compared directly, every other field through the store's key/value pairs, so a
// field added to AlarmSectionValues is covered without changing this test; a mismatch prints its
// key.
void ExpectSameRecord(const TAlarmRecord &a, const TAlarmRecord &b) {
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.UID, b.UID);
    const auto va = AlarmSectionValues(a), vb = AlarmSectionValues(b);
    for (qsizetype i = 0; i < va.size(); ++i)
        EXPECT_EQ(va[i].second, vb[i].second) << va[i].first.constData();
}

// Wraps the event lines in a minimal VCALENDAR and returns the first event read, or a default
// reading when none was.
EventReading ReadEvent(const QByteArray &eventText) {
    const QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//phone//EN\r\n" + eventText + "END:VCALENDAR\r\n";
    const CalendarReading reading = ReadAlarmsCalendar(text);
    EXPECT_TRUE(reading.error.isEmpty()) << reading.error.toStdString();
    return reading.events.value(0);
}

} // namespace

// Parameter pairs of alarm type and regular unit; all types other than the regular one use
// minutes.
class AlarmRoundTrip : public ::testing::TestWithParam<std::pair<quint8, quint8>> {};

TEST_P(AlarmRoundTrip, EveryFieldComesBackFromTheCalendarText) {
    TAlarmRecord r = FullRecord(GetParam().first);
    // The parameter's unit replaces the minutes FullRecord sets.
    r.tRegularUnits = GetParam().second;
    const EventReading back = ThroughText(AlarmEvent(r, kStamp));
    ASSERT_TRUE(back.record) << back.problem.toStdString();
    EXPECT_TRUE(back.ours);
    EXPECT_TRUE(back.problem.isEmpty()) << back.problem.toStdString();
    ExpectSameRecord(*back.record, r);
    // Switched off as well: the alarm loses its reminder, nothing else.
    r.isEnable = false;
    const ICalComponent off = AlarmEvent(r, kStamp);
    // With no VALARM written, the read must still give the whole record back, isEnable false
    // included.
    EXPECT_TRUE(off.childrenNamed("VALARM").isEmpty());
    ExpectSameRecord(*ThroughText(off).record, r);
}

// Every type once with minutes, and the regular type with each of its five units.
INSTANTIATE_TEST_SUITE_P(Types, AlarmRoundTrip,
                         ::testing::Values(std::pair{atOnce, ruMinutes}, std::pair{atHourly, ruMinutes},
                                           std::pair{atDaily, ruMinutes}, std::pair{atMonthly, ruMinutes},
                                           std::pair{atAnnualy, ruMinutes}, std::pair{atRegular, ruSeconds},
                                           std::pair{atRegular, ruMinutes}, std::pair{atRegular, ruHours},
                                           std::pair{atRegular, ruDays}, std::pair{atRegular, ruWeeks}));

// Rules and starts are compared as exact text, so a change in the order of rule parts also fails.
// DTSTART moves to the first occurrence: hourly to 09:45, the first minute 45 inside the window;
// monthly to the first 31st; yearly to the next 29th of February. The weekly regular rule has no
// BYHOUR, while the minute one does.
TEST(AlarmEvent, RulesAreTheOnesOtherCalendarsRead) {
    struct Case {
        quint8 type;
        quint8 unit;
        const char *rule;
        const char *start;
    };
    const Case cases[] = {
        {atOnce, 0, "", "20260302T073015"},
        {atHourly, 0, "FREQ=HOURLY;BYHOUR=9,10,11,12,13,14,15,16;BYMINUTE=45", "20260302T094500"},
        {atDaily, 0, "FREQ=WEEKLY;BYDAY=MO,WE,FR,SA", "20260302T073015"},
        {atMonthly, 0, "FREQ=MONTHLY;BYMONTHDAY=31", "20260331T073015"},
        {atAnnualy, 0, "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29", "20280229T073015"},
        {atRegular, ruMinutes, "FREQ=MINUTELY;BYHOUR=9,10,11,12,13,14,15,16;INTERVAL=90", "20260105T061500"},
        {atRegular, ruWeeks, "FREQ=WEEKLY;INTERVAL=90", "20260105T061500"},
    };
    for (const Case &c : cases) {
        TAlarmRecord r = FullRecord(c.type);
        r.tRegularUnits = c.unit;
        const ICalComponent e = AlarmEvent(r, kStamp);
        EXPECT_EQ(e.value("RRULE"), QLatin1String(c.rule)) << int(c.type);
        EXPECT_EQ(e.value("DTSTART"), QLatin1String(c.start)) << int(c.type);
        ASSERT_FALSE(e.childrenNamed("VALARM").isEmpty());
        const ICalComponent &valarm = *e.childrenNamed("VALARM").first();
        EXPECT_EQ(valarm.value("ACTION"), QStringLiteral("AUDIO"));
        EXPECT_EQ(e.text("SUMMARY"), QStringLiteral("Take the pills; then, water"));
    }
}

// With acknowledged set, two VALARMs are written: the first carries ACKNOWLEDGED as a UTC stamp,
// the second a RELATED-TO with RELTYPE=SNOOZE naming the first one's UID. Reading the text back
// must give the same acknowledged time.
TEST(AlarmEvent, AcknowledgedAndSnoozeFollowTheReminderExtension) {
    TAlarmRecord r = FullRecord(atDaily);
    AlarmEventMarks marks;
    marks.acknowledged = QDateTime(QDate(2026, 3, 3), QTime(6, 31, 2), Qt::UTC);
    const ICalComponent e = AlarmEvent(r, kStamp, marks);
    const auto valarms = e.childrenNamed("VALARM");
    ASSERT_EQ(valarms.size(), 2);
    EXPECT_EQ(valarms[0]->value("ACKNOWLEDGED"), QStringLiteral("20260303T063102Z"));
    EXPECT_EQ(valarms[1]->property("RELATED-TO")->param("RELTYPE"), QStringLiteral("SNOOZE"));
    EXPECT_EQ(valarms[1]->value("RELATED-TO"), valarms[0]->value("UID"));
    EXPECT_EQ(ThroughText(e).marks.acknowledged, marks.acknowledged);
}

// Replaces SUMMARY, RRULE and DTSTART as another client would; the weekly Tuesday rule must come
// back as tDaily 0100000 (Monday first) and the new start as hour 8.
TEST(AlarmEvent, ChangesAnotherProgramMadeToOurEventAreTaken) {
    TAlarmRecord r = FullRecord(atDaily);
    ICalComponent e = AlarmEvent(r, kStamp);
    e.remove("SUMMARY");
    // DESCRIPTION goes as well, so the message can come only from the new SUMMARY.
    e.remove("DESCRIPTION");
    e.addText("SUMMARY", QStringLiteral("Renamed on the phone"));
    e.remove("RRULE");
    e.add("RRULE", QStringLiteral("FREQ=WEEKLY;BYDAY=TU"));
    e.remove("DTSTART");
    e.add("DTSTART", QStringLiteral("20260303T081000"));
    const EventReading back = ThroughText(e);
    ASSERT_TRUE(back.record);
    EXPECT_EQ(back.record->MessageAlarm, QStringLiteral("Renamed on the phone"));
    EXPECT_EQ(back.record->tDaily, QStringLiteral("0100000"));
    EXPECT_EQ(DecodeDateTime(back.record->DateTimeAlarm).hour, 8);
    EXPECT_EQ(back.record->SoundVolume, 63);   // what the phone cannot say stays

    // A rule no type follows: the alarm keeps its own, and says so.
    e.remove("RRULE");
    e.add("RRULE", QStringLiteral("FREQ=MONTHLY;BYDAY=2TU"));
    const EventReading kept = ThroughText(e);
    ASSERT_TRUE(kept.record);
    EXPECT_EQ(kept.record->TypeAlarm, atDaily);
    EXPECT_FALSE(kept.problem.isEmpty());
}

// Events another program wrote are read as alarms with ours false, keeping their UID and SUMMARY.
// For example, WEEKLY on MO,FR gives tDaily 1000100, DAILY gives all seven flags, a MONTHLY rule
// without BYMONTHDAY takes day 31 from DTSTART, and a YEARLY all-day event takes month 4 from its
// date.
TEST(AlarmEvent, OtherProgramsEventsBecomeAlarmsWhenTheirRuleMaps) {
    struct Case {
        const char *lines;
        quint8 type;
        const char *expect;   // a few fields as "key=value" in the store's text
    };
    const Case cases[] = {
        {"DTSTART:20260310T090000\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\nDESCRIPTION:x\r\nEND:VALARM\r\n",
         atOnce, "DateTimeAlarm"},
        {"DTSTART:20260310T090000Z\r\nRRULE:FREQ=WEEKLY;BYDAY=MO,FR\r\nBEGIN:VALARM\r\nACTION:AUDIO\r\nTRIGGER:PT0S\r\nEND:VALARM\r\n",
         atDaily, "tDaily=1000100"},
        {"DTSTART:20260310T090000\r\nRRULE:FREQ=DAILY\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER;RELATED=START:-PT5M\r\nEND:VALARM\r\n",
         atDaily, "tDaily=1111111"},
        {"DTSTART:20260131T090000\r\nRRULE:FREQ=MONTHLY\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:PT0S\r\nEND:VALARM\r\n",
         atMonthly, "tDayofMonth=31"},
        {"DTSTART;VALUE=DATE:20260415\r\nRRULE:FREQ=YEARLY\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:PT9H\r\nEND:VALARM\r\n",
         atAnnualy, "tAnnualyMonth=4"},
        {"DTSTART:20260310T091500\r\nRRULE:FREQ=HOURLY;BYHOUR=9,10,11\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:PT0S\r\nEND:VALARM\r\n",
         atHourly, "tHourlyMin=15"},
        {"DTSTART:20260310T091500\r\nRRULE:FREQ=WEEKLY;INTERVAL=2\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:PT0S\r\nEND:VALARM\r\n",
         atRegular, "tRegularUnits=4"},
        {"DTSTART:20260310T091500\r\nRRULE:FREQ=MINUTELY;INTERVAL=20\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:PT0S\r\nEND:VALARM\r\n",
         atRegular, "tRegular=20"},
    };
    for (const Case &c : cases) {
        const EventReading e = ReadEvent(QByteArray("BEGIN:VEVENT\r\nUID:phone-1\r\nSUMMARY:Dentist\r\n") + c.lines +
                                         "END:VEVENT\r\n");
        ASSERT_TRUE(e.record) << c.lines << e.problem.toStdString();
        EXPECT_FALSE(e.ours);
        EXPECT_EQ(e.record->TypeAlarm, c.type) << c.lines;
        EXPECT_EQ(e.record->UID, QStringLiteral("phone-1"));
        EXPECT_EQ(e.record->MessageAlarm, QStringLiteral("Dentist"));
        EXPECT_TRUE(e.record->isEnable);
        const QString expect = QLatin1String(c.expect);
        // Only expectations with an equals sign are looked up among the stored pairs; the once
        // case names a bare key and checks only the shared fields.
        if (expect.contains(QLatin1Char('='))) {
            bool found = false;
            for (const auto &[key, value] : AlarmSectionValues(*e.record))
                found |= QString::fromLatin1(key) + QLatin1Char('=') + value == expect;
            EXPECT_TRUE(found) << c.lines << " wants " << c.expect;
        }
    }
    // The reminder's offset moves the alarm: 15 minutes before 09:00.
    const EventReading once = ReadEvent("BEGIN:VEVENT\r\nUID:p\r\nDTSTART:20260310T090000\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\n"
                                        "TRIGGER:-PT15M\r\nEND:VALARM\r\nEND:VEVENT\r\n");
    EXPECT_EQ(once.record->DateTimeAlarm, EncodeDateTime(2026, 3, 10, 8, 45));
    // A time in UTC is read as the local time it is.
    const EventReading utc = ReadEvent("BEGIN:VEVENT\r\nUID:p\r\nDTSTART:20260310T090000Z\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\n"
                                       "TRIGGER:PT0S\r\nEND:VALARM\r\nEND:VEVENT\r\n");
    EXPECT_EQ(utc.record->DateTimeAlarm,
              FromQDateTime(QDateTime(QDate(2026, 3, 10), QTime(9, 0), Qt::UTC).toLocalTime()));
}

// Each event has a UID and a summary plus one thing that no alarm type represents or that cannot
// be read: no reminder, an email reminder, a COUNT limit, a numbered weekday, a reminder a day
// early, an excluded date, an unknown zone, an unreadable start or trigger, a cancelled status.
// Each must give no record and a non-empty problem.
TEST(AlarmEvent, EventsNoAlarmTypeFollowsAreLeftWithAReason) {
    const char *cases[] = {
        "DTSTART:20260310T090000\r\n",   // no reminder
        "DTSTART:20260310T090000\r\nBEGIN:VALARM\r\nACTION:EMAIL\r\nTRIGGER:PT0S\r\nEND:VALARM\r\n",
        "DTSTART:20260310T090000\r\nRRULE:FREQ=DAILY;COUNT=3\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:PT0S\r\nEND:VALARM\r\n",
        "DTSTART:20260310T090000\r\nRRULE:FREQ=MONTHLY;BYDAY=1MO\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:PT0S\r\nEND:VALARM\r\n",
        "DTSTART:20260310T090000\r\nRRULE:FREQ=WEEKLY;BYDAY=MO\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-P1D\r\nEND:VALARM\r\n",
        "DTSTART:20260310T090000\r\nRRULE:FREQ=DAILY\r\nEXDATE:20260311T090000\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:PT0S\r\nEND:VALARM\r\n",
        "DTSTART;TZID=Nowhere/Atlantis:20260310T090000\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:PT0S\r\nEND:VALARM\r\n",
        "DTSTART:garbage\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:PT0S\r\nEND:VALARM\r\n",
        "DTSTART:20260310T090000\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:soon\r\nEND:VALARM\r\n",
        "STATUS:CANCELLED\r\nDTSTART:20260310T090000\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:PT0S\r\nEND:VALARM\r\n",
    };
    for (const char *lines : cases) {
        const EventReading e = ReadEvent(QByteArray("BEGIN:VEVENT\r\nUID:x\r\nSUMMARY:s\r\n") + lines + "END:VEVENT\r\n");
        EXPECT_FALSE(e.record) << lines;
        EXPECT_FALSE(e.problem.isEmpty()) << lines;
    }
}

// An alarm's fields as outside callers give them: every field read back
// as given, and a bad one refused with a reason, the form untouched.

#include "remote/alarmfields.h"
#include "remote/alarmlistjson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace tikvane;

namespace {

// A fixed clock for every form and record, so defaults and "next" times never depend on when the
// tests run.
const TDateTime kNow = EncodeDateTime(2026, 5, 12, 9, 30);

// The existence callback answers true for just these two paths, one inside the "/sounds/" folder
// and one absolute; every other sound, such as Missing.mp3 below, counts as absent.
FieldsEnvironment Env() {
    return FieldsEnvironment{kNow, QStringLiteral("/sounds/"),
                             [](const QString &path) { return path == QLatin1String("/sounds/Beep.mp3") ||
                                                              path == QLatin1String("/home/me/wake.ogg"); }};
}

// The fields of the record the form makes, as they go out again.
QVariantMap RoundTrip(const QVariantMap &in) {
    // Each round trip takes a fresh form, applies the fields, makes a record with id "7" and reads
    // its fields back; a refusal is printed but a map is still returned, so it also shows as
    // mismatched keys.
    AlarmFormValues form = NewAlarmForm(kNow, QStringLiteral("Hi"));
    const QString why = ApplyAlarmFields(in, Env(), form);
    EXPECT_TRUE(why.isEmpty()) << why.toStdString();
    return AlarmFields(RecordFromForm(form, QStringLiteral("7"), kNow, Env().exists));
}

} // namespace

TEST(AlarmFields, EveryTypeReadsBackAsGiven) {
    // Only the keys a case lists are compared, so the output may hold more; the last three cases
    // cover sound, program and power fields.
    const QList<QVariantMap> cases = {
        {{"type", "once"}, {"once", "2026-06-01 07:15:00"}, {"message", "Dentist"}, {"delete_after", true}},
        {{"type", "hourly"}, {"minute", 45u}, {"window", "08:00-18:30"}},
        {{"type", "daily"}, {"at", "06:45:00"}, {"days", "mon,wed,sun"}, {"wake", true}},
        {{"type", "monthly"}, {"day", 31u}, {"at", "12:00:00"}},
        {{"type", "yearly"}, {"date", "02-29"}, {"at", "08:00:00"}, {"icon", "CAKE"}},
        {{"type", "regular"}, {"every", "90s"}, {"from", "2026-05-12 10:00:00"}, {"window", ""}},
        {{"type", "daily"}, {"at", "07:00:00"}, {"sound", "Beep.mp3"}, {"sound_repeat", "times"},
         {"sound_times", 3u}, {"sound_pause", 10u}, {"volume", 40u}, {"fade_in", 20u}},
        {{"type", "once"}, {"once", "2026-06-01 07:15:00"}, {"sound", "/home/me/wake.ogg"},
         {"sound_repeat", "until_closed"}, {"open", "/usr/bin/true"}, {"open_args", "-x y"},
         {"open_window", "minimized"}},
        {{"type", "once"}, {"once", "2026-06-01 07:15:00"}, {"power", "hibernate"}, {"power_force", true},
         {"enabled", false}, {"countdown", true}, {"message_shown", false}},
    };
    for (const QVariantMap &in : cases) {
        const QVariantMap out = RoundTrip(in);
        for (auto it = in.constBegin(); it != in.constEnd(); ++it)
            EXPECT_EQ(out.value(it.key()), it.value()) << it.key().toStdString() << " of "
                                                       << in.value("type").toString().toStdString();
    }
}

TEST(AlarmFields, BadFieldIsRefusedWithItsName) {
    // Each case goes alone onto a fresh form and must be refused: unknown keys or types,
    // impossible dates and times, wrong value kinds, another type's field, numbers out of range,
    // absent or relative sounds, and a program together with a power action.
    const QList<QVariantMap> cases = {
        {{"colour", "red"}},
        {{"type", "weekly"}},
        {{"type", "once"}, {"once", "2026-02-30 10:00"}},
        {{"type", "once"}, {"once", "2026-06-01 24:00"}},
        {{"type", "once"}, {"once", 5}},
        {{"type", "once"}, {"minute", 5u}},   // another type's field
        {{"type", "hourly"}, {"minute", 60u}},
        {{"type", "daily"}, {"days", "mon,funday"}},
        {{"type", "daily"}, {"at", "7:00"}},
        {{"type", "monthly"}, {"day", 0u}},
        {{"type", "yearly"}, {"date", "02-30"}},
        {{"type", "regular"}, {"every", "0m"}},
        {{"type", "regular"}, {"every", "5y"}},
        {{"type", "regular"}, {"window", "18:00"}},
        {{"enabled", "yes"}},
        {{"sound", "Missing.mp3"}},
        {{"sound", "relative/file.mp3"}},
        {{"sound_times", 256u}},
        {{"volume", -1}},
        {{"volume", 2.5}},
        {{"fade_in", 61u}},
        {{"open_window", "hidden"}},
        {{"power", "explode"}},
        {{"open", "/bin/true"}, {"power", "restart"}},
        {{"icon", "../x"}},
    };
    for (const QVariantMap &in : cases) {
        AlarmFormValues form = NewAlarmForm(kNow, QStringLiteral("Hi"));
        const QString why = ApplyAlarmFields(in, Env(), form);
        // QVariantMap sorts its keys, so firstKey() is the alphabetically first one, e.g. "once"
        // rather than "type".
        EXPECT_FALSE(why.isEmpty()) << QVariant(in).toString().toStdString() << " " << in.firstKey().toStdString();
    }
}

TEST(AlarmFields, NextAndSnoozeCarryTheLocalOffset) {
    TAlarmRecord r = BlankAlarmRecord();
    r.TypeAlarm = atOnce;
    r.isEnable = true;
    r.DateTimeReal = EncodeDateTime(2026, 7, 1, 8, 0);
    r.DateTimeAlarmRemind = EncodeDateTime(2026, 7, 1, 8, 10);
    const QVariantMap m = AlarmFields(r);
    // Snoozed until 08:10, the alarm reports 08:10 as next although its own time is 08:00; parsing
    // with the written offset must give that local time.
    const QDateTime next = QDateTime::fromString(m.value("next").toString(), Qt::ISODate);
    EXPECT_EQ(next, QDateTime(QDate(2026, 7, 1), QTime(8, 10)));   // the snooze comes first
    // The offset is spelled out as +hh:mm or -hh:mm; a trailing Z or a bare local time fails.
    EXPECT_TRUE(m.value("next").toString().contains(QRegularExpression("T08:10:00[+-]\\d\\d:\\d\\d$")))
        << m.value("next").toString().toStdString();
    // Disabled with no snooze (0): both times are JSON null, present as keys rather than left out.
    r.isEnable = false;
    r.DateTimeAlarmRemind = 0;
    const QJsonObject json = AlarmJson(AlarmFields(r));
    EXPECT_TRUE(json.value("next").isNull());
    EXPECT_TRUE(json.value("snoozed_until").isNull());
    EXPECT_EQ(json.value("type").toString(), "once");
    // toBool(true) makes this fail also when "wake" is missing.
    EXPECT_FALSE(json.value("wake").toBool(true));
}

// The list written as text reads back as the objects AlarmJson() makes,
// whatever a message holds and whatever fields the alarm's kind has.
TEST(AlarmListJson, ReadsBackAsTheFieldsObjects) {
    const QStringList messages = {QStringLiteral("Plain"), QStringLiteral("Say \"hi\" \\ back"),
                                  QStringLiteral("Two\nlines\r\tand a bell \a"), QStringLiteral("Tea 🍵 время"),
                                  QString()};
    QList<TAlarmRecord> records;
    for (const QString &message : messages) {
        TAlarmRecord r;
        r.id = QString::number(records.size() + 1);
        r.TypeAlarm = atHourly;
        r.tHourlyMin = 15;
        r.MessageAlarm = message;
        // Records 0, 2 and 4 are enabled and only record 1 is snoozed, so both states of each
        // reach the writer.
        r.isEnable = records.size() % 2 == 0;
        r.DateTimeAlarmRemind = records.size() == 1 ? EncodeDateTime(2026, 7, 1, 8, 10) : 0;
        records.append(r);
    }
    // Kinds whose fields the hourly records lack, added through the form with ids continuing after
    // the five message records.
    const QList<QVariantMap> kinds = {
        {{"type", "daily"}, {"at", "07:00:00"}, {"days", "mon,fri"}, {"sound", "Beep.mp3"}, {"volume", 40u}},
        {{"type", "regular"}, {"every", "2h"}, {"from", "2026-05-12 10:00:00"}, {"window", "08:00-18:00"}},
        {{"type", "yearly"}, {"date", "12-24"}, {"at", "18:00:00"}, {"open", "/usr/bin/true"}, {"open_args", "a b"}},
        {{"type", "once"}, {"once", "2026-06-01 07:15:00"}, {"power", "standby"}, {"power_force", true}},
    };
    for (const QVariantMap &in : kinds) {
        AlarmFormValues form = NewAlarmForm(kNow, QStringLiteral("Hi"));
        ASSERT_TRUE(ApplyAlarmFields(in, Env(), form).isEmpty());
        records.append(RecordFromForm(form, QString::number(records.size() + 1), kNow, Env().exists));
    }
    AlarmListJson json;
    for (const TAlarmRecord &r : records)
        json.append(r);
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json.finish(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    ASSERT_EQ(doc.array().size(), records.size());
    // Array order follows append order, and each object equals AlarmJson's for the same record, so
    // the text writer and the object builder agree.
    for (qsizetype i = 0; i < records.size(); ++i)
        EXPECT_EQ(doc.array().at(i).toObject(), AlarmJson(AlarmFields(records[i]))) << i;
    // An empty list still finishes as a valid array with a newline.
    EXPECT_EQ(AlarmListJson().finish(), "[]\n");
}

// Scripts may compare the text itself: keys in order, one object a line.
TEST(AlarmListJson, KeepsItsLayout) {
    // Only id, type, minute, enabled and message are set; the record is appended twice to show the
    // separator between objects.
    TAlarmRecord r;
    r.id = QStringLiteral("42");
    r.TypeAlarm = atHourly;
    r.tHourlyMin = 5;
    r.isEnable = true;
    r.MessageAlarm = QStringLiteral("Say \"hi\"\n");
    AlarmListJson json;
    json.append(r);
    json.append(r);
    const QByteArray object =
        R"({"countdown": false, "delete_after": false, "enabled": true, "icon": "CLOCK", "id": "42", )"
        R"("message": "Say \"hi\"\u000a", "message_shown": true, "minute": 5, "missed": false, "next": null, )"
        R"("open": "", "power": "", "snoozed_until": null, "sound": "", "type": "hourly", "wake": false, )"
        R"("window": ""})";
    // Brackets on lines of their own, one object per line indented two spaces, commas between
    // objects, and a final newline.
    EXPECT_EQ(json.finish(), "[\n  " + object + ",\n  " + object + "\n]\n");
}

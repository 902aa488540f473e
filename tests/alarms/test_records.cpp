// The records and their index: an identifier that repeats (a store edited
// by hand) is always found as its first record, also after the first one
// went or moved to the end.

#include "alarms/alarms.h"

#include <gtest/gtest.h>

using namespace tikvane;

namespace {

TAlarmRecord Record(const char *id, const char *message) {
    TAlarmRecord r;
    r.id = QString::fromLatin1(id);
    r.MessageAlarm = QString::fromLatin1(message);
    return r;
}

TEST(Records, ARepeatedIdentifierIsItsFirstRecordInLoadOrder) {
    TAlarms records;
    records.Append(Record("x", "first"));
    records.Append(Record("y", "other"));
    records.Append(Record("x", "second"));
    records.Append(Record("x", "third"));
    ASSERT_NE(records.ReadAlarm("x"), nullptr);
    EXPECT_EQ(records.ReadAlarm("x")->MessageAlarm, "first");
    EXPECT_EQ(records.IdToIndex("x"), 0);

    // An edit moves the record to the end: the next one is first now.
    records.Replace(0, Record("x", "first, edited"));
    EXPECT_EQ(records.ReadAlarm("x")->MessageAlarm, "second");
    EXPECT_EQ(records.IdToIndex("x"), 1);

    records.RemoveAt(records.IdToIndex("x"));   // "second"
    EXPECT_EQ(records.ReadAlarm("x")->MessageAlarm, "third");
    records.RemoveAt(2);   // "first, edited", not the first: nothing moves
    EXPECT_EQ(records.ReadAlarm("x")->MessageAlarm, "third");
    records.RemoveAt(records.IdToIndex("x"));
    EXPECT_EQ(records.ReadAlarm("x"), nullptr);
    EXPECT_EQ(records.IdToIndex("x"), -1);
    ASSERT_NE(records.ReadAlarm("y"), nullptr);
    EXPECT_EQ(records.Count(), 1);
    records.Clear();
    EXPECT_EQ(records.ReadAlarm("y"), nullptr);
}

} // namespace

/*
 * Checks the program's text tables and the process-wide store of replaceable texts. There are two
 * keyed tables, one of alarm-list phrases and one of general texts. They are read by key through
 * text and listPhrase, overwritten through setText and setListPhrase, and restored by
 * resetToEnglish. Replaced texts outlive a test, so a test that expects English resets before
 * reading or after replacing.
 */
#include "app/runtimestrings.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace tikvane;

TEST(RuntimeStrings, TablesHaveTheirKeysInOrder) {
    ASSERT_EQ(RuntimeStrings::alarmListPhrases().size(), 21u);
    // The program's own 29 texts first; texts of later features follow them.
    ASSERT_GE(RuntimeStrings::generalStrings().size(), 29u);
    EXPECT_STREQ(RuntimeStrings::alarmListPhrases().front().key, "lng_sDone");
    EXPECT_STREQ(RuntimeStrings::alarmListPhrases()[14].key, "lng_sHourly ");
    EXPECT_STREQ(RuntimeStrings::alarmListPhrases().back().key, "lng_sOff");
    EXPECT_STREQ(RuntimeStrings::generalStrings().front().key, "lng_All_Alarms");
    EXPECT_STREQ(RuntimeStrings::generalStrings()[28].key, "lng_at");
    // All keys of both tables go into one set. A set size of 21 plus the general count means no
    // key appears twice, within a table or across the two.
    QSet<QByteArray> keys;
    for (const auto &e : RuntimeStrings::alarmListPhrases())
        keys.insert(e.key);
    for (const auto &e : RuntimeStrings::generalStrings())
        keys.insert(e.key);
    EXPECT_EQ(keys.size(), qsizetype(21 + RuntimeStrings::generalStrings().size()));
}

TEST(RuntimeStrings, EnglishTextsAreExact) {
    // Resetting first keeps the expectations valid whatever an earlier test replaced.
    RuntimeStrings::resetToEnglish();
    // The English is compared character for character, including the \r used as the line break.
    EXPECT_EQ(RuntimeStrings::text(lng_Can_I_Help_Fill_List_Reminders),
              QStringLiteral("Hello.\rCan I help you fill out the list of reminders?"));
    EXPECT_EQ(RuntimeStrings::text(lng_You_Cant_Disable_Message),
              QStringLiteral("You can't disable the message alarm and enable option \"Until alarm message is closed\""));
    EXPECT_EQ(RuntimeStrings::text(lng_This_Alarm_Past), QStringLiteral("The time you've set up for this alarm is in the past"));
    EXPECT_EQ(RuntimeStrings::text(lng_Incorrect_Time), QStringLiteral("Incorrect time"));
    EXPECT_EQ(RuntimeStrings::text(lng_Remind_Me_Later), QStringLiteral("Remind me later"));
    EXPECT_EQ(RuntimeStrings::text(lng_Postpone), QStringLiteral("Postpone"));
    EXPECT_EQ(RuntimeStrings::listPhrase(lng_sHourly), QStringLiteral("Hourly"));
    EXPECT_EQ(RuntimeStrings::listPhrase(lng_sAnnualy), QStringLiteral("Annualy"));
    EXPECT_EQ(RuntimeStrings::listPhrase("lng_sHourly"), QString());   // the key has its trailing space
}

TEST(RuntimeStrings, ReplacedTextsAreReadByNameAndReset) {
    RuntimeStrings::setText(lng_Error, QStringLiteral("Fehler"));
    RuntimeStrings::setListPhrase(lng_sDone, QStringLiteral("erledigt"));
    // setText ignores a key found in neither table, and text then returns an empty QString for it.
    RuntimeStrings::setText("lng_Unknown", QStringLiteral("x"));
    EXPECT_EQ(RuntimeStrings::text(lng_Error), QStringLiteral("Fehler"));
    EXPECT_EQ(RuntimeStrings::listPhrase(lng_sDone), QStringLiteral("erledigt"));
    EXPECT_EQ(RuntimeStrings::text("lng_Unknown"), QString());
    // english still returns the built-in text while a replacement is active.
    EXPECT_EQ(RuntimeStrings::english(lng_Error), QStringLiteral("Error"));
    RuntimeStrings::resetToEnglish();
    EXPECT_EQ(RuntimeStrings::text(lng_Error), QStringLiteral("Error"));
    EXPECT_EQ(RuntimeStrings::listPhrase(lng_sDone), QStringLiteral("done"));
}

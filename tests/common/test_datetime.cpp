/*
 * Checks the date-time helpers against known values: serial days counted from 30 December 1899
 * with the time of day as the fraction, decoding rounded to the millisecond, rejection of
 * impossible dates and times, a Monday-first weekday, and a lossless QDateTime round trip.
 */
#include "common/datetime.h"

#include <gtest/gtest.h>

using namespace tikvane;

TEST(DateTime, EpochAndKnownDates) {
    EXPECT_EQ(QDate(1899, 12, 30).toJulianDay(), 2415019);
    EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 30), 0.0);
    EXPECT_DOUBLE_EQ(EncodeDateTime(1900, 1, 1), 2.0);
    EXPECT_DOUBLE_EQ(EncodeDateTime(2023, 3, 1, 12), 44986.5);
}

TEST(DateTime, DecodeRoundsToTheMillisecond) {
    // 10:15:00 as stored in a file is not exact in binary; it must not decode as 10:14:59.999.
    const DateTimeParts p = DecodeDateTime(45000.0 + 10.25 / 24.0);
    EXPECT_EQ(p.hour, 10);
    EXPECT_EQ(p.minute, 15);
    EXPECT_EQ(p.second, 0);
    // 45000.99999999999 is well under a millisecond before day 45001, so rounding carries it to
    // midnight of that next day.
    const DateTimeParts end = DecodeDateTime(45000.99999999999);
    EXPECT_EQ(end.hour, 0);
    EXPECT_EQ(end.day, ToQDate(45001).day());
}

TEST(DateTime, RejectsImpossibleParts) {
    TDateTime t = 0;
    // 2023 is not a leap year; 2024 is.
    EXPECT_FALSE(TryEncodeDateTime(2023, 2, 29, 0, 0, 0, 0, t));
    EXPECT_TRUE(TryEncodeDateTime(2024, 2, 29, 0, 0, 0, 0, t));
    EXPECT_FALSE(TryEncodeDateTime(2024, 1, 1, 0, 60, 0, 0, t));
    EXPECT_FALSE(TryEncodeDateTime(2024, 13, 1, 0, 0, 0, 0, t));
}

TEST(DateTime, WeekDayIsMondayFirst) {
    EXPECT_EQ(IsoWeekDay(EncodeDateTime(2024, 1, 1)), 1);   // a Monday
    EXPECT_EQ(IsoWeekDay(EncodeDateTime(2024, 1, 7, 23, 59)), 7);
}

TEST(DateTime, QDateTimeRoundTrip) {
    const QDateTime dt(QDate(2026, 7, 4), QTime(6, 30, 15, 250));
    EXPECT_EQ(ToQDateTime(FromQDateTime(dt)), dt);
}

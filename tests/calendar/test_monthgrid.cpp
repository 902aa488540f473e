// Date logic of the month grid: columns, neighbour days, week numbers and
// month steps.

#include "calendar/monthgrid.h"

#include <gtest/gtest.h>

using namespace tikvane;

namespace {
std::vector<int> Row(const TMonthGrid &g, int r) {
    std::vector<int> days;
    for (int j = 0; j < 7; ++j)
        days.push_back(g.cell(r, j).day);
    return days;
}
} // namespace

TEST(MonthGrid, March2016MondayFirst) {
    const TMonthGrid g = BuildMonthGrid(2016, 3, true);
    EXPECT_EQ(g.firstColumn, 1);
    EXPECT_EQ(Row(g, 0), (std::vector<int>{29, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(g.cell(0, 0).kind, TMonthCell::Previous);
    EXPECT_EQ(g.weekNumbers[0], 9);
    EXPECT_EQ(Row(g, 5), (std::vector<int>{4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(g.cell(5, 0).kind, TMonthCell::Next);
    EXPECT_EQ(g.weekNumbers[4], 13);
    EXPECT_EQ(g.weekNumbers[5], 0);
}

TEST(MonthGrid, March2016SundayFirst) {
    const TMonthGrid g = BuildMonthGrid(2016, 3, false);
    EXPECT_EQ(g.firstColumn, 2);
    EXPECT_EQ(Row(g, 0), (std::vector<int>{28, 29, 1, 2, 3, 4, 5}));
    // The Monday of the row decides: 2 March, week 9.
    EXPECT_EQ(g.weekNumbers[0], 9);
    EXPECT_EQ(g.weekNumbers[1], 10);
}

TEST(MonthGrid, October2016LastRowStartsWithTheLastDay) {
    const TMonthGrid g = BuildMonthGrid(2016, 10, true);
    EXPECT_EQ(g.firstColumn, 5);
    EXPECT_EQ(g.cell(5, 0).day, 31);
    EXPECT_EQ(g.cell(5, 0).kind, TMonthCell::Current);
    EXPECT_EQ(g.cell(5, 1).day, 1);
    EXPECT_EQ(g.weekNumbers[4], 43);
    EXPECT_EQ(g.weekNumbers[5], 0);
}

TEST(MonthGrid, January2016StartsInWeek53) {
    const TMonthGrid g = BuildMonthGrid(2016, 1, true);
    EXPECT_EQ(g.firstColumn, 4);
    EXPECT_EQ(Row(g, 0), (std::vector<int>{28, 29, 30, 31, 1, 2, 3}));
    EXPECT_EQ(g.weekNumbers[0], 53);
    EXPECT_EQ(g.weekNumbers[1], 1);
}

TEST(MonthGrid, SundayFirstMonthStartingOnSaturdayUsesTheNextDay) {
    // October 2016 Sunday-first: day 1 is a Saturday in column 6; the row's
    // number is taken from day 2, a Sunday, still week 39.
    const TMonthGrid g = BuildMonthGrid(2016, 10, false);
    EXPECT_EQ(g.firstColumn, 6);
    EXPECT_EQ(g.weekNumbers[0], 39);
    EXPECT_EQ(g.cell(5, 1).day, 31);
}

TEST(MonthGrid, MonthStartingOnTheFirstColumnHasNoLeadingCells) {
    const TMonthGrid g = BuildMonthGrid(2016, 2, true);   // 1 Feb 2016 is a Monday
    EXPECT_EQ(g.firstColumn, 0);
    EXPECT_EQ(g.cell(0, 0).day, 1);
    EXPECT_EQ(g.cell(4, 0).day, 29);
    EXPECT_EQ(g.cell(4, 1).day, 1);
    EXPECT_EQ(g.cell(4, 1).kind, TMonthCell::Next);
}

TEST(MonthGrid, FirstDayRule) {
    EXPECT_TRUE(IsMondayFirst(1));
    for (int day : {0, 2, 6, 7})
        EXPECT_FALSE(IsMondayFirst(day)) << day;
    EXPECT_EQ(WeekDayOfColumn(0, false), 7);
    EXPECT_EQ(WeekDayOfColumn(6, false), 6);
    EXPECT_EQ(WeekDayOfColumn(6, true), 7);
}

TEST(MonthGrid, MonthStepsRollOverTheYear) {
    EXPECT_EQ(StepMonth({2016, 1}, -1), (TShownMonth{2015, 12}));
    EXPECT_EQ(StepMonth({2015, 12}, +1), (TShownMonth{2016, 1}));
    EXPECT_EQ(StepMonth({2016, 6}, +1), (TShownMonth{2016, 7}));
}

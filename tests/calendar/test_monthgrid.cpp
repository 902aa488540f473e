// Date logic of the month grid: columns, neighbour days, week numbers and
// month steps.

#include "calendar/monthgrid.h"

#include <array>
#include <gtest/gtest.h>
#include <vector>

using namespace tikvane;

namespace {

std::vector<int> Row(const TMonthGrid &g, int r) {
    std::vector<int> days;
    for (int j = 0; j < 7; ++j)
        days.push_back(g.cell(r, j).day);
    return days;
}

struct CellCheck {
    int row, column, day;
    TMonthCell::Kind kind;
};

struct GridCase {
    const char *name;
    int year, month;
    bool mondayFirst;
    int firstColumn;
    std::vector<int> firstRow;
    std::array<int, 6> weekNumbers;   // 0: the row shows none
    std::vector<CellCheck> cells;
};

// Week numbers are ISO weeks of the row's Monday; a row that starts on the
// month's last day or after it shows none.
const GridCase kGrids[] = {
    {"March2016MondayFirst", 2016, 3, true, 1, {29, 1, 2, 3, 4, 5, 6}, {9, 10, 11, 12, 13, 0},
     {{0, 0, 29, TMonthCell::Previous}, {5, 0, 4, TMonthCell::Next}, {5, 6, 10, TMonthCell::Next}}},
    // The Monday of the row decides: 2 March, week 9.
    {"March2016SundayFirst", 2016, 3, false, 2, {28, 29, 1, 2, 3, 4, 5}, {9, 10, 11, 12, 13, 0},
     {{0, 1, 29, TMonthCell::Previous}, {0, 2, 1, TMonthCell::Current}}},
    {"October2016LastRowStartsWithTheLastDay", 2016, 10, true, 5, {26, 27, 28, 29, 30, 1, 2},
     {39, 40, 41, 42, 43, 0}, {{5, 0, 31, TMonthCell::Current}, {5, 1, 1, TMonthCell::Next}}},
    // Day 1 is a Saturday in column 6; the row's number comes from day 2,
    // a Sunday, still week 39.
    {"October2016SundayFirstStartsOnSaturday", 2016, 10, false, 6, {25, 26, 27, 28, 29, 30, 1},
     {39, 40, 41, 42, 43, 44}, {{5, 1, 31, TMonthCell::Current}}},
    {"January2016StartsInWeek53OfTheYearBefore", 2016, 1, true, 4, {28, 29, 30, 31, 1, 2, 3},
     {53, 1, 2, 3, 4, 0}, {{0, 3, 31, TMonthCell::Previous}, {0, 4, 1, TMonthCell::Current}}},
    {"February2016HasNoLeadingCells", 2016, 2, true, 0, {1, 2, 3, 4, 5, 6, 7}, {5, 6, 7, 8, 0, 0},
     {{4, 0, 29, TMonthCell::Current}, {4, 1, 1, TMonthCell::Next}}},
    // 29 to 31 December 2025 belong to week 1 of 2026.
    {"December2025EndsInWeek1OfTheNextYear", 2025, 12, true, 0, {1, 2, 3, 4, 5, 6, 7}, {49, 50, 51, 52, 1, 0},
     {{4, 0, 29, TMonthCell::Current}, {4, 2, 31, TMonthCell::Current}, {4, 3, 1, TMonthCell::Next}}},
    {"December2025SundayFirstEndsInWeek1", 2025, 12, false, 1, {30, 1, 2, 3, 4, 5, 6}, {49, 50, 51, 52, 1, 0},
     {{4, 0, 28, TMonthCell::Current}, {4, 3, 31, TMonthCell::Current}}},
};

} // namespace

TEST(MonthGrid, ColumnsNeighbourDaysAndWeekNumbers) {
    for (const GridCase &c : kGrids) {
        SCOPED_TRACE(c.name);
        const TMonthGrid g = BuildMonthGrid(c.year, c.month, c.mondayFirst);
        EXPECT_EQ(g.firstColumn, c.firstColumn);
        EXPECT_EQ(Row(g, 0), c.firstRow);
        for (int r = 0; r < 6; ++r)
            EXPECT_EQ(g.weekNumbers[size_t(r)], c.weekNumbers[size_t(r)]) << "row " << r;
        for (const CellCheck &cell : c.cells) {
            EXPECT_EQ(g.cell(cell.row, cell.column).day, cell.day) << cell.row << "," << cell.column;
            EXPECT_EQ(g.cell(cell.row, cell.column).kind, cell.kind) << cell.row << "," << cell.column;
        }
        // Every day of the month exactly once, in order, from the first column on.
        int expected = 1;
        for (int i = 0; i < 42; ++i) {
            const TMonthCell &cell = g.cell(i / 7, i % 7);
            if (cell.kind != TMonthCell::Current)
                continue;
            EXPECT_EQ(i, c.firstColumn + expected - 1);
            EXPECT_EQ(cell.date, QDate(c.year, c.month, expected));
            ++expected;
        }
        EXPECT_EQ(expected - 1, QDate(c.year, c.month, 1).daysInMonth());
    }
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

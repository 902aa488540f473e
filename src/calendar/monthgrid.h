#pragma once
// The 6 x 7 day grid of one month with its week numbers: pure date logic,
// kept apart from the drawing so it can be checked on its own.

#include <QDate>
#include <array>

namespace tikvane {

struct TMonthCell {
    enum Kind { Previous, Current, Next };
    Kind kind = Current;
    int day = 0;           // the number shown
    QDate date;            // the date of a Current cell; invalid otherwise
};

struct TMonthGrid {
    std::array<TMonthCell, 42> cells;   // row-major, 6 rows of 7
    std::array<int, 6> weekNumbers{};   // ISO 8601 week of each row; 0 = none
    int firstColumn = 0;                // column of day 1
    const TMonthCell &cell(int row, int column) const { return cells[size_t(row * 7 + column)]; }
};

// mondayFirst: columns run Monday..Sunday, otherwise Sunday..Saturday.
// Year must lie in 1..9999.
TMonthGrid BuildMonthGrid(int year, int month, bool mondayFirst);

// ISO week day (1 Monday .. 7 Sunday) of column i of the header.
int WeekDayOfColumn(int column, bool mondayFirst);

// Monday-first when the locale's first day (1 Monday .. 7 Sunday, 0 when
// unreadable) is Monday; every other value draws Sunday-first.
inline bool IsMondayFirst(int firstDayOfWeek) { return firstDayOfWeek == 1; }

// The shown month after a step: -1 back, +1 forward; years roll over.
struct TShownMonth {
    int year = 0, month = 1;
    bool operator==(const TShownMonth &) const = default;
};
TShownMonth StepMonth(TShownMonth shown, int step);

} // namespace tikvane

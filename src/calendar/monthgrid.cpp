/*
 * Lays out one month as a 6 x 7 grid of day cells with an ISO week number per row, and moves the
 * shown month back or forward across year boundaries. BuildMonthGrid walks the rows with a running
 * day counter d, so the days after the month become Next cells numbered d - n, and the first row's
 * leading columns take the previous month's last days.
 */
#include "monthgrid.h"

namespace tikvane {

int WeekDayOfColumn(int column, bool mondayFirst) {
    if (mondayFirst)
        return column + 1;
    // Sunday-first: column 0 is Sunday (7), and columns 1..6 are Monday..Saturday, matching their
    // index.
    return column == 0 ? 7 : column;
}

TMonthGrid BuildMonthGrid(int year, int month, bool mondayFirst) {
    TMonthGrid grid;
    const QDate first(year, month, 1);
    const int n = first.daysInMonth();
    const int p = first.addMonths(-1).daysInMonth();
    const int firstDow = first.dayOfWeek();
    // A month starting on Wednesday (dayOfWeek 3) puts day 1 in column 2 Monday-first and column 3
    // Sunday-first; one starting on Sunday (7) gives 6 or 0.
    const int c1 = mondayFirst ? firstDow - 1 : firstDow % 7;
    grid.firstColumn = c1;

    int d = 1;
    for (int r = 0; r < 6; ++r) {
        // The Monday of the row decides the week; a row that starts on the
        // month's last day or after it gets no number.
        if (d < n)
            grid.weekNumbers[size_t(r)] = QDate(year, month, mondayFirst ? d : d + 1).weekNumber();
        for (int j = 0; j < 7; ++j) {
            TMonthCell &cell = grid.cells[size_t(r * 7 + j)];
            if (r == 0 && j < c1) {
                cell.kind = TMonthCell::Previous;
                // With a 31-day previous month and c1 = 3, columns 0..2 show 29, 30 and 31.
                cell.day = p - c1 + 1 + j;
            } else if (d <= n) {
                cell.kind = TMonthCell::Current;
                cell.day = d;
                cell.date = QDate(year, month, d);
                ++d;
            } else {
                cell.kind = TMonthCell::Next;
                cell.day = d - n;
                ++d;
            }
        }
    }
    return grid;
}

TShownMonth StepMonth(TShownMonth shown, int step) {
    int month = shown.month + step;
    int year = shown.year;
    // Month 1 with step -1 gives 0, which becomes December of the year before; the loops also
    // cover steps larger than 12.
    while (month < 1) {
        month += 12;
        --year;
    }
    while (month > 12) {
        month -= 12;
        ++year;
    }
    return {year, month};
}

} // namespace tikvane

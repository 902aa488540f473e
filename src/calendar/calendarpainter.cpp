/*
 * Builds one month's picture. Draw_Calendar copies the skin background, then draws the buttons in
 * their states, the title and year, the week-day row and the six-by-seven day grid, in that order,
 * through one CalendarTextPainter that keeps its canvases between calls. FormatCalendarDate turns
 * the skin's month format into the title. BuildMonthGrid supplies the cells, and the style chooses
 * colours for today, for weekends and for days of the neighbouring months.
 */
#include "calendarpainter.h"

#include "monthgrid.h"

#include <QPainter>

namespace tikvane {

namespace {

TSettingsText Look(const QString &font, int size, const TFontStyles &style, TColorValue color, TColorValue shadow) {
    return {font, size, style, color, shadow};
}

QString Capitalized(QString text, const QLocale &locale) {
    if (!text.isEmpty())
        text.replace(0, 1, locale.toUpper(text.left(1)));
    return text;
}

bool IsLetter(QChar c, char letter) {
    return c.toLower() == QLatin1Char(letter);
}

} // namespace

QString FormatCalendarDate(const QDate &date, const QString &format, const QLocale &locale) {
    QString out;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        // Text between a matching pair of ' or " is copied without the quotes. An unclosed quote
        // takes the rest of the format.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype end = format.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? format.size() : end;
            out += format.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        // A run counts repeats of one letter in either case. On 5 March 2024, "dd.mm.yy" splits
        // into dd . mm . yy and gives "05.03.24".
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run].toLower() == c.toLower())
            ++run;
        if (IsLetter(c, 'm')) {
            // Four or more m's give the long month name, three the short one, two a zero-padded
            // number and one the plain number.
            if (run >= 4)
                out += Capitalized(locale.standaloneMonthName(date.month(), QLocale::LongFormat), locale);
            else if (run == 3)
                out += Capitalized(locale.standaloneMonthName(date.month(), QLocale::ShortFormat), locale);
            else
                out += run == 2 ? QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0')) : QString::number(date.month());
        } else if (IsLetter(c, 'd')) {
            // The d's follow the same counts, but "ddd" and longer give weekday names rather than
            // the day of the month.
            if (run >= 4)
                out += locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
            else if (run == 3)
                out += locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
            else
                out += run == 2 ? QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0')) : QString::number(date.day());
        } else if (IsLetter(c, 'y')) {
            // One or two y's give the last two digits, zero-padded; three or more give the full
            // year.
            out += run <= 2 ? QStringLiteral("%1").arg(date.year() % 100, 2, 10, QLatin1Char('0')) : QString::number(date.year());
        } else {
            out += format.mid(i, run);
        }
        i += run;
    }
    return out;
}

QImage CalendarPainter::Draw_Calendar(const TLoadedCalendarSkin &skin, const TCalendarView &view) {
    if (!skin.isLoaded())
        return {};
    // The background is copied, so drawing never changes the skin's own picture and each call
    // starts from it.
    QImage picture = skin.BT.copy();
    QPainter p(&picture);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    drawButtons(p, skin, view.buttons);
    // Years outside 1..9999 have no calendar to draw.
    if (view.year >= 1 && view.year <= 9999) {
        drawTitle(p, skin, view);
        drawWeekDays(p, skin.style, view);
        drawGrid(p, skin, view);
    }
    p.end();
    return picture;
}

void CalendarPainter::drawButtons(QPainter &p, const TLoadedCalendarSkin &skin, const TButtonsState &state) {
    const TCalendarStyle &s = skin.style;
    // A button picture is chosen by its bs* state, and an unknown value gives the normal picture.
    // Only the top-left corner of the skin rectangle is used.
    p.drawImage(s.ButBack.topLeft(), skin.back.forState(state.bBack));
    p.drawImage(s.ButCenter.topLeft(), skin.center.forState(state.bCenter));
    p.drawImage(s.ButForward.topLeft(), skin.forward.forState(state.bForward));
    if (s.EnableClose && !skin.close.isNull())
        p.drawImage(s.ButClose.topLeft(), skin.close.forState(state.bClose));
}

void CalendarPainter::drawTitle(QPainter &p, const TLoadedCalendarSkin &skin, const TCalendarView &view) {
    const TCalendarStyle &s = skin.style;
    const QString title = FormatCalendarDate(QDate(view.year, view.month, 1), s.FormatMonth, view.locale);
    const TSettingsText month = Look(s.FontMonth, s.SizeMonth, s.StyleMonth, s.ColorMonth, s.ColorMonthShdw);
    const int w = m_text.measure(title, month);
    // The anchor is measured from the background's right edge. With width 200, MonthXY.x 60 and a
    // title 50 wide, "r" gives x 90, "l" gives 140 and "c" gives 115.
    const int anchor = skin.BT.width() - s.MonthXY.x();
    int x = 0;
    if (s.MonthAlign == QLatin1String("r"))
        x = anchor - w;
    else if (s.MonthAlign == QLatin1String("l"))
        x = anchor;
    else if (s.MonthAlign == QLatin1String("c"))
        x = anchor - w / 2;
    else
        x = INT_MIN;
    // Any other MonthAlign value leaves x at INT_MIN, and then no title is drawn.
    if (x != INT_MIN)
        m_text.draw(p, title, x, s.MonthXY.y(), month);

    if (s.EnableYear)
        m_text.draw(p, QString::number(view.year), s.YearXY.x(), s.YearXY.y(),
                    Look(s.FontYear, s.SizeYear, s.StyleYear, s.ColorYear, s.ColorYearShdw));
}

void CalendarPainter::drawWeekDays(QPainter &p, const TCalendarStyle &s, const TCalendarView &view) {
    for (int i = 0; i < 7; ++i) {
        // dow is 1..7, as QLocale::dayName takes it; 6 and 7 get the Saturday and Sunday colours.
        // With WeeksXY.x 10 and WeeksInc 25, the seventh name is placed at x 160.
        const int dow = WeekDayOfColumn(i, view.mondayFirst);
        TColorValue color = s.ColorWeeks, shadow = s.ColorWeeksShdw;
        if (dow == 6) {
            color = s.ColorWeekSat;
            shadow = s.ColorWeekSatShdw;
        } else if (dow == 7) {
            color = s.ColorWeekSun;
            shadow = s.ColorWeekSunShdw;
        }
        m_text.draw(p, view.locale.dayName(dow, QLocale::ShortFormat), i * s.WeeksInc + s.WeeksXY.x(), s.WeeksXY.y(),
                    Look(s.FontWeeks, s.SizeWeeks, s.StyleWeeks, color, shadow));
    }
}

void CalendarPainter::drawGrid(QPainter &p, const TLoadedCalendarSkin &skin, const TCalendarView &view) {
    const TCalendarStyle &s = skin.style;
    const TMonthGrid grid = BuildMonthGrid(view.year, view.month, view.mondayFirst);
    const TSettingsText disabled = Look(s.FontDays, s.SizeDays, s.StyleDays, s.ColorDisableDays, s.ColorDisableDaysShdw);
    const TSettingsText weekNumber = Look(s.FontNWeeks, s.SizeNWeeks, s.StyleNWeeks, s.ColorNWeeks, s.ColorNWeeksShdw);

    // One-digit numbers move right by half their width.
    auto shiftOf = [&](int day, const TSettingsText &look) {
        // A "7" measuring 12 pixels moves 6 pixels right.
        return day < 10 ? m_text.measure(QString::number(day), look) / 2 : 0;
    };

    for (int r = 0; r < 6; ++r) {
        // All six rows are always walked, and a row whose week number is 0 gets none.
        if (view.showWeekNumber && grid.weekNumbers[size_t(r)] != 0)
            m_text.draw(p, QString::number(grid.weekNumbers[size_t(r)]), s.WeeksNXY.x(), s.WeeksNXY.y() + r * s.WeeksNInc,
                        weekNumber);
        for (int j = 0; j < 7; ++j) {
            const TMonthCell &cell = grid.cell(r, j);
            const int x0 = s.DaysXY.x() + j * s.DaysIncX;
            const int y0 = s.DaysXY.y() + r * s.DaysIncY;
            const QString number = QString::number(cell.day);
            if (cell.kind == TMonthCell::Previous) {
                // The leading cells are drawn without the one-digit shift.
                if (view.showDaysFromNextPrevMonth)
                    m_text.draw(p, number, x0, y0, disabled);
                continue;
            }
            if (cell.kind == TMonthCell::Next) {
                if (view.showDaysFromNextPrevMonth)
                    m_text.draw(p, number, x0 + shiftOf(cell.day, disabled), y0, disabled);
                continue;
            }
            TSettingsText look = Look(s.FontDays, s.SizeDays, s.StyleDays, s.ColorDays, s.ColorDaysShdw);
            // Today's colours take precedence over the Saturday and Sunday colours.
            const bool isToday = cell.date == view.today;
            if (isToday) {
                look.color = s.ColorToday;
                look.shadow = s.ColorTodayShdw;
            } else if (cell.date.dayOfWeek() == 6) {
                look.color = s.ColorDaySat;
                look.shadow = s.ColorDaySatShdw;
            } else if (cell.date.dayOfWeek() == 7) {
                look.color = s.ColorDaySun;
                look.shadow = s.ColorDaySunShdw;
            }
            const QPoint marker(x0 + s.TodayOffset.x(), y0 + s.TodayOffset.y());
            // TodayIsFront decides whether the today picture goes under the day number or over it.
            if (isToday && !s.TodayIsFront)
                p.drawImage(marker, skin.today);
            m_text.draw(p, number, x0 + shiftOf(cell.day, look), y0, look);
            if (isToday && s.TodayIsFront)
                p.drawImage(marker, skin.today);
        }
    }
}

} // namespace tikvane

#pragma once
// Composes the calendar picture of one month from a loaded skin. Needs no
// window: the result is a QImage with per-pixel alpha.

#include "calendarskin.h"
#include "calendartext.h"

#include <QDate>
#include <QLocale>

namespace tikvane {

struct TButtonsState {
    int bBack = bsNormal, bCenter = bsNormal, bForward = bsNormal, bClose = bsNormal;
    bool operator==(const TButtonsState &) const = default;
};

struct TCalendarView {
    int year = 2000, month = 1;
    QDate today;
    bool mondayFirst = true;
    bool showWeekNumber = false;
    bool showDaysFromNextPrevMonth = true;
    TButtonsState buttons;
    QLocale locale;
};

// Delphi-style date format ("mmmm", "mmm yyyy", "dd.mm.yy", quoted
// literals) with the locale's month and day names.
QString FormatCalendarDate(const QDate &date, const QString &format, const QLocale &locale);

class CalendarPainter {
public:
    explicit CalendarPainter(bool keepTextCanvases = true) : m_text(keepTextCanvases) {}

    QImage Draw_Calendar(const TLoadedCalendarSkin &skin, const TCalendarView &view);

    // Forget kept canvases (a new skin brings new looks).
    void clear() { m_text.clear(); }
    CalendarTextPainter &text() { return m_text; }

private:
    void drawButtons(QPainter &p, const TLoadedCalendarSkin &skin, const TButtonsState &state);
    void drawTitle(QPainter &p, const TLoadedCalendarSkin &skin, const TCalendarView &view);
    void drawWeekDays(QPainter &p, const TCalendarStyle &s, const TCalendarView &view);
    void drawGrid(QPainter &p, const TLoadedCalendarSkin &skin, const TCalendarView &view);

    CalendarTextPainter m_text;
};

} // namespace tikvane

#pragma once
// The description of a calendar skin: section [calendar] of the skin's
// "settings.ini", read into one record each time the skin loads.

#include <QPoint>
#include <QRect>
#include <QString>

namespace tikvane {

// Style letters of a font: "b", "i", "u", "s" (lower case only).
struct TFontStyles {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool operator==(const TFontStyles &) const = default;
};

TFontStyles ParseFontStyle(const QString &text);

// A button rectangle as written in the skin: Left/Top place the image,
// Right/Bottom are the width and height of the area under the mouse.
struct TSkinRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    QPoint topLeft() const { return {Left, Top}; }
    QRect area() const { return {Left, Top, Right, Bottom}; }
};

// Windows colour 0x00BBGGRR; -1 means "no shadow" for shadow colours.
using TColorValue = qint32;
inline constexpr TColorValue kNoShadow = -1;

struct TCalendarStyle {
    QString FontDays = QStringLiteral("Arial");
    QString FontMonth = QStringLiteral("Arial");
    QString FontYear = QStringLiteral("Arial");
    QString FontWeeks = QStringLiteral("Arial");
    QString FontNWeeks = QStringLiteral("Arial");
    int SizeDays = 0, SizeMonth = 0, SizeYear = 0, SizeWeeks = 0, SizeNWeeks = 0;
    TFontStyles StyleDays, StyleMonth, StyleYear, StyleWeeks, StyleNWeeks;

    TColorValue ColorDays = 0, ColorDaySat = 0, ColorDaySun = 0, ColorDisableDays = 0;
    TColorValue ColorMonth = 0, ColorToday = 0, ColorWeeks = 0, ColorNWeeks = 0, ColorYear = 0;
    TColorValue ColorWeekSat = 0, ColorWeekSun = 0;
    TColorValue ColorDaysShdw = 0, ColorDaySatShdw = 0, ColorDaySunShdw = 0, ColorDisableDaysShdw = 0;
    TColorValue ColorMonthShdw = 0, ColorTodayShdw = 0, ColorWeeksShdw = 0, ColorNWeeksShdw = 0;
    TColorValue ColorYearShdw = 0, ColorWeekSatShdw = 0, ColorWeekSunShdw = 0;

    QString MonthAlign = QStringLiteral("r");
    QPoint YearXY, MonthXY, WeeksXY, WeeksNXY, DaysXY;
    TSkinRect ButBack, ButForward, ButCenter, ButClose;
    int DaysIncX = 0, DaysIncY = 0, WeeksInc = 0, WeeksNInc = 0;
    bool EnableYear = false;
    QString FormatMonth = QStringLiteral("mmmm");
    bool TodayIsFront = false;
    QPoint TodayOffset;
    bool EnableGfxCalendar = false;   // read, not drawn
    QPoint GfxCalendarOffset;         // read, not drawn
    bool EnableClose = false;
};

// The mouse areas of the four skin buttons. The close area is empty and
// off the window when the skin has no close button.
struct TButtonAreas {
    QRect back, center, forward, close;
};

// Bounds of what a skin may ask for; a skin beyond any of them is refused
// like a broken one. Real skins stay far inside.
inline constexpr int kMaxSkinTextLength = 64;     // font names, formats, style letters
inline constexpr int kMaxSkinFontPoints = 144;
inline constexpr int kMaxSkinCoordinate = 16384;  // positions, steps, offsets, button sizes

struct TCalendarStyleResult {
    TCalendarStyle style;
    TButtonAreas areas;
    // False when a strict colour key holds something that is no number, a
    // value is beyond the bounds or the file is too large to read.
    bool valid = true;
};

// Whether every text, font size and coordinate is within the bounds.
bool StyleWithinBounds(const TCalendarStyle &style);

// Reads <calendarFolder>/<skin>/settings.ini. A missing file gives the
// defaults and is no error here.
TCalendarStyleResult ReadCalendarStyle(const QString &calendarFolder, const QString &skin);
TCalendarStyleResult ReadCalendarStyleFile(const QString &iniPath);

} // namespace tikvane

/*
 * Reads the "calendar" section of a skin's settings.ini into a TCalendarStyle through StyleReader,
 * derives the button areas from it and decides whether the skin is usable. A skin is valid only
 * when no strict colour was malformed, the file read without error, and every text, font size,
 * point, rectangle and step lies within the skin bounds. Integers are read with 0 as their
 * default, and texts fall back to the default style's values.
 */
#include "calendarstyle.h"

#include "common/inifile.h"
#include "common/valuetext.h"

#include <QDir>
#include <algorithm>

namespace tikvane {

TFontStyles ParseFontStyle(const QString &text) {
    TFontStyles s;
    // The letters are matched anywhere and case-sensitively: "bi" gives bold and italic, while "B"
    // gives nothing.
    s.bold = text.contains(QLatin1Char('b'));
    s.italic = text.contains(QLatin1Char('i'));
    s.underline = text.contains(QLatin1Char('u'));
    s.strikeOut = text.contains(QLatin1Char('s'));
    return s;
}

namespace {

class StyleReader {
public:
    explicit StyleReader(const IniFile::SectionReader &section) : m_section(section) {}

    int integer(const char *key) const { return m_section.readInteger(key, 0); }
    // Any non-zero number counts as true.
    bool boolean(const char *key) const { return integer(key) != 0; }
    QString text(const char *key, const QString &fallback) const { return m_section.readText(key, fallback); }
    QPoint point(const char *xKey, const char *yKey) const { return {integer(xKey), integer(yKey)}; }
    TSkinRect rect(const QByteArray &name) const {
        // A rect reads four keys, such as "ButBack.Left", "ButBack.Top", "ButBack.Right" and
        // "ButBack.Bottom".
        return {integer(name + ".Left"), integer(name + ".Top"), integer(name + ".Right"), integer(name + ".Bottom")};
    }
    // Lenient colours read as 0 when they are no number.
    TColorValue lenientColor(const char *key) const { return integer(key); }
    // Strict colours: missing is 0, present but no number spoils the skin.
    TColorValue strictColor(const char *key) {
        // The raw value is taken so that a missing key can be told apart from a present one that
        // is no number. Once m_valid is false it stays false for the whole style.
        const auto raw = m_section.value(key);
        if (!raw)
            return 0;
        const auto value = ParseInteger(*raw);
        if (!value) {
            m_valid = false;
            return 0;
        }
        return *value;
    }
    bool valid() const { return m_valid; }

private:
    IniFile::SectionReader m_section;
    bool m_valid = true;
};

TButtonAreas PlaceButtons(const TCalendarStyle &s) {
    TButtonAreas a;
    a.back = s.ButBack.area();
    a.center = s.ButCenter.area();
    a.forward = s.ButForward.area();
    // Without a close button, the area is an empty rectangle at -1,-1, which contains no point.
    a.close = s.EnableClose ? s.ButClose.area() : QRect(-1, -1, 0, 0);
    return a;
}

} // namespace

namespace {

bool TextWithinBounds(const QString &text) { return text.size() <= kMaxSkinTextLength; }

bool FontSizeWithinBounds(int points) { return points <= kMaxSkinFontPoints; }

// A coordinate passes when it lies within kMaxSkinCoordinate of zero on either side; the steps
// share this limit.
bool CoordinateWithinBounds(int value) { return value >= -kMaxSkinCoordinate && value <= kMaxSkinCoordinate; }

bool PointWithinBounds(const QPoint &p) { return CoordinateWithinBounds(p.x()) && CoordinateWithinBounds(p.y()); }

bool RectWithinBounds(const TSkinRect &r) {
    return CoordinateWithinBounds(r.Left) && CoordinateWithinBounds(r.Top) && CoordinateWithinBounds(r.Right)
           && CoordinateWithinBounds(r.Bottom);
}

} // namespace

bool StyleWithinBounds(const TCalendarStyle &s) {
    const QString texts[] = {s.FontDays, s.FontMonth, s.FontYear, s.FontWeeks, s.FontNWeeks, s.MonthAlign, s.FormatMonth};
    // Sizes of 0 and below take the default height.
    const int sizes[] = {s.SizeDays, s.SizeMonth, s.SizeYear, s.SizeWeeks, s.SizeNWeeks};
    const QPoint points[] = {s.YearXY, s.MonthXY, s.WeeksXY, s.WeeksNXY, s.DaysXY, s.TodayOffset, s.GfxCalendarOffset};
    const TSkinRect rects[] = {s.ButBack, s.ButForward, s.ButCenter, s.ButClose};
    const int steps[] = {s.DaysIncX, s.DaysIncY, s.WeeksInc, s.WeeksNInc};
    return std::all_of(std::begin(texts), std::end(texts), TextWithinBounds)
           && std::all_of(std::begin(sizes), std::end(sizes), FontSizeWithinBounds)
           && std::all_of(std::begin(points), std::end(points), PointWithinBounds)
           && std::all_of(std::begin(rects), std::end(rects), RectWithinBounds)
           && std::all_of(std::begin(steps), std::end(steps), CoordinateWithinBounds);
}

TCalendarStyleResult ReadCalendarStyleFile(const QString &iniPath) {
    IniFile ini(iniPath);
    // refresh reads the file before any section is taken. A read failure shows only through
    // readError at the end.
    ini.refresh();
    StyleReader r(ini.section("calendar"));
    TCalendarStyleResult result;
    TCalendarStyle &s = result.style;
    // The default style supplies only the font names, MonthAlign and FormatMonth.
    const TCalendarStyle d;

    s.FontDays = r.text("FontDays", d.FontDays);
    s.FontMonth = r.text("FontMonth", d.FontMonth);
    s.FontYear = r.text("FontYear", d.FontYear);
    s.FontWeeks = r.text("FontWeeks", d.FontWeeks);
    s.FontNWeeks = r.text("FontNWeeks", d.FontNWeeks);
    s.SizeDays = r.integer("SizeDays");
    s.SizeMonth = r.integer("SizeMonth");
    s.SizeYear = r.integer("SizeYear");
    s.SizeWeeks = r.integer("SizeWeeks");
    s.SizeNWeeks = r.integer("SizeNWeeks");
    s.StyleDays = ParseFontStyle(r.text("StyleDays", {}));
    s.StyleMonth = ParseFontStyle(r.text("StyleMonth", {}));
    s.StyleYear = ParseFontStyle(r.text("StyleYear", {}));
    s.StyleWeeks = ParseFontStyle(r.text("StyleWeeks", {}));
    s.StyleNWeeks = ParseFontStyle(r.text("StyleNWeeks", {}));

    // Which colours are strict decides whether a malformed value spoils the skin. A ColorDays of
    // "red" makes the skin invalid, while a ColorMonth of "red" just reads as 0.
    s.ColorDays = r.strictColor("ColorDays");
    s.ColorDaySat = r.strictColor("ColorDaySat");
    s.ColorDaySun = r.strictColor("ColorDaySun");
    s.ColorDisableDays = r.strictColor("ColorDisableDays");
    s.ColorMonth = r.lenientColor("ColorMonth");
    s.ColorToday = r.strictColor("ColorToday");
    s.ColorWeeks = r.lenientColor("ColorWeeks");
    s.ColorNWeeks = r.lenientColor("ColorNWeeks");
    s.ColorYear = r.strictColor("ColorYear");
    s.ColorWeekSat = r.lenientColor("ColorWeekSat");
    s.ColorWeekSun = r.lenientColor("ColorWeekSun");
    s.ColorDaysShdw = r.strictColor("ColorDaysShdw");
    s.ColorDaySatShdw = r.strictColor("ColorDaySatShdw");
    s.ColorDaySunShdw = r.strictColor("ColorDaySunShdw");
    s.ColorDisableDaysShdw = r.strictColor("ColorDisableDaysShdw");
    s.ColorMonthShdw = r.lenientColor("ColorMonthShdw");
    s.ColorTodayShdw = r.strictColor("ColorTodayShdw");
    s.ColorWeeksShdw = r.lenientColor("ColorWeeksShdw");
    s.ColorNWeeksShdw = r.lenientColor("ColorNWeeksShdw");
    s.ColorYearShdw = r.strictColor("ColorYearShdw");
    s.ColorWeekSatShdw = r.lenientColor("ColorWeekSatShdw");
    s.ColorWeekSunShdw = r.lenientColor("ColorWeekSunShdw");

    s.MonthAlign = r.text("MonthAlign", d.MonthAlign);
    // Key spellings differ between points ("YearXY.X", "MonthX", "TodayOffset.x"), and each key is
    // looked up exactly as written here.
    s.YearXY = r.point("YearXY.X", "YearXY.Y");
    s.MonthXY = r.point("MonthX", "MonthY");
    s.WeeksXY = r.point("WeeksX", "WeeksY");
    s.WeeksNXY = r.point("WeeksNX", "WeeksNY");
    s.DaysXY = r.point("DaysX", "DaysY");
    s.ButBack = r.rect("ButBack");
    s.ButForward = r.rect("ButForward");
    s.ButCenter = r.rect("ButCenter");
    s.ButClose = r.rect("ButClose");
    s.DaysIncX = r.integer("DaysIncX");
    s.DaysIncY = r.integer("DaysIncY");
    s.WeeksInc = r.integer("WeeksInc");
    s.WeeksNInc = r.integer("WeeksNInc");
    s.EnableYear = r.boolean("EnableYear");
    s.FormatMonth = r.text("FormatMonth", d.FormatMonth);
    s.TodayIsFront = r.boolean("TodayIsFront");
    s.TodayOffset = r.point("TodayOffset.x", "TodayOffset.y");
    s.EnableGfxCalendar = r.boolean("EnableGfxCalendar");
    s.GfxCalendarOffset = r.point("GfxCalendarOffset.x", "GfxCalendarOffset.y");
    s.EnableClose = r.boolean("EnableClose");

    // The areas are derived before the validity check, so an invalid result still carries them.
    result.areas = PlaceButtons(s);
    // Each check catches something different: r.valid a malformed strict colour, readError a file
    // that failed to read, and StyleWithinBounds an out-of-range value.
    result.valid = r.valid() && ini.readError().isEmpty() && StyleWithinBounds(s);
    return result;
}

TCalendarStyleResult ReadCalendarStyle(const QString &calendarFolder, const QString &skin) {
    // With folder "/cal" and skin "blue", the path is "/cal/blue/settings.ini".
    return ReadCalendarStyleFile(QDir(calendarFolder).filePath(skin + QStringLiteral("/settings.ini")));
}

} // namespace tikvane

// Reading a skin's description, listing the installed skins and loading
// a skin's pictures.

#include "calendar/calendarskin.h"
#include "calendar/calendarstyle.h"
#include "calendarfixture.h"

using namespace tikvane;
using namespace tikvane::test;

namespace {
// Writes `ini` as skin "S"'s settings.ini in a fresh folder. The folder is deleted on return,
// after the style has already been read.
TCalendarStyleResult ReadIni(const QByteArray &ini) {
    SkinFolder folder;
    folder.write(QStringLiteral("S"), QStringLiteral("settings.ini"), ini);
    return ReadCalendarStyle(folder.path(), QStringLiteral("S"));
}
} // namespace

TEST(CalendarStyle, MissingFileGivesTheDefaults) {
    SkinFolder folder;
    // A skin with no settings.ini still reads as valid, with default values. Close's area is (−1,
    // −1, 0, 0) rather than the back button's empty rectangle at the origin, because close is off
    // by default.
    const TCalendarStyleResult r = ReadCalendarStyle(folder.path(), QStringLiteral("Nothing"));
    EXPECT_TRUE(r.valid);
    EXPECT_EQ(r.style.FontDays, QStringLiteral("Arial"));
    EXPECT_EQ(r.style.FontNWeeks, QStringLiteral("Arial"));
    EXPECT_EQ(r.style.SizeMonth, 0);
    EXPECT_EQ(r.style.StyleDays, TFontStyles{});
    EXPECT_EQ(r.style.ColorDays, 0);
    EXPECT_EQ(r.style.ColorMonthShdw, 0);
    EXPECT_EQ(r.style.MonthAlign, QStringLiteral("r"));
    EXPECT_EQ(r.style.FormatMonth, QStringLiteral("mmmm"));
    EXPECT_EQ(r.style.DaysXY, QPoint(0, 0));
    EXPECT_FALSE(r.style.EnableYear);
    EXPECT_FALSE(r.style.TodayIsFront);
    EXPECT_FALSE(r.style.EnableClose);
    EXPECT_EQ(r.areas.back, QRect(0, 0, 0, 0));
    EXPECT_EQ(r.areas.close, QRect(-1, -1, 0, 0));
}

TEST(CalendarStyle, NumbersInDecimalAndHexadecimal) {
    // Numbers may be decimal, or hexadecimal with "$" or "0x", and may be negative. Text and empty
    // values read 0. Key names and the section name ignore case. For example, DaysY=$1F gives 31
    // and YEARXY.Y=$A gives 10, while the missing GfxCalendarOffset.y stays 0.
    const TCalendarStyleResult r = ReadIni(
        "[Calendar]\nDaysX=12\nDaysY=$1F\nDaysIncX=0x10\nDaysIncY=-3\nWeeksInc=twelve\nWeeksNInc=\n"
        "yearxy.x=7\nYEARXY.Y=$A\nTodayOffset.x=-2\nTodayOffset.y=0x3\nMonthX=5\nMonthY=6\n"
        "WeeksX=1\nWeeksY=2\nWeeksNX=3\nWeeksNY=4\nGfxCalendarOffset.x=9\nEnableGfxCalendar=1\n"
        "ColorDays=$0000FF\nColorYear=0xFF0000\nColorDisableDays=255\nColorToday=-1\n");
    ASSERT_TRUE(r.valid);
    const TCalendarStyle &s = r.style;
    EXPECT_EQ(s.DaysXY, QPoint(12, 31));
    EXPECT_EQ(s.DaysIncX, 16);
    EXPECT_EQ(s.DaysIncY, -3);
    EXPECT_EQ(s.WeeksInc, 0);
    EXPECT_EQ(s.WeeksNInc, 0);
    EXPECT_EQ(s.YearXY, QPoint(7, 10));
    EXPECT_EQ(s.TodayOffset, QPoint(-2, 3));
    EXPECT_EQ(s.MonthXY, QPoint(5, 6));
    EXPECT_EQ(s.WeeksXY, QPoint(1, 2));
    EXPECT_EQ(s.WeeksNXY, QPoint(3, 4));
    EXPECT_EQ(s.GfxCalendarOffset, QPoint(9, 0));
    EXPECT_TRUE(s.EnableGfxCalendar);
    EXPECT_EQ(s.ColorDays, 0xFF);
    EXPECT_EQ(s.ColorYear, 0xFF0000);
    EXPECT_EQ(s.ColorDisableDays, 255);
    EXPECT_EQ(s.ColorToday, -1);
}

TEST(CalendarStyle, FontsSizesAndTexts) {
    // Surrounding quotes are removed from FontMonth, and FontYear keeps the Arial default.
    // SizeYear=$C gives 12. Upper-case "B" sets no style, and EnableYear=2 counts as on.
    const TCalendarStyleResult r = ReadIni(
        "[calendar]\nFontDays=DejaVu Sans\nFontMonth=\"DejaVu Serif\"\nSizeDays=9\nSizeYear=$C\n"
        "StyleMonth=bi\nStyleDays=B\nMonthAlign=c\nFormatMonth=mmm yyyy\nEnableYear=2\nTodayIsFront=0\n");
    const TCalendarStyle &s = r.style;
    EXPECT_EQ(s.FontDays, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(s.FontMonth, QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(s.FontYear, QStringLiteral("Arial"));
    EXPECT_EQ(s.SizeDays, 9);
    EXPECT_EQ(s.SizeYear, 12);
    EXPECT_TRUE(s.StyleMonth.bold && s.StyleMonth.italic);
    EXPECT_EQ(s.StyleDays, TFontStyles{});
    EXPECT_EQ(s.MonthAlign, QStringLiteral("c"));
    EXPECT_EQ(s.FormatMonth, QStringLiteral("mmm yyyy"));
    EXPECT_TRUE(s.EnableYear);
    EXPECT_FALSE(s.TodayIsFront);
}

struct StyleLetters {
    const char *text;
    bool b, i, u, s;
};
// Names the case in test lists: the default would dump its bytes, pointers included.
void PrintTo(const StyleLetters &c, std::ostream *os) { *os << c.text; }

class FontStyleLetters : public ::testing::TestWithParam<StyleLetters> {};

// Only the lower-case letters b, i, u and s count, wherever they stand; every other letter is
// ignored. "bold" therefore gives bold alone and "xsyi" gives strike-out and italic.
TEST_P(FontStyleLetters, LowerCaseLettersAnywhere) {
    const StyleLetters &c = GetParam();
    const TFontStyles s = ParseFontStyle(QString::fromLatin1(c.text));
    EXPECT_EQ(s.bold, c.b);
    EXPECT_EQ(s.italic, c.i);
    EXPECT_EQ(s.underline, c.u);
    EXPECT_EQ(s.strikeOut, c.s);
}

INSTANTIATE_TEST_SUITE_P(Letters, FontStyleLetters,
                         ::testing::Values(StyleLetters{"", false, false, false, false},
                                           StyleLetters{"bu", true, false, true, false},
                                           StyleLetters{"B", false, false, false, false},
                                           StyleLetters{"BIUS", false, false, false, false},
                                           StyleLetters{"bi", true, true, false, false},
                                           StyleLetters{"xsyi", false, true, false, true},
                                           StyleLetters{"bold", true, false, false, false}));

// Strict colours spoil the skin when present but no number; lenient ones
// read as 0.
struct ColorKey {
    const char *key;
    bool strict;
};
void PrintTo(const ColorKey &c, std::ostream *os) { *os << c.key; }

class ColorKeyClass : public ::testing::TestWithParam<ColorKey> {};

TEST_P(ColorKeyClass, EmptyOrWrongValue) {
    const ColorKey &c = GetParam();
    // An empty value, a word and a number with a suffix each spoil a strict key's skin but leave a
    // lenient key's skin valid. A proper hexadecimal value is valid for every key.
    for (const char *bad : {"", "red", "12px"}) {
        const TCalendarStyleResult r = ReadIni(QByteArray("[calendar]\n") + c.key + "=" + bad + "\n");
        EXPECT_EQ(r.valid, !c.strict) << c.key << "='" << bad << "'";
    }
    const TCalendarStyleResult good = ReadIni(QByteArray("[calendar]\n") + c.key + "=$00FF00\n");
    EXPECT_TRUE(good.valid) << c.key;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ColorKeyClass,
    ::testing::Values(ColorKey{"ColorDays", true}, ColorKey{"ColorDaysShdw", true}, ColorKey{"ColorDaySat", true},
                      ColorKey{"ColorDaySun", true}, ColorKey{"ColorDaySatShdw", true},
                      ColorKey{"ColorDaySunShdw", true}, ColorKey{"ColorDisableDays", true},
                      ColorKey{"ColorDisableDaysShdw", true}, ColorKey{"ColorToday", true},
                      ColorKey{"ColorTodayShdw", true}, ColorKey{"ColorYear", true}, ColorKey{"ColorYearShdw", true},
                      ColorKey{"ColorMonth", false}, ColorKey{"ColorMonthShdw", false}, ColorKey{"ColorWeeks", false},
                      ColorKey{"ColorWeeksShdw", false}, ColorKey{"ColorNWeeks", false},
                      ColorKey{"ColorNWeeksShdw", false}, ColorKey{"ColorWeekSat", false},
                      ColorKey{"ColorWeekSun", false}, ColorKey{"ColorWeekSatShdw", false},
                      ColorKey{"ColorWeekSunShdw", false}),
    [](const auto &info) { return std::string(info.param.key); });

TEST(CalendarStyle, ButtonRectanglesAreCornerAndSize) {
    const QByteArray buttons = "ButBack.Left=10\nButBack.Top=5\nButBack.Right=20\nButBack.Bottom=18\n"
                               "ButForward.Left=100\nButForward.Top=5\nButForward.Right=21\nButForward.Bottom=19\n"
                               "ButCenter.Left=$32\nButCenter.Top=6\nButCenter.Right=22\nButCenter.Bottom=17\n"
                               "ButClose.Left=180\nButClose.Top=2\nButClose.Right=16\nButClose.Bottom=16\n";
    // Right and Bottom are read as width and height: ButBack's 10, 5, 20, 18 becomes QRect(10, 5,
    // 20, 18), covering x 10–29. ButCenter.Left=$32 gives 50.
    const TCalendarStyleResult off = ReadIni("[calendar]\n" + buttons);
    EXPECT_EQ(off.areas.back, QRect(10, 5, 20, 18));
    EXPECT_EQ(off.areas.forward, QRect(100, 5, 21, 19));
    EXPECT_EQ(off.areas.center, QRect(50, 6, 22, 17));
    EXPECT_EQ(off.style.ButBack.topLeft(), QPoint(10, 5));
    EXPECT_EQ(off.areas.close, QRect(-1, -1, 0, 0)) << "no close area without EnableClose";
    // The close area is taken from the keys only when EnableClose=1.
    const TCalendarStyleResult on = ReadIni("[calendar]\nEnableClose=1\n" + buttons);
    EXPECT_EQ(on.areas.close, QRect(180, 2, 16, 16));
}

TEST(CalendarSkins, ListsDirectSubfoldersWithBothFiles) {
    SkinFolder folder;
    // A skin needs both settings.ini and calendar.png in a direct subfolder. Names with spaces or
    // "&" are listed. Neither a nested folder nor the skins folder itself counts. The listing is
    // sorted because its order is not fixed.
    WritePlainSkin(folder, QStringLiteral("Complete"), "[calendar]\n");
    WritePlainSkin(folder, QStringLiteral("Rock & Roll"), "[calendar]\n");
    folder.write(QStringLiteral("NoIni"), QStringLiteral("calendar.png"), PngOf(Filled(10, 10, Qt::red)));
    folder.write(QStringLiteral("NoPicture"), QStringLiteral("settings.ini"), "[calendar]\n");
    // A skin nested in another folder is no skin of its own.
    WritePlainSkin(folder, QStringLiteral("Group/Nested"), "[calendar]\n");
    folder.write(QStringLiteral("."), QStringLiteral("calendar.png"), PngOf(Filled(10, 10, Qt::red)));
    folder.write(QStringLiteral("."), QStringLiteral("settings.ini"), "[calendar]\n");

    QStringList skins = ListCalendarSkins(folder.path());
    skins.sort();
    EXPECT_EQ(skins, (QStringList{QStringLiteral("Complete"), QStringLiteral("Rock & Roll")}));
}

TEST(CalendarSkins, ShippedSkinsAreListedAndLoad) {
    QStringList skins = ListCalendarSkins(ShippedCalendars());
    skins.sort();
    // Exactly three skins ship. Each loads, with a today picture and a background in premultiplied
    // ARGB32.
    EXPECT_EQ(skins, (QStringList{QStringLiteral("Black"), QStringLiteral("Glass"), QStringLiteral("Paper")}));
    for (const QString &name : skins) {
        TLoadedCalendarSkin skin;
        ASSERT_TRUE(LoadCalendarSkin(ShippedCalendars(), name, skin)) << name.toStdString();
        EXPECT_FALSE(skin.today.isNull());
        EXPECT_EQ(skin.BT.format(), QImage::Format_ARGB32_Premultiplied);
    }
}

TEST(CalendarSkins, CloseImagesOnlyWhenTheSkinHasCloseButton) {
    SkinFolder folder;
    WritePlainSkin(folder, QStringLiteral("S"), "[calendar]\nEnableClose=0\n");
    for (const char *state : {"normal", "hover", "down"})
        folder.remove(QStringLiteral("S"), QStringLiteral("close_%1.png").arg(QLatin1String(state)));
    TLoadedCalendarSkin skin;
    // Without EnableClose the close pictures may be missing and stay null. With EnableClose=1 the
    // same folder fails to load, and the skin is left unloaded.
    EXPECT_TRUE(LoadCalendarSkin(folder.path(), QStringLiteral("S"), skin));
    EXPECT_TRUE(skin.close.isNull());

    folder.write(QStringLiteral("S"), QStringLiteral("settings.ini"), "[calendar]\nEnableClose=1\n");
    EXPECT_FALSE(LoadCalendarSkin(folder.path(), QStringLiteral("S"), skin));
    EXPECT_FALSE(skin.isLoaded());
}

class BrokenSkin : public ::testing::TestWithParam<const char *> {};

TEST_P(BrokenSkin, FailsToLoadAndLeavesNoSkin) {
    SkinFolder folder;
    WritePlainSkin(folder, QStringLiteral("Good"), "[calendar]\n");
    WritePlainSkin(folder, QStringLiteral("S"), "[calendar]\n");
    const QString fault = QLatin1String(GetParam());
    if (fault == QLatin1String("strict colour"))
        folder.write(QStringLiteral("S"), QStringLiteral("settings.ini"), "[calendar]\nColorDays=\n");
    else if (fault.startsWith(QLatin1String("garbage ")))
        folder.write(QStringLiteral("S"), fault.mid(8), "this is no PNG");
    else
        folder.remove(QStringLiteral("S"), fault);

    TLoadedCalendarSkin skin;
    // "Good" is loaded first, so the failed load must clear a skin that was already loaded, not
    // just leave an empty one empty.
    ASSERT_TRUE(LoadCalendarSkin(folder.path(), QStringLiteral("Good"), skin));
    EXPECT_FALSE(LoadCalendarSkin(folder.path(), QStringLiteral("S"), skin));
    EXPECT_FALSE(skin.isLoaded()) << "a failed load frees what was loaded";
    EXPECT_TRUE(skin.back.isNull());
}

INSTANTIATE_TEST_SUITE_P(Faults, BrokenSkin,
                         ::testing::Values("strict colour", "back_hover.png", "forward_down.png", "center_normal.png",
                                           "today.png", "calendar.png", "garbage calendar.png",
                                           "garbage back_normal.png"));

// The calendar picture: golden images of the grid, the text shadow, the
// month title's alignment, today's marker, and that kept canvases give the
// very same picture as drawing everything anew.

#include "calendar/calendarpainter.h"
#include "calendarfixture.h"

#include <QFontInfo>
#include <QPainter>

using namespace tikvane;
using namespace tikvane::test;

namespace {

// Fixes month names and date formats, so the pictures do not depend on the machine's locale.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

// Week numbers and days from the neighbouring months are on; individual tests switch them off when
// needed.
TCalendarView ViewOf(int year, int month, QDate today, bool mondayFirst) {
    TCalendarView v;
    v.year = year;
    v.month = month;
    v.today = today;
    v.mondayFirst = mondayFirst;
    v.showWeekNumber = true;
    v.showDaysFromNextPrevMonth = true;
    v.locale = kEnglish;
    return v;
}

TLoadedCalendarSkin Shipped(const QString &name) {
    TLoadedCalendarSkin skin;
    // EXPECT rather than ASSERT: a failed load is recorded, and an unloaded skin is still
    // returned.
    EXPECT_TRUE(LoadCalendarSkin(ShippedCalendars(), name, skin)) << name.toStdString();
    return skin;
}

// Bounding box of pixels that differ from `background` inside `band`.
QRect InkBox(const QImage &image, QColor background, QRect band) {
    // Unites 1×1 rectangles of every pixel that differs exactly from `background`, so anti-aliased
    // edges count too. Pixels at (3, 4) and (7, 2) give QRect(3, 2, 5, 3). If no pixel differs,
    // the result is an empty QRect.
    QRect box;
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x)
            if (image.pixelColor(x, y) != background)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

TEST(CalendarFonts, ShippedFontIsInstalled) {
    // Golden pictures are drawn in DejaVu Sans; a machine without it would
    // silently substitute another face.
    TSettingsText look{QStringLiteral("DejaVu Sans"), 9, {}, 0, 0};
    // QFontInfo reports the family actually matched, not the one asked for.
    EXPECT_EQ(QFontInfo(CalendarFont(look)).family(), QStringLiteral("DejaVu Sans"));
}

struct GoldenCase {
    const char *name;
    int year, month;
    QDate today;
    bool mondayFirst;
};
// Names the case in test lists: the default would dump its bytes, pointers included.
void PrintTo(const GoldenCase &c, std::ostream *os) { *os << c.name; }

class CalendarGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(CalendarGolden, GridMatchesGoldenPicture) {
    const GoldenCase &c = GetParam();
    const TLoadedCalendarSkin skin = Shipped(QStringLiteral("Black"));
    CalendarPainter painter;
    const QImage picture = painter.Draw_Calendar(skin, ViewOf(c.year, c.month, c.today, c.mondayFirst));
    // The golden file is named after the case, as in "march2016_monday.png" in GoldenDir.
    ExpectGoldenPicture(picture, GoldenDir() + QStringLiteral("/%1.png").arg(QLatin1String(c.name)), 48, 12);
}

INSTANTIATE_TEST_SUITE_P(
    Months, CalendarGolden,
    ::testing::Values(GoldenCase{"march2016_monday", 2016, 3, QDate(2016, 3, 15), true},
                      GoldenCase{"march2016_sunday", 2016, 3, QDate(2016, 3, 15), false},
                      GoldenCase{"october2016_monday", 2016, 10, QDate(2016, 10, 31), true},
                      GoldenCase{"january2016_monday", 2016, 1, QDate(2016, 1, 1), true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CalendarDraw, KeptCanvasesGiveTheSamePicture) {
    // Hovering redraws everything; kept canvases must not change a pixel.
    for (const char *name : {"Black", "Paper", "Glass"}) {
        const TLoadedCalendarSkin skin = Shipped(QLatin1String(name));
        // `kept` keeps its canvases between draws and `fresh` draws everything anew. The first
        // draw of each month fills kept's canvases; the second, with changed button states, is
        // compared pixel by pixel. Months alternate Monday-first (even months) and Sunday-first.
        CalendarPainter kept(true), fresh(false);
        for (int month : {1, 2, 7, 12}) {
            TCalendarView view = ViewOf(2024, month, QDate(2024, month, 9), month % 2 == 0);
            kept.Draw_Calendar(skin, view);   // fills the kept canvases
            view.buttons.bForward = bsHover;
            view.buttons.bClose = bsDown;
            EXPECT_EQ(CountDifferentPixels(kept.Draw_Calendar(skin, view), fresh.Draw_Calendar(skin, view)), 0)
                << name << " month " << month;
        }
    }
}

TEST(CalendarDraw, ButtonStatesChangeOnlyTheirButton) {
    const TLoadedCalendarSkin skin = Shipped(QStringLiteral("Black"));
    CalendarPainter painter;
    TCalendarView view = ViewOf(2016, 3, QDate(2016, 3, 15), true);
    const QImage normal = painter.Draw_Calendar(skin, view);
    view.buttons.bBack = bsHover;
    const QImage hover = painter.Draw_Calendar(skin, view);
    const QRect area = skin.areas.back;
    // Hover must change something inside the back button's area.
    EXPECT_GT(CountDifferentPixels(normal.copy(area), hover.copy(area)), 0);
    QImage outside = hover;
    {
        QPainter p(&outside);
        // Source mode copies the normal area's pixels, alpha included, instead of blending them.
        // The patched picture must then equal the normal one, which proves that no pixel outside
        // the area changed.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(area.topLeft(), normal.copy(area));
    }
    EXPECT_EQ(CountDifferentPixels(outside, normal), 0);
}

TEST(CalendarText, ShadowLiesOnePixelAboveAndSpreads) {
    CalendarTextPainter text(false);
    TSettingsText look{QStringLiteral("DejaVu Sans"), 10, {}, 0xFFFFFF, 0};
    TSettingsText plain = look;
    plain.shadow = kNoShadow;
    // The same text "28" with and without a shadow. The shadow's ink starts one row higher than
    // the text's and is wider.
    const QImage withShadow = text.canvas(QStringLiteral("28"), look);
    const QImage without = text.canvas(QStringLiteral("28"), plain);
    const QRect shadowBox = InkBox(withShadow, Qt::transparent, withShadow.rect());
    const QRect textBox = InkBox(without, Qt::transparent, without.rect());
    ASSERT_FALSE(textBox.isEmpty());
    EXPECT_EQ(textBox.top(), shadowBox.top() + 1);
    EXPECT_GT(shadowBox.width(), textBox.width());
    // The shadow is translucent black: no pixel of it is fully opaque
    // where the text does not cover it.
    int opaqueShadow = 0;
    // Only the rows above the text's top hold shadow alone. None of those pixels may have alpha
    // above 191.
    for (int y = shadowBox.top(); y < textBox.top(); ++y)
        for (int x = shadowBox.left(); x <= shadowBox.right(); ++x)
            opaqueShadow += qAlpha(withShadow.pixel(x, y)) > 191;
    EXPECT_EQ(opaqueShadow, 0);
}

// Measured on the pictures: every canvas holds its whole text and shadow
// with room to spare, grows with the text, and the width the layout uses
// is the width the text covers.
TEST(CalendarText, CanvasSizeFollowsTheText) {
    // For each text and look, the ink must leave a free column on both sides and a free bottom
    // row; the top row may be touched. Measured width must be within 3 pixels of the plain text's
    // ink width. Canvas widths must grow strictly from "1" to "31" to "September 2016".
    CalendarTextPainter text;
    const TSettingsText shadowed{QStringLiteral("DejaVu Sans"), 9, {}, 0xFFFFFF, 0};
    TSettingsText plain = shadowed;
    plain.shadow = kNoShadow;
    int lastWidth = 0;
    for (const QString &s : {QStringLiteral("1"), QStringLiteral("31"), QStringLiteral("September 2016")}) {
        for (const TSettingsText &look : {plain, shadowed}) {
            const QImage canvas = text.canvas(s, look);
            const QRect ink = InkBox(canvas, Qt::transparent, canvas.rect());
            ASSERT_FALSE(ink.isEmpty()) << s.toStdString();
            EXPECT_TRUE(canvas.rect().adjusted(1, 0, -1, -1).contains(ink))
                << s.toStdString() << ": ink " << ink.x() << "," << ink.y() << " " << ink.width() << "x"
                << ink.height() << " on a canvas of " << canvas.width() << "x" << canvas.height();
        }
        const QImage canvas = text.canvas(s, plain);
        EXPECT_NEAR(InkBox(canvas, Qt::transparent, canvas.rect()).width(), text.measure(s, plain), 3)
            << s.toStdString();
        EXPECT_GT(canvas.width(), lastWidth) << s.toStdString();
        lastWidth = canvas.width();
    }
}

class MonthTitle : public ::testing::TestWithParam<const char *> {};

TEST_P(MonthTitle, AlignsAtTheAnchorMeasuredFromTheRight) {
    const QByteArray align = GetParam();
    SkinFolder folder;
    // MonthX is measured from the right edge of the 200-pixel background. DaysY and WeeksY of 200
    // push the days and week names below the 160-pixel picture, so only the title inks the band
    // 0–40.
    WritePlainSkin(folder, QStringLiteral("T"),
                   "[calendar]\nFontMonth=DejaVu Sans\nSizeMonth=10\nColorMonth=$FF0000\nColorMonthShdw=-1\n"
                   "MonthX=80\nMonthY=10\nMonthAlign=" + align + "\nDaysY=200\nWeeksY=200\n");
    TLoadedCalendarSkin skin;
    ASSERT_TRUE(LoadCalendarSkin(folder.path(), QStringLiteral("T"), skin));
    CalendarPainter painter;
    // Today is 1 January 2000, so no today marker appears in March 2016.
    TCalendarView view = ViewOf(2016, 3, QDate(2000, 1, 1), true);
    view.showWeekNumber = false;
    const QImage picture = painter.Draw_Calendar(skin, view);
    const QRect ink = InkBox(picture, Qt::white, QRect(0, 0, 200, 40));
    // 200 − 80 + 5 = 125.
    const int anchor = 200 - 80 + 5;   // texts start 5 pixels into their canvas
    const int w = painter.text().measure(QStringLiteral("March"),
                                         {QStringLiteral("DejaVu Sans"), 10, {}, 0xFF0000, kNoShadow});
    // "r" puts the ink's right edge at 125, "l" its left edge, and "c" its left edge half the
    // measured width of "March" before 125. Upper-case "R" and unknown "x" must draw no title at
    // all.
    if (align == "r")
        EXPECT_NEAR(ink.right(), anchor, 3);
    else if (align == "l")
        EXPECT_NEAR(ink.left(), anchor, 3);
    else if (align == "c")
        EXPECT_NEAR(ink.left(), anchor - w / 2, 3);
    else
        EXPECT_TRUE(ink.isEmpty()) << "no title for an unknown alignment";
}

INSTANTIATE_TEST_SUITE_P(Alignments, MonthTitle, ::testing::Values("r", "l", "c", "R", "x"));

TEST(CalendarDraw, TodayMarkerUnderOrOverTheNumber) {
    for (bool front : {false, true}) {
        SkinFolder folder;
        // The today picture is 20×16 and red. The test counts blue pixels as the day number and
        // red ones as the marker.
        WritePlainSkin(folder, QStringLiteral("T"),
                       "[calendar]\nFontDays=DejaVu Sans\nSizeDays=10\nColorToday=$FF0000\nColorTodayShdw=-1\n"
                       "DaysX=10\nDaysY=10\nDaysIncX=26\nDaysIncY=22\nTodayOffset.x=-2\nTodayOffset.y=0\n"
                       "TodayIsFront=" + QByteArray(front ? "1" : "0") + "\n",
                       {200, 160}, Qt::white, Qt::red);
        TLoadedCalendarSkin skin;
        ASSERT_TRUE(LoadCalendarSkin(folder.path(), QStringLiteral("T"), skin));
        CalendarPainter painter;
        // With Monday first, 1 March 2016 falls on a Tuesday, so the 16th is a Wednesday in the
        // third row: row 2, column 2.
        TCalendarView view = ViewOf(2016, 3, QDate(2016, 3, 16), true);   // row 2, column 2
        view.showDaysFromNextPrevMonth = false;
        view.showWeekNumber = false;
        const QImage picture = painter.Draw_Calendar(skin, view);
        // The cell's corner is x = 10 + 2·26 − 2 = 60 (TodayOffset.x is −2) and y = 10 + 2·22 =
        // 54, sized like today.png.
        const QRect cell(10 + 2 * 26 - 2, 10 + 2 * 22, 20, 16);
        int blue = 0, red = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                blue += c.blue() > 200 && c.red() < 60;
                red += c.red() > 200 && c.blue() < 60;
            }
        EXPECT_GT(red, 0);
        // With TodayIsFront the marker is drawn over the number and hides it. Without it, more
        // than 10 number pixels must show.
        if (front)
            EXPECT_EQ(blue, 0) << "the marker covers the number";
        else
            EXPECT_GT(blue, 10) << "the number lies over the marker";
    }
}

TEST(CalendarDraw, SkinWithoutKeysDrawsBlackAtTheCorners) {
    SkinFolder folder;
    // Every key falls back to its default, so all positions are 0 and texts and shadows are black.
    WritePlainSkin(folder, QStringLiteral("Bare"), "[calendar]\n");
    TLoadedCalendarSkin skin;
    ASSERT_TRUE(LoadCalendarSkin(folder.path(), QStringLiteral("Bare"), skin));
    CalendarPainter painter;
    const QImage picture = painter.Draw_Calendar(skin, ViewOf(2016, 3, QDate(2016, 3, 15), true));
    const QRect ink = InkBox(picture, Qt::white, picture.rect());
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_LE(ink.top(), 6) << "everything at the top";
    EXPECT_LE(ink.left(), 8) << "day numbers at the left";
    // With the default right alignment at MonthX 0, the title reaches the last column.
    EXPECT_EQ(ink.right(), picture.width() - 1) << "title against the right edge";
    EXPECT_LT(ink.bottom(), 40);
    // Black texts with black shadows: no coloured pixel anywhere.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            ASSERT_TRUE(c.red() == c.green() && c.green() == c.blue()) << x << "," << y;
        }
}

// Sizes beyond the bounds refuse the skin (the hostile tests run such
// skins under a memory limit); the painter keeps its own bounds for
// looks that reach it some other way.
TEST(CalendarDraw, HugeFontSizesAreRefusedAndCanvasesStayBounded) {
    // Sizes of 1000000 and $7FFFFFFF refuse the skin and leave it unloaded; sizes of 144 load. A
    // picture drawn from the loaded skin keeps the background's size.
    SkinFolder folder;
    WritePlainSkin(folder, QStringLiteral("Huge"),
                   "[calendar]\nSizeDays=1000000\nSizeMonth=$7FFFFFFF\nSizeWeeks=-5\nFontDays=DejaVu Sans\n");
    WritePlainSkin(folder, QStringLiteral("Largest"), "[calendar]\nSizeDays=144\nSizeMonth=144\nSizeWeeks=-5\n");
    TLoadedCalendarSkin skin;
    EXPECT_FALSE(LoadCalendarSkin(folder.path(), QStringLiteral("Huge"), skin));
    EXPECT_FALSE(skin.isLoaded());
    ASSERT_TRUE(LoadCalendarSkin(folder.path(), QStringLiteral("Largest"), skin));
    CalendarPainter painter;
    const QImage picture = painter.Draw_Calendar(skin, ViewOf(2016, 3, QDate(2016, 3, 15), true));
    EXPECT_EQ(picture.size(), skin.BT.size());

    CalendarTextPainter &text = painter.text();
    // Even at size 1000000 the painter's own bound keeps a canvas at most 600 pixels high.
    EXPECT_LE(text.canvas(QStringLiteral("28"), {QStringLiteral("DejaVu Sans"), 1000000, {}, 0, 0}).height(), 2 * 300);
    // A text whose canvas would pass the bound is not drawn at all.
    const TSettingsText largest{QStringLiteral("DejaVu Sans"), 144, {}, 0, 0};
    const QString wide(400, QLatin1Char('W'));
    // 400 W's at size 144 do not fit, so the canvas comes back null, while "September 2016" fits
    // at the same size.
    EXPECT_FALSE(text.fits(wide, largest));
    EXPECT_TRUE(text.canvas(wide, largest).isNull());
    EXPECT_TRUE(text.fits(QStringLiteral("September 2016"), largest));
}

TEST(CalendarDraw, FormatMonthUsesDelphiLetters) {
    const QDate d(2016, 3, 5);
    // "mmmm" gives the full month name, "mmm" the short one, "yyyy" four digits, "dd" and "mm"
    // zero-padded numbers, and "yy" two digits. Quoted text is copied as it stands, and a single
    // "m" gives the unpadded month number.
    EXPECT_EQ(FormatCalendarDate(d, QStringLiteral("mmmm"), kEnglish), QStringLiteral("March"));
    EXPECT_EQ(FormatCalendarDate(d, QStringLiteral("mmm yyyy"), kEnglish), QStringLiteral("Mar 2016"));
    EXPECT_EQ(FormatCalendarDate(d, QStringLiteral("dd.mm.yy"), kEnglish), QStringLiteral("05.03.16"));
    EXPECT_EQ(FormatCalendarDate(d, QStringLiteral("'month' m"), kEnglish), QStringLiteral("month 3"));
}

TEST(CalendarDraw, YearsOutsideTheCalendarDrawOnlyTheSkin) {
    const TLoadedCalendarSkin skin = Shipped(QStringLiteral("Black"));
    CalendarPainter painter;
    // Year 0 here and 10000 below both lie outside the calendar. The expected picture is the
    // background with the normal back, centre and forward buttons at their style corners, and
    // nothing else.
    TCalendarView view = ViewOf(0, 1, QDate(2016, 3, 15), true);
    QImage expected = skin.BT.copy();
    {
        QPainter p(&expected);
        p.drawImage(skin.style.ButBack.topLeft(), skin.back.normal);
        p.drawImage(skin.style.ButCenter.topLeft(), skin.center.normal);
        p.drawImage(skin.style.ButForward.topLeft(), skin.forward.normal);
    }
    EXPECT_EQ(CountDifferentPixels(painter.Draw_Calendar(skin, view), expected), 0);
    view.year = 10000;
    EXPECT_EQ(CountDifferentPixels(painter.Draw_Calendar(skin, view), expected), 0);
}


// The item pictures: golden images of an item in each background state, and
// that the pictures are drawn for the screen's pixel ratio and the list's
// width rather than scaled.

#include "alarmui/alarmitempainter.h"
#include "listfixture.h"
#include "resources/alarmicons.h"
#include "support/contrast.h"
#include "support/golden.h"

#include <QFontInfo>

using namespace tikvane;
using namespace tikvane::test;

namespace {

QString GoldenDir() { return QStringLiteral(TIKVANE_ALARMLIST_GOLDEN_DIR); }

TEST(ItemPictures, TextIsDrawnInTheFaceTheGoldenPicturesUse) {
    // Without Tahoma the list falls back to DejaVu Sans, which every
    // machine of ours has; golden pictures are drawn in it.
    AlarmItemPainter painter;
    const QString family = QFontInfo(painter.smallFont()).family();
    EXPECT_TRUE(family == QLatin1String("DejaVu Sans") || family == QLatin1String("Tahoma")) << family.toStdString();
}

struct GoldenCase {
    const char *name;
    TDateTime due;
    bool on;
    bool selected;
    qreal ratio;
    ItemBackground background;
};
// Names the case in test lists: the default would dump its bytes, pointers included.
void PrintTo(const GoldenCase &c, std::ostream *os) { *os << c.name; }

class ItemGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(ItemGolden, MatchesGoldenPicture) {
    const GoldenCase &c = GetParam();
    if (QFontInfo(AlarmItemPainter().smallFont()).family() != QLatin1String("DejaVu Sans"))
        GTEST_SKIP() << "golden pictures are drawn in DejaVu Sans";
    RuntimeStrings::resetToEnglish();
    const AlarmItemTexts texts(TLanguageStrings::FromRuntimeStrings(), ListLocale(), 1);
    TAlarmItem item;
    item.assign(Item(QStringLiteral("1"), c.due, c.on, atOnce,
                     QStringLiteral("Call the dentist about the appointment on Thursday, and ask whether the "
                                    "check-up can move to the afternoon")));
    const ItemLook look = texts.Look(item, c.selected, ListNow());
    ASSERT_EQ(look.background, c.background);
    const QImage picture = AlarmItemPainter().Render(look, kDesignWidth, c.ratio).toImage();
    ASSERT_EQ(picture.size(), QSize(kDesignWidth, kItemHeight) * c.ratio);

    ExpectGoldenPicture(picture, GoldenDir() + QStringLiteral("/%1.png").arg(QLatin1String(c.name)), 48,
                        int(20 * c.ratio * c.ratio));
}

INSTANTIATE_TEST_SUITE_P(
    States, ItemGolden,
    ::testing::Values(
        GoldenCase{"item_plain", EncodeDateTime(2024, 6, 14, 7, 30), true, false, 1, ItemBackground::Plain},
        GoldenCase{"item_today", EncodeDateTime(2024, 6, 10, 11, 0), true, false, 1, ItemBackground::Today},
        GoldenCase{"item_tomorrow", EncodeDateTime(2024, 6, 11, 7, 30), true, false, 1, ItemBackground::Tomorrow},
        GoldenCase{"item_selected", EncodeDateTime(2024, 6, 10, 11, 0), true, true, 1, ItemBackground::Selected},
        GoldenCase{"item_off", EncodeDateTime(2024, 6, 10, 11, 0), false, false, 1, ItemBackground::Plain},
        GoldenCase{"item_today_x2", EncodeDateTime(2024, 6, 10, 11, 0), true, false, 2, ItemBackground::Today},
        GoldenCase{"item_off_x2", EncodeDateTime(2024, 6, 10, 11, 0), false, false, 2, ItemBackground::Plain}),
    [](const auto &info) { return std::string(info.param.name); });

QColor At(const QImage &image, int x, int y) { return image.pixelColor(x, y); }

TEST(ItemPictures, BackgroundsHaveTheirColoursAndSharpLinesAtDoubleRatio) {
    const struct {
        const char *name;
        QColor body;
    } cases[] = {{"ITEM", QColor(252, 252, 252)},
                 {"ITEMSEL", QColor(255, 245, 190)},
                 {"ITEMTODAY", QColor(163, 253, 205)},
                 {"ITEMTOMMOROW", QColor(217, 252, 232)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QPixmap pixmap = ListPicture(QLatin1String(c.name), kDesignWidth, 2);
        EXPECT_EQ(pixmap.deviceIndependentSize().toSize(), QSize(kDesignWidth, kItemHeight));
        const QImage image = pixmap.toImage();
        ASSERT_EQ(image.size(), QSize(910, 104));
        EXPECT_EQ(At(image, 400, 50), c.body);
        // The frame and the bottom line fill whole device pixels: no blur.
        const QColor frame(184, 185, 195);
        EXPECT_EQ(At(image, 400, 0), frame);
        EXPECT_EQ(At(image, 400, 1), frame);
        EXPECT_EQ(At(image, 400, 2), c.body);
        EXPECT_EQ(At(image, 0, 50), frame);
        EXPECT_EQ(At(image, 909, 50), frame);
        EXPECT_EQ(At(image, 400, 102), At(image, 400, 103));
        EXPECT_NE(At(image, 400, 103), c.body);
        EXPECT_EQ(At(image, 400, 101), c.body);
        // The light strip for the switch.
        EXPECT_NE(At(image, 40, 50), c.body);
    }
    EXPECT_TRUE(ListPicture(QStringLiteral("NOPE"), 100, 1).isNull());
}

TEST(ItemPictures, SwitchesAreGreenWhenOnAndGreyWhenOff) {
    const QImage on = ListPicture(QStringLiteral("ON"), 0, 2).toImage();
    const QImage off = ListPicture(QStringLiteral("OFF"), 0, 2).toImage();
    ASSERT_EQ(on.size(), QSize(44, 44));
    ASSERT_EQ(off.size(), QSize(44, 44));
    // The track left of the knob when on, right of it when off.
    EXPECT_EQ(At(on, 8, 22), QColor(0, 167, 50));
    const QColor grey = At(off, 36, 22);
    EXPECT_EQ(grey.red(), grey.green() - 3);
    EXPECT_LT(std::abs(grey.red() - grey.blue()), 16);
    EXPECT_EQ(At(on, 6, 4), QColor(Qt::white));
}

TEST(ItemPictures, TheItemFollowsTheWidthOfTheList) {
    RuntimeStrings::resetToEnglish();
    const AlarmItemTexts texts(TLanguageStrings::FromRuntimeStrings(), ListLocale(), 1);
    TAlarmItem item;
    item.assign(Item(QStringLiteral("1"), ListNow() + 3, true));
    const ItemLook look = texts.Look(item, false, ListNow());
    const QImage wide = AlarmItemPainter().Render(look, 640, 1).toImage();
    ASSERT_EQ(wide.size(), QSize(640, kItemHeight));
    // The icon keeps its distance from the right edge.
    EXPECT_EQ(AlarmItemPainter::IconLeft(640), 570);
    EXPECT_EQ(AlarmItemPainter::IconLeft(kDesignWidth), 385);
    EXPECT_EQ(AlarmItemPainter::MessageRect(kDesignWidth), QRect(218, 5, 167, 45));
    EXPECT_NE(At(wide, 594, 26), QColor(252, 252, 252));   // the clock icon
    EXPECT_EQ(At(wide, 440, 26), QColor(252, 252, 252));   // nothing stretched over the middle
}

TEST(ItemPictures, IconsAreDrawnForTheRatioNotScaled) {
    const QPixmap icon = AlarmIconPixmap(QStringLiteral("CLOCK"), 48, 2);
    EXPECT_EQ(icon.size(), QSize(96, 96));
    EXPECT_EQ(icon.devicePixelRatio(), 2);
    // An enlarged 48 px picture repeats every pixel twice; a drawing does not.
    const QImage image = icon.toImage().convertToFormat(QImage::Format_ARGB32);
    int differentNeighbours = 0;
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; x += 2)
            differentNeighbours += image.pixel(x, y) != image.pixel(x + 1, y);
    EXPECT_GT(differentNeighbours, 200);
    // An unknown name still draws something.
    EXPECT_FALSE(AlarmIconPixmap(QStringLiteral("no such icon"), 48, 1).toImage().isNull());
}

// Every text of an item reaches 4.5:1 on every background, measured on
// the drawn picture: the strongest ink of each line against the item's fill.
TEST(ItemPictures, EveryTextReachesAAContrastOnEveryBackground) {
    AlarmItemPainter painter;
    for (ItemBackground background :
         {ItemBackground::Plain, ItemBackground::Selected, ItemBackground::Today, ItemBackground::Tomorrow}) {
        ItemLook look;
        look.background = background;
        look.line1 = QStringLiteral("21:05");
        look.line2 = QStringLiteral("Daily, every day");
        look.line3 = QStringLiteral("After 2 hours 5 min.");
        look.message = QStringLiteral("Water the plants");
        const QImage picture = painter.Render(look, kDesignWidth, 1).toImage();
        const QColor fill = AlarmItemPainter::BodyColour(background);
        ASSERT_EQ(QColor(picture.pixel(kDesignWidth - 10, kItemHeight - 4)), fill);
        const struct {
            const char *what;
            QRect area;
        } texts[] = {
            {"time", QRect(52, 1, 120, 16)},
            {"schedule", QRect(52, 19, 120, 15)},
            {"time left", QRect(52, 37, 120, 13)},
            {"message", AlarmItemPainter::MessageRect(kDesignWidth).adjusted(0, 0, 0, -2)},
        };
        for (const auto &t : texts) {
            const QColor ink = StrongestInk(picture, t.area, fill);
            EXPECT_GE(ContrastRatio(ink, fill), kMinimumTextContrast)
                << t.what << " on " << PictureName(background).toStdString() << ": " << ink.name().toStdString()
                << " on " << fill.name().toStdString();
        }
    }
}

} // namespace

namespace {

// A dark pixel of the wake mark's colour family under the switch.
int WakeMarkPixels(const QImage &image, qreal ratio) {
    int count = 0;
    for (int y = int(39 * ratio); y < int(51 * ratio); ++y)
        for (int x = int(14 * ratio); x < int(30 * ratio); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.blue() > 120 && c.red() < 90 ? 1 : 0;
        }
    return count;
}

TEST(ItemPictures, AnAlarmThatWakesTheComputerIsMarkedSharplyUnderItsSwitch) {
    RuntimeStrings::resetToEnglish();
    const AlarmItemTexts texts(TLanguageStrings::FromRuntimeStrings(), ListLocale(), 1);
    struct Case {
        bool on, wakes, marked;
    } const cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
    for (const Case &c : cases) {
        TItemData data = Item(QStringLiteral("1"), ListNow() + 3, c.on);
        data.isWakeUp = c.wakes;
        TAlarmItem item;
        item.assign(data);
        const ItemLook look = texts.Look(item, false, ListNow());
        EXPECT_EQ(look.wakes, c.marked);
        for (const qreal ratio : {1.0, 2.0}) {
            const QImage image = AlarmItemPainter().Render(look, kDesignWidth, ratio).toImage();
            EXPECT_EQ(WakeMarkPixels(image, ratio) > 0, c.marked) << c.on << c.wakes << ratio;
        }
    }
    // Drawn for the ratio: twice the pixels at double ratio, not a scaled copy.
    TItemData data = Item(QStringLiteral("1"), ListNow() + 3, true);
    data.isWakeUp = true;
    TAlarmItem item;
    item.assign(data);
    const ItemLook look = texts.Look(item, false, ListNow());
    const int one = WakeMarkPixels(AlarmItemPainter().Render(look, kDesignWidth, 1).toImage(), 1);
    const int two = WakeMarkPixels(AlarmItemPainter().Render(look, kDesignWidth, 2).toImage(), 2);
    EXPECT_GT(two, 3 * one);
}

// The list learns it from the alarm's events.
TEST(ItemPictures, TheWakeFlagComesWithTheAlarm) {
    TAlarmRecord r;
    r.id = QStringLiteral("1");
    r.isWakeUp = true;
    EXPECT_TRUE(TItemData::FromRecord(r).isWakeUp);
    r.isWakeUp = false;
    EXPECT_FALSE(TItemData::FromRecord(r).isWakeUp);
}

} // namespace

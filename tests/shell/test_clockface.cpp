// What the clock shows and how the component behaves as a window.

#include "shell/clockface.h"
#include "shell/skinclock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QPainter>
#include <QTest>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace tikvane;

namespace {

// Skins are read from a Skins folder next to the test binary, and the tests that use new10 and lcd
// need those folders there.
QString skinsFolder() { return QCoreApplication::applicationDirPath() + QStringLiteral("/Skins/"); }

// The uptime is 172800 + 10800 + 240 + 5 = 183845 s, and it shows as "Up 2d 03:04" with the
// seconds dropped.
TClockReadings at(int h, int m, int s, QDate d = QDate(2024, 5, 24)) {
    TClockReadings r;
    r.now = QDateTime(d, QTime(h, m, s));
    r.upTimeSeconds = 2 * 86400 + 3 * 3600 + 4 * 60 + 5;
    r.memoryLoad = 42;
    return r;
}

TEST(ClockFace, TimeIn24And12HourFormWithAndWithoutSeconds) {
    // In 12-hour form hour 0 shows as 12 AM, 13 shows as 1 with no leading zero, and noon is PM;
    // the 24-hour form pads the hour to two digits and has no half.
    struct Case { bool hour12, seconds; int h, m, s; const char *time; TDayHalf half; } cases[] = {
        {false, false, 9, 5, 7, "09:05", TDayHalf::None},
        {false, true, 23, 59, 58, "23:59:58", TDayHalf::None},
        {true, false, 0, 15, 0, "12:15", TDayHalf::Am},
        {true, true, 13, 7, 9, "1:07:09", TDayHalf::Pm},
        {true, false, 12, 0, 0, "12:00", TDayHalf::Pm},
    };
    for (const auto &c : cases) {
        TClockOptions o;
        o.hour12 = c.hour12;
        o.seconds = c.seconds;
        // A fixed English locale keeps names such as "Friday" and the AM/PM split independent of
        // the machine.
        const TClockFace f = ComputeClockFace(o, at(c.h, c.m, c.s), {}, QLocale(QLocale::English));
        EXPECT_EQ(f.time, c.time);
        EXPECT_EQ(f.half, c.half) << c.time;
    }
}

TEST(ClockFace, LinesFollowTheOptions) {
    TClockOptions o;
    o.date = true;
    o.week = true;
    o.upTime = true;
    o.memory = true;
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    TClockFace f = ComputeClockFace(o, at(10, 0, 0), {}, en);
    // Lines come in a fixed order: date, day of the week, uptime, memory.
    EXPECT_EQ(f.lines, (QStringList{en.toString(QDate(2024, 5, 24), QLocale::ShortFormat), "Friday",
                                    "Up 2d 03:04", "Mem 42%"}));
    // Default options with date and week off give no lines, so uptime and memory are off unless
    // asked for.
    o = TClockOptions{};
    o.date = false;
    o.week = false;
    f = ComputeClockFace(o, at(10, 0, 0), {}, en);
    EXPECT_TRUE(f.lines.isEmpty());
}

TEST(ClockFace, ZoneClocksFollowTheZoneRulesIncludingDaylightSaving) {
    const QList<QByteArray> zones = {"Asia/Tokyo", "Europe/London"};
    TClockOptions o;
    o.date = o.week = false;
    o.showZone[0] = o.showZone[1] = true;
    // zone values index into the zones list, so 1 picks London and 0 picks Tokyo.
    o.zone[0] = 1;   // London
    o.zone[1] = 0;   // Tokyo
    o.prefix[0] = "LONDON";
    o.prefix[1] = "";
    o.showZoneDate[0] = false;
    o.showZoneDate[1] = true;
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    TClockReadings summer;
    // At 23:30 UTC on 1 July, London on summer time is 00:30, and Tokyo at UTC+9 is 08:30 on 2
    // July, shown because showZoneDate[1] is on; an empty prefix starts the line with the time.
    summer.now = QDateTime(QDate(2024, 7, 1), QTime(23, 30), Qt::UTC);
    TClockFace f = ComputeClockFace(o, summer, zones, en);
    ASSERT_EQ(f.lines.size(), 2);
    EXPECT_EQ(f.lines[0], "LONDON 00:30");   // BST, UTC+1
    EXPECT_EQ(f.lines[1], "08:30 " + en.toString(QDate(2024, 7, 2), QLocale::ShortFormat));
    TClockReadings winter;
    // In January London is on UTC, so 23:30 stays 23:30.
    winter.now = QDateTime(QDate(2024, 1, 1), QTime(23, 30), Qt::UTC);
    f = ComputeClockFace(o, winter, zones, en);
    EXPECT_EQ(f.lines[0], "LONDON 23:30");
    // No zone (no selection) or a zone beyond the list: no line.
    o.zone[0] = kNoZone;
    o.zone[1] = 2;
    EXPECT_TRUE(ComputeClockFace(o, winter, zones, en).lines.isEmpty());
}

TEST(ClockPainter, BackgroundKinds) {
    const auto skin = LoadClockSkin(skinsFolder() + "new10");
    ASSERT_TRUE(skin);
    TClockOptions o;
    TClockFace face;
    face.time = "12:34";
    // Red is filled first so that a transparent background shows up as a change of alpha, and
    // pixel (1,1) is read because it sits inside any one-pixel edge.
    auto corner = [&](const TClockOptions &opts) {
        const TClockPainter painter(*skin, opts);
        QImage img(painter.sizeFor(face), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::red);
        QPainter p(&img);
        painter.paint(p, img.rect(), face);
        p.end();
        return img.pixelColor(1, 1);
    };
    o.background = 0;
    EXPECT_EQ(corner(o), skin->background);
    o.background = 1;
    EXPECT_EQ(corner(o).alpha(), 0);
    o.background = 2;
    // 0x000000FF comes out red, so the low byte of color is read as red.
    o.color = 0x000000FF;   // red
    o.opacity = 127;
    o.border = false;
    const QColor c = corner(o);
    // A tolerance of 1 allows for rounding in the premultiplied image.
    EXPECT_NEAR(c.alpha(), 127, 1);
    EXPECT_EQ(c.toRgb().red(), 255);
    o.opacity = 254;
    o.border = true;
    EXPECT_EQ(corner(o), QColor(255, 0, 0));
    // Pixel (0,0) on the edge takes the skin's border colour when border is on.
    const TClockPainter painter(*skin, o);
    QImage img(painter.sizeFor(face), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    painter.paint(p, img.rect(), face);
    p.end();
    EXPECT_EQ(img.pixelColor(0, 0), skin->border);
}

class SkinClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The readings provider returns the fixture's readings at call time, so a test moves the
        // clock by assigning readings before each call.
        skinClock = std::make_unique<TSkinClock>(QList<QByteArray>{}, [this](const TClockOptions &) { return readings; });
        readings = at(10, 0, 0);
    }
    void restart(bool seconds, const QString &skin = "new10") {
        // Date and week are on and both zone clocks are off, so two lines are shown; the
        // background is skin kind 0, opacity is 254 and the border is on.
        skinClock->Restart(nullptr, skinsFolder() + skin, false, false, seconds, true, true, true, false, false,
                       false, false, true, true, 0, 0, 254, true, "Clock1", "Clock2", 0, 0, 0, false);
    }
    TClockReadings readings;
    std::unique_ptr<TSkinClock> skinClock;
};

TEST_F(SkinClockTest, WindowNeverTakesFocusAndStaysOnTop) {
    // SetClockTray30 loads the skin and creates the window before Restart applies the options.
    skinClock->SetClockTray30(nullptr, -1, skinsFolder() + "new10");
    restart(false);
    TClockWindow *w = skinClock->window();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(w->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ((w->windowFlags() & Qt::WindowType_Mask), Qt::Tool);   // no taskbar entry
    EXPECT_EQ(w->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(w->face().time, "10:00");
    EXPECT_EQ(w->face().lines.size(), 2);   // date and day of the week
    // KillHooks destroys the window, so window() then returns null.
    skinClock->KillHooks(nullptr);
    EXPECT_EQ(skinClock->window(), nullptr);
}

TEST_F(SkinClockTest, RepaintsOnlyWhenTheShownTextChanges) {
    skinClock->SetClockTray30(nullptr, -1, skinsFolder() + "new10");
    restart(false);
    const int skipped = skinClock->paintsSkipped();
    // At 10:00:30 and 10:00:59 the text is still "10:00", so both repaints are skipped; 10:01
    // changes the text and is painted.
    readings = at(10, 0, 30);
    skinClock->RepainClock();
    readings = at(10, 0, 59);
    skinClock->RepainClock();
    EXPECT_EQ(skinClock->paintsSkipped(), skipped + 2);
    readings = at(10, 1, 0);
    skinClock->RepainClock();
    EXPECT_EQ(skinClock->paintsSkipped(), skipped + 2);
    EXPECT_EQ(skinClock->window()->face().time, "10:01");
    // With seconds on, every tick changes the text.
    restart(true);
    readings = at(10, 1, 1);
    skinClock->RepainClock();
    EXPECT_EQ(skinClock->window()->face().time, "10:01:01");
}

TEST_F(SkinClockTest, RestartSwitchesSkinsAndKeepsTheOldOneWhenTheNewIsBroken) {
    skinClock->SetClockTray30(nullptr, -1, skinsFolder() + "new10");
    restart(false);
    EXPECT_EQ(skinClock->skin().name, "New 10");
    restart(false, "lcd");
    EXPECT_EQ(skinClock->skin().name, "LCD");
    // A skin that fails to load leaves the current skin in place.
    restart(false, "does-not-exist");
    EXPECT_EQ(skinClock->skin().name, "LCD");
}

TEST_F(SkinClockTest, BrokenSkinAtStartStillShowsAClock) {
    // A missing skin at start falls back to the built-in look, still visible and with a non-empty
    // size.
    skinClock->SetClockTray30(nullptr, -1, "/nonexistent/skin");
    EXPECT_EQ(skinClock->skin().name, "built-in");
    EXPECT_TRUE(skinClock->window()->isVisible());
    EXPECT_FALSE(skinClock->window()->size().isEmpty());
}

// Cell widths whose sum wraps round the integer range once passed the
// check; such a skin is refused and the clock keeps a readable look.
TEST_F(SkinClockTest, ASkinBeyondTheBoundsAtStartShowsTheBuiltInLook) {
    QTemporaryDir dir;
    const QString skin = dir.filePath(QStringLiteral("greedy"));
    QDir().mkpath(skin);
    for (const char *file : {"symbols.bmp", "am.bmp", "pm.bmp"})
        ASSERT_TRUE(QFile::copy(skinsFolder() + "new10/" + file, skin + '/' + file));
    QFile ini(skin + QStringLiteral("/settings.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // Two Chars get two widths, the second being the largest int.
    ini.write("[Skin]\nName=Greedy\n[Symbols]\nChars=0:\nWidths=2,2147483647\n");
    ini.close();
    QString error;
    EXPECT_FALSE(LoadClockSkin(skin, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("narrower"))) << qPrintable(error);
    skinClock->SetClockTray30(nullptr, -1, skin);
    EXPECT_EQ(skinClock->skin().name, "built-in");
    EXPECT_TRUE(skinClock->window()->isVisible());
}

} // namespace

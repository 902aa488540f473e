// Skins: what counts as a skin, previews, the random pick, the shipped
// skins and the Skins page.

#include "shellfixture.h"
#include "app/runtimestrings.h"
#include "shell/clockskin.h"
#include "shell/skincatalog.h"
#include "shell/skinspage.h"
#include "shell/trayclock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QApplication>
#include <QTest>

using namespace tikvane;
using namespace tikvane::test;

namespace {

// Checks the skin catalog, the skin loader, the random skin pick and the Skins settings page,
// using temporary skin folders made by MakeSkin and the skins shipped beside the test binary.
// shippedSkins gives that folder with a trailing slash, so a skin name can be appended directly.
// The catalog tests scan a folder, build or drop previews, and read slSkins and arrPreviewSkins
// directly. The page fixture gives a TTrayClock hooks that are lambdas recording into ClockCalls,
// and builds the page on the same settings, catalog and clock. A click on the page therefore shows
// up both in TSettings and in the options the recording clock last received.
QString shippedSkins() { return QCoreApplication::applicationDirPath() + QStringLiteral("/Skins/"); }

// A folder counts only when it holds all four files. "nopm" lacks pm.bmp, ".hidden" has the files
// but its name starts with a dot, and file.ini is a plain file, so the scan keeps just "good".
TEST(SkinCatalog, ListsOnlyFoldersWithAllFourFiles) {
    QTemporaryDir dir;
    const QString skins = dir.path() + "/";
    MakeSkin(skins, "good");
    MakeSkin(skins, "nopm", {"settings.ini", "symbols.bmp", "am.bmp"});
    MakeSkin(skins, ".hidden");
    QFile(skins + "file.ini").open(QIODevice::WriteOnly);
    TSkinCatalog catalog(skins);
    catalog.ScanSkins();
    EXPECT_EQ(catalog.slSkins, QStringList{"good"});
}

TEST(SkinCatalog, PreviewsComeFromPreviewPngOrTheNoImagePicture) {
    QTemporaryDir dir;
    const QString skins = dir.path() + "/";
    // Only "with" gets a preview.png besides the four required files. The check below expects that
    // picture to be white at its centre.
    MakeSkin(skins, "with", {"settings.ini", "symbols.bmp", "am.bmp", "pm.bmp", "preview.png"});
    MakeSkin(skins, "without");
    TSkinCatalog catalog(skins);
    catalog.ScanSkins();
    catalog.BuildSkinPreviews(true);
    // Previews are indexed like slSkins, so each slot is matched to the skin name at the same
    // index instead of assuming a scan order.
    ASSERT_EQ(catalog.arrPreviewSkins.size(), 2);
    const QImage noImage = TSkinCatalog::NoImagePicture();
    // The fallback picture has the preview size, 200 x 40, which is also the size every shipped
    // preview.png must have.
    EXPECT_EQ(noImage.size(), QSize(200, 40));
    for (int i = 0; i < 2; ++i) {
        const QImage &p = catalog.arrPreviewSkins[i];
        if (catalog.slSkins[i] == "with")
            EXPECT_EQ(p.pixel(100, 20), qRgb(255, 255, 255));
        else
            EXPECT_EQ(p, noImage);
    }
    catalog.BuildSkinPreviews(true);   // again: no leftovers
    EXPECT_EQ(catalog.arrPreviewSkins.size(), 2);
    // Passing false drops the previews and leaves an empty list; the Skins page tests below use
    // this to paint rows without pictures.
    catalog.BuildSkinPreviews(false);
    EXPECT_TRUE(catalog.arrPreviewSkins.isEmpty());
}

// The table fixes the rule. When the shown skin is listed, the draw is asked for a number below
// count - 1, and a result at or above the shown index moves up by one. With 3 skins and skin 1
// shown, a draw of 0 picks 0 and a draw of 1 picks 2, so skin 1 never comes back and skin 2 stays
// reachable.
TEST(RandomSkin, DrawsFromTheWholeListButNeverTheSkinShown) {
    // count, skin shown, the draw's result -> what it asks for, the skin picked
    struct Case { int count, current, drawn, asked, picked; };
    const Case cases[] = {
        {3, 0, 0, 2, 1}, {3, 0, 1, 2, 2},   // the last skin can be drawn
        {3, 2, 0, 2, 0}, {3, 2, 1, 2, 1},
        {3, 1, 0, 2, 0}, {3, 1, 1, 2, 2},
        {2, 0, 0, 1, 1}, {2, 1, 0, 1, 0},   // two skins: always the other one
        {3, -1, 2, 3, 2},                   // the skin shown is not listed: any of them
    };
    for (const Case &c : cases) {
        int asked = -1;
        // The draw callback records the bound it was given, so each case checks both that bound
        // and the pick.
        EXPECT_EQ(RandomSkinIndex(c.count, c.current, [&](int n) { asked = n; return c.drawn; }), c.picked)
            << c.count << " skins, shown " << c.current << ", drawn " << c.drawn;
        EXPECT_EQ(asked, c.asked);
    }
    bool called = false;
    // With a single skin there is nothing else to choose: the draw must not be called at all, and
    // index 0 comes back.
    EXPECT_EQ(RandomSkinIndex(1, 0, [&](int) { called = true; return 0; }), 0);
    EXPECT_FALSE(called);
    EXPECT_EQ(RandomSkinIndex(0, -1, [](int) { return 0; }), -1);

    TSkinCatalog catalog(QString{});
    TSettings settings;
    settings.sCurrentSkinName = "keep";
    // An empty catalog makes the pick fail and leaves the saved skin name untouched.
    EXPECT_FALSE(PickRandomSkin(catalog, settings, [](int) { return 0; }));
    EXPECT_EQ(settings.sCurrentSkinName, "keep");
    catalog.slSkins = {"a", "b", "c"};
    settings.sCurrentSkinName = "a";
    // Trace: three skins with "a" shown at 0; the draw returns n - 1 = 1, which is at or above 0
    // and becomes 2, giving "c". On the next call "c" is at 2, the draw's 1 stays 1, giving "b".
    EXPECT_TRUE(PickRandomSkin(catalog, settings, [](int n) { return n - 1; }));
    EXPECT_EQ(settings.sCurrentSkinName, "c");
    EXPECT_TRUE(PickRandomSkin(catalog, settings, [](int n) { return n - 1; }));
    EXPECT_EQ(settings.sCurrentSkinName, "b");
}

// Runs over every skin the scan accepts in the shipped folder, so any shipped skin is held to the
// same rules. It must load, have all ten digits and the colon, have AM and PM pictures, and have a
// 200 x 40 preview.
TEST(ShippedSkins, AtLeastFiveLoadAndNew10IsAmongThem) {
    TSkinCatalog catalog(shippedSkins());
    catalog.ScanSkins();
    EXPECT_GE(catalog.slSkins.size(), 5);
    EXPECT_TRUE(catalog.slSkins.contains("new10"));
    for (const QString &name : catalog.slSkins) {
        QString error;
        const auto skin = LoadClockSkin(shippedSkins() + name, &error);
        // The loader's error text goes into the failure message, so a broken shipped skin names
        // its own problem.
        ASSERT_TRUE(skin.has_value()) << name.toStdString() << ": " << error.toStdString();
        for (QChar c : QStringLiteral("0123456789:"))
            EXPECT_TRUE(skin->glyphs.contains(c)) << name.toStdString();
        EXPECT_FALSE(skin->am.isNull());
        EXPECT_FALSE(skin->pm.isNull());
        EXPECT_EQ(QImage(shippedSkins() + name + "/preview.png").size(), QSize(200, 40)) << name.toStdString();
    }
}

TEST(ClockSkin, MaskSkinsPaintTheirDigitsInTheSkinColour) {
    // bold-dark is expected to load as a mask skin: its glyph pixels are either fully opaque in
    // the digit colour or fully transparent.
    const auto skin = LoadClockSkin(shippedSkins() + "bold-dark");
    ASSERT_TRUE(skin);
    // Ink pixels take the digit colour; background pixels are see-through.
    const QImage &eight = skin->glyphs.value('8');
    // Pixels with partial alpha fall into neither count, so smoothed edges do not fail the colour
    // check.
    int ink = 0, clear = 0;
    for (int y = 0; y < eight.height(); ++y)
        for (int x = 0; x < eight.width(); ++x) {
            const QRgb px = eight.pixel(x, y);
            if (qAlpha(px) == 255) {
                ++ink;
                EXPECT_EQ(QColor(px), QColor("#FF9F1C"));
            } else if (qAlpha(px) == 0) {
                ++clear;
            }
        }
    // More than five ink pixels rules out an empty glyph, and more clear pixels than ink pixels
    // rules out a glyph filled solid.
    EXPECT_GT(ink, 5);
    EXPECT_GT(clear, ink);
}

// A preview is drawn 201 x 41: one of 3000 x 3000 is not decoded (the
// hostile tests run a far larger one under a memory limit).
TEST(SkinCatalog, APreviewBeyondTheBoundsGivesTheNoImagePicture) {
    QTemporaryDir dir;
    const QString skins = dir.path() + "/";
    MakeSkin(skins, "huge");
    // A uniform Grayscale8 image of zeros compresses to a small PNG while its stated size is far
    // beyond the bound.
    QImage big(3000, 3000, QImage::Format_Grayscale8);
    big.fill(0);
    ASSERT_TRUE(big.save(skins + "huge/preview.png"));
    // The loader alone gives a null image. The catalog then uses the no-image picture instead, so
    // it still keeps one entry per skin.
    EXPECT_TRUE(LoadSkinPreview(skins + "huge").isNull());
    TSkinCatalog catalog(skins);
    catalog.ScanSkins();
    catalog.BuildSkinPreviews(true);
    ASSERT_EQ(catalog.arrPreviewSkins.size(), 1);
    EXPECT_EQ(catalog.arrPreviewSkins[0], TSkinCatalog::NoImagePicture());
}

TEST(ClockSkin, UnreadableSymbolsFailTheLoad) {
    QTemporaryDir dir;
    const QString skins = dir.path() + "/";
    MakeSkin(skins, "broken");
    QFile f(skins + "broken/symbols.bmp");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Text in place of symbols.bmp cannot be decoded as an image, so the load must fail and fill
    // the error string.
    f.write("not a picture");
    f.close();
    QString error;
    EXPECT_FALSE(LoadClockSkin(skins + "broken", &error));
    EXPECT_FALSE(error.isEmpty());
}

// Builds a page over two temporary skins and a tray clock with its platform hooks replaced.
// Loading gives a RecordingClock that writes into calls, the clock window is always found,
// messages are dropped, and trayVisible tracks the tray icon.
class SkinsPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        skins = dir.path() + "/";
        MakeSkin(skins, "new10");
        MakeSkin(skins, "lcd");
        catalog = std::make_unique<TSkinCatalog>(skins);
        // The catalog is scanned before the page is built, so FillSkinList finds both skins.
        catalog->ScanSkins();
        clock = std::make_unique<TTrayClock>(settings, skins);
        clock->loadComponent = [this] { return std::make_unique<RecordingClock>(calls); };
        clock->findClockWindow = [] { return true; };
        clock->showMessage = [](const QString &) {};
        clock->showTrayIcon = [this] { trayVisible = true; };
        clock->hideTrayIcon = [this] { trayVisible = false; };
        // ClockSkinPath starts at new10, which matches the row the page selects and the caption
        // the first test expects.
        clock->ClockSkinPath = skins + "new10";
        page = std::make_unique<TSkinsPage>(settings, *catalog, *clock);
        // The list is filled before the settings select a row in it. show() comes last because
        // isVisible() is false for every widget of a hidden window, and the visibility checks
        // depend on it.
        page->FillSkinList();
        page->LoadFromSettings();
        page->UpdateCaption();
        page->SelectCurrentSkin();
        page->show();
    }
    // Looks up a row by its text, since the row order follows the scan; returns -1 when no row has
    // that name.
    int rowOf(const QString &name) {
        for (int i = 0; i < page->ListBoxSkins->count(); ++i)
            if (page->ListBoxSkins->item(i)->text() == name)
                return i;
        return -1;
    }

    // The temporary folder is declared first, so it is destroyed last, after the page, clock and
    // catalog that use paths inside it; settings and calls likewise outlive the clock and page.
    QTemporaryDir dir;
    QString skins;
    TSettings settings;
    ClockCalls calls;
    std::unique_ptr<TSkinCatalog> catalog;
    std::unique_ptr<TTrayClock> clock;
    std::unique_ptr<TSkinsPage> page;
    bool trayVisible = false;
};

TEST_F(SkinsPageTest, ControlsCarryTheirNames) {
    // The controls without a text of their own; the shipped language files
    // reach the others by name (tests/language).
    for (const char *name : {"gbSkins", "ListBoxSkins", "gbSkinsOptions", "shpColor", "sedTransparent"})
        EXPECT_NE(page->findChild<QWidget *>(name), nullptr) << name;
    EXPECT_EQ(page->objectName(), "pnSkins");
    EXPECT_EQ(page->sedTransparent->maximum(), 100);
    // Each row is 40 pixels high, the height of a preview.
    EXPECT_EQ(page->ListBoxSkins->sizeHintForRow(0), 40);
    // The caption joins the translated Select Skin text, a colon and the current skin name.
    EXPECT_EQ(page->gradientPanelSelectSkin->text(), RuntimeStrings::text(lng_Select_Skin) + ": new10");
    EXPECT_EQ(page->ListBoxSkins->currentItem()->text(), "new10");
}

TEST_F(SkinsPageTest, ColourControlsShowOnlyForAColourBackground) {
    auto colourControls = [this] {
        return QList<QWidget *>{page->lbBgColor, page->shpColor, page->lbBgTransparent,
                                page->sedTransparent, page->chbShowBorder, page->lbBgProcent};
    };
    // Only type 2 is the colour background. Going back to 0 after 2 checks that the colour
    // controls hide again, not just that they appear, and each change is stored in settings at
    // once.
    for (int type : {0, 1, 2, 0}) {
        page->cbTypeBackground->setCurrentIndex(type);
        for (QWidget *w : colourControls())
            EXPECT_EQ(w->isVisible(), type == 2) << w->objectName().toStdString() << " type " << type;
        EXPECT_EQ(settings.TypeBackground, type);
    }
}

TEST_F(SkinsPageTest, SkinClickChangesTheSkinOnlyWithTheClockEnabled) {
    // The clock must be running for a row click to count as a skin change.
    ASSERT_TRUE(clock->RunTrayClock(true));
    const QRect lcdRow = page->ListBoxSkins->visualItemRect(page->ListBoxSkins->item(rowOf("lcd")));
    // Clicking the row's centre on the viewport goes through the same mouse path as a user's
    // click.
    QTest::mouseClick(page->ListBoxSkins->viewport(), Qt::LeftButton, {}, lcdRow.center());
    EXPECT_EQ(settings.sCurrentSkinName, "lcd");
    EXPECT_EQ(calls.last.skinPath, skins + "lcd");
    EXPECT_TRUE(page->gradientPanelSelectSkin->text().endsWith(": lcd"));

    // Switching the clock off unloads it and shows the tray icon again.
    page->chbEnableTrayClock->click();   // off
    EXPECT_FALSE(clock->isLoaded);
    EXPECT_TRUE(trayVisible);
    const QRect newRow = page->ListBoxSkins->visualItemRect(page->ListBoxSkins->item(rowOf("new10")));
    // While the clock is off, a click only moves the selection; the saved skin stays lcd.
    QTest::mouseClick(page->ListBoxSkins->viewport(), Qt::LeftButton, {}, newRow.center());
    EXPECT_EQ(page->ListBoxSkins->currentItem()->text(), "new10");
    EXPECT_EQ(settings.sCurrentSkinName, "lcd");

    page->chbEnableTrayClock->click();   // on again
    EXPECT_TRUE(clock->isLoaded);
    EXPECT_FALSE(trayVisible);
    EXPECT_TRUE(settings.EnableTrayClock);
}

TEST_F(SkinsPageTest, EnablingKeepsTheTrayIconWhenTheStartFails) {
    page->chbEnableTrayClock->click();   // off
    // The window lookup fails only for the switch back on, so the start fails and the tray icon
    // shown at switch-off stays.
    clock->findClockWindow = [] { return false; };
    page->chbEnableTrayClock->click();   // on, but no place for the clock
    EXPECT_FALSE(clock->isLoaded);
    EXPECT_TRUE(trayVisible);
}

TEST_F(SkinsPageTest, EveryOptionReachesTheClockAtOnce) {
    ASSERT_TRUE(clock->RunTrayClock(true));
    struct Step { std::function<void()> change; std::function<bool(const TClockOptions &)> seen; const char *what; };
    // Each step must cause exactly one Restart and carry its own change in the options just sent.
    // Date, week and border start checked, so their checks test for the cleared value.
    const Step steps[] = {
        {[&] { page->chbSeconds->click(); }, [](const TClockOptions &o) { return o.seconds; }, "seconds"},
        {[&] { page->chbDate->click(); }, [](const TClockOptions &o) { return !o.date; }, "date"},
        {[&] { page->chb12hour->click(); }, [](const TClockOptions &o) { return o.hour12; }, "12 hour"},
        {[&] { page->chbWeek->click(); }, [](const TClockOptions &o) { return !o.week; }, "week"},
        {[&] { page->chbUpTime->click(); }, [](const TClockOptions &o) { return o.upTime; }, "uptime"},
        {[&] { page->chbMemory->click(); }, [](const TClockOptions &o) { return o.memory; }, "memory"},
        {[&] { page->cbTypeBackground->setCurrentIndex(2); }, [](const TClockOptions &o) { return o.background == 2; }, "type"},
        {[&] { page->sedTransparent->setValue(50); }, [](const TClockOptions &o) { return o.opacity == 127; }, "opacity"},
        {[&] { page->chbShowBorder->click(); }, [](const TClockOptions &o) { return !o.border; }, "border"},
    };
    for (const Step &s : steps) {
        const int before = calls.count("Restart");
        s.change();
        EXPECT_EQ(calls.count("Restart"), before + 1) << s.what;
        EXPECT_TRUE(s.seen(calls.last)) << s.what;
    }
    // The spin box clamps 250 to its maximum of 100, which is sent as 254.
    page->sedTransparent->setValue(250);
    EXPECT_EQ(page->sedTransparent->value(), 100);
    EXPECT_EQ(calls.last.opacity, 254);
}

TEST_F(SkinsPageTest, ColourSwatchSendsTheOptionsEvenWhenCancelled) {
    ASSERT_TRUE(clock->RunTrayClock(true));
    page->cbTypeBackground->setCurrentIndex(2);
    // Red 0x11, green 0x22 and blue 0x33 are stored as 0x00332211.
    std::optional<QColor> answer = QColor(0x11, 0x22, 0x33);
    // chooseColor is replaced, so no dialog opens; an empty optional stands for a cancelled
    // choice.
    page->chooseColor = [&](const QColor &, QWidget *) { return answer; };
    int before = calls.count("Restart");
    QTest::mouseClick(page->shpColor, Qt::LeftButton);
    EXPECT_EQ(calls.count("Restart"), before + 1);
    EXPECT_EQ(calls.last.color, 0x00332211u);   // red in the low byte
    EXPECT_EQ(settings.BackgroundColor, 0x00332211u);
    answer.reset();
    before = calls.count("Restart");
    QTest::mouseClick(page->shpColor, Qt::LeftButton);
    // A cancelled choice still restarts the clock once, with the colour left as it was.
    EXPECT_EQ(calls.count("Restart"), before + 1);
    EXPECT_EQ(calls.last.color, 0x00332211u);
}

TEST_F(SkinsPageTest, RowsShowPreviewsOnlyWhileTheyAreBuilt) {
    page->resize(400, 400);
    // The previews are dropped and the view grabbed, then rebuilt and repainted before a second
    // grab, so the same spot is compared with and without a picture.
    catalog->BuildSkinPreviews(false);
    QImage empty = page->ListBoxSkins->viewport()->grab().toImage();
    catalog->BuildSkinPreviews(true);
    page->ListBoxSkins->viewport()->update();
    QImage built = page->ListBoxSkins->viewport()->grab().toImage();
    // The test skins have no preview: the no-image picture's grey shows.
    const int row = rowOf("lcd");
    // Five pixels right and twenty down from the row's top-left falls inside the picture, whose
    // grey must match the no-image picture at the same spot.
    const QPoint inRow = page->ListBoxSkins->visualItemRect(page->ListBoxSkins->item(row)).topLeft() + QPoint(5, 20);
    EXPECT_EQ(built.pixelColor(inRow), TSkinCatalog::NoImagePicture().pixelColor(5, 20));
    EXPECT_NE(empty.pixelColor(inRow), built.pixelColor(inRow));
}

// On the page as the main window sizes it (445 x 326), with the five
// shipped skins, more than two previews are in sight at once.
TEST_F(SkinsPageTest, ThePageShowsMoreThanTwoPreviewsAtOnce) {
    // Three more skins make five, the number shipped, so the layout is measured with a full list.
    for (const char *name : {"retro", "light", "bold-dark"})
        MakeSkin(skins, name);
    catalog->ScanSkins();
    page->FillSkinList();
    ASSERT_EQ(page->ListBoxSkins->count(), 5);
    page->resize(445, 326);
    // Delivering the pending layout requests and processing events applies the resize before any
    // row is measured.
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QApplication::processEvents();
    const QRect view = page->ListBoxSkins->viewport()->rect();
    int whole = 0;
    for (int i = 0; i < page->ListBoxSkins->count(); ++i)
        whole += view.contains(page->ListBoxSkins->visualItemRect(page->ListBoxSkins->item(i)));
    EXPECT_GE(whole, 4) << "list " << view.width() << "x" << view.height();
    // Every preview is there whole, none cut by the next.
    const QRect first = page->ListBoxSkins->visualItemRect(page->ListBoxSkins->item(0));
    const QRect second = page->ListBoxSkins->visualItemRect(page->ListBoxSkins->item(1));
    // At least 201 pixels wide fits a whole preview, and the first two rows must not overlap.
    EXPECT_GE(first.width(), 201);
    EXPECT_FALSE(first.intersects(second));
}

} // namespace

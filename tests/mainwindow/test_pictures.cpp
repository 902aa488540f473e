// The main window's artwork: every picture is there and is drawn anew at
// the screen's pixel ratio, not blown up from a small one.

#include "ui/svgpicture.h"

#include <QDirIterator>
#include <QImage>
#include <gtest/gtest.h>

using namespace tikvane;

namespace {

QStringList pictures() {
    QStringList found;
    QDirIterator it(QStringLiteral(":/mainwindow"));
    while (it.hasNext())
        found << it.next();
    found.sort();
    return found;
}

// Pixels that are neither fully transparent nor fully opaque: the soft
// edges a drawing has.
int softPixels(const QImage &image) {
    int soft = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int a = qAlpha(image.pixel(x, y));
            soft += a > 0 && a < 255;
        }
    return soft;
}

TEST(Artwork, EveryPictureOfTheWindowIsThere) {
    const QStringList all = pictures();
    for (const char *name : {"nav-pane", "nav-selected", "badge-all", "badge-active", "badge-inactive", "page-top",
                             "page-panel", "footer", "alarm-top", "alarm-down", "button-normal", "button-hover",
                             "button-pressed", "icon-new", "icon-edit", "icon-remove", "ok-normal", "ok-hover",
                             "ok-pressed", "wizard-normal", "wizard-hover", "wizard-pressed", "wizard-glyph", "logo",
                             "like", "open-sound"})
        EXPECT_TRUE(all.contains(QStringLiteral(":/mainwindow/%1.svg").arg(QLatin1String(name)))) << name;
    for (const QString &path : all) {
        const QPixmap p = RenderSvg(path, QSize(24, 24), 1.0);
        EXPECT_FALSE(p.isNull()) << path.toStdString();
    }
}

TEST(Artwork, RatioTwoIsDrawnAtTwiceThePixelsAndSharperThanAnEnlargement) {
    const QString logo = QStringLiteral(":/mainwindow/logo.svg");
    const QPixmap one = RenderSvg(logo, QSize(48, 48), 1.0);
    const QPixmap two = RenderSvg(logo, QSize(48, 48), 2.0);
    ASSERT_EQ(one.size(), QSize(48, 48));
    ASSERT_EQ(two.size(), QSize(96, 96));
    EXPECT_EQ(two.deviceIndependentSize(), QSizeF(48, 48));
    // An enlarged small picture has soft edges twice as wide as a drawing
    // made at the large size.
    const QImage enlarged = one.toImage().scaled(96, 96, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_LT(softPixels(two.toImage()) * 3, softPixels(enlarged) * 2);
}

TEST(Artwork, IconsCarryBothRatiosAndLayersStack) {
    const QIcon icon = SvgIcon({QStringLiteral(":/mainwindow/button-normal.svg"), QStringLiteral(":/mainwindow/icon-new.svg")},
                               QSize(110, 30));
    EXPECT_EQ(icon.pixmap(QSize(110, 30), 1.0).size(), QSize(110, 30));
    EXPECT_EQ(icon.pixmap(QSize(110, 30), 2.0).size(), QSize(220, 60));
    // The plus sign's green lies over the button's white.
    const QImage image = icon.pixmap(QSize(110, 30), 1.0).toImage();
    const QColor centreOfPlus = image.pixelColor(16, 11);
    EXPECT_GT(centreOfPlus.green(), centreOfPlus.red() + 40);
    EXPECT_TRUE(RenderSvg(QStringLiteral(":/mainwindow/none.svg"), QSize(10, 10), 1.0).isNull());
}

} // namespace

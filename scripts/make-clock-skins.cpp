// Draws the taskbar clock skins shipped in data/Skins. Run through
// make-clock-skins.sh; the results are committed.
//
// Every skin: settings.ini, symbols.bmp (one row of cells "0123456789:"),
// am.bmp, pm.bmp and a 200 x 40 preview.png. Mask skins store grey
// coverage (white = ink) that the clock paints in the skin's digit colour;
// the retro skin is a colour picture with a magenta key.

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <functional>

namespace {

// This order is the order of the cells in symbols.bmp and of the Widths list in settings.ini, so
// the two stay in step; indexOf on this string finds a glyph's cell.
const QString kChars = QStringLiteral("0123456789:");

struct Style {
    QString folder, title;
    QColor digit, background, text, border;
    // cellWidth applies to each digit and colonWidth to the colon; height is shared by every cell
    // and by the whole strip.
    int cellWidth, colonWidth, height;
    // When true the skin is a colour picture on a magenta key, saved as 24-bit BMP; when false it
    // is grey coverage, saved through toGrey.
    bool keyMode = false;
    QString textFont = QStringLiteral("DejaVu Sans");
    int textSize = 11;
    bool textBold = false;
    std::function<void(QPainter &, QChar, const QRect &)> drawGlyph;   // white ink on black
};

QImage toGrey(const QImage &img) {
    QImage g = img.convertToFormat(QImage::Format_Grayscale8);
    QImage indexed = g.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    QList<QRgb> table;
    for (int i = 0; i < 256; ++i)
        table << qRgb(i, i, i);
    // Map back onto a plain grey ramp so every value stays exact.
    QImage out(g.size(), QImage::Format_Indexed8);
    // Palette entry i is grey i, so each stored index equals its coverage value byte for byte.
    out.setColorTable(table);
    for (int y = 0; y < g.height(); ++y)
        memcpy(out.scanLine(y), g.constScanLine(y), g.width());
    (void)indexed;
    return out;
}

QImage renderStrip(const Style &s, QList<int> &widths) {
    int total = 0;
    for (QChar c : kChars) {
        // The widths are filled in kChars order as the strip is laid out, e.g. new10 gives ten
        // cells of 13 and one of 6, a strip 136 pixels wide.
        widths << (c == QLatin1Char(':') ? s.colonWidth : s.cellWidth);
        total += widths.last();
    }
    QImage img(total, s.height, QImage::Format_RGB32);
    // Mask skins start black, meaning no ink, and draw white; key skins start magenta so that
    // every unpainted pixel is the key colour.
    img.fill(s.keyMode ? QColor(255, 0, 255) : Qt::black);
    QPainter p(&img);
    // Antialiasing is off for key skins, because a blended edge pixel would be neither the exact
    // key nor a glyph colour.
    p.setRenderHint(QPainter::Antialiasing, !s.keyMode);
    int x = 0;
    for (int i = 0; i < kChars.size(); ++i) {
        s.drawGlyph(p, kChars[i], QRect(x, 0, widths[i], s.height));
        x += widths[i];
    }
    return img;
}

void fontGlyph(QPainter &p, QChar c, const QRect &r, const QString &family, int weight, int px) {
    QFont f(family);
    f.setPixelSize(px);
    f.setWeight(QFont::Weight(weight));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, QString(c));
}

// Seven segments, a to g, with bevelled ends.
void segmentGlyph(QPainter &p, QChar c, const QRect &r) {
    static const char *const kOn[] = {"abcdef", "bc", "abdeg", "abcdg", "bcfg", "acdfg", "acdefg", "abc", "abcdefg", "abcdfg"};
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    if (c == QLatin1Char(':')) {
        // The colon is two 3 x 3 squares centred in the cell, at 30 % and 62 % of its height.
        const double cx = r.center().x() + 0.5;
        p.drawRect(QRectF(cx - 1.5, r.top() + r.height() * 0.30, 3, 3));
        p.drawRect(QRectF(cx - 1.5, r.top() + r.height() * 0.62, 3, 3));
        return;
    }
    const QString on = QString::fromLatin1(kOn[c.digitValue()]);
    // t is the bar thickness; x0 and x1 are the centre lines of the left and right bars, and y0,
    // y1 and y2 those of the top, middle and bottom bars.
    const double t = 3, x0 = r.left() + 2.5, x1 = r.right() - 1.5, y0 = r.top() + 2, y2 = r.bottom() - 2;
    const double y1 = (y0 + y2) / 2;
    auto horiz = [&](double y) {
        QPolygonF poly{{x0 + 1, y}, {x0 + t / 2 + 1, y - t / 2}, {x1 - t / 2 - 1, y - t / 2}, {x1 - 1, y},
                       {x1 - t / 2 - 1, y + t / 2}, {x0 + t / 2 + 1, y + t / 2}};
        p.drawPolygon(poly);
    };
    auto vert = [&](double x, double ya, double yb) {
        QPolygonF poly{{x, ya + 1}, {x + t / 2, ya + t / 2 + 1}, {x + t / 2, yb - t / 2 - 1}, {x, yb - 1},
                       {x - t / 2, yb - t / 2 - 1}, {x - t / 2, ya + t / 2 + 1}};
        p.drawPolygon(poly);
    };
    if (on.contains(QLatin1Char('a'))) horiz(y0);
    if (on.contains(QLatin1Char('g'))) horiz(y1);
    if (on.contains(QLatin1Char('d'))) horiz(y2);
    if (on.contains(QLatin1Char('f'))) vert(x0, y0, y1);
    if (on.contains(QLatin1Char('b'))) vert(x1, y0, y1);
    if (on.contains(QLatin1Char('e'))) vert(x0, y1, y2);
    if (on.contains(QLatin1Char('c'))) vert(x1, y1, y2);
}

// 5 x 7 dot matrix, amber dots with a bright core.
void dotGlyph(QPainter &p, QChar c, const QRect &r) {
    // Seven row strings per glyph, five columns for digits 0 to 9 and one column for the colon at
    // index 10; '1' marks a dot.
    static const char *const kRows[11][7] = {
        {"01110", "10001", "10011", "10101", "11001", "10001", "01110"},
        {"00100", "01100", "00100", "00100", "00100", "00100", "01110"},
        {"01110", "10001", "00001", "00010", "00100", "01000", "11111"},
        {"11111", "00010", "00100", "00010", "00001", "10001", "01110"},
        {"00010", "00110", "01010", "10010", "11111", "00010", "00010"},
        {"11111", "10000", "11110", "00001", "00001", "10001", "01110"},
        {"00110", "01000", "10000", "11110", "10001", "10001", "01110"},
        {"11111", "00001", "00010", "00100", "01000", "01000", "01000"},
        {"01110", "10001", "10001", "01110", "10001", "10001", "01110"},
        {"01110", "10001", "10001", "01111", "00001", "00010", "01100"},
        {"0", "1", "0", "0", "0", "1", "0"},
    };
    const int index = c == QLatin1Char(':') ? 10 : c.digitValue();
    const int cols = index == 10 ? 1 : 5;
    const int step = 3;
    // The glyph is centred on a 3-pixel grid, e.g. a digit in an 18 x 24 retro cell starts at left
    // + (18 - 15) / 2 = 1 and top + (24 - 21) / 2 = 1.
    const int left = r.left() + (r.width() - cols * step) / 2;
    const int top = r.top() + (r.height() - 7 * step) / 2;
    for (int row = 0; row < 7; ++row)
        for (int col = 0; col < cols; ++col)
            if (kRows[index][row][col] == '1') {
                // Each dot is a 2 x 2 amber square with its top-left pixel brightened, leaving a
                // 1-pixel gap before the next dot.
                p.fillRect(left + col * step, top + row * step, 2, 2, QColor(255, 170, 40));
                p.fillRect(left + col * step, top + row * step, 1, 1, QColor(255, 226, 150));
            }
}

QImage renderHalf(const Style &s, const QString &text) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(9);
    f.setBold(true);
    const QFontMetrics fm(f);
    // The image is the text's width plus 2 pixels and one line high, so am.bmp and pm.bmp have no
    // fixed size.
    QImage img(fm.horizontalAdvance(text) + 2, fm.height(), QImage::Format_RGB32);
    img.fill(s.keyMode ? QColor(255, 0, 255) : Qt::black);
    QPainter p(&img);
    p.setFont(f);
    p.setRenderHint(QPainter::TextAntialiasing, !s.keyMode);
    // Key skins switch font antialiasing off as well, for the same reason as in renderStrip, and
    // draw amber on magenta; mask skins draw white coverage.
    if (s.keyMode)
        f.setStyleStrategy(QFont::NoAntialias), p.setFont(f);
    p.setPen(s.keyMode ? QColor(255, 170, 40) : Qt::white);
    p.drawText(img.rect(), Qt::AlignCenter, text);
    return img;
}

// The coverage picture painted in `color`, as the clock does.
QImage tint(const QImage &strip, const Style &s) {
    // In key mode exact magenta pixels become fully transparent and all others stay; in mask mode
    // the grey level becomes the alpha of the digit colour, premultiplied.
    QImage out(strip.size(), QImage::Format_ARGB32_Premultiplied);
    const QImage src = strip.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) {
            const QRgb px = src.pixel(x, y);
            if (s.keyMode)
                out.setPixel(x, y, (px & 0xFFFFFF) == 0xFF00FF ? 0 : px);
            else
                out.setPixel(x, y, qPremultiply(qRgba(s.digit.red(), s.digit.green(), s.digit.blue(), qGray(px))));
        }
    return out;
}

QImage renderPreview(const Style &s, const QImage &strip, const QList<int> &widths) {
    QImage img(200, 40, QImage::Format_RGB32);
    img.fill(s.background);
    QPainter p(&img);
    const QImage ink = tint(strip, s);
    const QString shown = QStringLiteral("12:45");
    int w = 0;
    for (QChar c : shown)
        w += widths[kChars.indexOf(c)];
    // Digits start 12 pixels in and are centred vertically, e.g. (40 - 26) / 2 = 7 for bold-dark.
    int x = 12, y = (40 - s.height) / 2;
    for (QChar c : shown) {
        const int i = kChars.indexOf(c);
        int sx = 0;
        // A character's source offset is the sum of the widths of the cells before it, e.g. the
        // colon in new10 starts at 10 x 13 = 130.
        for (int k = 0; k < i; ++k)
            sx += widths[k];
        p.drawImage(x, y, ink, sx, 0, widths[i], s.height);
        x += widths[i];
    }
    QFont f(s.textFont);
    f.setPixelSize(s.textSize);
    f.setBold(s.textBold);
    p.setFont(f);
    p.setPen(s.text);
    // The day and date fill the space from 10 pixels after the digits to 4 pixels short of the
    // right edge.
    p.drawText(QRect(x + 10, 0, 200 - x - 14, 40), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("Friday\n24.05.2024"));
    p.setPen(s.border);
    p.drawRect(0, 0, 199, 39);
    return img;
}

// Colours are written as upper-case #RRGGBB, e.g. QColor(255, 159, 28) becomes #FF9F1C.
QString hex(const QColor &c) { return c.name(QColor::HexRgb).toUpper(); }

bool writeSkin(const QString &root, const Style &s) {
    QDir dir(root);
    dir.mkpath(s.folder);
    const QString base = dir.filePath(s.folder) + QLatin1Char('/');
    QList<int> widths;
    const QImage strip = renderStrip(s, widths);
    auto save = [&](const QImage &img, const QString &name) {
        const QImage out = s.keyMode ? img.convertToFormat(QImage::Format_RGB888) : toGrey(img);
        return out.save(base + name, "BMP");
    };
    // The first failed save stops this skin, and files written before it stay in place.
    if (!save(strip, QStringLiteral("symbols.bmp")) || !save(renderHalf(s, QStringLiteral("AM")), QStringLiteral("am.bmp")) ||
        !save(renderHalf(s, QStringLiteral("PM")), QStringLiteral("pm.bmp")))
        return false;
    if (!renderPreview(s, strip, widths).save(base + QStringLiteral("preview.png"), "PNG", 9))
        return false;

    QFile ini(base + QStringLiteral("settings.ini"));
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream out(&ini);
    QStringList w;
    for (int v : widths)
        w << QString::number(v);
    // A mask skin gets Color= with its digit colour and a key skin gets Key=#FF00FF, the same
    // magenta that renderStrip and renderHalf fill with.
    out << "; Tikvane taskbar clock skin, made by scripts/make-clock-skins.sh\n"
        << "[Skin]\nName=" << s.title << "\nAuthor=Tikvane\n\n"
        << "[Symbols]\nChars=" << kChars << "\nWidths=" << w.join(QLatin1Char(',')) << "\n"
        << "Mode=" << (s.keyMode ? "key" : "mask") << "\n"
        << (s.keyMode ? "Key=#FF00FF\n" : QString(QStringLiteral("Color=") + hex(s.digit) + QLatin1Char('\n')))
        << "\n[Colors]\nBackground=" << hex(s.background) << "\nText=" << hex(s.text)
        << "\nBorder=" << hex(s.border) << "\n\n"
        << "[Font]\nFamily=" << s.textFont << "\nSize=" << s.textSize << "\nBold=" << (s.textBold ? 1 : 0) << "\n\n"
        << "[Layout]\nPadding=3\nLineSpacing=0\n";
    return true;
}

} // namespace

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    // Without an argument, skins go to data/Skins relative to the current working directory.
    const QString root = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("data/Skins");
    using namespace std::placeholders;
    // font() binds a family, weight and pixel size into a glyph function that fits
    // Style::drawGlyph.
    auto font = [](QString family, int weight, int px) {
        return [=](QPainter &p, QChar c, const QRect &r) { fontGlyph(p, c, r, family, weight, px); };
    };
    // Fields follow Style's declaration order: folder, title, digit, background, text and border
    // colours, cell width, colon width, height, key mode, preview font, size, bold and the glyph
    // drawer.
    const QList<Style> styles = {
        {QStringLiteral("new10"), QStringLiteral("New 10"), QColor(236, 242, 250), QColor(30, 42, 56),
         QColor(200, 214, 230), QColor(84, 110, 140), 13, 6, 24, false, QStringLiteral("DejaVu Sans"), 11, false,
         font(QStringLiteral("DejaVu Sans"), QFont::ExtraLight, 22)},
        {QStringLiteral("lcd"), QStringLiteral("LCD"), QColor(150, 230, 110), QColor(12, 24, 12),
         QColor(120, 200, 90), QColor(60, 110, 50), 16, 6, 24, false, QStringLiteral("DejaVu Sans Mono"), 11, false,
         segmentGlyph},
        {QStringLiteral("bold-dark"), QStringLiteral("Bold Dark"), QColor(255, 159, 28), QColor(17, 17, 17),
         QColor(235, 235, 235), QColor(255, 159, 28), 15, 7, 26, false, QStringLiteral("DejaVu Sans"), 11, true,
         font(QStringLiteral("DejaVu Sans"), QFont::Bold, 24)},
        {QStringLiteral("light"), QStringLiteral("Light"), QColor(34, 40, 49), QColor(242, 243, 245),
         QColor(70, 78, 90), QColor(190, 196, 206), 13, 6, 24, false, QStringLiteral("DejaVu Sans"), 11, false,
         font(QStringLiteral("DejaVu Sans"), QFont::Normal, 21)},
        {QStringLiteral("retro"), QStringLiteral("Retro"), QColor(255, 170, 40), QColor(43, 27, 14),
         QColor(255, 190, 90), QColor(140, 90, 30), 18, 6, 24, true, QStringLiteral("DejaVu Sans Mono"), 11, true,
         dotGlyph},
    };
    // Skins are written in this order, and the first failure ends the run with status 1, leaving
    // the earlier skins written.
    for (const Style &s : styles)
        if (!writeSkin(root, s)) {
            qCritical("cannot write skin %s", qPrintable(s.folder));
            return 1;
        }
    return 0;
}

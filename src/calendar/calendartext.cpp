/*
 * Renders calendar texts onto small ARGB canvases that carry a soft shadow, and keeps fonts and
 * finished canvases for reuse. makeCanvas paints the text once in white to get a per-pixel
 * coverage mask. Each layer renders that mask in its colour on white and on black, optionally
 * blurs the result, and recovers coverage from the difference. ComposeLayer then lays the shadow
 * (mask shifted two rows down, opacity 191) and the text (composed three rows down) source-over
 * onto a transparent canvas. m_fonts keys fonts by look, and m_canvases keys canvases by look plus
 * text while keeping is on.
 */
#include "calendartext.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <vector>

namespace tikvane {

namespace {

// Pixel height used when a look gives no positive point size.
constexpr int kDefaultFontPixels = 13;
// About three quarters of 255: the constant opacity of the shadow layer.
constexpr int kShadowOpacity = 191;

// Adding 36, half of 72, rounds to the nearest pixel: 11 pt gives (1056 + 36) / 72 = 15, where the
// exact value is 14.67.
int PointsToPixels(int points) {
    return (points * 96 + 36) / 72;   // rounded, as a 96-dpi screen does
}

// The trailing separator keeps the look apart from the text that canvas() appends to this key, so
// a text starting with digits cannot run into the shadow value.
QString LookKey(const TSettingsText &look) {
    return QStringLiteral("%1|%2|%3%4%5%6|%7|%8|")
        .arg(look.font)
        .arg(look.size)
        .arg(int(look.style.bold))
        .arg(int(look.style.italic))
        .arg(int(look.style.underline))
        .arg(int(look.style.strikeOut))
        .arg(look.color)
        .arg(look.shadow);
}

struct Rgb {
    int r, g, b;
};

// The low byte is red: 0x0000FF gives r 255, g 0, b 0. The top byte, including the sign bits of
// kNoShadow, is dropped.
Rgb Channels(TColorValue c) {
    return {int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)};
}

// One grey plane per colour channel of a text rendered in colour `c`
// on white (A) or on black (B), from the glyph coverage.
struct Planes {
    int w, h;
    std::vector<int> r, g, b;
    Planes(int w_, int h_) : w(w_), h(h_), r(size_t(w_) * size_t(h_)), g(r), b(r) {}
};

// Blends the colour over a grey background by coverage m, with rounding: for m 0 the pixel is the
// background, for m 255 it is the colour.
void RenderOn(Planes &out, const std::vector<int> &coverage, Rgb c, int background) {
    for (size_t i = 0; i < coverage.size(); ++i) {
        const int m = coverage[i];
        out.r[i] = (c.r * m + background * (255 - m) + 127) / 255;
        out.g[i] = (c.g * m + background * (255 - m) + 127) / 255;
        out.b[i] = (c.b * m + background * (255 - m) + 127) / 255;
    }
}

// In place, row by row, so the left and upper neighbours are already blurred.
void BlurPlane(std::vector<int> &p, int w, int h) {
    // The outer rows and columns stay as they are. The weights 2+2+1+1+1+1 sum to 8, so a flat
    // area keeps its value.
    for (int y = 1; y < h - 1; ++y) {
        int *row = p.data() + y * w;
        const int *up = row - w;
        for (int x = 1; x < w - 1; ++x)
            row[x] = (2 * row[x - 1] + 2 * row[x + 1] + up[x - 1] + up[x] + up[x + 1] + row[x]) / 8;
    }
}

void Blur(Planes &a) {
    BlurPlane(a.r, a.w, a.h);
    BlurPlane(a.g, a.w, a.h);
    BlurPlane(a.b, a.w, a.h);
}

// Coverage from the white and black renders: 255 - mean((A - B) mod 256).
std::vector<int> CoverageOf(const Planes &a, const Planes &b) {
    // For an unblurred layer A - B is about 255 - m, so coverage returns m: m 255 gives A = B and
    // coverage 255, while m 0 gives A 255, B 0 and coverage 0. The & 0xFF wraps a negative
    // difference into 0..255.
    std::vector<int> cov(a.r.size());
    for (size_t i = 0; i < cov.size(); ++i) {
        const int sum = ((a.r[i] - b.r[i]) & 0xFF) + ((a.g[i] - b.g[i]) & 0xFF) + ((a.b[i] - b.b[i]) & 0xFF);
        cov[i] = 255 - sum / 3;
    }
    return cov;
}

// Glyph coverage of the text placed at (x, y) on a w x h area.
std::vector<int> Shifted(const std::vector<int> &mask, int w, int h, int dy) {
    // Moves the mask down by dy rows. Top rows with no source stay 0, and rows pushed past the
    // bottom are dropped.
    std::vector<int> out(mask.size(), 0);
    for (int y = 0; y < h; ++y) {
        const int from = y - dy;
        if (from < 0 || from >= h)
            continue;
        std::copy_n(mask.begin() + from * w, w, out.begin() + y * w);
    }
    return out;
}

// Coverage of one layer, from the mask rendered in colour c on white and on black.
std::vector<int> LayerCoverage(const std::vector<int> &mask, int w, int h, Rgb c, bool blurred) {
    Planes onWhite(w, h), onBlack(w, h);
    RenderOn(onWhite, mask, c, 255);
    RenderOn(onBlack, mask, c, 0);
    if (blurred) {
        Blur(onWhite);
        Blur(onWhite);
    }
    return CoverageOf(onWhite, onBlack);
}

// Source-over of a colour layer of the given coverage, at a constant opacity.
void ComposeLayer(QImage &canvas, const std::vector<int> &cov, Rgb c, int opacity, int dy) {
    // Premultiplied source-over: the layer colour is scaled by its alpha and the destination keeps
    // 255 - a of itself. Example: a0 255, opacity 191 gives a = 191, a white shadow's red = 191,
    // and the destination keeps 64/255.
    const int w = canvas.width(), h = canvas.height();
    for (int y = 0; y < h; ++y) {
        // Row y reads coverage from row y - dy, which shifts the layer down by dy.
        const int sy = y - dy;
        if (sy < 0 || sy >= h)
            continue;
        auto *line = reinterpret_cast<QRgb *>(canvas.scanLine(y));
        const int *src = cov.data() + sy * w;
        for (int x = 0; x < w; ++x) {
            const int a0 = src[x];
            if (a0 == 0)
                continue;
            const int a = a0 * opacity / 255;
            const int r = c.r * a0 / 255 * opacity / 255;
            const int g = c.g * a0 / 255 * opacity / 255;
            const int b = c.b * a0 / 255 * opacity / 255;
            const QRgb d = line[x];
            const int keep = 255 - a;
            line[x] = qRgba(r + qRed(d) * keep / 255, g + qGreen(d) * keep / 255,
                            b + qBlue(d) * keep / 255, a + qAlpha(d) * keep / 255);
        }
    }
}

} // namespace

QColor ColorFromWindows(TColorValue value) {
    const Rgb c = Channels(value);
    return QColor(c.r, c.g, c.b);
}

QFont CalendarFont(const TSettingsText &look) {
    QFont font(look.font);
    // Sizes above kMaxSkinFontPoints are capped, and a zero or negative size uses the default 13
    // pixels.
    font.setPixelSize(look.size > 0 ? PointsToPixels(std::min(look.size, kMaxSkinFontPoints)) : kDefaultFontPixels);
    font.setBold(look.style.bold);
    font.setItalic(look.style.italic);
    font.setUnderline(look.style.underline);
    font.setStrikeOut(look.style.strikeOut);
    // Grey antialiasing only, so glyph edges come out as one alpha coverage for all channels.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    return font;
}

// Each look's font is made once and kept for the painter's lifetime; clear() empties only the
// canvases.
const QFont &CalendarTextPainter::fontFor(const TSettingsText &look) {
    const QString key = LookKey(look);
    auto it = m_fonts.find(key);
    if (it == m_fonts.end())
        it = m_fonts.insert(key, CalendarFont(look));
    return *it;
}

int CalendarTextPainter::measure(const QString &text, const TSettingsText &look) {
    return QFontMetrics(fontFor(look)).horizontalAdvance(text);
}

CalendarTextPainter::CanvasSize CalendarTextPainter::canvasSize(const QString &text, const TSettingsText &look) {
    const QFontMetrics fm(fontFor(look));
    const qint64 tw = fm.horizontalAdvance(text);
    const qint64 th = fm.height();
    // The text starts at x 5, and th/5 more is added. Example: a 40-pixel text with a 16-pixel
    // line height gives 40 + 3 + 5 = 48 by 32 pixels. The 64-bit product cannot overflow before
    // the bound check.
    const qint64 w = tw + th / 5 + 5;
    const qint64 h = 2 * th;
    const bool fits = w >= 0 && h >= 0 && w * h <= kMaxCanvasPixels;
    return {int(tw), fits ? int(w) : 0, fits ? int(h) : 0, fits};
}

bool CalendarTextPainter::fits(const QString &text, const TSettingsText &look) { return canvasSize(text, look).fits; }

QImage CalendarTextPainter::makeCanvas(const QString &text, const TSettingsText &look) {
    const CanvasSize size = canvasSize(text, look);
    if (!size.fits)
        return {};
    const QFont &font = fontFor(look);
    const QFontMetrics fm(font);
    const int w = size.width;
    const int h = size.height;
    QImage canvas(w, h, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    // An empty text can give zero width; the transparent canvas is then returned undrawn.
    if (w <= 0 || h <= 0)
        return canvas;

    // Glyph coverage of the text with its top-left at (5, 0).
    QImage glyphs(w, h, QImage::Format_ARGB32_Premultiplied);
    glyphs.fill(Qt::transparent);
    {
        QPainter p(&glyphs);
        p.setFont(font);
        p.setPen(Qt::white);
        // With the baseline at the ascent, glyph tops sit near row 0, which leaves the lower rows
        // for the downward shifts.
        p.drawText(QPoint(5, fm.ascent()), text);
    }
    std::vector<int> mask(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(glyphs.constScanLine(y));
        for (int x = 0; x < w; ++x)
            mask[size_t(y) * size_t(w) + size_t(x)] = qAlpha(line[x]);
    }

    if (look.shadow != kNoShadow) {
        const Rgb shadow = Channels(look.shadow);
        // Shadow: the mask moved two rows down, built as a blurred layer, and composed where it
        // lies.
        const auto cov = LayerCoverage(Shifted(mask, w, h, 2), w, h, shadow, true);
        ComposeLayer(canvas, cov, shadow, kShadowOpacity, 0);
    }
    const Rgb color = Channels(look.color);
    // The text layer is composed three rows down, one row below its shadow.
    ComposeLayer(canvas, LayerCoverage(mask, w, h, color, false), color, 255, 3);
    return canvas;
}

QImage CalendarTextPainter::canvas(const QString &text, const TSettingsText &look) {
    // With keeping off, every call renders anew and nothing is stored.
    if (!m_keep)
        return makeCanvas(text, look);
    const QString key = LookKey(look) + text;
    auto it = m_canvases.constFind(key);
    if (it != m_canvases.constEnd())
        return *it;
    // A month needs about sixty canvases and browsing years a few hundred;
    // a long browse must not grow forever.
    if (m_canvases.size() > 600)
        m_canvases.clear();
    QImage made = makeCanvas(text, look);
    m_canvases.insert(key, made);
    return made;
}

// Returns the advance width even when the canvas is null and nothing is drawn, so texts laid side
// by side keep their spacing.
int CalendarTextPainter::draw(QPainter &picture, const QString &text, int x, int y, const TSettingsText &look) {
    const QImage made = canvas(text, look);
    if (!made.isNull())
        picture.drawImage(x, y, made);
    return measure(text, look);
}

} // namespace tikvane

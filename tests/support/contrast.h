#pragma once
// Contrast of text against what it is drawn on, as WCAG 2 defines it.

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRect>
#include <algorithm>
#include <cmath>

namespace tikvane::test {

inline double RelativeLuminance(const QColor &c) {
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

inline double ContrastRatio(const QColor &a, const QColor &b) {
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The level WCAG AA asks of normal-size text.
inline constexpr double kMinimumTextContrast = 4.5;

// The colour most pixels of `area` have: the background behind a text.
// Ties go to the smaller value, so the answer never depends on hash order.
inline QColor CommonColour(const QImage &image, const QRect &area) {
    QHash<QRgb, int> counts;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y) | 0xFF000000u];
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most || (it.value() == most && it.key() < best))
            best = it.key(), most = it.value();
    return QColor::fromRgb(best);
}

// Of the pixels of `area`, the one farthest in contrast from `background`:
// the solid part of a text drawn there.
inline QColor StrongestInk(const QImage &image, const QRect &area, const QColor &background) {
    QColor ink = background;
    double best = 1;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = QColor::fromRgb(image.pixel(x, y));
            if (const double r = ContrastRatio(c, background); r > best)
                best = r, ink = c;
        }
    return ink;
}

struct TextContrast {
    QColor ink, background;
    double ratio = 1;
};

// A text drawn in `area`, measured on the rows it covers: on a vertical
// gradient or under a highlight line, the colour most common in the whole
// area can be a row the text never touches.
inline TextContrast MeasureText(const QImage &image, const QRect &area) {
    const QRect inside = area & image.rect();
    const auto plainRow = [&](int y) {
        for (int x = inside.left() + 1; x <= inside.right(); ++x)
            if (image.pixel(x, y) != image.pixel(inside.left(), y))
                return false;
        return true;
    };
    int top = inside.top(), bottom = inside.bottom();
    while (top < bottom && plainRow(top))
        ++top;
    while (bottom > top && plainRow(bottom))
        --bottom;
    const QRect text(inside.left(), top, inside.width(), bottom - top + 1);
    TextContrast measured;
    measured.background = CommonColour(image, text);
    measured.ink = StrongestInk(image, text, measured.background);
    measured.ratio = ContrastRatio(measured.ink, measured.background);
    return measured;
}

} // namespace tikvane::test

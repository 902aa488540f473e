/*
 * Builds the main window's fonts from lists of families, each with a size in pixels and a weight.
 * Qt takes the first family in the list that the system has, so the Windows faces come first.
 */
#include "mainlook.h"

namespace tikvane::mainlook {

namespace {
QFont font(const QStringList &families, int pixelSize, QFont::Weight weight) {
    QFont f;
    f.setFamilies(families);
    // A pixel size rather than a point size keeps the text matched to the layout's fixed pixel
    // rectangles.
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    return f;
}
} // namespace

QFont HeadingFont(int pixelSize) {
    return font({QStringLiteral("Arial Black"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")},
                pixelSize, QFont::Black);
}

QFont ItemFont(int pixelSize, bool bold) {
    return font({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")}, pixelSize,
                bold ? QFont::Bold : QFont::Normal);
}

QFont NameFont(int pixelSize) {
    return font({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")},
                pixelSize, QFont::Bold);
}

} // namespace tikvane::mainlook

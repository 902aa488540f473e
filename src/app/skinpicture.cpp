/*
 * Reads a skin picture in two stages: the size promised by the file's header is checked against
 * the bounds before any pixel is decoded, and the decoded image is checked again. Each failure
 * returns a null image with a message that starts with the file name.
 */
#include "skinpicture.h"

#include <QFileInfo>
#include <QImageReader>

namespace tikvane {

namespace {
bool WithinBounds(const QSize &size, const PictureBounds &bounds) {
    // Sides of zero or below fail as well. The product is taken in 64 bits, so large sides cannot
    // overflow int before the comparison.
    return size.width() > 0 && size.height() > 0 && size.width() <= bounds.maxSide
           && size.height() <= bounds.maxSide && qint64(size.width()) * size.height() <= bounds.maxPixels;
}
} // namespace

SkinPicture ReadSkinPicture(const QString &path, const PictureBounds &bounds, const char *format) {
    SkinPicture out;
    auto fail = [&](const QString &why, bool tooLarge = false) {
        out.error = QFileInfo(path).fileName() + QStringLiteral(": ") + why;
        out.tooLarge = tooLarge;
        return out;
    };
    QImageReader reader(path, format);
    const QSize promised = reader.size();
    if (!promised.isValid())
        return fail(reader.canRead() ? QStringLiteral("no size in its header") : reader.errorString());
    if (!WithinBounds(promised, bounds))
        return fail(QStringLiteral("%1 x %2 pixels, more than a skin may use (%3 x %3, %4 pixels)")
                        .arg(promised.width())
                        .arg(promised.height())
                        .arg(bounds.maxSide)
                        .arg(bounds.maxPixels),
                    true);
    const QImage image = reader.read();
    if (image.isNull())
        return fail(reader.errorString());
    // A decoder that disagrees with its own header is not believed either.
    if (!WithinBounds(image.size(), bounds))
        return fail(QStringLiteral("its pixels do not match its header"), true);
    out.image = image;
    return out;
}

} // namespace tikvane

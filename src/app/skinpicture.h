#pragma once
// Pictures from skin folders. Skins come from anywhere, so a picture is
// decoded only after its header promised a size within the bounds: a
// huge picture costs a header read, not its pixels.

#include <QImage>
#include <QString>

namespace tikvane {

struct PictureBounds {
    int maxSide = 2048;                 // width and height, pixels
    qint64 maxPixels = qint64(1) << 22; // width times height
};

struct SkinPicture {
    QImage image;           // null when the picture cannot be used
    QString error;          // why, naming the file
    bool tooLarge = false;  // readable, but beyond the bounds
};

// Reads a picture, missing, unreadable or beyond the bounds. `format`
// forces a file format ("png") where the skin format names one.
SkinPicture ReadSkinPicture(const QString &path, const PictureBounds &bounds, const char *format = nullptr);

} // namespace tikvane

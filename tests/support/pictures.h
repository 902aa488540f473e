#pragma once
// Pictures made in memory for tests: a plain image and its PNG bytes.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

namespace tikvane::test {

inline QImage Filled(int w, int h, QColor c) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(c);
    return image;
}

inline QByteArray PngOf(const QImage &image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace tikvane::test

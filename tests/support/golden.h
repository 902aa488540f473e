#pragma once
// Picture comparison for golden-image tests.

#include <QImage>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace tikvane::test {

// Pixels whose channels differ by more than `tolerance` anywhere.
inline int CountDifferentPixels(const QImage &a, const QImage &b, int tolerance = 0) {
    if (a.size() != b.size())
        return a.width() * a.height() + 1;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int count = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const int d = std::max({std::abs(qRed(p[col]) - qRed(q[col])), std::abs(qGreen(p[col]) - qGreen(q[col])),
                                    std::abs(qBlue(p[col]) - qBlue(q[col])), std::abs(qAlpha(p[col]) - qAlpha(q[col]))});
            if (d > tolerance)
                ++count;
        }
    }
    return count;
}

// Compares a picture with its golden file: at most `maxPixels` pixels may
// differ by more than `tolerance` (font rasterising varies a little between
// machines; a wrong word or a shifted part changes far more). With
// TIKVANE_UPDATE_GOLDEN set the file is written instead and the test skipped.
inline void ExpectGoldenPicture(const QImage &picture, const QString &golden, int tolerance, int maxPixels) {
    if (qEnvironmentVariableIsSet("TIKVANE_UPDATE_GOLDEN")) {
        ASSERT_TRUE(picture.save(golden));
        GTEST_SKIP() << "golden picture written: " << golden.toStdString();
    }
    const QImage expected(golden);
    ASSERT_FALSE(expected.isNull()) << golden.toStdString();
    EXPECT_LE(CountDifferentPixels(picture, expected, tolerance), maxPixels) << golden.toStdString();
}

} // namespace tikvane::test

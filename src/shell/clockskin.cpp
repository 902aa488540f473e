/*
 * Loads a clock skin from a folder: settings.ini supplies colours, font and layout, symbols.bmp is
 * cut into one glyph per character, and am.bmp and pm.bmp become optional marks. Pictures are read
 * within kPictureBounds and converted to premultiplied ARGB, either as a grey mask painted in a
 * tint or as a colour picture with a see-through key colour. A failure returns no skin and, when
 * `error` is given, the reason.
 */
#include "clockskin.h"

#include "app/skinpicture.h"
#include "common/inifile.h"

#include <QDir>
#include <QFileInfo>

namespace tikvane {

namespace {

const PictureBounds kPictureBounds{kMaxClockPictureSide, kMaxClockPicturePixels};

QColor readColor(const IniFile &ini, const char *section, const char *key, const QColor &fallback) {
    // Colour text QColor cannot parse, the empty text included, falls back.
    const QColor c = QColor::fromString(ini.readText(section, key).trimmed());
    return c.isValid() ? c : fallback;
}

// "mask": the picture's grey level is the coverage, painted in `tint`.
// "key": a colour picture where `key` pixels are see-through.
QImage prepareImage(const QImage &source, bool maskMode, const QColor &tint, const QColor &key) {
    if (source.isNull())
        return {};
    QImage out(source.size(), QImage::Format_ARGB32_Premultiplied);
    const QImage src = source.convertToFormat(QImage::Format_RGB32);
    // RGB32 pixels carry 0xFF in the top byte, so the key and each pixel are compared on their low
    // 24 bits only.
    const QRgb keyRgb = key.rgb() & 0xFFFFFF;
    for (int y = 0; y < src.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        auto *dst = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < src.width(); ++x) {
            if (maskMode) {
                const int a = qGray(in[x]);
                // Grey 255 with an opaque white tint gives an opaque white pixel; grey 128 gives
                // alpha 128, with the colour channels premultiplied by it.
                dst[x] = qPremultiply(qRgba(tint.red(), tint.green(), tint.blue(), a * tint.alpha() / 255));
            } else {
                // Key-coloured pixels become fully transparent zero; all others are forced opaque.
                dst[x] = (in[x] & 0xFFFFFF) == keyRgb ? 0 : (in[x] | 0xFF000000u);
            }
        }
    }
    return out;
}

} // namespace

int TClockSkin::glyphTextWidth(const QString &shown) const {
    int w = 0;
    for (QChar c : shown) {
        const auto it = glyphs.constFind(c);
        if (it != glyphs.constEnd())
            w += it->width();
    }
    return w;
}

QImage LoadSkinPreview(const QString &folder) {
    return ReadSkinPicture(QDir(folder).filePath(QLatin1String(kSkinPreviewFile)), kPictureBounds).image;
}

bool IsSkinFolder(const QString &folder) {
    const QDir dir(folder);
    for (const char *name : kSkinRequiredFiles)
        if (!QFileInfo(dir.filePath(QLatin1String(name))).isFile())
            return false;
    return true;
}

std::optional<TClockSkin> LoadClockSkin(const QString &folder, QString *error) {
    auto fail = [error](const QString &why) -> std::optional<TClockSkin> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (!IsSkinFolder(folder))
        return fail(QStringLiteral("not a skin folder: %1").arg(folder));
    const QDir dir(folder);
    IniFile ini(dir.filePath(QStringLiteral("settings.ini")));
    ini.refresh();
    if (!ini.readError().isEmpty())
        return fail(ini.readError());

    TClockSkin skin;
    skin.name = ini.readText("Skin", "Name", QFileInfo(folder).fileName());
    // Any mode text other than "key", in any case and the empty text included, means mask mode.
    const bool maskMode = ini.readText("Symbols", "Mode", QStringLiteral("mask")).trimmed()
                              .compare(QLatin1String("key"), Qt::CaseInsensitive) != 0;
    const QColor digitColor = readColor(ini, "Symbols", "Color", Qt::white);
    const QColor key = readColor(ini, "Symbols", "Key", QColor(255, 0, 255));
    QString chars = ini.readText("Symbols", "Chars", QStringLiteral("0123456789:"));
    if (chars.isEmpty())
        chars = QStringLiteral("0123456789:");

    SkinPicture read;
    // The lambda leaves the raw read in `read`, so the caller can check read.error and
    // read.tooLarge after each picture.
    auto picture = [&](const char *file) {
        read = ReadSkinPicture(dir.filePath(QLatin1String(file)), kPictureBounds);
        return prepareImage(read.image, maskMode, digitColor, key);
    };
    const QImage symbols = picture("symbols.bmp");
    if (symbols.isNull())
        return fail(read.error);
    // Equal cells by default; "Widths" lists each cell's width for
    // proportional digits. Sums in 64 bits: a width near the integer
    // limit must not wrap round into range.
    QList<qint64> widths;
    for (const QString &w : ini.readText("Symbols", "Widths").split(QLatin1Char(','), Qt::SkipEmptyParts))
        widths << w.trimmed().toLongLong();
    // A Widths list whose count differs from Chars is replaced by equal cells; 110 pixels with the
    // 11 default characters give 10 each, and any remainder at the right goes unused.
    if (widths.size() != chars.size()) {
        widths.clear();
        for (int i = 0; i < chars.size(); ++i)
            widths << symbols.width() / chars.size();
    }
    qint64 x = 0;
    for (int i = 0; i < chars.size(); ++i) {
        // Each cell must be positive and fit into what is left of the picture; a Widths entry that
        // is not a number reads as 0 and fails here.
        if (widths[i] <= 0 || widths[i] > symbols.width() - x)
            return fail(QStringLiteral("symbols.bmp is narrower than its cells"));
        skin.glyphs.insert(chars[i], symbols.copy(int(x), 0, int(widths[i]), symbols.height()));
        x += widths[i];
    }
    skin.glyphHeight = symbols.height();

    // An unreadable mark is left out; one beyond the bounds spoils the skin.
    skin.am = picture("am.bmp");
    // An am.bmp that merely fails to read leaves skin.am null and the clock draws no mark; only an
    // over-large picture rejects the skin.
    if (read.tooLarge)
        return fail(read.error);
    skin.pm = picture("pm.bmp");
    if (read.tooLarge)
        return fail(read.error);
    skin.background = readColor(ini, "Colors", "Background", QColor(32, 32, 32));
    skin.text = readColor(ini, "Colors", "Text", digitColor);
    skin.border = readColor(ini, "Colors", "Border", skin.text);
    skin.font = QFont(ini.readText("Font", "Family", QStringLiteral("DejaVu Sans")));
    // Font size is clamped to 6..48 pixels, and padding and line spacing to 0..32.
    skin.font.setPixelSize(qBound(6, ini.readInteger("Font", "Size", 11), 48));
    skin.font.setBold(ini.readBool("Font", "Bold", false));
    skin.padding = qBound(0, ini.readInteger("Layout", "Padding", 3), 32);
    skin.lineSpacing = qBound(0, ini.readInteger("Layout", "LineSpacing", 0), 32);
    return skin;
}

} // namespace tikvane

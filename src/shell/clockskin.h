#pragma once
// A taskbar clock skin as the clock component reads it from its folder
// (the format is described in docs/skins.md).

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QString>
#include <optional>

namespace tikvane {

// The four files that make a folder a skin.
inline constexpr const char *kSkinRequiredFiles[] = {"settings.ini", "symbols.bmp", "am.bmp", "pm.bmp"};
inline constexpr char kSkinPreviewFile[] = "preview.png";
inline constexpr char kDefaultSkinName[] = "new10";

// Pictures of a clock skin: symbols.bmp, am.bmp, pm.bmp and preview.png
// each at most 2048 pixels wide or high and one million pixels in all.
inline constexpr int kMaxClockPictureSide = 2048;
inline constexpr qint64 kMaxClockPicturePixels = qint64(1) << 20;

struct TClockSkin {
    QString name;
    QHash<QChar, QImage> glyphs;   // ready to draw (premultiplied ARGB)
    int glyphHeight = 0;
    QImage am, pm;
    QColor background;             // the skin's own background ("default")
    QColor text;                   // date, day of the week and other lines
    QColor border;
    QFont font;
    int padding = 3;
    int lineSpacing = 0;

    // Width of the text drawn with the glyphs; unknown characters count 0.
    int glyphTextWidth(const QString &shown) const;
};

// Reads a skin folder; nullopt with `error` set when it is not usable
// (a picture missing, unreadable or beyond the bounds, cells that do not
// fit the symbols picture, a description too large to read).
std::optional<TClockSkin> LoadClockSkin(const QString &folder, QString *error = nullptr);

// A skin's preview picture; null when it is missing or beyond the bounds.
QImage LoadSkinPreview(const QString &folder);

// True when `folder` holds all four required files.
bool IsSkinFolder(const QString &folder);

} // namespace tikvane

#pragma once
// Finding the installed calendar skins and loading one skin's pictures.

#include "calendarstyle.h"

#include <QImage>
#include <QLocale>
#include <QStringList>

namespace tikvane {

// Skins are the direct subfolders of the calendar folder that hold both
// "settings.ini" and "calendar.png", in the file system's order. Nested
// folders are not searched: a skin is always a direct subfolder, so
// descending could only produce duplicates.
QStringList ListCalendarSkins(const QString &calendarFolder);

enum TButtonState { bsNormal = 0, bsHover = 1, bsDown = 2 };

// The three pictures of one skin button.
struct TButtonImages {
    QImage normal, hover, down;
    const QImage &forState(int state) const;
    bool isNull() const { return normal.isNull(); }
};

// Everything a loaded skin consists of; empty after FreeSkin.
struct TLoadedCalendarSkin {
    QString name;
    TCalendarStyle style;
    TButtonAreas areas;
    QImage BT;                       // background, sets the window size
    TButtonImages back, forward, center, close;
    QImage today;

    bool isLoaded() const { return !BT.isNull(); }
    void FreeSkin() { *this = TLoadedCalendarSkin(); }
};

// Pictures of a skin: each at most 2048 pixels wide and high, all of them
// together at most 8 million pixels (32 MB once decoded).
inline constexpr int kMaxCalendarPictureSide = 2048;
inline constexpr qint64 kMaxCalendarSkinPixels = qint64(8) << 20;

// Reads the style and every picture; false (and an empty skin) when a file
// is missing or unreadable, a strict colour value is no number, or the
// skin asks for more than the bounds allow (texts, font sizes, positions,
// pictures, or a month title too large to draw in `locale`).
bool LoadCalendarSkin(const QString &calendarFolder, const QString &skin, TLoadedCalendarSkin &out,
                      const QLocale &locale = QLocale());

} // namespace tikvane

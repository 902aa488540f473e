#pragma once
// Draws one alarm item of the list: the background pictures ("ITEM",
// "ITEMSEL", "ITEMTODAY", "ITEMTOMMOROW"), the switch ("ON", "OFF"), the
// icon and the texts. Everything is painted in code at the item's width and
// the screen's pixel ratio, so nothing is ever a scaled bitmap.

#include "alarmlistitem.h"

#include <QFont>
#include <QHash>
#include <QPixmap>

class QPainter;

namespace tikvane {

inline constexpr int kItemHeight = 52;
inline constexpr int kDesignWidth = 455;   // the width the layout is drawn for
inline constexpr int kSwitchSize = 22;
// The switch's hit area in item coordinates (a little larger than the picture).
inline constexpr int kSwitchLeft = 2, kSwitchRight = 37, kSwitchTop = 11, kSwitchBottom = 38;

bool IsInSwitchArea(const QPoint &itemPos);

// One of the six named pictures: "ITEM", "ITEMSEL", "ITEMTODAY" and
// "ITEMTOMMOROW" at the given width and the item's height, "ON" and "OFF"
// at 22 x 22. A null pixmap for any other name.
QPixmap ListPicture(const QString &name, int width, qreal devicePixelRatio);
QString PictureName(ItemBackground background);

class AlarmItemPainter {
public:
    AlarmItemPainter();

    // The item's picture at the given logical width for a screen of the
    // given pixel ratio.
    QPixmap Render(const ItemLook &look, int width, qreal devicePixelRatio) const;
    // Paints the item with its top-left corner at the painter's origin.
    void Paint(QPainter &painter, const ItemLook &look, int width, qreal devicePixelRatio) const;

    // Where the icon and the message go at a given width: the right part of
    // the item keeps its distance from the right edge.
    static int IconLeft(int width);
    static QRect MessageRect(int width);

    // The item's fill, and the colour of its third line and message (the
    // first two are black).
    static QColor BodyColour(ItemBackground background);
    static QColor SecondaryTextColour();

    const QFont &timeFont() const { return m_timeFont; }
    const QFont &smallFont() const { return m_smallFont; }

private:
    const QPixmap &Icon(const QString &name, qreal devicePixelRatio) const;
    void PaintMessage(QPainter &painter, const QString &message, const QRect &rect) const;

    QFont m_timeFont;    // line 1
    QFont m_smallFont;   // lines 2 and 3, the message
    mutable QHash<QString, QPixmap> m_icons;   // name + ratio -> icon
};

} // namespace tikvane

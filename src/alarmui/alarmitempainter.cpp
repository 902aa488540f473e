/*
 * Paints one alarm list row, either into a new pixmap or onto a given painter: a framed background
 * with a left strip, the on/off switch, a wake mark, an icon near the right edge, three text lines
 * and a word-wrapped message between the text and the icon. ListPicture draws only the switch or
 * only a background, chosen by name. Icons are cached by name and pixel ratio in m_icons. All
 * sizes are logical pixels; each pixmap is made at size × ratio and given that device pixel ratio,
 * so the drawing stays in logical units.
 */
#include "alarmitempainter.h"

#include "resources/alarmicons.h"

#include <QPainter>
#include <QTextLayout>
#include <algorithm>

namespace tikvane {

namespace {

constexpr int kStripWidth = 44;
constexpr QPoint kSwitchAt{11, 16};
constexpr int kTextLeft = 52;
constexpr int kMessageLeft = 218;
constexpr int kMessageMinWidth = 80;
constexpr int kTextGap = 6;
constexpr int kIconSize = 48;
constexpr int kIconTop = 2;
// The icon's left edge is width minus this, so the icon keeps its distance from the right edge as
// the list widens.
constexpr int kIconFromRight = kDesignWidth - 385;

const QColor kFrame(184, 185, 195);
const QColor kBottomLine(143, 156, 184);
const QColor kStrip(240, 242, 247);
const QColor kStripEdge(222, 225, 233);

} // namespace

// Dark enough for 4.5:1 (WCAG AA) on the greenest background.
QColor AlarmItemPainter::SecondaryTextColour() { return QColor(100, 100, 100); }

// Plain gets a near-white body, like any value the switch does not list.
QColor AlarmItemPainter::BodyColour(ItemBackground background) {
    switch (background) {
    case ItemBackground::Selected: return QColor(255, 245, 190);
    case ItemBackground::Today: return QColor(163, 253, 205);
    case ItemBackground::Tomorrow: return QColor(217, 252, 232);
    case ItemBackground::Plain: break;
    }
    return QColor(252, 252, 252);
}

namespace {

// Lines are filled rectangles, so they stay whole device pixels at any ratio.
void PaintBackground(QPainter &p, int width, ItemBackground background) {
    // The body is filled first; the strip, its edge and the frame then draw over it, and the
    // bottom line last of all, over the frame's lower corners.
    p.fillRect(QRect(0, 0, width, kItemHeight), AlarmItemPainter::BodyColour(background));
    p.fillRect(QRect(1, 1, kStripWidth - 1, kItemHeight - 2), kStrip);
    p.fillRect(QRect(kStripWidth, 1, 1, kItemHeight - 2), kStripEdge);
    p.fillRect(QRect(0, 0, width, 1), kFrame);
    p.fillRect(QRect(0, 0, 1, kItemHeight), kFrame);
    p.fillRect(QRect(width - 1, 0, 1, kItemHeight), kFrame);
    p.fillRect(QRect(0, kItemHeight - 1, width, 1), kBottomLine);
}

void PaintSwitch(QPainter &p, QPoint at, bool on) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(at);
    p.setPen(QPen(QColor(208, 211, 219), 1));
    p.setBrush(Qt::white);
    // The half-pixel offset centres the 1-pixel pen on the pixel grid, so the outline is not
    // smeared over two pixels.
    p.drawRoundedRect(QRectF(0.5, 0.5, kSwitchSize - 1, kSwitchSize - 1), 4, 4);
    const QColor track = on ? QColor(0, 167, 50) : QColor(186, 189, 196);
    p.setPen(Qt::NoPen);
    p.setBrush(track);
    p.drawRoundedRect(QRectF(2, 6, 18, 10), 5, 5);
    p.setPen(QPen(on ? QColor(0, 128, 38) : QColor(140, 143, 152), 1));
    p.setBrush(Qt::white);
    // The knob sits over the right end of the track (x 14.5) when on and over the left end (x 7.5)
    // when off, both at the track's middle height of 11.
    p.drawEllipse(QPointF(on ? 14.5 : 7.5, 11), 5.5, 5.5);
    p.restore();
}

// The power sign under the switch of an alarm that wakes the computer:
// drawn as paths, so it is sharp at any pixel ratio.
void PaintWakeMark(QPainter &p) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(kSwitchAt.x() + kSwitchSize / 2.0, 45);
    constexpr qreal kRadius = 4.5;
    p.setPen(QPen(QColor(0, 92, 170), 1.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock.
    p.drawArc(QRectF(centre.x() - kRadius, centre.y() - kRadius, 2 * kRadius, 2 * kRadius), 125 * 16, 290 * 16);
    // The stroke starts 1.2 above the circle and stops just short of the centre.
    p.drawLine(QPointF(centre.x(), centre.y() - kRadius - 1.2), QPointF(centre.x(), centre.y() - 0.5));
    p.restore();
}

QFont ListFont(int pixelSize) {
    QFont font;
    // The list's face, with a face every machine of ours has behind it.
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(pixelSize);
    return font;
}

QString WithLineSeparators(QString text) {
    // CRLF is replaced first so that it becomes one separator; done afterwards, "a\r\nb" would get
    // two and an empty line.
    text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

} // namespace

bool IsInSwitchArea(const QPoint &pos) {
    // Both edges count as inside.
    return pos.x() >= kSwitchLeft && pos.x() <= kSwitchRight && pos.y() >= kSwitchTop && pos.y() <= kSwitchBottom;
}

QString PictureName(ItemBackground background) {
    switch (background) {
    case ItemBackground::Selected: return QStringLiteral("ITEMSEL");
    case ItemBackground::Today: return QStringLiteral("ITEMTODAY");
    case ItemBackground::Tomorrow: return QStringLiteral("ITEMTOMMOROW");
    case ItemBackground::Plain: break;
    }
    return QStringLiteral("ITEM");
}

QPixmap ListPicture(const QString &name, int width, qreal ratio) {
    // Only ON, OFF and the four background names are drawn; any other name gives a null pixmap.
    const bool isSwitch = name == QLatin1String("ON") || name == QLatin1String("OFF");
    std::optional<ItemBackground> background;
    for (ItemBackground b : {ItemBackground::Plain, ItemBackground::Selected, ItemBackground::Today, ItemBackground::Tomorrow})
        if (name == PictureName(b))
            background = b;
    if (!isSwitch && !background)
        return {};
    // The width is at least 1, so a zero or negative width still makes a pixmap.
    const QSize size = isSwitch ? QSize(kSwitchSize, kSwitchSize) : QSize(qMax(1, width), kItemHeight);
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    if (isSwitch)
        PaintSwitch(p, QPoint(0, 0), name == QLatin1String("ON"));
    else
        PaintBackground(p, size.width(), *background);
    return pixmap;
}

AlarmItemPainter::AlarmItemPainter() : m_timeFont(ListFont(15)), m_smallFont(ListFont(11)) {}

int AlarmItemPainter::IconLeft(int width) { return width - kIconFromRight; }

QRect AlarmItemPainter::MessageRect(int width) {
    return QRect(kMessageLeft, 5, qMax(0, IconLeft(width) - kMessageLeft), 45);
}

const QPixmap &AlarmItemPainter::Icon(const QString &name, qreal ratio) const {
    const QString known = HasAlarmIcon(name) ? name.toUpper() : QString();
    const QString key = known + QLatin1Char('@') + QString::number(ratio);
    auto it = m_icons.find(key);
    if (it == m_icons.end())
        it = m_icons.insert(key, AlarmIconPixmap(known, kIconSize, ratio));
    return *it;
}

QPixmap AlarmItemPainter::Render(const ItemLook &look, int width, qreal ratio) const {
    // A zero or negative width still gives a one-pixel-wide row.
    width = qMax(1, width);
    QPixmap pixmap(QSize(width, kItemHeight) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    Paint(p, look, width, ratio);
    return pixmap;
}

void AlarmItemPainter::Paint(QPainter &p, const ItemLook &look, int width, qreal ratio) const {
    PaintBackground(p, width, look.background);
    PaintSwitch(p, kSwitchAt, look.isOn);
    if (look.wakes)
        PaintWakeMark(p);
    if (!look.icon.isEmpty())
        p.drawPixmap(QPoint(IconLeft(width), kIconTop), Icon(look.icon, ratio));

    p.setRenderHint(QPainter::TextAntialiasing);
    // A face wider than the one the layout was made for pushes the message
    // right rather than cutting the due time.
    const QFontMetrics big(m_timeFont, p.device()), small(m_smallFont, p.device());
    const int textWidth = std::max({big.horizontalAdvance(look.line1), small.horizontalAdvance(look.line2),
                                    small.horizontalAdvance(look.line3)});
    QRect message = MessageRect(width);
    // The message starts after the widest line plus the gap, never left of 218 and never so far
    // that less than 80 pixels remain: 120-pixel text gives 52+120+6 = 178, raised to 218;
    // 200-pixel text gives 258. The max keeps the upper bound at or above 218 in a narrow list, as
    // std::clamp requires.
    const int messageLeft =
        std::clamp(kTextLeft + textWidth + kTextGap, kMessageLeft, std::max(kMessageLeft, message.right() - kMessageMinWidth));
    message.setLeft(messageLeft);
    // All three lines share this width: 218 - 6 - 52 = 160 when the message stays at its left
    // limit.
    const int lineWidth = messageLeft - kTextGap - kTextLeft;
    auto line = [&](const QFont &font, const QColor &colour, int top, const QString &text) {
        if (text.isEmpty())
            return;
        p.setFont(font);
        p.setPen(colour);
        const QString shown = QFontMetrics(font, p.device()).elidedText(text, Qt::ElideRight, lineWidth);
        p.drawText(QRect(kTextLeft, top, lineWidth, kItemHeight - top), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                   shown);
    };
    // Line tops are 0, 18 and 36; an empty line is skipped and leaves its place blank.
    line(m_timeFont, Qt::black, 0, look.line1);
    line(m_smallFont, Qt::black, 18, look.line2);
    line(m_smallFont, AlarmItemPainter::SecondaryTextColour(), 36, look.line3);
    PaintMessage(p, look.message, message);
}

// Word-wrapped from the top of its box; only whole lines above the item's
// bottom line are drawn.
void AlarmItemPainter::PaintMessage(QPainter &p, const QString &message, const QRect &rect) const {
    // A list too narrow to leave the message any width draws no message at all.
    if (rect.width() <= 0 || message.isEmpty())
        return;
    QTextLayout layout(WithLineSeparators(message), m_smallFont, p.device());
    QTextOption option;
    // A word wider than the box is broken anywhere instead of running past it.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = rect.top();
    int fitted = 0;
    bool more = false;
    for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
        l.setLineWidth(rect.width());
        // Laying out stops at the first line that would reach the bottom line row; more records
        // that text is left over.
        if (y + l.height() > kItemHeight - 1) {
            more = true;
            break;
        }
        l.setPosition(QPointF(rect.left(), y));
        y += l.height();
        ++fitted;
    }
    layout.endLayout();
    p.setPen(AlarmItemPainter::SecondaryTextColour());
    p.setFont(m_smallFont);
    for (int i = 0; i < fitted; ++i) {
        const QTextLine l = layout.lineAt(i);
        if (i + 1 < fitted || !more) {
            // Lines were placed absolutely by setPosition, so they are drawn with no further
            // offset.
            l.draw(&p, QPointF(0, 0));
            continue;
        }
        // The last line that fits says that the message goes on.
        const QString rest = layout.text().mid(l.textStart()).replace(QChar::LineSeparator, QLatin1Char(' '));
        const QString shown = QFontMetrics(m_smallFont, p.device()).elidedText(rest, Qt::ElideRight, rect.width());
        // drawText with a point takes the baseline, hence the line's top plus its ascent.
        p.drawText(QPointF(rect.left(), l.y() + l.ascent()), shown);
    }
}

} // namespace tikvane

/*
 * Records whether a control got its focus from a mouse click, and draws a rounded ring in the
 * highlight colour when it did not. The owning control forwards its focus events and key presses,
 * and asks shown() while painting.
 */
#include "focusring.h"

#include <QFocusEvent>
#include <QPainter>
#include <QWidget>

namespace tikvane {

void FocusRing::focusChanged(const QFocusEvent &event) {
    // Losing focus also clears the flag, so the next focus by keyboard shows the ring.
    m_byMouse = event.gotFocus() && event.reason() == Qt::MouseFocusReason;
}

bool FocusRing::shown(const QWidget &control) const { return control.hasFocus() && !m_byMouse; }

void FocusRing::draw(QPainter &painter, const QWidget &control, const QRect &rect) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(control.palette().color(QPalette::Active, QPalette::Highlight), kWidth);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // An inset of half the pen width keeps the whole stroke inside rect.
    const qreal inset = kWidth / 2.0;
    painter.drawRoundedRect(QRectF(rect).adjusted(inset, inset, -inset, -inset), 3, 3);
    painter.restore();
}

} // namespace tikvane

/*
 * Draws a button from three pictures, one per look (normal, hover and pressed), picked from the
 * down state and the hover flag set by the enter and leave events. A missing hover picture falls
 * back to the normal one, and a missing pressed one to hover, so setPictures always fills all
 * three slots. Painting centres the picture at the requested size, writes any text over it and
 * draws the shared focus ring when FocusRing allows.
 */
#include "picturebutton.h"

#include <QEnterEvent>
#include <QPainter>
#include <QStylePainter>

namespace tikvane {

PictureButton::PictureButton(QWidget *parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void PictureButton::setPictures(const QIcon &normal, const QIcon &hover, const QIcon &pressed) {
    m_pictures[0] = normal;
    m_pictures[1] = hover.isNull() ? normal : hover;
    // Falls back to the already-resolved hover slot, so giving only a normal picture makes all
    // three the same.
    m_pictures[2] = pressed.isNull() ? m_pictures[1] : pressed;
    update();
}

void PictureButton::setPictureSize(const QSize &size) {
    m_size = size;
    // The size is also the size hint, so the layout is told to ask again.
    updateGeometry();
    update();
}

PictureButton::Look PictureButton::look() const {
    if (isDown())
        return Look::Pressed;
    return m_hovered ? Look::Hover : Look::Normal;
}

QPixmap PictureButton::pictureFor(Look look, qreal devicePixelRatio) const {
    // The Look value indexes the slots that setPictures filled.
    const QIcon &icon = m_pictures[int(look)];
    // A disabled button gets the icon's disabled rendering.
    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    return icon.pixmap(m_size, devicePixelRatio, mode);
}

QSize PictureButton::sizeHint() const { return m_size; }

void PictureButton::paintEvent(QPaintEvent *) {
    QStylePainter p(this);
    const QPixmap picture = pictureFor(look(), devicePixelRatioF());
    // The device-independent size keeps the picture at its intended size on high-density screens.
    const QSize drawn = picture.deviceIndependentSize().toSize();
    const QRect target = QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, drawn, rect());
    p.drawPixmap(target, picture);
    if (!text().isEmpty()) {
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        // The text moves down one pixel while the button is pressed, and a mnemonic "&" is shown
        // as an underline.
        p.drawText(rect().translated(0, isDown() ? 1 : 0), Qt::AlignCenter | Qt::TextShowMnemonic, text());
    }
    if (m_focusRing.shown(*this))
        FocusRing::draw(p, *this, rect());
}

void PictureButton::focusInEvent(QFocusEvent *e) {
    // Both focus directions are forwarded so the ring knows whether the mouse gave the focus.
    m_focusRing.focusChanged(*e);
    QAbstractButton::focusInEvent(e);
}

void PictureButton::focusOutEvent(QFocusEvent *e) {
    m_focusRing.focusChanged(*e);
    QAbstractButton::focusOutEvent(e);
}

void PictureButton::enterEvent(QEnterEvent *e) {
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(e);
}

void PictureButton::leaveEvent(QEvent *e) {
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(e);
}

} // namespace tikvane

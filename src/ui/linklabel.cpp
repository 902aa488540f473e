/*
 * Makes a QLabel act as a link that emits clicked() on a left click or a key press. The link
 * colour is kept in m_link and applied through the palette's WindowText role, darkened while the
 * pointer is over the label. setLinkColor and the enter and leave events all go through setHot.
 */
#include "linklabel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace tikvane {

LinkLabel::LinkLabel(const QString &caption, QWidget *parent) : QLabel(caption, parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setTextFormat(Qt::PlainText);
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    setLinkColor(palette().color(QPalette::Link));
}

void LinkLabel::setLinkColor(const QColor &color) {
    m_link = color;
    setHot(false);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent *e) {
    // Only a left release inside the label counts, so moving off before releasing cancels the
    // click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(e);
}

void LinkLabel::keyPressEvent(QKeyEvent *e) {
    // Space and Enter are taken here; other keys go on to QLabel.
    if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        emit clicked();
        return;
    }
    QLabel::keyPressEvent(e);
}

void LinkLabel::enterEvent(QEnterEvent *e) {
    setHot(true);
    QLabel::enterEvent(e);
}

void LinkLabel::leaveEvent(QEvent *e) {
    setHot(false);
    QLabel::leaveEvent(e);
}

void LinkLabel::setHot(bool hot) {
    QPalette pal = palette();
    // darker(135) gives roughly three quarters of the brightness for the hover colour.
    pal.setColor(QPalette::WindowText, hot ? m_link.darker(135) : m_link);
    setPalette(pal);
}

void LinkLabel::paintEvent(QPaintEvent *e) {
    QLabel::paintEvent(e);
    if (!hasFocus())
        return;
    QStylePainter p(this);
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    // Drawn after the text, over the contents area, only while the label has focus.
    focus.rect = contentsRect();
    p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
}

} // namespace tikvane

/*
 * An invisible, mouse-tracking child widget that turns enter, leave and left-button press and
 * release into calls to its four optional callbacks. Its paint does nothing, so whatever the
 * parent draws beneath it stays visible.
 */
#include "skinbuttonarea.h"

#include <QMouseEvent>

namespace tikvane {

namespace {
// An unset callback is skipped, so an owner sets only the hooks it needs.
void Call(const std::function<void()> &f) {
    if (f)
        f();
}
} // namespace

TSkinButtonArea::TSkinButtonArea(const QString &name, QWidget *parent) : QWidget(parent) {
    setObjectName(name);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
}

void TSkinButtonArea::enterEvent(QEnterEvent *event) {
    QWidget::enterEvent(event);
    Call(onEnter);
}

void TSkinButtonArea::leaveEvent(QEvent *event) {
    QWidget::leaveEvent(event);
    Call(onLeave);
}

void TSkinButtonArea::mousePressEvent(QMouseEvent *event) {
    // Ignoring other buttons passes the event on to the parent widget.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    Call(onPress);
}

void TSkinButtonArea::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    Call(onRelease);
}

} // namespace tikvane

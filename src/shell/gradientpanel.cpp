/*
 * Draws a title bar: a bold, dark caption on a label whose whole rectangle is first filled with a
 * gradient running from light blue at the left edge to near white at the right.
 */
#include "gradientpanel.h"

#include <QLinearGradient>
#include <QPainter>

namespace tikvane {

TGradientPanel::TGradientPanel(const QString &caption, QWidget *parent) : QLabel(caption, parent) {
    setMinimumHeight(22);
    setContentsMargins(6, 0, 6, 0);
    QFont f = font();
    f.setBold(true);
    setFont(f);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, QColor(40, 52, 70));
    setPalette(pal);
}

void TGradientPanel::paintEvent(QPaintEvent *e) {
    {
        QPainter p(this);
        QLinearGradient g(rect().topLeft(), rect().topRight());
        g.setColorAt(0, QColor(207, 219, 236));
        g.setColorAt(1, QColor(246, 248, 252));
        p.fillRect(rect(), g);
    }
    QLabel::paintEvent(e);
}

} // namespace tikvane

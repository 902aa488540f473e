/*
 * Draws a bold caption label over a left-to-right colour gradient. The same variant puts a check
 * box in the bar instead. useCaptionLook gives the label and the check box the same bold font and
 * caption colour. CheckTitleBar passes an empty caption to the base label, so the check box
 * carries the text and any left click on the bar is forwarded to it.
 */
#include "titlebar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

namespace tikvane {

namespace {
constexpr int kBarHeight = 22;
constexpr int kSideMargin = 6;

void useCaptionLook(QWidget *w) {
    QFont f = w->font();
    f.setBold(true);
    w->setFont(f);
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, GradientTitleBar::captionColor());
    // Both text roles are set, so the caption colour applies whichever role a widget draws its
    // text with.
    pal.setColor(QPalette::Text, GradientTitleBar::captionColor());
    w->setPalette(pal);
}
} // namespace

QColor GradientTitleBar::gradientStart() { return {207, 219, 236}; }
QColor GradientTitleBar::gradientEnd() { return {246, 248, 252}; }
QColor GradientTitleBar::captionColor() { return {40, 52, 70}; }

GradientTitleBar::GradientTitleBar(const QString &caption, QWidget *parent) : QLabel(caption, parent) {
    setMinimumHeight(kBarHeight);
    // The layout in CheckTitleBar uses the same side margins, so the captions of both bars line
    // up.
    setContentsMargins(kSideMargin, 0, kSideMargin, 0);
    useCaptionLook(this);
}

void GradientTitleBar::paintEvent(QPaintEvent *e) {
    {
        QPainter p(this);
        QLinearGradient g(rect().topLeft(), rect().topRight());
        g.setColorAt(0, gradientStart());
        g.setColorAt(1, gradientEnd());
        p.fillRect(rect(), g);
    }
    QLabel::paintEvent(e);
}

CheckTitleBar::CheckTitleBar(const QString &checkBoxName, const QString &caption, QWidget *parent)
    : GradientTitleBar(QString(), parent), m_checkBox(new QCheckBox(caption, this)) {
    m_checkBox->setObjectName(checkBoxName);
    useCaptionLook(m_checkBox);
    // The bar paints the gradient; the check box only its mark and caption.
    m_checkBox->setAttribute(Qt::WA_TranslucentBackground);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(kSideMargin, 0, kSideMargin, 0);
    row->addWidget(m_checkBox);
    row->addStretch();
    // Focusing the bar puts the keyboard focus on the check box, so Space toggles it.
    setFocusProxy(m_checkBox);
}

void CheckTitleBar::mousePressEvent(QMouseEvent *e) {
    // Only a left press on an enabled check box is taken. click() toggles it and emits its signals
    // as a user's click would, and other presses go on to QLabel.
    if (e->button() == Qt::LeftButton && m_checkBox->isEnabled()) {
        m_checkBox->click();
        e->accept();
        return;
    }
    GradientTitleBar::mousePressEvent(e);
}

} // namespace tikvane

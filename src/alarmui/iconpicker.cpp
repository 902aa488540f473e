/*
 * Builds a framed panel with a title bar over a scroll area whose inner strip holds one tool
 * button per alarm icon, kPitch pixels apart. The constructor makes only the empty strip and the
 * hover frame; BuildIconPicker fills the strip, FreeIconPicker empties it, and popup shows the
 * panel and focuses a picture. One event filter on the viewport and on each picture scrolls on the
 * wheel, moves the dotted frame on hover or focus, and handles Enter and the arrow keys. A click
 * hides the panel and emits iconChosen with the picture's name.
 */
#include "iconpicker.h"

#include "resources/alarmicons.h"
#include "ui/named.h"
#include "ui/titlebar.h"

#include <QEvent>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace tikvane {

namespace {
constexpr int kIconSize = 48;
// Two pixels wider than an icon, so the frame placed one pixel above and left of a picture
// surrounds it by one pixel on each side.
constexpr int kFrameSize = 50;
} // namespace

IconPicker::IconPicker(QWidget *parent) : QFrame(parent) {
    setObjectName(QStringLiteral("pnIcons"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(2);
    grpnIcons = Named(QStringLiteral("grpnIcons"), new GradientTitleBar(QStringLiteral("Please, select icon"), this));
    column->addWidget(grpnIcons);

    scboxIcons = Named(QStringLiteral("scboxIcons"), new QScrollArea(this));
    scboxIcons->setFixedSize(kStripWidth, kStripHeight);
    scboxIcons->setFrameShape(QFrame::NoFrame);
    scboxIcons->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scboxIcons->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scboxIcons->setFocusPolicy(Qt::NoFocus);
    scboxIcons->viewport()->installEventFilter(this);
    m_strip = new QWidget;
    // The strip's width follows the icon count (10 names give 600 pixels); at 52 pixels tall it
    // leaves a pixel below the frame.
    m_strip->setFixedSize(int(AlarmIconNames().size()) * kPitch, kFrameSize + 2);
    scboxIcons->setWidget(m_strip);
    column->addWidget(scboxIcons, 0, Qt::AlignHCenter);

    shIconMouseMove = Named(QStringLiteral("shIconMouseMove"), new QFrame(m_strip));
    shIconMouseMove->setFixedSize(kFrameSize, kFrameSize);
    shIconMouseMove->setStyleSheet(QStringLiteral("#shIconMouseMove { border: 1px dotted #3b5b85; }"));
    // The frame lies over a picture, so it lets mouse events through or the picture would lose its
    // Enter events and clicks.
    shIconMouseMove->setAttribute(Qt::WA_TransparentForMouseEvents);
    shIconMouseMove->hide();
    adjustSize();
    hide();
}

void IconPicker::BuildIconPicker() {
    // Emptying first keeps a second call from stacking a second set of pictures.
    FreeIconPicker();
    const QStringList &names = AlarmIconNames();
    for (int i = 0; i < names.size(); ++i) {
        auto *picture = Named(names[i], new QToolButton(m_strip));
        picture->setIcon(AlarmIcon(names[i]));
        picture->setIconSize(QSize(kIconSize, kIconSize));
        picture->setGeometry(i * kPitch + 1, 1, kIconSize, kIconSize);
        picture->setAutoRaise(true);
        picture->setToolTip(names[i]);
        picture->setCursor(Qt::PointingHandCursor);
        picture->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
        picture->installEventFilter(this);
        connect(picture, &QToolButton::clicked, this, [this, picture] { IconPickerClick(picture); });
        picture->show();
        m_pictures.append(picture);
    }
    // Pictures created after the frame would otherwise cover it.
    shIconMouseMove->raise();
}

void IconPicker::FreeIconPicker() {
    qDeleteAll(m_pictures);
    m_pictures.clear();
    shIconMouseMove->hide();
    scboxIcons->horizontalScrollBar()->setValue(0);
}

void IconPicker::popup(const QString &current) {
    show();
    raise();
    for (QToolButton *p : m_pictures) {
        // Names compare case-insensitively; with no match the first picture gets the keyboard, and
        // with no pictures the panel is only shown.
        if (p->objectName().compare(current, Qt::CaseInsensitive) == 0) {
            p->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    if (!m_pictures.isEmpty())
        m_pictures.first()->setFocus(Qt::OtherFocusReason);
}

int IconPicker::scrollPosition() const { return scboxIcons->horizontalScrollBar()->value(); }

void IconPicker::scrollByWheel(int angleDelta) {
    QScrollBar *bar = scboxIcons->horizontalScrollBar();
    // Whole notches only: a delta of 120 moves 16 pixels left, -240 moves 32 right, and any delta
    // smaller than 120 in size moves nothing.
    bar->setValue(bar->value() - angleDelta / 120 * kWheelStep);
}

void IconPicker::IconPickerClick(QToolButton *picture) {
    const QString name = picture->objectName();
    // The panel is hidden before the signal, so a handler that calls popup again leaves it shown.
    hide();
    emit iconChosen(name);
}

void IconPicker::IconPickerMouseMove(QToolButton *picture) {
    shIconMouseMove->move(picture->x() - 1, picture->y() - 1);
    shIconMouseMove->show();
    // Scrolls the strip so a picture reached by the keyboard is visible with 6 pixels to spare at
    // the side.
    scboxIcons->ensureWidgetVisible(picture, 6, 0);
}

bool IconPicker::eventFilter(QObject *watched, QEvent *event) {
    // Wheel turns over the strip's empty space are consumed here, so the scroll area's own
    // vertical handling never sees them.
    if (watched == scboxIcons->viewport() && event->type() == QEvent::Wheel) {
        scrollByWheel(static_cast<QWheelEvent *>(event)->angleDelta().y());
        return true;
    }
    auto *picture = qobject_cast<QToolButton *>(watched);
    if (!picture || !m_pictures.contains(picture))
        return QFrame::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::FocusIn: IconPickerMouseMove(picture); break;
    case QEvent::Wheel:
        scrollByWheel(static_cast<QWheelEvent *>(event)->angleDelta().y());
        return true;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            picture->click();
            return true;
        }
        const int step = key == Qt::Key_Right ? 1 : key == Qt::Key_Left ? -1 : 0;
        if (step != 0) {
            const qsizetype next = m_pictures.indexOf(picture) + step;
            // At either end the focus stays where it is, but the arrow is still consumed so it
            // cannot move focus out of the strip.
            if (next >= 0 && next < m_pictures.size())
                m_pictures[next]->setFocus(Qt::TabFocusReason);
            return true;
        }
        break;
    }
    default: break;
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace tikvane

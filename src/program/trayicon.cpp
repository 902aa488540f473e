/*
 * Provides the tray icon with its Calendar and Exit menu, and draws a clock face in code for the
 * icon image. The menu is built in the constructor, while the QSystemTrayIcon is made only on the
 * first show() and uses that same menu. The destructor deletes both, since neither has a Qt
 * parent.
 */
#include "trayicon.h"

#include <QCursor>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>

namespace tikvane {

namespace {
QIcon ClockIcon() {
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x22, 0x22, 0x22), 4));
    p.setBrush(QColor(0xF5, 0xF5, 0xF0));
    p.drawEllipse(QRectF(4, 4, 56, 56));
    p.setPen(QPen(QColor(0x22, 0x22, 0x22), 5, Qt::SolidLine, Qt::RoundCap));
    // Two hands start at the centre (32,32) of the 64-pixel face: a dark one points straight up
    // and a red one points down to the right.
    p.drawLine(QPointF(32, 32), QPointF(32, 14));
    p.setPen(QPen(QColor(0xC0, 0x20, 0x20), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(32, 32), QPointF(46, 38));
    return QIcon(pixmap);
}
} // namespace

TrayIcon::TrayIcon(QObject *parent) : QObject(parent), m_menu(new QMenu) {
    m_menu->setObjectName(QStringLiteral("pmTrayMenu"));
    QAction *calendar = m_menu->addAction(QStringLiteral("Calendar"));
    calendar->setObjectName(QStringLiteral("pmiCalendar"));
    m_menu->addSeparator();
    QAction *exit = m_menu->addAction(QStringLiteral("Exit"));
    exit->setObjectName(QStringLiteral("pmiExit"));
    // Each action calls its callback only when it is set, so an unset callback leaves the menu
    // item doing nothing.
    connect(calendar, &QAction::triggered, this, [this] { if (onCalendar) onCalendar(); });
    connect(exit, &QAction::triggered, this, [this] { if (onExit) onExit(); });
}

TrayIcon::~TrayIcon() {
    delete m_icon;
    delete m_menu;
}

void TrayIcon::show() {
    if (!m_icon) {
        m_icon = new QSystemTrayIcon(ClockIcon());
        m_icon->setToolTip(QStringLiteral("Tikvane"));
        m_icon->setContextMenu(m_menu);
    }
    m_icon->show();
}

void TrayIcon::popupMenu() { m_menu->popup(QCursor::pos()); }

void TrayIcon::hide() {
    if (m_icon)
        m_icon->hide();
}

} // namespace tikvane

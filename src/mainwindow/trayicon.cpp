/*
 * Builds the fallback tray icon's menu up front and creates the system tray icon itself only on
 * the first show. A single menu serves both as the icon's context menu and for popupMenu. Each
 * action calls its std::function hook when one is set and otherwise does nothing.
 */
#include "trayicon.h"

#include "app/localizer.h"
#include "resources/alarmicons.h"

#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>

namespace tikvane {


// The menu gets no QObject parent, so the destructor deletes it along with the icon.
TrayIcon::TrayIcon(QObject *parent) : QObject(parent), m_menu(new QMenu) {
    m_menu->setObjectName(QStringLiteral("pmTrayMenu"));
    QAction *newAlarm = m_menu->addAction(QStringLiteral("New Alarm"));
    newAlarm->setObjectName(QStringLiteral("pmiNewAlarm"));
    m_quickReminder = m_menu->addMenu(QStringLiteral("Quick Reminder"));
    m_quickReminder->setObjectName(QStringLiteral("pmiQuickReminder"));
    m_menu->addSeparator();
    QAction *calendar = m_menu->addAction(QStringLiteral("Calendar"));
    calendar->setObjectName(QStringLiteral("pmiCalendar"));
    m_menu->addSeparator();
    QAction *exit = m_menu->addAction(QStringLiteral("Exit"));
    exit->setObjectName(QStringLiteral("pmiExit"));
    // The menu has no parent window: it follows the language as part of the
    // main window's section.
    Localizer::instance().registerTree(m_menu, QStringLiteral("TfrmClock"));
    connect(newAlarm, &QAction::triggered, this, [this] { if (onNewAlarm) onNewAlarm(); });
    connect(m_menu, &QMenu::aboutToShow, this, [this] { if (onMenuPopup) onMenuPopup(); });
    connect(calendar, &QAction::triggered, this, [this] { if (onCalendar) onCalendar(); });
    connect(exit, &QAction::triggered, this, [this] { if (onExit) onExit(); });
}

TrayIcon::~TrayIcon() {
    delete m_icon;
    delete m_menu;
}

void TrayIcon::show() {
    // Created once; later shows reuse it, and hide before any show does nothing.
    if (!m_icon) {
        m_icon = new QSystemTrayIcon(QIcon(AlarmIconPixmap(QStringLiteral("CLOCK"))));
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

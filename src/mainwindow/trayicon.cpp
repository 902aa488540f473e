#include "trayicon.h"

#include "mainlook.h"
#include "ui/svgpicture.h"

#include <QMenu>
#include <QSystemTrayIcon>

namespace tikvane {

namespace {
// The logo at the sizes trays ask for.
QIcon trayPicture() {
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48})
        for (qreal ratio : {1.0, 2.0})
            icon.addPixmap(RenderSvg(mainlook::Picture("logo"), QSize(size, size), ratio));
    return icon;
}
} // namespace

TrayIcon::TrayIcon(QMenu *pmTrayMenu, QObject *parent) : QObject(parent), m_menu(pmTrayMenu) {}

TrayIcon::~TrayIcon() { delete m_icon; }

void TrayIcon::show() {
    if (!m_icon) {
        m_icon = new QSystemTrayIcon(trayPicture());
        m_icon->setToolTip(QStringLiteral("Tikvane"));
        m_icon->setContextMenu(m_menu);
        connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger && TrayIconClick)
                TrayIconClick();
            else if (reason == QSystemTrayIcon::MiddleClick && middleClick)
                middleClick();
        });
    }
    m_icon->show();
}

void TrayIcon::hide() {
    if (m_icon)
        m_icon->hide();
}

bool TrayIcon::isVisible() const { return m_icon && m_icon->isVisible(); }

} // namespace tikvane

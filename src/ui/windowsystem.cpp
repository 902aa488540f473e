/*
 * Tells real window systems from Qt's headless offscreen and minimal platforms, and raises and
 * activates windows only on real ones.
 */
#include "windowsystem.h"

#include <QGuiApplication>
#include <QWidget>

namespace tikvane {

bool WindowSystemIsReal() {
    const QString name = QGuiApplication::platformName();
    return name != QLatin1String("offscreen") && name != QLatin1String("minimal");
}

void BringToFront(QWidget *window) {
    if (!WindowSystemIsReal())
        return;
    window->raise();
    window->activateWindow();
}

} // namespace tikvane

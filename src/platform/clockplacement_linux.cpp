#include "clockplacement.h"

#include <QGuiApplication>
#include <QScreen>

namespace tikvane {

bool CanPlaceClockWindow() {
    // Plain Wayland gives clients no say over where their windows go.
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

QPoint DockedClockPosition(const QRect &screen, const QRect &available, const QSize &size) {
    const QRect a = available.isValid() ? available : screen;
    const int right = a.right() - size.width() + 1;
    const int bottom = a.bottom() - size.height() + 1;
    if (a.top() > screen.top() && a.bottom() == screen.bottom())
        return {right, a.top()};           // panel along the top
    if (a.left() > screen.left() && a.right() == screen.right())
        return {a.left(), bottom};         // panel on the left
    return {right, bottom};                // bottom, right, or no panel at all
}

PanelWatcher::PanelWatcher(QObject *parent) : QObject(parent) {
    auto *app = qGuiApp;
    if (!app)
        return;
    connect(app, &QGuiApplication::primaryScreenChanged, this, [this](QScreen *s) {
        watchScreen(s);
        emit layoutChanged();
    });
    connect(app, &QGuiApplication::screenAdded, this, &PanelWatcher::layoutChanged);
    connect(app, &QGuiApplication::screenRemoved, this, &PanelWatcher::layoutChanged);
    watchScreen(QGuiApplication::primaryScreen());
}

void PanelWatcher::watchScreen(QScreen *screen) {
    if (!screen)
        return;
    // The work area shrinks and grows as panels reserve space (the window
    // manager publishes it); a restarted panel shows up here.
    connect(screen, &QScreen::availableGeometryChanged, this, &PanelWatcher::layoutChanged,
            Qt::UniqueConnection);
    connect(screen, &QScreen::geometryChanged, this, &PanelWatcher::layoutChanged,
            Qt::UniqueConnection);
}

} // namespace tikvane

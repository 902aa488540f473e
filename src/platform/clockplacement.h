#pragma once
// Where the taskbar clock window can live: whether the desktop lets a
// program place a frameless always-on-top window itself, and a watch on
// the screens and the panel that reserves space on them.

#include <QObject>
#include <QRect>
#include <QSize>

class QScreen;

namespace tikvane {

// False where top-level windows cannot be placed by the program
// (Wayland without a layer-shell).
bool CanPlaceClockWindow();

// Top-left corner for a clock window of the given size, docked at the
// corner of the work area next to the panel. `screen` is the full screen,
// `available` the part the panels leave free.
QPoint DockedClockPosition(const QRect &screen, const QRect &available, const QSize &size);

// Reports when the primary screen or the space reserved by panels changes
// (the panel started, quit or moved; a screen came or went).
class PanelWatcher : public QObject {
    Q_OBJECT
public:
    explicit PanelWatcher(QObject *parent = nullptr);

signals:
    void layoutChanged();

private:
    void watchScreen(QScreen *screen);
};

} // namespace tikvane

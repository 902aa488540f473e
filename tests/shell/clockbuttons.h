#pragma once
// Which mouse button on the taskbar clock reports which click, and whether
// on pressing or on releasing it: one table for every way a click travels
// (the clock's window, the main window's handlers, a real X server).

#include "shell/clockcomponent.h"

#include <QStringList>
#include <functional>

namespace tikvane::test {

struct ClockButton {
    const char *name;
    Qt::MouseButton button;
    int xButton;   // as xdotool numbers it
    std::function<void()> TClockClickHandlers::*report;
    bool onRelease;
};

inline const ClockButton kClockButtons[] = {
    {"Right", Qt::RightButton, 3, &TClockClickHandlers::TRAY_RIGHT_MOUSE_UP, true},
    {"Left", Qt::LeftButton, 1, &TClockClickHandlers::TRAY_LEFT_MOUSE_DOWN, false},
    {"Middle", Qt::MiddleButton, 2, &TClockClickHandlers::TRAY_MIDDLE_MOUSE_DOWN, false},
};

// Handlers that note each report by the name of its button.
inline TClockClickHandlers NotingHandlers(QStringList &reports) {
    TClockClickHandlers handlers;
    for (const ClockButton &b : kClockButtons)
        handlers.*(b.report) = [&reports, name = b.name] { reports << QLatin1String(name); };
    return handlers;
}

} // namespace tikvane::test

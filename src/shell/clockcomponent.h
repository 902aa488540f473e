#pragma once
// The taskbar clock component as the main window drives it: four
// operations, and three click reports back to the main window.

#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>

namespace tikvane {

// The component's reports of clicks on the clock.
struct TClockClickHandlers {
    std::function<void()> TRAY_RIGHT_MOUSE_UP;     // right button released
    std::function<void()> TRAY_LEFT_MOUSE_DOWN;    // left button pressed
    std::function<void()> TRAY_MIDDLE_MOUSE_DOWN;  // middle button pressed
};

class IClockComponent {
public:
    virtual ~IClockComponent() = default;

    // Starts the clock on the skin in `skinPath`; `mode` is -1.
    virtual void SetClockTray30(QWidget *mainWindow, int mode, const QString &skinPath) = 0;
    // Applies the display options; after each start and on every change.
    virtual void Restart(QWidget *mainWindow, const QString &skinPath, bool hour12, bool upTime,
                         bool seconds, bool date, bool alwaysTrue, bool week, bool unusedFlag,
                         bool memory, bool showZone1, bool showZone2, bool showZoneDate1,
                         bool showZoneDate2, int typeBackground, quint32 color, int opacity,
                         bool border, const QString &prefix1, const QString &prefix2, int zone1,
                         int zone2, int click, bool clickShowsSystemCalendar) = 0;
    // The one-second tick.
    virtual void RepainClock() = 0;
    // Stops the clock; the component is released afterwards.
    virtual void KillHooks(QWidget *mainWindow) = 0;
    // The part of the screen the clock covers (global coordinates); empty
    // when it shows nothing of its own.
    virtual QRect screenArea() const { return {}; }

    TClockClickHandlers clicks;
};

} // namespace tikvane

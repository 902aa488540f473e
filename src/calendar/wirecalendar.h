#pragma once
// Puts the calendar window into the program.

#include <QObject>
#include <QRect>
#include <functional>
#include <memory>

namespace tikvane {

class AppCore;
class TfrmCalendar;

// Owns the calendar window for the program's lifetime; the tray menu and
// the taskbar clock reach the calendar through it.
class CalendarController : public QObject {
    Q_OBJECT
public:
    explicit CalendarController(AppCore &core);
    ~CalendarController() override;

    // Where the taskbar clock is on screen; a calendar with no saved
    // position opens beside it (by the panel's corner when not set).
    std::function<QRect()> clockArea;

    TfrmCalendar *window() const { return m_window.get(); }
    // Tray menu "Calendar".
    void showFromTray();
    // Taskbar clock action "Show calendar".
    void toggleFromClock();

private:
    std::unique_ptr<TfrmCalendar> m_window;
};

// Creates the calendar window and runs its start-up step from
// InitEditorAndCalendar (after whatever the hook did before).
CalendarController &WireCalendar(AppCore &core);

} // namespace tikvane

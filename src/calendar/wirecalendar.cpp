/*
 * Creates the calendar window inside a controller that is a child of the app core. Its Init is
 * chained onto the InitEditorAndCalendar hook, and a language change is forwarded to the window.
 */
#include "wirecalendar.h"

#include "app/appcore.h"
#include "frmcalendar.h"

namespace tikvane {

CalendarController::CalendarController(AppCore &core) : QObject(&core) {
    CalendarEnvironment env;
    // The controller's clockArea is read at each call, so it can be set after construction; while
    // it is unset, the rectangle is empty.
    env.clockArea = [this] { return clockArea ? clockArea() : QRect(); };
    m_window = std::make_unique<TfrmCalendar>(core.settings, core.paths.PathCalendar, std::move(env));
    // After a language change, the window takes its month and day names from the default locale.
    connect(&core, &AppCore::languageApplied, this, [this] { m_window->SetLocale(QLocale()); });
}

CalendarController::~CalendarController() = default;

void CalendarController::showFromTray() {
    m_window->pmiCalendarClick();
}

void CalendarController::toggleFromClock() {
    m_window->ToggleFromClock();
}

CalendarController &WireCalendar(AppCore &core) {
    auto *controller = new CalendarController(core);
    // The earlier hook is kept and runs first, so wiring the calendar does not drop any start-up
    // step set before.
    auto before = core.hooks.InitEditorAndCalendar;
    core.hooks.InitEditorAndCalendar = [before, controller] {
        if (before)
            before();
        controller->window()->Init();
    };
    return *controller;
}

} // namespace tikvane

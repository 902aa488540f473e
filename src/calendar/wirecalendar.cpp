#include "wirecalendar.h"

#include "app/appcore.h"
#include "frmcalendar.h"

namespace tikvane {

CalendarController::CalendarController(AppCore &core) : QObject(&core) {
    setObjectName(QStringLiteral("CalendarController"));
    m_window = std::make_unique<TfrmCalendar>(core.settings, core.paths.PathCalendar);
}

CalendarController::~CalendarController() = default;

void CalendarController::showFromTray() {
    m_window->pmiCalendarClick();
}

void CalendarController::toggleFromClock() {
    m_window->ToggleFromClock();
}

void WireCalendar(AppCore &core) {
    if (FindCalendar(core))
        return;
    auto *controller = new CalendarController(core);
    auto before = core.hooks.InitEditorAndCalendar;
    core.hooks.InitEditorAndCalendar = [before, controller] {
        if (before)
            before();
        controller->window()->Init();
    };
}

CalendarController *FindCalendar(AppCore &core) {
    return core.findChild<CalendarController *>(QStringLiteral("CalendarController"), Qt::FindDirectChildrenOnly);
}

} // namespace tikvane

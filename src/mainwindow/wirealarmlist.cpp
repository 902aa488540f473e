/*
 * Connects the alarm list view and its controller to the main window. The window receives a
 * binding of callbacks that pass page, visibility, button, key and wheel events on to the
 * controller. The counters follow the controller's count signal, and the alarm buttons follow the
 * view's selection signal.
 */
#include "wirealarmlist.h"

#include "alarmui/alarmlistcontroller.h"
#include "alarmui/alarmlistview.h"
#include "frmclock.h"

namespace tikvane {

namespace {
// AlarmView::All, and any value the switch does not name, falls through to vmAll.
TViewMode viewMode(AlarmView view) {
    switch (view) {
    case AlarmView::OnlyActive:
        return vmOnlyActive;
    case AlarmView::OnlyExpired:
        return vmOnlyExpired;
    case AlarmView::All:
        break;
    }
    return vmAll;
}
} // namespace

void BindAlarmList(TfrmClock &window, TmmAlarmListView &view, AlarmListController &controller) {
    // The lambdas keep raw pointers, so the controller and the view must outlive the window's use
    // of the binding.
    AlarmListController *c = &controller;
    AlarmListBinding b;
    b.view = &view;
    b.setViewMode = [c](AlarmView v) { c->setViewMode(viewMode(v)); };
    b.setWindowVisible = [c](bool visible) { c->setWindowVisible(visible); };
    b.windowShown = [c] { c->windowShown(); };
    b.imgNewAlarmClick = [c] { c->imgNewAlarmClick(); };
    b.imgEditAlarmClick = [c] { c->imgEditAlarmClick(); };
    b.imgRemoveAlarmClick = [c] { c->imgRemoveAlarmClick(); };
    b.deleteKey = [c] { c->deleteKey(); };
    b.hasSelection = [v = &view] { return !v->SelectedId().isEmpty(); };
    b.scrollBy = [c](int pixels) { c->scrollBy(pixels); };
    window.bindAlarmList(std::move(b));
    QObject::connect(c, &AlarmListController::countsChanged, &window, &TfrmClock::setCounts);
    QObject::connect(&view, &TmmAlarmListView::selectionChanged, &window, &TfrmClock::updateAlarmButtons);
    // countsChanged only reports later changes, so the counters are filled once here; with 3
    // active and 2 inactive items the window gets 5, 3, 2.
    const TItemCounts counts = c->counts();
    window.setCounts(counts.ActiveItems + counts.InactiveItems, counts.ActiveItems, counts.InactiveItems);
}

} // namespace tikvane

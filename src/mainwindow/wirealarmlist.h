#pragma once
// Puts the alarm list and its controller on the main window's alarm pages:
// the view mode by page, the one-second refresh while shown, the buttons,
// the Delete key, the wheel and the counters of the navigation pane.

namespace tikvane {

class AlarmListController;
class TfrmClock;
class TmmAlarmListView;

void BindAlarmList(TfrmClock &window, TmmAlarmListView &view, AlarmListController &controller);

} // namespace tikvane

#pragma once
// Screen-reader access to the alarm list: the list is a list, each shown
// row an item whose name is its time, schedule, time left and message, with
// its on/off state as a check state and a toggle action.

#include <QtGlobal>

class QAccessibleInterface;

namespace tikvane {

class TmmAlarmListView;

// Makes the list known to Qt's accessibility (once per process).
void InstallAlarmListAccessibility();
// The interface of the row with that item serial; the list registers it.
QAccessibleInterface *NewAlarmRowAccessible(TmmAlarmListView *view, quint64 serial);

} // namespace tikvane

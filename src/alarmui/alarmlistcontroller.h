#pragma once
// Keeps the alarm list in step with the alarm collection and carries out
// what the user does in the list: the switch, New, Edit, Remove and its
// undo, the keys, the one-second refresh while the window is shown, and
// the counters. The main window only hosts the list and calls the click
// handlers below.

#include "alarmlistview.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

namespace tikvane {

class AppCore;
class UndoNote;

class AlarmListController : public QObject {
    Q_OBJECT
public:
    AlarmListController(AppCore &core, TmmAlarmListView &view, QObject *parent = nullptr);

    // The editor, set by the wiring; unset = nothing happens.
    std::function<void(bool isModal)> NewAlarmShow;
    std::function<void(const QString &id)> EditAlarmShow;
    // Opens the editor for an alarm with "Run this alarm" ticked, leaving the
    // alarm itself off until the editor saves it. Falls back to EditAlarmShow.
    std::function<void(const QString &id)> EditAlarmShowSwitchedOn;

    // The one-second refresh runs only while the window is visible.
    void setWindowVisible(bool visible);
    // The main window was shown: refresh every item, then sort.
    void windowShown();
    void setViewMode(TViewMode mode);

    // The main window's buttons and its Delete key; each acts only on the
    // selected item, which is always one the user can see.
    void imgNewAlarmClick();
    void imgEditAlarmClick();
    void imgRemoveAlarmClick();
    void deleteKey();
    // The main window's mouse wheel.
    void scrollBy(int pixels);
    // Brings the alarm removed last back, as it was, while its note shows.
    void undoRemove();
    UndoNote *undoNote() const { return m_undoNote; }

    TItemCounts counts() const { return m_view.GetItemCounts(); }
    QTimer *timerUpdateList() const { return TimerUpdateList; }

signals:
    void countsChanged(int all, int active, int inactive);

private:
    void AlarmAdded(const AlarmEventData &data);
    void AlarmEdited(const AlarmEventData &data);
    void AlarmDeleted(const QString &id);
    void AlarmsLoading(int count);
    void AlarmsLoaded();
    void lvAlarmListDblClickAlarmItem(const QString &id);
    void lvAlarmListChangeSwitchItem(const QString &id, bool Switch);
    void TimerUpdateListTimer();
    void UpdateAlarmCounters();
    void editAlarm(const QString &id);
    void removeAlarm(const QString &id);

    AppCore &m_core;
    TmmAlarmListView &m_view;
    QTimer *TimerUpdateList;
    UndoNote *m_undoNote;
    std::optional<TAlarmRecord> m_removed;
    bool m_loading = false;
    bool m_windowVisible = false;
};

} // namespace tikvane

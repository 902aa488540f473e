/*
 * Keeps the list view's items matching the alarm service and turns the view's user signals into
 * edits, switches, removals and undo. While the service loads, added alarms are only appended;
 * sorting and counting wait for alarmsLoaded. A one-second timer refreshes the items only while
 * the window is visible. A removal keeps the deleted record so undoRemove can add it back, and the
 * undo note's hide timer drops that record, ending the chance to undo.
 */
#include "alarmlistcontroller.h"

#include "app/appcore.h"
#include "undonote.h"

namespace tikvane {

namespace {
// One refresh per second, so the time-left texts stay current.
constexpr int kUpdateListIntervalMs = 1000;
} // namespace

AlarmListController::AlarmListController(AppCore &core, TmmAlarmListView &view, QObject *parent)
    : QObject(parent), m_core(core), m_view(view), TimerUpdateList(new QTimer(this)), m_undoNote(new UndoNote(&view)) {
    TimerUpdateList->setInterval(kUpdateListIntervalMs);
    connect(TimerUpdateList, &QTimer::timeout, this, &AlarmListController::TimerUpdateListTimer);

    AlarmService &alarms = core.alarms();
    connect(&alarms, &AlarmService::alarmAdded, this, &AlarmListController::AlarmAdded);
    connect(&alarms, &AlarmService::alarmEdited, this, &AlarmListController::AlarmEdited);
    connect(&alarms, &AlarmService::alarmDeleted, this, &AlarmListController::AlarmDeleted);
    connect(&alarms, &AlarmService::alarmsLoading, this, &AlarmListController::AlarmsLoading);
    connect(&alarms, &AlarmService::alarmsLoaded, this, &AlarmListController::AlarmsLoaded);
    connect(&core, &AppCore::languageApplied, &view, &TmmAlarmListView::ApplyLanguageStrings);

    connect(&view, &TmmAlarmListView::OnDblClickAlarmItem, this, &AlarmListController::lvAlarmListDblClickAlarmItem);
    connect(&view, &TmmAlarmListView::OnChangeSwitchItem, this, &AlarmListController::lvAlarmListChangeSwitchItem);
    connect(&view, &TmmAlarmListView::createRequested, this, &AlarmListController::imgNewAlarmClick);
    connect(&view, &TmmAlarmListView::editRequested, this, &AlarmListController::editAlarm);
    connect(&view, &TmmAlarmListView::removeRequested, this, &AlarmListController::removeAlarm);
    connect(m_undoNote, &UndoNote::undoRequested, this, &AlarmListController::undoRemove);
    // When the note hides by its timer the kept record is dropped, so a later undoRemove does
    // nothing.
    connect(m_undoNote->hideTimer(), &QTimer::timeout, this, [this] { m_removed.reset(); });

    // A list made after the alarms were loaded starts with them.
    if (alarms.Count() > 0) {
        // Same path as a load: items appended unsorted, then one sort at the end.
        for (int i = 0; i < alarms.Count(); ++i)
            view.AddLoadedItem(TItemData::FromRecord(alarms.At(i)));
        view.SortAlarmItems();
    }
}

void AlarmListController::AlarmsLoading(int count) {
    // The store is read anew: the list is filled again from its added events.
    m_loading = true;
    m_view.Clear();
    m_view.ReserveItems(count);
}

void AlarmListController::AlarmsLoaded() {
    m_loading = false;
    m_view.SortAlarmItems();
    UpdateAlarmCounters();
}

void AlarmListController::AlarmAdded(const AlarmEventData &data) {
    if (m_loading) {
        // Laid out, sorted and counted once the load ends.
        m_view.AddLoadedItem(TItemData::FromEvent(data));
        return;
    }
    // Outside a load each new alarm is placed by a full sort and the counters are re-sent.
    m_view.AddItem(TItemData::FromEvent(data), false);
    m_view.SortAlarmItems();
    UpdateAlarmCounters();
}

void AlarmListController::AlarmEdited(const AlarmEventData &data) {
    m_view.EditItem(TItemData::FromEvent(data), !m_loading);
    // Counting during a load is skipped; AlarmsLoaded counts once at its end.
    if (!m_loading)
        UpdateAlarmCounters();
}

void AlarmListController::AlarmDeleted(const QString &id) {
    m_view.DeleteItem(id);
    UpdateAlarmCounters();
}

void AlarmListController::UpdateAlarmCounters() {
    const TItemCounts c = m_view.GetItemCounts();
    // The total is active plus inactive, since IsActiveItem puts each item in exactly one of the
    // two groups.
    emit countsChanged(c.ActiveItems + c.InactiveItems, c.ActiveItems, c.InactiveItems);
}

void AlarmListController::lvAlarmListDblClickAlarmItem(const QString &id) { editAlarm(id); }

void AlarmListController::lvAlarmListChangeSwitchItem(const QString &id, bool Switch) {
    AlarmService &alarms = m_core.alarms();
    const std::optional<TAlarmRecord> record = alarms.Find(id);
    // The item outlived its alarm: it is dropped from the list instead of switched.
    if (!record) {
        m_view.DeleteItem(id);   // an item of an alarm that is gone
        UpdateAlarmCounters();
        return;
    }
    // Example: a one-time alarm due at 08:00 switched on at 09:00 is past; it is redrawn as stored
    // (still off) and the editor opens instead.
    if (Switch && record->TypeAlarm == atOnce && record->DateTimeReal < m_view.clock().now()) {
        // Switched on now, a past one-time alarm would fire at once as missed
        // while the editor is still open. It stays off until the editor saves.
        m_view.EditItem(TItemData::FromRecord(*record), false);
        // The switched-on editor is preferred; the plain editor is the fallback, and with neither
        // set nothing opens.
        if (EditAlarmShowSwitchedOn)
            EditAlarmShowSwitchedOn(id);
        else if (EditAlarmShow)
            EditAlarmShow(id);
    } else {
        // The record is read back after switching because the service may leave it off; the sort
        // follows since its due time can change.
        alarms.SwitchAlarm(id, Switch);
        // The list shows what the engine made of it (an alarm that cannot
        // be scheduled stays off).
        if (const TAlarmRecord *now = alarms.ReadAlarm(id))
            m_view.EditItem(TItemData::FromRecord(*now), false);
        m_view.SortAlarmItems();
    }
    UpdateAlarmCounters();
}

void AlarmListController::TimerUpdateListTimer() {
    // Guards a timeout that is already queued when the window hides.
    if (m_windowVisible)
        m_view.UpdateAllItems();
}

void AlarmListController::setWindowVisible(bool visible) {
    m_windowVisible = visible;
    if (visible)
        TimerUpdateList->start();
    else
        TimerUpdateList->stop();
}

void AlarmListController::windowShown() {
    // Times may have passed while hidden, so items are refreshed before the sort and the count.
    m_view.UpdateAllItems();
    m_view.SortAlarmItems();
    UpdateAlarmCounters();
}

void AlarmListController::setViewMode(TViewMode mode) { m_view.setViewMode(mode); }

void AlarmListController::imgNewAlarmClick() {
    if (NewAlarmShow)
        NewAlarmShow(true);
}

void AlarmListController::imgEditAlarmClick() { editAlarm(m_view.SelectedId()); }

void AlarmListController::imgRemoveAlarmClick() { removeAlarm(m_view.SelectedId()); }

void AlarmListController::deleteKey() { removeAlarm(m_view.SelectedId()); }

void AlarmListController::scrollBy(int pixels) { m_view.scrollBy(pixels); }

void AlarmListController::editAlarm(const QString &id) {
    // An id the view does not show, such as an empty selection or a filtered-out item, does
    // nothing.
    if (m_view.isShown(id) && EditAlarmShow)
        EditAlarmShow(id);
}

void AlarmListController::removeAlarm(const QString &id) {
    if (!m_view.isShown(id))
        return;
    AlarmService &alarms = m_core.alarms();
    std::optional<TAlarmRecord> record = alarms.Find(id);
    // The record is read before deleting so undo has a copy; if the deletion is not done, nothing
    // is kept and no note shows.
    if (!record || !alarms.DeleteAlarm(id).done())
        return;
    // Replaces any earlier removed record, so only the last removal can be undone.
    m_removed = std::move(record);
    m_undoNote->showNote();
}

void AlarmListController::undoRemove() {
    m_undoNote->hide();
    // std::exchange clears the kept record, so a second undo finds nothing.
    const std::optional<TAlarmRecord> record = std::exchange(m_removed, std::nullopt);
    AlarmService &alarms = m_core.alarms();
    // Its identifier taken again meanwhile: two alarms must not share it.
    if (!record || alarms.Find(record->id))
        return;
    if (alarms.AddAlarm(*record).done())
        m_view.setSelectedId(record->id);
}

} // namespace tikvane

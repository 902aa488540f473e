#pragma once
// What the alarm list holds, apart from any window: its items in list
// order, found by identifier through the engine's index, sorted by due
// time, filtered by the page's view mode, and the one selected item.

#include "alarmlistitem.h"
#include "alarms/idindex.h"

#include <memory>
#include <optional>
#include <vector>

namespace tikvane {

class AlarmListModel {
public:
    // A new item goes to the end, and is shown there whatever the filter
    // until the next sort.
    const TAlarmItem &add(const TItemData &data);
    // The first item with the identifier takes the new values; null when
    // there is none.
    const TAlarmItem *edit(const TItemData &data);
    const TAlarmItem *setOn(const QString &id, bool on);
    // The serial of the item removed, if any; a removed selection is cleared.
    std::optional<quint64> remove(const QString &id);
    void clear();
    // Room for `count` items, added next.
    void reserve(int count);

    const TAlarmItem *find(const QString &id) const { return m_byId.find(id); }
    int count() const { return int(AlarmItems.size()); }
    const TAlarmItem &item(int index) const { return *AlarmItems[size_t(index)]; }
    // Position in list order of the first item with the identifier; -1 if none.
    int indexOf(const QString &id) const;
    TItemCounts counts(TDateTime now) const;

    // Sorts by the earlier of due time and snooze (equal keys keep their
    // order), then filters.
    void sort(TDateTime now);
    // Shows what the view mode lets through, in list order; a selection
    // that is no longer shown goes.
    void filter(TDateTime now);
    TViewMode viewMode() const { return FViewMode; }
    void setViewMode(TViewMode mode) { FViewMode = mode; }

    int shownCount() const { return int(m_shown.size()); }
    const TAlarmItem &shownItem(int row) const { return *m_shown[size_t(row)]; }
    QStringList shownIds() const;
    int rowOf(const QString &id) const;
    int rowOfSerial(quint64 serial) const;

    // Only a shown item can be selected; anything else clears the
    // selection. False when the selection stays as it was.
    bool select(const QString &id);
    QString selectedId() const { return FSelectedId; }
    bool isSelected(const TAlarmItem &item) const { return !FSelectedId.isEmpty() && item.id == FSelectedId; }

private:
    TAlarmItem *findMutable(const QString &id) { return m_byId.find(id); }

    std::vector<std::unique_ptr<TAlarmItem>> AlarmItems;   // list order
    std::vector<TAlarmItem *> m_shown;                  // row order
    IdIndex<TAlarmItem> m_byId;
    QString FSelectedId;
    TViewMode FViewMode = vmAll;
    quint64 m_nextSerial = 1;
};

} // namespace tikvane

/*
 * Keeps the alarm items in list order, each owned by AlarmItems, together with m_shown (pointers
 * into those items, in row order) and m_byId (lookup by identifier). add appends to all three.
 * sort reorders the owners and then calls filter, which rebuilds m_shown and drops a selection
 * that is no longer shown. remove takes the item out of both vectors and the index before its
 * memory goes. Each item also gets a serial, which tells it apart from its identifier.
 */
#include "alarmlistmodel.h"

#include <algorithm>

namespace tikvane {

const TAlarmItem &AlarmListModel::add(const TItemData &data) {
    auto item = std::make_unique<TAlarmItem>();
    // Serials start at 1 and only grow; clear does not reset m_nextSerial, so a serial is never
    // handed out twice.
    item->serial = m_nextSerial++;
    item->assign(data);
    // The pointer is taken before the move and stays valid when the vector grows, because the item
    // itself lives on the heap.
    TAlarmItem *added = item.get();
    AlarmItems.push_back(std::move(item));
    m_byId.appended(added);
    m_shown.push_back(added);
    return *added;
}

// Neither sort nor filter runs here, so the edited item keeps its place and its shown state until
// the caller sorts.
const TAlarmItem *AlarmListModel::edit(const TItemData &data) {
    TAlarmItem *item = findMutable(data.id);
    if (item)
        item->assign(data);
    return item;
}

const TAlarmItem *AlarmListModel::setOn(const QString &id, bool on) {
    TAlarmItem *item = findMutable(id);
    if (item)
        item->isOn = on;
    return item;
}

void AlarmListModel::reserve(int count) {
    AlarmItems.reserve(size_t(count));
    m_shown.reserve(size_t(count));
    m_byId.reserve(count);
}

std::optional<quint64> AlarmListModel::remove(const QString &id) {
    TAlarmItem *item = findMutable(id);
    if (!item)
        return std::nullopt;
    if (FSelectedId == id)
        FSelectedId.clear();
    // find succeeded, so this search relies on the index and AlarmItems holding the same items.
    const auto owned = std::find_if(AlarmItems.begin(), AlarmItems.end(), [item](const auto &p) { return p.get() == item; });
    // Moved out so the item stays alive while m_shown and the index drop it; it is freed when gone
    // leaves scope, after its serial is read.
    std::unique_ptr<TAlarmItem> gone = std::move(*owned);
    AlarmItems.erase(owned);
    m_shown.erase(std::remove(m_shown.begin(), m_shown.end(), item), m_shown.end());
    m_byId.removed(gone.get(), AlarmItems);
    return gone->serial;
}

void AlarmListModel::clear() {
    m_shown.clear();
    AlarmItems.clear();
    m_byId.clear();
    FSelectedId.clear();
}

int AlarmListModel::indexOf(const QString &id) const {
    const TAlarmItem *item = find(id);
    if (!item)
        return -1;
    // The index yields only the item, so its position is found by a linear scan.
    const auto it = std::find_if(AlarmItems.begin(), AlarmItems.end(), [item](const auto &p) { return p.get() == item; });
    return int(it - AlarmItems.begin());
}

TItemCounts AlarmListModel::counts(TDateTime now) const {
    TItemCounts counts;
    for (const auto &item : AlarmItems)
        ++(IsActiveItem(*item, now) ? counts.ActiveItems : counts.InactiveItems);
    return counts;
}

void AlarmListModel::sort(TDateTime now) {
    // Each item's key read once, and the order (key, then place) sorted
    // apart: comparing through the items would walk the heap n log n times,
    // and a list that is still in order is left as it is.
    std::vector<std::pair<TDateTime, size_t>> order;
    order.reserve(AlarmItems.size());
    for (size_t i = 0; i < AlarmItems.size(); ++i)
        order.emplace_back(SortKey(*AlarmItems[i]), i);
    // Pairs compare by key, then by place, so equal keys keep their order: keys T at places 0 and
    // 2 stay 0 then 2.
    if (!std::is_sorted(order.begin(), order.end())) {
        std::sort(order.begin(), order.end());
        std::vector<std::unique_ptr<TAlarmItem>> sorted;
        sorted.reserve(AlarmItems.size());
        // Each owner is moved into sorted; the emptied slots in AlarmItems go away with the
        // assignment below.
        for (const auto &[key, place] : order)
            sorted.push_back(std::move(AlarmItems[place]));
        AlarmItems = std::move(sorted);
        m_byId.reordered(AlarmItems);
    }
    // The filter runs even when the order did not change, so view mode changes take effect.
    filter(now);
}

void AlarmListModel::filter(TDateTime now) {
    m_shown.clear();
    m_shown.reserve(AlarmItems.size());
    for (const auto &item : AlarmItems)
        if (IsShownIn(FViewMode, *item, now))
            m_shown.push_back(item.get());
    if (!FSelectedId.isEmpty() && rowOf(FSelectedId) < 0)
        FSelectedId.clear();
}

QStringList AlarmListModel::shownIds() const {
    QStringList ids;
    ids.reserve(qsizetype(m_shown.size()));
    for (const TAlarmItem *item : m_shown)
        ids << item->id;
    return ids;
}

int AlarmListModel::rowOf(const QString &id) const {
    // An empty identifier never matches a row; the selection uses empty to mean none.
    if (id.isEmpty())
        return -1;
    for (size_t row = 0; row < m_shown.size(); ++row)
        if (m_shown[row]->id == id)
            return int(row);
    return -1;
}

int AlarmListModel::rowOfSerial(quint64 serial) const {
    for (size_t row = 0; row < m_shown.size(); ++row)
        if (m_shown[row]->serial == serial)
            return int(row);
    return -1;
}

bool AlarmListModel::select(const QString &id) {
    // An identifier that is not shown becomes empty. Selecting a hidden item while nothing is
    // selected therefore returns false.
    const QString shown = rowOf(id) >= 0 ? id : QString();
    if (shown == FSelectedId)
        return false;
    FSelectedId = shown;
    return true;
}

} // namespace tikvane

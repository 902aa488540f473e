/*
 * Owns alarm records through unique pointers, in order, and tells an identifier index of every
 * append, removal and clear, so records can be found by position or by identifier.
 */
#include "alarms.h"

namespace tikvane {

// Gets the record from the index, then scans the vector for its address to learn its position.
int TAlarms::IdToIndex(const QString &id) const {
    const TAlarmRecord *r = ReadAlarm(id);
    if (!r)
        return -1;
    for (size_t i = 0; i < AlarmDataBase.size(); ++i)
        if (AlarmDataBase[i].get() == r)
            return int(i);
    return -1;
}

TAlarmRecord &TAlarms::Append(TAlarmRecord record) {
    return Append(std::make_unique<TAlarmRecord>(std::move(record)));
}

TAlarmRecord &TAlarms::Append(std::unique_ptr<TAlarmRecord> record) {
    TAlarmRecord *r = record.get();
    AlarmDataBase.push_back(std::move(record));
    m_byId.appended(r);
    return *r;
}

TAlarmRecord &TAlarms::Replace(int index, TAlarmRecord record) {
    RemoveAt(index);
    return Append(std::move(record));
}

void TAlarms::RemoveAt(int index) {
    // The pointer is moved out first, so the record still lives after the erase while the index is
    // told of it.
    std::unique_ptr<TAlarmRecord> gone = std::move(AlarmDataBase[size_t(index)]);
    AlarmDataBase.erase(AlarmDataBase.begin() + index);
    m_byId.removed(gone.get(), AlarmDataBase);
}

void TAlarms::Clear() {
    AlarmDataBase.clear();
    m_byId.clear();
}

void TAlarms::Reserve(int count) {
    AlarmDataBase.reserve(size_t(count));
    m_byId.reserve(count);
}

} // namespace tikvane

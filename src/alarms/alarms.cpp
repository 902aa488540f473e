#include "alarms.h"

namespace tikvane {

int TAlarms::IdToIndex(const QString &id) const {
    const TAlarmRecord *r = ReadAlarm(id);
    if (!r)
        return -1;
    for (size_t i = 0; i < AlarmDataBase.size(); ++i)
        if (AlarmDataBase[i].get() == r)
            return int(i);
    return -1;
}

void TAlarms::IndexAppended(TAlarmRecord *record) {
    // The first record of an identifier is the one every lookup finds.
    if (!m_byId.contains(record->id))
        m_byId.insert(record->id, record);
}

TAlarmRecord &TAlarms::Append(TAlarmRecord record) {
    AlarmDataBase.push_back(std::make_unique<TAlarmRecord>(std::move(record)));
    TAlarmRecord *r = AlarmDataBase.back().get();
    IndexAppended(r);
    return *r;
}

TAlarmRecord &TAlarms::Replace(int index, TAlarmRecord record) {
    RemoveAt(index);
    return Append(std::move(record));
}

void TAlarms::RemoveAt(int index) {
    const TAlarmRecord *gone = AlarmDataBase[size_t(index)].get();
    const QString id = gone->id;
    const bool wasFirst = ReadAlarm(id) == gone;
    AlarmDataBase.erase(AlarmDataBase.begin() + index);
    if (!wasFirst)
        return;
    m_byId.remove(id);
    for (const auto &r : AlarmDataBase) {
        if (r->id == id) {
            m_byId.insert(id, r.get());
            break;
        }
    }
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

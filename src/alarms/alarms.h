#pragma once
// The alarm collection's records and their index: every alarm in load
// order (an edited alarm moves to the end), found by identifier. Only the
// engine's parts change records; callers get copies or const references
// through the alarm service.

#include "alarmrecord.h"
#include "idindex.h"

#include <memory>
#include <vector>

namespace tikvane {

class TAlarms {
public:
    int Count() const { return int(AlarmDataBase.size()); }
    const TAlarmRecord &At(int index) const { return *AlarmDataBase[size_t(index)]; }
    TAlarmRecord &At(int index) { return *AlarmDataBase[size_t(index)]; }
    // Position of the first record with this identifier (case-sensitive); -1 if none.
    int IdToIndex(const QString &id) const;
    // The first record with this identifier; null when there is none.
    const TAlarmRecord *ReadAlarm(const QString &id) const { return m_byId.find(id); }
    TAlarmRecord *Find(const QString &id) { return m_byId.find(id); }

    TAlarmRecord &Append(TAlarmRecord record);
    TAlarmRecord &Append(std::unique_ptr<TAlarmRecord> record);
    // The record at `index` is replaced by `record`, which goes to the end.
    TAlarmRecord &Replace(int index, TAlarmRecord record);
    void RemoveAt(int index);
    void Clear();
    void Reserve(int count);

private:
    std::vector<std::unique_ptr<TAlarmRecord>> AlarmDataBase;
    IdIndex<TAlarmRecord> m_byId;
};

} // namespace tikvane

#pragma once
// Identifier -> the first of the records that carry it, in their order.
// Identifiers may repeat (an imported file, a store edited by hand): every
// lookup then finds the first one, and removing it brings the next to the
// front. Shared by the engine's collection and the alarm list.

#include <QHash>
#include <QString>

namespace tikvane {

template <class Record>
class IdIndex {
public:
    Record *find(const QString &id) const { return m_first.value(id); }
    bool hasRepeats() const { return m_records > m_first.size(); }

    // `record` was appended after every record the index holds.
    void appended(Record *record) {
        ++m_records;
        // One lookup: a new identifier's slot starts empty.
        Record *&first = m_first[record->id];
        if (!first)
            first = record;
    }
    // `gone` was removed; `remaining` are the records left, in their order.
    template <class Range>
    void removed(const Record *gone, const Range &remaining) {
        --m_records;
        const auto it = m_first.constFind(gone->id);
        if (it == m_first.constEnd() || *it != gone)
            return;
        const QString id = gone->id;
        m_first.erase(it);
        if (!hasRepeats())
            return;
        for (const auto &r : remaining) {
            if (r->id == id) {
                m_first.insert(id, &*r);
                break;
            }
        }
    }
    // The records were put in another order: "first" follows it.
    template <class Range>
    void reordered(const Range &records) {
        if (!hasRepeats())
            return;
        clear();
        for (const auto &r : records)
            appended(&*r);
    }
    void clear() {
        m_first.clear();
        m_records = 0;
    }
    void reserve(int count) { m_first.reserve(count); }

private:
    QHash<QString, Record *> m_first;
    qsizetype m_records = 0;
};

} // namespace tikvane

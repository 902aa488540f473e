/*
 * Queues store changes and writes them at once, or, while any Batch lives, once when the outermost
 * Batch ends and changes remain.
 */
#include "alarmstore.h"

namespace tikvane {

void AlarmStore::Queue(const QString &id, Op op) {
    QueueOp(id, op);
    if (m_batchDepth == 0)
        Flush();
}

AlarmStore::Batch::Batch(AlarmStore &store) : m_store(store) {
    ++m_store.m_batchDepth;
}

AlarmStore::Batch::~Batch() {
    if (--m_store.m_batchDepth == 0 && m_store.HasUnsavedChanges())
        m_store.Flush();
}

} // namespace tikvane

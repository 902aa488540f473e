#pragma once
// Where the alarms are kept between runs. Changes wait in a queue and go
// out together: one write per batch (a monitor tick, a load), otherwise
// one per change. The store reads the records it writes from the
// collection, so a write always carries the alarm as it is now.

#include "alarmrecord.h"

#include <QObject>
#include <QSet>
#include <memory>
#include <vector>

namespace tikvane {

// Why the store could not be kept in step with the collection.
enum class StoreFault {
    Unreadable,   // the file exists but cannot be read: it is left alone
    NotSaved,     // a write failed: the change is kept and written later
};

// What the end of the program could not write: the alarms made or changed
// since the store last took a write, and why it did not take this one.
struct UnsavedAlarms {
    QString reason;                     // empty when everything was written
    std::vector<TAlarmRecord> records;

    bool any() const { return !records.empty(); }
};

class AlarmStore : public QObject {
    Q_OBJECT
public:
    // Write: the section in place; Rewrite: at the end; Erase: gone.
    enum class Op { Write, Rewrite, Erase };

    using QObject::QObject;

    // The stored alarms in store order, each identifier once, each where
    // the collection keeps it: a large store is not moved once more.
    virtual std::vector<std::unique_ptr<TAlarmRecord>> Load() = 0;
    // Writes every change not written yet; false when the store still
    // cannot be written (or read: what could not be read is never replaced).
    virtual bool Flush() = 0;
    virtual bool HasUnsavedChanges() const = 0;
    // Identifiers the store holds, loaded or not, in lower case.
    virtual QSet<QString> StoredIds() = 0;
    // The program ends: what waits is written once more. A fault is not
    // told by signal (nobody may be left to hear it): what could not be
    // written is handed back for the caller to keep elsewhere.
    virtual UnsavedAlarms Close() = 0;

    // Queues the change; written at once unless a batch is open.
    void Queue(const QString &id, Op op);

    // Changes queued while one lives go out as one write at its end.
    class Batch {
    public:
        explicit Batch(AlarmStore &store);
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        AlarmStore &m_store;
    };

signals:
    // Told once per trouble, with the system's reason; the program runs on.
    void storeFault(tikvane::StoreFault fault, const QString &reason);

protected:
    virtual void QueueOp(const QString &id, Op op) = 0;

private:
    int m_batchDepth = 0;
};

} // namespace tikvane

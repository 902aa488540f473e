#pragma once
// The alarm store as an INI file ("alarms.ini"): one section per alarm in
// the section format of alarmsection.h.

#include "alarms.h"
#include "alarmstore.h"
#include "common/inifile.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <memory>

namespace tikvane {

class IniAlarmStore final : public AlarmStore {
    Q_OBJECT
public:
    // `records` is where queued changes are read from when they are written.
    IniAlarmStore(const TAlarms &records, QObject *parent = nullptr);
    // Writes whatever could not be written before.
    ~IniAlarmStore() override;

    // The file the store reads and writes; set before the first load.
    void SetPath(const QString &path);
    QString Path() const { return m_path; }

    std::vector<std::unique_ptr<TAlarmRecord>> Load() override;
    bool Flush() override;
    bool HasUnsavedChanges() const override { return !m_pendingOrder.isEmpty(); }
    QSet<QString> StoredIds() override;
    UnsavedAlarms Close() override;

protected:
    void QueueOp(const QString &id, Op op) override;

private:
    void ReportFault(StoreFault fault, const QString &reason);

    const TAlarms &m_records;
    QString m_path;
    std::unique_ptr<IniFile> m_file;
    QStringList m_pendingOrder;
    QHash<QString, Op> m_pendingOps;
    // Alarms written or rewritten since the file last took a write, in
    // the order of their changes: what the end hands back when it fails.
    QStringList m_unwritten;
    QSet<QString> m_unwrittenIds;   // the same, to ask in constant time
    bool m_storeWritten = false;   // the file was loaded or written here
    bool m_unreadableTold = false;
    bool m_notSavedTold = false;
};

} // namespace tikvane

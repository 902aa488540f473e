#include "inialarmstore.h"

#include "alarmsection.h"

namespace tikvane {

IniAlarmStore::IniAlarmStore(const TAlarms &records, QObject *parent)
    : AlarmStore(parent), m_records(records), m_file(std::make_unique<IniFile>(QString())) {}

IniAlarmStore::~IniAlarmStore() {
    if (HasUnsavedChanges() || m_file->isDirty())
        Close();
}

void IniAlarmStore::SetPath(const QString &path) {
    if (path == m_path)
        return;
    m_path = path;
    m_file = std::make_unique<IniFile>(path);
    m_storeWritten = false;
}

UnsavedAlarms IniAlarmStore::Close() {
    m_notSavedTold = m_unreadableTold = true;   // nobody may be left to hear it
    if (HasUnsavedChanges() || m_file->isDirty())
        Flush();
    UnsavedAlarms unsaved;
    if (m_unwritten.isEmpty())
        return unsaved;
    unsaved.reason = m_file->errorString();
    if (unsaved.reason.isEmpty())
        unsaved.reason = m_file->readError();
    for (const QString &id : std::as_const(m_unwritten))
        if (const TAlarmRecord *r = m_records.ReadAlarm(id))
            unsaved.records.push_back(*r);
    return unsaved;
}

std::vector<std::unique_ptr<TAlarmRecord>> IniAlarmStore::Load() {
    if (!m_file->refresh())
        ReportFault(StoreFault::Unreadable, m_file->errorString());
    m_storeWritten = m_file->existedOnDisk();
    std::vector<std::unique_ptr<TAlarmRecord>> records;
    records.reserve(size_t(m_file->sectionCount()));
    AlarmSectionReader reader;
    // A repeated section reads as its first copy: load it once.
    m_file->forEachFirstSection([&](QByteArrayView name, const IniFile::SectionReader &section) {
        if (IsAlarmSectionName(name))
            records.push_back(std::make_unique<TAlarmRecord>(reader.read(section, name)));
    });
    // The records hold what the alarms need; the text waits on disk for
    // the next write.
    m_file->releaseText();
    return records;
}

QSet<QString> IniAlarmStore::StoredIds() {
    // The file as last read or written here is the file on disk unless it
    // changed there since: only then is it read afresh (every new alarm
    // asks, and a large store takes long to parse).
    const bool current = !m_file->isDirty() && !m_file->changedOnDisk();
    IniFile fresh(current ? QString() : m_path);
    if (!current)
        fresh.refresh();
    const QList<QByteArray> names = (current ? *m_file : fresh).sectionNames();
    QSet<QString> ids;
    ids.reserve(names.size());
    for (const QByteArray &name : names)
        ids.insert(QString::fromLatin1(name.trimmed().toLower()));
    return ids;
}

// Later operations on the same alarm fold into one: an erase wins over
// writes before it; a write after an erase puts the section at the end.
void IniAlarmStore::QueueOp(const QString &id, Op op) {
    // A removal cannot be kept anywhere but in the store itself.
    if (op == Op::Erase) {
        if (m_unwrittenIds.remove(id))
            m_unwritten.removeOne(id);
    } else if (!m_unwrittenIds.contains(id)) {
        m_unwrittenIds.insert(id);
        m_unwritten.append(id);
    }
    const auto it = m_pendingOps.find(id);
    if (it == m_pendingOps.end()) {
        m_pendingOps.insert(id, op);
        m_pendingOrder.append(id);
        return;
    }
    Op folded = op;
    if (op == Op::Write && *it != Op::Write)
        folded = Op::Rewrite;
    if (folded != Op::Write) {
        // Its place in the file is decided by the last move.
        m_pendingOrder.removeOne(id);
        m_pendingOrder.append(id);
    }
    *it = folded;
}

bool IniAlarmStore::Flush() {
    // Never write over a file whose content could not be read: the
    // changes wait until it can be read (or for the end of the program).
    if (!m_file->refresh()) {
        ReportFault(StoreFault::Unreadable, m_file->errorString());
        return false;
    }
    m_unreadableTold = false;
    // The file went away since it was read or written here (deleted, or
    // the file behind a link was): every alarm goes back into it, not only
    // the changed ones.
    if (m_storeWritten && !m_file->existedOnDisk() && !m_file->isDirty()) {
        m_pendingOrder.clear();
        m_pendingOps.clear();
        for (int i = 0; i < m_records.Count(); ++i)
            QueueOp(m_records.At(i).id, Op::Write);
    }
    for (const QString &id : std::as_const(m_pendingOrder)) {
        const Op op = m_pendingOps.value(id);
        const QByteArray section = id.toUtf8();
        if (op != Op::Write)
            m_file->removeSection(section);
        if (op == Op::Erase)
            continue;
        if (const TAlarmRecord *r = m_records.ReadAlarm(id))
            WriteAlarmSection(*m_file, *r);
    }
    m_pendingOrder.clear();
    m_pendingOps.clear();
    // A failed write leaves the changes in the store's memory; the next
    // change or the end of the program tries again.
    if (!m_file->flush()) {
        ReportFault(StoreFault::NotSaved, m_file->errorString());
        return false;
    }
    m_notSavedTold = false;
    m_storeWritten = true;
    m_unwritten.clear();
    m_unwrittenIds.clear();
    m_file->releaseText();
    return true;
}

void IniAlarmStore::ReportFault(StoreFault fault, const QString &reason) {
    bool &told = fault == StoreFault::Unreadable ? m_unreadableTold : m_notSavedTold;
    if (told)
        return;
    told = true;
    emit storeFault(fault, reason);
}

} // namespace tikvane

#include "alarms.h"

#include "alarmstore.h"

#include <QSet>
#include <limits>

namespace tikvane {

TAlarms::TAlarms(QString storePath, const IClock &clock, IWakeTimers &wakeTimers, QObject *parent)
    : QObject(parent), m_timer(new QTimer(this)), m_dueTimer(new QTimer(this)), FAlarmFile(std::move(storePath)),
      m_store(FAlarmFile), m_clock(clock), m_wakeTimers(wakeTimers), m_ownSteps(std::make_unique<LinuxClockSteps>()),
      m_steps(m_ownSteps.get()) {
    m_timer->setInterval(kMonitorIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &TAlarms::CheckAlarms);
    m_dueTimer->setSingleShot(true);
    m_dueTimer->setTimerType(Qt::PreciseTimer);
    connect(m_dueTimer, &QTimer::timeout, this, &TAlarms::DueTimerTimeout);
    m_steps->onClockSet = [this] { CheckAlarms(); };
}

// Wake timers stay armed: they belong to the process, not to the records.
TAlarms::~TAlarms() {
    m_notSavedTold = m_unreadableTold = true;   // nobody is left to tell
    if (HasUnsavedChanges() || m_store.isDirty())
        FlushStore();
}

void TAlarms::SetClockSteps(IClockSteps &steps) {
    m_steps->onClockSet = nullptr;
    m_steps = &steps;
    m_ownSteps.reset();
    m_steps->onClockSet = [this] { CheckAlarms(); };
}

int TAlarms::IdToIndex(const QString &id) const {
    const TAlarmRecord *r = Find(id);
    if (!r)
        return -1;
    for (size_t i = 0; i < AlarmDataBase.size(); ++i)
        if (AlarmDataBase[i].get() == r)
            return int(i);
    return -1;
}

TAlarmRecord *TAlarms::ReadAlarm(const QString &id) const {
    // The borrower may change the record: due times are looked at afresh.
    m_earliestKnown = false;
    return Find(id);
}

void TAlarms::IndexAppended(TAlarmRecord *record) {
    // The first record of an identifier is the one every lookup finds.
    const auto it = m_byId.constFind(record->id);
    if (it == m_byId.constEnd())
        m_byId.insert(record->id, record);
}

void TAlarms::RemoveAt(size_t index) {
    const TAlarmRecord *gone = AlarmDataBase[index].get();
    const QString id = gone->id;
    const bool wasFirst = Find(id) == gone;
    AlarmDataBase.erase(AlarmDataBase.begin() + qsizetype(index));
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

void TAlarms::LoadAlarmsFromIniFile(const QString &storePath) {
    m_timer->stop();
    m_dueTimer->stop();
    m_nextDue = 0;
    emit alarmsLoading();
    // The records are replaced, and their wake timers with them: an alarm
    // that had one gets a new one for its reloaded time.
    QSet<QString> hadWakeTimer;
    for (const auto &r : AlarmDataBase)
        if (r->hTimerWakeup != 0) {
            hadWakeTimer.insert(r->id);
            r->hTimerWakeup = ResetWakeTimer(0, r->hTimerWakeup, true);
        }
    AlarmDataBase.clear();
    m_byId.clear();
    std::unique_ptr<IniFile> other;
    IniFile *source = &m_store;
    if (storePath != FAlarmFile) {
        other = std::make_unique<IniFile>(storePath);
        source = other.get();
    }
    if (!source->refresh() && source == &m_store)
        ReportFault(StoreFault::Unreadable, m_store.errorString());
    if (source == &m_store)
        m_storeWritten = m_store.existedOnDisk();
    const QList<QByteArray> names = source->sectionNames();
    AlarmDataBase.reserve(size_t(names.size()));
    m_byId.reserve(names.size());
    QSet<QByteArray> seen;
    seen.reserve(names.size());
    for (const QByteArray &name : names) {
        if (!IsAlarmSectionName(name))
            continue;
        // A repeated section reads as its first copy: load it once.
        const QByteArray key = name.toLower();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        AlarmDataBase.push_back(std::make_unique<TAlarmRecord>(ReadAlarmSection(*source, name)));
        TAlarmRecord *record = AlarmDataBase.back().get();
        IndexAppended(record);
        if (record->isUsed)
            ComputeDueTimeOf(*record);
        else if (record->isEnable && hadWakeTimer.contains(record->id))
            UpdateWakeTimer(*record);
        DoAlarmAdded(*record);
    }
    m_earliestKnown = false;
    emit alarmsLoaded();
    m_timer->start();
    ArmDueTimer(m_clock.now());
}

void TAlarms::AddAlarm(std::unique_ptr<TAlarmRecord> record) {
    if (!record)
        return;
    record->hTimerWakeup = 0;
    record->LimitTexts();
    TAlarmRecord *r = record.get();
    AlarmDataBase.push_back(std::move(record));
    IndexAppended(r);
    ComputeDueTimeOf(*r);
    SaveAlarm(r->id);
    DoAlarmAdded(*r);
}

void TAlarms::EditAlarm(std::unique_ptr<TAlarmRecord> record) {
    if (!record)
        return;
    const int index = IdToIndex(record->id);
    if (index < 0)
        return;
    record->LimitTexts();
    record->hTimerWakeup = AlarmDataBase[size_t(index)]->hTimerWakeup;
    TAlarmRecord *r = record.get();
    RemoveAt(size_t(index));
    AlarmDataBase.push_back(std::move(record));
    IndexAppended(r);
    ComputeDueTimeOf(*r);
    // The section moves to the end of the file; one write does both steps.
    QueueStoreOp(r->id, StoreOp::Rewrite);
    WriteStoreUnlessBatched();
    DoAlarmEdited(*r);
}

int TAlarms::DeleteAlarm(const QString &id) {
    const int index = IdToIndex(id);
    if (index < 0)
        return -1;
    TAlarmRecord &r = *AlarmDataBase[size_t(index)];
    if (r.hTimerWakeup != 0)
        r.hTimerWakeup = ResetWakeTimer(0, r.hTimerWakeup, true);
    RemoveAt(size_t(index));
    QueueStoreOp(id, StoreOp::Erase);
    WriteStoreUnlessBatched();
    DoAlarmDeleted(id);
    return index;
}

void TAlarms::SwitchAlarm(const QString &id, bool on) {
    TAlarmRecord *r = Find(id);
    if (!r)
        return;
    r->isEnable = on;
    if (on)
        ComputeDueTimeOf(*r);
    SaveAlarm(id);
}

void TAlarms::SaveAlarm(const QString &id) {
    if (!Find(id))
        return;
    QueueStoreOp(id, StoreOp::Write);
    WriteStoreUnlessBatched();
}

// Later operations on the same alarm fold into one: an erase wins over
// writes before it; a write after an erase puts the section at the end.
void TAlarms::QueueStoreOp(const QString &id, StoreOp op) {
    const auto it = m_pendingOps.find(id);
    if (it == m_pendingOps.end()) {
        m_pendingOps.insert(id, op);
        m_pendingOrder.append(id);
        return;
    }
    StoreOp folded = op;
    if (op == StoreOp::Write && *it != StoreOp::Write)
        folded = StoreOp::Rewrite;
    if (folded != StoreOp::Write) {
        // Its place in the file is decided by the last move.
        m_pendingOrder.removeOne(id);
        m_pendingOrder.append(id);
    }
    *it = folded;
}

void TAlarms::WriteStoreUnlessBatched() {
    if (m_batchDepth == 0)
        FlushStore();
}

TAlarms::Batch::Batch(TAlarms &alarms) : m_alarms(alarms) {
    ++m_alarms.m_batchDepth;
}

TAlarms::Batch::~Batch() {
    if (--m_alarms.m_batchDepth == 0 && m_alarms.HasUnsavedChanges())
        m_alarms.FlushStore();
}

bool TAlarms::FlushStore() {
    // Never write over a file whose content could not be read: the
    // changes wait until it can be read (or for the end of the program).
    if (!m_store.refresh()) {
        ReportFault(StoreFault::Unreadable, m_store.errorString());
        return false;
    }
    m_unreadableTold = false;
    // The file went away since it was read or written here (deleted, or
    // the file behind a link was): every alarm goes back into it, not only
    // the changed ones.
    if (m_storeWritten && !m_store.existedOnDisk() && !m_store.isDirty()) {
        m_pendingOrder.clear();
        m_pendingOps.clear();
        for (const auto &r : AlarmDataBase)
            QueueStoreOp(r->id, StoreOp::Write);
    }
    for (const QString &id : std::as_const(m_pendingOrder)) {
        const StoreOp op = m_pendingOps.value(id);
        const QByteArray section = id.toUtf8();
        if (op != StoreOp::Write)
            m_store.removeSection(section);
        if (op == StoreOp::Erase)
            continue;
        if (const TAlarmRecord *r = Find(id))
            WriteAlarmSection(m_store, *r);
    }
    m_pendingOrder.clear();
    m_pendingOps.clear();
    // A failed write leaves the changes in the store's memory; the next
    // change or the end of the program tries again.
    if (!m_store.flush()) {
        ReportFault(StoreFault::NotSaved, m_store.errorString());
        return false;
    }
    m_notSavedTold = false;
    m_storeWritten = true;
    return true;
}

void TAlarms::ReportFault(StoreFault fault, const QString &reason) {
    bool &told = fault == StoreFault::Unreadable ? m_unreadableTold : m_notSavedTold;
    if (told)
        return;
    told = true;
    emit storeFault(fault, reason);
}

TAlarmEventData TAlarms::EventData(const TAlarmRecord &r) {
    return TAlarmEventData{r.id, r.DateTimeReal, r.DateTimeAlarmRemind, r.MessageAlarm, r.TypeAlarm,
                           r.tRegularUnits, r.tDaily, r.isEnable, r.MessageIcon};
}

void TAlarms::DoAlarm(const QString &id) {
    if (FOnAlarm)
        FOnAlarm(this, id);
}

void TAlarms::DoAlarmAdded(const TAlarmRecord &record) {
    const TAlarmEventData data = EventData(record);
    if (FOnAlarmAdded)
        FOnAlarmAdded(this, data);
    emit alarmAdded(data);
}

void TAlarms::DoAlarmEdited(const TAlarmRecord &record) {
    const TAlarmEventData data = EventData(record);
    if (FOnAlarmEdited)
        FOnAlarmEdited(this, data);
    emit alarmEdited(data);
}

void TAlarms::DoAlarmDeleted(const QString &id) {
    if (FOnAlarmDeleted)
        FOnAlarmDeleted(this, id);
    emit alarmDeleted(id);
}

} // namespace tikvane

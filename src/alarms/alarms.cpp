#include "alarms.h"

#include "alarmstore.h"

namespace tikvane {

TAlarms::TAlarms(QString storePath, const IClock &clock, IWakeTimers &wakeTimers, QObject *parent)
    : QObject(parent), m_timer(new QTimer(this)), FAlarmFile(std::move(storePath)), m_store(FAlarmFile),
      m_clock(clock), m_wakeTimers(wakeTimers) {
    m_timer->setInterval(kMonitorIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &TAlarms::CheckAlarms);
}

// Wake timers stay armed: they belong to the process, not to the records.
TAlarms::~TAlarms() = default;

int TAlarms::IdToIndex(const QString &id) const {
    for (size_t i = 0; i < AlarmDataBase.size(); ++i)
        if (AlarmDataBase[i]->id == id)
            return int(i);
    return -1;
}

TAlarmRecord *TAlarms::ReadAlarm(const QString &id) const {
    const int index = IdToIndex(id);
    return index < 0 ? nullptr : AlarmDataBase[size_t(index)].get();
}

void TAlarms::LoadAlarmsFromIniFile(const QString &storePath) {
    m_timer->stop();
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
    std::unique_ptr<IniFile> other;
    IniFile *source = &m_store;
    if (storePath != FAlarmFile) {
        other = std::make_unique<IniFile>(storePath);
        source = other.get();
    }
    source->refresh();
    QSet<QByteArray> seen;
    for (const QByteArray &name : source->sectionNames()) {
        // A repeated section reads as its first copy: load it once.
        if (!IsAlarmSectionName(name) || seen.contains(name.toLower()))
            continue;
        seen.insert(name.toLower());
        AlarmDataBase.push_back(std::make_unique<TAlarmRecord>(ReadAlarmSection(*source, name)));
        TAlarmRecord *record = AlarmDataBase.back().get();
        if (record->isUsed)
            ComputeDueTime(record->id);
        else if (record->isEnable && hadWakeTimer.contains(record->id))
            UpdateWakeTimer(*record);
        DoAlarmAdded(*record);
    }
    emit alarmsLoaded();
    m_timer->start();
}

void TAlarms::AddAlarm(std::unique_ptr<TAlarmRecord> record) {
    if (!record)
        return;
    record->hTimerWakeup = 0;
    record->LimitTexts();
    const QString id = record->id;
    AlarmDataBase.push_back(std::move(record));
    ComputeDueTime(id);
    SaveAlarm(id);
    if (const TAlarmRecord *r = ReadAlarm(id))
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
    const QString id = record->id;
    AlarmDataBase.erase(AlarmDataBase.begin() + index);
    AlarmDataBase.push_back(std::move(record));
    ComputeDueTime(id);
    // The section moves to the end of the file; one write does both steps.
    m_store.refresh();
    m_store.removeSection(id.toUtf8());
    WriteAlarmSection(m_store, *AlarmDataBase.back());
    m_store.flush();
    DoAlarmEdited(*AlarmDataBase.back());
}

int TAlarms::DeleteAlarm(const QString &id) {
    const int index = IdToIndex(id);
    if (index < 0)
        return -1;
    TAlarmRecord &r = *AlarmDataBase[size_t(index)];
    if (r.hTimerWakeup != 0)
        r.hTimerWakeup = ResetWakeTimer(0, r.hTimerWakeup, true);
    AlarmDataBase.erase(AlarmDataBase.begin() + index);
    m_store.refresh();
    if (m_store.removeSection(id.toUtf8()))
        m_store.flush();
    DoAlarmDeleted(id);
    return index;
}

void TAlarms::SwitchAlarm(const QString &id, bool on) {
    TAlarmRecord *r = ReadAlarm(id);
    if (!r)
        return;
    r->isEnable = on;
    if (on)
        ComputeDueTime(id);
    SaveAlarm(id);
}

void TAlarms::SaveAlarm(const QString &id) {
    const TAlarmRecord *r = ReadAlarm(id);
    if (!r)
        return;
    m_store.refresh();
    WriteAlarmSection(m_store, *r);
    m_store.flush();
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

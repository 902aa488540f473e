/*
 * Joins the alarm collection, its store, the schedule, the firing monitor and the wake timers
 * behind one QObject that emits a signal for each change. A change updates the in-memory record
 * first, then its due time, the monitor and the wake timers, then saves or queues the store write,
 * and then emits its event. The monitor calls back into the service through the three handlers set
 * in the constructor to fire, reschedule and report moved due times. Reads hand out copies, never
 * references to the records.
 */
#include "alarmservice.h"

#include <QSet>
#include <QUuid>

namespace tikvane {

AlarmService::AlarmService(TAlarms &records, AlarmStore &store, AlarmSchedule &schedule, AlarmMonitor &monitor,
                           AlarmWakeTimers &wakeTimers, const IClock &clock, QObject *parent)
    : QObject(parent), m_records(records), m_store(store), m_schedule(schedule), m_monitor(monitor),
      m_wakeTimers(wakeTimers), m_clock(clock) {
    // Firing, rescheduling and moved due times detected by the monitor are routed back through the
    // service, so wake timers and edit events stay in step.
    m_monitor.fire = [this](const QString &id) { DoAlarm(id); };
    m_monitor.reschedule = [this](TAlarmRecord &r) { ComputeDueTimeOf(r); };
    m_monitor.dueTimeMoved = [this](TAlarmRecord &r) {
        m_wakeTimers.Update(r);
        DoAlarmEdited(r);
    };
    // Store faults are passed on to listeners unchanged; the second connection also records an
    // unreadable store.
    connect(&m_store, &AlarmStore::storeFault, this, &AlarmService::storeFault);
    connect(&m_store, &AlarmStore::storeFault, this, [this](StoreFault fault) {
        if (fault == StoreFault::Unreadable)
            m_unreadable = true;
    });
}

void AlarmService::LoadAlarms() {
    // The monitor is stopped while the records are replaced and started again only after the load.
    m_monitor.Stop();
    m_loaded = false;
    {
        // The records are replaced, and the wake timer is armed once for
        // the earliest of the loaded ones.
        const AlarmWakeTimers::Batch batch(m_wakeTimers);
        m_wakeTimers.ReleaseAll();
        m_records.Clear();
        std::vector<std::unique_ptr<TAlarmRecord>> loaded = m_store.Load();
        emit alarmsLoading(int(loaded.size()));
        m_records.Reserve(int(loaded.size()));
        for (std::unique_ptr<TAlarmRecord> &stored : loaded) {
            TAlarmRecord &r = m_records.Append(std::move(stored));
            // Records with isUsed set get a new due time, which also updates the wake timer. The
            // rest keep the due time they were stored with and only arm the wake timer.
            if (r.isUsed)
                ComputeDueTimeOf(r);
            else
                m_wakeTimers.Update(r);
            DoAlarmAdded(r);
        }
    }
    m_monitor.Forget();
    // True only when no Unreadable fault has been reported.
    m_loaded = !m_unreadable;
    emit alarmsLoaded();
    m_monitor.Start();
}

UnsavedAlarms AlarmService::Shutdown() {
    m_monitor.Stop();
    return m_store.Close();
}

AlarmResult AlarmService::AddAlarm(TAlarmRecord record) {
    if (record.id.isEmpty())
        record.id = DrawUnusedId();
    // Texts are cut before the append, so the stored record is already within the limits.
    record.LimitTexts();
    TAlarmRecord &r = m_records.Append(std::move(record));
    // The due time is computed before the save, so the saved section carries it.
    ComputeDueTimeOf(r);
    SaveAlarm(r.id);
    DoAlarmAdded(r);
    return AlarmResult::Done(r.id);
}

AlarmResult AlarmService::EditAlarm(TAlarmRecord record) {
    const int index = m_records.IdToIndex(record.id);
    if (index < 0)
        return AlarmResult::NotFound(record.id);
    record.LimitTexts();
    // A form knows nothing of the alarm's name elsewhere: it stays.
    if (record.UID.isEmpty())
        record.UID = m_records.At(index).UID;
    // Replace removes the old record and appends the new one, so the edited alarm moves to the end
    // of the order.
    TAlarmRecord &r = m_records.Replace(index, std::move(record));
    ComputeDueTimeOf(r);
    // The section moves to the end of the file; one write does both steps.
    m_store.Queue(r.id, AlarmStore::Op::Rewrite);
    DoAlarmEdited(r);
    return AlarmResult::Done(r.id);
}

AlarmResult AlarmService::DeleteAlarm(const QString &id) {
    const int index = m_records.IdToIndex(id);
    if (index < 0)
        return AlarmResult::NotFound(id);
    // The record is removed from memory, its timers are released and the erase is queued, then
    // listeners are told.
    m_records.RemoveAt(index);
    m_wakeTimers.Release(id);
    m_store.Queue(id, AlarmStore::Op::Erase);
    DoAlarmDeleted(id);
    return AlarmResult::Done(id);
}

AlarmResult AlarmService::SwitchAlarm(const QString &id, bool on) {
    TAlarmRecord *r = m_records.Find(id);
    if (!r)
        return AlarmResult::NotFound(id);
    r->isEnable = on;
    // Switching on computes a fresh due time. Switching off only clears the monitor's state and
    // the wake timer; no edit event is raised, only alarmSwitched.
    if (on) {
        ComputeDueTimeOf(*r);
    } else {
        m_monitor.Forget();
        m_wakeTimers.Update(*r);
    }
    SaveAlarm(id);
    emit alarmSwitched(id, on);
    return AlarmResult::Done(id);
}

AlarmResult AlarmService::RemindMeLater(const QString &id, int minutes, TDateTime timeOfDay) {
    TAlarmRecord *r = m_records.Find(id);
    if (!r)
        return AlarmResult::NotFound(id);
    const TDateTime now = m_clock.now();
    // A minute count snoozes from now. Zero snoozes until the whole hour of timeOfDay, whose
    // minutes are dropped: at 14:20 with 09:30 given, today's 09:00 has passed, so tomorrow's
    // 09:00 is used. Adding 1 adds one day.
    if (minutes != 0) {
        r->DateTimeAlarmRemind = now + double(minutes) * kMinute;
    } else {
        const int hour = DecodeDateTime(timeOfDay).hour;
        const DateTimeParts today = DecodeDateTime(now);
        TDateTime t = m_clock.existingWallTime(EncodeDateTime(today.year, today.month, today.day, hour));
        if (!(t > now))
            t = m_clock.existingWallTime(EncodeDateTime(today.year, today.month, today.day, hour) + 1);
        r->DateTimeAlarmRemind = t;
    }
    m_monitor.NoteDueTime(*r);
    m_wakeTimers.Update(*r);
    SaveAlarm(id);
    DoAlarmEdited(*r);
    return AlarmResult::Done(id);
}

AlarmResult AlarmService::Dismiss(const QString &id, const AlarmAnswer &answer) {
    // Removal takes precedence, then a snooze by minutes, then a snooze until a time; a plain
    // dismissal only checks that the alarm exists. alarmDismissed is emitted only on success.
    AlarmResult result = AlarmResult::Done(id);
    if (answer.remove)
        result = DeleteAlarm(id);
    else if (answer.snoozeMinutes != 0)
        result = RemindMeLater(id, answer.snoozeMinutes);
    else if (answer.snoozeUntil)
        result = RemindMeLater(id, 0, *answer.snoozeUntil);
    else if (!m_records.ReadAlarm(id))
        result = AlarmResult::NotFound(id);
    if (result.done())
        emit alarmDismissed(id);
    return result;
}

// A record without an identifier is added under an unused one, drawn only
// once the values are accepted.
AlarmResult AlarmService::AddFromForm(const AlarmFormValues &values, const FileExists &exists) {
    return SaveFromForm(QString(), values, exists);
}

AlarmResult AlarmService::SaveFromForm(const QString &id, const AlarmFormValues &values, const FileExists &exists) {
    const TDateTime now = m_clock.now();
    // Form values are checked before any record is built, and a refusal carries the identifier it
    // was asked for.
    if (const std::optional<AlarmRefusal> refusal = FirstFormFault(values, now, exists))
        return AlarmResult::Refused(id, *refusal);
    TAlarmRecord record = RecordFromForm(values, id, now, exists);
    // An identifier that is not in the collection is added under that same identifier instead of
    // being refused.
    if (!id.isEmpty() && m_records.IdToIndex(id) >= 0)
        return EditAlarm(std::move(record));
    return AddAlarm(std::move(record));
}

std::optional<TAlarmRecord> AlarmService::Find(const QString &id) const {
    if (const TAlarmRecord *r = m_records.ReadAlarm(id))
        return *r;
    return std::nullopt;
}

QList<TAlarmRecord> AlarmService::List() const {
    QList<TAlarmRecord> all;
    all.reserve(m_records.Count());
    for (int i = 0; i < m_records.Count(); ++i)
        all.append(m_records.At(i));
    return all;
}

QString NewAlarmUid() {
    // A random UUID without braces, followed by a fixed suffix.
    return QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral("@tikvane");
}

QString AlarmService::EnsureUid(const QString &id) {
    TAlarmRecord *r = m_records.Find(id);
    if (!r)
        return {};
    // A UID is drawn only once and saved at once; an unknown identifier gives an empty string.
    if (r->UID.isEmpty()) {
        r->UID = NewAlarmUid();
        SaveAlarm(id);
    }
    return r->UID;
}

QString AlarmService::DrawUnusedId() {
    // Identifiers found in the store count as taken even when they are not among the records in
    // memory.
    const QSet<QString> stored = m_store.StoredIds();
    return DrawUnusedAlarmId(
        [&](const QString &id) { return m_records.IdToIndex(id) >= 0 || stored.contains(id); }, m_draw);
}

void AlarmService::ComputeDueTimeOf(TAlarmRecord &r) {
    // The monitor and the wake timers see the new due time before listeners do, and an edit event
    // is raised only when the schedule asks for one.
    const AlarmSchedule::DueResult result = m_schedule.ComputeDueTime(r);
    m_monitor.NoteDueTime(r);
    m_wakeTimers.Update(r);
    if (result == AlarmSchedule::DueResult::RaiseEvent)
        DoAlarmEdited(r);
}

AlarmEventData AlarmService::EventData(const TAlarmRecord &r) {
    return AlarmEventData{r.id, r.DateTimeReal, r.DateTimeAlarmRemind, r.MessageAlarm, r.TypeAlarm,
                           r.tRegularUnits, r.tDaily, r.isEnable, r.MessageIcon, r.isWakeUp};
}

void AlarmService::DoAlarm(const QString &id) {
    // The record may be gone by now; alarmFired then reports it as not missed, and FOnAlarm is
    // called only when set.
    const TAlarmRecord *r = m_records.ReadAlarm(id);
    // Its wake-up moment has come: the next one is armed (a snooze that
    // rang is not rescheduled otherwise).
    if (r)
        m_wakeTimers.Update(*r);
    emit alarmFired(id, r && r->isMissed);
    if (FOnAlarm)
        FOnAlarm(id);
}

void AlarmService::DoAlarmAdded(const TAlarmRecord &record) { emit alarmAdded(EventData(record)); }

void AlarmService::DoAlarmEdited(const TAlarmRecord &record) { emit alarmEdited(EventData(record)); }

void AlarmService::DoAlarmDeleted(const QString &id) { emit alarmDeleted(id); }

} // namespace tikvane

#pragma once
// The one way to the alarms for every caller: the windows, the firing, and
// whatever drives the program from outside. Makes, changes, answers and
// lists alarms with the same rules and refusals for all of them, and tells
// every change through its signals. Records leave it as copies or const
// references only.

#include "alarmform.h"
#include "alarmids.h"
#include "alarmmonitor.h"
#include "alarms.h"
#include "alarmschedule.h"
#include "alarmstore.h"
#include "alarmwaketimers.h"
#include "common/clock.h"

#include <QList>
#include <QObject>
#include <functional>
#include <optional>

namespace tikvane {

// What the added and edited events carry, filled from the record.
struct AlarmEventData {
    QString id;
    TDateTime dtRealDateTime = 0;
    TDateTime dtAlarmRemind = 0;
    QString sInfo;           // MessageAlarm
    int AlarmType = 0;
    int tRegularUnits = 0;
    QString sAlarmType;      // the week-day mask
    bool isOn = false;
    QString pngResName;      // MessageIcon
    bool isWakeUp = false;
};

enum class AlarmStatus { Done, NotFound, Refused };

// What became of a request: done (with the alarm's identifier), no such
// alarm, or refused with the reason.
struct AlarmResult {
    AlarmStatus status = AlarmStatus::Done;
    QString id;
    std::optional<AlarmRefusal> refusal;

    bool done() const { return status == AlarmStatus::Done; }
    static AlarmResult Done(const QString &id) { return {AlarmStatus::Done, id, std::nullopt}; }
    static AlarmResult NotFound(const QString &id) { return {AlarmStatus::NotFound, id, std::nullopt}; }
    static AlarmResult Refused(const QString &id, AlarmRefusal why) { return {AlarmStatus::Refused, id, why}; }
};

// How a ringing alarm was answered (its popup's OK): acknowledged, removed,
// or snoozed for some minutes or until a time of day.
struct AlarmAnswer {
    bool remove = false;
    int snoozeMinutes = 0;
    std::optional<TDateTime> snoozeUntil;
};

// A fresh name for an alarm that other computers and calendars share.
QString NewAlarmUid();

class AlarmService : public QObject {
    Q_OBJECT
public:
    AlarmService(TAlarms &records, AlarmStore &store, AlarmSchedule &schedule, AlarmMonitor &monitor,
                 AlarmWakeTimers &wakeTimers, const IClock &clock, QObject *parent = nullptr);

    // Replaces every alarm by the store's; the monitor starts at the end,
    // so nothing fires before every alarm is in.
    void LoadAlarms();
    // The store has been loaded, and was never found unreadable since the
    // start: until then the collection says nothing of what the user has.
    bool isLoaded() const { return m_loaded; }
    // The program ends: the monitor stops and the store is written; what
    // it could not take is handed back.
    UnsavedAlarms Shutdown();

    // A new alarm; one without an identifier gets an unused one.
    AlarmResult AddAlarm(TAlarmRecord record);
    // Replaces the alarm with the record's identifier.
    AlarmResult EditAlarm(TAlarmRecord record);
    AlarmResult DeleteAlarm(const QString &id);
    AlarmResult SwitchAlarm(const QString &id, bool on);
    // A snooze: `minutes` from now, or with 0 minutes the next time the
    // clock shows the hour of `timeOfDay`.
    AlarmResult RemindMeLater(const QString &id, int minutes, TDateTime timeOfDay = 0);
    // A ringing alarm was answered.
    AlarmResult Dismiss(const QString &id, const AlarmAnswer &answer = {});

    // From a form's values, with the checks every caller's alarm goes
    // through. An edit of an alarm that is gone (fired and removed itself)
    // adds it again under its identifier, so nobody's work is lost.
    AlarmResult AddFromForm(const AlarmFormValues &values, const FileExists &exists);
    AlarmResult SaveFromForm(const QString &id, const AlarmFormValues &values, const FileExists &exists);

    int Count() const { return m_records.Count(); }
    const TAlarmRecord &At(int index) const { return m_records.At(index); }
    int IdToIndex(const QString &id) const { return m_records.IdToIndex(id); }
    const TAlarmRecord *ReadAlarm(const QString &id) const { return m_records.ReadAlarm(id); }
    std::optional<TAlarmRecord> Find(const QString &id) const;
    QList<TAlarmRecord> List() const;

    // The alarm's name on other computers; an alarm from an older store
    // gets one now (stored, no event). Empty when there is no such alarm.
    QString EnsureUid(const QString &id);

    // An identifier no alarm and no section of the store has.
    QString DrawUnusedId();
    void SetIdSource(AlarmIdSource draw) { m_draw = std::move(draw); }

    bool FlushStore() { return m_store.Flush(); }
    bool HasUnsavedChanges() const { return m_store.HasUnsavedChanges(); }
    // Looks for due alarms now (after the computer woke, say).
    void CheckAlarms() { m_monitor.CheckAlarms(); }
    const AlarmMonitor &monitor() const { return m_monitor; }
    TDateTime now() const { return m_clock.now(); }

    // The one handler of a due alarm: the firing.
    std::function<void(const QString &id)> FOnAlarm;

signals:
    void alarmAdded(const tikvane::AlarmEventData &data);
    void alarmEdited(const tikvane::AlarmEventData &data);
    void alarmDeleted(const QString &id);
    // An alarm came due and was handed to FOnAlarm.
    void alarmFired(const QString &id, bool missed);
    // A ringing alarm was answered.
    void alarmDismissed(const QString &id);
    // An alarm was switched on or off.
    void alarmSwitched(const QString &id, bool on);
    // A load begins: the records are being replaced by `count` alarms,
    // whose added events follow; and it ended, after the last of them.
    void alarmsLoading(int count);
    void alarmsLoaded();
    void storeFault(tikvane::StoreFault fault, const QString &reason);

private:
    void ComputeDueTimeOf(TAlarmRecord &r);
    void SaveAlarm(const QString &id) { m_store.Queue(id, AlarmStore::Op::Write); }
    void DoAlarm(const QString &id);
    void DoAlarmAdded(const TAlarmRecord &record);
    void DoAlarmEdited(const TAlarmRecord &record);
    void DoAlarmDeleted(const QString &id);
    static AlarmEventData EventData(const TAlarmRecord &record);

    TAlarms &m_records;
    AlarmStore &m_store;
    AlarmSchedule &m_schedule;
    AlarmMonitor &m_monitor;
    AlarmWakeTimers &m_wakeTimers;
    const IClock &m_clock;
    AlarmIdSource m_draw = RandomAlarmIds();
    bool m_loaded = false;
    bool m_unreadable = false;
};

} // namespace tikvane

Q_DECLARE_METATYPE(tikvane::AlarmEventData)

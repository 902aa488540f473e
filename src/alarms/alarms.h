#pragma once
// The alarm collection: owns every alarm, keeps the alarm store in step,
// computes due times, and its 900 ms monitor fires what is due. Besides
// the tick, one precise timer is armed for the next due time, so an alarm
// fires on its second.

#include "alarmrecord.h"
#include "common/clock.h"
#include "common/inifile.h"
#include "platform/clocksteps.h"
#include "platform/waketimer.h"

#include <QHash>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

namespace tikvane {

class TAlarms;

// What the added and edited events carry, filled from the record.
struct TAlarmEventData {
    QString id;
    TDateTime dtRealDateTime = 0;
    TDateTime dtAlarmRemind = 0;
    QString sInfo;           // MessageAlarm
    int AlarmType = 0;
    int tRegularUnits = 0;
    QString sAlarmType;      // the week-day mask
    bool isOn = false;
    QString pngResName;      // MessageIcon
};

using TAlarmEvent = std::function<void(TAlarms *Sender, const QString &id)>;
using TAlarmDeletedEvent = TAlarmEvent;
using TAlarmAddedEvent = std::function<void(TAlarms *Sender, const TAlarmEventData &data)>;
using TAlarmEditedEvent = TAlarmAddedEvent;

inline constexpr int kMonitorIntervalMs = 900;
inline constexpr double kLatenessLimit = 5.0 / 86400.0;
inline constexpr double kLatenessLimitSeconds = 5.0;
// A wall-clock step forward shorter than this does not make the alarms it
// jumped over late; a longer one is handled like time the program missed.
inline constexpr double kStepGraceSeconds = 60.0;
// An alarm with "wake up" that came due this short a time before the
// computer finished waking still counts as on time.
inline constexpr double kWakeGraceSeconds = 60.0;

// Why the store could not be kept in step with the collection.
enum class StoreFault {
    Unreadable,   // the file exists but cannot be read: it is left alone
    NotSaved,     // a write failed: the change is kept and written later
};

class TAlarms : public QObject {
    Q_OBJECT
public:
    explicit TAlarms(QString storePath, const IClock &clock = SystemClock::instance(),
                     IWakeTimers &wakeTimers = LinuxWakeTimers::instance(), QObject *parent = nullptr);
    // Writes whatever could not be written before.
    ~TAlarms() override;

    void LoadAlarmsFromIniFile(const QString &storePath);
    void AddAlarm(std::unique_ptr<TAlarmRecord> record);
    void EditAlarm(std::unique_ptr<TAlarmRecord> record);
    // Lent, not given: valid until the collection changes. The borrower
    // may change it, so the next tick looks at every alarm afresh.
    TAlarmRecord *ReadAlarm(const QString &id) const;
    // For reading only; null when there is no such alarm.
    const TAlarmRecord *AlarmById(const QString &id) const { return Find(id); }
    // The position the alarm had, or -1 when there is none.
    int DeleteAlarm(const QString &id);
    bool RemindMeLater(const QString &id, int minutes, TDateTime timeOfDay);
    void SwitchAlarm(const QString &id, bool on);
    int Count() const { return int(AlarmDataBase.size()); }
    int IdToIndex(const QString &id) const;
    void SaveAlarm(const QString &id);

    bool ComputeDueTime(const QString &id);
    void CheckAlarms();

    const TAlarmRecord &At(int index) const { return *AlarmDataBase[size_t(index)]; }
    QTimer *Timer() const { return m_timer; }

    // The precise single-shot timer and the moment it is armed for (0 when
    // nothing is due at all).
    QTimer *DueTimer() const { return m_dueTimer; }
    TDateTime NextDueTime() const { return m_nextDue; }

    // Where wall-clock steps and resumes are learnt from; the collection
    // watches the system clock until another source is handed in.
    void SetClockSteps(IClockSteps &steps);

    // Writes every change not written yet; false when the store still
    // cannot be written (or read: a file that could not be read is never
    // replaced).
    bool FlushStore();
    bool HasUnsavedChanges() const { return !m_pendingOrder.isEmpty(); }

    // One handler each; the signals below reach any number of listeners.
    TAlarmEvent FOnAlarm;
    TAlarmAddedEvent FOnAlarmAdded;
    TAlarmEditedEvent FOnAlarmEdited;
    TAlarmDeletedEvent FOnAlarmDeleted;

signals:
    void alarmAdded(const tikvane::TAlarmEventData &data);
    void alarmEdited(const tikvane::TAlarmEventData &data);
    void alarmDeleted(const QString &id);
    // LoadAlarmsFromIniFile begins: the records are about to be replaced.
    void alarmsLoading();
    // After LoadAlarmsFromIniFile has raised the added event of every alarm.
    void alarmsLoaded();
    // Told once per trouble, with the system's reason; the program runs on.
    void storeFault(tikvane::StoreFault fault, const QString &reason);

protected:
    virtual void DoAlarm(const QString &id);
    virtual void DoAlarmAdded(const TAlarmRecord &record);
    virtual void DoAlarmEdited(const TAlarmRecord &record);
    virtual void DoAlarmDeleted(const QString &id);

private:
    enum class DueResult { RaiseEvent, NoEvent };
    DueResult ComputeOnce(TAlarmRecord &r);
    DueResult ComputeHourly(TAlarmRecord &r);
    DueResult ComputeDayBased(TAlarmRecord &r);
    DueResult ComputeRegular(TAlarmRecord &r);
    void SwitchOffUnschedulable(TAlarmRecord &r);
    void SettleDueTime(TAlarmRecord &r);

    void UpdateWakeTimer(TAlarmRecord &r);
    quint32 CreateWakeTimer(TDateTime when);
    quint32 ResetWakeTimer(TDateTime when, quint32 handle, bool cancelOnly);

    static TAlarmEventData EventData(const TAlarmRecord &record);

    // Identifier -> first record with it.
    void IndexAppended(TAlarmRecord *record);
    void RemoveAt(size_t index);

    // Store writes wait in order; a batch (a tick, a load) writes once.
    enum class StoreOp { Write, Rewrite, Erase };
    void QueueStoreOp(const QString &id, StoreOp op);
    void WriteStoreUnlessBatched();
    void ReportFault(StoreFault fault, const QString &reason);
    // Store writes made while one lives wait for its end and go out as one.
    class Batch {
    public:
        explicit Batch(TAlarms &alarms);
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        TAlarms &m_alarms;
    };

    TAlarmRecord *Find(const QString &id) const { return m_byId.value(id); }
    void ComputeDueTimeOf(TAlarmRecord &r);
    void CheckAlarm(size_t index, TDateTime now);

    // The monitor's view of time.
    double Lateness(const TAlarmRecord &r, TDateTime due, TDateTime now) const;
    // Earliest due or snooze time of one alarm; +inf when it has none.
    static TDateTime EarliestOf(const TAlarmRecord &r);
    static TDateTime NextAfter(const TAlarmRecord &r, TDateTime now);
    // A change made this alarm due sooner than the precise timer knew.
    void NoteDueTime(const TAlarmRecord &r);
    void ArmDueTimer(TDateTime now);
    void ArmDueTimerFor(TDateTime next, TDateTime now);
    void DueTimerTimeout();

    QTimer *m_timer;
    QTimer *m_dueTimer;
    // When the precise timer fires (0 = not armed) and the earliest due
    // or snooze time of all alarms. While the earliest is known and has
    // not come, a tick looks at no alarm. A record lent by ReadAlarm may
    // be changed by its borrower: the next tick looks at every alarm.
    TDateTime m_nextDue = 0;
    TDateTime m_earliest = 0;
    mutable bool m_earliestKnown = false;
    std::vector<std::unique_ptr<TAlarmRecord>> AlarmDataBase;
    QHash<QString, TAlarmRecord *> m_byId;
    QString FAlarmFile;
    IniFile m_store;
    const IClock &m_clock;
    IWakeTimers &m_wakeTimers;
    std::unique_ptr<IClockSteps> m_ownSteps;
    IClockSteps *m_steps;

    QStringList m_pendingOrder;
    QHash<QString, StoreOp> m_pendingOps;
    int m_batchDepth = 0;
    bool m_storeWritten = false;   // the file was loaded or written here
    bool m_unreadableTold = false;
    bool m_notSavedTold = false;

    // Forgiveness for the check in progress: a short forward step, a resume.
    double m_stepGrace = 0;
    bool m_afterResume = false;
};

} // namespace tikvane

Q_DECLARE_METATYPE(tikvane::TAlarmEventData)

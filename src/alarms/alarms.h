#pragma once
// The alarm collection: owns every alarm, keeps the alarm store in step,
// computes due times, and its 900 ms monitor fires what is due.

#include "alarmrecord.h"
#include "common/clock.h"
#include "common/inifile.h"
#include "platform/waketimer.h"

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

class TAlarms : public QObject {
    Q_OBJECT
public:
    explicit TAlarms(QString storePath, const IClock &clock = SystemClock::instance(),
                     IWakeTimers &wakeTimers = LinuxWakeTimers::instance(), QObject *parent = nullptr);
    ~TAlarms() override;

    void LoadAlarmsFromIniFile(const QString &storePath);
    void AddAlarm(std::unique_ptr<TAlarmRecord> record);
    void EditAlarm(std::unique_ptr<TAlarmRecord> record);
    // Lent, not given: valid until the collection changes.
    TAlarmRecord *ReadAlarm(const QString &id) const;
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

    void UpdateWakeTimer(TAlarmRecord &r);
    quint32 CreateWakeTimer(TDateTime when);
    quint32 ResetWakeTimer(TDateTime when, quint32 handle, bool cancelOnly);

    static TAlarmEventData EventData(const TAlarmRecord &record);

    QTimer *m_timer;
    std::vector<std::unique_ptr<TAlarmRecord>> AlarmDataBase;
    QString FAlarmFile;
    IniFile m_store;
    const IClock &m_clock;
    IWakeTimers &m_wakeTimers;
};

} // namespace tikvane

Q_DECLARE_METATYPE(tikvane::TAlarmEventData)

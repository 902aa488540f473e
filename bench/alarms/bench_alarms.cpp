// The alarm engine with stores of 10,000 and 100,000 alarms.

#include "alarms/alarms.h"
#include "alarms/alarmstore.h"

#include <QHash>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace tikvane;

namespace {


class FixedClock final : public IClock {
public:
    TDateTime now() const override { return t; }
    TDateTime t = EncodeDateTime(2024, 6, 10, 12, 0);
};

class NoWakeTimers final : public IWakeTimers {
public:
    quint32 create(const QDateTime &) override { return 0; }
    void cancel(quint32) override {}
};

FixedClock g_clock;
NoWakeTimers g_wake;

std::unique_ptr<TAlarmRecord> MakeAlarm(int i) {
    auto r = std::make_unique<TAlarmRecord>();
    r->id = QString::number(100000000 + i);
    r->isEnable = true;
    r->TypeAlarm = quint8(1 + i % 6);
    // Once alarms that have fired and stay in the list.
    r->isUsed = r->TypeAlarm == atOnce;
    r->tDaily = QStringLiteral("1111100");
    r->tHourlyMin = quint8(i % 60);
    r->tDayofMonth = quint8(1 + i % 28);
    r->tAnnualyDay = quint8(1 + i % 28);
    r->tAnnualyMonth = quint8(1 + i % 12);
    r->tRegular = 1 + i % 50;
    r->tRegularUnits = quint8(i % 5);
    r->tRegualarFromTime = EncodeDateTime(2024, 1, 1, 8, 30);
    r->DateTimeAlarm = EncodeDateTime(2025, 1, 1, 7, 0) + i / 1000.0;
    r->MessageAlarm = QStringLiteral("Reminder number %1\r\nwith a second line").arg(i);
    r->isEnableSound = true;
    r->SoundFileName = QStringLiteral("Beep.mp3");
    return r;
}

// A store of `count` alarms, written once per process and size.
QString StorePath(int count) {
    static QTemporaryDir dir;
    static QHash<int, QString> paths;
    if (!paths.contains(count)) {
        const QString p = dir.filePath(QStringLiteral("alarms%1.ini").arg(count));
        IniFile store(p);
        for (int i = 0; i < count; ++i)
            WriteAlarmSection(store, *MakeAlarm(i));
        store.flush();
        paths.insert(count, p);
    }
    return paths.value(count);
}

void BM_LoadAlarmsFromIniFile(benchmark::State &state) {
    const QString path = StorePath(int(state.range(0)));
    TAlarms alarms(path, g_clock, g_wake);
    for (auto _ : state) {
        alarms.LoadAlarmsFromIniFile(path);
        benchmark::DoNotOptimize(alarms.Count());
    }
    state.counters["alarms"] = alarms.Count();
}
BENCHMARK(BM_LoadAlarmsFromIniFile)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SaveAlarm(benchmark::State &state) {
    const QString path = StorePath(int(state.range(0)));
    TAlarms alarms(path, g_clock, g_wake);
    alarms.LoadAlarmsFromIniFile(path);
    int i = 0;
    for (auto _ : state) {
        const QString id = alarms.At(i++ % alarms.Count()).id;
        alarms.ReadAlarm(id)->SoundVolume = quint8(i);
        alarms.SaveAlarm(id);
    }
}
BENCHMARK(BM_SaveAlarm)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_CheckAlarmsNothingDue(benchmark::State &state) {
    const QString path = StorePath(int(state.range(0)));
    TAlarms alarms(path, g_clock, g_wake);
    alarms.LoadAlarmsFromIniFile(path);
    alarms.Timer()->stop();
    // Everything in the future: a tick only compares.
    for (int i = 0; i < alarms.Count(); ++i) {
        TAlarmRecord *r = alarms.ReadAlarm(alarms.At(i).id);
        r->DateTimeReal = g_clock.t + 1;
        r->DateTimeAlarmRemind = 0;
    }
    for (auto _ : state)
        alarms.CheckAlarms();
}
BENCHMARK(BM_CheckAlarmsNothingDue)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Regular every second inside a one-minute window late in the day: the
// search crosses most of a day of one-second candidates.
void BM_ComputeDueTimeWorstCase(benchmark::State &state) {
    QTemporaryDir dir;
    TAlarms alarms(dir.filePath(QStringLiteral("a.ini")), g_clock, g_wake);
    auto r = std::make_unique<TAlarmRecord>();
    r->id = QStringLiteral("1");
    r->isEnable = true;
    r->TypeAlarm = atRegular;
    r->tRegular = 1;
    r->tRegularUnits = ruSeconds;
    r->tRegualarFromTime = EncodeDateTime(2024, 1, 1);
    r->isEnableAfterBefore = true;
    r->DateTimeAfter = EncodeDateTime(1899, 12, 30, 11, 58);
    r->DateTimeBefore = EncodeDateTime(1899, 12, 30, 11, 59);
    alarms.AddAlarm(std::move(r));
    for (auto _ : state)
        benchmark::DoNotOptimize(alarms.ComputeDueTime(QStringLiteral("1")));
}
BENCHMARK(BM_ComputeDueTimeWorstCase)->Unit(benchmark::kMicrosecond);

} // namespace


// The alarm engine with stores of 10,000 and 100,000 alarms.

#include "../support/procstatus.h"
#include "alarms/alarmengine.h"
#include "alarms/alarmsection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tikvane;

namespace {


class FixedClock final : public IClock {
public:
    TDateTime now() const override { return t; }
    TDateTime t = EncodeDateTime(2024, 6, 10, 12, 0);
};

FixedClock g_clock;
NoWakeTimers g_wake;
NoClockSteps g_steps;

// Stores live in $TIKVANE_BENCH_DIR when set (to compare disks), else in a
// temporary folder.
QString BenchFolder() {
    static QTemporaryDir dir(qEnvironmentVariableIsEmpty("TIKVANE_BENCH_DIR")
                                 ? QDir::tempPath() + QStringLiteral("/bench_alarms-XXXXXX")
                                 : qEnvironmentVariable("TIKVANE_BENCH_DIR") + QStringLiteral("/bench_alarms-XXXXXX"));
    return dir.path();
}

std::shared_ptr<AlarmService> MakeCollection(const QString &path) {
    return MakeAlarmService(path, AlarmPlatform{&g_clock, &g_wake, &g_steps});
}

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

// A store of `count` alarms, written once per process and size; `future`
// makes every alarm wait, due one second after the other from now.
QString StorePath(int count, bool future = false) {
    static QHash<QPair<int, bool>, QString> paths;
    const QPair<int, bool> key(count, future);
    if (!paths.contains(key)) {
        const QString p = BenchFolder() + QStringLiteral("/alarms%1%2.ini").arg(count).arg(future ? "f" : "");
        // Written by a child, so that the memory it takes is not counted
        // in this process's peak.
        const pid_t child = ::fork();
        if (child == 0) {
            IniFile store(p);
            for (int i = 0; i < count; ++i) {
                const auto r = MakeAlarm(i);
                if (future) {
                    r->isUsed = false;   // read as stored, not computed again
                    r->DateTimeReal = g_clock.t + 1 + i * kSecond;
                }
                WriteAlarmSection(store, *r);
            }
            ::_exit(store.flush() ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        paths.insert(key, p);
    }
    return paths.value(key);
}

void BM_LoadAlarmsFromIniFile(benchmark::State &state) {
    const QString path = StorePath(int(state.range(0)));
    int count = 0;
    for (auto _ : state) {
        // The collection a program starts with: made, loaded (and freed).
        auto alarms = MakeCollection(path);
        alarms->LoadAlarms();
        count = alarms->Count();
    }
    state.counters["alarms"] = count;
    state.counters["peak_rss_mb"] = StatusMb("VmHWM:");
}
BENCHMARK(BM_LoadAlarmsFromIniFile)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The engine's share of a start on a store where nothing is due: every
// alarm is read as stored, none is computed again.
void BM_LoadFutureAlarms(benchmark::State &state) {
    const QString path = StorePath(int(state.range(0)), true);
    for (auto _ : state) {
        auto alarms = MakeCollection(path);
        alarms->LoadAlarms();
        benchmark::DoNotOptimize(alarms->Count());
    }
    state.counters["peak_rss_mb"] = StatusMb("VmHWM:");
}
BENCHMARK(BM_LoadFutureAlarms)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SaveAlarm(benchmark::State &state) {
    const QString path = StorePath(int(state.range(0)));
    auto owner = MakeCollection(path);
    AlarmService &alarms = *owner;
    alarms.LoadAlarms();
    if (alarms.Count() == 0) {
        state.SkipWithError("the store was not read");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        TAlarmRecord changed = alarms.At(i++ % alarms.Count());
        changed.SoundVolume = quint8(i);
        alarms.EditAlarm(changed);
    }
    state.counters["store_mb"] = double(QFileInfo(path).size()) / 1e6;
}
BENCHMARK(BM_SaveAlarm)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A collection whose alarms are all in the future.
std::shared_ptr<AlarmService> NothingDue(int count) {
    auto alarms = MakeCollection(StorePath(count, true));
    alarms->LoadAlarms();
    alarms->monitor().Timer()->stop();
    alarms->monitor().DueTimer()->stop();
    return alarms;
}

// The tick as it runs nearly always: the earliest due time has not come.
void BM_CheckAlarmsNothingDue(benchmark::State &state) {
    auto alarms = NothingDue(int(state.range(0)));
    alarms->CheckAlarms();
    for (auto _ : state)
        alarms->CheckAlarms();
}
BENCHMARK(BM_CheckAlarmsNothingDue)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The tick after an alarm was switched off: it walks every alarm once more.
// `warm`: the records are read again after the switch's store write, so the
// walk finds them in the cache, as when nothing was written just before it.
void WalkAllAfterSwitch(benchmark::State &state, bool warm) {
    auto alarms = NothingDue(int(state.range(0)));
    const QString first = alarms->At(0).id;
    for (auto _ : state) {
        state.PauseTiming();
        alarms->SwitchAlarm(first, false);
        double sum = 0;
        for (int i = 0; warm && i < alarms->Count(); ++i)
            sum += alarms->At(i).DateTimeReal + alarms->At(i).DateTimeAlarmRemind + alarms->At(i).isEnable;
        benchmark::DoNotOptimize(sum);
        state.ResumeTiming();
        alarms->CheckAlarms();
    }
}
void BM_CheckAlarmsWalkAll(benchmark::State &state) { WalkAllAfterSwitch(state, false); }
BENCHMARK(BM_CheckAlarmsWalkAll)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
void BM_CheckAlarmsWalkAllWarm(benchmark::State &state) { WalkAllAfterSwitch(state, true); }
BENCHMARK(BM_CheckAlarmsWalkAllWarm)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Tells of a wake from sleep at every look: every tick walks all alarms.
class ResumedAtEveryLook final : public IClockSteps {
public:
    ClockChange sinceLastLook() override { return ClockChange{0, true}; }
};

// The walk alone: each tick looks at every alarm with nothing done in
// between (no store write), so the records stay in the cache as far as
// they fit.
void BM_CheckAlarmsWalkAllQuiet(benchmark::State &state) {
    ResumedAtEveryLook resumed;
    auto alarms = MakeAlarmService(StorePath(int(state.range(0)), true), AlarmPlatform{&g_clock, &g_wake, &resumed});
    alarms->LoadAlarms();
    alarms->monitor().Timer()->stop();
    alarms->monitor().DueTimer()->stop();
    for (auto _ : state)
        alarms->CheckAlarms();
}
BENCHMARK(BM_CheckAlarmsWalkAllQuiet)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// A start after a long time away: 5,000 Daily alarms all missed fire in the
// first tick, move on, and the store is written once.
void BM_MissedFloodTick(benchmark::State &state) {
    const int count = int(state.range(0));
    const QString path = BenchFolder() + QStringLiteral("/flood%1.ini").arg(count);
    int fired = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            IniFile store(path);
            store.refresh();
            for (int i = 0; i < count; ++i) {
                auto r = MakeAlarm(i);
                r->TypeAlarm = atDaily;
                r->isUsed = false;
                r->DateTimeReal = g_clock.t - 2;
                WriteAlarmSection(store, *r);
            }
            store.flush();
        }
        auto alarms = MakeCollection(path);
        alarms->FOnAlarm = [&](const QString &) { ++fired; };
        alarms->LoadAlarms();
        state.ResumeTiming();
        alarms->CheckAlarms();
    }
    state.counters["fired_per_tick"] = benchmark::Counter(fired, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MissedFloodTick)->Arg(5000)->Unit(benchmark::kMillisecond);

// Regular every second inside a one-minute window late in the day: the
// search crosses most of a day of one-second candidates.
void BM_ComputeDueTimeWorstCase(benchmark::State &state) {
    AlarmSchedule schedule(g_clock);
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
    for (auto _ : state)
        benchmark::DoNotOptimize(schedule.ComputeDueTime(*r));
}
BENCHMARK(BM_ComputeDueTimeWorstCase)->Unit(benchmark::kMicrosecond);

} // namespace


// One synchronisation of 1,000 alarms with a Radicale server on loopback
// (python3-radicale): nothing changed (goal < 1 s) and one alarm changed
// (goal < 300 ms). The first, full upload is made before timing.
//
// Measured on the shared 2-core machine (load average 6 to 13), 5 runs each:
// nothing changed 253 ms real (67 ms CPU here, the rest Radicale's);
// one change 318 ms real (51 ms CPU here): over the 300 ms goal on that
// loaded machine, with most of the time in the server's PUT and the
// sync-collection report.

#include "alarms/alarmengine.h"
#include "sync/radicale.h"
#include "sync/synchroniser.h"

#include <QSignalSpy>
#include <benchmark/benchmark.h>

using namespace tikvane;
using namespace tikvane::test;

namespace {

constexpr int kAlarms = 1000;

class FixedClock final : public IClock {
public:
    TDateTime now() const override { return EncodeDateTime(2026, 6, 10, 12, 0); }
};

struct World {
    FixedClock clock;
    QTemporaryDir serverFolder, computer;
    Radicale server{serverFolder.path()};
    std::shared_ptr<AlarmService> alarms;
    std::unique_ptr<Synchroniser> sync;
    bool ready = false;

    World() {
        if (!server.start())
            return;
        if (!MakeAlarmsCalendar(server))
            return;
        alarms = MakeAlarmService(computer.filePath(QStringLiteral("alarms.ini")), AlarmPlatform{&clock, nullptr, nullptr});
        alarms->LoadAlarms();
        for (int i = 0; i < kAlarms; ++i) {
            TAlarmRecord r;
            r.TypeAlarm = quint8(1 + i % 6);
            r.isEnable = true;
            r.tDaily = QStringLiteral("1111100");
            r.DateTimeAlarm = EncodeDateTime(2026, 7, 1, 7, i % 60);
            r.tRegualarFromTime = r.DateTimeAlarm;
            r.MessageAlarm = QStringLiteral("Alarm %1").arg(i);
            alarms->AddAlarm(r);
        }
        sync = std::make_unique<Synchroniser>(*alarms, computer.path());
        sync->setChangeDelayMs(0);
        sync->setAccount(CalDavAccount{server.calendar(), {}, {}, false});
        ready = syncNow() && syncNow();
    }
    bool syncNow() {
        QSignalSpy spy(sync.get(), &Synchroniser::finished);
        sync->SyncNow();
        return (!spy.isEmpty() || spy.wait(600000)) && spy.first().at(0).toBool();
    }
};

World &TheWorld() {
    static World world;
    return world;
}

void BM_SyncNothingChanged(benchmark::State &state) {
    World &w = TheWorld();
    if (!w.ready) {
        state.SkipWithError("Radicale did not start or the first upload failed");
        return;
    }
    for (auto _ : state)
        if (!w.syncNow())
            state.SkipWithError(w.sync->lastOutcome().text.toStdString().c_str());
}
BENCHMARK(BM_SyncNothingChanged)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_SyncOneChange(benchmark::State &state) {
    World &w = TheWorld();
    if (!w.ready) {
        state.SkipWithError("Radicale did not start or the first upload failed");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TAlarmRecord r = w.alarms->At(n % kAlarms);
        r.MessageAlarm = QStringLiteral("Changed %1").arg(++n);
        w.alarms->EditAlarm(r);
        state.ResumeTiming();
        if (!w.syncNow())
            state.SkipWithError(w.sync->lastOutcome().text.toStdString().c_str());
    }
}
BENCHMARK(BM_SyncOneChange)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

// The command line and the bus against the running program with 10,000
// alarms on a private session bus: `alarm list --json` and one `alarm add`
// as a script runs them (a process each), and the bare bus calls.
// Goals: add < 50 ms, list of 10,000 < 300 ms.

#include "alarms/alarmengine.h"
#include "remote/remotepeers.h"   // tests/remote

#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusReply>
#include <benchmark/benchmark.h>

using namespace tikvane;
using namespace tikvane::test;

namespace {

constexpr int kAlarms = 10000;

void FillStore(const QString &path) {
    AlarmEngine engine;
    engine.store().SetPath(path);
    AlarmService &alarms = engine.service();
    alarms.LoadAlarms();
    {
        AlarmStore::Batch oneWrite(engine.store());
        for (int i = 0; i < kAlarms; ++i) {
            AlarmFormValues v = NewAlarmForm(alarms.now(), QStringLiteral("Alarm %1").arg(i));
            v.type = atDaily;
            v.time = QTime(i % 24, i % 60);
            alarms.AddFromForm(v, [](const QString &) { return false; });
        }
    }
    alarms.Shutdown();
}

// One bus, one program, one store of 10,000 alarms for every benchmark.
struct Peers {
    QTemporaryDir busFolder;
    PrivateSessionBus bus{busFolder.path()};
    ProgramHome home{bus.address};
    std::unique_ptr<QDBusInterface> alarms;
    Peers() {
        FillStore(home.store);
        home.start();
        qDBusRegisterMetaType<QList<QVariantMap>>();
        alarms = std::make_unique<QDBusInterface>(QLatin1String(kBusName), QLatin1String(kBusPath),
                                                  QLatin1String(kBusInterface), bus.connection());
        alarms->setTimeout(60000);
    }
};

// Ended with the application object, while the bus can still be left.
Peers &peers() {
    static Peers *p = [] {
        auto *made = new Peers;
        qAddPostRoutine([] { delete p; });
        return made;
    }();
    return *p;
}

void BM_CliListJson(benchmark::State &state) {
    Peers &p = peers();
    if (!p.home.running) {
        state.SkipWithError("the program did not start");
        return;
    }
    for (auto _ : state) {
        const Finished r = p.home.cli({QStringLiteral("alarm"), QStringLiteral("list"), QStringLiteral("--json")});
        if (r.code != 0)
            state.SkipWithError(r.err.toLocal8Bit().constData());
        benchmark::DoNotOptimize(r.out.size());
    }
}
BENCHMARK(BM_CliListJson)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

void BM_CliAdd(benchmark::State &state) {
    Peers &p = peers();
    for (auto _ : state) {
        const Finished r = p.home.cli({QStringLiteral("alarm"), QStringLiteral("add"), QStringLiteral("--message"),
                                  QStringLiteral("Bench"), QStringLiteral("--hourly"), QStringLiteral("30")});
        if (r.code != 0)
            state.SkipWithError(r.err.toLocal8Bit().constData());
    }
}
BENCHMARK(BM_CliAdd)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

QDBusInterface &alarmsInterface() { return *peers().alarms; }

void BM_BusList(benchmark::State &state) {
    QDBusInterface &alarms = alarmsInterface();
    for (auto _ : state) {
        QDBusReply<QList<QVariantMap>> reply = alarms.call(QStringLiteral("List"));
        if (!reply.isValid())
            state.SkipWithError(reply.error().message().toLocal8Bit().constData());
        benchmark::DoNotOptimize(reply.value().size());
    }
}
BENCHMARK(BM_BusList)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

void BM_BusAdd(benchmark::State &state) {
    QDBusInterface &alarms = alarmsInterface();
    const QVariantMap fields{{QStringLiteral("type"), QStringLiteral("hourly")},
                             {QStringLiteral("minute"), 15u},
                             {QStringLiteral("message"), QStringLiteral("Bench")}};
    for (auto _ : state) {
        QDBusReply<QString> reply = alarms.call(QStringLiteral("Add"), fields);
        if (!reply.isValid())
            state.SkipWithError(reply.error().message().toLocal8Bit().constData());
    }
}
BENCHMARK(BM_BusAdd)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

} // namespace

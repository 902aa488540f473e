// The command line and the bus against the running program with 10,000
// alarms on a private session bus: `alarm list --json` and one `alarm add`
// as a script runs them (a process each), and the bare bus calls.
// Goals: add < 50 ms, list of 10,000 < 300 ms.
//
// Wall time, then CPU time of the command process + the program; the
// shared 2-core machine's load average in brackets. dbus-daemon's share is
// in neither figure.
//
// Before (2026-12-14, load 4.3):
//   BM_CliListJson  1406 ms;  632 ms + 279 ms CPU   (goal 300 ms: missed)
//   BM_CliAdd        186 ms;   63 ms +  33 ms CPU   (goal 50 ms: missed)
//   BM_BusList       759 ms;  117 ms (caller) + 259 ms CPU
//   BM_BusAdd        102 ms;   38 ms CPU in the program
// (at load 13 to 15 the same code took 3.3-3.7 s and 342-389 ms.)
//
// After (2026-12-14, load 2.4 to 4, three runs):
//   BM_CliListJson   888-1453 ms;  332-411 ms + 347-431 ms CPU   (goal 300 ms: missed)
//   BM_CliAdd        131-160 ms;    71-84 ms +  17-24 ms CPU     (goal 50 ms: missed)
//   BM_CliStart      95-101 ms;     68-70 ms CPU                 (the command's start alone)
//   BM_BusList       681-1019 ms;  112-172 ms (caller) + 244-394 ms CPU
//   BM_BusAdd        30-41 ms;      13-20 ms CPU in the program  (the bus call alone meets 50 ms)
// What changed: the bus answers a change before the store (7 MB for 10,000
// alarms) is written, right after the answer went out, instead of after
// the write and its fdatasync (8 MB: 55-60 ms on this disk alone); a new
// alarm's identifier no longer parses the whole store again; the command
// calls without introspecting the program first; `list --json` reads the
// reply straight into its text.
// Where the rest goes:
// - The add: the command's start is most of it. `tikvane --version`,
//   which runs no Qt code at all, costs 58 ms CPU (perf stat -r 10); the
//   dynamic loader alone 32.5 M cycles (LD_DEBUG=statistics) for the 75
//   libraries a windowed program links; a Qt Core-only tool (qtpaths)
//   starts in 15 ms. Only a command-line executable that does not link the
//   window libraries gets under 50 ms.
// - The list: 10,000 dictionaries of 17 variants each (3.5 MB as JSON) are marshalled
//   by the program, checked and copied by dbus-daemon and unmarshalled by
//   the command (perf: malloc, QMap, QVariant, libdbus's iterators and
//   UTF-8 checks, no single hot spot). `List() -> aa{sv}` is the
//   documented interface; a list this size within 300 ms needs a compact
//   form next to it (the JSON text built by the program, say).

//
// After (2026-12-14, this build's bin/bench_remote, three runs):
// the list's JSON is written straight from the records (no dictionary per
// alarm), and `tikvane` loads no window library: it answers the command
// line itself and loads lib/tikvane-window.so for every other start.
// `ldd build/bench/bin/tikvane | wc -l`: 74 before, 38 after.
//   before both, load 5.3:
//     BM_CliListJson 560 ms; 49 + 208 ms CPU, BM_CliAdd 83.3 ms; 18.4 + 12.5 ms CPU,
//     BM_CliStart 31.7 ms; 15.5 ms CPU
//   the JSON alone, load 6.6:
//     BM_CliListJson 292 ms; 36 + 97 ms CPU
//   both, load 2.0 to 2.3:
//     BM_CliListJson   135-158 ms;  27-28 ms + 88-101 ms CPU   (goal 300 ms: met)
//     BM_CliAdd        36-38 ms;    10-11 ms + 14-15 ms CPU    (goal 50 ms: met)
//     BM_CliStart      7.4-9.5 ms;  6.6-9.1 ms CPU
//     BM_ListJsonText  80-114 ms;   76-113 ms CPU
//   both, load 4.6 to 5.3: BM_CliListJson 226-399 ms, BM_CliAdd 59-82 ms.
// `perf stat -r 40 bin/tikvane alarm --help`: 14-25 ms CPU before, 6.6-8.4 after.
// Where the rest goes:
// - The list: the program's text is about 75 ms CPU (BM_ListJsonText); a
//   third of it is glibc's mktime looking at /etc/localtime again (a stat
//   for each local time when TZ is unset), once per alarm for `next`.
// - The add: most of the program's 13-15 ms CPU is the alarm list
//   window's model sorting all 10,000 items again on the engine's signal
//   (AlarmListModel::sort), before the answer goes out.

#include "alarms/alarmengine.h"
#include "remote/remotepeers.h"   // tests/remote

#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusReply>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace tikvane;
using namespace tikvane::test;

namespace {

constexpr int kAlarms = 10000;

void AddAlarms(AlarmEngine &engine) {
    AlarmService &alarms = engine.service();
    AlarmStore::Batch oneWrite(engine.store());
    for (int i = 0; i < kAlarms; ++i) {
        AlarmFormValues v = NewAlarmForm(alarms.now(), QStringLiteral("Alarm %1").arg(i));
        v.type = atDaily;
        v.time = QTime(i % 24, i % 60);
        alarms.AddFromForm(v, [](const QString &) { return false; });
    }
}

void FillStore(const QString &path) {
    AlarmEngine engine;
    engine.store().SetPath(path);
    engine.service().LoadAlarms();
    AddAlarms(engine);
    engine.service().Shutdown();
}

// CPU seconds a process has used (user and system); the machine may be
// shared, so these say more than the wall time.
double ProcessCpuSeconds(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = f.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    // utime and stime are fields 14 and 15 of the line, 12 and 13 after the name.
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
}

double ChildrenCpuSeconds() {
    rusage use{};
    getrusage(RUSAGE_CHILDREN, &use);
    return double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) + (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

// Per iteration: the program's CPU time and that of the command-line
// processes; their sum is about what an idle machine takes.
class CpuMeter {
public:
    explicit CpuMeter(qint64 pid) : m_pid(pid), m_program(ProcessCpuSeconds(pid)), m_children(ChildrenCpuSeconds()) {}
    void report(benchmark::State &state) const {
        const double n = double(state.iterations());
        state.counters["program_cpu_ms"] = (ProcessCpuSeconds(m_pid) - m_program) * 1000 / n;
        state.counters["command_cpu_ms"] = (ChildrenCpuSeconds() - m_children) * 1000 / n;
    }

private:
    qint64 m_pid;
    double m_program;
    double m_children;
};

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
    const CpuMeter cpu(peers().home.program->processId());
    for (auto _ : state) {
        const Finished r = p.home.cli({QStringLiteral("alarm"), QStringLiteral("list"), QStringLiteral("--json")});
        if (r.code != 0)
            state.SkipWithError(r.err.toLocal8Bit().constData());
        benchmark::DoNotOptimize(r.out.size());
    }
    cpu.report(state);
}
BENCHMARK(BM_CliListJson)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

void BM_CliAdd(benchmark::State &state) {
    Peers &p = peers();
    const CpuMeter cpu(peers().home.program->processId());
    for (auto _ : state) {
        const Finished r = p.home.cli({QStringLiteral("alarm"), QStringLiteral("add"), QStringLiteral("--message"),
                                  QStringLiteral("Bench"), QStringLiteral("--hourly"), QStringLiteral("30")});
        if (r.code != 0)
            state.SkipWithError(r.err.toLocal8Bit().constData());
    }
    cpu.report(state);
}
BENCHMARK(BM_CliAdd)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

// The command line's own start and end, reaching nothing: what every
// command costs before its first bus message.
void BM_CliStart(benchmark::State &state) {
    Peers &p = peers();
    const CpuMeter cpu(peers().home.program->processId());
    for (auto _ : state) {
        const Finished r = p.home.cli({QStringLiteral("alarm"), QStringLiteral("--help")});
        if (r.code != 0)
            state.SkipWithError(r.err.toLocal8Bit().constData());
    }
    cpu.report(state);
}
BENCHMARK(BM_CliStart)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

// The program's own share of `list --json`: the text of 10,000 alarms.
void BM_ListJsonText(benchmark::State &state) {
    QTemporaryDir folder;
    AlarmEngine engine;
    engine.store().SetPath(folder.filePath(QStringLiteral("alarms.ini")));
    engine.service().LoadAlarms();
    AddAlarms(engine);
    const AlarmRequests requests(engine.service(), QString());
    for (auto _ : state)
        benchmark::DoNotOptimize(requests.ListJson().size());
    engine.service().Shutdown();
}
BENCHMARK(BM_ListJsonText)->Unit(benchmark::kMillisecond)->Iterations(10);

QDBusInterface &alarmsInterface() { return *peers().alarms; }

void BM_BusList(benchmark::State &state) {
    QDBusInterface &alarms = alarmsInterface();
    const CpuMeter cpu(peers().home.program->processId());
    for (auto _ : state) {
        QDBusReply<QList<QVariantMap>> reply = alarms.call(QStringLiteral("List"));
        if (!reply.isValid())
            state.SkipWithError(reply.error().message().toLocal8Bit().constData());
        benchmark::DoNotOptimize(reply.value().size());
    }
    cpu.report(state);
}
BENCHMARK(BM_BusList)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

void BM_BusAdd(benchmark::State &state) {
    QDBusInterface &alarms = alarmsInterface();
    const QVariantMap fields{{QStringLiteral("type"), QStringLiteral("hourly")},
                             {QStringLiteral("minute"), 15u},
                             {QStringLiteral("message"), QStringLiteral("Bench")}};
    const CpuMeter cpu(peers().home.program->processId());
    for (auto _ : state) {
        QDBusReply<QString> reply = alarms.call(QStringLiteral("Add"), fields);
        if (!reply.isValid())
            state.SkipWithError(reply.error().message().toLocal8Bit().constData());
    }
    cpu.report(state);
}
BENCHMARK(BM_BusAdd)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

} // namespace

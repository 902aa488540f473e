// The main window of the whole program, wired as the program wires it,
// with 10,000 alarms in the store: its first showing (list refreshed and
// sorted, skin previews built, every picture drawn) and a page switch
// (switched and painted).

#include "app/appcore.h"
#include "mainwindow/frmclock.h"
#include "program/wiring.h"
#include "storeseed.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmapCache>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>

using namespace tikvane;

namespace {

constexpr int kAlarms = 10000;

// A program started on a store of kAlarms alarms, its main window hidden.
class StartedProgram {
public:
    StartedProgram() {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath("config")));
        qputenv("TIKVANE_COMMON_DIR", QFile::encodeName(m_dir.filePath("common")));
        QDir().mkpath(m_dir.filePath("config/Tikvane 6"));
        QDir().mkpath(m_dir.filePath("common"));
        bench::WriteStore(m_dir.filePath("config/Tikvane 6/alarms.ini"), kAlarms);
        IniFile settings(m_dir.filePath("config/Tikvane 6/settings.ini"));
        // No wizard offer, no taskbar clock: only the window is measured.
        settings.setBool("Options", "isShowAlarmWizardMessage", false);
        settings.setBool("Options", "EnableTrayClock", false);
        settings.flush();

        core = std::make_unique<AppCore>(QCoreApplication::applicationDirPath());
        const Subsystems parts = WireSubsystems(*core);
        window = &parts.frmClock;
        core->InitForControls();
    }
    ~StartedProgram() {
        isExitRequested = false;
        core.reset();
    }

    std::unique_ptr<AppCore> core;
    TfrmClock *window = nullptr;

private:
    QTemporaryDir m_dir;
};

qint64 threadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The whole window drawn at once, as its first paint after a change
// draws it; no event processing, so the list's own one-second refresh
// never lands inside a measurement.
void paint(QWidget &w) { benchmark::DoNotOptimize(w.grab()); }

void BM_FirstShowing(benchmark::State &state) {
    for (auto _ : state) {
        state.PauseTiming();
        QPixmapCache::clear();   // nothing drawn before
        auto program = std::make_unique<StartedProgram>();
        program->window->SwitchPanels(static_cast<int>(state.range(0)));
        state.ResumeTiming();

        program->window->ShowMainWindow();
        QCoreApplication::processEvents();
        paint(*program->window);

        state.PauseTiming();
        program->window->hide();
        program.reset();
        state.ResumeTiming();
    }
    state.counters["alarms"] = kAlarms;
}
// On the list of all alarms, and on the Skins page (the first run's page).
BENCHMARK(BM_FirstShowing)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SwitchPage(benchmark::State &state) {
    StartedProgram program;
    program.window->ShowMainWindow();
    paint(*program.window);
    int page = 0;
    // The slowest switch, by the clock and by this thread's own CPU time
    // (the machine's other work shows in the first, not in the second).
    qint64 slowest = 0, slowestCpu = 0;
    QElapsedTimer one;
    for (auto _ : state) {
        page = page % TfrmClock::kPageCount + 1;
        one.start();
        const qint64 cpuBefore = threadCpuNs();
        program.window->SwitchPanels(page);
        paint(*program.window);
        slowestCpu = std::max(slowestCpu, threadCpuNs() - cpuBefore);
        slowest = std::max(slowest, one.nsecsElapsed());
    }
    state.counters["alarms"] = kAlarms;
    state.counters["slowest_ms"] = double(slowest) / 1e6;
    state.counters["slowest_cpu_ms"] = double(slowestCpu) / 1e6;
}
BENCHMARK(BM_SwitchPage)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first switch to each page after the window is shown: its controls
// are laid out and drawn for the first time.
void BM_FirstSwitchTo(benchmark::State &state) {
    const int target = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto program = std::make_unique<StartedProgram>();
        program->window->SwitchPanels(target == 1 ? 2 : 1);
        program->window->ShowMainWindow();
        paint(*program->window);
        state.ResumeTiming();

        program->window->SwitchPanels(target);
        paint(*program->window);

        state.PauseTiming();
        program.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstSwitchTo)->DenseRange(1, 8)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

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
#include <QPixmapCache>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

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

void paint(QWidget &w) {
    w.repaint();
    QCoreApplication::processEvents();
}

void BM_FirstShowing(benchmark::State &state) {
    for (auto _ : state) {
        state.PauseTiming();
        QPixmapCache::clear();   // nothing drawn before
        auto program = std::make_unique<StartedProgram>();
        program->window->SwitchPanels(static_cast<int>(state.range(0)));
        state.ResumeTiming();

        program->window->ShowMainWindow();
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
    for (auto _ : state) {
        page = page % TfrmClock::kPageCount + 1;
        program.window->SwitchPanels(page);
        paint(*program.window);
    }
    state.counters["alarms"] = kAlarms;
}
BENCHMARK(BM_SwitchPage)->Unit(benchmark::kMillisecond);

} // namespace

// Opening the alarm editor on an existing alarm: the alarm loaded into all
// three tabs, the icon picker built, the window shown and painted.

#include "alarms/alarmengine.h"
#include "alarmui/alarmdialog.h"
#include "alarmui/iconpicker.h"
#include "app/appcore.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace tikvane;

namespace {

// A core on private folders with one alarm that uses every tab.
struct EditorBench {
    EditorBench() {
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        qputenv("TIKVANE_COMMON_DIR", config.path().toUtf8());
        core = std::make_unique<AppCore>(QCoreApplication::applicationDirPath(), AlarmPlatform{&SystemClock::instance(), &wake, nullptr});
        editor = std::make_unique<TfrmAlarmDialog>(*core, AlarmSoundPreview{});
        core->hooks.InitEditorAndCalendar = [this] { editor->InitForControls(); };
        core->InitForControls();
        QCoreApplication::processEvents();   // start-up is over
        auto r = std::make_unique<TAlarmRecord>();
        r->id = QStringLiteral("1");
        r->isEnable = true;
        r->TypeAlarm = atDaily;
        r->tDaily = QStringLiteral("1111100");
        r->DateTimeAlarm = FromQDateTime(QDateTime::currentDateTime());
        r->MessageAlarm = QStringLiteral("Stand-up meeting\r\nRoom 4");
        r->MessageIcon = QStringLiteral("BOSS");
        r->isEnableSound = true;
        r->SoundFileName = QStringLiteral("Marimba.wav");
        r->isSoundVolume = true;
        r->SoundVolume = 70;
        r->isActions = true;
        r->isOpenFile = true;
        r->FileForOpen = QStringLiteral("/usr/bin/true");
        core->alarms().AddAlarm(*r);
    }
    ~EditorBench() {
        editor.reset();
        core.reset();
    }
    QTemporaryDir config;
    NoWakeTimers wake;
    std::unique_ptr<AppCore> core;
    std::unique_ptr<TfrmAlarmDialog> editor;
};

// The very first opening of a process: also renders the icon set for the
// picker (kept for the rest of the run). Meaningful alone:
//   bench_alarmeditor --benchmark_filter=Cold
void BM_ColdFirstEditAlarmShow(benchmark::State &state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto bench = std::make_unique<EditorBench>();
        state.ResumeTiming();
        bench->editor->EditAlarmShow(QStringLiteral("1"));
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(bench->editor->grab());
        state.PauseTiming();
        bench.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ColdFirstEditAlarmShow)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_EditAlarmShow(benchmark::State &state) {
    EditorBench bench;
    for (auto _ : state) {
        bench.editor->EditAlarmShow(QStringLiteral("1"));
        QCoreApplication::processEvents();   // laid out and painted
        benchmark::DoNotOptimize(bench.editor->grab());
        state.PauseTiming();
        if (bench.editor->alarmTab()->pnIcons->pictures().size() != 28)
            state.SkipWithError("the icon picker was not built");
        bench.editor->reject();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EditAlarmShow)->Unit(benchmark::kMillisecond);

// The first opening of a new editor (the window never shown before).
BENCHMARK(BM_ColdFirstEditAlarmShow)->Name("BM_FirstEditAlarmShow")->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

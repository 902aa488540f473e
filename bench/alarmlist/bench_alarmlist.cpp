// The alarm list with 10,000 alarms: filling it at start-up (goal: under
// 200 ms in all), the one-second refresh (under 2 ms), a scroll step (under
// 4 ms) and the list's memory (under 20 MB).
//
//   build/bin/bench_alarmlist
//
// Measured (CPU time, two runs each, shared 2-core machine at load 15)
// before and after the list's model moved out of its view:
//   fill at start-up 69.9 / 55.2 ms -> 53.6 / 51.5 ms
//   fill from the store 122 / 85.9 ms -> 89.6 / 80.6 ms
//   refresh tick 1 s: 56.2 / 36.1 us -> 41.0 / 43.1 us; 60 s: 1162 / 1053 us -> 1052 / 1212 us
//   refresh check only 7.6 / 7.0 us -> 9.1 / 11.2 us
//   scroll step 8 px 208 / 255 us -> 259 / 277 us; 340 px 1258 / 1080 us -> 1114 / 968 us
//   heap with 10,000 alarms 9.38 MB -> 9.39 MB (pictures 2.10 MB both)
//   the model alone, sort and filter of 10,000: 606 / 486 us

#include "alarmui/alarmlistcontroller.h"
#include "alarmui/alarmlistmodel.h"
#include "alarms/alarmsection.h"
#include "app/appcore.h"
#include "common/inifile.h"
#include "resources/alarmicons.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <malloc.h>

using namespace tikvane;

namespace {

constexpr int kAlarms = 10000;

// Windows repaint on the next pass of the event loop, not after the
// platform's default few milliseconds, so that a pass draws what it marked.
const bool kImmediateUpdates = qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");

// Counts the paint passes of a widget.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

class SettableClock final : public IClock {
public:
    TDateTime now() const override { return m_now; }
    void advanceSeconds(double s) { m_now += s * kSecond; }
    TDateTime m_now = EncodeDateTime(2024, 6, 10, 9, 0);
};

// Alarms of every kind spread over a year, with messages of every length.
AlarmEventData Alarm(int i, TDateTime now) {
    AlarmEventData d;
    d.id = QString::number(100000000 + i * 7919);
    d.dtRealDateTime = now + double((i * 7919) % 525600) * kMinute - 30;
    d.dtAlarmRemind = i % 50 == 0 ? now + 0.01 : 0;
    d.sInfo = QStringLiteral("Alarm number %1: ").arg(i) + QString((i * 31) % 200, QLatin1Char('m'));
    d.AlarmType = 1 + i % 6;
    d.sAlarmType = QStringLiteral("1010100");
    d.isOn = i % 4 != 0;
    d.pngResName = AlarmIconNames().at(i % AlarmIconNames().size());
    return d;
}

struct Bench {
    QTemporaryDir config;
    SettableClock clock;
    std::unique_ptr<AppCore> core;
    std::unique_ptr<TmmAlarmListView> view;
    std::unique_ptr<AlarmListController> controller;

    Bench() {
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        core = std::make_unique<AppCore>(config.path(), AlarmPlatform{&clock, nullptr, nullptr});
        view = std::make_unique<TmmAlarmListView>();
        view->setClock(clock);
        view->resize(455, 340);
        controller = std::make_unique<AlarmListController>(*core, *view);
    }
    // As the collection's load does: one added event per alarm, bracketed.
    void load() {
        AlarmService &alarms = core->alarms();
        emit alarms.alarmsLoading(kAlarms);
        for (int i = 0; i < kAlarms; ++i)
            emit alarms.alarmAdded(Alarm(i, clock.now()));
        emit alarms.alarmsLoaded();
    }
    void showAndPaint() {
        view->show();
        while (!view->windowHandle() || !view->windowHandle()->isExposed())
            QCoreApplication::processEvents();
        view->viewport()->repaint();
    }
};

size_t HeapInUse() { return mallinfo2().uordblks; }

// Start-up: every alarm added through the controller, one sort and one
// count at the end, and the first screen drawn.
void BM_FillAtStartUp(benchmark::State &state) {
    for (auto _ : state) {
        state.PauseTiming();
        Bench b;
        b.view->show();
        while (!b.view->windowHandle()->isExposed())
            QCoreApplication::processEvents();
        state.ResumeTiming();
        b.load();
        b.view->viewport()->repaint();
        state.PauseTiming();
        if (b.view->count() != kAlarms)
            state.SkipWithError("not every alarm is in the list");
        b.controller.reset();
        b.view.reset();
        b.core.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FillAtStartUp)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same through the real collection reading a store of 10,000 alarms:
// the collection's own load is in this figure too.
void BM_FillFromTheStore(benchmark::State &state) {
    Bench b;
    QDir().mkpath(b.core->paths.DataFolder);
    {
        IniFile store(b.core->paths.FileNameAlarms);
        for (int i = 0; i < kAlarms; ++i) {
            const AlarmEventData d = Alarm(i, b.clock.now());
            TAlarmRecord r;
            r.id = d.id;
            r.isEnable = d.isOn;
            r.TypeAlarm = quint8(d.AlarmType);
            r.DateTimeAlarm = r.DateTimeReal = d.dtRealDateTime;
            r.MessageAlarm = d.sInfo;
            WriteAlarmSection(store, r);
        }
        store.flush();
    }
    b.core->InitForControls();
    b.showAndPaint();
    for (auto _ : state) {
        b.core->alarms().LoadAlarms();
        b.view->viewport()->repaint();
    }
    if (b.view->count() != kAlarms)
        state.SkipWithError("not every alarm is in the list");
}
BENCHMARK(BM_FillFromTheStore)->Unit(benchmark::kMillisecond)->Iterations(3);

// The one-second refresh: a second passes, the rows on screen are checked
// and those whose text changed are drawn again. `range(0)` is the seconds
// per tick: 1 (mostly nothing changes) or 60 (every row's minutes change).
void BM_RefreshTick(benchmark::State &state) {
    Bench b;
    b.load();
    b.showAndPaint();
    b.controller->setWindowVisible(true);
    // Rows that count down minutes on screen, not alarms long done.
    int row = 0;
    while (row < b.view->shownCount() && b.view->shownItem(row).dtTime < b.clock.now() + 0.5)
        ++row;
    b.view->scrollBy(row * kItemHeight);
    QCoreApplication::processEvents();
    PaintCounter counter;
    b.view->viewport()->installEventFilter(&counter);
    for (auto _ : state) {
        b.clock.advanceSeconds(double(state.range(0)));
        b.view->UpdateAllItems();
        QCoreApplication::processEvents();   // draws what the refresh marked
    }
    state.counters["paints_per_tick"] = double(counter.paints) / double(state.iterations());
}
BENCHMARK(BM_RefreshTick)->Arg(1)->Arg(60)->Unit(benchmark::kMicrosecond);

// The refresh alone when nothing on screen changed.
void BM_RefreshCheckOnly(benchmark::State &state) {
    Bench b;
    b.load();
    b.showAndPaint();
    for (auto _ : state)
        b.view->UpdateAllItems();
}
BENCHMARK(BM_RefreshCheckOnly)->Unit(benchmark::kMicrosecond);

// One wheel notch (8 pixels) down the list, drawn; at the end it starts over.
void BM_ScrollStep(benchmark::State &state) {
    Bench b;
    b.load();
    b.showAndPaint();
    const int step = int(state.range(0));
    PaintCounter counter;
    b.view->viewport()->installEventFilter(&counter);
    for (auto _ : state) {
        if (b.view->scrollPosition() + step > b.view->shownCount() * kItemHeight - 400)
            b.view->scrollBy(-b.view->scrollPosition());
        b.controller->scrollBy(step);
        QCoreApplication::processEvents();
    }
    state.counters["paints_per_step"] = double(counter.paints) / double(state.iterations());
}
BENCHMARK(BM_ScrollStep)->Arg(8)->Arg(340)->Unit(benchmark::kMicrosecond);

// The model alone, no window: a sort and the filter of 10,000 items, as
// every change of an alarm costs, and a lookup by identifier.
void FillModel(AlarmListModel &model, TDateTime now) {
    for (int i = 0; i < kAlarms; ++i)
        model.add(TItemData::FromEvent(Alarm(i, now)));
    model.setViewMode(vmOnlyActive);
}

void BM_ModelSortAndFilter(benchmark::State &state) {
    SettableClock clock;
    AlarmListModel model;
    FillModel(model, clock.now());
    for (auto _ : state) {
        model.sort(clock.now());
        benchmark::DoNotOptimize(model.find(QStringLiteral("100007919")));
    }
    state.counters["shown"] = model.shownCount();
}
BENCHMARK(BM_ModelSortAndFilter)->Unit(benchmark::kMicrosecond);

// What one added or edited alarm costs the list: one item moved in time,
// then the sort and the filter, on 10,000 items.
void BM_ModelSortAfterOneChange(benchmark::State &state) {
    SettableClock clock;
    AlarmListModel model;
    FillModel(model, clock.now());
    model.sort(clock.now());
    int step = 0;
    for (auto _ : state) {
        AlarmEventData changed = Alarm(step % kAlarms, clock.now());
        changed.dtRealDateTime = clock.now() + double((step * 104729) % 525600) * kMinute;
        model.edit(TItemData::FromEvent(changed));
        model.sort(clock.now());
        ++step;
    }
    state.counters["shown"] = model.shownCount();
}
BENCHMARK(BM_ModelSortAfterOneChange)->Unit(benchmark::kMicrosecond);

// Heap the list holds with 10,000 alarms after it was scrolled from top
// to bottom (every row drawn once).
void BM_ListMemory(benchmark::State &state) {
    for (auto _ : state) {
        malloc_trim(0);
        const size_t before = HeapInUse();
        auto b = std::make_unique<Bench>();
        b->load();
        b->showAndPaint();
        for (int y = 0; y < b->view->shownCount() * kItemHeight; y += 300) {
            b->view->scrollBy(300);
            b->view->viewport()->repaint();
        }
        const size_t after = HeapInUse();
        state.counters["heap_MB"] = double(after - before) / (1024.0 * 1024.0);
        state.counters["pictures_MB"] = double(b->view->cachedPictureBytes()) / (1024.0 * 1024.0);
    }
}
BENCHMARK(BM_ListMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

// How long one repaint of the taskbar clock takes, and what a tick costs
// when nothing visible changed.

#include "shell/clockface.h"
#include "shell/skinclock.h"

#include <QApplication>
#include <QPainter>
#include <benchmark/benchmark.h>

using namespace tikvane;

namespace {

// Skins are found only in a Skins folder beside the benchmark executable; run from elsewhere,
// BM_PaintClock skips with "skin missing".
QString skinFolder(const char *name) {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Skins/") + QLatin1String(name);
}

// Every optional readout, both extra zones and a border are switched on, so painting and face
// computation handle a fully filled face.
TClockOptions everything() {
    TClockOptions o;
    o.seconds = o.date = o.week = o.upTime = o.memory = true;
    o.showZone[0] = o.showZone[1] = true;
    o.zone[0] = 0;
    o.zone[1] = 1;
    o.prefix[0] = QStringLiteral("LONDON");
    o.prefix[1] = QStringLiteral("TOKYO");
    o.background = 2;
    o.opacity = 200;
    o.border = true;
    return o;
}

const QList<QByteArray> kZones = {"Europe/London", "Asia/Tokyo"};

void BM_PaintClock(benchmark::State &state, const char *skinName) {
    const auto skin = LoadClockSkin(skinFolder(skinName));
    if (!skin) {
        state.SkipWithError("skin missing");
        return;
    }
    const TClockOptions o = everything();
    // The readings are fixed apart from the current time, and the face is computed once outside
    // the loop, so only painting is timed.
    TClockReadings r{QDateTime::currentDateTime(), 12345, 42};
    const TClockFace face = ComputeClockFace(o, r, kZones);
    const TClockPainter painter(*skin, o);
    QImage target(painter.sizeFor(face), QImage::Format_ARGB32_Premultiplied);
    // A QPainter is opened and closed on the same image each iteration, inside the timing; the
    // image is never cleared, so each paint lands on the last.
    for (auto _ : state) {
        QPainter p(&target);
        painter.paint(p, target.rect(), face);
    }
}
BENCHMARK_CAPTURE(BM_PaintClock, new10, "new10")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PaintClock, lcd, "lcd")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PaintClock, retro, "retro")->Unit(benchmark::kMicrosecond);

// What a tick computes before deciding whether to repaint.
void BM_ComputeFace(benchmark::State &state) {
    const TClockOptions o = everything();
    for (auto _ : state) {
        // The system clock is read each iteration, so the figure includes that read as well as
        // ComputeClockFace.
        TClockReadings r = SystemClockReadings(o);
        benchmark::DoNotOptimize(ComputeClockFace(o, r, kZones));
    }
}
BENCHMARK(BM_ComputeFace)->Unit(benchmark::kMicrosecond);

// A whole tick with seconds hidden: face computed, repaint skipped.
void BM_TickWithoutChange(benchmark::State &state) {
    TSkinClock clock(kZones);
    clock.SetClockTray30(nullptr, -1, skinFolder("new10"));
    // The loop then times only RepainClock on the clock that SetClockTray30 and Restart leave set
    // up with the new10 skin.
    clock.Restart(nullptr, skinFolder("new10"), false, false, false, true, true, true, false, false, false,
                  false, false, false, 0, 0, 254, false, {}, {}, -1, -1, 0, false);
    for (auto _ : state)
        clock.RepainClock();
}
BENCHMARK(BM_TickWithoutChange)->Unit(benchmark::kMicrosecond);

} // namespace


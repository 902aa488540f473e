// Redrawing the calendar: every hover recomposes the whole picture, so a
// redraw of the default skin must stay well under a frame (8 ms).
//
//   build/bin/bench_calendar

#include "app/settings.h"
#include "calendar/calendarpainter.h"
#include "calendar/frmcalendar.h"

#include <QApplication>
#include <benchmark/benchmark.h>

using namespace tikvane;

namespace {

QString Calendars() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Calendars");
}

TCalendarView March2016() {
    TCalendarView v;
    v.year = 2016;
    v.month = 3;
    v.today = QDate(2016, 3, 15);
    v.mondayFirst = true;
    v.showWeekNumber = true;
    v.showDaysFromNextPrevMonth = true;
    v.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    return v;
}

// Hovering in and out of a button: the picture changes every time.
void HoverRedraws(benchmark::State &state, bool keepCanvases) {
    TLoadedCalendarSkin skin;
    if (!LoadCalendarSkin(Calendars(), QStringLiteral("Black"), skin)) {
        state.SkipWithError("Black skin not found beside the program");
        return;
    }
    CalendarPainter painter(keepCanvases);
    TCalendarView view = March2016();
    painter.Draw_Calendar(skin, view);
    for (auto _ : state) {
        view.buttons.bForward = view.buttons.bForward == bsNormal ? bsHover : bsNormal;
        benchmark::DoNotOptimize(painter.Draw_Calendar(skin, view));
    }
}

void BM_RedrawEverythingAnew(benchmark::State &state) { HoverRedraws(state, false); }
void BM_RedrawWithKeptTexts(benchmark::State &state) { HoverRedraws(state, true); }

// Browsing months: new month, new title, mostly known day numbers.
void BM_MonthStepsWithKeptTexts(benchmark::State &state) {
    TLoadedCalendarSkin skin;
    LoadCalendarSkin(Calendars(), QStringLiteral("Black"), skin);
    CalendarPainter painter(true);
    TCalendarView view = March2016();
    for (auto _ : state) {
        view.month = view.month % 12 + 1;
        benchmark::DoNotOptimize(painter.Draw_Calendar(skin, view));
    }
}

// The window's whole redraw: picture, shape and repaint request.
void BM_WindowHoverRedraw(benchmark::State &state) {
    TSettings settings;
    settings.ShowWeekNumber = true;
    TfrmCalendar window(settings, Calendars());
    window.Init();
    if (!window.CreateCalendar(QStringLiteral("Black"))) {
        state.SkipWithError("Black skin not found beside the program");
        return;
    }
    for (auto _ : state) {
        window.ButtonsState.bBack = window.ButtonsState.bBack == bsNormal ? bsHover : bsNormal;
        window.Draw_Calendar();
    }
}

} // namespace

BENCHMARK(BM_RedrawEverythingAnew)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawWithKeptTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthStepsWithKeptTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowHoverRedraw)->Unit(benchmark::kMillisecond);


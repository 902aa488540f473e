// Start-up and language-switch costs: reading and writing settings.ini,
// parsing a language file and applying it to a window of ~100 controls.

#include "app/languagefile.h"
#include "app/localizer.h"
#include "app/settingsstore.h"
#include "common/inifile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>

using namespace tikvane;

namespace {

// Returns the English language file's whole contents; each language benchmark below works from
// these same bytes.
QByteArray english() {
    QFile f(QStringLiteral(TIKVANE_DATA_DIR "/Language/English.lng"));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void BM_ParseEnglishLanguageFile(benchmark::State &state) {
    const QByteArray bytes = english();
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseLanguageFile(bytes));
    // Counts the file's size once per iteration, so the result is reported as parsing throughput.
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ParseEnglishLanguageFile);

// A main window with the controls the English file names, plus filler.
void BM_LoadLanguageIntoWindow(benchmark::State &state) {
    const QByteArray bytes = english();
    const auto parsed = ParseLanguageFile(bytes);
    QWidget window;
    window.setObjectName(QStringLiteral("TfrmClock"));
    // Builds one control for each TfrmClock entry whose path has two parts, named after the first
    // part, so the localizer has real controls to apply text to: an "Items" entry gets a combo
    // box, any other entry a check box.
    for (const LanguageValueLine &line : parsed.data->windows.value(QStringLiteral("TfrmClock"))) {
        if (line.path.size() != 2)
            continue;
        QWidget *w = line.path[1] == QLatin1String("Items") ? static_cast<QWidget *>(new QComboBox(&window))
                                                           : new QCheckBox(&window);
        w->setObjectName(line.path[0]);
    }
    // Fifty unnamed labels that the localizer has to pass over without any text to apply.
    for (int i = 0; i < 50; ++i)
        new QLabel(QStringLiteral("filler"), &window);
    // Each iteration hands over the raw bytes again, so the time covers parsing as well as
    // applying the text to the window.
    for (auto _ : state)
        benchmark::DoNotOptimize(Localizer::instance().loadData(bytes));
}
BENCHMARK(BM_LoadLanguageIntoWindow)->Unit(benchmark::kMicrosecond);

void BM_SaveSettings(benchmark::State &state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    // Default settings are written to the same path on every iteration, so each save after the
    // first overwrites an existing file.
    TSettings s;
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveSettingsFile(s, path));
}
BENCHMARK(BM_SaveSettings)->Unit(benchmark::kMicrosecond);

void BM_LoadSettings(benchmark::State &state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    TSettings s;
    // The file is written once before the loop, so every timed load reads the same existing file;
    // servers.ini is only a path in the temporary folder and is never created here.
    SaveSettingsFile(s, path);
    for (auto _ : state) {
        TSettings loaded;
        LoadSettingsFile(loaded, path, dir.filePath(QStringLiteral("servers.ini")), {}, false);
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK(BM_LoadSettings)->Unit(benchmark::kMicrosecond);

// The INI reader on the largest plausible store (10,000 alarms of 44 keys,
// 6 MB) and on a file of the most lines it accepts, each as short as can
// be: time per read, and the heap the parsed file holds per byte of file.
QByteArray TenThousandAlarms() {
    // One section of 44 keys, repeated under 10,000 section names counting up from 100000000.
    QByteArray section;
    for (int k = 0; k < 44; ++k)
        section += "Key" + QByteArray::number(k) + "=" + QByteArray::number(k * 7919) + "\r\n";
    QByteArray store;
    for (int i = 0; i < 10000; ++i)
        store += "[" + QByteArray::number(100000000 + i) + "]\r\n" + section;
    return store;
}

void ReadIni(benchmark::State &state, const QByteArray &content) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.ini"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
    f.close();
    {
        // Heap is measured once, outside the timed loop: in-use malloc bytes while the parsed file
        // is alive, divided by the file's size; the block ends before timing starts.
        const size_t before = mallinfo2().uordblks;
        IniFile ini(path);
        ini.refresh();
        state.counters["heap_per_file_byte"] = double(mallinfo2().uordblks - before) / double(content.size());
    }
    for (auto _ : state) {
        IniFile ini(path);
        ini.refresh();
        benchmark::DoNotOptimize(ini.sectionNames().size());
    }
    state.SetBytesProcessed(state.iterations() * content.size());
}

void BM_ReadTenThousandAlarmStore(benchmark::State &state) { ReadIni(state, TenThousandAlarms()); }
BENCHMARK(BM_ReadTenThousandAlarmStore)->Unit(benchmark::kMillisecond);

void BM_ReadMillionShortLines(benchmark::State &state) {
    QByteArray lines;
    // One line under IniFile::kMaxLines, each of the shortest possible form "a=b".
    for (qsizetype i = 0; i < IniFile::kMaxLines - 1; ++i)
        lines += "a=b\n";
    ReadIni(state, lines);
}
BENCHMARK(BM_ReadMillionShortLines)->Unit(benchmark::kMillisecond);

} // namespace


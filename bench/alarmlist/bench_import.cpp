// "Import alarms" from the file dialog's answer to the written store, as
// the user's click runs it (the question answered Yes at once): one
// section of very many keys, and very many alarms.
//
// Measured on the shared 2-core machine under load (CPU time; the old
// code's merge and reads built the same way, run on the same files):
//   25,000 keys in one section      before 5.8 s        after 0.04 s
//   1,000,000 keys in one section   before: no end      after 1.2 s, 47 MB
//   100,000 alarms (73 MB)          before 17.9 s, 1.7 GB   after 3.6-3.9 s, 210-250 MB
// (the store is written durably, so wall time also waits for the disk).
//
// peak_mb is the import's own peak memory above what the process held
// before it (the peak is reset first); run one case at a time
// (--benchmark_filter) for figures that other cases do not disturb.

#include "../support/procstatus.h"
#include "alarmui/alarmtransfer.h"
#include "app/appcore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace tikvane;

namespace {

// Makes the next VmHWM the peak from now on.
void ResetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

QByteArray OneSection(int keys) {
    QByteArray text = "[100000001]\n";
    text.reserve(keys * 12);
    for (int i = 0; i < keys; ++i)
        text += "k" + QByteArray::number(i) + "=" + QByteArray::number(i % 10) + "\n";
    return text;
}

// Alarms as the program writes them, about 700 bytes each.
QByteArray ManyAlarms(int count) {
    QByteArray text;
    text.reserve(qsizetype(count) * 720);
    for (int i = 0; i < count; ++i) {
        text += "[" + QByteArray::number(100000000 + i) + "]\n"
                "isEnable=1\nisUsed=0\nisAutoDelete=0\nisWakeUp=0\nisMissed=0\nDateTimeAlarm=45658.2916666667\n"
                "DateTimeReal=45658.2916666667\nDateTimeAlarmRemind=0\nisEnableAfterBefore=0\nDateTimeAfter=0\n"
                "DateTimeBefore=0\nTypeAlarm=3\ntHourlyMin=1\ntDaily=1111100\ntDayofMonth=1\ntAnnualyDay=1\n"
                "tAnnualyMonth=1\ntRegular=1\ntRegualarFromTime=0\ntRegularUnits=1\nMessageEnable=1\n"
                "MessageAlarm=Reminder number " + QByteArray::number(i) + "\\r\\nwith a second line\nMessageIcon=CLOCK\n"
                "ShowCountdown=0\nCountdownX=0\nCountdownY=0\nCountdownL=0\nCountdownR=0\nisEnableSound=1\n"
                "SoundFileName=Beep.mp3\nSoundTimes=1\nSoundPause=1\nSoundSetting=1\nisSoundVolume=0\nSoundVolume=1\n"
                "SoundFade=0\nisActions=0\nisOpenFile=0\nFileForOpen=\nFileParam=\nFileWindowStyle=0\nisShutdown=0\n"
                "ShutdownAction=0\nisShutdownForce=0\n";
    }
    return text;
}

void RunImport(benchmark::State &state, const QByteArray &file) {
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    const QString source = dir.filePath(QStringLiteral("import.ini"));
    {
        QFile f(source);
        f.open(QIODevice::WriteOnly);
        f.write(file);
    }
    AppCore core(QDir::currentPath());
    QDir().mkpath(core.paths.DataFolder);
    AlarmTransfer transfer(core);
    transfer.dialogs.openFileName = [&](QWidget *) { return source; };
    transfer.dialogs.confirmImport = [](QWidget *, const ImportPlan &) { return true; };
    transfer.dialogs.error = [&](QWidget *, const QString &text) { state.SkipWithError(qPrintable(text)); };
    const double before = StatusMb("VmRSS:");
    ResetPeak();
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(core.paths.FileNameAlarms);
        state.ResumeTiming();
        transfer.pmiImportAlarmsClick(nullptr);
    }
    state.counters["file_mb"] = double(file.size()) / 1e6;
    state.counters["store_mb"] = double(QFileInfo(core.paths.FileNameAlarms).size()) / 1e6;
    state.counters["peak_mb"] = StatusMb("VmHWM:") - before;
}

void BM_ImportOneSectionOfManyKeys(benchmark::State &state) { RunImport(state, OneSection(int(state.range(0)))); }
BENCHMARK(BM_ImportOneSectionOfManyKeys)->Arg(25000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_ImportManyAlarms(benchmark::State &state) { RunImport(state, ManyAlarms(int(state.range(0)))); }
BENCHMARK(BM_ImportManyAlarms)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

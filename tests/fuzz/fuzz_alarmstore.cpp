// Fuzz target: the alarm store as the collection loads it (due times
// computed for fired alarms), and a property of its reader and writer:
// a store written from what was read reads back to the same store.
// Built and run by scripts/fuzz.sh.

#include "alarms/alarmengine.h"
#include "alarms/alarmsection.h"
#include "fuzzfiles.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <cstdlib>

using fuzz::ReadFile;

namespace {

class FixedClock final : public tikvane::IClock {
public:
    tikvane::TDateTime now() const override { return 42437.5; }   // 7 March 2016, noon
};

// Every alarm section of `from`, read and written into a new store.
QByteArray Rewrite(const QString &from, const QString &to) {
    QFile::remove(to);
    tikvane::IniFile in(from);
    in.refresh();
    tikvane::IniFile out(to);
    out.refresh();
    for (const QByteArray &name : in.sectionNames())
        if (tikvane::IsAlarmSectionName(name))
            tikvane::WriteAlarmSection(out, tikvane::ReadAlarmSection(in, name));
    if (!out.flush())
        std::abort();
    return ReadFile(to);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    new QCoreApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    QTemporaryDir &folder = fuzz::Folder();
    const QString store = folder.filePath(QStringLiteral("alarms.ini"));
    if (!fuzz::WriteFile(store, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))))
        return 0;
    static FixedClock clock;
    static tikvane::NoWakeTimers wakeTimers;
    {
        const auto owner = tikvane::MakeAlarmService(store, tikvane::AlarmPlatform{&clock, &wakeTimers, nullptr});
        tikvane::AlarmService &alarms = *owner;
        alarms.LoadAlarms();
        for (int i = 0; i < alarms.Count(); ++i)
            (void)alarms.At(i).DateTimeReal;
    }
    // Reading may normalise a value once (quotes, blanks, long texts,
    // rounding); after that, writing and reading change nothing.
    const QByteArray once = Rewrite(store, folder.filePath(QStringLiteral("once.ini")));
    const QByteArray twice = Rewrite(folder.filePath(QStringLiteral("once.ini")), folder.filePath(QStringLiteral("twice.ini")));
    if (once != twice) {
        const QList<QByteArray> a = once.split('\n'), b = twice.split('\n');
        for (qsizetype i = 0; i < qMax(a.size(), b.size()); ++i)
            if (a.value(i) != b.value(i)) {
                std::fprintf(stderr, "line %lld: once \"%s\", twice \"%s\"\n", (long long)i,
                             a.value(i).toHex(' ').constData(), b.value(i).toHex(' ').constData());
                break;
            }
        std::abort();
    }
    return 0;
}

#include "alarmfixture.h"
#include "support/killedwriter.h"

#include <QDir>

using namespace tikvane;
using namespace tikvane::test;

// A writer killed in the middle of its saves leaves a whole store: every
// alarm present, none torn, each holding one of the two versions.
TEST(StoreCrash, KilledWriterLeavesAWholeStore) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("alarms.ini"));
    {
        RecordingWakeTimers wake;
        FakeClock clock(EncodeDateTime(2024, 6, 10));
        const auto alarmsOwner = MakeAlarmService(path, AlarmPlatform{&clock, &wake, nullptr});
        AlarmService &alarms = *alarmsOwner;
        for (int i = 0; i < 200; ++i) {
            auto r = std::make_unique<TAlarmRecord>();
            r->id = QString::number(1000 + i);
            r->TypeAlarm = atOnce;
            r->DateTimeAlarm = EncodeDateTime(2030, 1, 1);
            alarms.AddAlarm(*r);
        }
    }
    for (int run = 0; run < 8; ++run) {
        ASSERT_NO_FATAL_FAILURE(KillWriterMidWrite(QStringLiteral(STORE_TOOL), {QStringLiteral("rewrite"), path}));

        RecordingWakeTimers wake;
        FakeClock clock(EncodeDateTime(2024, 6, 10));
        const auto alarmsOwner = MakeAlarmService(path, AlarmPlatform{&clock, &wake, nullptr});
        AlarmService &alarms = *alarmsOwner;
        alarms.LoadAlarms();
        ASSERT_EQ(alarms.Count(), 200) << "run " << run;
        for (int i = 0; i < alarms.Count(); ++i) {
            const QString m = alarms.At(i).MessageAlarm;
            EXPECT_TRUE(m == QString(200, QLatin1Char('A')) || m == QString(200, QLatin1Char('B')));
        }
        // No temporary files are left to pile up beside the store either.
        EXPECT_LE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
    }
}

/*
 * Provides a gtest fixture that builds the alarm service on a store file in a temporary directory
 * and passes it a fake clock, recording wake timers and hand-driven clock steps as its platform.
 * SetUp gives each test a fresh service. makeAlarms can build another service on the same store
 * path, and its handlers append "kind:id" strings to events and each edited payload to edited.
 * Tests can check which wake times were armed, cancelled or still live, and can queue steps or
 * resumes that the service sees on its next look.
 */
#pragma once

#include "alarms/alarmengine.h"
#include "support/fakeclock.h"
#include "support/files.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <utility>
#include <gtest/gtest.h>

namespace tikvane::test {

class RecordingWakeTimers final : public IWakeTimers {
public:
    quint32 create(const QDateTime &when) override {
        armed.append(when);
        live.insert(++lastHandle);
        return lastHandle;
    }
    void cancel(quint32 handle) override {
        cancelled.append(handle);
        live.remove(handle);
    }
    // The moment the one timer still armed is for; invalid when none or several are.
    QDateTime armedFor() const { return live.size() == 1 ? armed.at(int(*live.begin() - 101)) : QDateTime(); }
    QList<QDateTime> armed;
    QList<quint32> cancelled;
    QSet<quint32> live;
    // Handles start at 101 and each create appends one entry, so handle h was armed at index h -
    // 101; the first create returns 101, at index 0.
    quint32 lastHandle = 100;
};

// Clock steps and resumes as a test makes them: each is reported by the
// next look, once.
class FakeClockSteps final : public IClockSteps {
public:
    // std::exchange hands back what is pending and resets it, so steps between looks add up once:
    // step(5) then step(-2) reads as 3.
    ClockChange sinceLastLook() override { return std::exchange(pending, {}); }
    void step(double seconds) { pending.steppedSeconds += seconds; }
    void resume() { pending.resumed = true; }
    ClockChange pending;
};

// An engine on a temporary store with a hand-set clock; every event is
// logged as "kind:id".
class AlarmFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    FakeClock clock{EncodeDateTime(2024, 6, 10, 12, 0)};   // a Monday
    RecordingWakeTimers wake;
    FakeClockSteps steps;
    std::shared_ptr<AlarmService> alarms;
    QStringList events;
    QList<AlarmEventData> edited;

    QString storePath() const { return dir.filePath(QStringLiteral("alarms.ini")); }

    void SetUp() override { alarms = makeAlarms(); }

    std::shared_ptr<AlarmService> makeAlarms() {
        // The platform holds pointers to clock, wake and steps. Members are destroyed in reverse
        // order, so alarms goes before them.
        auto a = MakeAlarmService(storePath(), AlarmPlatform{&clock, &wake, &steps});
        a->FOnAlarm = [this](const QString &id) { events << QStringLiteral("alarm:") + id; };
        QObject::connect(a.get(), &AlarmService::alarmAdded,
                         [this](const AlarmEventData &d) { events << QStringLiteral("added:") + d.id; });
        QObject::connect(a.get(), &AlarmService::alarmEdited, [this](const AlarmEventData &d) {
            events << QStringLiteral("edited:") + d.id;
            edited << d;
        });
        QObject::connect(a.get(), &AlarmService::alarmDeleted,
                         [this](const QString &id) { events << QStringLiteral("deleted:") + id; });
        return a;
    }

    void writeStore(const QByteArray &data) { ASSERT_TRUE(WriteBytes(storePath(), data)); }
    QByteArray readStore() const { return ReadBytes(storePath()); }

    // Gives an enabled record with just the id and alarm type set; every other field keeps its
    // default.
    static std::unique_ptr<TAlarmRecord> record(const QString &id, quint8 type) {
        auto r = std::make_unique<TAlarmRecord>();
        r->id = id;
        r->TypeAlarm = type;
        r->isEnable = true;
        return r;
    }
};

inline TDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return EncodeDateTime(y, mo, d, h, mi, s, ms);
}

} // namespace tikvane::test

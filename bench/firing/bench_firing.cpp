// Cost of the firing path up to the sound library: a popup made and shown,
// and a whole HandleAlarm with a silent player.

#include "alarms/alarmengine.h"
#include "firing/alarmfiring.h"
#include "firing/onalarm.h"
#include "platform/audio.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace tikvane;

namespace {

// Answers every audio call without making sound, so the benchmark times the firing path alone.
// Each createStream hands out the next handle (1, 2, 3, ...); isPlaying always reports false, and
// notifyAtEnd drops its callback, so it is never called.
class SilentPlayer final : public IAudioPlayer {
public:
    bool init() override { return true; }
    void release() override {}
    AudioStream createStream(const QString &) override { return ++last; }
    bool play(AudioStream) override { return true; }
    void stop(AudioStream) override {}
    bool isPlaying(AudioStream) const override { return false; }
    void notifyAtEnd(AudioStream, std::function<void()>) override {}
    // The level keeps the last setVolume value and starts at 1, so a volume read after a set gets
    // the same value back.
    double volume() const override { return level; }
    void setVolume(double v) override { level = v; }
    AudioStream last = 0;
    double level = 1;
};

// Each iteration makes, shows and deletes a popup, so the figure covers building it, the event
// pass that lays it out and its teardown.
void BM_PopupShown(benchmark::State &state) {
    for (auto _ : state) {
        auto *popup = new TfrmOnAlarm();
        popup->ShowOnAlarm(QStringLiteral("1"), QStringLiteral("Stand-up meeting"), QStringLiteral("BOSS"), false,
                           false);
        QCoreApplication::processEvents();
        delete popup;
    }
}
BENCHMARK(BM_PopupShown)->Unit(benchmark::kMillisecond);

void BM_HandleAlarm(benchmark::State &state) {
    QTemporaryDir dir;
    // A one-byte file, so that the alarm's a.wav exists in the folder handed to AlarmFiring below.
    QFile sound(dir.filePath(QStringLiteral("a.wav")));
    sound.open(QIODevice::WriteOnly);
    sound.write("x");
    sound.close();
    NoWakeTimers wake;
    const auto alarmsOwner = MakeAlarmService(dir.filePath(QStringLiteral("alarms.ini")), AlarmPlatform{&SystemClock::instance(), &wake, nullptr});
    AlarmService &alarms = *alarmsOwner;
    auto r = std::make_unique<TAlarmRecord>();
    r->id = QStringLiteral("1");
    r->isEnable = true;
    r->DateTimeAlarm = 200000;
    r->isEnableSound = true;
    r->SoundFileName = QStringLiteral("a.wav");
    alarms.AddAlarm(*r);
    SilentPlayer audio;
    quint32 oldVolume = kNoVolumeMark;
    AlarmFiring firing(FiringServices{&audio, nullptr, nullptr, {}}, oldVolume, dir.path() + QLatin1Char('/'));
    for (auto _ : state) {
        firing.HandleAlarm(QStringLiteral("1"));
        QCoreApplication::processEvents();
        // The popups HandleAlarm opened are freed in each iteration, so they do not pile up over
        // the run.
        for (const auto &p : firing.openPopups())
            delete p.data();
    }
}
BENCHMARK(BM_HandleAlarm)->Unit(benchmark::kMillisecond);

} // namespace


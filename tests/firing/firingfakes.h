/*
 * Test doubles for the firing's sound, power and file-opening services, plus a ready-made alarm
 * record. FakeAudioPlayer hands out a new stream handle on each createStream, and only that newest
 * handle can be played, stopped or given an end callback; older handles are ignored. A test ends a
 * play itself, which runs the stored end callback once. RecordingSystemPower and RecordingOpener
 * turn each request into one text line in `calls`, so a test can compare the whole sequence with a
 * string list.
 */
#pragma once
// Recording stand-ins for the firing's system services, for the faults
// and orders a real sound server or logind cannot be made to show.

#include "alarms/alarmrecord.h"
#include "firing/alarmfiring.h"
#include "firing/poweractions.h"
#include "platform/audio.h"
#include "platform/power.h"
#include "platform/shellopen.h"

#include <QStringList>
#include <memory>

namespace tikvane::test {

// Plays nothing; a test ends a play with finishPlay().
class FakeAudioPlayer final : public IAudioPlayer {
public:
    bool init() override { return true; }
    void release() override { current = 0; }
    AudioStream createStream(const QString &path) override {
        created << path;
        if (failCreate)
            return 0;
        // Handles count up from 1, so 0 can mean failure and every earlier handle goes stale once
        // a new stream is made.
        current = ++last;
        playing = false;
        // Drops the previous stream's end callback, so a late finishPlay cannot end the new
        // stream's play.
        onEnd = {};
        return current;
    }
    void prepare(const QString &path) override { prepared << path; }
    bool play(AudioStream s) override {
        // Rejects the failure handle and any stale one, so `plays` counts only plays of the newest
        // stream.
        if (s == 0 || s != current)
            return false;
        ++plays;
        playing = true;
        return true;
    }
    // Only a stop of the newest stream counts, and it also clears the end callback, so a stopped
    // play never reports an end.
    void stop(AudioStream s) override {
        if (s != 0 && s == current) {
            playing = false;
            onEnd = {};
            ++stops;
        }
    }
    bool isPlaying(AudioStream s) const override { return s != 0 && s == current && playing; }
    void notifyAtEnd(AudioStream s, std::function<void()> f) override {
        if (s == current)
            onEnd = std::move(f);
    }
    double volume() const override { return level; }
    void setVolume(double v) override {
        level = v;
        volumes << v;
    }

    // The current play reaches its end.
    void finishPlay() {
        playing = false;
        // Clearing the callback before calling it lets the callback register a new one that is not
        // wiped, and makes a second finishPlay do nothing.
        if (auto f = std::exchange(onEnd, {}))
            f();
    }

    QStringList created;
    QStringList prepared;
    int plays = 0;
    int stops = 0;
    bool playing = false;
    bool failCreate = false;
    AudioStream current = 0;
    AudioStream last = 0;
    // Starts at 1.0, the level tests treat as the user's own; `volumes` keeps every setVolume
    // value in order.
    double level = 1.0;
    QList<double> volumes;
    std::function<void()> onEnd;
};

class RecordingSystemPower final : public ISystemPower {
public:
    bool endSession(SessionEnd kind, bool powerOff, bool force) override {
        // Indexed by the kind's integer value, so the names must stay in SessionEnd's order.
        static const char *names[] = {"logoff", "restart", "shutdown"};
        // Booleans come out as 1 or 0, e.g. "shutdown poweroff=1 force=0".
        calls << QStringLiteral("%1 poweroff=%2 force=%3").arg(names[int(kind)]).arg(powerOff).arg(force);
        return true;
    }
    bool sleep(SleepState state, bool force) override {
        calls << QStringLiteral("%1 force=%2").arg(state == SleepState::Suspend ? "suspend" : "hibernate").arg(force);
        return true;
    }
    void monitorOff() override { calls << QStringLiteral("monitoroff"); }
    QStringList calls;
};

class RecordingOpener final : public IShellOpener {
public:
    void open(const QString &file, const QString &parameters, const QString &folder, int showCode) override {
        // Fields joined with '|', e.g. "/opt/tools/report.sh||/opt/tools|1" when there are no
        // parameters.
        calls << QStringLiteral("%1|%2|%3|%4").arg(file, parameters, folder).arg(showCode);
    }
    QStringList calls;
};

// A once alarm due on 11 June 2024 at 08:00 that plays `sound` once.
inline std::unique_ptr<TAlarmRecord> SoundingOnceAlarm(const QString &id, const QString &sound) {
    auto r = std::make_unique<TAlarmRecord>();
    r->id = id;
    r->TypeAlarm = atOnce;
    r->isEnable = true;
    r->DateTimeAlarm = EncodeDateTime(2024, 6, 11, 8, 0);
    r->isEnableSound = true;
    r->SoundFileName = sound;
    // SoundSetting 0 with SoundTimes 1 gives counted plays, one of them; SoundPause 0 leaves no
    // wait between plays.
    r->SoundSetting = 0;
    r->SoundTimes = 1;
    r->SoundPause = 0;
    return r;
}

} // namespace tikvane::test

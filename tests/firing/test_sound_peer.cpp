// The firing with its real peers: Qt Multimedia on a private PulseAudio
// server whose null sink is recorded, and the running program's core.

#include "alarms/alarmfixture.h"
#include "app/appcore.h"
#include "firing/alarmfiring.h"
#include "firing/audio_qt.h"
#include "firing/firing.h"
#include "firing/onalarm.h"
#include "firingfakes.h"
#include "waitfor.h"
#include "soundpeer.h"

#include <QAction>
#include <QDateTime>
#include <QMediaPlayer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

namespace tikvane::test {
namespace {

// A reference to the shared server pointer, so each test sees the server once the global
// environment has set it; SetUp refuses to run a test while the pointer is null or the server is
// not ready.
SoundServer *&g_server = sharedSoundServer();
// Registered during static initialisation; GoogleTest takes ownership of the environment and runs
// its SetUp before the first test.
const auto *const kEnvironment = ::testing::AddGlobalTestEnvironment(new SoundServerEnvironment);

// Each test gets a fresh player, firing and popup list, and SetUp starts the sink's recording
// last, so every burst a test measures comes from its own plays.
class SoundPeerTest : public AlarmFixture {
protected:
    QtAudioPlayer audio;
    RecordingSystemPower system;
    // Members are initialised in declaration order, so system already exists when power is built
    // from it.
    TPowerActions power{system};
    RecordingOpener opener;
    quint32 oldVolume = kNoVolumeMark;
    // Held by pointer so TearDown can destroy the firing before the player it was given is
    // released.
    std::unique_ptr<AlarmFiring> firing;
    // QPointer entries turn null if a popup is deleted, instead of dangling.
    QList<QPointer<TfrmOnAlarm>> popups;
    QString tone;

    // The server check comes first, so a missing server fails the test before any fixture state is
    // built, and the player is initialised before the firing takes its address.
    void SetUp() override {
        ASSERT_TRUE(g_server && g_server->ready) << "the private sound server did not start";
        AlarmFixture::SetUp();
        ASSERT_TRUE(audio.init()) << "the sound server's output is not visible";
        audio.preload(QDir::current().filePath(QStringLiteral("Sounds/Beep.mp3")));
        // The sound folder ends in '/', so a bare name such as "Beep.mp3" passed to PlayAlarmSound
        // can be joined to it.
        firing = std::make_unique<AlarmFiring>(FiringServices{&audio, &power, &opener, {}}, oldVolume,
                                               QDir::current().filePath(QStringLiteral("Sounds")) + QLatin1Char('/'));
        firing->alarms = alarms.get();
        firing->PopupShown = [this](TfrmOnAlarm *p) { popups << p; };
        tone = dir.filePath(QStringLiteral("tone.wav"));
        // A one-second tone by default; the tests' peak checks expect about 0.8 from it at full
        // volume, and tests that need a longer one rewrite it before firing.
        writeTone(tone, 1.0);
        g_server->startRecording();
    }
    void TearDown() override {
        // Recording stops first; the firing goes before the player because it holds the player's
        // address.
        g_server->stopRecording();
        firing.reset();
        audio.release();
    }

    // The record starts as SoundingOnceAlarm on the test tone, the caller's edit is applied, and
    // it is stored; returning the id lets a test write fire(add(...)).
    QString add(const QString &id, const std::function<void(TAlarmRecord &)> &edit) {
        auto r = SoundingOnceAlarm(id, tone);
        edit(*r);
        alarms->AddAlarm(*r);
        return id;
    }
    void fire(const QString &id) { firing->HandleAlarm(id); }
    // Both halves are needed: during a pause between plays nothing is playing but repetitions
    // remain, and just after the last play starts the count may already be zero.
    bool soundEnded() const { return firing->iAlarmSoundTimes == 0 && !firing->isSoundPlaying(); }
    // Formats bursts as e.g. "[0.10-1.12 peak 0.80] " for failure messages.
    static QString describe(const std::vector<Burst> &found) {
        QString s;
        for (const Burst &b : found)
            s += QStringLiteral("[%1-%2 peak %3] ").arg(b.start, 0, 'f', 2).arg(b.end, 0, 'f', 2).arg(b.peak, 0, 'f', 2);
        return s;
    }
};

TEST_F(SoundPeerTest, ThreePlaysWithPausesComeOutAsThreeBurstsThenSilence) {
    fire(add("1", [](TAlarmRecord &r) {
        r.SoundTimes = 3;
        r.SoundPause = 1;
    }));
    ASSERT_TRUE(waitFor([&] { return soundEnded(); }, 15000));
    // Silence on the sink for well over a pause after the third play: a
    // fourth would have begun by then.
    const auto found = burstsThenQuiet(*g_server, 3, 2.5, 15000);
    // Three plays of a one-second tone with one-second pauses take about five seconds, well inside
    // the 15-second wait.
    ASSERT_EQ(found.size(), 3u) << describe(found).toStdString();
    // The sink kept recording 2.5 s past the last burst, longer than the one-second pause, so a
    // fourth play would have shown up.
    EXPECT_GE(g_server->recordedSeconds() - found.back().end, 2.5) << "silence after the last play";
    for (const Burst &b : found) {
        // Each play is the whole one-second tone: more than a click, not
        // two plays run together.
        EXPECT_GT(b.end - b.start, 0.5) << describe(found).toStdString();
        EXPECT_LT(b.end - b.start, 1.8) << describe(found).toStdString();
    }
    // Each gap runs from one burst's end to the next one's start; a one-second pause should land
    // between 0.8 and 4.0.
    for (int i = 1; i < 3; ++i) {
        const double gap = found[i].start - found[i - 1].end;
        EXPECT_GT(gap, 0.8) << "a pause of one second: " << describe(found).toStdString();
        EXPECT_LT(gap, 4.0) << describe(found).toStdString();
    }
}

TEST_F(SoundPeerTest, CustomVolumeOf30PercentIsMeasurablyQuieter) {
    // The first alarm plays at full volume and gives the reference peak.
    fire(add("1", [](TAlarmRecord &) {}));
    ASSERT_TRUE(waitFor([&] { return soundEnded(); }, 10000));
    // The first burst must end before the second alarm fires, or both plays would merge into one
    // burst.
    ASSERT_EQ(burstsThenQuiet(*g_server, 1, 0.5, 10000).size(), 1u) << "two bursts apart";
    fire(add("2", [](TAlarmRecord &r) {
        r.isSoundVolume = true;
        r.SoundVolume = 30;
    }));
    ASSERT_TRUE(waitFor([&] { return soundEnded(); }, 10000));
    const auto found = burstsThenQuiet(*g_server, 2, 0.5, 10000);
    ASSERT_EQ(found.size(), 2u) << describe(found).toStdString();
    // At 30% the expected ratio is 0.3, e.g. peaks of 0.8 and 0.24; the bounds allow 0.2 to 0.4.
    const double ratio = found[1].peak / found[0].peak;
    EXPECT_GT(ratio, 0.2) << describe(found).toStdString();
    EXPECT_LT(ratio, 0.4) << describe(found).toStdString();
    // The custom volume applies only to that alarm's play; the player's volume returns to 1.0
    // afterwards.
    EXPECT_DOUBLE_EQ(audio.volume(), 1.0) << "restored after the last play";
}

TEST_F(SoundPeerTest, OkOnThePopupStopsTheSoundAtOnce) {
    // A three-second tone, so a cut-off play is clearly shorter than the file.
    writeTone(tone, 3.0);
    fire(add("1", [](TAlarmRecord &r) { r.SoundSetting = 1; }));
    // OK is pressed only after 0.3 s of sound has reached the sink, so the play has really
    // started.
    ASSERT_TRUE(waitFor([&] { return firstBurstLasted(*g_server, 0.3); }, 5000));
    // Measured in the sink's recorded seconds, the same clock the burst times use.
    const double pressedAt = g_server->recordedSeconds();
    ASSERT_EQ(popups.size(), 1);
    popups[0]->findChild<QPushButton *>(QStringLiteral("bOK"))->click();
    // The sink's own time, not the machine's: 1.6 s of it after OK.
    ASSERT_TRUE(waitFor([&] { return g_server->recordedSeconds() > pressedAt + 1.6; }, 10000));
    const auto found = bursts(g_server->recording());
    ASSERT_EQ(found.size(), 1u) << describe(found).toStdString();
    // The burst must end within one second of the press, long before the three-second tone would
    // have finished.
    EXPECT_LT(found[0].end - pressedAt, 1.0) << "sound " << describe(found).toStdString() << " OK at " << pressedAt;
    EXPECT_LT(found[0].end - found[0].start, 2.0) << "cut off mid-play";
}

TEST_F(SoundPeerTest, ShippedMp3WavAndWmaPlay) {
    for (const char *name : {"Beep.mp3", "Marimba.wav", "Wind Chimes.wma"}) {
        bool ended = false;
        // Reassigned on each pass, so the hook sets this iteration's flag.
        firing->SoundEndedHook = [&ended] { ended = true; };
        // The recording holds four-byte floats, so this is the sample index where this file's play
        // begins.
        const qint64 from = g_server->recordedBytes() / 4;
        firing->PlayAlarmSound(QString::fromUtf8(name));
        ASSERT_TRUE(waitFor([&] { return ended; }, 10000));
        const std::vector<float> all = g_server->recording();
        // Only samples recorded since this play started are searched, so an earlier file's sound
        // cannot satisfy the check; the min guards against the recording being shorter than
        // expected.
        const std::vector<float> part(all.begin() + std::min<qint64>(from, qint64(all.size())), all.end());
        EXPECT_FALSE(bursts(part).empty()) << name << " made no sound";
    }
}

// One play of a stream to its end; the bursts it left on the sink.
std::vector<Burst> playToEnd(QtAudioPlayer &audio, AudioStream stream, size_t burstsBefore) {
    bool ended = false;
    EXPECT_TRUE(audio.play(stream));
    // The end callback is attached after play returns; it flips the local flag the wait below
    // polls.
    audio.notifyAtEnd(stream, [&ended] { ended = true; });
    EXPECT_TRUE(waitFor([&] { return ended; }, 10000));
    // One burst more than before the play, followed by 0.3 s of quiet.
    return burstsThenQuiet(*g_server, burstsBefore + 1, 0.3, 5000);
}

// Prepared and decoded: the play starts from memory.
bool prepareAndWait(QtAudioPlayer &audio, const QString &path) {
    audio.prepare(path);
    // Returns false if decoding is still going after ten seconds.
    return waitFor([&] { return !audio.isPreparing(); }, 10000);
}

TEST_F(SoundPeerTest, APreparedSoundSoundsOnlyWhenPlayedAndThenAtTheVolumeSetMeanwhile) {
    ASSERT_TRUE(prepareAndWait(audio, tone));
    ASSERT_TRUE(audio.isReadyFor(tone));
    const QMediaPlayer *prepared = audio.preparedPlayer();
    ASSERT_NE(prepared, nullptr) << "the player stands by for what memory cannot play";
    // Preparing the same file again keeps the same player and does not decode it a second time.
    audio.prepare(tone);
    EXPECT_EQ(audio.preparedPlayer(), prepared) << "one is enough";
    EXPECT_FALSE(audio.isPreparing()) << "decoded once";
    const double preparedAt = g_server->recordedSeconds();
    // A full second of sink time passes with nothing on it, so preparing alone makes no sound.
    ASSERT_TRUE(waitFor([&] { return g_server->recordedSeconds() > preparedAt + 1.0; }, 10000));
    EXPECT_TRUE(bursts(g_server->recording()).empty()) << "not a sample before the play";

    // Set after preparing; the play must use it: 0.8 × 0.3 = 0.24 expected peak, ±0.08.
    audio.setVolume(0.3);
    const AudioStream stream = audio.createStream(tone);
    EXPECT_TRUE(audio.playsReady());
    const auto found = playToEnd(audio, stream, 0);
    ASSERT_EQ(found.size(), 1u) << describe(found).toStdString();
    EXPECT_NEAR(found[0].end - found[0].start, 1.0, 0.3) << "the whole tone";
    EXPECT_NEAR(found[0].peak, 0.8 * 0.3, 0.08) << "the volume set after preparing";
}

// A sound too long to hold in memory, or not yet decoded when it is
// played, plays through the player prepared beside it.
TEST_F(SoundPeerTest, WhatMemoryCannotHoldPlaysThroughThePreparedPlayer) {
    // Half a second's worth of bytes, so the one-second tone cannot be held in memory and must go
    // through the prepared player.
    audio.setLongestReadySound(kBytesPerSecond / 2);
    ASSERT_TRUE(prepareAndWait(audio, tone));
    EXPECT_FALSE(audio.isReadyFor(tone)) << "one second is over the limit";
    const QMediaPlayer *prepared = audio.preparedPlayer();
    audio.setVolume(0.5);
    auto found = playToEnd(audio, audio.createStream(tone), 0);
    EXPECT_FALSE(audio.playsReady());
    EXPECT_EQ(audio.currentPlayer(), prepared);
    ASSERT_EQ(found.size(), 1u) << describe(found).toStdString();
    EXPECT_NEAR(found[0].end - found[0].start, 1.0, 0.3) << "the whole tone";
    // 0.8 × 0.5 = 0.4 expected peak.
    EXPECT_NEAR(found[0].peak, 0.8 * 0.5, 0.08);

    // The limit is restored, so the two-second file is refused only because its decoding has not
    // finished when it is played.
    audio.setLongestReadySound(QtAudioPlayer::kLongestReadySoundBytes);
    const QString other = dir.filePath(QStringLiteral("other.wav"));
    writeTone(other, 2.0);
    audio.prepare(other);
    found = playToEnd(audio, audio.createStream(other), 1);   // at once, still decoding
    EXPECT_FALSE(audio.playsReady());
    ASSERT_EQ(found.size(), 2u) << describe(found).toStdString();
    EXPECT_NEAR(found[1].end - found[1].start, 2.0, 0.3) << describe(found).toStdString();
}

// The decoder gives every shipped format to the stream.
TEST_F(SoundPeerTest, ShippedMp3WavAndWmaPlayFromMemory) {
    // The running burst count; each file must add at least one burst to it.
    size_t before = 0;
    for (const char *name : {"Beep.mp3", "Marimba.wav", "Wind Chimes.wma"}) {
        const QString path = QDir::current().filePath(QStringLiteral("Sounds/") + QString::fromUtf8(name));
        ASSERT_TRUE(prepareAndWait(audio, path)) << name;
        EXPECT_TRUE(audio.isReadyFor(path)) << name;
        const AudioStream stream = audio.createStream(path);
        EXPECT_TRUE(audio.playsReady()) << name;
        const auto found = playToEnd(audio, stream, before);
        EXPECT_GT(found.size(), before) << name << " made no sound";
        before = found.size();
    }
}

// The firing's volume and fade-in on a sound played from memory: it
// rises from silence to the alarm's level.
TEST_F(SoundPeerTest, APreparedAlarmFadesInToItsVolume) {
    // A three-second tone gives the two-second fade room to finish before the play ends.
    writeTone(tone, 3.0);
    ASSERT_TRUE(prepareAndWait(audio, tone));
    fire(add("1", [](TAlarmRecord &r) {
        r.isSoundVolume = true;
        r.SoundVolume = 50;
        r.SoundFade = 2;
    }));
    // The prepared tone is played from memory, not through the player.
    EXPECT_TRUE(audio.playsReady());
    ASSERT_TRUE(waitFor([&] { return soundEnded(); }, 10000));
    const auto found = burstsThenQuiet(*g_server, 1, 0.3, 5000);
    ASSERT_EQ(found.size(), 1u) << describe(found).toStdString();
    EXPECT_NEAR(found[0].peak, 0.8 * 0.5, 0.08) << "the alarm's volume at the end";
    const std::vector<float> all = g_server->recording();
    // Scans the samples between two times in seconds, clamped to the recording's end, for the
    // largest magnitude.
    const auto peakBetween = [&](double from, double to) {
        float peak = 0;
        for (size_t i = size_t(from * kRate); i < std::min(all.size(), size_t(to * kRate)); ++i)
            peak = std::max(peak, std::fabs(all[i]));
        return peak;
    };
    const double start = found[0].start;
    // In the first 0.3 s the fade should still be below half the final peak.
    EXPECT_LT(peakBetween(start, start + 0.3), 0.5f * found[0].peak) << "quiet at first";
    // From 2.2 s on, just past the two-second fade, the level should be near the full peak.
    EXPECT_GT(peakBetween(start + 2.2, found[0].end), 0.9f * found[0].peak) << "full after the fade";
    EXPECT_DOUBLE_EQ(audio.volume(), 1.0) << "restored after the play";
}

TEST_F(SoundPeerTest, OkStopsAPreparedSoundAtOnce) {
    writeTone(tone, 3.0);
    ASSERT_TRUE(prepareAndWait(audio, tone));
    fire(add("1", [](TAlarmRecord &r) { r.SoundSetting = 1; }));
    EXPECT_TRUE(audio.playsReady());
    ASSERT_TRUE(waitFor([&] { return firstBurstLasted(*g_server, 0.3); }, 5000));
    const double pressedAt = g_server->recordedSeconds();
    ASSERT_EQ(popups.size(), 1);
    popups[0]->findChild<QPushButton *>(QStringLiteral("bOK"))->click();
    // Checked at once after the click: stopping happens within the click, not later in the event
    // loop.
    EXPECT_FALSE(firing->isSoundPlaying());
    ASSERT_TRUE(waitFor([&] { return g_server->recordedSeconds() > pressedAt + 1.6; }, 10000));
    const auto found = bursts(g_server->recording());
    ASSERT_EQ(found.size(), 1u) << describe(found).toStdString();
    // A tighter bound than for the player path, since the play comes from memory.
    EXPECT_LT(found[0].end - pressedAt, 0.5) << "sound " << describe(found).toStdString() << " OK at " << pressedAt;
}

// The alarm's sound was changed, or its file rewritten, after preparing.
TEST_F(SoundPeerTest, AfterPreparingAnotherFileOrTheFileRewrittenPlaysAsItIsAtThePlay) {
    const QString other = dir.filePath(QStringLiteral("other.wav"));
    writeTone(other, 2.0);
    // The tone is prepared, but a different two-second file is played, and that file must be what
    // is heard.
    audio.prepare(tone);
    auto found = playToEnd(audio, audio.createStream(other), 0);
    ASSERT_EQ(found.size(), 1u) << describe(found).toStdString();
    EXPECT_NEAR(found[0].end - found[0].start, 2.0, 0.3) << describe(found).toStdString();

    audio.prepare(tone);
    // Rewritten after preparing; the play must use the three-second version now on disk.
    writeTone(tone, 3.0);
    found = playToEnd(audio, audio.createStream(tone), 1);
    ASSERT_EQ(found.size(), 2u) << describe(found).toStdString();
    EXPECT_NEAR(found[1].end - found[1].start, 3.0, 0.3) << "the file as rewritten: " << describe(found).toStdString();
}

// While one alarm plays, the next one's player is made: the play goes on
// to its end, heard whole.
TEST_F(SoundPeerTest, PreparingDuringAPlayLeavesItPlaying) {
    writeTone(tone, 2.0);
    bool ended = false;
    const AudioStream stream = audio.createStream(tone);
    ASSERT_TRUE(audio.play(stream));
    audio.notifyAtEnd(stream, [&ended] { ended = true; });
    ASSERT_TRUE(waitFor([&] { return firstBurstLasted(*g_server, 0.3); }, 5000));
    // Preparing starts after 0.3 s of sound, while the two-second play is under way.
    audio.prepare(tone);
    ASSERT_TRUE(waitFor([&] { return ended; }, 10000));
    const auto found = burstsThenQuiet(*g_server, 1, 0.3, 5000);
    ASSERT_EQ(found.size(), 1u) << describe(found).toStdString();
    EXPECT_NEAR(found[0].end - found[0].start, 2.0, 0.3) << describe(found).toStdString();
}

// The running program's path: the core's collection, its monitor tick,
// the real clock, the popup, the store.
TEST_F(SoundPeerTest, RunningProgramFiresOnTimeSnoozesAndStores) {
    // Power requests of the wired program must never reach a real bus.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/tikvane-test-bus");
    // A temporary config folder keeps the core's settings and store away from the user's.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    qputenv("TIKVANE_COMMON_DIR", config.path().toUtf8());
    AppCore core(QDir::currentPath(), AlarmPlatform{&SystemClock::instance(), &wake, nullptr});
    // The firing belongs to the core; the QPointer check at the end confirms it survives Exit.
    AlarmFiring *owner = &WireFiring(core);
    QList<QPointer<TfrmOnAlarm>> shown;
    qint64 popupAtMs = 0;
    owner->PopupShown = [&](TfrmOnAlarm *p) {
        popupAtMs = QDateTime::currentMSecsSinceEpoch();
        shown << p;
    };
    core.InitForControls();
    ASSERT_TRUE(core.isAudioReady);

    // Due 2.5 s ahead, so the core's own monitor tick has to notice and fire it.
    const QDateTime due = QDateTime::currentDateTime().addMSecs(2500);
    auto r = record(QStringLiteral("424242"), atOnce);
    r->DateTimeAlarm = FromQDateTime(due);
    r->MessageAlarm = QStringLiteral("Tea is ready");
    r->isEnableSound = true;
    r->SoundFileName = QStringLiteral("Beep.mp3");
    r->SoundSetting = 0;
    r->SoundTimes = 2;
    r->SoundPause = 1;
    core.alarms().AddAlarm(*r);

    qint64 bytesAtDue = -1;
    // Notes the sink's byte count at the due moment, turning wall-clock due time into sink time:
    // bytesAtDue / kBytesPerSecond seconds.
    QTimer::singleShot(int(QDateTime::currentDateTime().msecsTo(due)), [&] { bytesAtDue = g_server->recordedBytes(); });
    ASSERT_TRUE(waitFor([&] { return !shown.isEmpty(); }, 8000));
    ASSERT_TRUE(waitFor([&] { return owner->iAlarmSoundTimes == 0; }, 8000));
    const auto found = burstsThenQuiet(*g_server, 2, 0.3, 8000);
    ASSERT_GE(found.size(), 2u) << "Beep.mp3 twice: " << describe(found).toStdString();
    ASSERT_GE(bytesAtDue, 0);
    const double toPopup = (popupAtMs - due.toMSecsSinceEpoch()) / 1000.0;
    // Seconds from due to the first burst, both on the sink's clock.
    const double toSound = found[0].start - double(bytesAtDue) / kBytesPerSecond;
    std::printf("due -> popup shown: %.3f s; due -> sound on the sink: %.3f s\n", toPopup, toSound);
    // Written into GoogleTest's result output as well as printed.
    RecordProperty("due_to_popup_ms", int(toPopup * 1000));
    RecordProperty("due_to_sound_ms", int(toSound * 1000));
    EXPECT_GE(toPopup, 0);
    EXPECT_LT(toPopup, 3.0);
    EXPECT_LT(toSound, 4.0);

    TfrmOnAlarm *popup = shown[0];
    // Chooses the ten-minute snooze before OK, so OK stores the reminder.
    popup->findChild<QAction *>(QStringLiteral("pmi10min"))->trigger();
    const TDateTime pressed = FromQDateTime(QDateTime::currentDateTime());
    popup->findChild<QPushButton *>(QStringLiteral("bOK"))->click();
    QFile raw(core.paths.FileNameAlarms);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray text = raw.readAll();
    const QRegularExpression key(QStringLiteral("DateTimeAlarmRemind=([0-9.]+)"));
    // The value is a TDateTime in days, so 5.0 / 86400 in the check below is five seconds.
    const double remind = key.match(QString::fromUtf8(text)).captured(1).toDouble();
    EXPECT_NEAR(remind, pressed + 10 * kMinute, 5.0 / 86400) << "the snooze is in the store:\n"
                                                              << text.toStdString();
    QPointer<AlarmFiring> alive(owner);
    // Exit is allowed to shut the core down; the firing object must outlive that.
    core.Exit();
    EXPECT_FALSE(alive.isNull()) << "the firing lives as long as the core";
}

// Last: the server is gone afterwards.
TEST_F(SoundPeerTest, ServerDyingMidPlayNeitherCrashesNorHangs) {
    writeTone(tone, 3.0);
    fire(add("1", [](TAlarmRecord &r) { r.SoundSetting = 1; }));
    ASSERT_TRUE(waitFor([&] { return !bursts(g_server->recording()).empty(); }, 5000));
    // A decoded stream is open as well, so losing the server is seen both by the playing sound and
    // by the prepared one.
    ASSERT_TRUE(prepareAndWait(audio, tone));   // a stream open for the next play, too
    ASSERT_TRUE(audio.isReadyFor(tone));
    g_server->killServer();
    QTest::qWait(1500);   // the player may learn of it meanwhile, or not
    // After 1.5 s the open stream is expected to have noticed the server is gone.
    EXPECT_FALSE(audio.isReadyFor(tone)) << "the open stream learnt that the server is gone";
    // A hang would be a client library's timeout: many seconds.
    QElapsedTimer t;
    t.start();
    // A new play on a dead server must return quickly rather than block.
    firing->PlayAlarmSound(tone);
    const qint64 playTook = t.elapsed();
    QTest::qWait(200);
    t.restart();
    // popups[0] exists because the fired alarm showed its popup.
    popups[0]->findChild<QPushButton *>(QStringLiteral("bOK"))->click();
    // Play and OK together must take under five seconds; a client library's timeout would take
    // longer.
    EXPECT_LT(playTook + t.elapsed(), 5000);
    EXPECT_FALSE(firing->isSoundPlaying());
}

} // namespace
} // namespace tikvane::test

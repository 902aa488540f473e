// The editor's preview on a real sound server: a private PulseAudio with a
// null sink, recorded. The preview plays through the firing's player as
// the program wires it.

#include "editorfixture.h"
#include "firing/alarmfiring.h"
#include "firing/audio_qt.h"
#include "firing/soundpeer.h"

#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

namespace tikvane::test {
namespace {

// Plays the editor's sound preview through a real audio player onto a private sound server, then
// checks what its recording heard. SetUp builds an AlarmFiring on a QtAudioPlayer and gives the
// editor three callbacks that forward play, stop and is-playing to that firing. It also routes the
// firing's end-of-sound back to the editor's soundEnded. Recording starts last. The tests wait on
// the recording and compare burst start and end times against the recorded-seconds mark taken when
// stop or close happened.
SoundServer *&g_server = sharedSoundServer();
// Kept only so the registration runs during static initialisation; gtest owns the environment and
// runs its SetUp before any test.
const auto *const kEnvironment = ::testing::AddGlobalTestEnvironment(new SoundServerEnvironment);

class PreviewSound : public EditorTest {
protected:
    QtAudioPlayer audio;
    std::unique_ptr<AlarmFiring> firing;
    std::unique_ptr<TfrmAlarmDialog> wired;
    QString tone;

    void SetUp() override {
        // Checked before EditorTest::SetUp, so a missing server fails the test without building
        // the fixture.
        ASSERT_TRUE(g_server && g_server->ready) << "the private sound server did not start";
        EditorTest::SetUp();
        ASSERT_TRUE(audio.init()) << "the sound server's output is not visible";
        firing = std::make_unique<AlarmFiring>(FiringServices{&audio, nullptr, nullptr, {}}, core->OldVolume, sounds());
        // The editor as the wiring makes it.
        AlarmSoundPreview preview{
            [this](const QString &file) { firing->PlayAlarmSound(file); },
            [this] { firing->StopAlarmSound(); },
            [this] { return firing->isSoundPlaying(); },
        };
        wired = std::make_unique<TfrmAlarmDialog>(*core, std::move(preview));
        wired->setEnvironment(environment());
        wired->InitForControls();
        // Set after the editor exists, because the hook calls it; it is what turns the button back
        // from stop to play when a file ends.
        firing->SoundEndedHook = [this] { wired->soundEnded(); };
        tone = config.filePath(QStringLiteral("tone.wav"));
        // Three seconds is longer than a 1.6-second wait plus the 2-second bound in the tests, so
        // a shorter burst shows the play was cut off, not played out.
        writeTone(tone, 3.0);
        wired->NewAlarmShow(false);
        wired->PageControl->setCurrentWidget(wired->soundTab());
        wired->soundTab()->SetSoundEnabled(true);
        // Started after the editor is open and sound is on, so the recording holds only what a
        // test plays.
        g_server->startRecording();
    }
    void TearDown() override {
        // Null when the first check in SetUp failed.
        if (g_server)
            g_server->stopRecording();
        // The editor goes before the firing, because its preview callbacks call into the firing.
        wired.reset();
        firing.reset();
        audio.release();
        EditorTest::TearDown();
    }
    SoundTab *sound() const { return wired->soundTab(); }
};

TEST_F(PreviewSound, DoubleClickOnTheListIsHeard) {
    sound()->selectSound(QStringLiteral("Marimba.wav"));
    emit sound()->lvSound->itemDoubleClicked(sound()->lvSound->currentItem());
    EXPECT_FALSE(sound()->showsStopPicture());
    ASSERT_TRUE(waitFor([&] { return !bursts(g_server->recording()).empty(); }, 5000)) << "nothing on the sink";
    // Ten seconds allows the list sound to play out before the volume mark is checked.
    ASSERT_TRUE(waitFor([&] { return !firing->isSoundPlaying(); }, 10000));
    EXPECT_EQ(core->OldVolume, kNoVolumeMark);
}

TEST_F(PreviewSound, ThePlayButtonStartsAndStopsAnOwnFile) {
    sound()->edAlarmSound->setText(tone);
    sound()->bPlay->click();
    EXPECT_TRUE(sound()->showsStopPicture());
    ASSERT_TRUE(waitFor([&] { return firstBurstLasted(*g_server, 0.3); }, 5000)) << "nothing on the sink";
    const double pressedAt = g_server->recordedSeconds();
    sound()->bPlay->click();
    EXPECT_FALSE(sound()->showsStopPicture());
    // Waiting 1.6 s past the press gives any sound that kept playing time to reach the recording.
    // For example, pressed at 0.5 s on the recording: the single burst must end before 1.5 s and
    // last under 2 s of the 3 s tone.
    ASSERT_TRUE(waitFor([&] { return g_server->recordedSeconds() > pressedAt + 1.6; }, 10000));
    const auto found = bursts(g_server->recording());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_LT(found[0].end - pressedAt, 1.0) << "stopped when pressed";
    EXPECT_LT(found[0].end - found[0].start, 2.0) << "cut off mid-play";
}

TEST_F(PreviewSound, TheEndOfAPlayPutsThePlayPictureBack) {
    const QString shortTone = config.filePath(QStringLiteral("short.wav"));
    // Half a second, so the play ends by itself well within the 8-second wait below.
    writeTone(shortTone, 0.5);
    sound()->edAlarmSound->setText(shortTone);
    sound()->bPlay->click();
    EXPECT_TRUE(sound()->showsStopPicture());
    ASSERT_TRUE(waitFor([&] { return !sound()->showsStopPicture(); }, 8000)) << "the button still shows stop";
    EXPECT_FALSE(bursts(g_server->recording()).empty());
}

TEST_F(PreviewSound, ClosingTheEditorSilencesThePreview) {
    sound()->edAlarmSound->setText(tone);
    sound()->bPlay->click();
    ASSERT_TRUE(waitFor([&] { return firstBurstLasted(*g_server, 0.3); }, 5000));
    const double closedAt = g_server->recordedSeconds();
    wired->reject();
    // Same timing as the stop button: closing with reject must end the burst within a second of
    // closedAt.
    ASSERT_TRUE(waitFor([&] { return g_server->recordedSeconds() > closedAt + 1.6; }, 10000));
    const auto found = bursts(g_server->recording());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_LT(found[0].end - closedAt, 1.0) << "silenced when closed";
    EXPECT_LT(found[0].end - found[0].start, 2.0) << "cut off mid-play";
}

} // namespace
} // namespace tikvane::test

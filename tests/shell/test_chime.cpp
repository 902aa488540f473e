// The hourly chime under an injected clock.

#include "shell/hourlychime.h"
#include "support/fakeclock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tikvane;
using namespace tikvane::test;

namespace {

// Members are built in declaration order, so settings and clock exist before chime takes
// references to them in its initializer.
class ChimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Sounds are recorded in played instead of being played, so tests count chimes by list
        // size.
        chime.PlayAlarmSound = [this](const QString &f) { played << f; };
    }
    // One tick per second from now for `seconds`.
    void run(int seconds) {
        // The test calls the timer handler directly after each step, so the timing depends only on
        // FakeClock and never on a running event loop.
        for (int i = 0; i < seconds; ++i) {
            clock.advanceSeconds(1);
            chime.TimerChimesTimer();
        }
    }
    TSettings settings;
    FakeClock clock;
    THourlyChime chime{settings, clock};
    QStringList played;
};

TEST_F(ChimeTest, NextChimeTimeIsTheStartOfTheNextHour) {
    // A time exactly on the hour still moves to the next hour (10:00:00 gives 11:00), and 23:59
    // crosses into the next day's 0:00.
    struct Case { int h, mi, s, ms; TDateTime expected; } cases[] = {
        {10, 0, 0, 0, EncodeDateTime(2024, 5, 24, 11)},
        {10, 59, 59, 999, EncodeDateTime(2024, 5, 24, 11)},
        {23, 59, 0, 0, EncodeDateTime(2024, 5, 25, 0)},
    };
    for (const auto &c : cases) {
        clock.set(2024, 5, 24, c.h, c.mi, c.s, c.ms);
        chime.NextChimeTime();
        EXPECT_NEAR(chime.dtChimeTime, c.expected, kSecond / 1000) << c.h << ":" << c.mi;
    }
}

TEST_F(ChimeTest, SwitchedOnBeforeTheHourPlaysOnceAtTheFirstTickAfterIt) {
    settings.HourlySound = "Chime.mp3";
    clock.set(2024, 5, 24, 10, 59, 59);
    chime.chbHourlyChimeClick(true);
    EXPECT_TRUE(chime.TimerChimes.isActive());
    EXPECT_EQ(chime.TimerChimes.interval(), 1000);
    EXPECT_TRUE(settings.Chimes);
    EXPECT_TRUE(played.isEmpty());          // never at once
    clock.advanceSeconds(0.5);              // 10:59:59.5
    chime.TimerChimesTimer();
    EXPECT_TRUE(played.isEmpty());
    // 0.5 s plus 0.6 s past 10:59:59 reaches 11:00:00.1, the first tick past the hour.
    clock.advanceSeconds(0.6);              // 11:00:00.1
    chime.TimerChimesTimer();
    EXPECT_EQ(played, QStringList{"Chime.mp3"});
    // 3599 one-second ticks from 11:00:00.1 end at 11:59:59.1; two more pass 12:00:00.1, which
    // chimes.
    run(3599);                              // to 12:00:00 minus a little
    EXPECT_EQ(played.size(), 1);
    run(2);
    EXPECT_EQ(played.size(), 2);
}

TEST_F(ChimeTest, ClockSetForwardChimesAtOnceThenFollowsTheNewHours) {
    clock.set(2024, 5, 24, 10, 20, 0);
    chime.chbHourlyChimeClick(true);
    clock.set(2024, 5, 24, 14, 40, 0);      // jumped past 11:00
    // Several hours were skipped, yet only one chime plays, and the next one falls due at 15:00.
    chime.TimerChimesTimer();
    EXPECT_EQ(played.size(), 1);
    // 19 min 30 s after 14:40 is 14:59:30; 31 more ticks pass 15:00.
    run(60 * 19 + 30);                      // 14:59:30
    EXPECT_EQ(played.size(), 1);
    run(31);
    EXPECT_EQ(played.size(), 2);
}

TEST_F(ChimeTest, ClockSetBackSkipsTheRepeatedHour) {
    clock.set(2024, 5, 24, 10, 30, 0);
    chime.chbHourlyChimeClick(true);        // due at 11:00
    run(60 * 30 + 2);                       // 11:00:02: chimes, next due 12:00
    ASSERT_EQ(played.size(), 1);
    // The chime is already due at 12:00, so when 11:00 comes round again nothing plays; 70 min
    // less 2 s from 10:50 is 11:59:58, and 4 more ticks pass 12:00.
    clock.set(2024, 5, 24, 10, 50, 0);      // set back: 11:00 comes again
    run(60 * 70 - 2);                       // to 11:59:58
    EXPECT_EQ(played.size(), 1);
    run(4);
    EXPECT_EQ(played.size(), 2);
}

TEST_F(ChimeTest, SwitchingOffStopsTheTimer) {
    clock.set(2024, 5, 24, 10, 30, 0);
    chime.chbHourlyChimeClick(true);
    chime.chbHourlyChimeClick(false);
    EXPECT_FALSE(chime.TimerChimes.isActive());
    EXPECT_FALSE(settings.Chimes);
}

// Start does nothing until settings.Chimes is on; when it is on, it also sets the next due time.
TEST_F(ChimeTest, StartRunsOnlyWhenTheSettingIsOn) {
    chime.Start();
    EXPECT_FALSE(chime.TimerChimes.isActive());
    settings.Chimes = true;
    clock.set(2024, 5, 24, 10, 30, 0);
    chime.Start();
    EXPECT_TRUE(chime.TimerChimes.isActive());
    EXPECT_NEAR(chime.dtChimeTime, EncodeDateTime(2024, 5, 24, 11), kSecond / 1000);
}

// A file inside the sounds folder is stored as a bare name and any other file as a full path.
// bOpenSoundClick returns false, leaving the setting as it was, when the dialog is cancelled
// (empty answer) or the chosen file does not exist.
TEST_F(ChimeTest, ChosenSoundIsABareNameInTheSoundsFolderAndAFullPathElsewhere) {
    QTemporaryDir dir;
    const QString sounds = dir.path() + "/Sounds/";
    QDir().mkpath(sounds);
    QDir().mkpath(dir.path() + "/Other");
    for (const QString &f : {sounds + "Chime.mp3", dir.path() + "/Other/Bell.wav"}) {
        QFile file(f);
        // The files are left empty because they only need to exist.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(ChimeSoundSetting(sounds + "Chime.mp3", sounds), "Chime.mp3");
    EXPECT_EQ(ChimeSoundSetting(dir.path() + "/Other/Bell.wav", sounds), dir.path() + "/Other/Bell.wav");

    chime.PathSounds = sounds;
    QString askedFolder;
    QString answer = sounds + "Chime.mp3";
    chime.chooseFile = [&](QWidget *, const QString &folder) { askedFolder = folder; return answer; };
    settings.HourlySound = "old.mp3";
    EXPECT_TRUE(chime.bOpenSoundClick(nullptr));
    EXPECT_EQ(askedFolder, sounds);
    EXPECT_EQ(settings.HourlySound, "Chime.mp3");
    answer = dir.path() + "/Other/Bell.wav";
    EXPECT_TRUE(chime.bOpenSoundClick(nullptr));
    EXPECT_EQ(settings.HourlySound, dir.path() + "/Other/Bell.wav");
    answer.clear();                          // cancelled
    EXPECT_FALSE(chime.bOpenSoundClick(nullptr));
    answer = sounds + "missing.mp3";
    EXPECT_FALSE(chime.bOpenSoundClick(nullptr));
    EXPECT_EQ(settings.HourlySound, dir.path() + "/Other/Bell.wav");
}

} // namespace

// The firing logic against recording services: plays, pauses, volume,
// fade-in, actions, and the popup's answers reaching the collection.

#include "alarms/alarmfixture.h"
#include "app/displaylocale.h"
#include "app/runtimestrings.h"
#include "firing/onalarm.h"
#include "firing/ringingsession.h"
#include "firing/soundpreparer.h"
#include "platform/ringingdesktop.h"
#include "firingfakes.h"
#include "support/manualtimers.h"

#include <QAction>
#include <QDir>
#include <QPushButton>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QToolButton>

namespace tikvane::test {
namespace {

// A percentage cut down to a 16-bit channel step: int(0.30 * 65535) is 19660, so the player gets
// 19660 / 65535, a little under 0.30.
constexpr double kLevel30 = double(int(0.30 * 65535)) / 65535;

// Wires one AlarmFiring to the fakes and the fixture's hand-set clock. Its timers are
// ManualTimers, so pauses, fades and slides move only as far as a test advances them.
class FiringTest : public AlarmFixture {
protected:
    ManualTimers timers;   // pauses, fades and the popups' slides
    FakeAudioPlayer audio;
    RecordingSystemPower system;
    // Power codes go through the real TPowerActions, so they reach RecordingSystemPower as text
    // lines.
    TPowerActions power{system};
    RecordingOpener opener;
    int unmutes = 0;
    // Handed to the firing; tests expect it to read kNoVolumeMark again once the user's level has
    // been restored.
    quint32 oldVolume = kNoVolumeMark;
    QString sounds;
    std::unique_ptr<AlarmFiring> firing;
    // QPointer turns null when a popup is destroyed, so a list entry for a closed popup does not
    // dangle.
    QList<QPointer<TfrmOnAlarm>> popups;
    QStringList edits;

    void SetUp() override {
        AlarmFixture::SetUp();
        // Two small files are enough: the firing only needs them to exist, and the fake player
        // never reads them.
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Sounds")));
        sounds = dir.filePath(QStringLiteral("Sounds")) + QLatin1Char('/');
        for (const char *name : {"Alarm.mp3", "Other.wav"}) {
            QFile f(sounds + QLatin1String(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("sound");
        }
        // The unmute hook just counts calls, so a test can check the speakers were asked to
        // unmute.
        FiringServices services{&audio, &power, &opener, [this] { ++unmutes; }, &timers, &clock};
        firing = std::make_unique<AlarmFiring>(services, oldVolume, sounds);
        firing->alarms = alarms.get();
        firing->PopupShown = [this](TfrmOnAlarm *p) { popups << p; };
        firing->EditAlarmShow = [this](const QString &id) { edits << id; };
    }
    void TearDown() override {
        // The firing goes first; delivering DeferredDelete then destroys objects queued with
        // deleteLater before the next test starts.
        firing.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A once alarm due tomorrow, with its sound on.
    QString add(const QString &id, const std::function<void(TAlarmRecord &)> &edit) {
        // Starts from the shared once alarm due 11 June 2024 at 08:00 with Alarm.mp3, then lets
        // each test change what it needs.
        auto r = SoundingOnceAlarm(id, QStringLiteral("Alarm.mp3"));
        edit(*r);
        alarms->AddAlarm(*r);
        return id;
    }
    // One firing on its own (the go of firings it belongs to is over).
    void fire(const QString &id) {
        // Lets work the firing queued run before the test checks anything.
        firing->HandleAlarm(id);
        QCoreApplication::processEvents();
    }

    template <typename T>
    T *control(TfrmOnAlarm *popup, const char *name) {
        // Controls are looked up by object name; a missing one is reported with that name.
        T *c = popup->findChild<T *>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    void choose(TfrmOnAlarm *popup, const char *item) { control<QAction>(popup, item)->trigger(); }
    void pressOk(TfrmOnAlarm *popup) { control<QPushButton>(popup, "bOK")->click(); }
    // The monitor hands what is due to the firing, as the program wires it.
    void monitorFires() {
        // Each alarm the monitor hands over is logged as "alarm:ID" in `events`, which tests count
        // and order.
        alarms->FOnAlarm = [this](const QString &id) {
            events << QStringLiteral("alarm:") + id;
            firing->HandleAlarm(id);
        };
    }
    // What the popup shows in its labels, as a user reads it.
    static QStringList shownLabels(TfrmOnAlarm *popup) {
        QStringList out;
        // Only labels that are visible and hold text count, so hidden or empty labels never show
        // up in comparisons.
        for (const QLabel *label : popup->findChildren<QLabel *>())
            if (label->isVisible() && !label->text().isEmpty())
                out << label->text();
        return out;
    }
};

TEST_F(FiringTest, CountedPlaysWaitThePauseBetweenThemAndRestoreTheVolumeAtTheEnd) {
    fire(add("1", [](TAlarmRecord &r) {
        r.SoundTimes = 3;
        r.SoundPause = 2;
        r.isSoundVolume = true;
        r.SoundVolume = 30;
    }));
    // The stored bare name is joined to the Sounds folder, and one stream serves all three plays.
    EXPECT_EQ(audio.created, QStringList{sounds + "Alarm.mp3"});
    EXPECT_EQ(audio.plays, 1);
    EXPECT_NEAR(audio.level, kLevel30, 1e-9);

    // The end of play 1 starts the 2 s pause; at 2000 ms there is still one play, and the next
    // millisecond brings the second.
    audio.finishPlay();
    timers.advance(2000);
    EXPECT_EQ(audio.plays, 1) << "the pause is two seconds";
    timers.advance(1);
    EXPECT_EQ(audio.plays, 2);
    EXPECT_NEAR(audio.level, kLevel30, 1e-9) << "the custom level holds between plays";

    audio.finishPlay();
    timers.advance(2001);
    EXPECT_EQ(audio.plays, 3);
    audio.finishPlay();
    // After the third play no pause timer is started, so a full minute passes with no fourth play.
    timers.advance(60000);
    EXPECT_EQ(audio.plays, 3);
    EXPECT_EQ(audio.prepared, QStringList(2, sounds + "Alarm.mp3")) << "made ready in each pause, none after the last";
    EXPECT_EQ(timers.activeCount(), 0);
    EXPECT_DOUBLE_EQ(audio.level, 1.0);
    EXPECT_EQ(oldVolume, kNoVolumeMark);
}

// The sound of the next due alarm is made ready shortly before its time.
class SoundAheadTest : public FiringTest {
protected:
    void SetUp() override {
        FiringTest::SetUp();
        monitorFires();
        firing->PrepareSoundsAhead();
    }
    // TDateTime counts in days, so seconds are divided by 86400; in(60) is one minute after the
    // start.
    TDateTime in(double seconds) const { return start + seconds / 86400; }
    // The hand-set clock and the timers move on together.
    void pass(qint64 ms) {
        // Clock and timers move together, so a timer that fires sees the matching clock time.
        clock.advanceSeconds(double(ms) / 1000);
        timers.advance(ms);
    }
    // Taken once, when the fixture is built, as the base for every in().
    const TDateTime start = clock.now();
};

TEST_F(SoundAheadTest, TheFirstSoundingAlarmOfTheNextDueTimeIsPreparedALittleBeforeItNeverEarlier) {
    add("silent", [&](TAlarmRecord &r) {
        // "silent" shares the first due time but has no sound, so it is skipped; "second" shares
        // it too but comes after "first"; "after" is one second later.
        r.DateTimeAlarm = in(60);
        r.isEnableSound = false;
    });
    add("first", [&](TAlarmRecord &r) {
        r.DateTimeAlarm = in(60);
        r.SoundFileName = "Other.wav";
    });
    add("second", [&](TAlarmRecord &r) { r.DateTimeAlarm = in(60); });
    add("after", [&](TAlarmRecord &r) { r.DateTimeAlarm = in(61); });
    ASSERT_EQ(alarms->monitor().NextDueTime(), in(60));

    // Stops one millisecond short of due time minus the lead; pass(2) then crosses that point.
    pass(60000 - SoundPreparer::kLeadMs - 1);
    EXPECT_TRUE(audio.prepared.isEmpty()) << "not before the lead time";
    pass(2);
    EXPECT_EQ(audio.prepared, QStringList{sounds + "Other.wav"});
    EXPECT_EQ(audio.plays, 0) << "preparing plays nothing";
    EXPECT_TRUE(audio.created.isEmpty());
}

TEST_F(SoundAheadTest, FollowsTheNextDueTimeAsItChangesAndPlaysTheAlarmsSoundAsItIsAtItsTime) {
    add("later", [&](TAlarmRecord &r) { r.DateTimeAlarm = in(60); });
    // "sooner" arrives after a second, due at 10 s, and becomes the next due time in place of the
    // 60 s alarm.
    pass(1000);
    add("sooner", [&](TAlarmRecord &r) {
        r.DateTimeAlarm = in(10);
        r.SoundFileName = "Other.wav";
    });
    pass(5999);
    EXPECT_TRUE(audio.prepared.isEmpty());
    // 7001 ms in total, just past ten seconds minus the lead, so preparing followed the new next
    // due time.
    pass(2);
    ASSERT_EQ(audio.prepared, QStringList{sounds + "Other.wav"});

    // Its sound changed after it was prepared: the new one plays.
    TAlarmRecord edited = *alarms->Find("sooner");
    edited.SoundFileName = "Alarm.mp3";
    ASSERT_TRUE(alarms->EditAlarm(edited).done());
    // 10001 ms, past the 10 s due time, so the next check fires "sooner" with the sound its record
    // holds now.
    pass(3000);
    alarms->CheckAlarms();
    ASSERT_EQ(events.count("alarm:sooner"), 1);
    EXPECT_EQ(audio.created, QStringList{sounds + "Alarm.mp3"});
    EXPECT_EQ(audio.plays, 1);

    // Then the later one, in its turn.
    audio.finishPlay();
    // 56001 ms in total, still before the lead for the 60 s alarm; the next second crosses it.
    pass(46000);
    EXPECT_EQ(audio.prepared.size(), 1);
    pass(1000);
    EXPECT_EQ(audio.prepared, QStringList({sounds + "Other.wav", sounds + "Alarm.mp3"}));
}

TEST_F(SoundAheadTest, NothingIsPreparedForAnAlarmDeletedOrWithoutSound) {
    add("gone", [&](TAlarmRecord &r) { r.DateTimeAlarm = in(20); });
    add("mute", [&](TAlarmRecord &r) {
        r.DateTimeAlarm = in(30);
        r.isEnableSound = false;
    });
    add("sounding", [&](TAlarmRecord &r) {
        r.DateTimeAlarm = in(40);
        r.SoundFileName = "Other.wav";
    });
    ASSERT_TRUE(alarms->DeleteAlarm("gone").done());
    // Forty-five one-second ticks pass all three due times at 20, 30 and 40 s.
    for (int second = 0; second < 45; ++second) {
        pass(1000);
        alarms->CheckAlarms();   // the monitor's tick
    }
    // The mute alarm still fires, but neither it nor the deleted one gets a sound prepared or
    // played.
    EXPECT_EQ(events.count("alarm:mute"), 1);
    EXPECT_EQ(audio.prepared, QStringList{sounds + "Other.wav"});
    EXPECT_EQ(audio.created, QStringList{sounds + "Other.wav"});
}

TEST_F(FiringTest, TheSoundIsUnderWayBeforeThePopupIsBuilt) {
    int playsAtPopup = -1;
    // Replaces the fixture's hook so it records how many plays have started when the popup is
    // built.
    firing->PopupShown = [&](TfrmOnAlarm *) { playsAtPopup = audio.plays; };
    fire(add("1", [](TAlarmRecord &) {}));
    EXPECT_EQ(playsAtPopup, 1);
}

TEST_F(FiringTest, UntilClosedRepeatsUntilOkWhichStopsAtOnceEvenMidPlay) {
    fire(add("1", [](TAlarmRecord &r) { r.SoundSetting = 1; }));
    // SoundSetting 1 switches from counted plays to playing until the popup is answered.
    ASSERT_EQ(firing->iAlarmSoundTimes, kRepeatUntilClosed);
    for (int i = 2; i <= 5; ++i) {
        audio.finishPlay();
        // With a 0 s pause the next play starts on the next millisecond.
        timers.advance(1);   // a pause of 0 s
        ASSERT_EQ(audio.plays, i);
    }
    ASSERT_TRUE(audio.playing);
    ASSERT_EQ(popups.size(), 1);
    pressOk(popups[0]);
    EXPECT_FALSE(audio.playing);
    EXPECT_FALSE(firing->TimerSoundPause->isActive());
    // An end reported after OK must find no end callback and no pause timer to restart.
    audio.finishPlay();   // a late end must not start another round
    timers.advance(60000);
    EXPECT_EQ(audio.plays, 5);
}

TEST_F(FiringTest, OkDuringThePauseCancelsTheNextPlay) {
    fire(add("1", [](TAlarmRecord &r) {
        r.SoundSetting = 1;
        r.SoundPause = 1;
    }));
    audio.finishPlay();
    // Half-way through the 1 s pause, so the next play is still pending when OK is pressed.
    timers.advance(500);
    ASSERT_TRUE(firing->TimerSoundPause->isActive());
    pressOk(popups[0]);
    timers.advance(60000);
    EXPECT_EQ(audio.plays, 1);
}

TEST_F(FiringTest, FadeInRisesFromZeroToTheVolumeInTenthSecondSteps) {
    fire(add("1", [](TAlarmRecord &r) {
        r.isSoundVolume = true;
        r.SoundVolume = 50;
        r.SoundFade = 1;
        r.SoundSetting = 1;
    }));
    // SetVolumePercent(0) at the start, then one step per tick: 0, 5, ... 50.
    ASSERT_EQ(audio.volumes.size(), 1);
    EXPECT_DOUBLE_EQ(audio.volumes[0], 0.0);
    // 50 % over 1 s is 5 % per 100 ms tick; ticks k = 0 to 10 give 0, 5, ... 50, after the first 0
    // set at the start.
    for (int k = 0; k <= 10; ++k) {
        timers.advance(99);
        EXPECT_EQ(audio.volumes.size(), k + 1) << "no step before a tenth of a second";
        timers.advance(1);
        ASSERT_EQ(audio.volumes.size(), k + 2);
        // Each step is cut down to a 16-bit channel value, like kLevel30.
        EXPECT_NEAR(audio.volumes.last(), double(int(k * 5 / 100.0 * 65535)) / 65535, 1e-9) << k;
    }
    timers.advance(60000);
    EXPECT_EQ(audio.volumes.size(), 12) << "10 x fade + 1 ticks, then the fade is over";
    EXPECT_FALSE(firing->TimerFadeIn->isActive());
}

// Turns a percentage into the level the player gets after the 16-bit cut.
TEST_F(FiringTest, FadeStepIsTheVolumeSpreadOverTheFadeTime) {
    const auto percent = [](int p) { return double(int(p / 100.0 * 65535)) / 65535; };
    fire(add("1", [](TAlarmRecord &r) {
        r.isSoundVolume = true;
        r.SoundVolume = 80;
        r.SoundFade = 5;
    }));
    EXPECT_DOUBLE_EQ(audio.level, 0.0);
    // 80 % over 5 s is 1.6 % per tick; by 2600 ms 26 ticks have run, the first at 0 %, then 25 ×
    // 1.6 = 40 %.
    timers.advance(2600);   // 0 % at the first tick, then 1.6 % more each tenth of a second
    EXPECT_NEAR(audio.level, percent(40), 1e-9) << "half the volume half-way through";
    // By 5100 ms 51 ticks have run: 50 × 1.6 = 80 %, and the fade stops there.
    timers.advance(2500);
    EXPECT_NEAR(audio.level, percent(80), 1e-9) << "the whole volume at the end of the fade";
    timers.advance(60000);
    EXPECT_NEAR(audio.level, percent(80), 1e-9);
    EXPECT_FALSE(firing->TimerFadeIn->isActive());
}

TEST_F(FiringTest, FadeWithoutCustomVolumeChangesNothing) {
    // Without a custom volume the fade has no level to rise to, so no timer starts and the level
    // is never touched.
    fire(add("1", [](TAlarmRecord &r) { r.SoundFade = 5; }));
    EXPECT_FALSE(firing->TimerFadeIn->isActive());
    EXPECT_TRUE(audio.volumes.isEmpty());
}

TEST_F(FiringTest, SoundNamesWithASeparatorAreFullPaths) {
    struct Case {
        QString stored;
        QString path;
    } cases[] = {
        {"Alarm.mp3", sounds + "Alarm.mp3"},
        {"/home/u/Music/a.mp3", "/home/u/Music/a.mp3"},
        {"D:\\Music\\a.mp3", "D:\\Music\\a.mp3"},
    };
    // A bare name is joined to the Sounds folder; a name holding either '/' or '\\' is kept as it
    // is.
    for (const Case &c : cases)
        EXPECT_EQ(firing->SoundPath(c.stored), c.path) << c.stored.toStdString();

    // A full path given straight to PlayAlarmSound is not joined to the folder again.
    firing->PlayAlarmSound(sounds + "Other.wav");
    EXPECT_EQ(audio.created.last(), sounds + "Other.wav");
}

TEST_F(FiringTest, MissingOrUnopenableFileGivesSilenceButPopupAndActionsRun) {
    const auto withVolume = [](const QString &file) {
        return [file](TAlarmRecord &r) {
            r.SoundFileName = file;
            r.isSoundVolume = true;
            r.SoundVolume = 30;
            r.isActions = true;
            r.isShutdown = true;
            r.ShutdownAction = pcMonitorOff;
        };
    };
    // A missing file never gets a stream at all.
    fire(add("1", withVolume("Missing.mp3")));
    EXPECT_TRUE(audio.created.isEmpty());
    // From here stream creation fails, so the file exists but nothing plays.
    audio.failCreate = true;
    fire(add("2", withVolume("Alarm.mp3")));
    EXPECT_EQ(audio.plays, 0);
    EXPECT_EQ(popups.size(), 2);
    EXPECT_EQ(system.calls, QStringList({"monitoroff", "monitoroff"}));
    // No play means no end that would restore it: nothing is left changed.
    EXPECT_DOUBLE_EQ(audio.level, 1.0);
    EXPECT_EQ(oldVolume, kNoVolumeMark);
}

// An empty sound name with sound on shows only the popup: no stream, no power request, no file
// opened.
TEST_F(FiringTest, SoundOnWithoutFileShowsThePopupButRunsNeitherSoundNorActions) {
    fire(add("1", [](TAlarmRecord &r) {
        r.SoundFileName.clear();
        r.isActions = true;
        r.isShutdown = true;
        r.ShutdownAction = pcShutDown;
        r.isOpenFile = true;
        r.FileForOpen = QStringLiteral("/usr/bin/true");
    }));
    EXPECT_EQ(popups.size(), 1);
    EXPECT_TRUE(audio.created.isEmpty());
    EXPECT_TRUE(system.calls.isEmpty());
    EXPECT_TRUE(opener.calls.isEmpty());
}

TEST_F(FiringTest, NoPopupWhenTheMessageIsOffAndSpeakersAreUnmutedForSound) {
    // With the message off there is no popup, but the speakers are unmuted once and the sound
    // plays.
    fire(add("1", [](TAlarmRecord &r) { r.MessageEnable = false; }));
    EXPECT_TRUE(popups.isEmpty());
    EXPECT_EQ(unmutes, 1);
    EXPECT_EQ(audio.plays, 1);
}

TEST_F(FiringTest, LaterAlarmWithoutCustomVolumeKeepsTheUsersLevel) {
    fire(add("1", [](TAlarmRecord &r) {
        r.isSoundVolume = true;
        r.SoundVolume = 30;
    }));
    // OK restores the user's level, 1.0, before the second alarm fires.
    pressOk(popups[0]);
    EXPECT_DOUBLE_EQ(audio.level, 1.0);
    audio.volumes.clear();
    // The second alarm has no custom volume, so setVolume is never called.
    fire(add("2", [](TAlarmRecord &) {}));
    EXPECT_TRUE(audio.volumes.isEmpty());
}

TEST_F(FiringTest, OverlappingCustomVolumesRestoreTheUsersLevelNotTheFirstAlarms) {
    fire(add("1", [](TAlarmRecord &r) {
        r.isSoundVolume = true;
        r.SoundVolume = 30;
    }));
    fire(add("2", [](TAlarmRecord &r) {
        r.isSoundVolume = true;
        r.SoundVolume = 60;
    }));
    // Alarm 2 fired while alarm 1's 30 % was set; answering it must bring back 1.0, not 30 %.
    pressOk(popups[1]);
    EXPECT_DOUBLE_EQ(audio.level, 1.0);
}

TEST_F(FiringTest, VolumePercentIsTheSameOn16BitChannels) {
    firing->SetVolumePercent(30);
    // Both 16-bit halves hold 19660: multiplying by 65537 puts one copy in the high half and one
    // in the low half.
    EXPECT_EQ(firing->GetWaveVolume(), quint32(19660) * 65537u);
    // 250 % is capped at the full 0xFFFF in each channel.
    firing->SetVolumePercent(250);   // a hand-edited store: no wrap-around
    EXPECT_EQ(firing->GetWaveVolume(), 0xFFFFFFFFu);
    // Halves 0x8000 and 0xFFFF: the louder, 0xFFFF, sets a full 1.0.
    firing->SetWaveVolume(0x8000FFFFu);   // uneven channels: the louder one
    EXPECT_DOUBLE_EQ(audio.level, 1.0);
}

// Every way of answering the popup, from its snooze menu and Delete box to
// the collection, with the captions the choice leaves. The clock reads
// Monday 10 June 2024, 12:00. "delete" ticks the Delete box.
TEST_F(FiringTest, PopupAnswersReachTheCollection) {
    const QString later = QStringLiteral("Remind me later");
    struct Case {
        const char *name;
        std::vector<const char *> steps;
        QString laterCaption;
        QString okCaption;
        bool deleteTicked;
        // Compared with the record's reminder time; -1 means the record must be gone.
        TDateTime remind;   // 0 = none; -1 = deleted
    } cases[] = {
        {"plain OK acknowledges", {}, later, "OK", false, 0},
        {"a delay snoozes", {"pmi10min"}, "After 10 min", "Postpone", false, At(2024, 6, 10, 12, 10)},
        {"the shortest delay", {"pmi3min"}, "After 3 min", "Postpone", false, At(2024, 6, 10, 12, 3)},
        {"an hour", {"pmi1hour"}, "After 1 hour", "Postpone", false, At(2024, 6, 10, 13, 0)},
        {"days, caption as written", {"pmi4days"}, "After 4 daus", "Postpone", false, At(2024, 6, 14, 12, 0)},
        {"a choice unticks Delete", {"delete", "pmi5days"}, "After 5 days", "Postpone", false, At(2024, 6, 15, 12, 0)},
        {"the later choice wins", {"pmi10min", "pmi06am"}, "at 06:00am", "Postpone", false, At(2024, 6, 11, 6, 0)},
        {"none clears the choice", {"pmi06am", "pmiNone"}, later, "OK", false, 0},
        {"none leaves Delete alone", {"pmi06am", "delete", "pmiNone"}, later, "OK", true, -1},
        {"midnight is a choice", {"pmi12am"}, "at 12:00am", "Postpone", false, At(2024, 6, 11, 0, 0)},
        {"early tomorrow", {"pmi01am"}, "at 01:00am", "Postpone", false, At(2024, 6, 11, 1, 0)},
        {"three in the night", {"pmi03am"}, "at 03:00am", "Postpone", false, At(2024, 6, 11, 3, 0)},
        {"the hour it is now is tomorrow", {"pmi12pm"}, "at 12:00pm", "Postpone", false, At(2024, 6, 11, 12, 0)},
        {"this afternoon", {"pmi06pm"}, "at 06:00pm", "Postpone", false, At(2024, 6, 10, 18, 0)},
        {"late tonight", {"pmi11pm"}, "at 11:00pm", "Postpone", false, At(2024, 6, 10, 23, 0)},
        {"delete wins over a snooze", {"pmi1day", "delete"}, "After 1 day", "Postpone", true, -1},
    };
    int n = 0;
    for (const Case &c : cases) {
        // A new id per case, so each case has its own alarm and popup.
        const QString id = QString::number(++n);
        fire(add(id, [](TAlarmRecord &) {}));
        TfrmOnAlarm *popup = popups.last();
        // "delete" ticks the box; every other step triggers the menu action of that object name.
        for (const char *step : c.steps) {
            if (QByteArray(step) == "delete")
                control<QCheckBox>(popup, "chbDelete")->setChecked(true);
            else
                choose(popup, step);
        }
        EXPECT_EQ(control<QPushButton>(popup, "bRemindLater")->text(), c.laterCaption) << c.name;
        EXPECT_EQ(control<QPushButton>(popup, "bOK")->text(), c.okCaption) << c.name;
        EXPECT_EQ(control<QCheckBox>(popup, "chbDelete")->isChecked(), c.deleteTicked) << c.name;
        pressOk(popup);
        const TAlarmRecord *r = alarms->ReadAlarm(id);
        // The record is gone exactly when the case expects deletion.
        EXPECT_EQ(r == nullptr, c.remind == -1) << c.name;
        if (r) {
            // A remaining record holds the chosen reminder time, or 0 when none was chosen.
            EXPECT_NEAR(r->DateTimeAlarmRemind, c.remind, 1e-9) << c.name;
        }
    }
}

// Fired late by the monitor (more than five seconds after its time), an
// alarm's popup says it was missed; one fired on time says nothing of it.
TEST_F(FiringTest, ALateFiringReachesThePopupAsAMissedAlarm) {
    monitorFires();
    for (const char *id : {"on time", "late"})
        add(QString::fromLatin1(id), [id](TAlarmRecord &r) {
            // Due at 12:01 and at 12:05.
            r.DateTimeAlarm = QByteArray(id) == "late" ? At(2024, 6, 10, 12, 5) : At(2024, 6, 10, 12, 1);
        });
    // Half a second after 12:01, inside the five seconds, so "on time" is not late.
    clock.set(At(2024, 6, 10, 12, 1, 0, 500));
    alarms->CheckAlarms();
    ASSERT_EQ(popups.size(), 1);
    EXPECT_FALSE(shownLabels(popups[0]).contains("MISSED ALARM!")) << shownLabels(popups[0]).join('|').toStdString();

    // Thirty seconds after 12:05, so "late" fires as missed.
    clock.set(At(2024, 6, 10, 12, 5, 30));
    alarms->CheckAlarms();
    ASSERT_EQ(popups.size(), 2);
    EXPECT_TRUE(shownLabels(popups[1]).contains("MISSED ALARM!")) << shownLabels(popups[1]).join('|').toStdString();
    EXPECT_EQ(events.filter("alarm:"), QStringList({"alarm:on time", "alarm:late"}));
}

// A missed alarm's popup tells when it was due; the date too when that was
// another day. One on time tells nothing more.
TEST_F(FiringTest, AMissedAlarmsPopupSaysWhenItWasDue) {
    monitorFires();
    add("today", [](TAlarmRecord &r) { r.DateTimeAlarm = At(2024, 6, 10, 12, 5); });
    add("yesterday", [](TAlarmRecord &r) { r.DateTimeAlarm = At(2024, 6, 10, 23, 50); });
    add("on time", [](TAlarmRecord &r) { r.DateTimeAlarm = At(2024, 6, 11, 8, 0); });
    // At 12:35 only "today" is past due, thirty minutes late, on the same day, so only the time is
    // shown.
    clock.set(At(2024, 6, 10, 12, 35));
    alarms->CheckAlarms();
    const QLocale locale;
    const QString at = RuntimeStrings::text(lng_at) + QLatin1Char(' ');
    // Hours and minutes, as the list shows due times.
    const QString time = HoursAndMinutes(DisplayTimeFormat());
    ASSERT_EQ(popups.size(), 1);
    EXPECT_EQ(shownLabels(popups[0]), QStringList({"MISSED ALARM!", at + locale.toString(QTime(12, 5), time)}));

    // "yesterday", due at 23:50 on 10 June, is fired at 00:20 on 11 June, so its date is shown
    // too.
    clock.set(At(2024, 6, 11, 0, 20));
    alarms->CheckAlarms();
    ASSERT_EQ(popups.size(), 2);
    EXPECT_EQ(shownLabels(popups[1]),
              QStringList({"MISSED ALARM!", at + locale.toString(QDate(2024, 6, 10), QLocale::ShortFormat) +
                                                QLatin1Char(' ') + locale.toString(QTime(23, 50), time)}));

    // Half a second after 08:00 is on time, so no label is shown at all.
    clock.set(At(2024, 6, 11, 8, 0, 0, 500));
    alarms->CheckAlarms();
    ASSERT_EQ(popups.size(), 3);
    EXPECT_TRUE(shownLabels(popups[2]).isEmpty()) << shownLabels(popups[2]).join('|').toStdString();
}

// Snoozed at 23:55 for ten minutes, the alarm comes back at 00:05 the
// next day.
TEST_F(FiringTest, ASnoozeOverMidnightFiresTheNextDay) {
    monitorFires();
    add("1", [](TAlarmRecord &r) { r.DateTimeAlarm = At(2024, 6, 10, 23, 55); });
    // Fired half a second after 23:55; the ten-minute snooze then lands just past 00:05 the next
    // day.
    clock.set(At(2024, 6, 10, 23, 55, 0, 500));
    alarms->CheckAlarms();
    ASSERT_EQ(popups.size(), 1);
    choose(popups[0], "pmi10min");
    pressOk(popups[0]);

    // One second before 00:05, so the snooze does not fire yet.
    clock.set(At(2024, 6, 11, 0, 4, 59));
    alarms->CheckAlarms();
    EXPECT_EQ(popups.size(), 1) << "not before its time";
    // Just after 00:05, inside the five seconds, so the popup does not say it was missed.
    clock.set(At(2024, 6, 11, 0, 5, 1));
    alarms->CheckAlarms();
    ASSERT_EQ(popups.size(), 2);
    EXPECT_FALSE(shownLabels(popups[1]).contains("MISSED ALARM!"));
    clock.set(At(2024, 6, 11, 0, 30));
    alarms->CheckAlarms();
    EXPECT_EQ(popups.size(), 2) << "a snooze fires once";
}

TEST_F(FiringTest, AutoDeleteAlarmIsDeletedOnOk) {
    fire(add("1", [](TAlarmRecord &r) { r.isAutoDelete = true; }));
    pressOk(popups[0]);
    EXPECT_EQ(alarms->ReadAlarm("1"), nullptr);
    // The stored text no longer holds a "[1]" entry either.
    EXPECT_FALSE(readStore().contains("[1]"));
}

TEST_F(FiringTest, EditStopsTheSoundAndOpensTheEditor) {
    fire(add("7", [](TAlarmRecord &r) { r.SoundSetting = 1; }));
    // Edit hands the id to EditAlarmShow and stops the sound, but the record stays.
    control<QToolButton>(popups[0], "bEdit")->click();
    EXPECT_EQ(edits, QStringList{"7"});
    EXPECT_FALSE(audio.playing);
    EXPECT_NE(alarms->ReadAlarm("7"), nullptr);
}

TEST_F(FiringTest, EveryFiringGetsItsOwnPopupAndAnyAnswerStopsTheSound) {
    fire(add("1", [](TAlarmRecord &r) { r.SoundSetting = 1; }));
    fire(add("2", [](TAlarmRecord &r) {
        r.SoundSetting = 1;
        r.SoundFileName = QStringLiteral("Other.wav");
    }));
    ASSERT_EQ(popups.size(), 2);
    EXPECT_NE(popups[0], popups[1]);
    EXPECT_EQ(firing->openPopups().size(), 2);
    // The second firing's sound is the one playing.
    EXPECT_EQ(audio.created.last(), sounds + "Other.wav");
    // Answering the first popup stops the sound though the second stays open.
    pressOk(popups[0]);
    EXPECT_FALSE(audio.playing);
    EXPECT_EQ(firing->openPopups().size(), 1);
    EXPECT_TRUE(popups[1]->isVisible());
}

// Answered elsewhere (another computer, through the sync): that alarm's
// popup closes without an answer of its own; another alarm rings on.
TEST_F(FiringTest, AnAnswerFromElsewhereClosesThatAlarmsPopupOnly) {
    // Wired here, not in the fixture, so only this test hears dismissals from the collection.
    QObject::connect(alarms.get(), &AlarmService::alarmDismissed, firing.get(), &AlarmFiring::AlarmAnswered);
    fire(add("1", [](TAlarmRecord &r) { r.SoundSetting = 1; }));
    fire(add("2", [](TAlarmRecord &r) { r.SoundSetting = 1; }));
    ASSERT_EQ(popups.size(), 2);
    ASSERT_TRUE(alarms->Dismiss(QStringLiteral("1")).done());
    EXPECT_TRUE(popups[0]->isClosing());
    EXPECT_FALSE(popups[1]->isClosing());
    // Alarm 2's popup still rings, so the sound goes on.
    EXPECT_TRUE(audio.playing);
    EXPECT_EQ(firing->openPopups().size(), 1);
    ASSERT_TRUE(alarms->Dismiss(QStringLiteral("2")).done());
    EXPECT_TRUE(popups[1]->isClosing());
    // The last ringing popup closed, so the sound stops.
    EXPECT_FALSE(audio.playing);

    // The popup's own answer is given once, as before.
    fire(add("3", [](TAlarmRecord &r) { r.SoundSetting = 1; }));
    pressOk(popups.last());
    EXPECT_TRUE(popups.last()->isClosing());
    EXPECT_TRUE(firing->openPopups().isEmpty());
}

namespace {
// What the desktop was asked while alarms rang, in order.
struct RecordingDesktop final : ISleepInhibitor, IMediaPlayers, IScreenWaker {
    void hold(const QString &why) override { calls << QStringLiteral("hold ") + why; }
    void release() override { calls << QStringLiteral("release"); }
    void pausePlaying() override { calls << QStringLiteral("pause"); }
    void resumePaused() override { calls << QStringLiteral("resume"); }
    void wakeScreen() override { calls << QStringLiteral("wake"); }
    QStringList calls;
};
} // namespace

// From the first popup until the last one is answered, whichever order
// they are answered in: the screen wakes for each.
TEST_F(FiringTest, TheDesktopIsAskedToRespectTheRingingUntilTheLastPopupIsAnswered) {
    // Runs with and without pausing players, each round with its own desktop, session and popup
    // list.
    for (const bool pausePlayers : {true, false}) {
        SCOPED_TRACE(pausePlayers);
        RecordingDesktop desktop;
        // The session gets the three desktop roles, a check for whether to pause players, and the
        // reason text passed to hold().
        RingingSession session({&desktop, &desktop, &desktop}, [&] { return pausePlayers; },
                               [] { return QStringLiteral("ringing"); });
        firing->ringing = &session;
        popups.clear();
        fire(add("1", [](TAlarmRecord &r) { r.SoundSetting = 1; }));
        fire(add("2", [](TAlarmRecord &) {}));
        // The first firing wakes the screen, holds off sleep and, when asked, pauses players; the
        // second only wakes the screen again.
        const QStringList start = pausePlayers ? QStringList{"wake", "hold ringing", "pause", "wake"}
                                               : QStringList{"wake", "hold ringing", "wake"};
        EXPECT_EQ(desktop.calls, start);
        EXPECT_TRUE(session.isRinging());
        ASSERT_EQ(popups.size(), 2);
        // Answering the newer popup first leaves one still ringing, so nothing is released.
        pressOk(popups[1]);
        EXPECT_EQ(desktop.calls, start) << "one popup still rings";
        // Edit answers the last popup: sleep is released, then paused players resume.
        control<QToolButton>(popups[0], "bEdit")->click();
        EXPECT_FALSE(session.isRinging());
        const QStringList end = pausePlayers ? QStringList{"release", "resume"} : QStringList{"release"};
        EXPECT_EQ(desktop.calls.mid(start.size()), end);
        // Detached before the session goes out of scope; processEvents then runs whatever is
        // queued.
        firing->ringing = nullptr;
        QCoreApplication::processEvents();
    }
}

TEST_F(FiringTest, ActionsRunAfterTheSoundPowerFirstThenTheFile) {
    fire(add("1", [](TAlarmRecord &r) {
        r.isActions = true;
        r.isShutdown = true;
        r.ShutdownAction = pcStandBy;
        r.isOpenFile = true;
        r.FileForOpen = QStringLiteral("/opt/tools/report.sh");
        r.FileParam = QStringLiteral("--fast \"two words\"");
        r.FileWindowStyle = 1;
    }));
    // The power request comes first, without force.
    EXPECT_EQ(system.calls, QStringList{"suspend force=0"});
    // The folder is the file's own directory, the parameters pass unchanged, and style 1 becomes
    // show code 3.
    EXPECT_EQ(opener.calls, QStringList{"/opt/tools/report.sh|--fast \"two words\"|/opt/tools|3"});
}

TEST_F(FiringTest, ActionsNeedTheirSwitches) {
    fire(add("1", [](TAlarmRecord &r) {
        // With the actions switch off, neither the power request nor the file runs, even though
        // both are set.
        r.isActions = false;
        r.isShutdown = true;
        r.ShutdownAction = pcShutDown;
        r.isOpenFile = true;
        r.FileForOpen = QStringLiteral("/bin/true");
    }));
    EXPECT_TRUE(system.calls.isEmpty());
    EXPECT_TRUE(opener.calls.isEmpty());
}

// The stored window style of the file to open reaches the opener as the
// system's show code (the Win32 SW_ values: normal 1, minimised 2,
// maximised 3); a style the editor never writes is passed on as it is.
TEST_F(FiringTest, TheFileToOpenGetsTheShowCodeOfItsWindowStyle) {
    const struct {
        int style;
        int showCode;
    } cases[] = {{0, 1}, {1, 3}, {2, 2}, {7, 7}};
    for (const auto &c : cases) {
        opener.calls.clear();
        // Each style gets its own alarm id, so every case fires a fresh alarm.
        fire(add(QString::number(c.style), [&c](TAlarmRecord &r) {
            r.isActions = true;
            r.isOpenFile = true;
            r.FileForOpen = QStringLiteral("/opt/tools/report.sh");
            r.FileWindowStyle = quint8(c.style);
        }));
        EXPECT_EQ(opener.calls, QStringList{QStringLiteral("/opt/tools/report.sh||/opt/tools|%1").arg(c.showCode)})
            << "style " << c.style;
    }
}

TEST(PowerActions, EveryCodeAsksForItsRequest) {
    struct Case {
        int code;
        bool force;
        QStringList calls;
    } cases[] = {
        {pcShutDown, true, {"shutdown poweroff=1 force=1"}},
        {pcShutDown, false, {"shutdown poweroff=1 force=0"}},
        {pcRestart, false, {"restart poweroff=0 force=0"}},
        {pcStandBy, false, {"suspend force=0"}},
        {pcHibernate, true, {"hibernate force=1"}},
        {pcLogOff, true, {"logoff poweroff=0 force=1"}},
        {pcMonitorOff, true, {"monitoroff"}},
        {0, true, {}},
        {7, false, {}},
    };
    for (const Case &c : cases) {
        RecordingSystemPower system;
        TPowerActions power(system);
        power.PowerAction(c.code, c.force);
        EXPECT_EQ(system.calls, c.calls) << c.code << " " << c.force;
    }
}

TEST(PowerActions, AnUnknownCodeDoesNotRepeatThePreviousRequest) {
    RecordingSystemPower system;
    TPowerActions power(system);
    power.PowerAction(pcRestart, false);
    // An unknown code after a restart must not send a second restart.
    power.PowerAction(42, false);
    EXPECT_EQ(system.calls, QStringList{"restart poweroff=0 force=0"});
}

} // namespace
} // namespace tikvane::test

namespace tikvane::test {
namespace {

// Reads the message each popup shows, listed in the firing's order of open popups.
class FloodTest : public FiringTest {
protected:
    QString messageOf(TfrmOnAlarm *popup) { return control<QPlainTextEdit>(popup, "mmMessage")->toPlainText(); }
    QStringList shownMessages() {
        QStringList out;
        for (const QPointer<TfrmOnAlarm> &p : firing->openPopups())
            out << messageOf(p);
        return out;
    }
};

} // namespace

// Twelve alarms due in the same tick: five popups, cascaded, the others
// waiting in firing order; one sound, the last alarm's, as each firing
// would have replaced the one before.
TEST_F(FloodTest, AFewCascadedPopupsAndTheRestWaitInOrder) {
    for (int i = 1; i <= 12; ++i)
        add(QString::number(i), [i](TAlarmRecord &r) {
            r.MessageAlarm = QStringLiteral("alarm %1").arg(i);
            r.SoundFileName = i == 12 ? QStringLiteral("Other.wav") : QStringLiteral("Alarm.mp3");
        });
    // All twelve are handed over before events are processed, as one go.
    for (int i = 1; i <= 12; ++i)
        firing->HandleAlarm(QString::number(i));   // one go, as the monitor fires them
    QCoreApplication::processEvents();
    ASSERT_EQ(firing->openPopups().size(), AlarmFiring::kMaxPopupsShown);
    // Twelve firings minus the five shown leaves seven waiting.
    EXPECT_EQ(firing->waitingPopups(), 7);
    EXPECT_EQ(shownMessages(), (QStringList{"alarm 1", "alarm 2", "alarm 3", "alarm 4", "alarm 5"}));
    // Every shown popup rests in its own place, and the second sits one cascade step up and left
    // of the first.
    QSet<QPoint> places;
    for (const QPointer<TfrmOnAlarm> &p : firing->openPopups())
        places.insert(p->restingPosition());
    EXPECT_EQ(places.size(), AlarmFiring::kMaxPopupsShown);
    EXPECT_EQ(popups[1]->restingPosition(), popups[0]->restingPosition() - QPoint(TfrmOnAlarm::kCascadeOffset,
                                                                                  TfrmOnAlarm::kCascadeOffset));
    // Each firing may replace the previous sound, but at most two streams are made and the last
    // alarm's sound plays.
    EXPECT_LE(audio.created.size(), 2);
    EXPECT_EQ(audio.created.last(), sounds + "Other.wav");
    EXPECT_TRUE(audio.playing);

    // Answered one by one, they come in order, each into the free place.
    QStringList answered;
    // Always answers the first shown popup; while all places are full, the popup that comes in
    // last takes the place just freed.
    while (!firing->openPopups().isEmpty()) {
        TfrmOnAlarm *first = firing->openPopups().first();
        const QPoint place = first->restingPosition();
        answered << messageOf(first);
        pressOk(first);
        QCoreApplication::processEvents();
        if (firing->openPopups().size() == AlarmFiring::kMaxPopupsShown) {
            EXPECT_EQ(firing->openPopups().last()->restingPosition(), place);
        }
    }
    QStringList expected;
    for (int i = 1; i <= 12; ++i)
        expected << QStringLiteral("alarm %1").arg(i);
    EXPECT_EQ(answered, expected);
    EXPECT_EQ(firing->waitingPopups(), 0);
    EXPECT_FALSE(audio.playing);
}

// The taskbar clock sits at the corner where popups come to rest: they
// rest above it, or beside it when it is too tall to go over.
TEST_F(FloodTest, PopupsRestClearOfTheClock) {
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    // A 120 × 40 clock in the bottom-right corner of the work area.
    QRect clock(work.right() - 119, work.bottom() - 39, 120, 40);
    firing->AreaToAvoid = [&clock] { return clock; };
    for (const QString &id : {QStringLiteral("1"), QStringLiteral("2")})
        add(id, [](TAlarmRecord &) {});
    fire(QStringLiteral("1"));
    ASSERT_EQ(popups.size(), 1);
    const QRect rest(popups[0]->restingPosition(), popups[0]->size());
    EXPECT_FALSE(rest.intersects(clock));
    EXPECT_TRUE(work.contains(rest));
    // The popup's bottom is less than 40 pixels above the clock's top.
    EXPECT_GT(rest.bottom(), clock.top() - 40);   // right above it, not far away

    // Now the clock takes the whole right edge from top to bottom, so the popup cannot go over it.
    clock = QRect(work.right() - 119, work.top(), 120, work.height());
    fire(QStringLiteral("2"));
    ASSERT_EQ(popups.size(), 2);
    const QRect beside(popups[1]->restingPosition(), popups[1]->size());
    EXPECT_FALSE(beside.intersects(clock));
    EXPECT_TRUE(work.contains(beside));
}

} // namespace tikvane::test

namespace tikvane::test {

TEST_F(FloodTest, PopupsStillWaitingKeepTheRinging) {
    RecordingDesktop desktop;
    RingingSession session({&desktop, &desktop, &desktop}, [] { return true; }, [] { return QString(); });
    firing->ringing = &session;
    // Two more alarms than can be shown, so two wait for a place.
    for (int i = 1; i <= AlarmFiring::kMaxPopupsShown + 2; ++i)
        add(QString::number(i), [](TAlarmRecord &) {});
    for (int i = 1; i <= AlarmFiring::kMaxPopupsShown + 2; ++i)
        firing->HandleAlarm(QString::number(i));
    QCoreApplication::processEvents();
    int answered = 0;
    while (!firing->openPopups().isEmpty()) {
        // Ringing lasts while any popup, shown or waiting, is still unanswered.
        EXPECT_TRUE(session.isRinging()) << answered;
        pressOk(firing->openPopups().first());
        ++answered;
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(answered, AlarmFiring::kMaxPopupsShown + 2);
    EXPECT_FALSE(session.isRinging());
    // Each popup wakes the screen when it is shown, the waiting ones too, but sleep is released
    // only once, at the end.
    EXPECT_EQ(desktop.calls.count(QStringLiteral("wake")), AlarmFiring::kMaxPopupsShown + 2);
    EXPECT_EQ(desktop.calls.count(QStringLiteral("release")), 1);
    firing->ringing = nullptr;
}

// A dismissal from outside (the bus, the command line) answers that
// alarm's popup as its OK would, shown or still waiting, and no other.
TEST_F(FloodTest, AnAnswerFromOutsideClosesOnlyThatAlarmsPopup) {
    for (int i = 1; i <= 7; ++i)
        add(QString::number(i), [i](TAlarmRecord &r) {
            r.MessageAlarm = QStringLiteral("alarm %1").arg(i);
            // Alarms 2 and 7 auto-delete; with seven firings five are shown and 2 and 7 differ in
            // being shown and waiting.
            r.isAutoDelete = i == 2 || i == 7;
        });
    for (int i = 1; i <= 7; ++i)
        firing->HandleAlarm(QString::number(i));
    QCoreApplication::processEvents();
    ASSERT_EQ(firing->waitingPopups(), 2);

    // Answered from outside like its OK: popup gone, record deleted, sound stopped.
    EXPECT_TRUE(firing->AnswerRinging(QStringLiteral("2")));
    EXPECT_EQ(shownMessages(), (QStringList{"alarm 1", "alarm 3", "alarm 4", "alarm 5"}));
    EXPECT_EQ(alarms->ReadAlarm(QStringLiteral("2")), nullptr) << "its popup's delete choice was taken";
    EXPECT_FALSE(audio.playing);

    // A waiting popup is answered without being shown, and its record is deleted too.
    EXPECT_TRUE(firing->AnswerRinging(QStringLiteral("7")));   // still waiting for a place
    EXPECT_EQ(alarms->ReadAlarm(QStringLiteral("7")), nullptr);
    // Its answer freed the waiting line, so processing events brings alarm 6 in to fill the fifth
    // place.
    QCoreApplication::processEvents();
    EXPECT_EQ(shownMessages(), (QStringList{"alarm 1", "alarm 3", "alarm 4", "alarm 5", "alarm 6"}));
    EXPECT_EQ(firing->waitingPopups(), 0);

    // An alarm already answered, or one never fired, gives false and touches no other record.
    EXPECT_FALSE(firing->AnswerRinging(QStringLiteral("2")));
    EXPECT_FALSE(firing->AnswerRinging(QStringLiteral("nothing")));
    EXPECT_NE(alarms->ReadAlarm(QStringLiteral("1")), nullptr);
}

} // namespace tikvane::test

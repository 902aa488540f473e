// The firing logic against recording services: plays, pauses, volume,
// fade-in, actions, and the popup's answers reaching the collection.

#include "alarms/alarmfixture.h"
#include "common/inifile.h"
#include "firing/onalarm.h"
#include "firingfakes.h"
#include "waitfor.h"

#include <QAction>
#include <QDir>
#include <QPushButton>
#include <QCheckBox>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QToolButton>

namespace tikvane::test {
namespace {

constexpr double kLevel30 = double(int(0.30 * 65535)) / 65535;

class FiringTest : public AlarmFixture {
protected:
    FakeAudioPlayer audio;
    RecordingSystemPower system;
    TPowerActions power{system};
    RecordingOpener opener;
    int unmutes = 0;
    quint32 oldVolume = kNoVolumeMark;
    QString sounds;
    std::unique_ptr<AlarmFiring> firing;
    QList<QPointer<TfrmOnAlarm>> popups;
    QStringList edits;

    void SetUp() override {
        AlarmFixture::SetUp();
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Sounds")));
        sounds = dir.filePath(QStringLiteral("Sounds")) + QLatin1Char('/');
        for (const char *name : {"Alarm.mp3", "Other.wav"}) {
            QFile f(sounds + QLatin1String(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("sound");
        }
        FiringServices services{&audio, &power, &opener, [this] { ++unmutes; }};
        firing = std::make_unique<AlarmFiring>(services, oldVolume, sounds);
        firing->alarms = [this] { return alarms.get(); };
        firing->PopupShown = [this](TfrmOnAlarm *p) { popups << p; };
        firing->EditAlarmShow = [this](const QString &id) { edits << id; };
    }
    void TearDown() override {
        firing.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A once alarm due tomorrow, with its sound on.
    QString add(const QString &id, const std::function<void(TAlarmRecord &)> &edit) {
        auto r = SoundingOnceAlarm(id, QStringLiteral("Alarm.mp3"));
        edit(*r);
        alarms->AddAlarm(std::move(r));
        return id;
    }
    // One firing on its own (the go of firings it belongs to is over).
    void fire(const QString &id) {
        firing->HandleAlarm(alarms.get(), id);
        QCoreApplication::processEvents();
    }

    template <typename T>
    T *control(TfrmOnAlarm *popup, const char *name) {
        T *c = popup->findChild<T *>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    void choose(TfrmOnAlarm *popup, const char *item) { control<QAction>(popup, item)->trigger(); }
    void pressOk(TfrmOnAlarm *popup) { control<QPushButton>(popup, "bOK")->click(); }
};

TEST_F(FiringTest, CountedPlaysWaitThePauseBetweenThemAndRestoreTheVolumeAtTheEnd) {
    fire(add("1", [](TAlarmRecord &r) {
        r.SoundTimes = 3;
        r.SoundPause = 2;
        r.isSoundVolume = true;
        r.SoundVolume = 30;
    }));
    EXPECT_EQ(audio.created, QStringList{sounds + "Alarm.mp3"});
    EXPECT_EQ(audio.plays, 1);
    EXPECT_NEAR(audio.level, kLevel30, 1e-9);

    audio.finishPlay();
    EXPECT_TRUE(firing->TimerSoundPause->isActive());
    EXPECT_EQ(firing->TimerSoundPause->interval(), 2001);
    QTest::qWait(1500);
    EXPECT_EQ(audio.plays, 1) << "the pause is two seconds";
    ASSERT_TRUE(waitFor([&] { return audio.plays == 2; }, 3000));
    EXPECT_NEAR(audio.level, kLevel30, 1e-9) << "the custom level holds between plays";

    firing->iSoundPause = 0;   // the third play need not wait two more seconds
    audio.finishPlay();
    ASSERT_TRUE(waitFor([&] { return audio.plays == 3; }, 1000));
    audio.finishPlay();
    QTest::qWait(50);
    EXPECT_EQ(audio.plays, 3);
    EXPECT_FALSE(firing->TimerSoundPause->isActive());
    EXPECT_DOUBLE_EQ(audio.level, 1.0);
    EXPECT_EQ(oldVolume, kNoVolumeMark);
}

TEST_F(FiringTest, UntilClosedRepeatsUntilOkWhichStopsAtOnceEvenMidPlay) {
    fire(add("1", [](TAlarmRecord &r) { r.SoundSetting = 1; }));
    ASSERT_EQ(firing->iAlarmSoundTimes, kRepeatUntilClosed);
    for (int i = 2; i <= 5; ++i) {
        audio.finishPlay();
        ASSERT_TRUE(waitFor([&] { return audio.plays == i; }, 1000));
    }
    ASSERT_TRUE(audio.playing);
    ASSERT_EQ(popups.size(), 1);
    pressOk(popups[0]);
    EXPECT_FALSE(audio.playing);
    EXPECT_FALSE(firing->TimerSoundPause->isActive());
    audio.finishPlay();   // a late end must not start another round
    QTest::qWait(50);
    EXPECT_EQ(audio.plays, 5);
}

TEST_F(FiringTest, OkDuringThePauseCancelsTheNextPlay) {
    fire(add("1", [](TAlarmRecord &r) {
        r.SoundSetting = 1;
        r.SoundPause = 1;
    }));
    audio.finishPlay();
    ASSERT_TRUE(firing->TimerSoundPause->isActive());
    pressOk(popups[0]);
    QTest::qWait(1200);
    EXPECT_EQ(audio.plays, 1);
}

TEST_F(FiringTest, FadeInRisesFromZeroToTheVolumeInTenthSecondSteps) {
    fire(add("1", [](TAlarmRecord &r) {
        r.isSoundVolume = true;
        r.SoundVolume = 50;
        r.SoundFade = 1;
        r.SoundSetting = 1;
    }));
    EXPECT_EQ(firing->TimerFadeIn->interval(), 100);
    ASSERT_TRUE(firing->TimerFadeIn->isActive());
    ASSERT_TRUE(waitFor([&] { return !firing->TimerFadeIn->isActive(); }, 5000));
    // SetVolumePercent(0) at the start, then one step per tick: 0, 5, ... 50.
    ASSERT_EQ(audio.volumes.size(), 12) << "10 x fade + 1 ticks";
    EXPECT_DOUBLE_EQ(audio.volumes[0], 0.0);
    for (int k = 0; k <= 10; ++k)
        EXPECT_NEAR(audio.volumes[k + 1], double(int(k * 5 / 100.0 * 65535)) / 65535, 1e-9) << k;
}

TEST_F(FiringTest, FadeStepIsTheVolumeSpreadOverTheFadeTime) {
    fire(add("1", [](TAlarmRecord &r) {
        r.isSoundVolume = true;
        r.SoundVolume = 80;
        r.SoundFade = 5;
    }));
    EXPECT_DOUBLE_EQ(firing->glFadeStep, 1.6);
    EXPECT_DOUBLE_EQ(audio.level, 0.0);
}

TEST_F(FiringTest, FadeWithoutCustomVolumeChangesNothing) {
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
    for (const Case &c : cases)
        EXPECT_EQ(firing->SoundPath(c.stored), c.path) << c.stored.toStdString();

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
    fire(add("1", withVolume("Missing.mp3")));
    EXPECT_TRUE(audio.created.isEmpty());
    audio.failCreate = true;
    fire(add("2", withVolume("Alarm.mp3")));
    EXPECT_EQ(audio.plays, 0);
    EXPECT_EQ(popups.size(), 2);
    EXPECT_EQ(system.calls, QStringList({"monitoroff", "monitoroff"}));
    // No play means no end that would restore it: nothing is left changed.
    EXPECT_DOUBLE_EQ(audio.level, 1.0);
    EXPECT_EQ(oldVolume, kNoVolumeMark);
}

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
    pressOk(popups[0]);
    EXPECT_DOUBLE_EQ(audio.level, 1.0);
    audio.volumes.clear();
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
    pressOk(popups[1]);
    EXPECT_DOUBLE_EQ(audio.level, 1.0);
}

TEST_F(FiringTest, VolumePercentIsTheSameOn16BitChannels) {
    firing->SetVolumePercent(30);
    EXPECT_EQ(firing->GetWaveVolume(), quint32(19660) * 65537u);
    firing->SetVolumePercent(250);   // a hand-edited store: no wrap-around
    EXPECT_EQ(firing->GetWaveVolume(), 0xFFFFFFFFu);
    firing->SetWaveVolume(0x8000FFFFu);   // uneven channels: the louder one
    EXPECT_DOUBLE_EQ(audio.level, 1.0);
}

TEST_F(FiringTest, PopupAnswersReachTheCollection) {
    struct Case {
        const char *name;
        std::vector<const char *> items;
        bool tickDelete;
        bool deleted;
        TDateTime remind;   // 0 = none
    } cases[] = {
        {"plain OK acknowledges", {}, false, false, 0},
        {"a delay snoozes", {"pmi10min"}, false, false, At(2024, 6, 10, 12, 10)},
        {"the later choice wins", {"pmi10min", "pmi06am"}, false, false, At(2024, 6, 11, 6, 0)},
        {"none clears the choice", {"pmi06am", "pmiNone"}, false, false, 0},
        {"midnight is a choice", {"pmi12am"}, false, false, At(2024, 6, 11, 0, 0)},
        {"this afternoon", {"pmi06pm"}, false, false, At(2024, 6, 10, 18, 0)},
        {"delete wins over a snooze", {"pmi1day"}, true, true, 0},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString id = QString::number(++n);
        fire(add(id, [](TAlarmRecord &) {}));
        TfrmOnAlarm *popup = popups.last();
        for (const char *item : c.items)
            choose(popup, item);
        if (c.tickDelete)
            control<QCheckBox>(popup, "chbDelete")->setChecked(true);
        pressOk(popup);
        const TAlarmRecord *r = alarms->ReadAlarm(id);
        EXPECT_EQ(r == nullptr, c.deleted) << c.name;
        if (r) {
            EXPECT_NEAR(r->DateTimeAlarmRemind, c.remind, 1e-9) << c.name;
        }
    }
}

TEST_F(FiringTest, AutoDeleteAlarmIsDeletedOnOk) {
    fire(add("1", [](TAlarmRecord &r) { r.isAutoDelete = true; }));
    pressOk(popups[0]);
    EXPECT_EQ(alarms->ReadAlarm("1"), nullptr);
    EXPECT_FALSE(readStore().contains("[1]"));
}

TEST_F(FiringTest, EditStopsTheSoundAndOpensTheEditor) {
    fire(add("7", [](TAlarmRecord &r) { r.SoundSetting = 1; }));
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
    EXPECT_EQ(audio.created.last(), sounds + "Other.wav");
    pressOk(popups[0]);
    EXPECT_FALSE(audio.playing);
    EXPECT_EQ(firing->openPopups().size(), 1);
    EXPECT_TRUE(popups[1]->isVisible());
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
    EXPECT_EQ(system.calls, QStringList{"suspend force=0"});
    EXPECT_EQ(opener.calls, QStringList{"/opt/tools/report.sh|--fast \"two words\"|/opt/tools|3"});
}

TEST_F(FiringTest, ActionsNeedTheirSwitches) {
    fire(add("1", [](TAlarmRecord &r) {
        r.isActions = false;
        r.isShutdown = true;
        r.ShutdownAction = pcShutDown;
        r.isOpenFile = true;
        r.FileForOpen = QStringLiteral("/bin/true");
    }));
    EXPECT_TRUE(system.calls.isEmpty());
    EXPECT_TRUE(opener.calls.isEmpty());
}

// Each window style the editor offers (in the order of its list, as the
// shipped English file names them) reaches the opener as the show code of
// that name.
TEST_F(FiringTest, TheEditorsWindowStylesReachTheOpenerByName) {
    IniFile english(QCoreApplication::applicationDirPath() + QStringLiteral("/Language/English.lng"));
    ASSERT_TRUE(english.refresh());
    const QStringList styles = QString::fromUtf8(english.readString("TfrmAlarmDialog", "cbWinStyle.Items")).split(QLatin1Char('\\'));
    const QHash<QString, int> codes{{QStringLiteral("Normal"), swShowNormal},
                                    {QStringLiteral("Maximized"), swShowMaximized},
                                    {QStringLiteral("Minimized"), swShowMinimized}};
    ASSERT_EQ(styles.size(), codes.size());
    for (int style = 0; style < styles.size(); ++style) {
        opener.calls.clear();
        fire(add(QString::number(style + 1), [style](TAlarmRecord &r) {
            r.isActions = true;
            r.isOpenFile = true;
            r.FileForOpen = QStringLiteral("/bin/true");
            r.FileWindowStyle = quint8(style);
        }));
        EXPECT_EQ(opener.calls, QStringList{QStringLiteral("/bin/true||/bin|%1").arg(codes.value(styles[style], -1))})
            << styles[style].toStdString();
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
    power.PowerAction(42, false);
    EXPECT_EQ(system.calls, QStringList{"restart poweroff=0 force=0"});
}

} // namespace
} // namespace tikvane::test

namespace tikvane::test {
namespace {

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
    for (int i = 1; i <= 12; ++i)
        firing->HandleAlarm(alarms.get(), QString::number(i));   // one go, as the monitor fires them
    QCoreApplication::processEvents();
    ASSERT_EQ(firing->openPopups().size(), AlarmFiring::kMaxPopupsShown);
    EXPECT_EQ(firing->waitingPopups(), 7);
    EXPECT_EQ(shownMessages(), (QStringList{"alarm 1", "alarm 2", "alarm 3", "alarm 4", "alarm 5"}));
    QSet<QPoint> places;
    for (const QPointer<TfrmOnAlarm> &p : firing->openPopups())
        places.insert(p->restingPosition());
    EXPECT_EQ(places.size(), AlarmFiring::kMaxPopupsShown);
    EXPECT_EQ(popups[1]->restingPosition(), popups[0]->restingPosition() - QPoint(TfrmOnAlarm::kCascadeOffset,
                                                                                  TfrmOnAlarm::kCascadeOffset));
    EXPECT_LE(audio.created.size(), 2);
    EXPECT_EQ(audio.created.last(), sounds + "Other.wav");
    EXPECT_TRUE(audio.playing);

    // Answered one by one, they come in order, each into the free place.
    QStringList answered;
    while (!firing->openPopups().isEmpty()) {
        TfrmOnAlarm *first = firing->openPopups().first();
        const QPoint place = first->restingPosition();
        answered << messageOf(first);
        pressOk(first);
        QCoreApplication::processEvents();
        if (firing->openPopups().size() == AlarmFiring::kMaxPopupsShown)
            EXPECT_EQ(firing->openPopups().last()->restingPosition(), place);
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
    QRect clock(work.right() - 119, work.bottom() - 39, 120, 40);
    firing->AreaToAvoid = [&clock] { return clock; };
    for (const QString &id : {QStringLiteral("1"), QStringLiteral("2")})
        add(id, [](TAlarmRecord &) {});
    fire(QStringLiteral("1"));
    ASSERT_EQ(popups.size(), 1);
    const QRect rest(popups[0]->restingPosition(), popups[0]->size());
    EXPECT_FALSE(rest.intersects(clock));
    EXPECT_TRUE(work.contains(rest));
    EXPECT_GT(rest.bottom(), clock.top() - 40);   // right above it, not far away

    clock = QRect(work.right() - 119, work.top(), 120, work.height());
    fire(QStringLiteral("2"));
    ASSERT_EQ(popups.size(), 2);
    const QRect beside(popups[1]->restingPosition(), popups[1]->size());
    EXPECT_FALSE(beside.intersects(clock));
    EXPECT_TRUE(work.contains(beside));
}

} // namespace tikvane::test

// Without a sound server: the start-up message, and a program that runs on
// and fires its alarms silently.

#include "alarms/alarmfixture.h"
#include "app/appcore.h"
#include "firing/alarmfiring.h"
#include "firing/audio_qt.h"
#include "firing/firing.h"
#include "firing/onalarm.h"
#include "waitfor.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace tikvane::test {
namespace {

// Before any Qt Multimedia object: the only server is one that is not there.
class NoServer : public ::testing::Environment {
public:
    void SetUp() override { qputenv("PULSE_SERVER", "unix:/nonexistent/tikvane-no-sound-server"); }
};
const auto *const kEnvironment = ::testing::AddGlobalTestEnvironment(new NoServer);

TEST(NoSoundServer, PlayerReportsItAndStaysHarmless) {
    QtAudioPlayer audio;
    EXPECT_FALSE(audio.init());
    // A hang would be a client library waiting for its timeout: the calls
    // themselves (not the moment of play between them) must come back
    // well before that, on however busy a machine.
    QElapsedTimer t;
    qint64 spent = 0;
    t.start();
    const AudioStream s = audio.createStream(QDir::current().filePath(QStringLiteral("Sounds/Beep.mp3")));
    if (s != 0) {
        audio.play(s);
        audio.notifyAtEnd(s, [] {});
        spent += t.elapsed();
        QTest::qWait(300);
        t.restart();
        audio.stop(s);
    }
    audio.release();
    spent += t.elapsed();
    EXPECT_LT(spent, 8000);
}

TEST(NoSoundServer, StartUpShowsTheMessageAndTheProgramRunsOn) {
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/tikvane-test-bus");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    qputenv("TIKVANE_COMMON_DIR", config.path().toUtf8());
    RecordingWakeTimers wake;
    AppCore core(QDir::currentPath(), AlarmPlatform{&SystemClock::instance(), &wake, nullptr});
    AlarmFiring &firing = WireFiring(core);
    core.InitForControls();
    EXPECT_FALSE(core.isAudioReady);
    QMessageBox *box = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *b = qobject_cast<QMessageBox *>(w); b && b->isVisible())
            box = b;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Error initializing audio!");
    EXPECT_FALSE(box->isModal() && box->windowModality() == Qt::ApplicationModal);

    QList<QPointer<TfrmOnAlarm>> shown;
    firing.PopupShown = [&shown](TfrmOnAlarm *p) { shown << p; };
    auto r = std::make_unique<TAlarmRecord>();
    r->id = QStringLiteral("5");
    r->isEnable = true;
    r->DateTimeAlarm = FromQDateTime(QDateTime::currentDateTime().addMSecs(1000));
    r->isEnableSound = true;
    r->SoundFileName = QStringLiteral("Beep.mp3");
    r->SoundSetting = 1;
    core.alarms().AddAlarm(*r);
    ASSERT_TRUE(waitFor([&] { return !shown.isEmpty(); }, 5000));
    // Whatever the missing server does with the play, the program answers.
    QElapsedTimer awake;
    awake.start();
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(50);
    QTest::qWait(500);
    EXPECT_GE(ticks, 3) << "the event loop ran while the alarm rang";

    shown[0]->findChild<QPushButton *>(QStringLiteral("bOK"))->click();
    // OK silences the alarm: no repeat left waiting, the once alarm done.
    EXPECT_EQ(firing.iAlarmSoundTimes, 0);
    EXPECT_FALSE(firing.TimerSoundPause->isActive());
    EXPECT_FALSE(firing.isSoundPlaying());
    EXPECT_TRUE(shown[0]->isClosing());
    const TAlarmRecord *answered = core.alarms().ReadAlarm(QStringLiteral("5"));
    ASSERT_NE(answered, nullptr);
    EXPECT_FALSE(answered->isEnable) << "a once alarm is over once answered";
    QTest::qWait(300);
    EXPECT_FALSE(firing.TimerSoundPause->isActive()) << "nothing starts the sound again";
    box->close();
    core.Exit();
}

} // namespace
} // namespace tikvane::test

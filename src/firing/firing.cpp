/*
 * Builds the alarm firing with its system services and ties it into the core. FiringRuntime holds
 * the audio player, the logind power actions, the launcher, the shell opener and the ringing
 * session's desktop parts as members. It is parented to the core, so it lives exactly as long as
 * the core does. WireFiring connects the alarm service's firing and dismissal to the firing and
 * fills the core's audio start-up, failure and release hooks.
 */
#include "firing.h"

#include "alarmfiring.h"
#include "app/appcore.h"
#include "app/runtimestrings.h"
#include "audio_qt.h"
#include "ringingsession.h"
#include "platform/power.h"
#include "platform/ringingdesktop.h"
#include "platform/servicecontrol.h"
#include "platform/shellopen.h"

#include <QMessageBox>

namespace tikvane {

namespace {
// Everything the firing needs from the system, alive as long as the core.
class FiringRuntime : public QObject {
public:
    // Members are built in declaration order: power takes system and opener takes launcher, and
    // ringing takes inhibitor, players and screen, each declared above the one that uses it. The
    // two lambdas read the pause setting and the caption anew each time ringing asks.
    explicit FiringRuntime(AppCore &core)
        : QObject(&core), power(system), opener(launcher),
          ringing(RingingDesktop{&inhibitor, &players, &screen},
                  [&core] { return core.settings.PauseMediaWhileRinging; },
                  [] { return RuntimeStrings::text(lng_Alarm_Ringing); }) {
        FiringServices services{&audio, &power, &opener, [] { UnmuteDefaultSpeakers(); }};
        firing = new AlarmFiring(std::move(services), core.OldVolume, core.paths.PathSounds, this);
        firing->ringing = &ringing;
    }
    // The firing goes first: it uses the services below.
    ~FiringRuntime() override { delete firing; }
    QtAudioPlayer audio;
    LogindSystemPower system;
    TPowerActions power;
    DetachedProgramLauncher launcher;
    DesktopShellOpener opener;
    LogindSleepInhibitor inhibitor;
    MprisMediaPlayers players;
    DesktopScreenWaker screen;
    RingingSession ringing;
    AlarmFiring *firing = nullptr;
};
} // namespace

void ShowAudioFailedMessage() {
    // Made on the heap, deleted on close and shown with open(), so the call returns at once; the
    // object name lets it be found by name.
    auto *box = new QMessageBox(QMessageBox::Critical, QString(), QStringLiteral("Error initializing audio!"),
                                QMessageBox::Ok);
    box->setObjectName(QStringLiteral("AudioFailedMessage"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

AlarmFiring &WireFiring(AppCore &core) {
    // Before any Qt Multimedia object exists.
    QtAudioPlayer::chooseBackend();
    auto *runtime = new FiringRuntime(core);
    AlarmFiring *firing = runtime->firing;
    firing->alarms = &core.alarms();
    firing->PrepareSoundsAhead();
    core.alarms().FOnAlarm = [firing](const QString &id) { firing->HandleAlarm(id); };
    QObject::connect(&core.alarms(), &AlarmService::alarmDismissed, firing, &AlarmFiring::AlarmAnswered);
    // InitAudio returns false without any preload when the player cannot start.
    core.hooks.InitAudio = [runtime, sounds = core.paths.PathSounds] {
        if (!runtime->audio.init())
            return false;
        runtime->audio.preload(sounds + QStringLiteral("Beep.mp3"));
        return true;
    };
    core.hooks.AudioFailed = [] { ShowAudioFailedMessage(); };
    // The pause and fade-in timers are stopped first, then the sound, and only then is the player
    // released.
    core.hooks.ReleaseAudio = [runtime, firing] {
        firing->TimerSoundPause->stop();
        firing->TimerFadeIn->stop();
        firing->StopAlarmSound();
        runtime->audio.release();
    };
    return *firing;
}

} // namespace tikvane

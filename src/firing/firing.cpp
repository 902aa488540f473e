#include "firing.h"

#include "alarmfiring.h"
#include "app/appcore.h"
#include "audio_qt.h"
#include "platform/power.h"
#include "platform/servicecontrol.h"
#include "platform/shellopen.h"

#include <QMessageBox>

namespace tikvane {

namespace {
// Everything the firing needs from the system, alive as long as the core.
class FiringRuntime : public QObject {
public:
    explicit FiringRuntime(AppCore &core)
        : QObject(&core), power(system), opener(launcher) {
        FiringServices services{&audio, &power, &opener, [] { UnmuteDefaultSpeakers(); }};
        firing = new AlarmFiring(std::move(services), core.OldVolume, core.paths.PathSounds, this);
    }
    // The firing goes first: it uses the services below.
    ~FiringRuntime() override { delete firing; }
    QtAudioPlayer audio;
    LogindSystemPower system;
    TPowerActions power;
    DetachedProgramLauncher launcher;
    DesktopShellOpener opener;
    AlarmFiring *firing = nullptr;
};
} // namespace

void ShowAudioFailedMessage() {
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
    core.alarms().FOnAlarm = [firing](const QString &id) { firing->HandleAlarm(id); };
    core.hooks.InitAudio = [runtime, sounds = core.paths.PathSounds] {
        if (!runtime->audio.init())
            return false;
        runtime->audio.preload(sounds + QStringLiteral("Beep.mp3"));
        return true;
    };
    core.hooks.AudioFailed = [] { ShowAudioFailedMessage(); };
    core.hooks.ReleaseAudio = [runtime, firing] {
        firing->TimerSoundPause->stop();
        firing->TimerFadeIn->stop();
        firing->StopAlarmSound();
        runtime->audio.release();
    };
    return *firing;
}

} // namespace tikvane

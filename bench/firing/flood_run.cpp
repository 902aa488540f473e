// A start after a long time away, measured: a store of N alarms (5,000 by
// default) that all came due while the program was not running, fired by
// the real engine and firing on a real X server, each with the sound on.
// Prints the first tick's time, the popups shown and waiting, resident
// memory, and the time to answer every popup (OK pressed on each as it
// comes, as a user clears them).
//   flood_run [count]            (DISPLAY set; a sound server is optional)

#include "../support/procstatus.h"
#include "alarms/alarmengine.h"
#include "alarms/alarmsection.h"
#include "firing/alarmfiring.h"
#include "firing/audio_qt.h"
#include "firing/onalarm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>

using namespace tikvane;

namespace {

void Report(const char *what, double value, const char *unit) {
    std::printf("%-34s %10.1f %s\n", what, value, unit);
    std::fflush(stdout);
}

void WriteMissedStore(const QString &path, int count) {
    IniFile store(path);
    const TDateTime now = SystemClock::instance().now();
    for (int i = 0; i < count; ++i) {
        TAlarmRecord r;
        r.id = QString::number(100000 + i);
        r.isEnable = true;
        r.TypeAlarm = atDaily;
        r.tDaily = QStringLiteral("1111111");
        r.DateTimeAlarm = now - 0.5 + i * kSecond;
        r.DateTimeReal = now - 3 + i * kSecond;   // missed three days ago
        r.MessageAlarm = QStringLiteral("Missed reminder %1").arg(i + 1);
        r.isEnableSound = true;
        r.SoundFileName = QStringLiteral("Beep.mp3");
        r.SoundSetting = 0;
        r.SoundTimes = 1;
        WriteAlarmSection(store, r);
    }
    store.flush();
}

void Settle(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 5000;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("alarms.ini"));
    WriteMissedStore(path, count);
    Report("RSS before start (MB)", StatusMb("VmRSS:"), "");

    QtAudioPlayer audio;
    const bool sound = audio.init();
    std::printf("sound output: %s\n", sound ? "yes" : "none (plays are silent)");
    quint32 oldVolume = kNoVolumeMark;
    AlarmFiring firing(FiringServices{&audio, nullptr, nullptr, {}}, oldVolume,
                       QCoreApplication::applicationDirPath() + QStringLiteral("/Sounds/"));
    const auto alarmsOwner = MakeAlarmService(path);
    AlarmService &alarms = *alarmsOwner;
    firing.alarms = &alarms;
    int fired = 0;
    alarms.FOnAlarm = [&](const QString &id) {
        ++fired;
        firing.HandleAlarm(id);
    };

    QElapsedTimer t;
    t.start();
    alarms.LoadAlarms();
    Report("load (ms)", double(t.nsecsElapsed()) / 1e6, "");
    t.restart();
    alarms.CheckAlarms();   // the first tick after the load
    Report("first tick, all firings (ms)", double(t.nsecsElapsed()) / 1e6, "");
    Report("alarms fired", fired, "");
    Settle(1500);
    Report("popups on screen", firing.openPopups().size(), "");
    Report("popups waiting", firing.waitingPopups(), "");
    Report("RSS with the flood on screen (MB)", StatusMb("VmRSS:"), "");

    t.restart();
    int answered = 0;
    while (!firing.openPopups().isEmpty() || firing.waitingPopups() > 0) {
        const QList<QPointer<TfrmOnAlarm>> open = firing.openPopups();
        if (open.isEmpty()) {
            QCoreApplication::processEvents();
            continue;
        }
        if (auto *ok = open.first()->findChild<QPushButton *>(QStringLiteral("bOK")))
            ok->click();
        ++answered;
        QCoreApplication::processEvents();
        if (answered % 1000 == 0)
            std::printf("  %5d answered, RSS %.1f MB\n", answered, StatusMb("VmRSS:"));
    }
    const double answerMs = double(t.nsecsElapsed()) / 1e6;
    Settle(1500);   // the last ones fade out and go
    Report("popups answered", answered, "");
    Report("time to answer all (s)", answerMs / 1000.0, "");
    Report("per answer (ms)", answerMs / std::max(1, answered), "");
    Report("RSS after all answered (MB)", StatusMb("VmRSS:"), "");
    Report("peak RSS (MB)", StatusMb("VmHWM:"), "");
    return 0;
}

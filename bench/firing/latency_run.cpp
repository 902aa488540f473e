// How soon an alarm is seen and heard after its due second, measured with
// the real engine, firing, X server and sound server: six Once alarms due
// at whole seconds, three seconds apart, each with popup and sound. For
// each it prints the delay from the due second to the firing, to the popup
// on screen (first paint) and to the sound's start (the player's position
// first moving, or a prepared sound's first samples handed to its open
// stream, and the first loud sample on the sink's monitor as parec
// records it), and from the firing to the sink. Then the same with the
// precise timer held back, as the 900 ms tick alone would do it.
//   latency_run          (DISPLAY and a sound server set)
//   TIKVANE_LATENCY_UNPREPARED=1 latency_run   no player made ahead

#include "alarms/alarmengine.h"
#include "firing/alarmfiring.h"
#include "firing/audio_qt.h"
#include "firing/onalarm.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace tikvane;

namespace {

qint64 NowMs() { return QDateTime::currentMSecsSinceEpoch(); }

struct Sample {
    qint64 due = 0;
    qint64 fired = -1;
    qint64 shown = -1;
    qint64 painted = -1;
    qint64 heard = -1;
    qint64 recorded = -1;
};

// What came out of the default sink, with the wall-clock time of its first
// sample: parec on the sink's monitor, 44.1 kHz, 16-bit stereo.
class SinkRecorder {
public:
    SinkRecorder() {
        m_parec.setProgram(QStringLiteral("parec"));
        m_parec.setArguments({QStringLiteral("--device=@DEFAULT_MONITOR@"), QStringLiteral("--raw"),
                              QStringLiteral("--latency-msec=10")});
        QObject::connect(&m_parec, &QProcess::readyReadStandardOutput, [this] {
            const QByteArray chunk = m_parec.readAllStandardOutput();
            if (m_start < 0)
                m_start = NowMs() - qint64(chunk.size()) * 1000 / kBytesPerSecond;
            m_data += chunk;
        });
        m_parec.start();
    }
    ~SinkRecorder() {
        m_parec.kill();
        m_parec.waitForFinished(2000);
    }
    // The first loud sample at or after `from`; -1 when none.
    qint64 onsetAfter(qint64 from) const {
        if (m_start < 0)
            return -1;
        const qint64 first = std::max<qint64>(0, (from - m_start) * kBytesPerSecond / 1000) / 4 * 4;
        const auto *samples = reinterpret_cast<const qint16 *>(m_data.constData());
        for (qint64 i = first / 2; i < m_data.size() / 2; ++i)
            if (std::abs(int(samples[i])) > 1500)
                return m_start + (i * 2) * 1000 / kBytesPerSecond;
        return -1;
    }

private:
    static constexpr qint64 kBytesPerSecond = 44100 * 4;
    QProcess m_parec;
    QByteArray m_data;
    qint64 m_start = -1;
};

class FirstPaint : public QObject {
public:
    explicit FirstPaint(qint64 *at) : m_at(at) {}
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::Paint && *m_at < 0)
            *m_at = NowMs();
        return false;
    }

private:
    qint64 *m_at;
};

void Wait(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

QString Delay(qint64 at, qint64 due) { return at < 0 ? QStringLiteral("   -") : QString::number(at - due).rightJustified(4); }

void RunPhase(const char *title, bool precise, QtAudioPlayer &audio, const QString &sounds, SinkRecorder &sink) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("alarms.ini"));
    quint32 oldVolume = kNoVolumeMark;
    AlarmFiring firing(FiringServices{&audio, nullptr, nullptr, {}}, oldVolume, sounds);
    const auto alarmsOwner = MakeAlarmService(path);
    AlarmService &alarms = *alarmsOwner;
    firing.alarms = &alarms;
    // As the program does; TIKVANE_LATENCY_UNPREPARED=1 measures without.
    if (qEnvironmentVariableIsEmpty("TIKVANE_LATENCY_UNPREPARED"))
        firing.PrepareSoundsAhead();
    QList<Sample> samples;
    Sample *current = nullptr;
    alarms.FOnAlarm = [&](const QString &id) {
        current = &samples[id.toInt()];
        current->fired = NowMs();
        firing.HandleAlarm(id);
    };
    firing.PopupShown = [&](TfrmOnAlarm *popup) {
        current->shown = NowMs();
        popup->installEventFilter(new FirstPaint(&current->painted));
    };
    audio.onPlayAudible = [&] {
        if (current)
            current->heard = NowMs();
    };
    alarms.LoadAlarms();
    alarms.monitor().DueTimer()->blockSignals(!precise);

    const qint64 first = (NowMs() / 1000 + 3) * 1000;
    for (int i = 0; i < 6; ++i) {
        samples.append(Sample{first + i * 3000});
        auto r = std::make_unique<TAlarmRecord>();
        r->id = QString::number(i);
        r->isEnable = true;
        r->DateTimeAlarm = FromQDateTime(QDateTime::fromMSecsSinceEpoch(samples.last().due));
        r->MessageAlarm = QStringLiteral("Alarm %1").arg(i + 1);
        r->isEnableSound = true;
        r->SoundFileName = QStringLiteral("Beep.mp3");
        r->SoundSetting = 0;
        r->SoundTimes = 1;
        alarms.AddAlarm(*r);
    }
    std::printf("\n%s\n  alarm  fired  popup shown  popup painted  sound started  sound on the sink"
                "  (ms after the due second)  sink after firing\n",
                title);
    for (int i = 0; i < samples.size(); ++i) {
        Wait(int(std::max<qint64>(0, samples[i].due - NowMs())) + 2500);
        for (const QPointer<TfrmOnAlarm> &p : firing.openPopups())
            p->close();   // answered, as the user would
        Sample &s = samples[i];
        s.recorded = sink.onsetAfter(s.due - 200);
        // The last column leaves out how late a loaded machine ran the
        // timer: what the firing itself costs.
        std::printf("  %5d  %5s  %11s  %13s  %13s  %16s  %44s\n", i + 1, qPrintable(Delay(s.fired, s.due)),
                    qPrintable(Delay(s.shown, s.due)), qPrintable(Delay(s.painted, s.due)),
                    qPrintable(Delay(s.heard, s.due)), qPrintable(Delay(s.recorded, s.due)),
                    qPrintable(s.fired < 0 ? Delay(-1, 0) : Delay(s.recorded, s.fired)));
        std::fflush(stdout);
    }
    audio.onPlayAudible = nullptr;
    Wait(800);
}

} // namespace

int main(int argc, char **argv) {
    QtAudioPlayer::chooseBackend();
    QApplication app(argc, argv);
    const QString sounds = QCoreApplication::applicationDirPath() + QStringLiteral("/Sounds/");
    QtAudioPlayer audio;
    if (!audio.init())
        std::printf("no sound output: the sound column stays empty\n");
    audio.preload(sounds + QStringLiteral("Beep.mp3"));   // as the program does at start
    SinkRecorder sink;
    Wait(1500);
    RunPhase("With the precise timer (the program):", true, audio, sounds, sink);
    RunPhase("The 900 ms tick alone (before):", false, audio, sounds, sink);
    return 0;
}

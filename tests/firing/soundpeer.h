#pragma once
// A private PulseAudio server with a null sink as its default output, kept
// busy so the start of every sound reaches it, and a recorder on the
// sink's monitor. Everything lives in a private folder and dies with the
// object.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <cmath>
#include <gtest/gtest.h>
#include "waitfor.h"

namespace tikvane::test {

inline constexpr int kRate = 44100;
inline constexpr int kBytesPerSecond = kRate * 2 * 2;   // s16le stereo

class SoundServer {
public:
    SoundServer() {
        QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_socket = m_dir.filePath(QStringLiteral("native"));
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
        m_env.insert(QStringLiteral("HOME"), m_dir.path());
        m_env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + m_socket);
        m_env.remove(QStringLiteral("DISPLAY"));
        m_server.setProcessEnvironment(m_env);
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.start(QStringLiteral("pulseaudio"),
                       {QStringLiteral("--daemonize=no"), QStringLiteral("-n"), QStringLiteral("--exit-idle-time=-1"),
                        QStringLiteral("--disallow-exit"), QStringLiteral("--use-pid-file=no"),
                        QStringLiteral("--log-target=stderr"), QStringLiteral("--log-level=error"),
                        QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + m_socket,
                        QStringLiteral("--load=module-null-sink sink_name=ci_sink rate=44100")});
        ready = waitForServer();
        if (!ready)
            return;
        pactl({QStringLiteral("set-default-sink"), QStringLiteral("ci_sink")});
        m_keepBusy.setProcessEnvironment(m_env);
        m_keepBusy.setStandardInputFile(QStringLiteral("/dev/zero"));
        m_keepBusy.start(QStringLiteral("pacat"), {QStringLiteral("--playback"), QStringLiteral("--raw"),
                                                   QStringLiteral("--latency-msec=20")});
        m_keepBusy.waitForStarted();
        // This process plays through the private server.
        qputenv("PULSE_SERVER", m_env.value(QStringLiteral("PULSE_SERVER")).toUtf8());
    }
    ~SoundServer() {
        stopRecording();
        for (QProcess *p : {&m_keepBusy, &m_server}) {
            p->kill();
            p->waitForFinished(5000);
        }
    }

    bool ready = false;
    QString folder() const { return m_dir.path(); }

    void startRecording() {
        m_recordPath = m_dir.filePath(QStringLiteral("rec.raw"));
        m_recorder.setProcessEnvironment(m_env);
        m_recorder.setStandardOutputFile(m_recordPath);
        m_recorder.start(QStringLiteral("parec"), {QStringLiteral("--device=ci_sink.monitor"), QStringLiteral("--raw"),
                                                   QStringLiteral("--format=s16le"), QStringLiteral("--rate=44100"),
                                                   QStringLiteral("--channels=2"), QStringLiteral("--latency-msec=20")});
        m_recorder.waitForStarted();
        // Let the stream settle before anything plays.
        ASSERT_TRUE(waitFor([&] { return recordedBytes() > kBytesPerSecond / 10; }, 5000));
    }
    qint64 recordedBytes() const { return QFileInfo(m_recordPath).size(); }
    // How far the recording has got, in seconds of sound on the sink:
    // the sink's own time, which a busy machine cannot stretch.
    double recordedSeconds() const { return double(recordedBytes()) / kBytesPerSecond; }
    // The recorded samples so far, left channel, -1.0 to 1.0.
    std::vector<float> recording() const {
        QFile f(m_recordPath);
        std::vector<float> out;
        if (!f.open(QIODevice::ReadOnly))
            return out;
        const QByteArray raw = f.readAll();
        const auto *s = reinterpret_cast<const qint16 *>(raw.constData());
        for (qsizetype i = 0; i + 1 < raw.size() / 2; i += 2)
            out.push_back(float(qFromLittleEndian(s[i])) / 32768.0f);
        return out;
    }
    void stopRecording() {
        if (m_recorder.state() != QProcess::NotRunning) {
            m_recorder.kill();
            m_recorder.waitForFinished(5000);
        }
    }
    void killServer() {
        m_server.kill();
        m_server.waitForFinished(5000);
    }

private:
    bool pactl(const QStringList &args) {
        QProcess p;
        p.setProcessEnvironment(m_env);
        p.start(QStringLiteral("pactl"), args);
        return p.waitForFinished(5000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    bool waitForServer() {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 15000) {
            if (m_server.state() == QProcess::NotRunning)
                return false;
            if (QFile::exists(m_socket) && pactl({QStringLiteral("info")}))
                return true;
            QTest::qWait(100);
        }
        return false;
    }

    QTemporaryDir m_dir;
    QString m_socket;
    QString m_recordPath;
    QProcessEnvironment m_env;
    QProcess m_server;
    QProcess m_keepBusy;
    QProcess m_recorder;
};

// The one server of a test program, made before any Qt Multimedia object
// by registering the environment below once per program:
//   const auto *const env = ::testing::AddGlobalTestEnvironment(new SoundServerEnvironment);
inline SoundServer *&sharedSoundServer() {
    static SoundServer *server = nullptr;
    return server;
}

class SoundServerEnvironment : public ::testing::Environment {
public:
    void SetUp() override { sharedSoundServer() = new SoundServer; }
    void TearDown() override {
        delete sharedSoundServer();
        sharedSoundServer() = nullptr;
    }
};

// A span of sound in a recording, in seconds from its start.
struct Burst {
    double start;
    double end;
    float peak;
};

// Loud 20 ms windows joined into bursts; short dips inside a sound do not
// split it.
inline std::vector<Burst> bursts(const std::vector<float> &samples, float threshold = 0.02f) {
    constexpr int window = kRate / 50;
    std::vector<Burst> found;
    for (size_t w = 0; w + window <= samples.size(); w += window) {
        float peak = 0;
        for (size_t i = w; i < w + window; ++i)
            peak = std::max(peak, std::fabs(samples[i]));
        if (peak < threshold)
            continue;
        const double t = double(w) / kRate;
        if (!found.empty() && t - found.back().end < 0.3) {
            found.back().end = t + 0.02;
            found.back().peak = std::max(found.back().peak, peak);
        } else {
            found.push_back({t, t + 0.02, peak});
        }
    }
    return found;
}

// Waits until the recording holds `count` bursts followed by at least
// `quiet` seconds of silence (a later burst starts the quiet anew), up to
// `timeoutMs` of real time; gives the bursts found.
inline std::vector<Burst> burstsThenQuiet(const SoundServer &server, size_t count, double quiet, int timeoutMs) {
    std::vector<Burst> found;
    waitFor([&] {
        const double recorded = server.recordedSeconds();
        found = bursts(server.recording());
        return found.size() >= count && recorded - found.back().end >= quiet;
    }, timeoutMs);
    return found;
}

// The recording's first burst has lasted `seconds` so far: a sound is
// well under way on the sink.
inline bool firstBurstLasted(const SoundServer &server, double seconds) {
    const auto found = bursts(server.recording());
    return !found.empty() && found[0].end - found[0].start >= seconds;
}

// A steady sine tone as a 16-bit mono WAV file.
inline void writeTone(const QString &path, double seconds, double frequency = 440, double amplitude = 0.8) {
    const int frames = int(seconds * kRate);
    QByteArray data;
    data.resize(frames * 2);
    auto *s = reinterpret_cast<qint16 *>(data.data());
    const int edge = kRate / 200;
    for (int i = 0; i < frames; ++i) {
        double v = amplitude * std::sin(2 * M_PI * frequency * i / kRate);
        v *= std::min({1.0, double(i) / edge, double(frames - i) / edge});
        s[i] = qToLittleEndian(qint16(v * 32767));
    }
    QByteArray header("RIFF");
    auto u32 = [&header](quint32 v) { header.append(reinterpret_cast<const char *>(&v), 4); };
    auto u16 = [&header](quint16 v) { header.append(reinterpret_cast<const char *>(&v), 2); };
    u32(36 + data.size());
    header.append("WAVEfmt ");
    u32(16); u16(1); u16(1); u32(kRate); u32(kRate * 2); u16(2); u16(16);
    header.append("data");
    u32(data.size());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(header + data);
}

} // namespace tikvane::test

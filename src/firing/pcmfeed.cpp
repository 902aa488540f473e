/*
 * Hands the stream's thread the next bytes of the current sound, scaled by the gain, with silence
 * around it. start, stop and setGain only change state under the mutex. fill reads that state
 * under the same mutex, copies whole frames, then pads with zeros and emits the signals after the
 * lock is released, tagged with the play number read while locked.
 */
#include "pcmfeed.h"

#include <QMutexLocker>
#include <cmath>
#include <cstring>

namespace tikvane {

namespace {
constexpr qint64 kFrameBytes = 4;   // 16-bit stereo

// At full gain the bytes are copied unchanged. Below it, each 16-bit sample is scaled and rounded,
// so 1000 at gain 0.5 becomes 500.
void CopyWithGain(const char *from, char *to, qint64 bytes, double gain) {
    if (gain >= 1.0) {
        std::memcpy(to, from, size_t(bytes));
        return;
    }
    const qint64 count = bytes / 2;
    for (qint64 i = 0; i < count; ++i) {
        qint16 sample;
        std::memcpy(&sample, from + i * 2, 2);
        sample = qint16(std::lround(sample * gain));
        std::memcpy(to + i * 2, &sample, 2);
    }
}
} // namespace

PcmFeed::PcmFeed(QObject *parent) : QObject(parent) {}

quint64 PcmFeed::start(const QByteArray &samples) {
    QMutexLocker lock(&m_mutex);
    m_samples = samples;
    m_position = 0;
    m_playing = true;
    m_startTold = false;
    // Pre-incremented, so the first play is number 1 and each start gets a new number.
    return ++m_play;
}

void PcmFeed::stop() {
    QMutexLocker lock(&m_mutex);
    m_playing = false;
}

void PcmFeed::setGain(double gain) {
    QMutexLocker lock(&m_mutex);
    m_gain = qBound(0.0, gain, 1.0);
}

void PcmFeed::fill(char *data, qint64 size) {
    qint64 filled = 0;
    bool started = false;
    bool ended = false;
    quint64 play = 0;
    {
        QMutexLocker lock(&m_mutex);
        play = m_play;
        if (m_playing) {
            // Only whole frames are taken: with 10 bytes left and a size of 4096, 10 / 4 * 4 gives
            // 8 bytes copied.
            filled = qMin(size, (m_samples.size() - m_position) / kFrameBytes * kFrameBytes);
            CopyWithGain(m_samples.constData() + m_position, data, filled, m_gain);
            m_position += filled;
            // exchange returns the earlier flag, so samplesStarted fires only on the first fill
            // after a start.
            started = !std::exchange(m_startTold, true);
            // Fewer bytes left than one frame ends the play; a trailing partial frame is never
            // played.
            ended = m_samples.size() - m_position < kFrameBytes;
            m_playing = !ended;
        }
    }
    // Silence fills the rest, or the whole buffer when nothing plays.
    std::memset(data + filled, 0, size_t(size - filled));
    if (started)
        emit samplesStarted(play);
    if (ended)
        emit samplesEnded(play);
}

} // namespace tikvane

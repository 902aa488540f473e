#pragma once
// The samples an open sound-server stream is given: silence until a sound
// is started, then the sound at the gain set, then silence again. The
// stream is filled on its own thread; start, stop and the gain come from
// the GUI thread and take effect with the next fill.

#include <QByteArray>
#include <QMutex>
#include <QObject>

namespace tikvane {

class PcmFeed final : public QObject {
    Q_OBJECT
public:
    explicit PcmFeed(QObject *parent = nullptr);

    // 16-bit interleaved samples, played from their start. Gives the
    // play's number, which the signals below carry.
    quint64 start(const QByteArray &samples);
    void stop();
    void setGain(double gain);

    // Fills `size` bytes (whole frames) with what plays next.
    void fill(char *data, qint64 size);

signals:
    // Emitted on the reading thread.
    void samplesStarted(quint64 play);
    void samplesEnded(quint64 play);

private:
    QMutex m_mutex;
    QByteArray m_samples;
    qint64 m_position = 0;
    bool m_playing = false;
    bool m_startTold = false;
    quint64 m_play = 0;
    double m_gain = 1.0;
};

} // namespace tikvane

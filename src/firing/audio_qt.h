#pragma once
// The audio library on Qt Multimedia: GStreamer on the desktop's sound
// server (PulseAudio or PipeWire). MP3, WAV and WMA play.
//
// Two roads to the speakers. A prepared sound is decoded ahead into
// memory and played on a stream kept open: it is heard within the
// stream's buffer of the play. Anything else (not prepared, not decoded
// yet, too long to hold, a format the decoder cannot give) plays through
// a media player, which needs a few hundred milliseconds to start.

#include "platform/audio.h"

#include <QByteArray>
#include <QObject>
#include <memory>

class QMediaPlayer;
class QAudioOutput;
class QMediaDevices;
class QTimer;

namespace tikvane {

class DecodedSound;
class ReadySoundOutput;

class QtAudioPlayer final : public QObject, public IAudioPlayer {
    Q_OBJECT
public:
    explicit QtAudioPlayer(QObject *parent = nullptr);
    ~QtAudioPlayer() override;

    bool init() override;
    void release() override;
    AudioStream createStream(const QString &path) override;
    void prepare(const QString &path) override;
    bool play(AudioStream stream) override;
    void stop(AudioStream stream) override;
    bool isPlaying(AudioStream stream) const override;
    void notifyAtEnd(AudioStream stream, std::function<void()> onEnd) override;
    double volume() const override { return m_volume; }
    void setVolume(double level) override;

    // Picks the GStreamer media backend unless the user chose one: the
    // other backend of this Qt generation is a preview that crashes
    // without a sound server. Call before any Qt Multimedia object exists.
    static void chooseBackend();
    // Loads a file without playing it, so the decoders are in memory
    // before the first alarm: the first play otherwise starts over a
    // second late.
    void preload(const QString &path);
    // The player of the current stream and the one prepared for the next
    // (tests: which one a play uses).
    const QMediaPlayer *currentPlayer() const { return m_player; }
    const QMediaPlayer *preparedPlayer() const { return m_prepared; }
    // The longest sound held in memory, in bytes of 16-bit stereo samples.
    static constexpr qint64 kLongestReadySoundBytes = 32 << 20;
    void setLongestReadySound(qint64 bytes) { m_longestReady = bytes; }
    // The current stream plays from memory (tests).
    bool playsReady() const { return m_readyPlay; }
    // A play of the file would start from memory now; a file is still
    // being decoded for it (tests).
    bool isReadyFor(const QString &path) const;
    bool isPreparing() const;
    // Called when a play's position first moves: the sound is on its way
    // to the speakers (measurements of how soon an alarm is heard).
    std::function<void()> onPlayAudible;

private:
    void ensureOutput();
    QMediaPlayer *newPlayer();
    void dispose(QMediaPlayer *player);
    void dropPlayer();
    void dropPrepared();
    void playEnded();
    void playFailed();
    void prepareReady(const QString &path);
    void dropReady();
    void readyOutputFailed(const ReadySoundOutput *output);
    void readyPlayStarted(quint64 play);
    void readyPlayEnded(quint64 play);
    void closeReadyWhenIdle();
    void tellAudible();

    QMediaPlayer *m_player = nullptr;
    QMediaPlayer *m_prepared = nullptr;
    QAudioOutput *m_output = nullptr;
    QMediaDevices *m_devices = nullptr;
    AudioStream m_stream = 0;
    AudioStream m_lastStream = 0;
    bool m_playing = false;
    bool m_audibleTold = false;
    std::function<void()> m_onEnd;
    double m_volume = 1.0;
    // The road from memory: the open stream, the decoded sound, and
    // whether the current stream plays on it (its play's number).
    std::unique_ptr<ReadySoundOutput> m_ready;
    DecodedSound *m_decoded = nullptr;
    bool m_readyPlay = false;
    QByteArray m_readySamples;   // shared with the decoded sound, not copied
    quint64 m_readyPlayNumber = 0;
    qint64 m_longestReady = kLongestReadySoundBytes;
    QTimer *m_readyIdle = nullptr;
};

} // namespace tikvane

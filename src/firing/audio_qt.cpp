#include "audio_qt.h"

#include "decodedsound.h"
#include "readyoutput.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QTimer>

namespace tikvane {

namespace {
// An open stream that plays nothing keeps the sound device awake: it is
// closed once it has been idle this long.
constexpr int kReadyIdleMs = 15000;

// What the decoder gives and the stream plays: 16-bit stereo at the
// device's own rate, so the server has nothing to convert.
QAudioFormat ReadyFormat(const QAudioDevice &device) {
    QAudioFormat format;
    format.setSampleFormat(QAudioFormat::Int16);
    format.setChannelCount(2);
    const int rate = device.preferredFormat().sampleRate();
    format.setSampleRate(rate > 0 ? rate : 44100);
    return format;
}
} // namespace

QtAudioPlayer::QtAudioPlayer(QObject *parent) : QObject(parent), m_readyIdle(new QTimer(this)) {
    m_readyIdle->setSingleShot(true);
    m_readyIdle->setInterval(kReadyIdleMs);
    connect(m_readyIdle, &QTimer::timeout, this, &QtAudioPlayer::closeReadyWhenIdle);
}

QtAudioPlayer::~QtAudioPlayer() {
    release();
}

void QtAudioPlayer::chooseBackend() {
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
}

bool QtAudioPlayer::init() {
    chooseBackend();
    // Without a reachable server the backend "plays" silently and reports
    // nothing; an empty device list is the only sign.
    if (QMediaDevices::audioOutputs().isEmpty())
        return false;
    ensureOutput();
    return true;
}

void QtAudioPlayer::ensureOutput() {
    if (m_output)
        return;
    chooseBackend();
    // The device every new player plays on; each player has its own output.
    m_output = new QAudioOutput(QMediaDevices::defaultAudioOutput(), this);
    m_output->setVolume(float(m_volume));
    // A restarted or replaced sound server brings a new default output.
    m_devices = new QMediaDevices(this);
    connect(m_devices, &QMediaDevices::audioOutputsChanged, m_output, [this] {
        m_output->setDevice(QMediaDevices::defaultAudioOutput());
        if (m_player && m_player->audioOutput())
            m_player->audioOutput()->setDevice(m_output->device());
        dropPrepared();   // made for the output that was
        // A sound on its way plays out on the stream it started on.
        if (!(m_readyPlay && m_playing))
            dropReady();
    });
}

// One player per stream, as streams are one per play: a finished pipeline
// played again can report its old end at once and stay mute, and a
// fresh player carries no message of an earlier play. Its messages count
// only while it is the current player; a prepared one that fails is
// dropped, and the play builds its own.
QMediaPlayer *QtAudioPlayer::newPlayer() {
    auto *player = new QMediaPlayer(this);
    // An output of its own: an output serves one player at a time, and a
    // player being prepared must not take it from the one that plays.
    auto *output = new QAudioOutput(m_output->device(), player);
    output->setVolume(float(m_volume));
    player->setAudioOutput(output);
    const auto failed = [this, player] {
        if (player == m_player)
            playFailed();
        else if (player == m_prepared)
            dropPrepared();
    };
    connect(player, &QMediaPlayer::mediaStatusChanged, this, [this, player, failed](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia && player == m_player)
            playEnded();
        else if (status == QMediaPlayer::InvalidMedia)
            failed();
    });
    connect(player, &QMediaPlayer::errorOccurred, this, failed);
    connect(player, &QMediaPlayer::positionChanged, this, [this, player](qint64 position) {
        if (player == m_player && m_playing && position > 0)
            tellAudible();
    });
    return player;
}

void QtAudioPlayer::dispose(QMediaPlayer *player) {
    if (!player)
        return;
    disconnect(player, nullptr, this, nullptr);
    player->stop();
    player->setAudioOutput(nullptr);
    player->deleteLater();
}

void QtAudioPlayer::dropPlayer() {
    dispose(std::exchange(m_player, nullptr));
}

void QtAudioPlayer::dropPrepared() {
    dispose(std::exchange(m_prepared, nullptr));
}

void QtAudioPlayer::release() {
    m_playing = false;
    m_onEnd = {};
    m_stream = 0;
    dropPlayer();
    dropPrepared();
    dropReady();
    delete m_devices;
    m_devices = nullptr;
    delete m_output;
    m_output = nullptr;
}

void QtAudioPlayer::preload(const QString &path) {
    if (!m_output || m_player || !QFileInfo(path).isFile())
        return;
    // The decoders stay loaded in the process; the first alarm no longer
    // waits for them.
    m_player = newPlayer();
    m_player->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

// A media player still needs 150-250 ms from play() to its first sample
// on the sink (its pipeline, a new stream on the server, its own
// buffering), and one that loaded its file before play() plays it cut
// short and deaf to volume changes. So the file is decoded into memory
// and a stream opened for it; a player without a file stands by for the
// plays memory cannot take. Needs an output made by init(): after
// release() nothing is prepared.
void QtAudioPlayer::prepare(const QString &path) {
    const QFileInfo info(path);
    if (!m_output || !info.isFile())
        return;
    prepareReady(info.absoluteFilePath());
    // For a play the road from memory cannot take.
    if (!m_prepared)
        m_prepared = newPlayer();
}

// Opens the stream, and decodes the file unless it is decoded already and
// unchanged since.
void QtAudioPlayer::prepareReady(const QString &path) {
    if (m_ready && m_ready->device() != m_output->device() && !(m_readyPlay && m_playing))
        dropReady();
    if (!m_ready) {
        const QAudioDevice device = m_output->device();
        m_ready = std::make_unique<ReadySoundOutput>(device, ReadyFormat(device));
        const ReadySoundOutput *output = m_ready.get();
        connect(output, &ReadySoundOutput::failed, this, [this, output] { readyOutputFailed(output); });
        connect(&m_ready->feed(), &PcmFeed::samplesStarted, this, &QtAudioPlayer::readyPlayStarted);
        connect(&m_ready->feed(), &PcmFeed::samplesEnded, this, &QtAudioPlayer::readyPlayEnded);
    }
    if (!m_decoded || !m_decoded->isOf(path)) {
        delete m_decoded;
        m_decoded = new DecodedSound(path, m_ready->format(), m_longestReady, this);
    }
    if (!(m_readyPlay && m_playing))
        m_readyIdle->start();
}

bool QtAudioPlayer::isReadyFor(const QString &path) const {
    return m_ready && m_ready->isOpen() && m_decoded && m_decoded->isComplete() &&
           m_decoded->isOf(QFileInfo(path).absoluteFilePath());
}

bool QtAudioPlayer::isPreparing() const {
    return m_decoded && !m_decoded->isComplete() && !m_decoded->hasFailed();
}

void QtAudioPlayer::dropReady() {
    m_readyIdle->stop();
    if (m_readyPlay && m_playing)
        playFailed();
    m_readyPlay = false;
    m_ready.reset();
    delete std::exchange(m_decoded, nullptr);
}

void QtAudioPlayer::closeReadyWhenIdle() {
    if (!(m_readyPlay && m_playing))
        dropReady();
}

void QtAudioPlayer::readyOutputFailed(const ReadySoundOutput *output) {
    if (output == m_ready.get())
        dropReady();
}

void QtAudioPlayer::readyPlayStarted(quint64 play) {
    if (m_readyPlay && m_playing && play == m_readyPlayNumber)
        tellAudible();
}

// The feed has handed out the last samples; the stream still holds up to
// its buffer of them.
void QtAudioPlayer::readyPlayEnded(quint64 play) {
    if (!m_readyPlay || !m_playing || play != m_readyPlayNumber)
        return;
    QTimer::singleShot(ReadySoundOutput::kBufferMs, this, [this, stream = m_stream, play] {
        if (stream != m_stream || !m_readyPlay || play != m_readyPlayNumber)
            return;
        playEnded();
        m_readyIdle->start();
    });
}

void QtAudioPlayer::tellAudible() {
    if (std::exchange(m_audibleTold, true))
        return;
    if (onPlayAudible)
        onPlayAudible();
}

AudioStream QtAudioPlayer::createStream(const QString &path) {
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return 0;
    ensureOutput();
    stop(m_stream);
    dropPlayer();
    m_readyPlay = isReadyFor(info.absoluteFilePath());
    m_readySamples = m_readyPlay ? m_decoded->samples() : QByteArray();
    if (!m_readyPlay) {
        m_player = m_prepared ? std::exchange(m_prepared, nullptr) : newPlayer();
        m_player->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
    }
    m_stream = ++m_lastStream;
    if (m_stream == 0)
        m_stream = ++m_lastStream;
    return m_stream;
}

bool QtAudioPlayer::play(AudioStream stream) {
    if (stream == 0 || stream != m_stream || !(m_player || m_readyPlay))
        return false;
    m_onEnd = {};
    m_playing = true;
    m_audibleTold = false;
    if (m_readyPlay) {
        m_readyIdle->stop();
        m_ready->feed().setGain(m_volume);
        m_readyPlayNumber = m_ready->feed().start(m_readySamples);
        return true;
    }
    m_player->setPosition(0);
    m_player->play();
    return true;
}

void QtAudioPlayer::stop(AudioStream stream) {
    if (stream == 0 || stream != m_stream || !(m_player || m_readyPlay))
        return;
    m_playing = false;
    m_onEnd = {};
    if (m_readyPlay) {
        m_ready->feed().stop();
        m_readyIdle->start();
        return;
    }
    m_player->stop();
}

bool QtAudioPlayer::isPlaying(AudioStream stream) const {
    return stream != 0 && stream == m_stream && m_playing;
}

void QtAudioPlayer::notifyAtEnd(AudioStream stream, std::function<void()> onEnd) {
    if (stream != 0 && stream == m_stream && m_playing)
        m_onEnd = std::move(onEnd);
}

void QtAudioPlayer::setVolume(double level) {
    m_volume = qBound(0.0, level, 1.0);
    for (QMediaPlayer *player : {m_player, m_prepared})
        if (player && player->audioOutput())
            player->audioOutput()->setVolume(float(m_volume));
    if (m_ready)
        m_ready->feed().setGain(m_volume);
}

void QtAudioPlayer::playEnded() {
    if (!m_playing)
        return;
    m_playing = false;
    auto onEnd = std::exchange(m_onEnd, {});
    // Handed on through the event queue: the handler starts the next play,
    // which must not happen inside the player's own signal.
    const AudioStream stream = m_stream;
    if (onEnd)
        QTimer::singleShot(0, this, [this, stream, onEnd] {
            if (stream == m_stream && !m_playing)
                onEnd();
        });
}

void QtAudioPlayer::playFailed() {
    // A broken file or a vanished server: silence, and no end
    // notification, so nothing repeats.
    m_playing = false;
    m_onEnd = {};
}

} // namespace tikvane

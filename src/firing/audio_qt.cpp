#include "audio_qt.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QTimer>

namespace tikvane {

QtAudioPlayer::QtAudioPlayer(QObject *parent) : QObject(parent) {}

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
        if (player == m_player && m_playing && !m_audibleTold && position > 0) {
            m_audibleTold = true;
            if (onPlayAudible)
                onPlayAudible();
        }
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

// Building a player (its pipeline, its sink, its own connection to the
// sound server) is the larger part of the time before a play's first
// sample; done ahead, the play only loads its file and starts. The file
// itself is loaded only with the play: a player that loaded its file
// before play() plays it cut short and deaf to volume changes. Needs an
// output made by init(): after release() nothing is prepared.
void QtAudioPlayer::prepare(const QString &path) {
    const QFileInfo info(path);
    if (!m_output || m_prepared || !info.isFile())
        return;
    m_prepared = newPlayer();
}

AudioStream QtAudioPlayer::createStream(const QString &path) {
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return 0;
    ensureOutput();
    stop(m_stream);
    dropPlayer();
    m_player = m_prepared ? std::exchange(m_prepared, nullptr) : newPlayer();
    m_player->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
    m_stream = ++m_lastStream;
    if (m_stream == 0)
        m_stream = ++m_lastStream;
    return m_stream;
}

bool QtAudioPlayer::play(AudioStream stream) {
    if (stream == 0 || stream != m_stream || !m_player)
        return false;
    m_onEnd = {};
    m_playing = true;
    m_audibleTold = false;
    m_player->setPosition(0);
    m_player->play();
    return true;
}

void QtAudioPlayer::stop(AudioStream stream) {
    if (stream == 0 || stream != m_stream || !m_player)
        return;
    m_playing = false;
    m_onEnd = {};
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

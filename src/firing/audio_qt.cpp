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
    m_output = new QAudioOutput(QMediaDevices::defaultAudioOutput(), this);
    m_output->setVolume(float(m_volume));
    // A restarted or replaced sound server brings a new default output.
    m_devices = new QMediaDevices(this);
    connect(m_devices, &QMediaDevices::audioOutputsChanged, m_output,
            [this] { m_output->setDevice(QMediaDevices::defaultAudioOutput()); });
}

void QtAudioPlayer::preload(const QString &path) {
    if (!m_output || m_player || !QFileInfo(path).isFile())
        return;
    // The decoders stay loaded in the process; the first alarm no longer
    // waits for them.
    newPlayer()->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

// One player per stream, as streams are one per play: a finished pipeline
// played again can report its old end at once and stay mute, and a
// fresh player carries no message of an earlier play.
QMediaPlayer *QtAudioPlayer::newPlayer() {
    dropPlayer();
    m_player = new QMediaPlayer(this);
    m_player->setAudioOutput(m_output);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia)
            playEnded();
        else if (status == QMediaPlayer::InvalidMedia)
            playFailed();
    });
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this] { playFailed(); });
    connect(m_player, &QMediaPlayer::positionChanged, this, [this](qint64 position) {
        if (m_playing && !m_audibleTold && position > 0) {
            m_audibleTold = true;
            if (onPlayAudible)
                onPlayAudible();
        }
    });
    return m_player;
}

void QtAudioPlayer::dropPlayer() {
    if (!m_player)
        return;
    disconnect(m_player, nullptr, this, nullptr);
    m_player->stop();
    m_player->setAudioOutput(nullptr);
    m_player->deleteLater();
    m_player = nullptr;
}

void QtAudioPlayer::release() {
    m_playing = false;
    m_onEnd = {};
    m_stream = 0;
    dropPlayer();
    delete m_devices;
    m_devices = nullptr;
    delete m_output;
    m_output = nullptr;
}

AudioStream QtAudioPlayer::createStream(const QString &path) {
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return 0;
    ensureOutput();
    stop(m_stream);
    newPlayer()->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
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
    if (m_output)
        m_output->setVolume(float(m_volume));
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

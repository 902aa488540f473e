#pragma once
// A stream on the sound server kept open and playing silence from a feed,
// so that a sound only has to be handed to the feed to be heard: opening
// a stream and waking the sink take longer than the whole play start may.
// The stream lives on a thread of its own, so that a busy GUI thread
// (a popup being built) never holds back its samples.

#include "pcmfeed.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QObject>
#include <QThread>
#include <atomic>

class QAudioSink;
class QIODevice;
class QTimer;

namespace tikvane {

class ReadySoundOutput final : public QObject {
    Q_OBJECT
public:
    // How much sound the stream holds ahead of the sink: the delay of a
    // sound's start, and the slack the filling thread has.
    static constexpr int kBufferMs = 40;
    // How often the stream is topped up.
    static constexpr int kFillEveryMs = 5;

    ReadySoundOutput(const QAudioDevice &device, const QAudioFormat &format, QObject *parent = nullptr);
    ~ReadySoundOutput() override;

    PcmFeed &feed() { return m_feed; }
    const QAudioDevice &device() const { return m_device; }
    const QAudioFormat &format() const { return m_format; }
    // True once the stream is open, until it fails.
    bool isOpen() const { return m_open; }

signals:
    // The stream could not open, or the server went away.
    void failed();

private:
    void openSink();
    void topUp();
    void sinkStateChanged();

    QAudioDevice m_device;
    QAudioFormat m_format;
    QThread m_thread;
    PcmFeed m_feed;
    // These live on m_thread.
    QAudioSink *m_sink = nullptr;
    QIODevice *m_stream = nullptr;
    QTimer *m_fill = nullptr;
    QByteArray m_chunk;
    std::atomic<bool> m_open = false;
};

} // namespace tikvane

#include "readyoutput.h"

#include <QAudioSink>
#include <QTimer>

namespace tikvane {

ReadySoundOutput::ReadySoundOutput(const QAudioDevice &device, const QAudioFormat &format, QObject *parent)
    : QObject(parent), m_device(device), m_format(format) {
    m_thread.setObjectName(QStringLiteral("ReadySoundOutput"));
    m_feed.moveToThread(&m_thread);
    m_thread.start();
    // Opening waits for the server's answer: on the stream's thread, not here.
    QMetaObject::invokeMethod(&m_feed, [this] { openSink(); });
}

ReadySoundOutput::~ReadySoundOutput() {
    QMetaObject::invokeMethod(
        &m_feed,
        [this] {
            delete std::exchange(m_fill, nullptr);
            delete std::exchange(m_sink, nullptr);
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

// Pushed, not pulled: Qt's pulling asks for whole 20 ms periods and, on a
// buffer this short, never fills it to the point where the server starts.
void ReadySoundOutput::openSink() {
    m_sink = new QAudioSink(m_device, m_format);
    m_sink->setBufferSize(m_format.bytesForDuration(qint64(kBufferMs) * 1000));
    QObject::connect(m_sink, &QAudioSink::stateChanged, m_sink, [this] { sinkStateChanged(); });
    m_stream = m_sink->start();
    m_open = m_stream != nullptr && m_sink->state() != QAudio::StoppedState;
    if (!m_open) {
        emit failed();
        return;
    }
    m_fill = new QTimer;
    m_fill->setTimerType(Qt::PreciseTimer);
    m_fill->setInterval(kFillEveryMs);
    QObject::connect(m_fill, &QTimer::timeout, m_fill, [this] { topUp(); });
    m_fill->start();
    topUp();
}

void ReadySoundOutput::topUp() {
    if (!m_open)
        return;
    // Negative when the server is gone.
    const qsizetype free = m_sink->bytesFree() / m_format.bytesPerFrame() * m_format.bytesPerFrame();
    if (free <= 0)
        return;
    m_chunk.resize(free);
    m_feed.fill(m_chunk.data(), free);
    m_stream->write(m_chunk.constData(), free);
}

void ReadySoundOutput::sinkStateChanged() {
    if (m_sink->state() != QAudio::StoppedState || !m_open)
        return;
    m_open = false;
    if (m_fill)
        m_fill->stop();
    emit failed();
}

} // namespace tikvane

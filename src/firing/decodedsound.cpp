/*
 * Decodes a sound file into memory ahead of its play, in the ready output's format, by way of
 * QAudioDecoder's signals. Each buffer the decoder announces is appended to the samples until the
 * decoder finishes, reports an error, hands over another format or would pass the byte limit. The
 * file's absolute path, size and modification time are taken once, at construction, and isOf
 * compares them with the file as it is now.
 */
#include "decodedsound.h"

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QFileInfo>
#include <QUrl>

namespace tikvane {

DecodedSound::DecodedSound(const QString &path, const QAudioFormat &format, qint64 maxBytes, QObject *parent)
    : QObject(parent), m_file(markOf(path)), m_format(format), m_maxBytes(maxBytes),
      m_decoder(new QAudioDecoder(this)) {
    // The decoder converts to the output's format itself.
    m_decoder->setAudioFormat(format);
    connect(m_decoder, &QAudioDecoder::bufferReady, this, &DecodedSound::takeBuffer);
    connect(m_decoder, &QAudioDecoder::finished, this, [this] {
        // The Decoding check keeps an earlier fail from being overwritten; a finish with no
        // samples at all counts as failed.
        if (m_state == State::Decoding)
            m_state = m_samples.isEmpty() ? State::Failed : State::Complete;
    });
    connect(m_decoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), this, &DecodedSound::fail);
    m_decoder->setSource(QUrl::fromLocalFile(m_file.path));
    m_decoder->start();
}

DecodedSound::FileMark DecodedSound::markOf(const QString &path) {
    const QFileInfo info(path);
    return {info.absoluteFilePath(), info.size(), info.lastModified()};
}

bool DecodedSound::isOf(const QString &path) const {
    return markOf(path) == m_file;
}

void DecodedSound::takeBuffer() {
    if (m_state != State::Decoding)
        return;
    const QAudioBuffer buffer = m_decoder->read();
    // Another format would play at the wrong speed or as noise.
    if (buffer.format() != m_format || m_samples.size() + buffer.byteCount() > m_maxBytes) {
        fail();
        return;
    }
    m_samples.append(buffer.constData<char>(), buffer.byteCount());
}

void DecodedSound::fail() {
    m_state = State::Failed;
    m_samples.clear();
    // Buffers already announced must not be read from a stopped decoder.
    disconnect(m_decoder, nullptr, this, nullptr);
    m_decoder->stop();
}

} // namespace tikvane

#pragma once
// A sound file decoded ahead into 16-bit samples of the ready output's
// format, with what the file was when decoding began: a file changed
// since then is no longer this sound.

#include <QAudioFormat>
#include <QByteArray>
#include <QDateTime>
#include <QObject>

class QAudioDecoder;

namespace tikvane {

class DecodedSound final : public QObject {
    Q_OBJECT
public:
    // Decoding starts at once and gives up past `maxBytes` of samples.
    DecodedSound(const QString &path, const QAudioFormat &format, qint64 maxBytes, QObject *parent = nullptr);

    bool isComplete() const { return m_state == State::Complete; }
    bool hasFailed() const { return m_state == State::Failed; }
    const QByteArray &samples() const { return m_samples; }
    // The same file, unchanged since decoding began.
    bool isOf(const QString &path) const;

private:
    enum class State { Decoding, Complete, Failed };
    struct FileMark {
        QString path;
        qint64 size = -1;
        QDateTime modified;
        bool operator==(const FileMark &) const = default;
    };
    static FileMark markOf(const QString &path);
    void takeBuffer();
    void fail();

    FileMark m_file;
    QAudioFormat m_format;
    qint64 m_maxBytes;
    QAudioDecoder *m_decoder;
    QByteArray m_samples;
    State m_state = State::Decoding;
};

} // namespace tikvane

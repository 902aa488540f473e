#pragma once
// The program's audio library: one player stream at a time, made from a
// sound file, played from its start, stopped, and reporting the end of a
// play once, on the GUI thread.

#include <QString>
#include <functional>

namespace tikvane {

using AudioStream = quint32;   // 0 = no stream

class IAudioPlayer {
public:
    virtual ~IAudioPlayer() = default;

    // False when no sound output can be reached; the program runs on and
    // later plays are simply silent.
    virtual bool init() = 0;
    // Releases the output and every stream.
    virtual void release() = 0;

    // A stream for the whole file; 0 when the file cannot be opened.
    // Any earlier stream is released.
    virtual AudioStream createStream(const QString &path) = 0;
    // Gets ready ahead what a play of the file needs, without playing a
    // sample, so that a later createStream and play start sooner. The file
    // plays as it is at createStream; whatever plays meanwhile plays on.
    virtual void prepare(const QString &path) { (void)path; }
    virtual bool play(AudioStream stream) = 0;      // from the start
    // Stops at once; the end notification of that play does not come.
    virtual void stop(AudioStream stream) = 0;
    virtual bool isPlaying(AudioStream stream) const = 0;
    // Called once, on the GUI thread, when the current play of the stream
    // reaches its end. A play that fails or is stopped never calls it.
    virtual void notifyAtEnd(AudioStream stream, std::function<void()> onEnd) = 0;

    // The player's own output level, 0.0 to 1.0, linear.
    virtual double volume() const = 0;
    virtual void setVolume(double level) = 0;
};

} // namespace tikvane

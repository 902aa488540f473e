#pragma once
// Timers that logic arms for pauses, fades and slides. The program's run on
// Qt's event loop; a test hands in timers on a time it moves on by hand,
// so a two-second pause is checked to the millisecond without waiting.
//
//   ITimer *pause = timers.create(this, "TimerSoundPause", [this] { next(); });
//   pause->setSingleShot(true);
//   pause->setInterval(2001);
//   pause->start();

#include <QObject>
#include <QString>
#include <functional>

namespace tikvane {

class ITimer {
public:
    virtual ~ITimer() = default;
    virtual void setInterval(int ms) = 0;
    virtual int interval() const = 0;
    virtual void setSingleShot(bool on) = 0;
    virtual bool isSingleShot() const = 0;
    // (Re)starts the count from now.
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

class ITimerSource {
public:
    virtual ~ITimerSource() = default;
    // A timer owned by `parent` and named `name` (for findChild), calling
    // `onTimeout` each time it runs out.
    virtual ITimer *create(QObject *parent, const QString &name, std::function<void()> onTimeout) = 0;
    // Timers on the event loop.
    static ITimerSource &qt();
};

} // namespace tikvane

/*
 * Puts the timer interface on Qt's event loop: the source makes real QTimers, parented for
 * ownership and named so findChild finds them, each running its callback on every timeout; qt()
 * hands out one shared source.
 */
#include "timers.h"

#include <QTimer>

namespace tikvane {

namespace {
// Still a QTimer to anyone who looks for one among the parent's children.
class QtTimer final : public QTimer, public ITimer {
public:
    QtTimer(QObject *parent, const QString &name, std::function<void()> onTimeout) : QTimer(parent) {
        setObjectName(name);
        connect(this, &QTimer::timeout, this, std::move(onTimeout));
    }
    // Each override forwards with the QTimer:: qualifier; an unqualified call would resolve to the
    // override itself and recurse.
    void setInterval(int ms) override { QTimer::setInterval(ms); }
    int interval() const override { return QTimer::interval(); }
    void setSingleShot(bool on) override { QTimer::setSingleShot(on); }
    bool isSingleShot() const override { return QTimer::isSingleShot(); }
    void start() override { QTimer::start(); }
    void stop() override { QTimer::stop(); }
    bool isActive() const override { return QTimer::isActive(); }
};

class QtTimerSource final : public ITimerSource {
public:
    ITimer *create(QObject *parent, const QString &name, std::function<void()> onTimeout) override {
        return new QtTimer(parent, name, std::move(onTimeout));
    }
};
} // namespace

// A function-local static, built on the first call and kept until exit.
ITimerSource &ITimerSource::qt() {
    static QtTimerSource source;
    return source;
}

} // namespace tikvane

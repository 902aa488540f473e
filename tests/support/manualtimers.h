#pragma once
// Timers on a time the test moves on by hand: advance(ms) runs out every
// timer due by then, in order of their due times, each at its own moment.
//
//   ManualTimers timers;                 // declared before what uses it
//   AlarmFiring firing({..., &timers}, ...);
//   timers.advance(2000);                // nothing yet
//   timers.advance(1);                   // the 2001 ms pause is over

#include "common/timers.h"

#include <QList>
#include <QObject>
#include <algorithm>
#include <limits>

namespace tikvane::test {

class ManualTimers;

class ManualTimer final : public QObject, public ITimer {
public:
    ManualTimer(ManualTimers &source, QObject *parent, const QString &name, std::function<void()> onTimeout);
    ~ManualTimer() override;
    void setInterval(int ms) override { m_interval = ms; }
    int interval() const override { return m_interval; }
    void setSingleShot(bool on) override { m_singleShot = on; }
    bool isSingleShot() const override { return m_singleShot; }
    void start() override;
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }

private:
    friend class ManualTimers;
    ManualTimers &m_source;
    std::function<void()> m_onTimeout;
    int m_interval = 0;
    bool m_singleShot = false;
    bool m_active = false;
    qint64 m_due = 0;
    quint64 m_order = 0;   // who was started first runs out first on a tie
};

class ManualTimers final : public ITimerSource {
public:
    ITimer *create(QObject *parent, const QString &name, std::function<void()> onTimeout) override {
        return new ManualTimer(*this, parent, name, std::move(onTimeout));
    }
    qint64 now() const { return m_now; }
    // Moves time on by `ms`, running out every timer due on the way.
    void advance(qint64 ms) {
        const qint64 until = m_now + ms;
        while (ManualTimer *next = nextDue(until)) {
            m_now = next->m_due;
            if (next->m_singleShot)
                next->m_active = false;
            else
                rearm(*next, next->m_due);
            next->m_onTimeout();
        }
        m_now = until;
    }
    // Active timers, for a look at what is armed.
    int activeCount() const {
        return int(std::count_if(m_timers.begin(), m_timers.end(), [](const ManualTimer *t) { return t->m_active; }));
    }

private:
    friend class ManualTimer;
    ManualTimer *nextDue(qint64 until) const {
        ManualTimer *best = nullptr;
        for (ManualTimer *t : m_timers)
            if (t->m_active && t->m_due <= until &&
                (!best || t->m_due < best->m_due || (t->m_due == best->m_due && t->m_order < best->m_order)))
                best = t;
        return best;
    }
    void rearm(ManualTimer &t, qint64 from) {
        // A repeating zero interval still lets time move on.
        t.m_due = from + std::max(t.m_interval, t.m_singleShot ? 0 : 1);
        t.m_order = ++m_starts;
        t.m_active = true;
    }
    qint64 m_now = 0;
    quint64 m_starts = 0;
    QList<ManualTimer *> m_timers;
};

inline ManualTimer::ManualTimer(ManualTimers &source, QObject *parent, const QString &name,
                                std::function<void()> onTimeout)
    : QObject(parent), m_source(source), m_onTimeout(std::move(onTimeout)) {
    setObjectName(name);
    m_source.m_timers.append(this);
}

inline ManualTimer::~ManualTimer() {
    m_source.m_timers.removeAll(this);
}

inline void ManualTimer::start() {
    m_source.rearm(*this, m_source.m_now);
}

} // namespace tikvane::test

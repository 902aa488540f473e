#pragma once
// A process's timer descriptors as any observer sees them in /proc: the
// clock each runs on and the seconds left until it goes off.

#include <QDir>
#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <optional>

namespace tikvane::test {

struct ArmedTimer {
    int clockId = -1;
    qint64 secondsLeft = -1;
};

inline constexpr int kClockRealtimeAlarm = 8;

// Nothing when the descriptor is no timer.
inline std::optional<ArmedTimer> TimerInProc(qint64 pid, int fd) {
    QFile info(QStringLiteral("/proc/%1/fdinfo/%2").arg(pid).arg(fd));
    if (!info.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString text = QString::fromLatin1(info.readAll());
    const auto clock = QRegularExpression(QStringLiteral("clockid:\\s*(\\d+)")).match(text);
    const auto value = QRegularExpression(QStringLiteral("it_value:\\s*\\((\\d+),")).match(text);
    if (!clock.hasMatch() || !value.hasMatch())
        return std::nullopt;
    return ArmedTimer{clock.captured(1).toInt(), value.captured(1).toLongLong()};
}

inline QList<ArmedTimer> TimersOf(qint64 pid) {
    QList<ArmedTimer> timers;
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString &name : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        if (const auto timer = TimerInProc(pid, name.toInt()))
            timers << *timer;
    return timers;
}

// Those on the clock that wakes the computer.
inline QList<ArmedTimer> WakeTimersOf(qint64 pid) {
    QList<ArmedTimer> wake;
    for (const ArmedTimer &t : TimersOf(pid))
        if (t.clockId == kClockRealtimeAlarm)
            wake << t;
    return wake;
}

} // namespace tikvane::test

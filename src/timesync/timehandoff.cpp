/*
 * Writes a request file, then polls every 100 ms whether its name still points at that file. It
 * reports once through the stored callback and removes a file that was not taken.
 */
#include "timehandoff.h"

#include "platform/handofffile.h"

namespace tikvane {

TimeHandOff::TimeHandOff(QObject *parent) : QObject(parent) {
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, &TimeHandOff::check);
}

TimeHandOff::~TimeHandOff() {
    if (isWaiting())
        withdraw();
}

bool TimeHandOff::write(const QString &path, const QByteArray &text) {
    if (isWaiting()) {
        m_poll.stop();
        m_done = nullptr;
    }
    m_path = path;
    m_written.reset();
    const auto written = WriteHandOffFile(path, text);
    if (!written)
        return false;
    m_written = written;
    // True only if the name still refers to the file just written.
    return IdentityOfPath(path) == written;
}

void TimeHandOff::waitTaken(std::function<void(bool)> done, int waitMs) {
    m_done = std::move(done);
    m_waitMs = waitMs;
    m_waited.start();
    m_poll.start();
}

void TimeHandOff::check() {
    const bool taken = !m_written || IdentityOfPath(m_path) != m_written;
    if (!taken && !m_waited.hasExpired(m_waitMs))
        return;
    m_poll.stop();
    if (!taken)
        withdraw();
    m_written.reset();
    // The callback is cleared before it runs so it can start another write and wait.
    if (auto done = std::exchange(m_done, nullptr))
        done(taken);
}

void TimeHandOff::withdraw() {
    if (m_written)
        RemoveIfSameFile(m_path, *m_written);
}

} // namespace tikvane

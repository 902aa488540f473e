/*
 * Drives the request processors from two triggers, directory-change notifications and a poll every
 * kPollMs, both of which lead to check(). The constructor registers the time file processor first,
 * and watchAlso appends more, which are asked in order on every check.
 */
#include "timefilewatcher.h"

namespace tikvane {

TimeFileWatcher::TimeFileWatcher(QString folder, TimeFileProcessor &processor, QObject *parent)
    : QObject(parent), m_folder(std::move(folder)) {
    watchAlso([&processor] { return processor.processOnce() != TimeFileProcessor::Outcome::NoFile; });
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, &TimeFileWatcher::check);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &TimeFileWatcher::check);
}

void TimeFileWatcher::watchAlso(std::function<bool()> processOnce) { m_requests.append(std::move(processOnce)); }

void TimeFileWatcher::start() {
    m_poll.start();
    check();
}

void TimeFileWatcher::check() {
    // The folder is added once it exists; each later check retries while the watch list is still
    // empty.
    if (m_watcher.directories().isEmpty())
        m_watcher.addPath(m_folder);
    // Handles a file that came back while we dealt with the last one.
    for (const auto &processOnce : std::as_const(m_requests)) {
        // Up to four looks per processor on each trigger, stopping at the first that finds
        // nothing, so a file written again and again cannot hold the loop.
        for (int i = 0; i < 4 && processOnce(); ++i) {
        }
    }
}

} // namespace tikvane

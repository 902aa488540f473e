#include "timehandoff.h"

#include <QFile>
#include <QFileInfo>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // mkostemp creates the name exclusively: an existing file or link
    // under it fails the call instead of being written through.
    const QFileInfo target(path);
    QByteArray temp = QFile::encodeName(target.absolutePath() + QStringLiteral("/.") + target.fileName())
                      + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    // The service reads it through the program's group (the folder gives
    // it); nobody else may write it.
    bool ok = ::fchmod(fd, 0640) == 0;
    const auto written = IdentityOfDescriptor(fd);
    {
        QFile file;
        ok = ok && written && file.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)
             && file.write(text) == text.size() && file.flush();
    }
    ok = ::close(fd) == 0 && ok;
    if (ok)
        ok = ::rename(temp.constData(), QFile::encodeName(path).constData()) == 0;
    if (!ok) {
        ::unlink(temp.constData());
        return false;
    }
    m_written = written;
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
    if (auto done = std::exchange(m_done, nullptr))
        done(taken);
}

void TimeHandOff::withdraw() {
    if (m_written)
        RemoveIfSameFile(m_path, *m_written);
}

} // namespace tikvane

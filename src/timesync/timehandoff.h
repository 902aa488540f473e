#pragma once
// The program's side of the hand-off to the time service: the request is
// written to a fresh file of its own (created exclusively, so never
// through a planted link) and renamed to "time.tmp"; then the program
// waits, without blocking the window, for the service to take it. A
// request not taken in time is removed again, if it is still the one
// this program wrote.

#include "common/fileidentity.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

namespace tikvane {

class TimeHandOff final : public QObject {
    Q_OBJECT
public:
    // The service looks at the folder at once (and every 2 s besides).
    static constexpr int kDefaultWaitMs = 5000;
    static constexpr int kPollMs = 100;

    explicit TimeHandOff(QObject *parent = nullptr);
    // A request still waiting is withdrawn.
    ~TimeHandOff() override;

    // Writes `text` as `path`; false when it could not be written. A
    // request still waiting is replaced.
    bool write(const QString &path, const QByteArray &text);

    // Calls `done(true)` once the written file is gone from its name, or
    // `done(false)` after `waitMs` when it is still there: it is then
    // removed. `done` runs later from the event loop.
    void waitTaken(std::function<void(bool)> done, int waitMs = kDefaultWaitMs);
    bool isWaiting() const { return m_poll.isActive(); }

private:
    void check();
    void withdraw();

    QString m_path;
    std::optional<FileIdentity> m_written;
    std::function<void(bool)> m_done;
    QTimer m_poll;
    QElapsedTimer m_waited;
    int m_waitMs = kDefaultWaitMs;
};

} // namespace tikvane

#pragma once
// Hears the computer going to sleep and waking up: systemd-logind's
// PrepareForSleep signal on the system bus.

#include <QObject>

namespace tikvane {

class SleepWatcher : public QObject {
    Q_OBJECT
public:
    explicit SleepWatcher(QObject *parent = nullptr);
    // False when the system bus or logind cannot be reached.
    bool isWatching() const { return m_watching; }

signals:
    void aboutToSleep();
    void resumed();

private slots:
    void prepareForSleep(bool start);

private:
    bool m_watching = false;
};

} // namespace tikvane

#include "sleepwatch.h"

#include <QDBusConnection>

namespace tikvane {

SleepWatcher::SleepWatcher(QObject *parent) : QObject(parent) {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return;
    // Only the owner of logind's name is heard: a signal of the same name
    // from any other program on the bus is ignored.
    m_watching = bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                             QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
                             this, SLOT(prepareForSleep(bool)));
}

void SleepWatcher::prepareForSleep(bool start) {
    if (start)
        emit aboutToSleep();
    else
        emit resumed();
}

} // namespace tikvane

#pragma once
// Stopping the time service and starting programs, kept apart so tests can
// watch what would have been started.

#include <QString>
#include <QStringList>

namespace tikvane {

class IServiceControl {
public:
    virtual ~IServiceControl() = default;
    // Asks the service manager to stop the service and waits for it;
    // true exactly when the service is reported stopped afterwards.
    virtual bool stopService(const QString &serviceName) = 0;
};

// systemd: "systemctl stop NAME.service", then its active state.
class SystemdServiceControl final : public IServiceControl {
public:
    // `systemctl`: the tool to run; empty finds "systemctl" on the PATH.
    explicit SystemdServiceControl(QString systemctl = {}) : m_systemctl(std::move(systemctl)) {}
    bool stopService(const QString &serviceName) override;

private:
    QString m_systemctl;
};

class IProgramLauncher {
public:
    virtual ~IProgramLauncher() = default;
    // Starts a program directly (no shell); false when it could not start.
    virtual bool start(const QString &program, const QStringList &arguments,
                       const QString &workingFolder) = 0;
};

class DetachedProgramLauncher final : public IProgramLauncher {
public:
    bool start(const QString &program, const QStringList &arguments,
               const QString &workingFolder) override;
};

} // namespace tikvane

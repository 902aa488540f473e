/*
 * Runs systemctl as a child process to stop a unit and confirm that it stopped. Also starts
 * programs detached, with an environment carrying a fresh startup-notification id. stopService
 * runs three commands in order (LoadState, stop, ActiveState), each waited on with its own
 * timeout, and returns false at the first one that fails.
 */
#include "servicecontrol.h"

#include "startupnotify.h"

#include <QFileInfo>

#include <QProcess>
#include <QStandardPaths>

namespace tikvane {

namespace {
QString systemctl() { return QStandardPaths::findExecutable(QStringLiteral("systemctl")); }

// A name already ending in ".service" is used as it is. Any other name is lower-cased and
// suffixed, so "TimeSvc" becomes "timesvc.service" while "TimeSvc.service" stays unchanged.
QString unitName(const QString &serviceName) {
    return serviceName.endsWith(QLatin1String(".service")) ? serviceName
                                                           : serviceName.toLower() + QStringLiteral(".service");
}
} // namespace

bool SystemdServiceControl::stopService(const QString &serviceName) {
    const QString tool = m_systemctl.isEmpty() ? systemctl() : m_systemctl;
    if (tool.isEmpty())
        return false;
    const QString unit = unitName(serviceName);
    // A unit that is not installed is "not stopped": the caller then
    // installs it.
    QProcess load;
    load.start(tool, {QStringLiteral("show"), QStringLiteral("--property=LoadState"), QStringLiteral("--value"), unit});
    // A timeout, a tool that cannot start, or any LoadState other than "loaded" (for example
    // "not-found") counts as not stopped.
    if (!load.waitForFinished(30000) || load.readAllStandardOutput().trimmed() != "loaded")
        return false;
    QProcess stop;
    stop.start(tool, {QStringLiteral("stop"), unit});
    // Stopping may wait for the unit's own shutdown, hence the longer wait. A crash or a non-zero
    // exit code counts as failure.
    if (!stop.waitForFinished(90000) || stop.exitStatus() != QProcess::NormalExit || stop.exitCode() != 0)
        return false;
    QProcess state;
    state.start(tool, {QStringLiteral("show"), QStringLiteral("--property=ActiveState"), QStringLiteral("--value"), unit});
    if (!state.waitForFinished(30000))
        return false;
    const QByteArray active = state.readAllStandardOutput().trimmed();
    // A unit that ends up "failed" counts as stopped all the same; "active" or "deactivating" does
    // not.
    return active == "inactive" || active == "failed";
}

bool DetachedProgramLauncher::start(const QString &program, const QStringList &arguments,
                                    const QString &workingFolder) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingFolder);
    // The window manager learns of the launch first, so the program's
    // window comes to the front rather than behind ours.
    process.setProcessEnvironment(LaunchEnvironment(QFileInfo(program).fileName()));
    // startDetached does not wait for the program, so true only means it was started.
    return process.startDetached();
}

} // namespace tikvane

/*
 * Recognises install mode from the command line and carries it out through the service-control and
 * launcher interfaces passed in.
 */
#include "entry.h"

#include "platform/servicecontrol.h"

#include <QDir>
#include <QFileInfo>

namespace tikvane {

bool IsInstallMode(const QStringList &arguments) {
    return arguments.size() > 1 && arguments.at(1) == QLatin1String("/INSTALL");
}

void RunInstallMode(const QString &programFolder, IServiceControl &services, IProgramLauncher &launcher) {
    // A successful stop ends the work. Only when stopping fails is the time-service program
    // started, and only if it exists as an executable in the program folder.
    if (services.stopService(QLatin1String(kServiceName)))
        return;
    const QString program = QDir(programFolder).filePath(QLatin1String(kTimeServiceProgram));
    if (!QFileInfo(program).isExecutable())
        return;
    launcher.start(program, {QStringLiteral("/INSTALL"), QStringLiteral("/SILENT")}, programFolder);
}

} // namespace tikvane

// Tikvane: a resident alarm clock and time utility.

#include "app/appcore.h"
#include "app/entry.h"
#include "app/language.h"
#include "app/programpaths.h"
#include "platform/exitsignals.h"
#include "platform/instancelock.h"
#include "platform/servicecontrol.h"
#include "wiring.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

using namespace tikvane;

namespace {
QString programFolder(const char *argv0) {
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (!self.isEmpty())
        return QFileInfo(self).absolutePath();
    return QFileInfo(QString::fromLocal8Bit(argv0)).absolutePath();
}
} // namespace

int main(int argc, char **argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const QString folder = programFolder(argv[0]);

    if (IsInstallMode(arguments)) {
        SystemdServiceControl services;
        DetachedProgramLauncher launcher;
        RunInstallMode(folder, services, launcher);
        return kExitInstallMode;
    }

    // Before any window is made or any other file is touched: one copy
    // per data folder, whatever runtime folder each start was given.
    const ProgramPaths paths = ProgramPaths::Build(folder);
    EnsureDataFolder(paths);
    InstanceLock lock{paths.DataFolder, QLatin1String(kInstanceLockName)};
    if (lock.acquire() == InstanceLock::Result::HeldElsewhere)
        return kExitSecondInstance;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tikvane"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tikvane"));
    QApplication::setQuitOnLastWindowClosed(false);

    AppCore core(folder);
    ExitSignals exitSignals;
    QObject::connect(&exitSignals, &ExitSignals::exitRequested, &core, [&core] { core.Exit(); });
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &core, [&core] { core.Exit(); });

    isRussianUi = UserUiIsRussian();
    WireSubsystems(core);
    core.InitForControls();
    if (core.hasExited())   // a signal came during start-up
        return 0;
    const int code = QApplication::exec();
    core.Exit();
    lock.release();
    return code;
}

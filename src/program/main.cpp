// Tikvane: a resident alarm clock and time utility.

#include "app/appcore.h"
#include "app/entry.h"
#include "app/language.h"
#include "app/programpaths.h"
#include "mainwindow/frmclock.h"
#include "platform/exitsignals.h"
#include "platform/instancechannel.h"
#include "platform/instancelock.h"
#include "platform/servicecontrol.h"
#include "remote/alarmcommand.h"
#include "remote/commandline.h"
#include "sync/synccontroller.h"
#include "wiring.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <cstdio>
#include <string_view>

using namespace tikvane;

namespace {

// --help and --version, like "/INSTALL", count only as the exact first
// argument; they answer before the single-instance lock and touch nothing.
bool PrintInformation(int argc, char **argv) {
    if (argc < 2)
        return false;
    const std::string_view option = argv[1];
    if (option == "--version") {
        std::fputs("Tikvane " TIKVANE_VERSION "\n", stdout);
        return true;
    }
    if (option != "--help" && option != "-h")
        return false;
    std::fputs("Usage: tikvane [--help | --version | /INSTALL]\n"
               "       tikvane alarm COMMAND ... | tikvane sync\n"
               "\n"
               "Tikvane " TIKVANE_VERSION ", a resident alarm clock and time utility.\n"
               "Started without an option it stays in the system tray; starting it\n"
               "again while it runs shows its main window.\n"
               "\n"
               "  -h, --help  show this help and end\n"
               "  --version   show the version and end\n"
               "  /INSTALL    (as root) set up the time service that lets the program\n"
               "              set the computer's clock, or stop it when it runs\n"
               "\n"
               "Alarms and options: $XDG_CONFIG_HOME/Tikvane 6/ (usually ~/.config/Tikvane 6/)\n"
               "\n",
               stdout);
    std::fputs(RemoteUsage().toLocal8Bit().constData(), stdout);
    return true;
}

// Before anything else is done: said on the standard error stream (the
// journal of a desktop session) and in a box the user answers.
void ReportRefusal(int &argc, char **argv, const QString &text) {
    std::fprintf(stderr, "tikvane: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
    QApplication app(argc, argv);
    QMessageBox::critical(nullptr, QStringLiteral("Tikvane"), text);
}

QString programFolder(const char *argv0) {
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (!self.isEmpty())
        return QFileInfo(self).absolutePath();
    return QFileInfo(QString::fromLocal8Bit(argv0)).absolutePath();
}
} // namespace

int main(int argc, char **argv) {
    if (PrintInformation(argc, argv))
        return std::fflush(stdout) == 0 ? 0 : 1;

    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const QString folder = programFolder(argv[0]);

    // Scripts' commands: to the running copy, or on the store; never a window.
    if (IsRemoteCommand(arguments)) {
        QCoreApplication app(argc, argv);
        const ProgramPaths paths = ProgramPaths::Build(folder);
        RemoteCommandHooks hooks;
        hooks.offlineSync = [paths](AlarmService &alarms, SyncDone done) {
            auto *sync = new SyncController(alarms, paths.DataFolder, paths.FileNameSettings);
            QObject::connect(sync, &SyncController::finished, sync, [sync, done](bool ok, const QString &text) {
                sync->deleteLater();
                done(ok ? QString() : text);
            });
            sync->Start();   // once set up and the password read, it synchronises
            if (!sync->isConfigured())
                sync->SyncNow();   // answers at once: not set up
        };
        return RunRemoteCommand(arguments, paths, hooks);
    }

    if (IsInstallMode(arguments)) {
        SystemdServiceControl services;
        DetachedProgramLauncher launcher;
        RunInstallMode(folder, services, launcher);
        return kExitInstallMode;
    }

    // Before any window is made or any other file is touched: one copy
    // per data folder, whatever runtime folder each start was given. A
    // second start shows the running copy's main window: the way in on
    // any desktop.
    const ProgramPaths paths = ProgramPaths::Build(folder);
    EnsureDataFolder(paths);
    if (const QString refusal = DataFolderRefusal(paths, QLatin1String(kInstanceLockName)); !refusal.isEmpty()) {
        ReportRefusal(argc, argv, refusal);
        return kExitUntrustedDataFolder;
    }
    InstanceLock lock{paths.DataFolder, QLatin1String(kInstanceLockName)};
    if (lock.acquire() == InstanceLock::Result::HeldElsewhere) {
        InstanceChannel::askToShow(lock.filePath());
        return kExitSecondInstance;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tikvane"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tikvane"));
    QApplication::setQuitOnLastWindowClosed(false);
    // Ties the windows to the application menu entry (and its icon).
    QGuiApplication::setDesktopFileName(QStringLiteral(TIKVANE_APP_ID));
    // Open as early as possible: a second start waits only briefly for it.
    InstanceChannel channel(lock.filePath());
    channel.listen();

    SystemAlarmPlatform system;
    AppCore core(folder, system.platform());
    ExitSignals exitSignals;
    QObject::connect(&exitSignals, &ExitSignals::exitRequested, &core, [&core] { core.Exit(); });
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &core, [&core] { core.Exit(); });

    isRussianUi = UserUiIsRussian();
    const Subsystems parts = WireSubsystems(core);
    QObject::connect(&channel, &InstanceChannel::showRequested, &parts.frmClock, &TfrmClock::ShowMainWindow);
    core.InitForControls();
    if (core.hasExited())   // a signal came during start-up
        return 0;
    const int code = QApplication::exec();
    core.Exit();
    lock.release();
    return code;
}

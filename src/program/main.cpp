// Tikvane: a resident alarm clock and time utility.
//
// This executable answers the shell itself (--help, --version,
// `tikvane alarm ...`, `tikvane sync`) with Qt Core and D-Bus alone, so a
// script's command starts quickly; every other start runs the windowed
// program from its library beside this file (windowedprogram.h).

#include "app/programpaths.h"
#include "programfolder.h"
#include "remote/alarmcommand.h"
#include "remote/commandline.h"
#include "sync/synccontroller.h"
#include "windowedprogram.h"

#include <QCoreApplication>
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

// `tikvane sync` when no copy runs: on the engine the command opened.
void SyncOffline(const ProgramPaths &paths, AlarmService &alarms, const SyncDone &done) {
    auto *sync = new SyncController(alarms, paths.DataFolder, paths.FileNameSettings);
    QObject::connect(sync, &SyncController::finished, sync, [sync, done](bool ok, const QString &text) {
        sync->deleteLater();
        done(ok ? QString() : text);
    });
    sync->Start();   // once set up and the password read, it synchronises
    if (!sync->isConfigured())
        sync->SyncNow();   // answers at once: not set up
}

} // namespace

int main(int argc, char **argv) {
    if (PrintInformation(argc, argv))
        return std::fflush(stdout) == 0 ? 0 : 1;

    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Scripts' commands: to the running copy, or on the store; never a window.
    if (!IsRemoteCommand(arguments))
        return RunWindowedProgram(argc, argv);

    QCoreApplication app(argc, argv);
    const ProgramPaths paths = ProgramPaths::Build(ProgramFolder(argv[0]));
    RemoteCommandHooks hooks;
    hooks.offlineSync = [paths](AlarmService &alarms, SyncDone done) { SyncOffline(paths, alarms, done); };
    return RunRemoteCommand(arguments, paths, hooks);
}

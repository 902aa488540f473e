// The windowed program: tray, clock, alarms firing, main window. Loaded by
// the tikvane executable (main.cpp) for every start that is not a
// command-line answer.

#include "app/appcore.h"
#include "app/entry.h"
#include "app/language.h"
#include "app/programpaths.h"
#include "mainwindow/frmclock.h"
#include "platform/exitsignals.h"
#include "platform/instancechannel.h"
#include "platform/instancelock.h"
#include "platform/servicecontrol.h"
#include "programfolder.h"
#include "wiring.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

using namespace tikvane;

namespace {

// Before anything else is done: said on the standard error stream (the
// journal of a desktop session) and in a box the user answers.
void ReportRefusal(int &argc, char **argv, const QString &text) {
    std::fprintf(stderr, "tikvane: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
    QApplication app(argc, argv);
    QMessageBox::critical(nullptr, QStringLiteral("Tikvane"), text);
}

int RunProgram(int &argc, char **argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const QString folder = ProgramFolder(argv[0]);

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

} // namespace

extern "C" Q_DECL_EXPORT int tikvane_window_main(int *argc, char **argv) { return RunProgram(*argc, argv); }

#pragma once
// The program's entry before any window exists: the "/INSTALL" mode and the
// single-instance test.

#include <QString>
#include <QStringList>

namespace tikvane {

class IServiceControl;
class IProgramLauncher;

inline constexpr int kExitSecondInstance = 255;
inline constexpr int kExitInstallMode = 255;
inline constexpr int kExitUntrustedDataFolder = 1;
inline constexpr char kInstanceLockName[] = "My_Unique_Tikvane";
inline constexpr char kServiceName[] = "Tikvane";
inline constexpr char kTimeServiceProgram[] = "veltrahost";

// Only an exact first argument "/INSTALL" has a meaning.
bool IsInstallMode(const QStringList &arguments);

// Stops the time service, or starts the time-service program with
// "/INSTALL /SILENT" when it was not stopped. Never shows anything.
void RunInstallMode(const QString &programFolder, IServiceControl &services, IProgramLauncher &launcher);

} // namespace tikvane

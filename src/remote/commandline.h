#pragma once
// Runs `tikvane alarm ...` and `tikvane sync`: over the session bus to the
// running copy, or, when none runs, on the store under the data folder's
// lock (never both at once). Exit 0 done, 1 failed (reason on stderr),
// 2 bad arguments (usage on stderr); nothing changes on 1 or 2.
//
//   QCoreApplication app(argc, argv);
//   return RunRemoteCommand(app.arguments(), ProgramPaths::Build(folder), {});

#include "alarmrequests.h"
#include "app/programpaths.h"

#include <QStringList>

namespace tikvane {

inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitBadArguments = 2;

struct RemoteCommandHooks {
    // `tikvane sync` when no copy runs; unset: not set up.
    OfflineSync offlineSync;
};

// `arguments` as the program got them (its name first). Needs a
// QCoreApplication.
int RunRemoteCommand(const QStringList &arguments, const ProgramPaths &paths, const RemoteCommandHooks &hooks);

} // namespace tikvane

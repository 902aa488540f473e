#include "wiretimesync.h"

#include "app/appcore.h"
#include "atomicclockpage.h"
#include "platform/systemclock.h"
#include "sntpclient.h"
#include "timesync.h"

namespace tikvane {

namespace {
// Owns the real peers of the logic for the life of the core.
class TimeSyncRuntime final : public QObject {
public:
    explicit TimeSyncRuntime(AppCore &core)
        : QObject(&core),
          sync(core.settings, core.paths,
               TimeSyncDeps{&SystemClock::instance(), &client, &setter, &privilege}, this) {
        setObjectName(QStringLiteral("TimeSyncRuntime"));
    }
    SntpClient client;
    SystemClockSetter setter;
    SystemClockPrivilege privilege;
    TimeSync sync;
};
} // namespace

void WireTimeSync(AppCore &core) {
    auto *runtime = new TimeSyncRuntime(core);
    TimeSync *sync = &runtime->sync;
    // Runs right after the settings are loaded: the page takes the loaded
    // server list and schedule, and shows the last synchronisation.
    core.hooks.ShowLastSync = [sync] { sync->SettingsLoaded(); };
    sync->startSchedule();
}

TimeSync *FindTimeSync(AppCore &core) {
    return core.findChild<TimeSync *>(QString(), Qt::FindChildrenRecursively);
}

QWidget *CreateAtomicClockPage(AppCore &core, QWidget *parent) {
    TimeSync *sync = FindTimeSync(core);
    return sync ? new AtomicClockPage(*sync, parent) : nullptr;
}

} // namespace tikvane

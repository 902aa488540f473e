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
               TimeSyncDeps{&SystemClock::instance(), &client, &setter, &privilege}, this) {}
    SntpClient client;
    SystemClockSetter setter;
    SystemClockPrivilege privilege;
    TimeSync sync;
};
} // namespace

TimeSync &WireTimeSync(AppCore &core) {
    auto *runtime = new TimeSyncRuntime(core);
    TimeSync *sync = &runtime->sync;
    // Runs right after the settings are loaded: the page takes the loaded
    // server list and schedule, and shows the last synchronisation.
    core.hooks.ShowLastSync = [sync] { sync->SettingsLoaded(); };
    QObject::connect(&core, &AppCore::languageApplied, sync, [sync] { sync->SettingsLoaded(); });
    sync->startSchedule();
    return *sync;
}

QWidget *CreateAtomicClockPage(TimeSync &sync, QWidget *parent) {
    return new AtomicClockPage(sync, parent);
}

} // namespace tikvane

#include "wiring.h"

#include "app/appcore.h"
#include "timesync/wiretimesync.h"

namespace tikvane {

void WireSubsystems(AppCore &core) {
    WireTimeSync(core);
}

} // namespace tikvane

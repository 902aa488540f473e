#include "wiring.h"

#include "app/appcore.h"
#include "calendar/wirecalendar.h"
#include "timesync/wiretimesync.h"

namespace tikvane {

void WireSubsystems(AppCore &core) {
    WireTimeSync(core);
    WireCalendar(core);
}

} // namespace tikvane

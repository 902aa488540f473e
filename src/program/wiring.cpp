#include "wiring.h"

#include "app/appcore.h"

namespace tikvane {

void WireSubsystems(AppCore &core) {
    (void)core;
}

} // namespace tikvane

#pragma once

namespace tikvane {
class AppCore;
// Plugs every subsystem's start-up steps and alarm handlers into the core.
void WireSubsystems(AppCore &core);
} // namespace tikvane

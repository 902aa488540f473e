#pragma once
// Figures the taskbar clock can show about the running system.

#include <QtGlobal>

namespace tikvane {

// Seconds since the system started (suspend included where the OS counts it);
// -1 when unknown.
qint64 SystemUpTimeSeconds();
// Physical memory in use, 0..100; -1 when unknown.
int MemoryLoadPercent();

} // namespace tikvane

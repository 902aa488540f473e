#pragma once
// Whether this process holds a Linux capability (CAP_SYS_TIME,
// CAP_WAKE_ALARM, ...) in its effective set.

namespace tikvane {

bool HasEffectiveCapability(unsigned capability);

} // namespace tikvane

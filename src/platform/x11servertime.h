#pragma once
// The X server's present time, for requests the window manager judges by
// their time stamp (activation, startup notification).

#include <QtGlobal>
#include <optional>

namespace tikvane {

// None without an X display (Wayland, no display at all).
std::optional<quint32> X11ServerTime();

} // namespace tikvane

#pragma once
// How long the user has left keyboard and mouse alone, so that a window
// can take the keyboard without catching keys typed for another one.

#include <QtGlobal>
#include <optional>

namespace tikvane {

// Milliseconds since the last key press or mouse action anywhere on the
// desktop; none where the desktop does not tell (Wayland, no display).
std::optional<qint64> MillisecondsSinceLastInput();

// Milliseconds since this program last saw a key press in one of its own
// windows; none before the first. Counted once WatchOwnKeyPresses ran.
std::optional<qint64> MillisecondsSinceOwnKeyPress();
void WatchOwnKeyPresses();

} // namespace tikvane

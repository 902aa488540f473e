#pragma once
// Hints to the desktop about how a top-level window presents itself.

class QWindow;

namespace tikvane {

// Leaves the window out of the taskbar and the pager. On a hidden window
// the hint becomes its initial state for the next time it is shown (the
// toolkit adds its stacking states when it maps the window); on a shown
// window the window manager is asked to add it. Does nothing where the
// desktop offers no such hint.
void KeepOutOfTaskbar(QWindow *window);

// Asks the window manager to bring a shown window to the front and give it
// the keyboard, stamped with the X server's present time: the manager
// grants it when the user has not touched another window since. Does
// nothing where the desktop offers no such request.
void ActivateNow(QWindow *window);

} // namespace tikvane

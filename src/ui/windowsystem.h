#pragma once
// What the window system in use can do. The headless platforms (tests,
// offscreen runs) have no stacking or opacity and warn on each use.

class QWidget;

namespace tikvane {

bool WindowSystemIsReal();
// Raises and activates the window where the window system can.
void BringToFront(QWidget *window);

} // namespace tikvane

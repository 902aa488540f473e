#pragma once
// Hooks internet time into the program's core, and gives the main window
// its Atomic Clock page.

class QWidget;

namespace tikvane {

class AppCore;
class TimeSync;

// Makes the time-sync logic (real SNTP client, real clock), sets
// core.hooks.ShowLastSync and starts the 65-second schedule.
void WireTimeSync(AppCore &core);

// The logic WireTimeSync made; null before it ran.
TimeSync *FindTimeSync(AppCore &core);

// The Atomic Clock page ("pnAtom") bound to that logic; null before
// WireTimeSync ran.
QWidget *CreateAtomicClockPage(AppCore &core, QWidget *parent = nullptr);

} // namespace tikvane

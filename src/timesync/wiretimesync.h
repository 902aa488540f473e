#pragma once
// Hooks internet time into the program's core, and gives the main window
// its Atomic Clock page.

class QWidget;

namespace tikvane {

class AppCore;
class TimeSync;

// Makes the time-sync logic (real SNTP client, real clock, alive as long
// as core), sets core.hooks.ShowLastSync, shows the last synchronisation
// again in each new language and starts the 65-second schedule.
TimeSync &WireTimeSync(AppCore &core);

// The Atomic Clock page ("pnAtom") bound to that logic.
QWidget *CreateAtomicClockPage(TimeSync &sync, QWidget *parent = nullptr);

} // namespace tikvane

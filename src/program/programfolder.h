#pragma once
// The folder of the program's own file: Sounds, Skins, Calendars and
// Language lie beside it, and so does the windowed program's library.

#include <QString>

namespace tikvane {

// As the kernel names it (/proc/self/exe, links resolved); empty when it
// cannot be read.
QString OwnFolder();

// OwnFolder(), else the folder `argv0` names.
QString ProgramFolder(const char *argv0);

} // namespace tikvane

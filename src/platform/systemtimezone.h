#pragma once
// The machine's own time zone, as the system clock's local time is
// meant: /etc/localtime, never the TZ of one process. The program writes
// the hand-off time in it and the time service reads it in it, whatever
// zone the user's session prefers. TIKVANE_LOCALTIME names another file
// in place of /etc/localtime (tests).

#include <QTimeZone>

namespace tikvane {

// The zone /etc/localtime describes: the zone a link into the zone
// database names, or the database zone with the same content when it is a
// copy; UTC when it is missing (as the C library does).
QTimeZone SystemTimeZone();

} // namespace tikvane

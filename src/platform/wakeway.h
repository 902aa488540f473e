#pragma once
// Whether anything can wake this computer for an alarm, and if not, why:
// the windows say so instead of leaving "Wake PC up" silently without
// effect.

#include <QString>

namespace tikvane {

class IWakePrivilege;

enum class WakeWay {
    Direct,       // the process arms wake timers itself (CAP_WAKE_ALARM)
    Service,      // the time service arms them for this user
    NoService,    // the time service is not installed
    NotInGroup,   // it is, but this user is not (yet) in its group
};

inline bool CanWake(WakeWay way) { return way == WakeWay::Direct || way == WakeWay::Service; }

// Where the time service lives; tests point these elsewhere (also
// through $TIKVANE_SERVICE_UNIT and $TIKVANE_SERVICE_GROUP, read by
// FindWakeWay() below, as the service reads the group).
struct WakeServicePlaces {
    QString unitFile = QStringLiteral("/etc/systemd/system/tikvane.service");
    QString folder;   // the hand-off folder, GetSpecialFolder(kFolderCommonAppData)
    QString group = QStringLiteral("tikvane");
};

// The service counts as there when its unit and folder exist; the user is
// in its group when this process has it (membership granted since the
// login counts from the next one) and may write the folder.
WakeWay FindWakeWay(const IWakePrivilege &privilege, const WakeServicePlaces &places);

// The running system's, with the real privilege and places.
WakeWay FindWakeWay();

} // namespace tikvane

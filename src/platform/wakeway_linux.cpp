/*
 * Decides how, if at all, this process can have the computer woken. It is direct when the process
 * holds the privilege. Otherwise it goes through the service, when the group, the unit file and
 * the hand-off folder all exist and this process both has the group and may write to the folder.
 * The FindWakeWay without arguments fills the places from the common app-data folder and two
 * environment overrides.
 */
#include "wakeway.h"

#include "specialfolders.h"
#include "waketimer.h"

#include <QFile>
#include <QFileInfo>
#include <grp.h>
#include <unistd.h>
#include <vector>

namespace tikvane {

namespace {
bool processHasGroup(gid_t gid) {
    if (::getegid() == gid)
        return true;
    // A first call with size 0 returns the number of supplementary groups, which sizes the buffer
    // for the second call.
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    const int got = ::getgroups(count, groups.data());
    for (int i = 0; i < got; ++i)
        if (groups[size_t(i)] == gid)
            return true;
    return false;
}
} // namespace

WakeWay FindWakeWay(const IWakePrivilege &privilege, const WakeServicePlaces &places) {
    if (privilege.mayArmWakeTimers())
        return WakeWay::Direct;
    const group *g = ::getgrnam(QFile::encodeName(places.group).constData());
    if (!g || !QFileInfo(places.unitFile).isFile() || places.folder.isEmpty() || !QFileInfo(places.folder).isDir())
        return WakeWay::NoService;
    if (!processHasGroup(g->gr_gid) || ::access(QFile::encodeName(places.folder).constData(), W_OK | X_OK) != 0)
        return WakeWay::NotInGroup;
    return WakeWay::Service;
}

WakeWay FindWakeWay() {
    WakeServicePlaces places;
    places.folder = GetSpecialFolder(kFolderCommonAppData);
    if (const QString unit = qEnvironmentVariable("TIKVANE_SERVICE_UNIT"); !unit.isEmpty())
        places.unitFile = unit;
    if (const QString group = qEnvironmentVariable("TIKVANE_SERVICE_GROUP"); !group.isEmpty())
        places.group = group;
    return FindWakeWay(ProcessWakePrivilege(), places);
}

} // namespace tikvane

#include "programpaths.h"

#include "platform/specialfolders.h"
#include "settingsstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>

namespace tikvane {

const char *const kDefaultTimeServers[4] = {
    "pool.ntp.org",
    "time.google.com",
    "time.cloudflare.com",
    "time.nist.gov",
};

ProgramPaths ProgramPaths::Build(const QString &programFolder) {
    ProgramPaths p;
    p.PathExe = QDir::cleanPath(programFolder);
    p.PathSounds = p.PathExe + QStringLiteral("/Sounds/");
    p.PathSkins = p.PathExe + QStringLiteral("/Skins/");
    p.PathCalendar = p.PathExe + QStringLiteral("/Calendars/");
    p.PathLanguage = p.PathExe + QStringLiteral("/Language/");
    p.DataFolder = GetSpecialFolder(kFolderUserAppData) + QLatin1Char('/') + QLatin1String(kDataFolderName);
    p.FileNameAlarms = p.DataFolder + QStringLiteral("/alarms.ini");
    p.FileNameSettings = p.DataFolder + QStringLiteral("/settings.ini");
    p.FileNameServers = p.DataFolder + QStringLiteral("/servers.ini");
    p.FileNameSyncTime = GetSpecialFolder(kFolderCommonAppData) + QStringLiteral("/time.tmp");
    return p;
}

bool EnsureDataFolder(const ProgramPaths &paths) {
    return MakeOwnerOnlyPath(paths.DataFolder);
}

bool MakeOwnerOnlyPath(const QString &path) {
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    if (QFileInfo(clean).isDir())
        return true;
    // Every folder made on the way (~/.config on a fresh account too) is
    // for the user alone; folders already there keep their permissions.
    const QStringList parts = clean.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current;
    for (const QString &part : parts) {
        current += QLatin1Char('/') + part;
        if (::mkdir(QFile::encodeName(current).constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return QFileInfo(clean).isDir();
}

void EnsureServersFile(const ProgramPaths &paths) {
    if (QFileInfo::exists(paths.FileNameServers))
        return;
    QStringList servers;
    for (const char *server : kDefaultTimeServers)
        servers << QString::fromLatin1(server);
    WriteServerList(paths.FileNameServers, servers);
}

} // namespace tikvane

/*
 * Builds the program's file locations from its install folder and the user's data folders, and
 * guards the per-user data folder. EnsureDataFolder creates the folder with owner-only mode.
 * DataFolderRefusal checks the folder, its lock and the three ini files for a foreign owner or
 * write access by others, and returns a message naming the first failing path. EnsureServersFile
 * seeds a default server list. TrustOf does the ownership and mode checks for both
 * MakeOwnerOnlyPath and DataFolderRefusal.
 */
#include "programpaths.h"

#include "platform/specialfolders.h"
#include "settingsstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tikvane {

const char *const kDefaultTimeServers[4] = {
    "pool.ntp.org",
    "time.google.com",
    "time.cloudflare.com",
    "time.nist.gov",
};

ProgramPaths ProgramPaths::Build(const QString &programFolder) {
    ProgramPaths p;
    // cleanPath drops a trailing slash, so "/opt/t/" gives "/opt/t/Sounds/". Resource folders end
    // in a slash; data file names do not.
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

namespace {

enum class Trust { Missing, Trusted, OtherOwner, OthersMayWrite };

// Group write is fine for the user's own primary group (a private group,
// as Debian gives every user); any other group is other users.
Trust TrustOf(const QString &path, bool followLinks) {
    struct stat st {};
    const QByteArray name = QFile::encodeName(path);
    // lstat judges a link itself instead of its target. A failed call of either kind counts as
    // Missing.
    if ((followLinks ? ::stat(name.constData(), &st) : ::lstat(name.constData(), &st)) != 0)
        return Trust::Missing;
    if (st.st_uid != ::geteuid())
        return Trust::OtherOwner;
    // A link's own mode means nothing.
    if (S_ISLNK(st.st_mode))
        return Trust::Trusted;
    // For example, mode 0775 with the user's own group is Trusted, while the same mode with
    // another group is OthersMayWrite.
    if ((st.st_mode & S_IWOTH) || ((st.st_mode & S_IWGRP) && st.st_gid != ::getegid()))
        return Trust::OthersMayWrite;
    return Trust::Trusted;
}

QString OwnerName(const QString &path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    // Falls back to the numeric uid when the user database has no entry for it.
    if (const passwd *pw = ::getpwuid(st.st_uid))
        return QString::fromLocal8Bit(pw->pw_name);
    return QString::number(st.st_uid);
}

} // namespace

QString DataFolderRefusal(const ProgramPaths &paths, const QString &lockName) {
    // The store may be a link into the user's own files: what it names
    // counts. The lock is never followed, so the name itself counts.
    const struct {
        QString path;
        bool followLinks;
    } checked[] = {{paths.DataFolder, true},
                   {QDir(paths.DataFolder).filePath(lockName), false},
                   {paths.FileNameAlarms, true},
                   {paths.FileNameSettings, true},
                   {paths.FileNameServers, true}};
    for (const auto &c : checked) {
        QString why;
        switch (TrustOf(c.path, c.followLinks)) {
        // Files not yet created pass; the checks apply only to what already exists.
        case Trust::Missing:
        case Trust::Trusted:
            continue;
        case Trust::OtherOwner:
            why = QStringLiteral("it belongs to the user %1").arg(OwnerName(c.path));
            break;
        case Trust::OthersMayWrite:
            why = QStringLiteral("other users may change it");
            break;
        }
        return QStringLiteral("Tikvane will not use\n%1\nbecause %2. Alarms planted there could run "
                              "programs in your name.\n\nMake it yours and writable by you alone (or remove "
                              "it), then start Tikvane again.")
            .arg(QDir::toNativeSeparators(c.path), why);
    }
    return {};
}

bool MakeOwnerOnlyPath(const QString &path) {
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    // An existing folder is only checked, never re-moded; a foreign owner or loose permissions
    // make this false.
    if (QFileInfo(clean).isDir())
        return TrustOf(clean, true) == Trust::Trusted;
    // Every folder made on the way (~/.config on a fresh account too) is
    // for the user alone; folders already there keep their permissions.
    const QStringList parts = clean.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current;
    for (const QString &part : parts) {
        current += QLatin1Char('/') + part;
        // EEXIST lets existing components pass. New ones get 0700, reduced further by the process
        // umask.
        if (::mkdir(QFile::encodeName(current).constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    // Fails when a component already existed as a file or the final folder fails the trust check.
    return QFileInfo(clean).isDir() && TrustOf(clean, true) == Trust::Trusted;
}

void EnsureServersFile(const ProgramPaths &paths) {
    // An existing file is left as it is, whatever it contains.
    if (QFileInfo::exists(paths.FileNameServers))
        return;
    QStringList servers;
    for (const char *server : kDefaultTimeServers)
        servers << QString::fromLatin1(server);
    WriteServerList(paths.FileNameServers, servers);
}

} // namespace tikvane

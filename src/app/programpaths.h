#pragma once
// Folders and file names the program works with, worked out at start-up.

#include <QString>

namespace tikvane {

struct ProgramPaths {
    QString PathExe;            // folder of the program file, no trailing separator
    QString PathSounds;         // each program folder ends with a separator
    QString PathSkins;
    QString PathCalendar;
    QString PathLanguage;
    QString DataFolder;         // <user application data>/Tikvane 6
    QString FileNameAlarms;
    QString FileNameSettings;
    QString FileNameServers;
    QString FileNameSyncTime;   // <all users' application data>/time.tmp

    // From the program's folder and the special folders.
    static ProgramPaths Build(const QString &programFolder);
};

inline constexpr char kDataFolderName[] = "Tikvane 6";

// The four time servers a new servers.ini lists.
extern const char *const kDefaultTimeServers[4];

// Creates the data folder, with every missing folder above it, when
// absent; false when it is missing afterwards. Failure is not reported to
// the user.
bool EnsureDataFolder(const ProgramPaths &paths);
// Makes a folder and every missing one above it, each readable and
// writable by the user alone (0700). False when the folder is missing
// afterwards, or is there but another user's or writable by others.
bool MakeOwnerOnlyPath(const QString &path);
// Why the program must not use its data folder: the folder, or the lock,
// the store, the settings or the server list in it, belongs to another
// user or may be changed by others, who could plant an alarm that runs a
// program as this user. A message for the user; empty when all is well
// (files not made yet are fine).
QString DataFolderRefusal(const ProgramPaths &paths, const QString &lockName);
// Writes servers.ini with the default servers when it does not exist;
// an existing file is never touched.
void EnsureServersFile(const ProgramPaths &paths);

} // namespace tikvane

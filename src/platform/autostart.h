#pragma once
// Running the program when the user's session starts. On Linux this is the
// XDG autostart entry "Tikvane6.desktop" in $XDG_CONFIG_HOME/autostart.

#include <QByteArray>
#include <QString>
#include <optional>

namespace tikvane {

struct AutostartResult {
    bool done = true;
    // When not done: the file or folder that could not be made, written
    // or removed, and the system's reason.
    QString path;
    QString reason;

    static AutostartResult Failed(const QString &path, const QString &reason) { return {false, path, reason}; }
};

// With `enabled`: makes the entry start `programPath` unless it already
// does, then removes the stray "Quorrel" and "QuorrelLite" entries.
// Without: removes only the program's own entry.
AutostartResult ApplyAutostart(bool enabled, const QString &programPath);

// Folder of the autostart entries.
QString AutostartFolder();
inline constexpr char kAutostartEntryName[] = "Tikvane6";

// The whole entry that starts `programPath` with no arguments. The path is
// quoted so that no character of it can change what is run.
QByteArray DesktopEntryFor(const QString &programPath);
// The program an entry's Exec line starts; nothing when the entry has no
// readable Exec line.
std::optional<QString> ProgramOfDesktopEntry(const QByteArray &entry);

} // namespace tikvane

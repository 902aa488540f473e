#pragma once
// The sync set-up in settings.ini, section "Sync": the calendar's address,
// the user and how often to synchronise. The password is never here (see
// SyncPasswordStore).

#include <QString>
#include <QUrl>

namespace tikvane {

inline constexpr char kSyncSection[] = "Sync";

struct SyncSettings {
    QUrl url;                     // "Url": the calendar collection; empty for no sync
    QString user;                 // "User"
    int everyMinutes = 15;        // "Every"; 0 for only when asked
    bool allowOtherHost = false;  // "AllowOtherHost": follow redirects to another host

    bool isSet() const { return url.isValid() && !url.host().isEmpty(); }
};

SyncSettings LoadSyncSettings(const QString &settingsPath);
// Writes the section; the file's other lines stay. False when it could not be written.
bool SaveSyncSettings(const QString &settingsPath, const SyncSettings &settings, QString *error = nullptr);

// What is wrong with an address the user typed, in words; empty when it
// will do (http or https, with a host).
QString SyncUrlProblem(const QString &text);

} // namespace tikvane

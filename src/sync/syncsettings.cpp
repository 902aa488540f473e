/*
 * Loads and saves the kSyncSection part of settings.ini and checks an address the user typed;
 * loading keeps the SyncSettings defaults for anything missing or unusable.
 */
#include "syncsettings.h"

#include "common/inifile.h"
#include "common/iniupdate.h"

#include <algorithm>

namespace tikvane {

namespace {
constexpr int kMaxEveryMinutes = 24 * 60;
}

SyncSettings LoadSyncSettings(const QString &settingsPath) {
    SyncSettings s;
    IniFile file(settingsPath);
    // An unreadable file gives the defaults: no address, so no sync, and a 15-minute interval.
    if (!file.refresh())
        return s;
    const QString url = file.readText(kSyncSection, "Url").trimmed();
    // An address that fails the check is dropped, which leaves url empty so isSet is false.
    if (SyncUrlProblem(url).isEmpty())
        s.url = QUrl(url);
    s.user = file.readText(kSyncSection, "User").trimmed();
    // Clamped to 0..1440 minutes: a stored 5000 becomes 1440 and a negative value becomes 0.
    s.everyMinutes = std::clamp(file.readInteger(kSyncSection, "Every", s.everyMinutes), 0, kMaxEveryMinutes);
    s.allowOtherHost = file.readBool(kSyncSection, "AllowOtherHost", false);
    return s;
}

bool SaveSyncSettings(const QString &settingsPath, const SyncSettings &s, QString *error) {
    return UpdateIniFile(settingsPath, [&](IniFile &file) {
        // Whatever the address holds, a password typed into it is not kept.
        file.setText(kSyncSection, "Url", s.url.toString(QUrl::RemovePassword));
        // Line breaks are removed so the user name cannot spill onto a new ini line.
        file.setText(kSyncSection, "User", QString(s.user).remove(QLatin1Char('\n')).remove(QLatin1Char('\r')));
        file.setInteger(kSyncSection, "Every", std::clamp(s.everyMinutes, 0, kMaxEveryMinutes));
        file.setBool(kSyncSection, "AllowOtherHost", s.allowOtherHost);
    }, error);
}

QString SyncUrlProblem(const QString &text) {
    if (text.trimmed().isEmpty())
        return QStringLiteral("no address");
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return QStringLiteral("the address cannot be read");
    if (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))
        return QStringLiteral("the address must begin with https://");
    return {};
}

} // namespace tikvane

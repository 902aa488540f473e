/*
 * Maps the two folder identifiers to paths taken from the environment, each with a fixed fallback.
 */
#include "specialfolders.h"

#include <QDir>

namespace tikvane {

namespace {
// A lone "/" is kept, so "/" stays "/" while "/data//" becomes "/data".
QString withoutTrailingSeparator(QString path) {
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}
} // namespace

QString GetSpecialFolder(int folderId) {
    switch (folderId) {
    case kFolderUserAppData: {
        const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
        // A relative XDG_CONFIG_HOME is ignored in favour of ~/.config.
        if (!config.isEmpty() && QDir::isAbsolutePath(config))
            return withoutTrailingSeparator(config);
        return QDir::homePath() + QStringLiteral("/.config");
    }
    case kFolderCommonAppData: {
        const QString common = qEnvironmentVariable("TIKVANE_COMMON_DIR");
        if (!common.isEmpty())
            return withoutTrailingSeparator(common);
        return QStringLiteral("/var/lib/tikvane");
    }
    default:
        return {};
    }
}

} // namespace tikvane

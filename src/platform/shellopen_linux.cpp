#include "shellopen.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace tikvane {

namespace {
bool looksLikeUrl(const QString &text) {
    const QUrl url(text, QUrl::StrictMode);
    // "C:" style drive letters are no schemes.
    return url.isValid() && url.scheme().size() > 1 && !url.isLocalFile();
}

// A bare program name ("gedit") is looked up on the search path, as a
// shell "open" would find it.
QString resolve(const QString &file) {
    const QFileInfo info(file);
    if (info.exists())
        return info.absoluteFilePath();
    if (!file.contains(QLatin1Char('/')))
        return QStandardPaths::findExecutable(file);
    return {};
}
} // namespace

void DesktopShellOpener::open(const QString &file, const QString &parameters, const QString &workingFolder,
                              int /*showCode: X11 and Wayland let the window choose*/) {
    if (file.isEmpty())
        return;
    if (looksLikeUrl(file)) {
        QDesktopServices::openUrl(QUrl(file));
        return;
    }
    const QString path = resolve(file);
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    if (info.isFile() && info.isExecutable() &&
        m_launcher.start(path, QProcess::splitCommand(parameters), workingFolder))
        return;
    // Documents, and files that carry an execute bit without being
    // programs (common on FAT and NTFS mounts).
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void UnmuteDefaultSpeakers() {
    QProcess::startDetached(QStringLiteral("pactl"),
                            {QStringLiteral("set-sink-mute"), QStringLiteral("@DEFAULT_SINK@"), QStringLiteral("0")});
}

} // namespace tikvane

/*
 * Saves alarms the store refused into a rescue INI file and finds such files at the next start.
 * KeepUnsavedAlarms tries the folders from RescueFolders in order and stops at the first one
 * WriteRescue manages. WaitingRescueFiles later lists that same file name in every folder where it
 * exists, and UnsavedAlarmsText reports the outcome.
 */
#include "alarmrescue.h"

#include "alarms/alarmsection.h"
#include "common/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace tikvane {

namespace {

QString RescueFile(const QString &folder) { return folder + QLatin1Char('/') + QLatin1String(kRescueFileName); }

bool WriteRescue(const std::vector<TAlarmRecord> &records, const QString &path) {
    IniFile file(path);
    // An earlier rescue that cannot be read is left alone, as the store is.
    if (QFileInfo(path).exists() && !QFileInfo(path).isFile())
        return false;
    if (!file.refresh())
        return false;
    // Each alarm's old section is dropped before it is written. An earlier run's rescue keeps its
    // other alarms, while this run's copy of the same id replaces the old one.
    for (const TAlarmRecord &r : records) {
        file.removeSection(r.id.toUtf8());
        WriteAlarmSection(file, r);
    }
    if (!file.flush())
        return false;
    // The alarms may name programs to run: for the user's eyes only.
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace

QStringList RescueFolders(const ProgramPaths &paths) {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    QStringList folders{QFileInfo(paths.FileNameAlarms).absolutePath()};
    // The cache folder is added only when the system names one; otherwise the store's folder is
    // the only place tried.
    if (!cache.isEmpty())
        folders << cache + QLatin1Char('/') + QLatin1String(kDataFolderName);
    return folders;
}

QString KeepUnsavedAlarms(const std::vector<TAlarmRecord> &records, const QStringList &folders) {
    for (int i = 0; i < folders.size(); ++i) {
        // The store's folder was checked at the start; any other is made
        // for the user alone, or refused when it is someone else's.
        if (i > 0 && !MakeOwnerOnlyPath(folders[i]))
            continue;
        if (WriteRescue(records, RescueFile(folders[i])))
            return RescueFile(folders[i]);
    }
    return QString();
}

QStringList WaitingRescueFiles(const QStringList &folders) {
    QStringList waiting;
    for (const QString &folder : folders)
        if (QFileInfo(RescueFile(folder)).isFile())
            waiting << RescueFile(folder);
    return waiting;
}

QString UnsavedAlarmsText(const QString &storePath, const UnsavedAlarms &unsaved, const QString &keptIn) {
    QStringList lines;
    lines << QStringLiteral("Tikvane could not save %1 alarm(s) to").arg(unsaved.records.size())
          << QDir::toNativeSeparators(storePath) << QLatin1Char('(') + unsaved.reason + QStringLiteral("):");
    for (const TAlarmRecord &r : unsaved.records)
        lines << QStringLiteral("  \"") + r.MessageAlarm.section(QLatin1Char('\r'), 0, 0).section(QLatin1Char('\n'), 0, 0)
                     + QLatin1Char('"');
    lines << QString();
    // An empty path means every folder refused the file.
    if (keptIn.isEmpty())
        lines << QStringLiteral("They could not be kept anywhere else either and are lost.");
    else
        lines << QStringLiteral("They are kept in") << QDir::toNativeSeparators(keptIn)
              << QStringLiteral("and offered to you the next time Tikvane starts.");
    return lines.join(QLatin1Char('\n'));
}

} // namespace tikvane

#pragma once
// Alarms the store could not take when the program ended, kept in a file
// of their own that the next start offers to merge: beside the store when
// that folder takes the file, else in the user's cache folder, made for
// the user alone.

#include "alarms/alarmstore.h"
#include "programpaths.h"

#include <QString>
#include <QStringList>

namespace tikvane {

inline constexpr char kRescueFileName[] = "alarms-unsaved.ini";

// Where a rescue file may lie, in the order they are tried: the store's
// folder, then "<cache>/Tikvane 6".
QStringList RescueFolders(const ProgramPaths &paths);

// Writes the alarms into the first folder that takes them, over the same
// alarms of an earlier rescue there and beside the others. The file
// written; empty when no folder took it.
QString KeepUnsavedAlarms(const std::vector<TAlarmRecord> &records, const QStringList &folders);

// The rescue files that wait to be merged, in the order of the folders.
QStringList WaitingRescueFiles(const QStringList &folders);

// What the user and the journal are told at the end.
QString UnsavedAlarmsText(const QString &storePath, const UnsavedAlarms &unsaved, const QString &keptIn);

} // namespace tikvane

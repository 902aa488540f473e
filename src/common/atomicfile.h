#pragma once
// Replaces a file's content as a whole: the data goes to a temporary file in
// the same folder, which is then renamed over the old one. A crash at any
// moment leaves either the old or the new file, never a torn one.

#include <QByteArray>
#include <QString>

namespace tikvane {

// `durable` also waits for the data to reach the disk before the rename
// (survives a power cut, costs a disk flush). The file keeps the
// permissions of the one it replaces. The temporary file is the path with
// ".tmp~" appended.
bool WriteFileAtomically(const QString &path, const QByteArray &data, bool durable = true);

} // namespace tikvane

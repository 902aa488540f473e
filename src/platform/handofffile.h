#pragma once
// Requests handed to the time service through its folder.

#include "common/fileidentity.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace tikvane {

// Writes `text` to a fresh file of its own in the folder of `path` (made
// exclusively, so never through a planted link; owner and group may read,
// only the owner may write) and renames it to `path`. Nothing when any step
// failed (nothing is left behind then), else the written file, which the
// reader may already have taken.
std::optional<FileIdentity> WriteHandOffFile(const QString &path, const QByteArray &text);

} // namespace tikvane

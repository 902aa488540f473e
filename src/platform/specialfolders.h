#pragma once

#include <QString>

namespace tikvane {

inline constexpr int kFolderUserAppData = 26;     // per-user application data
inline constexpr int kFolderCommonAppData = 35;   // all users' application data

// Path of a special folder by its identifier, without a trailing separator;
// empty for an unknown identifier.
// 26: $XDG_CONFIG_HOME or ~/.config; 35: /var/lib/tikvane, or
// $TIKVANE_COMMON_DIR when set.
QString GetSpecialFolder(int folderId);

} // namespace tikvane

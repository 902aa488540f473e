/*
 * Reads an INI file, applies the caller's change in memory and writes it back in one call.
 */
#include "iniupdate.h"

namespace tikvane {

bool UpdateIniFile(const QString &path, const std::function<void(IniFile &)> &change, QString *error) {
    IniFile file(path);
    // A failed read skips both the change and the write, so an unreadable or oversized file is
    // never overwritten.
    if (file.refresh()) {
        change(file);
        if (file.flush())
            return true;
    }
    if (error)
        *error = file.errorString();
    return false;
}

} // namespace tikvane

#pragma once
// One change to an INI file that holds other things too (settings.ini):
// read, set the keys, write back.
//
//   UpdateIniFile(path, [&](IniFile &file) { file.setBool("Sync", "On", on); }, &error);

#include "inifile.h"

#include <functional>

namespace tikvane {

// Reads the file, lets `change` set its keys and writes it back. A file
// that is there but cannot be read is never written over. False, with the
// reason in `error`, when reading or writing failed.
bool UpdateIniFile(const QString &path, const std::function<void(IniFile &)> &change, QString *error = nullptr);

} // namespace tikvane

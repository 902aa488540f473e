#pragma once
// The language folder, the language list, the automatic choice by the
// user's interface language, and loading a language: the window texts
// through the localiser and the runtime strings through the INI reader.

#include <QString>
#include <QStringList>
#include <optional>

namespace tikvane {

class AppCore;

inline constexpr char kAutomaticLanguage[] = "Automatic";

// "Automatic", then each "*.lng" file of the folder without its extension,
// in the order the file system lists them.
QStringList LanguageList(const QString &languageFolder);

// A language file's own name for its language ("Deutsch"), or the file's
// name when it gives none.
QString LanguageOwnName(const QString &file);
// The language list as the user reads it: "Automatic" in the loaded
// language, then each language by its own name.
QStringList LanguageDisplayNames(const QString &languageFolder, const QStringList &languages);

// The file the automatic rules pick for an interface language identifier
// from what exists in the folder; nothing when not even English.lng exists.
std::optional<QString> AutomaticLanguageFile(const QString &languageFolder, int languageId);

// Russian, Ukrainian or Belarusian interface.
bool IsRussianUiLanguage(int languageId);
// The same for the user's interface language (sets nothing).
bool UserUiIsRussian();

// Applies one language file: window texts (when the file is sound), then
// the runtime strings (always; a missing file gives every default), the
// locale of dates and names (displaylocale.h); then the core's languageApplied tells the windows to rebuild texts made by code.
void LoadLanguageFile(AppCore &core, const QString &path);
// Only the runtime strings of a file (none for an empty or missing path):
// general strings it lacks keep their text, list phrases go back to
// English and optional phrases to unset.
void LoadRuntimeStrings(const QString &path);

// The language the "Language" index selects (0 = automatic).
void ApplyLanguage(AppCore &core);
void FillLanguageList(AppCore &core);

} // namespace tikvane

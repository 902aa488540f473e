#pragma once
// Plugs the settings store and the language files into the start-up core.

#include <QString>
#include <functional>

namespace tikvane {

class AppCore;

struct SettingsWiringOptions {
    // The program the autostart entry starts; the running program when empty.
    QString programPath;
    // Shows a failure the user must know of (the main window passes one
    // that owns its box); a message box of its own when not set.
    std::function<void(const QString &caption, const QString &text)> showError;
};

// Sets the hooks FillLanguageList, LoadSettings, ApplyLanguage and
// SaveSettings of the core.
void WireSettings(AppCore &core);
void WireSettings(AppCore &core, SettingsWiringOptions options);

// The message shown when the autostart entry cannot be written.
QString AutostartErrorText();

// Reads everything, writes settings.ini, then the autostart entry; the
// error is shown after the file is written.
void SaveSettings(AppCore &core, const SettingsWiringOptions &options);
void LoadSettings(AppCore &core);

} // namespace tikvane

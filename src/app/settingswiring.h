#pragma once
// Plugs the settings store and the language files into the start-up core.

#include <QString>
#include <functional>
#include <optional>

namespace tikvane {

class AppCore;
struct AutostartResult;

struct SettingsWiringOptions {
    // The program the autostart entry starts; the running program when empty.
    QString programPath;
    // Shows a failure the user must know of (the main window passes one
    // that owns its box); a message box of its own when not set.
    std::function<void(const QString &caption, const QString &text)> showError;
    // Tells a failed save of settings.ini; a notice of its own (and a line
    // on the standard error stream) when not set.
    std::function<void(const QString &text)> reportSaveFault;
};

// Sets the hooks FillLanguageList, LoadSettings, ApplyLanguage and
// SaveSettings of the core.
void WireSettings(AppCore &core);
void WireSettings(AppCore &core, SettingsWiringOptions options);

// The message shown when the autostart entry cannot be written or removed.
QString AutostartErrorText(const AutostartResult &failure);
// The message for a settings.ini that could not be written.
QString SettingsFaultText(const QString &path, const QString &reason);

void LoadSettings(AppCore &core);

// Saves the options and keeps the autostart entry in step with them.
// settings.ini is written first, then the entry, whose error is shown
// after the file is written. The entry is touched only when the box
// differs from what the entry is known to be: the value loaded from
// settings.ini, or the last one applied. Before settings.ini ever existed
// nothing is known, and only a box that is on writes it (the default is
// on); an entry someone removed by hand is not made again by every OK.
// A failed save of the file is told once, until a save succeeds again.
class SettingsSaver {
public:
    SettingsSaver(AppCore &core, SettingsWiringOptions options);
    void Loaded();
    void Save();

private:
    void SaveFile();
    void ApplyAutostartBox();

    AppCore &m_core;
    SettingsWiringOptions m_options;
    // The box's value the entry was made for; none while unknown.
    std::optional<bool> m_entryFor;
    bool m_faultTold = false;
};

} // namespace tikvane

/*
 * Connects the settings store to the application core through hooks: loading reads settings.ini
 * bounded by the present language count, and saving writes the file, then brings the login
 * autostart entry into line with the Startup option. One SettingsSaver, shared by the load and
 * save hooks, remembers what the autostart entry is taken to hold and whether a save failure was
 * already reported. Error texts go to callbacks in the options when given, otherwise to message
 * boxes, and only in a widget application.
 */
#include "settingswiring.h"

#include "appcore.h"
#include "language.h"
#include "notice.h"
#include "platform/autostart.h"
#include "platform/systemlocale.h"
#include "settingsstore.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <memory>
#include <utility>

namespace tikvane {

namespace {

void showErrorBox(const QString &caption, const QString &text) {
    // Without a QApplication, such as a console or test run, nothing is shown, since a message box
    // needs widgets.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    QString shown = text;
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));   // Qt breaks lines at LF only
    QMessageBox::critical(nullptr, caption, shown);
}

// Always logged; shown as a notice only when widgets exist.
void reportSaveFault(const QString &text) {
    qWarning().noquote() << text;
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        ShowNotice(QMessageBox::Warning, QStringLiteral("Tikvane"), text);
}

} // namespace

QString AutostartErrorText(const AutostartResult &failure) {
    return QStringLiteral(
               "Tikvane could not update the entry that starts it when you log in:\n%1\n(%2)\n\n"
               "Solution: make sure that the folder %3 belongs to you and that you may write in it "
               "(for example with \"ls -ld\" in a terminal), then press OK again.")
        .arg(QDir::toNativeSeparators(failure.path), failure.reason, QDir::toNativeSeparators(AutostartFolder()));
}

QString SettingsFaultText(const QString &path, const QString &reason) {
    return QStringLiteral("Tikvane could not save your settings to\n%1\n(%2).\n\n"
                          "They stay in force while Tikvane runs; it saves them again with the next OK "
                          "and when it ends.")
        .arg(QDir::toNativeSeparators(path), reason);
}

void LoadSettings(AppCore &core) {
    SettingsListSizes sizes;
    // The language list must be filled before this hook runs: its size bounds the stored Language
    // index, while server and zone counts stay unknown.
    sizes.language = int(core.settings.Languages.size());
    LoadSettingsFile(core.settings, core.paths.FileNameSettings, core.paths.FileNameServers, sizes,
                     LocaleUses12Hour());
}

SettingsSaver::SettingsSaver(AppCore &core, SettingsWiringOptions options)
    : m_core(core), m_options(std::move(options)) {}

void SettingsSaver::Loaded() {
    // Only an existing settings file says what the entry was last set to; without one the saver
    // records nothing here.
    if (QFileInfo::exists(m_core.paths.FileNameSettings))
        m_entryFor = m_core.settings.Startup;
}

void SettingsSaver::Save() {
    SaveFile();
    ApplyAutostartBox();
}

void SettingsSaver::SaveFile() {
    QString reason;
    if (SaveSettingsFile(m_core.settings, m_core.paths.FileNameSettings, &reason)) {
        m_faultTold = false;
        return;
    }
    // std::exchange sets the flag and returns its old value, so only the first of consecutive
    // failures is reported, and a successful save clears it.
    if (std::exchange(m_faultTold, true))
        return;
    const QString text = SettingsFaultText(m_core.paths.FileNameSettings, reason);
    if (m_options.reportSaveFault)
        m_options.reportSaveFault(text);
    else
        reportSaveFault(text);
}

void SettingsSaver::ApplyAutostartBox() {
    const bool wanted = m_core.settings.Startup;
    // Nothing to do when the entry already matches Startup, or when m_entryFor tests false and
    // Startup is off.
    if (m_entryFor == wanted || (!m_entryFor && !wanted))
        return;
    const QString program =
        m_options.programPath.isEmpty() ? QCoreApplication::applicationFilePath() : m_options.programPath;
    const AutostartResult result = ApplyAutostart(wanted, program);
    // Only success updates m_entryFor.
    if (result.done) {
        m_entryFor = wanted;
        return;
    }
    // What the entry is known to be stays as it was: the next OK tries again.
    const QString caption = QStringLiteral("Error");
    if (m_options.showError)
        m_options.showError(caption, AutostartErrorText(result));
    else
        showErrorBox(caption, AutostartErrorText(result));
}

void WireSettings(AppCore &core) { WireSettings(core, {}); }

void WireSettings(AppCore &core, SettingsWiringOptions options) {
    auto saver = std::make_shared<SettingsSaver>(core, std::move(options));
    // The hooks hold core by reference, so core must outlive them; the two hooks holding the saver
    // share ownership of it through shared_ptr.
    core.hooks.FillLanguageList = [&core] { FillLanguageList(core); };
    core.hooks.LoadSettings = [&core, saver] {
        LoadSettings(core);
        saver->Loaded();
    };
    core.hooks.ApplyLanguage = [&core] { ApplyLanguage(core); };
    core.hooks.SaveSettings = [saver] { saver->Save(); };
}

} // namespace tikvane

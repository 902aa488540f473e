#include "settingswiring.h"

#include "appcore.h"
#include "language.h"
#include "platform/autostart.h"
#include "platform/systemlocale.h"
#include "settingsstore.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>

namespace tikvane {

namespace {

void showErrorBox(const QString &caption, const QString &text) {
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    QString shown = text;
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));   // Qt breaks lines at LF only
    QMessageBox::critical(nullptr, caption, shown);
}

} // namespace

QString AutostartErrorText() {
    return QStringLiteral(
        "Tikvane does not have full administrator privileges to update the Windows registry.\r\r"
        "Solution: From  the  Start menu, navigate to the Tikvane application, right-click  and  select  "
        "\"Run as administrator\" from the pop-up menu. After  launch of Tikvane is successful, it should "
        "no longer be show this error.");
}

void LoadSettings(AppCore &core) {
    SettingsListSizes sizes;
    sizes.language = int(core.settings.Languages.size());
    LoadSettingsFile(core.settings, core.paths.FileNameSettings, core.paths.FileNameServers, sizes,
                     LocaleUses12Hour());
}

void SaveSettings(AppCore &core, const SettingsWiringOptions &options) {
    SaveSettingsFile(core.settings, core.paths.FileNameSettings);
    const QString program =
        options.programPath.isEmpty() ? QCoreApplication::applicationFilePath() : options.programPath;
    if (ApplyAutostart(core.settings.Startup, program) == AutostartResult::Done)
        return;
    const QString caption = QStringLiteral("Error");
    if (options.showError)
        options.showError(caption, AutostartErrorText());
    else
        showErrorBox(caption, AutostartErrorText());
}

void WireSettings(AppCore &core) { WireSettings(core, {}); }

void WireSettings(AppCore &core, SettingsWiringOptions options) {
    core.hooks.FillLanguageList = [&core] { FillLanguageList(core); };
    core.hooks.LoadSettings = [&core] { LoadSettings(core); };
    core.hooks.ApplyLanguage = [&core] { ApplyLanguage(core); };
    core.hooks.SaveSettings = [&core, options = std::move(options)] { SaveSettings(core, options); };
}

} // namespace tikvane

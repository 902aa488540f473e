#pragma once
// The Customizations page ("pnOptions"): hourly chime and its sound, the
// click action of the clock, always on top, run at start-up, the language
// (applied at once) and the link to the language folder. Its controls are
// bound to the settings record: each change is written there at once and
// reaches the file at the next save.

#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace tikvane {

class AppCore;
class GradientTitleBar;
class LinkLabel;
struct MainWindowHooks;

class OptionsPage : public QWidget {
    Q_OBJECT
public:
    OptionsPage(AppCore &core, MainWindowHooks &hooks, QWidget *parent = nullptr);

    // The controls from the settings record (start-up, after the settings
    // and the language list are loaded).
    void LoadFromSettings();
    // "Automatic" in the language just applied.
    void UpdateLanguageNames();

    void chbHourlyChimeClick();
    void bOpenSoundClick();
    void cbClickChange();
    void cbLanguageChange();
    void lbTranslateLinkClick();

    GradientTitleBar *gradientPanelSettings;
    QCheckBox *chbHourlyChime;
    QLabel *lbSound;
    QLineEdit *edHourlySound;
    QToolButton *bOpenSound;
    QLabel *lbClick;
    QComboBox *cbClick;
    QCheckBox *chbOnTop;
    QCheckBox *chbStartup;
    QCheckBox *chbPausePlayers;
    QLabel *lbLanguage;
    QComboBox *cbLanguage;
    LinkLabel *lbTranslate;

private:
    void build();
    void connectHandlers();

    AppCore &m_core;
    MainWindowHooks &m_hooks;
    bool m_loading = false;
};

} // namespace tikvane

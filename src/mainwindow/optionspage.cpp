/*
 * Builds the Customizations page's controls, binds them to the settings record in AppCore and to
 * the main window's hooks, and fills them back from that record. Each handler writes its control's
 * value into m_core.settings as it changes and then, where a hook is set, tells the main window.
 * LoadFromSettings raises m_loading while it sets the controls, because each setChecked or
 * setCurrentIndex fires the same signals a user's click does. The handlers return early while it
 * is set, so loading never writes back to the record or calls a hook.
 */
#include "optionspage.h"

#include "app/appcore.h"
#include "app/language.h"
#include "app/runtimestrings.h"
#include "mainlook.h"
#include "mainwindowhooks.h"
#include "ui/linklabel.h"
#include "ui/named.h"
#include "ui/svgpicture.h"
#include "ui/titlebar.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace tikvane {

namespace {

// An index the list can show; -1 (no selection) otherwise.
int shownIndex(const QComboBox *box, int index) { return index >= 0 && index < box->count() ? index : -1; }

} // namespace

OptionsPage::OptionsPage(AppCore &core, MainWindowHooks &hooks, QWidget *parent)
    : QWidget(parent), m_core(core), m_hooks(hooks) {
    setObjectName(QStringLiteral("pnOptions"));
    build();
    // Connected only after build, so the states build gives the controls (three boxes checked, the
    // sound "Chime.mp3") fire no handler and never reach the settings record.
    connectHandlers();
}

void OptionsPage::build() {
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(8);
    gradientPanelSettings = Named(QStringLiteral("gradientPanelSettings"), new GradientTitleBar(QStringLiteral("Settings"), this));
    page->addWidget(gradientPanelSettings);

    auto *grid = new QGridLayout;
    grid->setContentsMargins(8, 2, 8, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(9);
    // Column 1 takes all the spare width; the labels in column 0 keep their natural width.
    grid->setColumnStretch(1, 1);
    int row = 0;

    chbHourlyChime = NamedCheckBox(QStringLiteral("chbHourlyChime"), QStringLiteral("Hourly time announcement"), this);
    grid->addWidget(chbHourlyChime, row++, 0, 1, 2);

    lbSound = NamedLabel(QStringLiteral("lbSound"), QStringLiteral("Sound"), this);
    edHourlySound = Named(QStringLiteral("edHourlySound"), new QLineEdit(QStringLiteral("Chime.mp3"), this));
    edHourlySound->setReadOnly(true);
    bOpenSound = Named(QStringLiteral("bOpenSound"), new QToolButton(this));
    bOpenSound->setIcon(SvgIcon(mainlook::Picture("open-sound"), QSize(16, 16)));
    bOpenSound->setAutoRaise(true);
    bOpenSound->setAccessibleName(QStringLiteral("…"));
    auto *soundRow = new QHBoxLayout;
    soundRow->setSpacing(4);
    soundRow->addWidget(edHourlySound, 1);
    soundRow->addWidget(bOpenSound);
    lbSound->setBuddy(edHourlySound);
    grid->addWidget(lbSound, row, 0);
    grid->addLayout(soundRow, row++, 1);

    lbClick = NamedLabel(QStringLiteral("lbClick"), QStringLiteral("When clicking on the clock"), this);
    cbClick = Named(QStringLiteral("cbClick"), new QComboBox(this));
    // The order of these five items is the click action index stored in settings.Click and
    // switched on by the tray menus: "Show Main Dialog" is 0, "Show system calendar" is 4.
    cbClick->addItems({QStringLiteral("Show Main Dialog"), QStringLiteral("Show calendar"),
                       QStringLiteral("Date/Time Properties"), QStringLiteral("Random Skin"),
                       QStringLiteral("Show system calendar")});
    lbClick->setBuddy(cbClick);
    grid->addWidget(lbClick, row, 0);
    grid->addWidget(cbClick, row++, 1);

    chbOnTop = NamedCheckBox(QStringLiteral("chbOnTop"), QStringLiteral("Always on top"), this);
    chbOnTop->setChecked(true);
    grid->addWidget(chbOnTop, row++, 0, 1, 2);
    chbStartup = NamedCheckBox(QStringLiteral("chbStartup"), QStringLiteral("Run Tikvane when I log in"), this);
    chbStartup->setChecked(true);
    grid->addWidget(chbStartup, row++, 0, 1, 2);
    chbPausePlayers = NamedCheckBox(QStringLiteral("chbPausePlayers"),
                                    QStringLiteral("Pause music and videos while an alarm rings"), this);
    chbPausePlayers->setChecked(true);
    grid->addWidget(chbPausePlayers, row++, 0, 1, 2);

    lbLanguage = NamedLabel(QStringLiteral("lbLanguage"), QStringLiteral("Language"), this);
    cbLanguage = Named(QStringLiteral("cbLanguage"), new QComboBox(this));
    cbLanguage->setMaxVisibleItems(29);
    lbLanguage->setBuddy(cbLanguage);
    grid->addWidget(lbLanguage, row, 0);
    grid->addWidget(cbLanguage, row++, 1);

    lbTranslate = Named(QStringLiteral("lbTranslate"),
                        new LinkLabel(QStringLiteral("Translate the program into your native language"), this));
    lbTranslate->setLinkColor(mainlook::kLinkColor);
    grid->addWidget(lbTranslate, row++, 0, 1, 2, Qt::AlignLeft);

    page->addLayout(grid);
    page->addStretch();
}

void OptionsPage::connectHandlers() {
    connect(chbHourlyChime, &QCheckBox::toggled, this, &OptionsPage::chbHourlyChimeClick);
    connect(bOpenSound, &QToolButton::clicked, this, &OptionsPage::bOpenSoundClick);
    connect(cbClick, &QComboBox::currentIndexChanged, this, &OptionsPage::cbClickChange);
    // These three flags only write the record; unlike the chime and the click action, they call no
    // hook.
    connect(chbOnTop, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_loading)
            m_core.settings.OnTop = on;   // takes effect at the next showing
    });
    connect(chbStartup, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_loading)
            m_core.settings.Startup = on;   // applied at the next save
    });
    connect(chbPausePlayers, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_loading)
            m_core.settings.PauseMediaWhileRinging = on;   // asked when the next alarm rings
    });
    connect(cbLanguage, &QComboBox::currentIndexChanged, this, &OptionsPage::cbLanguageChange);
    connect(lbTranslate, &LinkLabel::clicked, this, &OptionsPage::lbTranslateLinkClick);
    connect(&m_core, &AppCore::languageApplied, this, &OptionsPage::UpdateLanguageNames);
}

void OptionsPage::LoadFromSettings() {
    m_loading = true;
    const TSettings &s = m_core.settings;
    chbHourlyChime->setChecked(s.Chimes);
    edHourlySound->setText(s.HourlySound);
    // shownIndex turns a stored value the list cannot show into -1: with the five click items, a
    // stored 7 leaves no selection rather than an out-of-range index.
    cbClick->setCurrentIndex(shownIndex(cbClick, s.Click));
    chbOnTop->setChecked(s.OnTop);
    chbStartup->setChecked(s.Startup);
    chbPausePlayers->setChecked(s.PauseMediaWhileRinging);
    // Clearing fires currentIndexChanged with -1; m_loading keeps cbLanguageChange from writing
    // that into settings.Language and applying it.
    cbLanguage->clear();
    cbLanguage->addItems(LanguageDisplayNames(m_core.paths.PathLanguage, s.Languages));
    cbLanguage->setCurrentIndex(shownIndex(cbLanguage, s.Language));
    // The chooser is hidden where the interface language picks Russian.
    lbLanguage->setVisible(!isRussianUi);
    cbLanguage->setVisible(!isRussianUi);
    m_loading = false;
}

void OptionsPage::UpdateLanguageNames() {
    // Only "Automatic" changes with the language; the rest name themselves.
    if (cbLanguage->count() > 0)
        cbLanguage->setItemText(0, RuntimeStrings::phraseOr(lng_Automatic, {}, QLatin1String(kAutomaticLanguage)));
}

void OptionsPage::chbHourlyChimeClick() {
    if (m_loading)
        return;
    // Reached through toggled, so isChecked already holds the new state; the hook gets it after
    // the record has it.
    m_core.settings.Chimes = chbHourlyChime->isChecked();
    if (m_hooks.chbHourlyChimeClick)
        m_hooks.chbHourlyChimeClick(chbHourlyChime->isChecked());
}

void OptionsPage::bOpenSoundClick() {
    // The hook gets the top-level window and reports whether a sound was chosen; only on true is
    // the field refilled from settings.HourlySound, and without a hook the button does nothing.
    if (m_hooks.bOpenSoundClick && m_hooks.bOpenSoundClick(window()))
        edHourlySound->setText(m_core.settings.HourlySound);
}

void OptionsPage::cbClickChange() {
    // A -1 index, as left by a stored value the list cannot show, is never written to
    // settings.Click or passed to the hook.
    if (m_loading || cbClick->currentIndex() < 0)
        return;
    m_core.settings.Click = cbClick->currentIndex();
    if (m_hooks.cbClickChange)
        m_hooks.cbClickChange(cbClick->currentIndex());
}

void OptionsPage::cbLanguageChange() {
    if (m_loading)
        return;
    // The index is stored before ApplyLanguage runs with the core; when the core emits
    // languageApplied, UpdateLanguageNames renames item 0.
    m_core.settings.Language = cbLanguage->currentIndex();
    ApplyLanguage(m_core);
}

void OptionsPage::lbTranslateLinkClick() {
    // Where a new translation goes: the program's language folder.
    if (m_hooks.openUrl)
        m_hooks.openUrl(QUrl::fromLocalFile(m_core.paths.PathLanguage));
}

} // namespace tikvane

// The Customizations page bound to the settings record, and a language
// switch from it reaching the navigation, the page title and the tray
// menus at once.

#include "app/language.h"
#include "mainwindow/optionspage.h"
#include "mainwindow/traymenus.h"
#include "mainwindowfixture.h"
#include "platform/desktopprograms.h"
#include "ui/linklabel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

using namespace tikvane;
using namespace tikvane::test;

namespace {

// Its start reports failure for every call, so the DesktopPrograms built on it in the
// language-switch test can launch nothing.
class NoLauncher final : public IProgramLauncher {
public:
    bool start(const QString &, const QStringList &, const QString &) override { return false; }
};

// Builds on MainWindowTest, whose core, window and calls log the tests use; languageIndex gives a
// language name's position in the list that SetUp loads.
class OptionsPageTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // Filled after the base SetUp, from the language folder, so every index that languageIndex
        // returns, and that the language combobox is matched against, comes from the same list.
        core->settings.Languages = LanguageList(core->paths.PathLanguage);
    }
    OptionsPage &page() { return *window->pnOptions(); }
    int languageIndex(const char *name) { return int(core->settings.Languages.indexOf(QLatin1String(name))); }
};

// Every setting is given a value that is not a default, and the hooks are set before
// LayoutWindows, so a signal fired while the page loads its controls would show up in hookCalls.
TEST_F(OptionsPageTest, ControlsShowTheLoadedSettings) {
    TSettings &s = core->settings;
    s.Chimes = true;
    s.HourlySound = "/home/me/bell.wav";
    s.Click = 3;
    s.OnTop = false;
    s.Startup = false;
    s.PauseMediaWhileRinging = false;
    s.Language = languageIndex("German");
    // German must be found and must not sit at index 0, because the combobox's item 0 is
    // "Automatic", as checked below.
    ASSERT_GT(s.Language, 0);
    int hookCalls = 0;
    window->hooks.cbClickChange = [&](int) { ++hookCalls; };
    window->hooks.chbHourlyChimeClick = [&](bool) { ++hookCalls; };
    window->LayoutWindows();
    EXPECT_TRUE(page().chbHourlyChime->isChecked());
    EXPECT_EQ(page().edHourlySound->text(), "/home/me/bell.wav");
    EXPECT_TRUE(page().edHourlySound->isReadOnly());
    EXPECT_EQ(page().cbClick->currentIndex(), 3);
    EXPECT_FALSE(page().chbOnTop->isChecked());
    EXPECT_FALSE(page().chbStartup->isChecked());
    EXPECT_FALSE(page().chbPausePlayers->isChecked());
    EXPECT_EQ(page().cbLanguage->currentText(), "Deutsch") << "each language by its own name";
    EXPECT_EQ(page().cbLanguage->itemText(0), "Automatic");
    EXPECT_EQ(hookCalls, 0) << "loading is no change";
    // Nothing was applied by loading either.
    EXPECT_EQ(page().chbHourlyChime->text(), "Hourly time announcement");
}

// Click 7 and Language 40 lie past the end of both comboboxes, so each shows no selection (-1);
// the record keeps the values unchanged.
TEST_F(OptionsPageTest, IndexesBeyondTheListsSelectNothing) {
    core->settings.Click = 7;
    core->settings.Language = 40;
    window->LayoutWindows();
    EXPECT_EQ(page().cbClick->currentIndex(), -1);
    EXPECT_EQ(page().cbLanguage->currentIndex(), -1);
    EXPECT_EQ(core->settings.Click, 7);   // the store saves it as 0
    EXPECT_EQ(core->settings.Language, 40);
}

// Each control writes its change into the settings record; the click action and the hourly chime
// also pass the new value to their hooks, once each.
TEST_F(OptionsPageTest, ChangesGoIntoTheRecordAndToTheirSubsystems) {
    QList<int> clicks;
    QList<bool> chimes;
    window->hooks.cbClickChange = [&](int i) { clicks << i; };
    window->hooks.chbHourlyChimeClick = [&](bool on) { chimes << on; };
    // The sound hook must get the window as its parent; it returns true, and the page then shows
    // the HourlySound the hook stored.
    window->hooks.bOpenSoundClick = [&](QWidget *parent) {
        EXPECT_EQ(parent, window.get());
        core->settings.HourlySound = "Bell.mp3";
        return true;
    };
    window->LayoutWindows();
    page().cbClick->setCurrentIndex(4);
    page().chbHourlyChime->setChecked(true);
    page().chbOnTop->setChecked(false);
    page().chbStartup->setChecked(false);
    page().chbPausePlayers->setChecked(false);
    page().bOpenSound->click();
    TSettings &s = core->settings;
    EXPECT_EQ(s.Click, 4);
    EXPECT_EQ(clicks, QList<int>{4});
    EXPECT_TRUE(s.Chimes);
    EXPECT_EQ(chimes, QList<bool>{true});
    EXPECT_FALSE(s.OnTop);
    EXPECT_FALSE(s.Startup);
    EXPECT_FALSE(s.PauseMediaWhileRinging);
    EXPECT_EQ(page().edHourlySound->text(), "Bell.mp3");

    // A cancelled choice changes nothing.
    window->hooks.bOpenSoundClick = [&](QWidget *) { core->settings.HourlySound = "x"; return false; };
    // This hook writes "x" to the record but returns false, and the edit still shows "Bell.mp3",
    // so the page rereads the sound only when the hook returns true.
    page().bOpenSound->click();
    EXPECT_EQ(page().edHourlySound->text(), "Bell.mp3");
}

// Space on the focused link label records exactly one "open" call in the fixture's log, with the
// language folder's file URL; the path ends in "/Language/", with its trailing slash.
TEST_F(OptionsPageTest, TheTranslationLinkOpensTheLanguageFolder) {
    page().lbTranslate->setFocus();
    QTest::keyClick(page().lbTranslate, Qt::Key_Space);
    ASSERT_EQ(calls.log.size(), 1);
    EXPECT_EQ(calls.log[0], "open " + QUrl::fromLocalFile(core->paths.PathLanguage).toString());
    EXPECT_TRUE(QUrl::fromLocalFile(core->paths.PathLanguage).toLocalFile().endsWith("/Language/"));
}

// isRussianUi is read by LayoutWindows: while it is set, the chooser and its label are hidden, and
// a new layout after clearing it shows the chooser again.
TEST_F(OptionsPageTest, ARussianInterfaceHidesTheLanguageChooser) {
    isRussianUi = true;
    window->LayoutWindows();
    EXPECT_FALSE(page().cbLanguage->isVisibleTo(&page()));
    EXPECT_FALSE(page().lbLanguage->isVisibleTo(&page()));
    isRussianUi = false;
    window->LayoutWindows();
    EXPECT_TRUE(page().cbLanguage->isVisibleTo(&page()));
}

// TrayMenus is built on the same window and settings, and no layout call follows a language
// change, so the navigation captions, the page title and the menu actions must all be renamed by
// the combobox change alone.
TEST_F(OptionsPageTest, LanguageSwitchReachesNavigationTitleAndTrayMenusAtOnce) {
    NoLauncher launcher;
    DesktopPrograms desktop(launcher, [](const QString &) { return QString(); }, QString());
    TrayMenus menus(*window, core->settings, desktop);
    window->LayoutWindows();
    window->ShowMainWindow();
    // Page 4 is Customizations, so lbOptions shows its title; click action 2 is chosen so that
    // each step can check that the selection survives the renaming.
    window->SwitchPanels(4);
    page().cbClick->setCurrentIndex(2);
    auto caption = [&](int item) { return window->navigation()->item(item)->caption()->text(); };

    struct Step {
        const char *language;
        const char *allAlarms, *customizations, *mainDialog, *exit, *click2, *automatic;
    };
    // click2 is null for German and Russian, so only the English text of click item 2 is compared.
    const Step steps[] = {
        {"German", "Alle Wecker", "Anpassungen", "Hauptfenster...", "Beenden", nullptr, "Automatisch"},
        {"Russian", "Все", "Параметры", "Главное окно...", "Выход", nullptr, "Автоматически"},
        {"English", "All alarms", "Customizations", "Main Dialog...", "Exit", "Date and time settings", "Automatic"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.language);
        page().cbLanguage->setCurrentIndex(languageIndex(step.language));
        EXPECT_EQ(core->settings.Language, languageIndex(step.language));
        EXPECT_EQ(caption(1), QString::fromUtf8(step.allAlarms));
        EXPECT_EQ(caption(4), QString::fromUtf8(step.customizations));
        EXPECT_EQ(window->lbOptions->text(), QString::fromUtf8(step.customizations)) << "the title follows at once";
        EXPECT_EQ(menus.pmiMainDialog->text(), QString::fromUtf8(step.mainDialog));
        EXPECT_EQ(menus.pmiExit->text(), QString::fromUtf8(step.exit));
        EXPECT_EQ(page().cbClick->currentIndex(), 2) << "the click action keeps its selection";
        if (step.click2) {
            EXPECT_EQ(page().cbClick->itemText(2), QString::fromUtf8(step.click2));
        }
        EXPECT_EQ(page().cbLanguage->itemText(0), QString::fromUtf8(step.automatic));
        EXPECT_EQ(page().cbLanguage->currentIndex(), languageIndex(step.language)) << "the choice stays";
    }
    // Back on an alarm page the header comes from the runtime strings.
    page().cbLanguage->setCurrentIndex(languageIndex("German"));
    // Back on page 1, the header shows the German caption "Alle Wecker" in upper case.
    window->SwitchPanels(1);
    EXPECT_EQ(window->lbViewAlarms->text(), "ALLE WECKER");
}

} // namespace

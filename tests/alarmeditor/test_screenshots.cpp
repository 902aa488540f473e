// With TIKVANE_SCREENSHOT_DIR set: pictures of the editor's three tabs and
// the wizard, filled in as a user would have them; in the language file
// TIKVANE_SCREENSHOT_LANGUAGE names ("German.lng"), if any.

#include "alarmui/alarmwizard.h"
#include "app/language.h"
#include "editorfixture.h"

#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

namespace tikvane::test {
namespace {

// Saves pictures of the editor and the wizard when TIKVANE_SCREENSHOT_DIR is set, and skips the
// test otherwise. SetUp may load the language file named by TIKVANE_SCREENSHOT_LANGUAGE after the
// fixture is built. The test fills the form once, saves each tab, then the daily and regular
// panels, the start panel and the icon picker, and last the wizard. save lets pending events run
// before grabbing the widget, and the test fails if the file cannot be written.
class Screenshots : public EditorTest {
protected:
    void SetUp() override {
        folder = qEnvironmentVariable("TIKVANE_SCREENSHOT_DIR");
        if (folder.isEmpty())
            GTEST_SKIP() << "TIKVANE_SCREENSHOT_DIR is not set";
        EditorTest::SetUp();
        const QString language = qEnvironmentVariable("TIKVANE_SCREENSHOT_LANGUAGE");
        // Loaded after EditorTest::SetUp, because it needs the core that fixture creates.
        if (!language.isEmpty())
            LoadLanguageFile(*core, QCoreApplication::applicationDirPath() + QStringLiteral("/Language/") + language);
    }
    void save(QWidget *w, const QString &name) {
        // Lets pending layout and paint run, so the grab shows the current state.
        QCoreApplication::processEvents();
        EXPECT_TRUE(w->grab().save(folder + QLatin1Char('/') + name)) << name.toStdString();
    }
    QString folder;
};

TEST_F(Screenshots, EditorTabsAndWizard) {
    editor->NewAlarmShow(false);
    edit([](AlarmFormValues &v) {
        v.message = QStringLiteral("Team meeting in the blue room.\r\nBring the slides!");
        v.icon = QStringLiteral("BOSS");
        v.soundEnable = true;
        v.listSound = QStringLiteral("Marimba.wav");
        v.customVolume = true;
        v.volume = 72;
        v.fadeIn = 8;
        v.repeat = SoundRepeat::SpecifiedTimes;
        v.soundTimes = 3;
        v.soundPause = 2;
        v.actions = true;
        v.openFile = true;
        v.fileForOpen = QStringLiteral("/usr/share/doc/meeting-notes.pdf");
    });
    for (int tab = 0; tab < 3; ++tab) {
        editor->PageControl->setCurrentIndex(tab);
        // The tab index picks the file name: 0 alarm, 1 sound, 2 actions.
        save(editor.get(), QStringLiteral("editor-%1.png").arg(QStringList{"alarm", "sound", "actions"}[tab]));
    }
    editor->PageControl->setCurrentIndex(0);
    editor->SwitchAlarmTypePanels(atDaily);
    save(editor.get(), QStringLiteral("editor-daily.png"));
    editor->SwitchAlarmTypePanels(atRegular);
    editor->alarmTab()->SetActiveTimeEnabled(true);
    save(editor.get(), QStringLiteral("editor-regular.png"));
    editor->alarmTab()->bRegularFromTime->click();
    save(editor.get(), QStringLiteral("editor-start-panel.png"));
    // Closed so the start panel is not in the icons picture.
    editor->alarmTab()->closeFloatingPanel();
    editor->alarmTab()->imgIcon->click();
    save(editor.get(), QStringLiteral("editor-icons.png"));
    // Closed before the wizard is made from the same editor.
    editor->reject();

    TfrmAlarmWizard wizard(*editor);
    wizard.showWizard();
    wizard.CategoryButtons->topLevelItem(2)->setExpanded(true);
    wizard.CategoryButtons->setCurrentItem(wizard.button(1));
    save(&wizard, QStringLiteral("wizard.png"));
}

} // namespace
} // namespace tikvane::test

// The alarm editor's panels, filled in as a user would have them, and the
// wizard; in the language file TIKVANE_SCREENSHOT_LANGUAGE names
// ("German.lng"), if any. The editor runs on private folders with a
// hand-set clock, so the pictures do not change with the day they are made.

#include "alarms/alarmengine.h"
#include "alarmui/alarmdialog.h"
#include "alarmui/alarmwizard.h"
#include "app/appcore.h"
#include "app/language.h"
#include "app/localizer.h"
#include "app/runtimestrings.h"
#include "scenes.h"
#include "support/fakeclock.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

namespace tikvane::shots {

namespace {

void Edit(TfrmAlarmDialog &editor, const std::function<void(AlarmFormValues &)> &change) {
    AlarmFormValues v = editor.formValues();
    change(v);
    editor.setFormValues(v);
}

} // namespace

bool EditorScene(Shots &shots) {
    // The temporary folders stand in for the program and configuration folders and are deleted
    // when the scene returns, so the user's own settings are never read or written.
    QTemporaryDir program, config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    qputenv("TIKVANE_COMMON_DIR", config.path().toUtf8());
    // Localisation is reset here and again at the end, so a language loaded by this scene does not
    // leak into the others.
    Localizer::instance().reset();
    RuntimeStrings::resetToEnglish();
    test::FakeClock clock{EncodeDateTime(2024, 6, 10, 10, 57, 30)};   // a Monday
    NoWakeTimers wake;
    AppCore core(program.path(), AlarmPlatform{&clock, &wake, nullptr});
    core.paths.PathSounds = QCoreApplication::applicationDirPath() + QStringLiteral("/Sounds/");
    // Sound previews do nothing and report that nothing is playing.
    TfrmAlarmDialog editor(core, AlarmSoundPreview{[](const QString &) {}, [] {}, [] { return false; }});
    // Alarm ids count up from 424242, one per call of the id source, so every run hands out the
    // same ids.
    quint32 nextId = 424242;
    EditorEnvironment env;
    env.clock = &clock;
    env.firstDayOfWeek = [] { return 1; };
    // Errors are swallowed and file choosers return an empty path, so no dialog can block the run.
    env.showError = [](QWidget *, const QString &, const QString &) {};
    env.openFile = [](QWidget *, const QString &) { return QString(); };
    core.alarms().SetIdSource([&] { return nextId++; });
    env.fileExists = [](const QString &path) { return QFileInfo(path).isFile(); };
    editor.setEnvironment(env);
    // The hook must be set before core.InitForControls, which calls it to initialise the editor's
    // controls.
    core.hooks.InitEditorAndCalendar = [&] { editor.InitForControls(); };
    core.InitForControls();
    // With the variable unset, no language file is loaded and the pictures stay in English.
    const QString language = qEnvironmentVariable("TIKVANE_SCREENSHOT_LANGUAGE");
    if (!language.isEmpty())
        LoadLanguageFile(core, QCoreApplication::applicationDirPath() + QStringLiteral("/Language/") + language);

    bool ok = true;
    // Pending events are processed first so that layout and paint changes appear in the grab; the
    // save comes before `&& ok` so later shots are still taken after a failure.
    auto save = [&](QWidget *w, const QString &name) {
        QCoreApplication::processEvents();
        ok = shots.save(w->grab(), name) && ok;
    };
    editor.NewAlarmShow(false);
    // Edit starts from the values NewAlarmShow put in, so only the fields set here change.
    Edit(editor, [](AlarmFormValues &v) {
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
    // The three tabs as a user fills them in are photographed on a real X
    // server by the end-to-end run of the editor (scripts/make-screenshots.sh).
    editor.PageControl->setCurrentIndex(0);
    editor.SwitchAlarmTypePanels(atDaily);
    save(&editor, QStringLiteral("editor-daily.png"));
    // Day 31 is set after switching to the monthly panel, since the spin box belongs to that
    // panel.
    editor.SwitchAlarmTypePanels(atMonthly);
    editor.alarmTab()->sedMonthly->setValue(31);
    save(&editor, QStringLiteral("editor-monthly.png"));
    editor.SwitchAlarmTypePanels(atRegular);
    editor.alarmTab()->SetActiveTimeEnabled(true);
    save(&editor, QStringLiteral("editor-regular.png"));
    // Clicking the start-time button opens a floating panel, which is closed before the icon
    // picker is opened.
    editor.alarmTab()->bRegularFromTime->click();
    save(&editor, QStringLiteral("editor-start-panel.png"));
    editor.alarmTab()->closeFloatingPanel();
    editor.alarmTab()->imgIcon->click();
    save(&editor, QStringLiteral("editor-icons.png"));
    // The editor is dismissed without saving before the wizard is built on it.
    editor.reject();

    TfrmAlarmWizard wizard(editor);
    wizard.showWizard();
    // The third top-level category is expanded and the item for button 1 is selected before the
    // grab.
    wizard.CategoryButtons->topLevelItem(2)->setExpanded(true);
    wizard.CategoryButtons->setCurrentItem(wizard.button(1));
    save(&wizard, QStringLiteral("wizard.png"));
    wizard.close();
    Localizer::instance().reset();
    RuntimeStrings::resetToEnglish();
    return ok;
}

} // namespace tikvane::shots

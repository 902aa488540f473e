#pragma once
// The alarm editor as the program makes it: a core started on private
// folders with a hand-set clock, the shipped Sounds folder, and recording
// stand-ins for the message boxes, the file dialogs, the identifiers and
// the player.

#include "alarms/alarmfixture.h"
#include "alarmui/alarmdialog.h"
#include "app/appcore.h"
#include "language/languagefixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTabWidget>

// Readable texts in GoogleTest's messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList &l, std::ostream *os) { *os << '[' << l.join(QStringLiteral(", ")).toStdString() << ']'; }

namespace tikvane::test {

class EditorTest : public LanguageTest {
protected:
    QTemporaryDir program, config;
    FakeClock clock{EncodeDateTime(2024, 6, 10, 10, 57, 30)};   // a Monday
    RecordingWakeTimers wake;
    std::unique_ptr<AppCore> core;
    std::unique_ptr<TfrmAlarmDialog> editor;

    QStringList errors;          // "caption|text" of every error box
    QStringList filters;         // the filter of every open-file dialog
    QString pickedFile;          // what the next open-file dialog answers
    QList<quint32> draws;        // the identifiers drawn next; 424242, 424243, ... after them
    quint32 nextDraw = 424242;
    QStringList played;          // files the preview played
    int stops = 0;
    bool playing = false;
    int firstDay = 1;

    void SetUp() override {
        LanguageTest::SetUp();
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        qputenv("TIKVANE_COMMON_DIR", config.path().toUtf8());
        core = std::make_unique<AppCore>(program.path(), AlarmPlatform{&clock, &wake, nullptr});
        core->paths.PathSounds = QCoreApplication::applicationDirPath() + QStringLiteral("/Sounds/");
        AlarmSoundPreview preview{
            [this](const QString &file) {
                played << file;
                playing = true;
            },
            [this] {
                ++stops;
                playing = false;
            },
            [this] { return playing; },
        };
        editor = std::make_unique<TfrmAlarmDialog>(*core, std::move(preview));
        editor->setEnvironment(environment());
        core->hooks.InitEditorAndCalendar = [this] { editor->InitForControls(); };
        core->InitForControls();
    }

    void TearDown() override {
        editor.reset();
        core.reset();
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("TIKVANE_COMMON_DIR");
        LanguageTest::TearDown();
    }

    EditorEnvironment environment() {
        EditorEnvironment env;
        env.clock = &clock;
        env.firstDayOfWeek = [this] { return firstDay; };
        env.showError = [this](QWidget *, const QString &caption, const QString &text) {
            errors << caption + QLatin1Char('|') + text;
        };
        env.openFile = [this](QWidget *, const QString &filter) {
            filters << filter;
            return pickedFile;
        };
        core->alarms().SetIdSource([this] { return draws.isEmpty() ? nextDraw++ : draws.takeFirst(); });
        env.fileExists = [](const QString &path) { return QFileInfo(path).isFile(); };
        return env;
    }

    AlarmService &alarms() { return core->alarms(); }
    QString storePath() const { return core->paths.FileNameAlarms; }
    QByteArray store() const { return ReadBytes(storePath()); }

    // Changes what the controls hold, as a user would, through every rule.
    void edit(const std::function<void(AlarmFormValues &)> &change) {
        AlarmFormValues v = editor->formValues();
        change(v);
        editor->setFormValues(v);
    }
    // The only alarm of the collection, or none.
    const TAlarmRecord *only() { return alarms().Count() == 1 ? &alarms().At(0) : nullptr; }
    int currentTab() const { return editor->PageControl->currentIndex(); }

    static QString sounds() { return QCoreApplication::applicationDirPath() + QStringLiteral("/Sounds/"); }
};

} // namespace tikvane::test

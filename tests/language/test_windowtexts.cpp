// The shipped language files against the windows that exist: every line of
// a built window's section lands on a control and a text property, every
// fixed text a user reads in those windows comes from the file, and a
// language change reaches the live windows.

#include "app/language.h"
#include "builtwindows.h"
#include "languagefixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QWidgetAction>

using namespace tikvane;
using namespace tikvane::test;

namespace {

const char *const kShippedFiles[] = {"English.lng", "German.lng", "Russian.lng"};

QString shipped(const char *name) {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Language/") + QLatin1String(name);
}

// A file that cannot be opened or parsed records a non-fatal failure naming the file and yields an
// empty LanguageFileData, so the caller's later check that a section exists is what stops that
// test.
LanguageFileData parseShipped(const char *name) {
    QFile f(shipped(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    LanguageParseResult parsed = ParseLanguageFile(f.readAll());
    EXPECT_TRUE(parsed.data) << name << ": " << parsed.error.toStdString();
    return parsed.data ? *parsed.data : LanguageFileData{};
}

// Texts the windows show that are no language file's business: filled in
// by code at run time from data or from the runtime strings. "name/*" is
// every entry below that object, not the object's own caption.
struct Exemption {
    const char *section;
    const char *name;
    const char *why;
};
// ExemptionsNameRealControls checks that each entry names an object in its section, so an entry
// for a renamed or removed control fails instead of staying in place.
const Exemption kExemptions[] = {
    {"TfrmOnAlarm", "lbAlarmInfo", "\"MISSED ALARM!\" or nothing, set when the popup is shown"},
    {"TfrmOnAlarm", "lbDueTime", "\"lng_at\" and a missed alarm's due time, set when the popup is shown"},
    {"TfrmClock", "lbTikvane", "the program's name and the version it was built as"},
    {"TfrmClock", "lbTikvaneShadow", "the program's name and the version it was built as"},
    {"TfrmCalendar", "imnSkins/*", "one entry per installed calendar skin, named after it"},
    {"TfrmClock", "cbServer", "the lines of servers.ini"},
    {"TfrmClock", "lbLocalTime", "time read at Get Time"},
    {"TfrmClock", "lbServerTime", "server name or server time"},
    {"TfrmClock", "lbDiff", "difference or a result from the runtime strings"},
    {"TfrmClock", "ListBoxSkins", "the installed skins"},
    {"TfrmClock", "cbTimeZone1", "the system's time zones"},
    {"TfrmClock", "cbTimeZone2", "the system's time zones"},
    {"TfrmClock", "lbViewAlarms", "the alarm page's header, from the runtime strings"},
    {"TfrmClock", "lbOptions", "the settings page's title, copied from its navigation label"},
    {"TfrmClock", "cbLanguage", "\"Automatic\" and the language files found"},
    {"TfrmClock", "pmMiddleTray/*", "copies of the tray menu's quick-reminder items, taken at each opening"},
    {"TfrmAlarmDialog", "chbEnableAlarm", "\"lng_Run_This_Alarm\", with \"<<< \" while the alarm is off"},
    {"TfrmAlarmDialog", "pnDays/*", "the locale's short day names"},
    {"TfrmAlarmDialog", "cbAnnualyMonth", "the locale's month names"},
    {"TfrmAlarmDialog", "lvSound", "the files of the Sounds folder"},
    {"TfrmAlarmDialog", "lbVolume", "\"lng_Volume\" and the volume"},
    {"TfrmAlarmDialog", "lbFadeIn", "\"lng_FadeIn\", the seconds and \"lng_Sec\""},
    {"TfrmAlarmDialog", "imgIcon", "the name of the alarm's icon"},
    {"TfrmAlarmDialog", "pnIcons/*", "the names of the icons"},
};

bool isExempt(const QString &section, const QObject *o) {
    for (const Exemption &e : kExemptions) {
        if (section != QLatin1String(e.section))
            continue;
        const QString name = QLatin1String(e.name);
        if (o->objectName() == name)
            return true;
        if (name.endsWith(QLatin1String("/*")))
            for (const QObject *p = o->parent(); p; p = p->parent())
                if (p->objectName() == name.chopped(2))
                    return true;
    }
    return false;
}

// Appended to every value, so the texts a file reaches can be told apart.
const QString kMark = QStringLiteral("\u00a7\u00a7");

// List properties are split into entries so each entry carries its own mark; a single mark at the
// end would only reach the last entry. For example, an Items value "a\nb\n" loses its empty last
// line and becomes "a<mark>\rb<mark>", which keeps the entry count the same.
LanguageValueLine marked(LanguageValueLine line) {
    // The property is the last element of the line's path, compared case-insensitively, so "Items"
    // and "items" both count as lists.
    const QString property = line.path.last().toLower();
    if (property == QLatin1String("items") || property == QLatin1String("lines")) {
        QStringList lines = line.value.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        for (QString &l : lines)
            l += kMark;
        // The entries are joined with '\r', one of the three line breaks the split above accepts.
        line.value = lines.join(QLatin1Char('\r'));
    } else {
        line.value += kMark;
    }
    return line;
}

// A text a user reads: a word, not only figures and signs ("0%", "%").
bool needsTranslation(const QString &text) {
    // "0%" and "%" have no letter and are skipped; "5 min" has one and must come from the file.
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

// One text the window shows; object is kept so isExempt can match it by its name and by its
// ancestors' names.
struct ShownText {
    QString where;   // objectName chain, "(no objectName)" where one is missing
    QString what;    // Caption, Hint, Items(N), Title
    QString text;
    const QObject *object;
};

// Walks up from o and stops before root, so root itself gets an empty chain. For example, bGet
// inside a group box grp under root gives "grp/bGet".
QString whereOf(const QObject *o, const QObject *root) {
    QStringList chain;
    for (; o && o != root; o = o->parent())
        chain.prepend(o->objectName().isEmpty() ? QStringLiteral("(no objectName: %1)").arg(QLatin1String(o->metaObject()->className()))
                                                : o->objectName());
    return chain.join(QLatin1Char('/'));
}

// Controls whose inner widgets are the control's own business.
bool isCompositeControl(const QObject *o) {
    // Spin boxes (QDateEdit among them), combo boxes and line edits have inner widgets whose texts
    // are values, not captions. collectTexts records the control's own items or placeholder, then
    // does not descend into it.
    return qobject_cast<const QComboBox *>(o) || qobject_cast<const QAbstractSpinBox *>(o)
        || qobject_cast<const QLineEdit *>(o);
}

// Every fixed text the tree shows, as the localiser sees the tree: other
// windows parented to it are not part of it, its menus are.
void collectTexts(const QObject *o, const QObject *root, QList<ShownText> &out) {
    const QString where = whereOf(o, root);
    auto add = [&](const QString &what, const QString &text) { out.append({where, what, text, o}); };
    // A menu button shows its action's text and hint.
    auto *tool = qobject_cast<const QToolButton *>(o);
    // A tool button with a default action shows that action's text and tooltip. The button's
    // caption and hint are therefore skipped, and the text is only judged where the action itself
    // is reached.
    const bool mirrorsAction = tool && tool->defaultAction();
    // Only the root window's title counts as its Caption. Child windows are never entered, and the
    // titles of menus are not collected.
    if (auto *w = qobject_cast<const QWidget *>(o); w && w == root && w->isWindow())
        add(QStringLiteral("Caption"), w->windowTitle());
    if (auto *tabs = qobject_cast<const QTabWidget *>(o))
        for (int i = 0; i < tabs->count(); ++i)
            add(QStringLiteral("Pages(%1)").arg(i), tabs->tabText(i));
    if (auto *tree = qobject_cast<const QTreeWidget *>(o)) {
        for (int c = 0; c < tree->topLevelItemCount(); ++c) {
            const QTreeWidgetItem *category = tree->topLevelItem(c);
            add(QStringLiteral("Categories(%1)").arg(c), category->text(0));
            for (int i = 0; i < category->childCount(); ++i)
                add(QStringLiteral("Categories(%1).Items(%2)").arg(c).arg(i), category->child(i)->text(0));
        }
    }
    // Separators and widget actions carry no caption of their own. Because the chain is else-if,
    // an action is never also read as a button, label or other widget.
    if (auto *a = qobject_cast<const QAction *>(o)) {
        if (!a->isSeparator() && !qobject_cast<const QWidgetAction *>(a))
            add(QStringLiteral("Caption"), a->text());
    } else if (auto *b = qobject_cast<const QAbstractButton *>(o)) {
        if (!mirrorsAction)
            add(QStringLiteral("Caption"), b->text());
    } else if (auto *l = qobject_cast<const QLabel *>(o)) {
        add(QStringLiteral("Caption"), l->text());
    } else if (auto *g = qobject_cast<const QGroupBox *>(o)) {
        add(QStringLiteral("Caption"), g->title());
    } else if (auto *c = qobject_cast<const QComboBox *>(o)) {
        for (int i = 0; i < c->count(); ++i)
            add(QStringLiteral("Items(%1)").arg(i), c->itemText(i));
    } else if (auto *lw = qobject_cast<const QListWidget *>(o)) {
        for (int i = 0; i < lw->count(); ++i)
            add(QStringLiteral("Items(%1)").arg(i), lw->item(i)->text());
    } else if (auto *e = qobject_cast<const QLineEdit *>(o)) {
        add(QStringLiteral("TextHint"), e->placeholderText());
    }
    // Every widget's tooltip is collected as Hint; an empty tooltip has no letter, so the test
    // skips it.
    if (auto *w = qobject_cast<const QWidget *>(o); w && !mirrorsAction)
        add(QStringLiteral("Hint"), w->toolTip());
    // The control's own texts are already recorded at this point; only its inner widgets are left
    // out.
    if (isCompositeControl(o))
        return;
    for (const QObject *child : o->children()) {
        auto *w = qobject_cast<const QWidget *>(child);
        // Dialogs and popups parented to this tree belong to their own section and are skipped.
        // Menus are windows too, but their entries belong to this window's section, so the walk
        // continues into them.
        if (w && w->isWindow() && !qobject_cast<const QMenu *>(w))
            continue;
        collectTexts(child, root, out);
    }
}

QList<QComboBox *> combos(QWidget *tree) { return tree->findChildren<QComboBox *>(); }


class WindowTexts : public LanguageTest {};

// trees() must yield one tree per section, in exactly this order, because QStringList equality
// compares order as well as content.
TEST_F(WindowTexts, EveryWindowIsTranslatedFromTheSectionOfItsWindow) {
    BuiltWindows built;
    const QStringList sections = {"TfrmOnAlarm", "TfrmCalendar", "TfrmClock", "TfrmAlarmDialog", "TfrmAlarmWizard"};
    QStringList actual;
    for (QWidget *tree : built.trees())
        actual << Localizer::sectionOf(tree);
    EXPECT_EQ(actual, sections);
}

// (a) every line of a built window's section sets a text of that window,
// (b) every fixed text those windows show is set by some line, and a list
// keeps the number of its entries.
TEST_F(WindowTexts, ShippedFilesCoverTheBuiltWindowsExactly) {
    // Each file gets freshly built windows, so marks set by the previous file cannot count as
    // texts reached by this one.
    for (const char *file : kShippedFiles) {
        SCOPED_TRACE(file);
        const LanguageFileData data = parseShipped(file);
        BuiltWindows built;
        // Trees are grouped by section because one file section may serve several trees. A line
        // counts as landed if applyLine accepts it on at least one of them.
        QHash<QString, QList<QWidget *>> bySection;
        // Combo box entry counts are taken before any line is applied. The check at the end then
        // shows whether a file's list changed the number of entries.
        QHash<QComboBox *, int> counts;
        for (QWidget *tree : built.trees()) {
            bySection[Localizer::sectionOf(tree)].append(tree);
            for (QComboBox *c : combos(tree))
                counts.insert(c, c->count());
        }

        for (auto it = bySection.cbegin(); it != bySection.cend(); ++it) {
            const QString &section = it.key();
            // Because this is an ASSERT inside the loop, a missing section also ends the checks
            // for the files after this one.
            ASSERT_TRUE(data.windows.contains(section)) << section.toStdString();
            for (const LanguageValueLine &line : data.windows.value(section)) {
                // The marked value is applied, so after this pass any text that carries kMark was
                // set by the file.
                const LanguageValueLine mark = marked(line);
                bool landed = false;
                for (QWidget *tree : it.value())
                    landed = Localizer::applyLine(tree, mark) || landed;
                const QString path = line.path.join(QLatin1Char('.'));
                if (!landed)
                    ADD_FAILURE() << file << " [" << section.toStdString() << "] " << path.toStdString()
                                  << ": no control and text of that window";
            }
        }

        // This pass runs only after every file line has been applied. A letter-bearing text
        // without the mark then names a control that the file does not reach.
        for (QWidget *tree : built.trees()) {
            const QString section = Localizer::sectionOf(tree);
            QList<ShownText> texts;
            collectTexts(tree, tree, texts);
            for (const ShownText &t : texts) {
                if (!needsTranslation(t.text) || t.text.contains(kMark) || isExempt(section, t.object))
                    continue;
                ADD_FAILURE() << file << " [" << section.toStdString() << "] " << t.where.toStdString() << " "
                              << t.what.toStdString() << " \"" << t.text.toStdString() << "\": no line sets it";
            }
        }
        // Compares each combo box with the count taken before the file was applied. For example, a
        // list with 6 built entries that the file sets to 5 fails here.
        for (auto c = counts.cbegin(); c != counts.cend(); ++c)
            EXPECT_EQ(c.key()->count(), c.value()) << file << " " << c.key()->objectName().toStdString()
                                                   << ": the file's list has another number of entries";
    }
}

// The exemptions must not hide a control: each exempted name exists.
TEST_F(WindowTexts, ExemptionsNameRealControls) {
    BuiltWindows built;
    for (const Exemption &e : kExemptions) {
        QString name = QLatin1String(e.name);
        if (name.endsWith(QLatin1String("/*")))
            name.chop(2);
        bool found = false;
        for (QWidget *tree : built.trees())
            found = found || (Localizer::sectionOf(tree) == QLatin1String(e.section) && tree->findChild<QObject *>(name));
        EXPECT_TRUE(found) << e.section << " " << e.name;
    }
}

// Each test gets a temporary program folder and an AppCore rooted in it. Windows built with this
// core follow load(), which applies a shipped file to it.
class LanguageSwitch : public LanguageTest {
protected:
    void SetUp() override {
        LanguageTest::SetUp();
        ASSERT_TRUE(program.isValid());
        core = std::make_unique<AppCore>(program.path());
    }
    void load(const char *name) { LoadLanguageFile(*core, shipped(name)); }
    template <typename T>
    static T *child(QWidget *tree, const char *name) {
        T *o = tree->findChild<T *>(QLatin1String(name));
        EXPECT_NE(o, nullptr) << name;
        return o;
    }
    QTemporaryDir program;
    std::unique_ptr<AppCore> core;
};

// Builds the windows once, then switches German, Russian and English in turn, checking that both
// plain captions and texts assembled by code are rewritten each time.
TEST_F(LanguageSwitch, LiveWindowsFollowAChangeOfLanguage) {
    BuiltWindows built(core.get());
    // The skin name is set before the switch because the skins page's title is built around it, as
    // in "...: new10".
    built.settings.sCurrentSkinName = QStringLiteral("new10");
    // As the shell does for the page it owns.
    QObject::connect(core.get(), &AppCore::languageApplied, built.skins.get(), &TSkinsPage::UpdateCaption);
    QComboBox *every = child<QComboBox>(built.atom.get(), "cbEvery");
    // A selection made before any switch; the checks after each load show that refilling the list
    // keeps index 3.
    every->setCurrentIndex(3);
    // The popup is shown first so that the texts it sets when shown are present before the
    // language changes.
    built.popup->ShowOnAlarm(QStringLiteral("id"), QStringLiteral("Tea"), QString(), false, false);

    load("German.lng");
    EXPECT_EQ(child<QAction>(built.popup.get(), "pmi5min")->text(), "5 Min.");
    EXPECT_EQ(child<QCheckBox>(built.popup.get(), "chbDelete")->text(), "Löschen");
    EXPECT_EQ(child<QAction>(built.calendar.get(), "mniToday")->text(), "Heute");
    EXPECT_EQ(child<QMenu>(built.calendar.get(), "imnSkins")->title(), "Designs");
    EXPECT_EQ(child<QPushButton>(built.atom.get(), "bGet")->text(), "Zeit abfragen");
    EXPECT_EQ(every->itemText(3), "Alle 12 Stunden");
    EXPECT_EQ(every->currentIndex(), 3);
    EXPECT_EQ(child<QCheckBox>(built.zones.get(), "chbShowTimeZone1")->text(), "Diese Uhr anzeigen");
    // The title bar built by code is built again in the new language.
    EXPECT_EQ(built.skins->gradientPanelSelectSkin->text(), "Design für die Uhr wählen: new10");
    EXPECT_EQ(child<QLabel>(built.frmClock.get(), "lbCustomizations")->text(), "Anpassungen");
    EXPECT_EQ(built.menus->pmiExit->text(), "Beenden");
    EXPECT_EQ(built.frmClock->windowTitle(), "Tikvane");
    // The editor's texts built by code follow too.
    QWidget *editor = built.editor.get();
    EXPECT_EQ(child<QRadioButton>(editor, "rbDaily")->text(), "Täglich");
    EXPECT_EQ(built.editor->PageControl->tabText(1), "Klang");
    EXPECT_EQ(child<QLabel>(editor, "lbVolume")->text(), "Lautstärke: 100%");
    EXPECT_EQ(child<QLabel>(editor, "lbFadeIn")->text(), "Einblenden: 0 Sek.");
    EXPECT_EQ(child<QCheckBox>(editor, "chbEnableAlarm")->text(), "Diesen Wecker einschalten");
    EXPECT_EQ(child<QLabel>(editor, "grpnAppDoc")->text(), "Programm oder Dokument öffnen");
    EXPECT_EQ(built.wizard->button(101)->text(0), "Fitness und Sport.");
    EXPECT_EQ(built.wizard->windowTitle(), "Wecker-Assistent");

    EXPECT_EQ(child<QAction>(built.alarmList.get(), "pmiCreateAlarm")->text(), "Neuer Wecker");

    load("Russian.lng");
    EXPECT_EQ(child<QLabel>(editor, "lbVolume")->text(), "Громкость: 100%");
    EXPECT_EQ(child<QCheckBox>(editor, "chbSoundEnable")->text(), "Проигрывать звук");
    EXPECT_EQ(child<QAction>(built.popup.get(), "pmi5min")->text(), "5 мин");
    EXPECT_EQ(child<QAction>(built.alarmList.get(), "pmiRemoveAlarm")->text(), "Удалить");
    EXPECT_EQ(child<QAction>(built.calendar.get(), "mniToday")->text(), "Перейти к сегодняшнему дню");
    EXPECT_EQ(child<QPushButton>(built.atom.get(), "bGet")->text(), "Получить время");
    EXPECT_EQ(every->currentIndex(), 3);

    // Back to English: the skins title is built again with the same skin name, which shows it is
    // rebuilt on each change and not only on the first.
    load("English.lng");
    EXPECT_EQ(child<QAction>(built.popup.get(), "pmi5min")->text(), "5 min");
    EXPECT_EQ(child<QAction>(built.alarmList.get(), "pmiEditAlarm")->text(), "Edit");
    EXPECT_EQ(child<QPushButton>(built.atom.get(), "bGet")->text(), "Get Time");
    EXPECT_EQ(built.skins->gradientPanelSelectSkin->text(), "Select skin for clock: new10");
}

// Texts the windows build around a number follow its form, and the
// editor's dates and day names are the language's, not the system's.
TEST_F(LanguageSwitch, WindowsPutNumbersAndDatesInTheLanguage) {
    BuiltWindows built(core.get());
    built.popup->ShowOnAlarm(QStringLiteral("id"), QStringLiteral("Tea"), QString(), false, false);
    QWidget *editor = built.editor.get();
    auto *hourly = child<QSpinBox>(editor, "sedHourly");
    auto *every = child<QSpinBox>(editor, "sedRegular");
    auto *units = child<QComboBox>(editor, "cbRegularUnits");
    auto *date = child<QDateEdit>(editor, "dtOnceCalendar");
    // A fixed date gives fixed expected strings, for example "13. Dezember 2026" in German.
    date->setDate(QDate(2026, 12, 13));
    struct Step {
        const char *file, *twoDays, *oneMinute, *twentyOneDays, *date, *monday;
    };
    // Each step pairs a file with the texts expected after loading it. The nullptr date means the
    // English date check is skipped.
    const Step steps[] = {
        {"German.lng", "In 2 Tagen", "Minute nach jeder vollen Stunde", "Tage", "13. Dezember 2026", "Mo."},
        {"Russian.lng", "Через 2 дня", "мин после начала часа", "день", "13 декабря 2026 г.", "пн"},
        // English dates keep the order of the system's English, whichever.
        {"English.lng", "After 2 days", "minute after the hour", "days", nullptr, "Mon"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.file);
        load(step.file);
        // Triggering the two-day action puts a count of 2 into the button's text, for example
        // German "In 2 Tagen".
        child<QAction>(built.popup.get(), "pmi2days")->trigger();
        EXPECT_EQ(child<QPushButton>(built.popup.get(), "bRemindLater")->text(), QString::fromUtf8(step.twoDays));
        // A value of 1 must select the singular form, for example "Minute nach jeder vollen
        // Stunde" rather than a plural.
        hourly->setValue(1);
        EXPECT_EQ(child<QLabel>(editor, "lbHourly")->text(), QString::fromUtf8(step.oneMinute));
        // With 21 the units list rewrites its fourth entry for that count. Russian takes the "one"
        // form "день" because 21 ends in 1, while German takes "Tage".
        every->setValue(21);
        EXPECT_EQ(units->itemText(3), QString::fromUtf8(step.twentyOneDays));
        if (step.date) {
            EXPECT_EQ(date->text(), QString::fromUtf8(step.date));
        }
        EXPECT_EQ(child<QLabel>(editor, "lbMon")->text(), QString::fromUtf8(step.monday));
    }
}

// The language is loaded before the windows exist. Pages take it when they are made, while the
// popup, editor and wizard are checked after they are shown.
TEST_F(LanguageSwitch, WindowsMadeLaterGetThePresentLanguage) {
    load("German.lng");
    BuiltWindows built;   // pages take it when made, the popup when shown
    EXPECT_EQ(child<QPushButton>(built.atom.get(), "bGet")->text(), "Zeit abfragen");
    EXPECT_EQ(child<QLabel>(built.zones.get(), "lbPrefix1")->text(), "Anzeigename:");
    built.popup->ShowOnAlarm(QStringLiteral("id"), QStringLiteral("Tea"), QString(), false, false);
    EXPECT_EQ(child<QAction>(built.popup.get(), "pmi06am")->text(), "6:00 Uhr");
    EXPECT_EQ(child<QPushButton>(built.popup.get(), "bRemindLater")->text(), "Später erinnern");
    built.editor->NewAlarmShow(false);
    EXPECT_EQ(child<QCheckBox>(built.editor.get(), "chbMessageEnable")->text(), "Nachricht anzeigen");
    EXPECT_EQ(built.editor->windowTitle(), "Wecker");
    built.wizard->showWizard();
    EXPECT_EQ(child<QLabel>(built.wizard.get(), "lbWizardInfo3")->text(), "Klicken Sie auf einen Eintrag, um einen Wecker anzulegen.");
}

} // namespace

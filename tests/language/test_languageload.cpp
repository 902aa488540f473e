/*
 * Tests loading language files into an AppCore. LoadLanguageFile applies a file's window texts to
 * widgets found by object name and fills RuntimeStrings. ApplyLanguage picks a file by the saved
 * index or from the system language, and the list helpers enumerate the files. The fixture makes a
 * temporary program folder with a Language subfolder and an AppCore rooted there, and each test
 * writes marker files into it before loading them. General texts persist across loads, while list
 * phrases and optional phrases go back to English with each load.
 */
#include "app/appcore.h"
#include "app/language.h"
#include "app/settingswiring.h"
#include "languagefixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QSignalSpy>

using namespace tikvane;
using namespace tikvane::test;

namespace {

class LanguageLoadTest : public LanguageTest {
protected:
    QTemporaryDir program;
    // Ends with '/' because callers append file names directly.
    QString folder() const { return program.filePath(QStringLiteral("Language")) + QLatin1Char('/'); }
    void SetUp() override {
        LanguageTest::SetUp();
        QDir().mkpath(folder());
        // The AppCore is created after the Language folder exists and is rooted at the temporary
        // program path.
        core = std::make_unique<AppCore>(program.path());
    }
    void language(const char *name, const QByteArray &body) {
        writeBytes(folder() + QLatin1String(name), markerFile(body));
    }
    void load(const char *name) { LoadLanguageFile(*core, folder() + QLatin1String(name)); }
    std::unique_ptr<AppCore> core;
};

// Covers all three kinds of section: a TfrmClock caption plus a combo box whose items are
// separated by the "\" marker, list phrases, and general texts.
const QByteArray kGerman = "[TfrmClock]\nlbLanguage.Caption=Sprache\ncbClick.Items=Hauptfenster\\Kalender\\Eigenschaften\n"
                           "[AlarmListView]\nlng_sDone=erledigt\nlng_sHourly=Stündlich\n"
                           "[text]\nlng_Error=Fehler\nlng_Delete=Löschen\nlng_Postpone=Verschieben\n";

TEST_F(LanguageLoadTest, SwitchingOverlaysGeneralStringsButResetsListPhrases) {
    language("German.lng", kGerman);
    language("Other.lng", "[text]\nlng_Delete=Supprimer\n[AlarmListView]\nlng_sToday=aujourd'hui\n");
    load("German.lng");
    EXPECT_EQ(RuntimeStrings::text(lng_Error), "Fehler");
    EXPECT_EQ(RuntimeStrings::listPhrase(lng_sDone), "erledigt");
    EXPECT_EQ(RuntimeStrings::listPhrase(lng_sHourly), "Stündlich");   // the key asked for ends in a space
    load("Other.lng");
    EXPECT_EQ(RuntimeStrings::text(lng_Error), "Fehler");          // kept from German
    EXPECT_EQ(RuntimeStrings::text(lng_Delete), "Supprimer");
    EXPECT_EQ(RuntimeStrings::listPhrase(lng_sDone), "done");      // back to English
    EXPECT_EQ(RuntimeStrings::listPhrase(lng_sToday), "aujourd'hui");
}

TEST_F(LanguageLoadTest, LiveWindowAndRuntimeStringsChangeTogether) {
    QWidget window;
    window.setObjectName(QStringLiteral("TfrmClock"));
    auto *label = new QLabel(QStringLiteral("Language"), &window);
    label->setObjectName(QStringLiteral("lbLanguage"));
    language("German.lng", kGerman);
    // The spy counts languageApplied emissions; one load must emit it exactly once.
    QSignalSpy applied(core.get(), &AppCore::languageApplied);
    int lastSync = 0;
    core->hooks.ShowLastSync = [&] { ++lastSync; };
    load("German.lng");
    EXPECT_EQ(label->text(), "Sprache");
    EXPECT_EQ(RuntimeStrings::text(lng_Postpone), "Verschieben");
    EXPECT_EQ(applied.count(), 1);
    EXPECT_EQ(lastSync, 0) << "the start-up step is not an event";
}

TEST_F(LanguageLoadTest, ChoiceListsKeepTheirSelection) {
    QWidget window;
    window.setObjectName(QStringLiteral("TfrmClock"));
    auto *click = new QComboBox(&window);
    click->setObjectName(QStringLiteral("cbClick"));
    click->addItems({"Show Main Dialog", "Show calendar", "Date/Time Properties"});
    // Item 2 is selected before loading; the load replaces the item texts without moving the
    // selection.
    click->setCurrentIndex(2);
    language("German.lng", kGerman);
    load("German.lng");
    EXPECT_EQ(click->itemText(2), "Eigenschaften");
    EXPECT_EQ(click->currentIndex(), 2);
}

TEST_F(LanguageLoadTest, BadFirstLineStillSuppliesRuntimeStrings) {
    QWidget window;
    window.setObjectName(QStringLiteral("TfrmClock"));
    auto *label = new QLabel(QStringLiteral("Language"), &window);
    label->setObjectName(QStringLiteral("lbLanguage"));
    // Without the signature line the window texts are not applied, yet the runtime strings are
    // still read.
    writeBytes(folder() + "Broken.lng", "; some other format\nHumanize=1\n" + kGerman);
    load("Broken.lng");
    EXPECT_EQ(label->text(), "Language");
    EXPECT_EQ(RuntimeStrings::text(lng_Error), "Fehler");
}

TEST_F(LanguageLoadTest, ApostropheInQuotedNotationAbandonsOnlyTheWindowTexts) {
    QWidget window;
    window.setObjectName(QStringLiteral("TfrmClock"));
    auto *label = new QLabel(QStringLiteral("Language"), &window);
    label->setObjectName(QStringLiteral("lbLanguage"));
    const QByteArray body = "[TfrmClock]\nlbLanguage.Caption=%1\n[text]\nlng_Dont_Forget_About=N'oublie pas\n";
    // The quoted-notation file has an unquoted value with an apostrophe, which is fatal for the
    // window texts only. The same body in marker notation then sets the caption.
    writeBytes(folder() + "Quoted.lng", QByteArray(kLanguageFileSignature) + "\n" + QByteArray(body).replace("%1", "'Langue'"));
    load("Quoted.lng");
    EXPECT_EQ(label->text(), "Language");
    EXPECT_EQ(RuntimeStrings::text(lng_Dont_Forget_About), "N'oublie pas");
    language("Marker.lng", QByteArray(body).replace("%1", "Langue"));
    load("Marker.lng");
    EXPECT_EQ(label->text(), "Langue");
}

TEST_F(LanguageLoadTest, MissingFileKeepsGeneralStringsAndResetsListPhrases) {
    language("German.lng", kGerman);
    load("German.lng");
    // An empty path loads no file: general texts stay and list phrases reset.
    LoadLanguageFile(*core, QString());
    EXPECT_EQ(RuntimeStrings::text(lng_Error), "Fehler");
    EXPECT_EQ(RuntimeStrings::listPhrase(lng_sDone), "done");
}

TEST_F(LanguageLoadTest, RuntimeValuesAreRawAndListPhrasesCut) {
    // Runtime values are taken without decoding, and a 300-character list phrase is cut to 255.
    language("Raw.lng", "[text]\nlng_Error=a\\b 'q'\n[AlarmListView]\nlng_sDone=" + QByteArray(300, 'z') + "\n");
    load("Raw.lng");
    EXPECT_EQ(RuntimeStrings::text(lng_Error), "a\\b 'q'");   // no markers, no quotes
    EXPECT_EQ(RuntimeStrings::listPhrase(lng_sDone).size(), 255);
}

TEST_F(LanguageLoadTest, AutomaticRules) {
    struct Case {
        QStringList files;
        int id;
        const char *expected;   // nullptr: nothing is loaded
    } cases[] = {
        {{"Russian.lng", "Ukrainian.lng", "English.lng"}, 1058, "Russian.lng"},
        {{"Ukrainian.lng", "English.lng"}, 1058, "Ukrainian.lng"},
        {{"Simplified Chinese.lng", "Traditional Chinese.lng"}, 31748, "Simplified Chinese.lng"},
        {{"Traditional Chinese.lng"}, 31748, "Traditional Chinese.lng"},
        {{"Simplified Chinese.lng", "Traditional Chinese.lng", "English.lng"}, 2052, "English.lng"},
        {{"Simplified Chinese.lng", "Traditional Chinese.lng", "English.lng"}, 1028, "English.lng"},
        {{"German.lng", "English.lng"}, 2055, "German.lng"},
        {{"Spanish.lng", "English.lng"}, 1034, "Spanish.lng"},
        {{"German.lng"}, 1033, nullptr},
        {{"English.lng"}, 0, "English.lng"},
        {{"russian.lng", "English.lng"}, 1049, "English.lng"},   // file names are exact
    };
    // Each case gets a fresh folder of placeholder files. The cases show the fallbacks, for
    // example id 1058 choosing Russian.lng when it exists and Ukrainian.lng otherwise, and file
    // names being compared case-sensitively.
    for (const Case &c : cases) {
        QTemporaryDir dir;
        for (const QString &f : c.files)
            writeBytes(dir.filePath(f), "x");
        const auto chosen = AutomaticLanguageFile(dir.path() + QLatin1Char('/'), c.id);
        if (c.expected)
            EXPECT_EQ(chosen, dir.filePath(QLatin1String(c.expected))) << c.id;
        else
            EXPECT_EQ(chosen, std::nullopt) << c.id;
    }
}

TEST_F(LanguageLoadTest, LanguageListIsAutomaticThenTheFiles) {
    language("German.lng", kGerman);
    language("Zulu.LNG", "");
    writeBytes(folder() + "readme.txt", "");
    writeBytes(folder() + ".lng", "");
    QDir().mkpath(folder() + "Folder.lng");
    // Only regular files ending in .lng, in any case, with a non-empty base name are listed, after
    // "Automatic". The rest is sorted before comparing, since no order is asserted.
    QStringList list = LanguageList(folder());
    ASSERT_FALSE(list.isEmpty());
    EXPECT_EQ(list.takeFirst(), "Automatic");
    list.sort();
    EXPECT_EQ(list, (QStringList{"German", "Zulu"}));
}

TEST_F(LanguageLoadTest, ApplyLanguageBySavedIndexAndAutomatically) {
    language("German.lng", kGerman);
    language("English.lng", "[text]\nlng_Error=Error\n");
    // The hook fills settings.Languages, where index 0 is Automatic, so German must be found above
    // 0.
    core->hooks.FillLanguageList = [this] { FillLanguageList(*core); };
    core->hooks.FillLanguageList();
    const int german = int(core->settings.Languages.indexOf("German"));
    ASSERT_GT(german, 0);
    core->settings.Language = german;
    ApplyLanguage(*core);
    EXPECT_EQ(RuntimeStrings::text(lng_Error), "Fehler");

    // An index beyond the list selects nothing: general texts stay, list phrases go back to English.
    core->settings.Language = -1;
    ApplyLanguage(*core);
    EXPECT_EQ(RuntimeStrings::text(lng_Error), "Fehler");
    EXPECT_EQ(RuntimeStrings::listPhrase(lng_sDone), "done");

    // Automatic, from the interface language.
    core->settings.Language = 0;
    // LANGUAGE is emptied so that LC_ALL decides the system language: de_AT picks German.lng, and
    // ja_JP falls back to English.lng.
    qputenv("LANGUAGE", "");
    qputenv("LC_ALL", "de_AT.UTF-8");
    ApplyLanguage(*core);
    EXPECT_EQ(RuntimeStrings::listPhrase(lng_sDone), "erledigt");
    qputenv("LC_ALL", "ja_JP.UTF-8");
    ApplyLanguage(*core);
    EXPECT_EQ(RuntimeStrings::text(lng_Error), "Error");
    // Unset afterwards so later tests see the real environment.
    qunsetenv("LC_ALL");
    qunsetenv("LANGUAGE");
}

TEST_F(LanguageLoadTest, AutomaticWithoutAnyFileChangesNothing) {
    language("German.lng", kGerman);
    load("German.lng");
    // With the only file removed and an English system, nothing can be chosen, so the German list
    // phrases remain.
    QFile::remove(folder() + "German.lng");
    core->settings.Language = 0;
    qputenv("LC_ALL", "en_US.UTF-8");
    ApplyLanguage(*core);
    qunsetenv("LC_ALL");
    EXPECT_EQ(RuntimeStrings::listPhrase(lng_sDone), "erledigt");
}

} // namespace

TEST_F(LanguageLoadTest, OptionalPhrasesAreNeverInheritedFromTheLanguageBefore) {
    // German has optional phrases and forms; Older.lng has none of them, so loading it must clear
    // them all.
    language("German.lng", "[AlarmListView]\nlng_sTimeLeft=noch %1\nlng_sDaysForms=Tag|Tage\n"
                           "[text]\nlng_Missed_Alarm=VERPASSTER WECKER!\nlng_Remove_Server=Server %1 entfernen?\n");
    language("Older.lng", "[text]\nlng_Remove=Supprimer\n");
    load("German.lng");
    EXPECT_EQ(RuntimeStrings::phrase(lng_sTimeLeft), "noch %1");
    EXPECT_EQ(RuntimeStrings::phrase(lng_sDaysForms), "Tag|Tage");
    EXPECT_EQ(RuntimeStrings::phraseOr(lng_Missed_Alarm, {}, QStringLiteral("MISSED ALARM!")), "VERPASSTER WECKER!");
    load("Older.lng");
    for (const OptionalPhraseEntry &e : RuntimeStrings::optionalPhrases())
        EXPECT_TRUE(RuntimeStrings::phrase(e.key).isEmpty()) << e.key;
    // The older file's own word, in today's order.
    EXPECT_EQ(RuntimeStrings::phraseOr(lng_Remove_Server, {QStringLiteral("pool.ntp.org")},
                                       RuntimeStrings::text(lng_Remove) + QStringLiteral(" pool.ntp.org ?")),
              "Supprimer pool.ntp.org ?");
    load("German.lng");
    LoadLanguageFile(*core, QString());
    EXPECT_TRUE(RuntimeStrings::phrase(lng_sTimeLeft).isEmpty()) << "no file, no phrases";
}

TEST_F(LanguageLoadTest, ATemplateWithoutItsPlaceholderIsIgnored) {
    // The first two templates lack their %1 and the third is empty, so each phraseOr returns its
    // built fallback.
    language("Broken.lng", "[text]\nlng_Remove_Server=Entfernen?\nlng_Quick_Reminder_In=in %2\nlng_Missed_Alarm=\n");
    load("Broken.lng");
    EXPECT_EQ(RuntimeStrings::phraseOr(lng_Remove_Server, {QStringLiteral("a")}, QStringLiteral("Remove a ?")),
              "Remove a ?");
    EXPECT_EQ(RuntimeStrings::phraseOr(lng_Quick_Reminder_In, {QStringLiteral("5 min")}, QStringLiteral("built in")),
              "built in");
    EXPECT_EQ(RuntimeStrings::phraseOr(lng_Missed_Alarm, {}, QStringLiteral("MISSED ALARM!")), "MISSED ALARM!")
        << "an empty line is no text";
}

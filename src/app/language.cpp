/*
 * Finds and loads language files. LanguageList scans the folder for ".lng" names behind the
 * "Automatic" entry, and FillLanguageList stores that list in the settings. ApplyLanguage then
 * uses the settings index to pick a file, or else the automatic rules keyed by the user's
 * interface language identifier. LoadLanguageFile runs its steps in a fixed order: window texts
 * through the localiser, runtime strings from INI sections, the display locale from the file's
 * plural-language phrase, and finally languageApplied, so listeners read strings that are already
 * new.
 */
#include "language.h"

#include "appcore.h"
#include "common/inifile.h"
#include "common/valuetext.h"
#include "displaylocale.h"
#include "localizer.h"
#include "platform/systemlocale.h"
#include "runtimestrings.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <array>

namespace tikvane {

namespace {

// One automatic rule: the interface language identifiers it covers and the file name to look for
// in the language folder.
struct LanguageRule {
    std::initializer_list<int> ids;
    const char *file;
};

// In order: the first rule that names the identifier and whose file exists wins.
const LanguageRule kRules[] = {
    {{1049, 1058, 1059}, "Russian.lng"},
    {{3076, 4, 5124, 4100, 31748}, "Simplified Chinese.lng"},
    {{4122}, "Croatian.lng"},
    {{1029}, "Czech.lng"},
    {{2067, 1043}, "Dutch.lng"},
    {{1124}, "Filipino.lng"},
    {{2060, 3084, 1036, 5132, 6156, 4108}, "French.lng"},
    {{3079, 1031, 5127, 2055}, "German.lng"},
    {{1032}, "Greek.lng"},
    {{1037}, "Hebrew.lng"},
    {{1038}, "Hungarian.lng"},
    {{1057}, "Indonesian.lng"},
    {{1040}, "Italian.lng"},
    {{1065}, "Farsi.lng"},
    {{1062}, "Latvian.lng"},
    {{1063}, "Lithuanian.lng"},
    {{1045}, "Polish.lng"},
    {{1046, 2070}, "Portuguese.lng"},
    {{1048}, "Romanian.lng"},
    {{11274, 16394, 13322, 9226, 5130, 7178, 12298, 17418, 4106, 18442, 2058, 19466, 6154, 15370, 10250,
      20490, 3082, 1034, 14346, 8202},
     "Spanish.lng"},
    {{31748}, "Traditional Chinese.lng"},
    {{1055}, "Turkish.lng"},
    {{2077, 1053}, "Swedish.lng"},
    {{1054}, "Thai.lng"},
    {{1058}, "Ukrainian.lng"},
    {{1066}, "Vietnamese.lng"},
};

constexpr char kEnglishFile[] = "English.lng";

bool ruleNames(const LanguageRule &rule, int id) {
    for (int r : rule.ids)
        if (r == id)
            return true;
    return false;
}

} // namespace

void LoadRuntimeStrings(const QString &path) {
    IniFile file(path);
    // An empty path is never read, so every lookup below returns its default value.
    if (!path.isEmpty())
        file.refresh();
    const auto list = file.section("AlarmListView");
    // List phrases default to their built-in English, not to their current text, so a file lacking
    // one does not inherit the previous language's word; each value is cut by CutToLength.
    for (const RuntimeStringEntry &e : RuntimeStrings::alarmListPhrases())
        RuntimeStrings::setListPhrase(e.key, CutToLength(list.readText(e.key, QString::fromUtf8(e.english))));
    const auto text = file.section("text");
    // General strings default to their current text, so a key missing from this file keeps
    // whatever was set before.
    for (const RuntimeStringEntry &e : RuntimeStrings::generalStrings())
        RuntimeStrings::setText(e.key, text.readText(e.key, RuntimeStrings::text(e.key)));
    // Optional phrases default to an empty string, which callers such as formOr in the counted
    // texts treat as not given.
    for (const OptionalPhraseEntry &e : RuntimeStrings::optionalPhrases())
        RuntimeStrings::setPhrase(e.key, CutToLength(file.section(e.section).readText(e.key, QString())));
}

QStringList LanguageList(const QString &languageFolder) {
    QStringList list{QLatin1String(kAutomaticLanguage)};
    QDirIterator it(languageFolder, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        const QString name = QFileInfo(it.next()).fileName();
        // The size test skips a file named just ".lng", which would give an empty entry; the
        // extension is matched without regard to case, and its four characters are cut off.
        if (name.size() > 4 && name.endsWith(QLatin1String(".lng"), Qt::CaseInsensitive))
            list.append(name.left(name.size() - 4));
    }
    return list;
}

QString LanguageOwnName(const QString &file) {
    IniFile ini(file);
    ini.refresh();
    const QString name = ini.readText("text", lng_Language_Name).trimmed();
    // An empty or blank name in the file gives the file's base name instead.
    return name.isEmpty() ? QFileInfo(file).completeBaseName() : name;
}

QStringList LanguageDisplayNames(const QString &languageFolder, const QStringList &languages) {
    QStringList names;
    // Index 0 is the "Automatic" entry LanguageList puts first, so its name comes from the loaded
    // language rather than from a file.
    for (qsizetype i = 0; i < languages.size(); ++i)
        names << (i == 0 ? RuntimeStrings::phraseOr(lng_Automatic, {}, QLatin1String(kAutomaticLanguage))
                         : LanguageOwnName(QDir(languageFolder).filePath(languages[i] + QStringLiteral(".lng"))));
    return names;
}

std::optional<QString> AutomaticLanguageFile(const QString &languageFolder, int languageId) {
    const QDir folder(languageFolder);
    // Rules are tried in table order. An identifier named by several rules gets the first one
    // whose file exists, so a missing file lets a later rule match; English.lng is the last
    // resort.
    for (const LanguageRule &rule : kRules) {
        if (!ruleNames(rule, languageId))
            continue;
        const QString path = folder.filePath(QLatin1String(rule.file));
        if (QFileInfo(path).isFile())
            return path;
    }
    const QString english = folder.filePath(QLatin1String(kEnglishFile));
    if (QFileInfo(english).isFile())
        return english;
    return std::nullopt;
}

bool IsRussianUiLanguage(int languageId) {
    return languageId == kLangRussian || languageId == kLangUkrainian || languageId == kLangBelarusian;
}

bool UserUiIsRussian() { return IsRussianUiLanguage(UserDefaultUILanguage()); }

void LoadLanguageFile(AppCore &core, const QString &path) {
    // Translated lists keep their selection (the localiser sees to it).
    Localizer::instance().loadFile(path);
    LoadRuntimeStrings(path);
    // The locale is read from the lng_sPluralLanguage phrase that LoadRuntimeStrings has just set,
    // so these two calls must stay in this order.
    ApplyDisplayLocale(RuntimeStrings::phrase(lng_sPluralLanguage));
    emit core.languageApplied();
}

void ApplyLanguage(AppCore &core) {
    const TSettings &s = core.settings;
    if (s.Language != 0) {
        // With no selection the name is empty and the path names no file.
        const bool selected = s.Language > 0 && s.Language < s.Languages.size();
        // A negative index or one past the list loads an empty path, which still resets the
        // runtime strings to their defaults. PathLanguage is joined to the name with no separator
        // added, so it must already end in one.
        LoadLanguageFile(core, selected ? core.paths.PathLanguage + s.Languages[s.Language] + QStringLiteral(".lng")
                                        : QString());
        return;
    }
    // When no file qualifies, not even English, nothing is loaded and the current texts stay.
    if (const auto file = AutomaticLanguageFile(core.paths.PathLanguage, UserDefaultUILanguage()))
        LoadLanguageFile(core, *file);
}

void FillLanguageList(AppCore &core) { core.settings.Languages = LanguageList(core.paths.PathLanguage); }

} // namespace tikvane

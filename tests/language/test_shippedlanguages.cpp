/*
 * Checks the language files that ship in the Language directory beside the test binary. Each file
 * must parse, hold the main windows and every runtime and resource string key. English must match
 * the built-in texts, and each optional phrase must be usable. Translations must cover exactly
 * English's window paths, with optional phrases as the only extras. No two texts shown together in
 * one dialog, menu or window may share an Alt accelerator; the last test proves that this check
 * catches a collision.
 */
#include "app/localizer.h"
#include "app/wordforms.h"
#include "common/inifile.h"
#include "languagefixture.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QSet>

using namespace tikvane;
using namespace tikvane::test;

namespace {

QString shipped(const char *name) {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Language/") + QLatin1String(name);
}

// Returns an empty array when the file cannot be opened, and the tests treat that as a missing
// file.
QByteArray bytesOf(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Builds one key per value line, so section TfrmClock with path lbTitle, Caption gives
// "TfrmClock:lbTitle.Caption", which can be compared across files with set arithmetic.
QSet<QString> windowPaths(const LanguageFileData &d) {
    QSet<QString> out;
    for (auto it = d.windows.begin(); it != d.windows.end(); ++it)
        for (const LanguageValueLine &l : it.value())
            out.insert(it.key() + QLatin1Char(':') + l.path.join(QLatin1Char('.')));
    return out;
}

// The optional phrases: a file may hold them or leave them out.
bool isOptionalPhrase(const QString &path) {
    for (const OptionalPhraseEntry &e : RuntimeStrings::optionalPhrases())
        if (path == QLatin1String(e.section) + QLatin1Char(':') + QLatin1String(e.key))
            return true;
    return false;
}

// Windows that each shipped file must have a section for.
const char *const kWindows[] = {"TfrmClock", "TfrmAlarmDialog", "TfrmAlarmWizard", "TfrmOnAlarm", "TfrmCalendar"};

TEST(ShippedLanguages, AreValidMarkerFilesWithEveryRuntimeKey) {
    for (const char *name : {"English.lng", "German.lng", "Russian.lng"}) {
        SCOPED_TRACE(name);
        const QByteArray bytes = bytesOf(shipped(name));
        ASSERT_FALSE(bytes.isEmpty());
        // The leading newline requires the setting to start a line of its own.
        EXPECT_TRUE(bytes.contains("\nHumanize=1"));
        const auto parsed = ParseLanguageFile(bytes);
        ASSERT_TRUE(parsed.data) << parsed.error.toStdString();
        for (const char *window : kWindows)
            EXPECT_TRUE(parsed.data->windows.contains(QLatin1String(window))) << window;

        // Reads the same file a second time as plain ini to look up runtime keys by section and
        // key.
        IniFile ini(shipped(name));
        ini.refresh();
        for (const RuntimeStringEntry &e : RuntimeStrings::alarmListPhrases()) {
            const auto v = ini.value("AlarmListView", e.key);
            ASSERT_TRUE(v) << e.key;
            EXPECT_FALSE(v->isEmpty()) << e.key;
        }
        for (const RuntimeStringEntry &e : RuntimeStrings::generalStrings()) {
            const auto v = ini.value("text", e.key);
            ASSERT_TRUE(v) << e.key;
            // Any backslash found here would be kept literally rather than read as a line break.
            EXPECT_FALSE(v->contains('\\')) << e.key;   // markers mean nothing there
        }
        for (const ResourceStringId &id : ResourceStringIds())
            EXPECT_TRUE(parsed.data->resourceString(id.id)) << id.name;
    }
}

TEST(ShippedLanguages, EnglishHoldsTheBuiltInTexts) {
    IniFile ini(shipped("English.lng"));
    ini.refresh();
    for (const RuntimeStringEntry &e : RuntimeStrings::alarmListPhrases())
        EXPECT_EQ(ini.readText("AlarmListView", e.key), QString::fromUtf8(e.english)) << e.key;
    for (const RuntimeStringEntry &e : RuntimeStrings::generalStrings()) {
        // One line per value: the two sentences of the wizard offer are joined by a blank.
        const QString english = QString::fromUtf8(e.english).replace(QLatin1Char('\r'), QLatin1Char(' '));
        EXPECT_EQ(ini.readText("text", e.key), english) << e.key;
    }
    const auto parsed = ParseLanguageFile(bytesOf(shipped("English.lng")));
    ASSERT_TRUE(parsed.data);
    for (const ResourceStringId &id : ResourceStringIds())
        EXPECT_EQ(parsed.data->resourceString(id.id), QString::fromLatin1(id.source)) << id.name;
}

// Every optional phrase a shipped file sets is one the program can use: a
// template with exactly its placeholders, word forms as many as the file's
// plural rule needs (or one, for a word that never changes), a language
// code with rules of its own. German and Russian set them all.
TEST(ShippedLanguages, OptionalPhrasesAreWellFormed) {
    for (const char *name : {"English.lng", "German.lng", "Russian.lng"}) {
        SCOPED_TRACE(name);
        IniFile ini(shipped(name));
        ini.refresh();
        // Only English may leave out an optional phrase; a translation must set every one.
        const bool translation = qstrcmp(name, "English.lng") != 0;
        // The file's own language code decides how many word forms a word needs.
        const PluralRule rule(ini.readText("AlarmListView", lng_sPluralLanguage));
        for (const OptionalPhraseEntry &e : RuntimeStrings::optionalPhrases()) {
            const auto value = ini.value(e.section, e.key);
            if (!value) {
                EXPECT_FALSE(translation) << e.key;
                continue;
            }
            const QString text = ini.readText(e.section, e.key);
            EXPECT_FALSE(text.isEmpty()) << e.key;
            // Each value is limited to 255 characters.
            EXPECT_LE(text.size(), 255) << e.key;
            switch (e.kind) {
            case PhraseKind::Template:
                EXPECT_TRUE(IsValidTemplate(text, e.placeholders)) << e.key << " " << text.toStdString();
                break;
            case PhraseKind::WordForms: {
                const QStringList forms = WordForms(text);
                // A single form covers a word that never changes.
                EXPECT_TRUE(forms.size() == 1 || forms.size() == rule.formCount())
                    << e.key << " has " << forms.size() << " forms, the rule " << rule.formCount();
                for (const QString &f : forms)
                    EXPECT_FALSE(f.isEmpty()) << e.key;
                break;
            }
            case PhraseKind::LanguageCode: EXPECT_TRUE(PluralRule::isKnownLanguage(text)) << e.key; break;
            }
        }
    }
    // Russian needs three forms, so this confirms that the rule and the days forms are not the
    // one-form case.
    IniFile russian(shipped("Russian.lng"));
    russian.refresh();
    EXPECT_EQ(PluralRule(russian.readText("AlarmListView", lng_sPluralLanguage)).formCount(), 3);
    EXPECT_EQ(WordForms(russian.readText("AlarmListView", lng_sDaysForms)).size(), 3);
}

TEST(ShippedLanguages, TranslationsCoverExactlyTheEnglishTexts) {
    const auto english = ParseLanguageFile(bytesOf(shipped("English.lng")));
    ASSERT_TRUE(english.data);
    const QSet<QString> expected = windowPaths(*english.data);
    for (const char *name : {"German.lng", "Russian.lng"}) {
        const auto parsed = ParseLanguageFile(bytesOf(shipped(name)));
        ASSERT_TRUE(parsed.data) << name;
        const QSet<QString> paths = windowPaths(*parsed.data);
        // Both directions: a missing English path fails, and an extra path fails unless it is an
        // optional phrase.
        for (const QString &p : expected - paths)
            ADD_FAILURE() << name << " lacks " << p.toStdString();
        for (const QString &p : paths - expected)
            if (!isOptionalPhrase(p))
                ADD_FAILURE() << name << " has an unknown " << p.toStdString();
    }
}

// The built-in texts that one dialog or menu shows together, by identifier:
// the OK and Cancel buttons come with the file and colour dialogs.
struct AcceleratorScope {
    const char *name;
    // Both ends are inclusive, as the loop in NoTwoTextsOfOneDialogShareAnAccelerator counts up to
    // last.
    std::vector<std::pair<int, int>> ranges;   // first and last identifier
};
// Identifiers 1000 and 1001 are repeated in the dialog scopes because those buttons are shown
// alongside each dialog.
const AcceleratorScope kResourceScopes[] = {
    {"message box", {{1000, 1017}, {1100, 1101}}},
    {"file dialog", {{1000, 1001}, {1200, 1212}, {1217, 1218}}},
    {"file list menu", {{1213, 1216}}},
    {"colour dialog", {{1000, 1001}, {1300, 1312}}},
    {"edit menu", {{1400, 1406}}},
};

// Texts that share a key: Alt plus the letter after "&", as Qt reads it.
using TextsByKey = QMap<QString, QStringList>;

// A text with no "&" gives an empty sequence and is not counted. For example "&Rot:" is filed
// under "Alt+R".
void addAccelerator(TextsByKey &keys, const QString &text) {
    const QKeySequence key = QKeySequence::mnemonic(text);
    if (!key.isEmpty())
        keys[key.toString()].append(text);
}

// A failure lists every text that shares a key, joined in quotes.
void reportCollisions(const char *file, const QString &scope, const TextsByKey &keys) {
    for (auto it = keys.cbegin(); it != keys.cend(); ++it)
        if (it.value().size() > 1)
            ADD_FAILURE() << file << " " << scope.toStdString() << ": " << it.key().toStdString() << " for \""
                          << it.value().join(QStringLiteral("\", \"")).toStdString() << "\"";
}

TEST(ShippedLanguages, NoTwoTextsOfOneDialogShareAnAccelerator) {
    for (const char *name : {"English.lng", "German.lng", "Russian.lng"}) {
        const auto parsed = ParseLanguageFile(bytesOf(shipped(name)));
        ASSERT_TRUE(parsed.data) << name;
        for (const AcceleratorScope &scope : kResourceScopes) {
            TextsByKey keys;
            for (const auto &[first, last] : scope.ranges)
                for (int id = first; id <= last; ++id)
                    addAccelerator(keys, parsed.data->resourceString(id).value_or(QString()));
            reportCollisions(name, QLatin1String(scope.name), keys);
        }
        // A window's texts, tool tips aside, are one scope.
        for (auto it = parsed.data->windows.cbegin(); it != parsed.data->windows.cend(); ++it) {
            TextsByKey keys;
            for (const LanguageValueLine &line : it.value())
                if (line.path.last().compare(QLatin1String("Hint"), Qt::CaseInsensitive) != 0)
                    for (const QString &text : line.value.split(QLatin1Char('\r')))
                        addAccelerator(keys, text);
            reportCollisions(name, it.key(), keys);
        }
    }
}

// The check itself: a file with two texts on Alt+H in its colour dialog.
TEST(ShippedLanguages, AcceleratorCheckSeesACollision) {
    TextsByKey keys;
    // The lower-case "ü" after "&" is filed under the capital, "Alt+Ü".
    for (const char *text : {"&Helligkeit:", "&HTML:", "&Rot:", "Gr&\u00fcn:", "Farbe &&Licht"})
        addAccelerator(keys, QString::fromUtf8(text));
    EXPECT_EQ(keys.value(QStringLiteral("Alt+H")).size(), 2);
    EXPECT_EQ(keys.value(QStringLiteral("Alt+\u00dc")).size(), 1);
    // Three keys result: H, R and Ü; "&&" gives none.
    EXPECT_EQ(keys.size(), 3);   // "&&" is a plain "&"
}

} // namespace

#pragma once
// Texts the program builds at run time, named after their language-file
// keys. They start in English; the language loader replaces them.
//
//   RuntimeStrings::text(lng_Error)
//   RuntimeStrings::listPhrase(lng_sDone)

#include "common/runtimekeys.h"

#include <QString>
#include <QStringList>
#include <span>

namespace tikvane {

struct RuntimeStringEntry {
    const char *key;
    const char *english;
};

enum class PhraseKind {
    Template,       // a phrase with the placeholders %1 ... %n
    WordForms,      // one form per plural category, split by "|"
    LanguageCode,   // "de", "ru", "pt_BR"
};

struct OptionalPhraseEntry {
    const char *section;
    const char *key;
    PhraseKind kind;
    int placeholders;   // templates only
};

class RuntimeStrings {
public:
    // Both tables in their language-file order.
    static std::span<const RuntimeStringEntry> alarmListPhrases();
    static std::span<const RuntimeStringEntry> generalStrings();

    // A general string's present text; empty for an unknown key.
    static QString text(const char *key);
    static void setText(const char *key, const QString &value);
    // An alarm-list phrase's present text; empty for an unknown key.
    static QString listPhrase(const char *key);
    static void setListPhrase(const char *key, const QString &value);

    // The optional phrases, in their language-file order.
    static std::span<const OptionalPhraseEntry> optionalPhrases();
    // An optional phrase as the language file set it; empty when it did not.
    static QString phrase(const char *key);
    static void setPhrase(const char *key, const QString &value);
    // A template phrase filled with `parts`, or `builtIn` when the file set
    // none or set one without exactly the placeholders it needs.
    static QString phraseOr(const char *key, const QStringList &parts, const QString &builtIn);

    static QString english(const char *key);
    // Back to the built-in English texts, no optional phrase set (program
    // start, tests).
    static void resetToEnglish();
};

} // namespace tikvane

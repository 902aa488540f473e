#pragma once
// Words that change with a number, and phrases whose word order a language
// file sets. A language file may give:
//   - a plural rule, as a language code ("de", "ru", "pt_BR"); the rules
//     themselves are the Unicode CLDR ones, as ICU carries them;
//   - word forms, one value holding every form split by "|", in the order
//     of the rule's categories (zero, one, two, few, many, other, leaving
//     out those whole numbers never take): "Tag|Tage", "день|дня|дней";
//   - phrase templates with placeholders %1, %2, ... that stand for the
//     parts the program fills in: "noch %1", "Server %1 entfernen?".
//
//   const PluralRule rule(QStringLiteral("ru"));
//   CountedWord(QStringLiteral("день|дня|дней"), rule, 22)   // "22 дня"
//   FillTemplate(QStringLiteral("через %1"), {amount})

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace tikvane {

class PluralRule {
public:
    // English rules for an empty or unknown code.
    explicit PluralRule(const QString &languageCode = {});

    // The categories whole numbers take, in form order ("one", "other").
    const QStringList &categories() const { return m_data->categories; }
    int formCount() const { return int(m_data->categories.size()); }
    // The form to use for n (0 based).
    int formIndex(qint64 n) const;
    // The locale whose rules are used ("en", "de_DE", "ru_RU").
    const QString &localeName() const { return m_data->locale; }

    // Whether a code names a language with rules of its own.
    static bool isKnownLanguage(const QString &languageCode);

private:
    struct Data {
        QString locale;
        QStringList categories;
        std::shared_ptr<void> rules;   // the ICU rule set
    };
    static std::shared_ptr<const Data> load(const QString &locale);

    std::shared_ptr<const Data> m_data;
};

// The forms of a "|" value, blanks around each form trimmed.
QStringList WordForms(const QString &value);
// The form of a "|" value for n. A value with fewer forms than the rule
// needs uses its last form for the rest, so one form serves a word that
// never changes.
QString PluralForm(const QString &value, const PluralRule &rule, qint64 n);
// n and its word: "5 Tage"; a form holding "%1" places the number itself.
QString CountedWord(const QString &value, const PluralRule &rule, qint64 n);

// The placeholders a template must hold: %1 ... %count, each at least once,
// and no other.
bool IsValidTemplate(const QString &text, int count);
// The template with its placeholders filled in one pass (a filled-in part
// that holds "%2" stays as it is); nothing when it is not valid for that
// many parts, so the caller keeps its own words.
std::optional<QString> FillTemplate(const QString &text, const QStringList &parts);

} // namespace tikvane

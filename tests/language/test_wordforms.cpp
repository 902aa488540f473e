// Plural rules, word forms and phrase templates, as tables of cases.

#include "app/wordforms.h"

#include <gtest/gtest.h>

using namespace tikvane;

namespace {

// One number with the expected result of a day count in each language. The Russian forms follow
// the one, few and many categories.
struct PluralCase {
    qint64 n;
    const char *english;   // one|other: "day|days"
    const char *german;    // one|other
    const char *russian;   // one|few|many
};

// The numbers where the three rules part ways.
constexpr PluralCase kPluralCases[] = {
    {1, "1 day", "1 Tag", "1 день"},          {2, "2 days", "2 Tage", "2 дня"},
    {5, "5 days", "5 Tage", "5 дней"},        {11, "11 days", "11 Tage", "11 дней"},
    {21, "21 days", "21 Tage", "21 день"},    {22, "22 days", "22 Tage", "22 дня"},
    {25, "25 days", "25 Tage", "25 дней"},    {111, "111 days", "111 Tage", "111 дней"},
    {0, "0 days", "0 Tage", "0 дней"},        {12, "12 days", "12 Tage", "12 дней"},
    {101, "101 days", "101 Tage", "101 день"}, {1000000, "1000000 days", "1000000 Tage", "1000000 дней"},
};

TEST(PluralRules, CategoriesOfTheThreeShippedLanguages) {
    EXPECT_EQ(PluralRule(QStringLiteral("en")).categories(), QStringList({"one", "other"}));
    EXPECT_EQ(PluralRule(QStringLiteral("de")).categories(), QStringList({"one", "other"}));
    EXPECT_EQ(PluralRule(QStringLiteral("ru")).categories(), QStringList({"one", "few", "many"}))
        << "\"other\" is for fractions only";
}

// Checks day words across the whole table, then hours and minutes at a shorter list of numbers.
// CountedWord picks the form for the rule's category of n and puts the number in front of it.
TEST(PluralRules, DaysHoursAndMinutesInEnglishGermanAndRussian) {
    const PluralRule en(QStringLiteral("en")), de(QStringLiteral("de")), ru(QStringLiteral("ru"));
    struct Unit {
        const char *en, *de, *ru;
    };
    // Full words for every unit; English as the program shows it: "days".
    const Unit units[] = {{"day|days", "Tag|Tage", "день|дня|дней"},
                          {"hour|hours", "Stunde|Stunden", "час|часа|часов"},
                          {"minute|minutes", "Minute|Minuten", "минута|минуты|минут"}};
    for (const PluralCase &c : kPluralCases) {
        SCOPED_TRACE(c.n);
        // For example, Russian 22 falls in "few" and selects the second form, giving "22 дня".
        EXPECT_EQ(CountedWord(QString::fromUtf8(units[0].en), en, c.n), QString::fromUtf8(c.english));
        EXPECT_EQ(CountedWord(QString::fromUtf8(units[0].de), de, c.n), QString::fromUtf8(c.german));
        EXPECT_EQ(CountedWord(QString::fromUtf8(units[0].ru), ru, c.n), QString::fromUtf8(c.russian));
    }
    // Hours and minutes follow the same rule with their own words.
    const struct {
        qint64 n;
        const char *de, *ru;
    } others[] = {{1, "1 Stunde|1 Minute", "1 час|1 минута"},     {2, "2 Stunden|2 Minuten", "2 часа|2 минуты"},
                  {5, "5 Stunden|5 Minuten", "5 часов|5 минут"},  {11, "11 Stunden|11 Minuten", "11 часов|11 минут"},
                  {21, "21 Stunden|21 Minuten", "21 час|21 минута"}, {22, "22 Stunden|22 Minuten", "22 часа|22 минуты"},
                  {25, "25 Stunden|25 Minuten", "25 часов|25 минут"}, {111, "111 Stunden|111 Minuten", "111 часов|111 минут"}};
    for (const auto &c : others) {
        SCOPED_TRACE(c.n);
        const QStringList de2 = QString::fromUtf8(c.de).split(QLatin1Char('|'));
        const QStringList ru2 = QString::fromUtf8(c.ru).split(QLatin1Char('|'));
        EXPECT_EQ(CountedWord(QString::fromUtf8(units[1].de), de, c.n), de2[0]);
        EXPECT_EQ(CountedWord(QString::fromUtf8(units[2].de), de, c.n), de2[1]);
        EXPECT_EQ(CountedWord(QString::fromUtf8(units[1].ru), ru, c.n), ru2[0]);
        EXPECT_EQ(CountedWord(QString::fromUtf8(units[2].ru), ru, c.n), ru2[1]);
        // English results are built inline: the singular only for 1, otherwise the plural.
        EXPECT_EQ(CountedWord(QStringLiteral("hour|hours"), en, c.n),
                  QString::number(c.n) + (c.n == 1 ? QStringLiteral(" hour") : QStringLiteral(" hours")));
    }
}

// Blank, unknown and malformed codes are reported as unknown and fall back to the English
// one/other rule. That is why "Tag|Tage" gives "21 Tage" here, where the Russian rule would pick
// the first form.
TEST(PluralRules, UnknownOrMissingLanguageUsesEnglishRules) {
    for (const char *code : {"", "  ", "xx", "not a language", "123"}) {
        SCOPED_TRACE(code);
        const PluralRule rule{QString::fromUtf8(code)};
        EXPECT_FALSE(PluralRule::isKnownLanguage(QString::fromUtf8(code)));
        EXPECT_EQ(rule.localeName(), QStringLiteral("en"));
        EXPECT_EQ(CountedWord(QStringLiteral("Tag|Tage"), rule, 1), QStringLiteral("1 Tag"));
        EXPECT_EQ(CountedWord(QStringLiteral("Tag|Tage"), rule, 21), QStringLiteral("21 Tage"));
    }
    // A code with a region part, such as pt_BR, is accepted as known.
    EXPECT_TRUE(PluralRule::isKnownLanguage(QStringLiteral("pt_BR")));
    // The code is trimmed before lookup, so " ru " still has three forms.
    EXPECT_EQ(PluralRule(QStringLiteral(" ru ")).formCount(), 3) << "blanks around the code";
    EXPECT_EQ(PluralRule(QStringLiteral("ja")).formCount(), 1) << "no plural at all";
    EXPECT_EQ(PluralRule(QStringLiteral("pl")).formCount(), 3);
}

// How CountedWord handles value strings that do not match the rule's form count, and where it
// places the number.
TEST(WordForms, ShortValuesLastFormAndNumberPlacement) {
    const PluralRule ru(QStringLiteral("ru"));
    // One form: a word that never changes.
    EXPECT_EQ(CountedWord(QStringLiteral("ч"), ru, 22), QStringLiteral("22 ч"));
    // Too few forms: the last one serves the rest.
    EXPECT_EQ(CountedWord(QStringLiteral("день|дня"), ru, 25), QStringLiteral("25 дня"));
    // Too many: the surplus is never used.
    EXPECT_EQ(CountedWord(QStringLiteral("a|b|c|d|e"), ru, 5), QStringLiteral("5 c"));
    // Blanks around a form go; "%1" places the number.
    EXPECT_EQ(CountedWord(QStringLiteral(" Tag | Tage "), PluralRule(QStringLiteral("de")), 3), QStringLiteral("3 Tage"));
    // A form that holds "%1" places the number itself instead of taking the default "n " prefix.
    // For example, Polish 2 falls in the second category and gives "2-dniowe".
    EXPECT_EQ(CountedWord(QStringLiteral("%1-dniowy|%1-dniowe|%1-dniowych"), PluralRule(QStringLiteral("pl")), 2),
              QStringLiteral("2-dniowe"));
    // An empty form leaves the bare number.
    EXPECT_EQ(CountedWord(QStringLiteral("|"), ru, 2), QStringLiteral("2"));
}

// A template text, the number of parts it will be given, and whether it must be accepted.
struct TemplateCase {
    const char *text;
    int parts;
    bool valid;
};

// A template is valid when it uses each of %1 through %parts and no other numbered placeholder.
// Repeats are allowed, order is free, and a "%" not followed by a digit is plain text. So "%0 %1"
// and "%2" fail with one part, while "50 % off %1" passes.
TEST(Templates, PlaceholdersMustBeExactlyTheOnesGiven) {
    const TemplateCase cases[] = {
        {"noch %1", 1, true},       {"%1 übrig", 1, true},     {"%1 and %1", 1, true},
        {"no placeholder", 1, false}, {"%2", 1, false},        {"%1 %2", 1, false},
        {"%0 %1", 1, false},        {"MISSED ALARM!", 0, true}, {"100%1", 1, true},
        {"%1", 0, false},           {"%2 %1", 2, true},        {"50 % off %1", 1, true},
    };
    for (const TemplateCase &c : cases)
        EXPECT_EQ(IsValidTemplate(QString::fromUtf8(c.text), c.parts), c.valid) << c.text;
}

// FillTemplate returns an empty optional when the template does not fit the parts given, including
// an empty template given one part. Otherwise it replaces each placeholder once and does not scan
// inserted text again.
TEST(Templates, FillInOnePassAndRefuseWhatDoesNotFit) {
    EXPECT_EQ(FillTemplate(QStringLiteral("Server %1 entfernen?"), {QStringLiteral("pool.ntp.org")}),
              QStringLiteral("Server pool.ntp.org entfernen?"));
    EXPECT_EQ(FillTemplate(QStringLiteral("%2, %1"), {QStringLiteral("a"), QStringLiteral("b")}), QStringLiteral("b, a"));
    // A part that holds a placeholder is not filled in again.
    EXPECT_EQ(FillTemplate(QStringLiteral("%1 / %2"), {QStringLiteral("%2"), QStringLiteral("x")}),
              QStringLiteral("%2 / x"));
    EXPECT_FALSE(FillTemplate(QStringLiteral("Entfernen?"), {QStringLiteral("pool.ntp.org")}).has_value());
    EXPECT_FALSE(FillTemplate(QString(), {QStringLiteral("x")}).has_value());
    EXPECT_EQ(FillTemplate(QStringLiteral("VERPASST!"), {}), QStringLiteral("VERPASST!"));
}

} // namespace

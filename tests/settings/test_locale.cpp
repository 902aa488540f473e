/*
 * Tests how locale names become language ids and how those pick a language file, which environment
 * variable decides the interface locale, when the time format is 12-hour and which day starts the
 * week. Pure functions get literal inputs; the functions that read the environment get LANGUAGE,
 * LC_ALL and the rest through ScopedEnv, restored after each case.
 */
#include "app/language.h"
#include "platform/systemlocale.h"
#include "settingsfixture.h"

using namespace tikvane;
using namespace tikvane::test;

namespace {

// What a user of each locale gets from "Automatic" when every language
// file is there: the file of the locale's language, English where no file
// is meant for it. Any identifier that the locale table and the language
// rules disagree on shows as the wrong file.
TEST(LanguageId, EachLocaleGetsTheFileOfItsLanguage) {
    // A file exists for every language, so only the mapping from locale to language id decides
    // which one is chosen.
    const char *const files[] = {
        "Russian", "Simplified Chinese", "Croatian", "Czech", "Dutch", "Filipino", "French", "German", "Greek",
        "Hebrew", "Hungarian", "Indonesian", "Italian", "Farsi", "Latvian", "Lithuanian", "Polish", "Portuguese",
        "Romanian", "Spanish", "Traditional Chinese", "Turkish", "Swedish", "Thai", "Ukrainian", "Vietnamese",
        "English",
    };
    QTemporaryDir folder;
    for (const char *name : files)
        writeFile(folder.filePath(QLatin1String(name) + QStringLiteral(".lng")), "x");
    // Plain zh, zh_Hans, zh_HK, zh_MO and zh_SG expect Simplified Chinese while zh_CN and zh_TW
    // expect English; unknown, C, POSIX, empty and malformed names expect English.
    const std::pair<const char *, const char *> cases[] = {
        // Russian also for the interface languages the Russian file serves.
        {"ru_RU.UTF-8", "Russian"}, {"ru", "Russian"}, {"ru_UA.UTF-8", "Russian"}, {"ru_RU.KOI8-R@euro", "Russian"},
        {"uk_UA.UTF-8", "Russian"}, {"be_BY.UTF-8", "Russian"},
        {"zh", "Simplified Chinese"}, {"zh_Hans", "Simplified Chinese"}, {"zh_HK.UTF-8", "Simplified Chinese"},
        {"zh_MO", "Simplified Chinese"}, {"zh_SG.GB2312", "Simplified Chinese"},
        {"zh_CN.UTF-8", "English"}, {"zh_TW.Big5", "English"},
        {"hr_BA", "Croatian"}, {"cs_CZ", "Czech"}, {"nl_BE", "Dutch"}, {"nl_NL", "Dutch"}, {"fil_PH", "Filipino"},
        {"fr_BE", "French"}, {"fr_CA", "French"}, {"fr_FR", "French"}, {"fr_LU", "French"}, {"fr_MC", "French"},
        {"fr_CH", "French"},
        {"de_AT", "German"}, {"de_DE", "German"}, {"de_LI", "German"}, {"de_CH", "German"}, {"de_BE", "German"},
        {"el_GR", "Greek"}, {"he_IL", "Hebrew"}, {"hu_HU", "Hungarian"}, {"id_ID", "Indonesian"},
        {"it_IT", "Italian"}, {"fa_IR", "Farsi"}, {"lv_LV", "Latvian"}, {"lt_LT", "Lithuanian"}, {"pl_PL", "Polish"},
        {"pt_BR", "Portuguese"}, {"pt-BR", "Portuguese"}, {"pt_PT", "Portuguese"}, {"ro_RO", "Romanian"},
        {"es_AR", "Spanish"}, {"es_BO", "Spanish"}, {"es_CL", "Spanish"}, {"es_CO", "Spanish"}, {"es_CR", "Spanish"},
        {"es_DO", "Spanish"}, {"es_EC", "Spanish"}, {"es_SV", "Spanish"}, {"es_GT", "Spanish"}, {"es_HN", "Spanish"},
        {"es_MX", "Spanish"}, {"es_NI", "Spanish"}, {"es_PA", "Spanish"}, {"es_PY", "Spanish"}, {"es_PE", "Spanish"},
        {"es_PR", "Spanish"}, {"es_ES", "Spanish"}, {"es_ES@traditional", "Spanish"}, {"es_UY", "Spanish"},
        {"es_VE", "Spanish"},
        {"tr_TR", "Turkish"}, {"sv_FI", "Swedish"}, {"sv_SE", "Swedish"}, {"th_TH", "Thai"}, {"vi_VN", "Vietnamese"},
        {"en_US.UTF-8", "English"}, {"en_GB", "English"}, {"sr_RS@latin", "English"},
        {"C", "English"}, {"POSIX", "English"}, {"C.UTF-8", "English"}, {"", "English"}, {"xx_YY", "English"},
        {"_", "English"}, {"@", "English"},
    };
    for (auto [locale, language] : cases) {
        // value_or(QString()) turns "no file" into an empty string, which cannot equal the
        // expected path, so a missing choice fails visibly.
        const auto chosen = AutomaticLanguageFile(folder.path() + QLatin1Char('/'),
                                                  LanguageIdFromLocaleName(QString::fromLatin1(locale)));
        EXPECT_EQ(chosen.value_or(QString()), folder.filePath(QLatin1String(language) + QStringLiteral(".lng")))
            << locale;
    }
}

// The Russian interface is the one of the Russian, Ukrainian and
// Belarusian locales, and no other.
TEST(LanguageId, RussianInterfaceFromTheLocale) {
    for (auto [locale, russian] : {std::pair{"ru_RU.UTF-8", true}, {"uk_UA.UTF-8", true}, {"be_BY.UTF-8", true},
                                   {"ru", true}, {"de_DE.UTF-8", false}, {"en_US.UTF-8", false}, {"C", false},
                                   {"sr_RS", false}})
        EXPECT_EQ(IsRussianUiLanguage(LanguageIdFromLocaleName(QString::fromLatin1(locale))), russian) << locale;
}

// The first set of LC_ALL, LC_MESSAGES and LANG gives the locale; LANGUAGE, a colon list whose
// first non-empty item is taken ("::be_BY" gives be_BY), overrides it unless that locale is C, and
// with no locale variable set LANGUAGE is ignored too, giving an empty name.
TEST(LanguageId, InterfaceLocaleFollowsGettextOrder) {
    // Each case gives the four variables, a null pointer meaning unset, and the locale name
    // expected.
    struct Case {
        const char *language, *all, *messages, *lang, *expected;
    } cases[] = {
        {nullptr, nullptr, nullptr, "de_DE.UTF-8", "de_DE.UTF-8"},
        {nullptr, nullptr, "uk_UA.UTF-8", "de_DE.UTF-8", "uk_UA.UTF-8"},
        {nullptr, "fr_FR", "uk_UA.UTF-8", "de_DE.UTF-8", "fr_FR"},
        {"ru:en", nullptr, nullptr, "de_DE.UTF-8", "ru"},
        {"::be_BY", nullptr, nullptr, "de_DE.UTF-8", "be_BY"},
        {"ru", "C", nullptr, "de_DE.UTF-8", "C"},    // LANGUAGE is ignored under the C locale
        {"ru", nullptr, nullptr, nullptr, ""},
    };
    for (const Case &c : cases) {
        // A null pointer becomes a null QByteArray, which ScopedEnv unsets; the four objects
        // restore the variables in reverse order at the end of each pass.
        ScopedEnv language("LANGUAGE", c.language);
        ScopedEnv all("LC_ALL", c.all);
        ScopedEnv messages("LC_MESSAGES", c.messages);
        ScopedEnv lang("LANG", c.lang);
        EXPECT_EQ(UiLocaleNameFromEnvironment(), QString::fromLatin1(c.expected));
    }
    // LC_ALL is not C here, so LANGUAGE decides the id returned.
    ScopedEnv language("LANGUAGE", "uk");
    ScopedEnv all("LC_ALL", "en_US.UTF-8");
    EXPECT_EQ(UserDefaultUILanguage(), 1058);
}

// The AM text must be non-empty and the format must show a 12-hour hour (%I, %l, %-I) or %r; "%%"
// is a literal percent sign, so "%%I" does not count, nor does a lone "%".
TEST(TwelveHour, NeedsAnAmTextThatTheTimeFormatShows) {
    EXPECT_TRUE(Uses12Hour("AM", "%r"));
    EXPECT_TRUE(Uses12Hour("AM", "%I:%M:%S %p"));
    EXPECT_TRUE(Uses12Hour("am", "%l:%M %p"));
    EXPECT_TRUE(Uses12Hour("AM", "%-I:%M"));
    EXPECT_FALSE(Uses12Hour("AM", "%H:%M:%S"));   // the C locale
    EXPECT_FALSE(Uses12Hour("am", "%T"));         // British English
    EXPECT_FALSE(Uses12Hour("", "%I:%M"));
    EXPECT_FALSE(Uses12Hour("AM", "%%I"));
    EXPECT_FALSE(Uses12Hour("AM", "%"));
}

TEST(TwelveHour, FromTheEnvironmentsTimeLocale) {
    for (auto [locale, expected] : {std::pair{"en_US.UTF-8", true}, {"de_DE.UTF-8", false}, {"C", false},
                                    {"ru_RU.UTF-8", false}}) {
        ScopedEnv all("LC_ALL", locale);
        EXPECT_EQ(LocaleUses12Hour(), expected) << locale;
    }
}

// The expectations count Monday as 1 and Sunday as 7; the first argument is the day the week is
// counted from and the second a 1-based position in that week, so position 7 from the Sunday base
// is Saturday (6), and positions 0 and 8 lie outside 1 to 7 and give 0.
TEST(FirstDay, FromLocaleData) {
    EXPECT_EQ(FirstDayFromLocaleData(19971130, 1), 7);   // week counted from Sunday, starts Sunday
    EXPECT_EQ(FirstDayFromLocaleData(19971130, 2), 1);   // ... starts Monday
    EXPECT_EQ(FirstDayFromLocaleData(19971201, 1), 1);
    EXPECT_EQ(FirstDayFromLocaleData(19971130, 7), 6);   // Saturday
    EXPECT_EQ(FirstDayFromLocaleData(19971201, 7), 7);
    EXPECT_EQ(FirstDayFromLocaleData(19971130, 0), 0);
    EXPECT_EQ(FirstDayFromLocaleData(19971130, 8), 0);
}

TEST(FirstDay, SundayAndMondayLocales) {
    for (auto [locale, expected] : {std::pair{"en_US.UTF-8", 7}, {"de_DE.UTF-8", 1}, {"ru_RU.UTF-8", 1}}) {
        // LC_ALL changes what FirstDayOfWeek reads, so the same call gives Sunday (7) for en_US
        // and Monday (1) for the other two.
        ScopedEnv all("LC_ALL", locale);
        EXPECT_EQ(FirstDayOfWeek(), expected) << locale;
    }
}

} // namespace

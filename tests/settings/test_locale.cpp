#include "platform/systemlocale.h"
#include "settingsfixture.h"

using namespace tikvane;
using namespace tikvane::test;

namespace {

TEST(LanguageId, LocaleNamesMapToWindowsIdentifiers) {
    const std::pair<const char *, int> cases[] = {
        // Every identifier the language rules name.
        {"ru_RU.UTF-8", 1049}, {"uk_UA.UTF-8", 1058}, {"be_BY.UTF-8", 1059},
        {"zh_HK.UTF-8", 3076}, {"zh", 4}, {"zh_MO", 5124}, {"zh_SG.GB2312", 4100}, {"zh_Hant", 31748},
        {"hr_BA", 4122}, {"cs_CZ", 1029}, {"nl_BE", 2067}, {"nl_NL", 1043}, {"fil_PH", 1124},
        {"fr_BE", 2060}, {"fr_CA", 3084}, {"fr_FR", 1036}, {"fr_LU", 5132}, {"fr_MC", 6156}, {"fr_CH", 4108},
        {"de_AT", 3079}, {"de_DE", 1031}, {"de_LI", 5127}, {"de_CH", 2055},
        {"el_GR", 1032}, {"he_IL", 1037}, {"hu_HU", 1038}, {"id_ID", 1057}, {"it_IT", 1040}, {"fa_IR", 1065},
        {"lv_LV", 1062}, {"lt_LT", 1063}, {"pl_PL", 1045}, {"pt_BR", 1046}, {"pt_PT", 2070}, {"ro_RO", 1048},
        {"es_AR", 11274}, {"es_BO", 16394}, {"es_CL", 13322}, {"es_CO", 9226}, {"es_CR", 5130},
        {"es_DO", 7178}, {"es_EC", 12298}, {"es_SV", 17418}, {"es_GT", 4106}, {"es_HN", 18442},
        {"es_MX", 2058}, {"es_NI", 19466}, {"es_PA", 6154}, {"es_PY", 15370}, {"es_PE", 10250},
        {"es_PR", 20490}, {"es_ES", 3082}, {"es_ES@traditional", 1034}, {"es_UY", 14346}, {"es_VE", 8202},
        {"tr_TR", 1055}, {"sv_FI", 2077}, {"sv_SE", 1053}, {"th_TH", 1054}, {"vi_VN", 1066},
        // Russian wherever it is spoken; the country only matters where the rules tell countries apart.
        {"ru_UA.UTF-8", 1049}, {"ru", 1049}, {"ru_RU.KOI8-R@euro", 1049}, {"de_BE", 1031},
        {"zh_CN.UTF-8", 2052}, {"zh_TW.Big5", 1028}, {"zh_Hans", 4}, {"en_US.UTF-8", 1033}, {"en_GB", 2057},
        {"pt-BR", 1046}, {"sr_RS@latin", 9242},
        {"C", 0}, {"POSIX", 0}, {"C.UTF-8", 0}, {"", 0}, {"xx_YY", 0}, {"_", 0}, {"@", 0},
    };
    for (auto [name, id] : cases)
        EXPECT_EQ(LanguageIdFromLocaleName(QString::fromLatin1(name)), id) << name;
}

TEST(LanguageId, InterfaceLocaleFollowsGettextOrder) {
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
        ScopedEnv language("LANGUAGE", c.language);
        ScopedEnv all("LC_ALL", c.all);
        ScopedEnv messages("LC_MESSAGES", c.messages);
        ScopedEnv lang("LANG", c.lang);
        EXPECT_EQ(UiLocaleNameFromEnvironment(), QString::fromLatin1(c.expected));
    }
    ScopedEnv language("LANGUAGE", "uk");
    ScopedEnv all("LC_ALL", "en_US.UTF-8");
    EXPECT_EQ(UserDefaultUILanguage(), 1058);
}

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
        ScopedEnv all("LC_ALL", locale);
        EXPECT_EQ(FirstDayOfWeek(), expected) << locale;
    }
}

} // namespace

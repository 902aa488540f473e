/*
 * Maps the environment's locale settings to Windows language identifiers and reads time
 * conventions, a 12-hour clock and the first weekday, from glibc's LC_TIME data, falling back on
 * Qt's data for the same locale name when glibc lacks that locale. The parsers
 * LanguageIdFromLocaleName, Uses12Hour and FirstDayFromLocaleData take plain arguments, and the
 * environment readers feed them. Identifiers and weekdays are 0 when unknown.
 */
#include "systemlocale.h"

#include <QHash>
#include <QLocale>
#include <QStringList>
#include <langinfo.h>
#include <locale.h>

namespace tikvane {

namespace {

// Windows language identifiers of the locales that differ by country in the
// language rules (and a few whose difference users will meet).
const QHash<QString, int> &countryIds() {
    // Keys are language_COUNTRY, the language in lower case and the country in upper case, as
    // LanguageIdFromLocaleName builds them.
    static const QHash<QString, int> ids = {
        {"zh_CN", 2052}, {"zh_TW", 1028}, {"zh_HK", 3076}, {"zh_SG", 4100}, {"zh_MO", 5124},
        {"hr_HR", 1050}, {"hr_BA", 4122},
        {"nl_NL", 1043}, {"nl_BE", 2067},
        {"fr_FR", 1036}, {"fr_BE", 2060}, {"fr_CA", 3084}, {"fr_CH", 4108}, {"fr_LU", 5132}, {"fr_MC", 6156},
        {"de_DE", 1031}, {"de_CH", 2055}, {"de_AT", 3079}, {"de_LI", 5127},
        {"it_IT", 1040}, {"it_CH", 2064},
        {"pt_BR", 1046}, {"pt_PT", 2070},
        {"sv_SE", 1053}, {"sv_FI", 2077},
        {"es_ES", 3082}, {"es_MX", 2058}, {"es_GT", 4106}, {"es_CR", 5130}, {"es_PA", 6154},
        {"es_DO", 7178}, {"es_VE", 8202}, {"es_CO", 9226}, {"es_PE", 10250}, {"es_AR", 11274},
        {"es_EC", 12298}, {"es_CL", 13322}, {"es_UY", 14346}, {"es_PY", 15370}, {"es_BO", 16394},
        {"es_SV", 17418}, {"es_HN", 18442}, {"es_NI", 19466}, {"es_PR", 20490},
        {"en_US", 1033}, {"en_GB", 2057}, {"en_AU", 3081}, {"en_CA", 4105}, {"en_NZ", 5129},
        {"en_IE", 6153}, {"en_ZA", 7177}, {"en_IN", 16393},
        {"sr_RS", 9242}, {"sr_ME", 11290},
    };
    return ids;
}

// The main identifier of each language, for a locale without a country or
// with a country of its own.
const QHash<QString, int> &languageIds() {
    static const QHash<QString, int> ids = {
        {"ar", 1025}, {"bg", 1026}, {"ca", 1027}, {"zh", 4}, {"cs", 1029}, {"da", 1030},
        {"de", 1031}, {"el", 1032}, {"en", 1033}, {"es", 3082}, {"fi", 1035}, {"fr", 1036},
        {"he", 1037}, {"iw", 1037}, {"hu", 1038}, {"is", 1039}, {"it", 1040}, {"ja", 1041},
        {"ko", 1042}, {"nl", 1043}, {"nb", 1044}, {"no", 1044}, {"nn", 2068}, {"pl", 1045},
        {"pt", 1046}, {"rm", 1047}, {"ro", 1048}, {"ru", 1049}, {"hr", 1050}, {"sk", 1051},
        {"sq", 1052}, {"sv", 1053}, {"th", 1054}, {"tr", 1055}, {"ur", 1056}, {"id", 1057},
        {"in", 1057}, {"uk", 1058}, {"be", 1059}, {"sl", 1060}, {"et", 1061}, {"lv", 1062},
        {"lt", 1063}, {"tg", 1064}, {"fa", 1065}, {"vi", 1066}, {"hy", 1067}, {"az", 1068},
        {"eu", 1069}, {"mk", 1071}, {"af", 1078}, {"ka", 1079}, {"hi", 1081}, {"mt", 1082},
        {"ga", 2108}, {"ms", 1086}, {"kk", 1087}, {"sw", 1089}, {"uz", 1091}, {"bn", 1093},
        {"ta", 1097}, {"te", 1098}, {"cy", 1106}, {"gl", 1110}, {"fil", 1124}, {"tl", 1124},
        {"lb", 1134}, {"sr", 2074}, {"bs", 5146},
    };
    return ids;
}

constexpr int kChineseTraditional = 31748;   // 0x7C04, no country
constexpr int kChineseSimplified = 4;        // 0x0004, no country

// Empty, C, POSIX and any C.<encoding> name such as C.UTF-8 count as the C locale.
bool isCLocale(const QString &name) {
    return name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX")
        || name.startsWith(QLatin1String("C."));
}

// Takes the first variable in the given order that is set and non-empty, so an empty LC_ALL does
// not hide LANG; empty when none is.
QString firstEnvironment(std::initializer_list<const char *> names) {
    for (const char *n : names) {
        const QString v = qEnvironmentVariable(n);
        if (!v.isEmpty())
            return v;
    }
    return {};
}

// The LC_TIME locale of the environment, or null when glibc does not have
// it; the caller frees it.
locale_t timeLocale() { return newlocale(LC_TIME_MASK, "", locale_t(nullptr)); }

// The name glibc would use for LC_TIME, for Qt's own locale data when
// glibc does not have that locale installed.
QString timeLocaleName() { return firstEnvironment({"LC_ALL", "LC_TIME", "LANG"}); }

} // namespace

QString UiLocaleNameFromEnvironment() {
    const QString locale = firstEnvironment({"LC_ALL", "LC_MESSAGES", "LANG"});
    if (isCLocale(locale))
        return locale;   // gettext ignores LANGUAGE under the C locale
    // Only LANGUAGE's first entry is used: "de:en" gives "de"; an unset or empty LANGUAGE leaves
    // the locale name.
    const QStringList list = qEnvironmentVariable("LANGUAGE").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return list.isEmpty() ? locale : list.first();
}

int LanguageIdFromLocaleName(const QString &localeName) {
    if (isCLocale(localeName))
        return 0;
    // Parses language[_script][_COUNTRY][.encoding][@modifier], accepting - for _:
    // "sr_RS.UTF-8@latin" gives modifier latin, language sr and country RS, hence the sr_RS
    // identifier.
    QString name = localeName;
    QString modifier;
    if (const qsizetype at = name.indexOf(QLatin1Char('@')); at >= 0) {
        modifier = name.mid(at + 1).toLower();
        name.truncate(at);
    }
    if (const qsizetype dot = name.indexOf(QLatin1Char('.')); dot >= 0)
        name.truncate(dot);
    name.replace(QLatin1Char('-'), QLatin1Char('_'));
    const QStringList parts = name.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return 0;
    const QString language = parts.first().toLower();
    QString script, country;
    // A four-letter part is the script; of the other parts only the first becomes the country, so
    // "zh_Hant_TW" yields script hant and country TW.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        if (parts[i].size() == 4)
            script = parts[i].toLower();
        else if (country.isEmpty())
            country = parts[i].toUpper();
    }
    // Chinese without a country is chosen by script or modifier: "zh_Hant" or "zh@hant" gives the
    // traditional identifier, anything else the simplified one.
    if (language == QLatin1String("zh") && country.isEmpty()) {
        const bool traditional = script == QLatin1String("hant") || modifier == QLatin1String("hant");
        return traditional ? kChineseTraditional : kChineseSimplified;
    }
    // Spanish with the traditional sort order.
    if (language == QLatin1String("es") && country == QLatin1String("ES") && modifier.startsWith(QLatin1String("trad")))
        return 1034;
    // A pair missing from the country table, such as pt_AO, falls back on the language alone, here
    // pt; an unknown language gives 0.
    if (!country.isEmpty()) {
        const int id = countryIds().value(language + QLatin1Char('_') + country, 0);
        if (id)
            return id;
    }
    return languageIds().value(language, 0);
}

int UserDefaultUILanguage() { return LanguageIdFromLocaleName(UiLocaleNameFromEnvironment()); }

// Scans a strftime-style format for %I, %l or %r after any of the flags - _ 0 ^ #; an empty AM
// string means no 12-hour clock whatever the format. "%l:%M %p" gives true, "%H:%M" false, and
// because scanning resumes after each conversion character, "%%I" gives false.
bool Uses12Hour(const QByteArray &amText, const QByteArray &timeFormat) {
    if (amText.isEmpty())
        return false;
    for (qsizetype i = 0; i + 1 < timeFormat.size(); ++i) {
        if (timeFormat[i] != '%')
            continue;
        qsizetype j = i + 1;
        while (j < timeFormat.size() && (timeFormat[j] == '-' || timeFormat[j] == '_' || timeFormat[j] == '0'
                                         || timeFormat[j] == '^' || timeFormat[j] == '#'))
            ++j;
        if (j < timeFormat.size()) {
            const char c = timeFormat[j];
            if (c == 'I' || c == 'l' || c == 'r')
                return true;
        }
        i = j;
    }
    return false;
}

bool LocaleUses12Hour() {
    // An empty name takes LC_TIME from the environment; both strings are copied into byte arrays
    // before the locale is freed.
    if (locale_t loc = timeLocale()) {
        const QByteArray am = nl_langinfo_l(AM_STR, loc);
        const QByteArray format = nl_langinfo_l(T_FMT, loc);
        freelocale(loc);
        return Uses12Hour(am, format);
    }
    // glibc lacks the locale: Qt's own data for the same name.
    const QLocale qt(timeLocaleName());
    const QString format = qt.timeFormat(QLocale::ShortFormat);
    return format.contains(QLatin1Char('a'), Qt::CaseInsensitive) && !qt.amText().isEmpty();
}

// Returns Qt's weekday numbering, 1 for Monday to 7 for Sunday, or 0 when firstWeekday lies
// outside 1 to 7. With weekBaseDay 19971201, firstWeekday 1 gives (1 + 0) % 7 = 1; with any other
// base, firstWeekday 2 gives 1 and firstWeekday 1 gives 0, returned as 7.
int FirstDayFromLocaleData(int weekBaseDay, int firstWeekday) {
    if (firstWeekday < 1 || firstWeekday > 7)
        return 0;
    // 0 = Sunday ... 6 = Saturday
    const int base = weekBaseDay == 19971201 ? 1 : 0;
    const int sundayBased = (base + firstWeekday - 1) % 7;
    return sundayBased == 0 ? 7 : sundayBased;
}

int FirstDayOfWeek() {
    if (locale_t loc = timeLocale()) {
        // The week base day comes back in the pointer-sized result of nl_langinfo_l and is read as
        // a number through this union; the first weekday is the first byte of its string.
        union {
            const char *string;
            unsigned int word;
        } week1st;
        week1st.string = nl_langinfo_l(_NL_TIME_WEEK_1STDAY, loc);
        const char *first = nl_langinfo_l(_NL_TIME_FIRST_WEEKDAY, loc);
        const int result = first ? FirstDayFromLocaleData(int(week1st.word), first[0]) : 0;
        freelocale(loc);
        return result;
    }
    // Without glibc data, Qt's locale for the LC_ALL, LC_TIME or LANG name decides; no such
    // variable gives 0.
    const QString name = timeLocaleName();
    if (name.isEmpty())
        return 0;
    return int(QLocale(name).firstDayOfWeek());
}

} // namespace tikvane

// Every text that puts a number before a word, for the numbers whose plural
// forms differ (0, 1, 2, 3, 4, 5, 11, 12, 21, 22, 25, 101), in the three
// shipped languages; the texts built as before when a file has no forms;
// and the dates, month and weekday names of the language chosen.

#include "alarmui/alarmlistitem.h"
#include "app/countedtexts.h"
#include "app/displaylocale.h"
#include "app/language.h"
#include "common/clock.h"
#include "common/datetime.h"
#include "languagefixture.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <tuple>

using namespace tikvane;
using namespace tikvane::test;

namespace {

// Position i of each Row's words belongs to kNumbers[i], so both must keep the same length and
// order; the test asserts the count before comparing anything.
constexpr int kNumbers[] = {0, 1, 2, 3, 4, 5, 11, 12, 21, 22, 25, 101};

// Shipped language files are looked up in a Language folder beside the test executable, so those
// files must be deployed next to the binary.
QString shipped(const char *name) {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Language/") + QLatin1String(name);
}

// Each value selects one call in shownText; the order matters only in that PrintTo prints the
// underlying int to name a failing row.
enum class Place {
    ListDays,       // the list's time left: n days, 0 hours, 0 minutes
    ListHours,      // n hours (1 to 23)
    ListMinutes,    // n minutes (1 to 59)
    HourlyLabel,    // the minutes box of an hourly alarm and the label after it
    EverySeconds,   // the regular alarm's count box and its unit
    EveryMinutes,
    EveryHours,
    EveryDays,
    EveryWeeks,
    SnoozeMinutes,  // the popup's button after a delay was picked
    SnoozeHours,
    SnoozeDays,
    ImportMore,     // the import question: actions not listed
    UpTimeDays,     // the taskbar clock's up-time line
};

// The text a user reads for n at a place. Design texts stand for the
// window's own words, which a file with forms replaces.
QString shownText(Place place, int n) {
    // A fixed "now" makes TimeLeftText depend only on the offset; adding n to a TDateTime adds n
    // days, while kHour and kMinute scale the offset to hours and minutes.
    const TDateTime now = EncodeDateTime(2026, 12, 13, 9, 0);
    // The list texts are built from whatever runtime strings the test has just loaded and from the
    // default QLocale, which ApplyDisplayLocale may have replaced.
    const AlarmItemTexts list(TLanguageStrings::FromRuntimeStrings(), QLocale(), 1);
    const QString number = QString::number(n);
    // "DESIGN" stands in for the window's own word, so it shows up in the result only when a
    // file's forms were not used for that count.
    const QString design = QStringLiteral("DESIGN");
    switch (place) {
    case Place::ListDays: return list.TimeLeftText(now + n, now);
    case Place::ListHours: return list.TimeLeftText(now + n * kHour, now);
    case Place::ListMinutes: return list.TimeLeftText(now + n * kMinute, now);
    // The box shows the number and the helper returns only the word after it, so the number and a
    // space are prefixed here to match the Row's "n word".
    case Place::HourlyLabel: return number + QLatin1Char(' ') + HourlyMinutesText(n, design);
    // The first argument of RegularUnitText selects the unit: 0 seconds, 1 minutes, 2 hours, 3
    // days, 4 weeks, as the cases below use them.
    case Place::EverySeconds: return number + QLatin1Char(' ') + RegularUnitText(0, n, design);
    case Place::EveryMinutes: return number + QLatin1Char(' ') + RegularUnitText(1, n, design);
    case Place::EveryHours: return number + QLatin1Char(' ') + RegularUnitText(2, n, design);
    case Place::EveryDays: return number + QLatin1Char(' ') + RegularUnitText(3, n, design);
    case Place::EveryWeeks: return number + QLatin1Char(' ') + RegularUnitText(4, n, design);
    case Place::SnoozeMinutes: return PostponeText(n, design);
    // PostponeText takes minutes, so hours are n*60 and days n*1440; for example, n=2 days gives
    // 2880, the value the fallback tests pass.
    case Place::SnoozeHours: return PostponeText(n * 60, design);
    case Place::SnoozeDays: return PostponeText(n * 1440, design);
    case Place::ImportMore: return ImportMoreText(n);
    // UpTimeText takes seconds; the qint64 cast keeps n*86400 in 64-bit arithmetic.
    case Place::UpTimeDays: return UpTimeText(qint64(n) * 86400);
    }
    // Reached only for a value outside the enum; it keeps every path returning a string.
    return {};
}

// One place in one language: the phrase around "n word" (%1) and the word
// after each of the numbers above, "-" where the place never shows it.
struct Row {
    // A file name under the Language folder, passed to shipped().
    const char *file;
    Place place;
    // A QString::arg template whose %1 receives "n word", or just "n" when the word is empty.
    const char *phrase;
    // Twelve entries separated by '|'. "-" skips that count, and an empty entry means no word
    // follows the number; "-|||||||||||" therefore checks the bare number for every count except
    // 0.
    const char *words;
};

// Fourteen places for each of three files, 42 rows in all. For example, Russian ListDays at n=21
// takes words[8] "день" and expects "через 21 день 0 ч 0 мин". Hours stop at "-" for 25 and 101,
// and minutes for 101.
const Row kRows[] = {
    {"English.lng", Place::ListDays, "left %1 0 hours 0 min", "-|day|days|days|days|days|days|days|days|days|days|days"},
    {"English.lng", Place::ListHours, "left %1", "-|hour|hours|hours|hours|hours|hours|hours|hours|hours|-|-"},
    {"English.lng", Place::ListMinutes, "left %1", "-|min|min|min|min|min|min|min|min|min|min|-"},
    {"English.lng", Place::HourlyLabel, "%1",
     "minutes after the hour|minute after the hour|minutes after the hour|minutes after the hour|minutes after the "
     "hour|minutes after the hour|minutes after the hour|minutes after the hour|minutes after the hour|minutes after "
     "the hour|minutes after the hour|-"},
    {"English.lng", Place::EverySeconds, "%1", "-|second|seconds|seconds|seconds|seconds|seconds|seconds|seconds|seconds|seconds|seconds"},
    {"English.lng", Place::EveryMinutes, "%1", "-|minute|minutes|minutes|minutes|minutes|minutes|minutes|minutes|minutes|minutes|minutes"},
    {"English.lng", Place::EveryHours, "%1", "-|hour|hours|hours|hours|hours|hours|hours|hours|hours|hours|hours"},
    {"English.lng", Place::EveryDays, "%1", "-|day|days|days|days|days|days|days|days|days|days|days"},
    {"English.lng", Place::EveryWeeks, "%1", "-|week|weeks|weeks|weeks|weeks|weeks|weeks|weeks|weeks|weeks|weeks"},
    {"English.lng", Place::SnoozeMinutes, "After %1", "-|min|min|min|min|min|min|min|min|min|min|min"},
    {"English.lng", Place::SnoozeHours, "After %1", "-|hour|hours|hours|hours|hours|hours|hours|hours|hours|hours|hours"},
    {"English.lng", Place::SnoozeDays, "After %1", "-|day|days|days|days|days|days|days|days|days|days|days"},
    {"English.lng", Place::ImportMore, "and %1 more", "-|||||||||||"},
    {"English.lng", Place::UpTimeDays, "Up %1d 00:00", "-|||||||||||"},

    {"German.lng", Place::ListDays, "noch %1 0 Std. 0 Min.", "-|Tag|Tage|Tage|Tage|Tage|Tage|Tage|Tage|Tage|Tage|Tage"},
    {"German.lng", Place::ListHours, "noch %1", "-|Std.|Std.|Std.|Std.|Std.|Std.|Std.|Std.|Std.|-|-"},
    {"German.lng", Place::ListMinutes, "noch %1", "-|Min.|Min.|Min.|Min.|Min.|Min.|Min.|Min.|Min.|Min.|-"},
    {"German.lng", Place::HourlyLabel, "%1",
     "Minuten nach jeder vollen Stunde|Minute nach jeder vollen Stunde|Minuten nach jeder vollen Stunde|Minuten nach "
     "jeder vollen Stunde|Minuten nach jeder vollen Stunde|Minuten nach jeder vollen Stunde|Minuten nach jeder vollen "
     "Stunde|Minuten nach jeder vollen Stunde|Minuten nach jeder vollen Stunde|Minuten nach jeder vollen Stunde|Minuten "
     "nach jeder vollen Stunde|-"},
    {"German.lng", Place::EverySeconds, "%1", "-|Sekunde|Sekunden|Sekunden|Sekunden|Sekunden|Sekunden|Sekunden|Sekunden|Sekunden|Sekunden|Sekunden"},
    {"German.lng", Place::EveryMinutes, "%1", "-|Minute|Minuten|Minuten|Minuten|Minuten|Minuten|Minuten|Minuten|Minuten|Minuten|Minuten"},
    {"German.lng", Place::EveryHours, "%1", "-|Stunde|Stunden|Stunden|Stunden|Stunden|Stunden|Stunden|Stunden|Stunden|Stunden|Stunden"},
    {"German.lng", Place::EveryDays, "%1", "-|Tag|Tage|Tage|Tage|Tage|Tage|Tage|Tage|Tage|Tage|Tage"},
    {"German.lng", Place::EveryWeeks, "%1", "-|Woche|Wochen|Wochen|Wochen|Wochen|Wochen|Wochen|Wochen|Wochen|Wochen|Wochen"},
    {"German.lng", Place::SnoozeMinutes, "In %1", "-|Min.|Min.|Min.|Min.|Min.|Min.|Min.|Min.|Min.|Min.|Min."},
    {"German.lng", Place::SnoozeHours, "In %1", "-|Stunde|Stunden|Stunden|Stunden|Stunden|Stunden|Stunden|Stunden|Stunden|Stunden|Stunden"},
    {"German.lng", Place::SnoozeDays, "In %1", "-|Tag|Tagen|Tagen|Tagen|Tagen|Tagen|Tagen|Tagen|Tagen|Tagen|Tagen"},
    {"German.lng", Place::ImportMore, "und %1", "-|weiterer|weitere|weitere|weitere|weitere|weitere|weitere|weitere|weitere|weitere|weitere"},
    {"German.lng", Place::UpTimeDays, "Laufzeit %1 T. 00:00", "-|||||||||||"},

    {"Russian.lng", Place::ListDays, "через %1 0 ч 0 мин", "-|день|дня|дня|дня|дней|дней|дней|день|дня|дней|день"},
    {"Russian.lng", Place::ListHours, "через %1", "-|ч|ч|ч|ч|ч|ч|ч|ч|ч|-|-"},
    {"Russian.lng", Place::ListMinutes, "через %1", "-|мин|мин|мин|мин|мин|мин|мин|мин|мин|мин|-"},
    {"Russian.lng", Place::HourlyLabel, "%1",
     "мин после начала часа|мин после начала часа|мин после начала часа|мин после начала часа|мин после начала часа|мин "
     "после начала часа|мин после начала часа|мин после начала часа|мин после начала часа|мин после начала часа|мин после "
     "начала часа|-"},
    {"Russian.lng", Place::EverySeconds, "%1", "-|секунда|секунды|секунды|секунды|секунд|секунд|секунд|секунда|секунды|секунд|секунда"},
    {"Russian.lng", Place::EveryMinutes, "%1", "-|минута|минуты|минуты|минуты|минут|минут|минут|минута|минуты|минут|минута"},
    {"Russian.lng", Place::EveryHours, "%1", "-|час|часа|часа|часа|часов|часов|часов|час|часа|часов|час"},
    {"Russian.lng", Place::EveryDays, "%1", "-|день|дня|дня|дня|дней|дней|дней|день|дня|дней|день"},
    {"Russian.lng", Place::EveryWeeks, "%1", "-|неделя|недели|недели|недели|недель|недель|недель|неделя|недели|недель|неделя"},
    {"Russian.lng", Place::SnoozeMinutes, "Через %1", "-|мин|мин|мин|мин|мин|мин|мин|мин|мин|мин|мин"},
    {"Russian.lng", Place::SnoozeHours, "Через %1", "-|час|часа|часа|часа|часов|часов|часов|час|часа|часов|час"},
    {"Russian.lng", Place::SnoozeDays, "Через %1", "-|день|дня|дня|дня|дней|дней|дней|день|дня|дней|день"},
    {"Russian.lng", Place::ImportMore, "и ещё %1", "-|||||||||||"},
    {"Russian.lng", Place::UpTimeDays, "Работа %1 дн. 00:00", "-|||||||||||"},
};

// gtest finds PrintTo by argument-dependent lookup to name each parameter in its output; without
// it a Row would be printed as raw bytes.
void PrintTo(const Row &r, std::ostream *os) { *os << r.file << " place " << int(r.place); }

// Each Row runs as a separate test that starts from the fixture's reset to English, so no row sees
// the previous row's file.
class NumberBeforeWord : public LanguageTest, public ::testing::WithParamInterface<Row> {};

TEST_P(NumberBeforeWord, TakesThePluralFormOfEachNumber) {
    const Row &row = GetParam();
    // The file is loaded first, because the display locale is taken from that file's
    // lng_sPluralLanguage phrase.
    LoadRuntimeStrings(shipped(row.file));
    ApplyDisplayLocale(RuntimeStrings::phrase(lng_sPluralLanguage));
    const QStringList words = QString::fromUtf8(row.words).split(QLatin1Char('|'));
    ASSERT_EQ(words.size(), qsizetype(std::size(kNumbers))) << row.words;
    for (size_t i = 0; i < std::size(kNumbers); ++i) {
        // "-" marks counts a place never shows, such as 0 days left or 25 hours in the list, so
        // those counts are skipped rather than compared.
        if (words[qsizetype(i)] == QLatin1String("-"))
            continue;
        const int n = kNumbers[i];
        QString amount = QString::number(n);
        // English EverySeconds at n=1 builds "1 second", and the template "%1" makes that the
        // expected text; an empty word, as in English ImportMore, leaves just "1".
        if (!words[qsizetype(i)].isEmpty())
            amount += QLatin1Char(' ') + words[qsizetype(i)];
        const QString expected = QString::fromUtf8(row.phrase).arg(amount);
        EXPECT_EQ(shownText(row.place, n), expected) << row.file << " n=" << n;
    }
}

// ValuesIn turns each kRows entry into its own test instance.
INSTANTIATE_TEST_SUITE_P(ShippedLanguages, NumberBeforeWord, ::testing::ValuesIn(kRows));

class CountedTextsFallback : public LanguageTest {
protected:
    // Writes the body as a marker-notation file into the temporary folder and loads only its
    // runtime strings, with no windows involved.
    void load(const QByteArray &body) {
        const QString path = dir.filePath(QStringLiteral("Old.lng"));
        writeBytes(path, markerFile(body));
        LoadRuntimeStrings(path);
    }
    QTemporaryDir dir;
};

// A file from before the forms keeps its own words where the windows put them.
TEST_F(CountedTextsFallback, FileWithoutFormsKeepsItsWords) {
    // The file names German as its plural language but gives no forms, so each helper must return
    // the window's own text, prefixed with lng_After where a prefix is used.
    load("[AlarmListView]\nlng_sPluralLanguage=de\n[text]\nlng_After=In\nlng_Import_More=und %1 weitere\n");
    EXPECT_EQ(HourlyMinutesText(1, QStringLiteral("Minuten nach jeder vollen Stunde")),
              QStringLiteral("Minuten nach jeder vollen Stunde"));
    EXPECT_EQ(RegularUnitText(3, 1, QStringLiteral("Tag(e)")), QStringLiteral("Tag(e)"));
    // The design text "2 Tage" is kept as written and prefixed with lng_After and a space; no
    // plural form corrects it.
    EXPECT_EQ(PostponeText(2880, QStringLiteral("2 Tage")), QStringLiteral("In 2 Tage"));
    EXPECT_EQ(ImportMoreText(1), QStringLiteral("und 1 weitere"));
    // Without an up-time line, the English shape is used: 3 days, 4 hours and 12 minutes give "Up
    // 3d 04:12".
    EXPECT_EQ(UpTimeText(3 * 86400 + 4 * 3600 + 12 * 60), QStringLiteral("Up 3d 04:12"));
    // Under one day the day part is dropped, and seconds are never shown, so 59 seconds reads
    // 00:00.
    EXPECT_EQ(UpTimeText(59), QStringLiteral("Up 00:00"));
    EXPECT_EQ(MemoryLoadText(45), QStringLiteral("Mem 45%"));
}

// Forms that cannot be used (a template without its number, a unit that
// does not exist) leave the built text as before.
TEST_F(CountedTextsFallback, UnusableFormsAreIgnored) {
    // The file supplies import forms whose first form lacks %1, a days-forms key for postponing,
    // and its own up-time line; the checks show which of these change the output.
    load("[AlarmListView]\nlng_sPluralLanguage=ru\n[text]\nlng_After=Через\nlng_Import_More=и ещё %1\n"
         "lng_Import_More_Forms=ещё один|ещё %1|ещё %1\nlng_Postpone_After=Через\nlng_Postpone_DaysForms=день|дня|дней\n"
         "lng_Clock_Up_Days=Работа %1\n");
    // 21 takes the first form, "ещё один", which has no %1, so the old lng_Import_More template
    // builds the text.
    EXPECT_EQ(ImportMoreText(21), QStringLiteral("и ещё 21"));
    // 2 takes the second form, "ещё %1", which has its placeholder, so that form replaces the
    // whole phrase.
    EXPECT_EQ(ImportMoreText(2), QStringLiteral("ещё 2"));
    EXPECT_EQ(PostponeText(2880, QStringLiteral("2 дня")), QStringLiteral("Через 2 дня"));
    // Unit 7 is outside 0 to 4, so the design text comes back unchanged.
    EXPECT_EQ(RegularUnitText(7, 2, QStringLiteral("x")), QStringLiteral("x"));
    // The file's lng_Clock_Up_Days line does not change the up-time text; the English shape stays.
    EXPECT_EQ(UpTimeText(86400), QStringLiteral("Up 1d 00:00"));
}

// The next file without the forms does not inherit the last one's.
TEST_F(CountedTextsFallback, FormsDoNotOutliveTheirFile) {
    LoadRuntimeStrings(shipped("German.lng"));
    // German forms turn "2 Tage" into "In 2 Tagen". The ASSERT makes sure the forms were active
    // before the next load tests that they are cleared.
    ASSERT_EQ(PostponeText(2880, QStringLiteral("2 Tage")), QStringLiteral("In 2 Tagen"));
    // The second file has no forms and no plural language, so the output must carry its own "2
    // jours" untouched.
    load("[text]\nlng_After=Dans\n");
    EXPECT_EQ(PostponeText(2880, QStringLiteral("2 jours")), QStringLiteral("Dans 2 jours"));
    EXPECT_EQ(UpTimeText(60), QStringLiteral("Up 00:01"));
}

// --- dates of the language chosen -------------------------------------------

struct DateCase {
    const char *locale;
    const char *longDate;   // the editor's date
    const char *dayMonth;   // the list's date
};
void PrintTo(const DateCase &c, std::ostream *os) { *os << c.locale; }

// This is a plain TestWithParam rather than the fixture, because only QLocale and the two format
// helpers are exercised.
class LanguageDates : public ::testing::TestWithParam<DateCase> {};

TEST_P(LanguageDates, InTheLanguagesOrder) {
    const QLocale locale(QLatin1String(GetParam().locale));
    const QDate date(2026, 12, 14);
    // The date 14 December 2026 is formatted in each locale's long-date and day-month forms; en_US
    // puts the month first, and the other locales put the day first.
    EXPECT_EQ(locale.toString(date, LongDateFormat(locale)), QString::fromUtf8(GetParam().longDate));
    EXPECT_EQ(locale.toString(date, DayMonthFormat(locale)), QString::fromUtf8(GetParam().dayMonth));
}

INSTANTIATE_TEST_SUITE_P(Locales, LanguageDates,
                         ::testing::Values(DateCase{"de_DE", "14. Dezember 2026", "14. Dezember"},
                                           DateCase{"ru_RU", "14 декабря 2026 г.", "14 декабря"},
                                           DateCase{"en_US", "December 14, 2026", "December 14"},
                                           DateCase{"en_GB", "14 December 2026", "14 December"}));

TEST(DisplayLocale, IsTheLanguagesUnlessTheSystemSpeaksIt) {
    const QLocale c(QLocale::C);
    const QLocale austrian(QStringLiteral("de_AT"));
    // LanguageLocale takes a language code and the system locale. With the C locale as system, the
    // named language's locale is returned.
    EXPECT_EQ(LanguageLocale(QStringLiteral("de"), c).language(), QLocale::German);
    EXPECT_EQ(LanguageLocale(QStringLiteral("ru"), c).language(), QLocale::Russian);
    // When the system already speaks the named language, the system locale is kept, so Austrian
    // German stays Austrian.
    EXPECT_EQ(LanguageLocale(QStringLiteral("de"), austrian).territory(), QLocale::Austria);
    EXPECT_EQ(LanguageLocale(QStringLiteral("ru"), austrian).language(), QLocale::Russian);
    // No language named, or one without a locale: the system's.
    EXPECT_EQ(LanguageLocale(QString(), austrian), austrian);
    EXPECT_EQ(LanguageLocale(QStringLiteral("xx-nonsense"), austrian), austrian);
}

// On a machine whose locale names no language, German and Russian show
// their own names and weeks from Monday; the list's date has the dot.
TEST(DisplayLocale, ChosenLanguageNamesDaysAndMonths) {
    for (const auto &[file, weekday, dayMonth] :
         {std::tuple{"German.lng", "Mo.", "14. Dezember"}, std::tuple{"Russian.lng", "пн", "14 декабря"}}) {
        // Each file is loaded from English so nothing carries over from the previous iteration;
        // the default QLocale read next is the one ApplyDisplayLocale set.
        SCOPED_TRACE(file);
        RuntimeStrings::resetToEnglish();
        LoadRuntimeStrings(shipped(file));
        ApplyDisplayLocale(RuntimeStrings::phrase(lng_sPluralLanguage));
        const QLocale shown;
        EXPECT_EQ(shown.dayName(1, QLocale::ShortFormat), QString::fromUtf8(weekday));
        EXPECT_EQ(DisplayFirstDayOfWeek(), 1);
        const AlarmItemTexts list(TLanguageStrings::FromRuntimeStrings(), shown, 1, QStringLiteral("HH:mm"));
        // DueTimeText with true shows the time in the given HH:mm form, two spaces, then the
        // locale's day-month date.
        EXPECT_EQ(list.DueTimeText(EncodeDateTime(2026, 12, 14, 20, 49), true),
                  QStringLiteral("20:49  ") + QString::fromUtf8(dayMonth));
    }
    // This TEST does not use the fixture, so it resets the strings itself to avoid leaving Russian
    // behind.
    RuntimeStrings::resetToEnglish();
}

// Times keep the system's 12- or 24-hour form whatever the language.
TEST(DisplayLocale, TimesKeepTheSystemsForm) {
    // Read before ApplyDisplayLocale runs, so it holds the system's own short time form to compare
    // against.
    const QString system = QLocale::system().timeFormat(QLocale::ShortFormat);
    ApplyDisplayLocale(QStringLiteral("ru"));
    EXPECT_EQ(DisplayTimeFormat(), system);
    ApplyDisplayLocale(QStringLiteral("en"));
    EXPECT_EQ(DisplayTimeFormat(), system);
}

TEST(LanguageNames, EachLanguageByItsOwnNameAndAutomaticTranslated) {
    QTemporaryDir dir;
    // Klingon.lng has no own-name phrase, so LanguageOwnName falls back to the file's base name.
    writeBytes(dir.filePath(QStringLiteral("Klingon.lng")), markerFile("[text]\nlng_Error=x\n"));
    for (const char *file : {"English.lng", "German.lng", "Russian.lng"})
        QFile::copy(shipped(file), dir.filePath(QLatin1String(file)));
    EXPECT_EQ(LanguageOwnName(dir.filePath(QStringLiteral("German.lng"))), QStringLiteral("Deutsch"));
    EXPECT_EQ(LanguageOwnName(dir.filePath(QStringLiteral("Russian.lng"))), QStringLiteral("Русский"));
    EXPECT_EQ(LanguageOwnName(dir.filePath(QStringLiteral("Klingon.lng"))), QStringLiteral("Klingon"));
    RuntimeStrings::resetToEnglish();
    // With German loaded, the "Automatic" entry is translated while every language keeps its own
    // name. After the reset to English, "Automatic" is shown as is.
    LoadRuntimeStrings(shipped("German.lng"));
    const QStringList names =
        LanguageDisplayNames(dir.path(), {QStringLiteral("Automatic"), QStringLiteral("Russian"), QStringLiteral("Klingon")});
    EXPECT_EQ(names, (QStringList{QStringLiteral("Automatisch"), QStringLiteral("Русский"), QStringLiteral("Klingon")}));
    RuntimeStrings::resetToEnglish();
    EXPECT_EQ(LanguageDisplayNames(dir.path(), {QStringLiteral("Automatic")}), QStringList{QStringLiteral("Automatic")});
}

} // namespace

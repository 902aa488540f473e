/*
 * Builds texts where a count comes before a word, choosing the word's plural form from a forms
 * string the loaded language file supplies, under the plural rule that file names. Each function
 * looks up its forms key through RuntimeStrings. When that lookup is empty, it returns the
 * caller's design text or a text joined from plain strings, so a file without forms still yields a
 * readable line. The up-time and memory lines go through phraseOr with a built-in English pattern
 * as their fallback.
 */
#include "countedtexts.h"

#include "runtimestrings.h"

#include <iterator>

namespace tikvane {

namespace {

constexpr qint64 kMinutesPerHour = 60;
constexpr qint64 kMinutesPerDay = 24 * 60;

// The form of a word for n, or `fallback` when the file gave no forms.
QString formOr(const char *formsKey, qint64 n, const QString &fallback) {
    const QString forms = RuntimeStrings::phrase(formsKey);
    // The rule is rebuilt from the runtime strings on every call, so a newly loaded language takes
    // effect at once with nothing cached here.
    return forms.isEmpty() ? fallback : PluralForm(forms, LoadedPluralRule(), n);
}

QString twoDigits(qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

} // namespace

PluralRule LoadedPluralRule() { return PluralRule(RuntimeStrings::phrase(lng_sPluralLanguage)); }

QString HourlyMinutesText(qint64 minutes, const QString &designText) {
    return formOr(lng_Hourly_MinForms, minutes, designText);
}

QString RegularUnitText(int unit, qint64 count, const QString &designText) {
    static constexpr const char *kUnits[] = {lng_Every_SecForms, lng_Every_MinForms, lng_Every_HoursForms,
                                             lng_Every_DaysForms, lng_Every_WeeksForms};
    // An index outside the five keys, negative or 5 and up, returns designText instead of reading
    // past the table.
    if (unit < 0 || unit >= int(std::size(kUnits)))
        return designText;
    return formOr(kUnits[unit], count, designText);
}

QString PostponeText(qint64 minutes, const QString &itemCaption) {
    const char *formsKey = lng_Postpone_MinForms;
    qint64 count = minutes;
    // Days are tested before hours because every multiple of 1440 is also a multiple of 60. For
    // example, 2880 minutes gives 2 days, 180 gives 3 hours, and 90 stays 90 minutes. Zero and
    // negative values keep the minute forms.
    if (minutes > 0 && minutes % kMinutesPerDay == 0) {
        formsKey = lng_Postpone_DaysForms;
        count = minutes / kMinutesPerDay;
    } else if (minutes > 0 && minutes % kMinutesPerHour == 0) {
        formsKey = lng_Postpone_HoursForms;
        count = minutes / kMinutesPerHour;
    }
    const QString after = RuntimeStrings::text(lng_After);
    const QString forms = RuntimeStrings::phrase(formsKey);
    // Without forms for the chosen unit, the caption is appended whole after the "after" word.
    if (forms.isEmpty())
        return after + QLatin1Char(' ') + itemCaption;
    const QString delay = CountedWord(forms, LoadedPluralRule(), count);
    // When the file has no lng_Postpone_After pattern, the counted word simply follows the "after"
    // text and a space.
    return RuntimeStrings::phraseOr(lng_Postpone_After, {delay}, after + QLatin1Char(' ') + delay);
}

QString ImportMoreText(qint64 count) {
    const QString forms = RuntimeStrings::phrase(lng_Import_More_Forms);
    // A form that fails IsValidTemplate for one argument sends the count into the plain
    // lng_Import_More text instead, and so does a file without forms.
    if (forms.isEmpty() || !IsValidTemplate(PluralForm(forms, LoadedPluralRule(), count), 1))
        return RuntimeStrings::text(lng_Import_More).arg(count);
    return CountedWord(forms, LoadedPluralRule(), count);
}

QString UpTimeText(qint64 seconds) {
    // Negative seconds clamp to zero. Example: 90061 s gives 1501 minutes, which is 1 day;
    // (1501/60)%24 = 1 and 1501%60 = 1, so the fallback reads "Up 1d 01:01".
    const qint64 minutes = qMax<qint64>(0, seconds) / 60;
    const qint64 days = minutes / kMinutesPerDay;
    const QString hm = twoDigits((minutes / kMinutesPerHour) % 24) + QLatin1Char(':') + twoDigits(minutes % 60);
    if (days > 0)
        return RuntimeStrings::phraseOr(lng_Clock_Up_Days, {QString::number(days), hm},
                                        QStringLiteral("Up %1d %2").arg(days).arg(hm));
    return RuntimeStrings::phraseOr(lng_Clock_Up_Time, {hm}, QStringLiteral("Up ") + hm);
}

QString MemoryLoadText(int percent) {
    return RuntimeStrings::phraseOr(lng_Clock_Memory, {QString::number(percent)},
                                    QStringLiteral("Mem %1%").arg(percent));
}

} // namespace tikvane

/*
 * Chooses the locale used for shown dates and names, and derives trimmed date and time patterns
 * from locale formats. ApplyDisplayLocale installs LanguageLocale's result as Qt's default locale,
 * and DisplayFirstDayOfWeek later compares that default with the system locale. The format helpers
 * remove fields with regular expressions and fall back to fixed patterns when too little is left.
 */
#include "displaylocale.h"

#include "platform/systemlocale.h"

#include <QRegularExpression>

namespace tikvane {

namespace {

bool speaksSameLanguage(const QLocale &a, const QLocale &b) { return a.language() == b.language(); }

// The weekday field with what joins it to the rest ("dddd, ").
const QRegularExpression &weekdayField() {
    static const QRegularExpression re(QStringLiteral("\\s*d{4}[,.]?\\s*"));
    return re;
}

// The year field with its separator before and its quoted word after
// (", yyyy", " yyyy 'г'.").
const QRegularExpression &yearField() {
    static const QRegularExpression re(QStringLiteral("[,\\s]*y+(\\s*'[^']*'\\.?)?"));
    return re;
}

} // namespace

QLocale LanguageLocale(const QString &languageCode, const QLocale &system) {
    const QString code = languageCode.trimmed();
    if (code.isEmpty())
        return system;
    const QLocale wanted(code);
    // A code Qt cannot map yields the C language. Like a code for the system's own language, it
    // keeps the system locale, so that locale's country settings survive.
    if (wanted.language() == QLocale::C || speaksSameLanguage(wanted, system))
        return system;
    return wanted;
}

void ApplyDisplayLocale(const QString &languageCode) { QLocale::setDefault(LanguageLocale(languageCode)); }

int DisplayFirstDayOfWeek() {
    if (speaksSameLanguage(QLocale(), QLocale::system())) {
        // A result of 0 from FirstDayOfWeek means the platform could not tell, so the default
        // locale's day is used instead.
        if (const int day = FirstDayOfWeek())
            return day;
    }
    return int(QLocale().firstDayOfWeek());
}

QString DisplayTimeFormat() { return QLocale::system().timeFormat(QLocale::ShortFormat); }

QString HoursAndMinutes(QString format) {
    static const QRegularExpression kSecondsAndZone(QStringLiteral("[.:]?s+|\\s*t+"));
    // Example: "HH:mm:ss" becomes "HH:mm", and "h:mm:ss AP t" loses ":ss" and " t" to become "h:mm
    // AP".
    return format.remove(kSecondsAndZone).trimmed();
}

QString LongDateFormat(const QLocale &locale) {
    QString format = locale.dateFormat(QLocale::LongFormat);
    format.remove(weekdayField());
    format = format.trimmed();
    // If removing the weekday left no day or month field, the fixed "d MMMM yyyy" pattern is used.
    return format.contains(QLatin1Char('d')) && format.contains(QLatin1Char('M')) ? format
                                                                                    : QStringLiteral("d MMMM yyyy");
}

QString DayMonthFormat(const QLocale &locale) {
    QString format = LongDateFormat(locale);
    // Works from the weekday-free long format. For example, "MMMM d, yyyy" loses ", yyyy" and
    // becomes "MMMM d"; any pattern still holding a year afterwards falls back to "d MMMM".
    format.remove(yearField());
    format = format.trimmed();
    return format.contains(QLatin1Char('d')) && format.contains(QLatin1Char('M')) && !format.contains(QLatin1Char('y'))
               ? format
               : QStringLiteral("d MMMM");
}

} // namespace tikvane

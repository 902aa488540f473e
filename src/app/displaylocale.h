#pragma once
// The locale of the dates, month and weekday names the windows show: the
// chosen language's, not the system's. When the system already speaks that
// language its own locale is kept (its country's week and formats); the
// 12- or 24-hour form of times always stays the system's.
//
//   ApplyDisplayLocale(QStringLiteral("de"));   // QLocale() is now German
//   DisplayTimeFormat()                          // "h:mm AP" on a US system

#include <QLocale>
#include <QString>

namespace tikvane {

// The locale for a language code ("de", "ru", "pt_BR"); the system locale
// for an empty or unknown code, or when the system speaks that language.
QLocale LanguageLocale(const QString &languageCode, const QLocale &system = QLocale::system());

// Makes LanguageLocale(languageCode) the default locale (QLocale()).
void ApplyDisplayLocale(const QString &languageCode);

// First day of the week shown, 1 Monday .. 7 Sunday: the system's own
// setting while the shown language is the system's, otherwise the shown
// locale's; 0 when neither can tell.
int DisplayFirstDayOfWeek();

// The system's short time format (its 12- or 24-hour form), for the shown locale.
QString DisplayTimeFormat();
// A time format without seconds and zone: some locales' short format has
// them ("HH:mm:ss" in the C locale), which a due time never needs.
QString HoursAndMinutes(QString format);

// A long date without the weekday ("d. MMMM yyyy", "MMMM d, yyyy").
QString LongDateFormat(const QLocale &locale);
// Day and month as a date in running text ("14. MMMM", "d MMMM", "MMMM d").
QString DayMonthFormat(const QLocale &locale);

} // namespace tikvane

#pragma once
// Date-times as the user reads them: the locale's short date, a blank and
// its long time, the time left out at exactly midnight. "LastSync" and
// "NextSync" are stored this way and read back with the same rules.

#include "common/datetime.h"

#include <QLocale>
#include <QString>
#include <optional>

namespace tikvane {

QString DateTimeToLocaleText(TDateTime value, const QLocale &locale = QLocale::system());
std::optional<TDateTime> LocaleTextToDateTime(const QString &text, const QLocale &locale = QLocale::system());

// The formats used above: the short date with a four-digit year (a
// two-digit one would not read back), the long time without a zone name.
QString LocaleShortDateFormat(const QLocale &locale);
// A date and time as the windows show it: the shown language's date, the
// system's 12- or 24-hour time (stored values keep the system's text above).
QString DateTimeToDisplayText(TDateTime value);
QString LocaleLongTimeFormat(const QLocale &locale);

} // namespace tikvane

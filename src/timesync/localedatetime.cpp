/*
 * Converts TDateTime values to and from locale text using the formats from LocaleShortDateFormat
 * and LocaleLongTimeFormat. Stored values therefore parse back with the same formats they were
 * written with.
 */
#include "localedatetime.h"

#include <QRegularExpression>

namespace tikvane {

QString LocaleShortDateFormat(const QLocale &locale) {
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // A short format such as "M/d/yy" becomes "M/d/yyyy"; every run of y letters is widened.
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QRegularExpression(QStringLiteral("y+")), QStringLiteral("yyyy"));
    return format;
}

QString LocaleLongTimeFormat(const QLocale &locale) {
    QString format = locale.timeFormat(QLocale::LongFormat);
    // Drop the zone ("t", "tt", ...) outside quoted text.
    QString out;
    bool quoted = false;
    // The quote character itself is kept, so quoted text and its quotes pass through unchanged.
    // For "HH:mm:ss t" the result is "HH:mm:ss", once simplified() trims the trailing blank.
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        out += c;
    }
    return out.simplified();
}

QString DateTimeToLocaleText(TDateTime value, const QLocale &locale) {
    const QDateTime dt = ToQDateTime(value);
    QString text = locale.toString(dt.date(), LocaleShortDateFormat(locale));
    if (dt.time() != QTime(0, 0))
        text += QLatin1Char(' ') + locale.toString(dt.time(), LocaleLongTimeFormat(locale));
    return text;
}

QString DateTimeToDisplayText(TDateTime value) {
    const QLocale shown;
    const QDateTime dt = ToQDateTime(value);
    QString text = shown.toString(dt.date(), LocaleShortDateFormat(shown));
    if (dt.time() != QTime(0, 0))
        text += QLatin1Char(' ') + shown.toString(dt.time(), LocaleLongTimeFormat(QLocale::system()));
    return text;
}

std::optional<TDateTime> LocaleTextToDateTime(const QString &text, const QLocale &locale) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QString dateFormat = LocaleShortDateFormat(locale);
    // The date-and-time form is tried first. Text holding only a date then reads as midnight,
    // which matches the writers leaving out midnight's time.
    const QDateTime full = locale.toDateTime(trimmed, dateFormat + QLatin1Char(' ') + LocaleLongTimeFormat(locale));
    if (full.isValid())
        return FromQDateTime(full);
    const QDate date = locale.toDate(trimmed, dateFormat);
    if (date.isValid())
        return FromQDateTime(QDateTime(date, QTime(0, 0)));
    return std::nullopt;
}

} // namespace tikvane

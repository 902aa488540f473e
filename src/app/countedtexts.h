#pragma once
// Texts that put a number before a word, in the loaded language: the word
// takes the plural form the language's rule gives for that number when the
// language file holds the word's forms; a file without them gets the texts
// built as before, from the words it does hold.
//
//   RegularUnitText(ruDays, 21, QStringLiteral("дн."))    // "день"
//   PostponeText(2880, QStringLiteral("2 Tage"))          // "In 2 Tagen"

#include "wordforms.h"

#include <QString>

namespace tikvane {

// The plural rule the language file names (English rules without one).
PluralRule LoadedPluralRule();

// The words after the hourly alarm's minutes; `designText` without forms.
QString HourlyMinutesText(qint64 minutes, const QString &designText);
// The name of a regular alarm's unit (0 seconds .. 4 weeks) after `count`;
// `designText` (the list's own item) without forms.
QString RegularUnitText(int unit, qint64 count, const QString &designText);
// The popup's snooze button after a delay was picked: "In 2 Tagen". Whole
// days and hours count in those units; `itemCaption` is the picked item's
// text, used as it stands when the file has no forms for that unit.
QString PostponeText(qint64 minutes, const QString &itemCaption);
// The import question's line for the program actions not listed.
QString ImportMoreText(qint64 count);
// The taskbar clock's system up-time and memory-load lines.
QString UpTimeText(qint64 seconds);
QString MemoryLoadText(int percent);

} // namespace tikvane

#pragma once
// What the program needs to know of the user's locale: the interface
// language as a Windows language identifier (the language rules and the
// Russian-interface test are written in those), the 12-hour default of the
// taskbar clock and the first day of the week.

#include <QString>

namespace tikvane {

inline constexpr int kLangRussian = 0x0419;      // 1049
inline constexpr int kLangUkrainian = 0x0422;    // 1058
inline constexpr int kLangBelarusian = 0x0423;   // 1059

// The language identifier of the user's interface language; 0 when unknown.
int UserDefaultUILanguage();

// Maps a POSIX locale name ("ru_UA.UTF-8", "zh_TW", "sr@latin", "de") to a
// Windows language identifier; 0 when the language is not known.
int LanguageIdFromLocaleName(const QString &localeName);

// The interface language's locale name from the environment, the way
// gettext picks it: LANGUAGE (first entry) unless the locale is C/POSIX,
// then LC_ALL, LC_MESSAGES, LANG.
QString UiLocaleNameFromEnvironment();

// True when the user's time format shows an AM/PM designator.
bool LocaleUses12Hour();
// Decision behind LocaleUses12Hour: a non-empty AM text that the time
// format actually uses (a 12-hour field %I, %l or %r).
bool Uses12Hour(const QByteArray &amText, const QByteArray &timeFormat);

// First day of the user's week, 1 = Monday ... 7 = Sunday; 0 when unknown.
int FirstDayOfWeek();
// From glibc's LC_TIME data: "week" base day (19971130 is a Sunday,
// 19971201 a Monday) and "first_weekday" (1 = the base day).
int FirstDayFromLocaleData(int weekBaseDay, int firstWeekday);

} // namespace tikvane

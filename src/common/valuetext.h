#pragma once
// Reading and writing the value kinds of the program's INI files.

#include <QByteArray>
#include <QString>
#include <optional>

namespace tikvane {

// Signed 32-bit integer: optional sign, decimal digits, or hexadecimal after
// "$" or "0x"/"0X". Anything else (blanks inside, overflow, trailing text)
// is not an integer.
std::optional<qint32> ParseInteger(QByteArrayView text);
qint32 ParseIntegerOr(QByteArrayView text, qint32 fallback);

// A date-time or other floating value: "." as decimal separator. A store
// written under a locale with a decimal comma is accepted too.
std::optional<double> ParseFloat(QByteArrayView text);

// General format with at most 15 significant digits and no exponent for
// everyday magnitudes: 45000.5 -> "45000.5", 0 -> "0".
QByteArray FormatFloatGeneral(double value);

// Cuts a text to at most `limit` characters without splitting a character.
QString CutToLength(const QString &text, int limit = 255);

} // namespace tikvane

#include "valuetext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace tikvane {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The plain decimals the program writes ("47484.2916666667", "0", "1,5"),
// at most 15 digits with an optional sign: the digits as an integer and
// the power of ten are both exact, so one division rounds as the full
// parser would. Anything else is left to it.
std::optional<double> ParsePlainDecimal(QByteArrayView text) {
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char *p = text.data();
    const char *end = p + text.size();
    const bool negative = p != end && *p == '-';
    if (p != end && (*p == '-' || *p == '+'))
        ++p;
    quint64 digits = 0;
    int count = 0;
    int fractionDigits = -1;   // -1 until the separator
    for (; p != end; ++p) {
        if (IsDigit(*p)) {
            if (++count > 15)
                return std::nullopt;
            digits = digits * 10 + quint64(*p - '0');
            fractionDigits += fractionDigits >= 0;
        } else if ((*p == '.' || *p == ',') && fractionDigits < 0 && count > 0) {
            fractionDigits = 0;
        } else {
            return std::nullopt;
        }
    }
    if (count == 0 || fractionDigits == 0)
        return std::nullopt;
    const double value = double(digits) / kPowersOfTen[std::max(fractionDigits, 0)];
    return negative ? -value : value;
}

// The value through a reference: an optional built and read back on the
// stack stalled the store's load, which reads some 35 numbers per alarm.
bool ReadInteger(QByteArrayView text, qint32 &value) {
    // Most stored numbers are a digit or two: no sign or prefix to look for.
    if (!text.isEmpty() && text.size() <= 9 && std::all_of(text.begin(), text.end(), IsDigit)) {
        value = 0;
        for (char c : text)
            value = value * 10 + (c - '0');
        return true;
    }
    const char *p = text.data();
    const char *end = p + text.size();
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    int base = 10;
    if (p != end && *p == '$') {
        base = 16;
        ++p;
    } else if (end - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        base = 16;
        p += 2;
    }
    if (p == end)
        return false;
    quint64 digits = 0;
    const auto [last, ec] = std::from_chars(p, end, digits, base);
    if (ec != std::errc() || last != end)
        return false;
    if (base == 16) {
        // Hexadecimal covers the full 32-bit pattern ($FFFFFFFF is -1).
        if (digits > 0xFFFFFFFFull)
            return false;
        const auto bits = qint32(quint32(digits));
        value = negative ? qint32(0u - quint32(bits)) : bits;
        return true;
    }
    if (negative ? digits > 0x80000000ull : digits > 0x7FFFFFFFull)
        return false;
    value = negative ? qint32(-qint64(digits)) : qint32(digits);
    return true;
}

} // namespace

std::optional<qint32> ParseInteger(QByteArrayView text) {
    qint32 value = 0;
    return ReadInteger(text, value) ? std::optional<qint32>(value) : std::nullopt;
}

qint32 ParseIntegerOr(QByteArrayView text, qint32 fallback) {
    qint32 value = 0;
    return ReadInteger(text, value) ? value : fallback;
}

std::optional<double> ParseFloat(QByteArrayView text) {
    if (text.isEmpty() || text.size() > 64)
        return std::nullopt;
    if (const auto plain = ParsePlainDecimal(text))
        return plain;
    // A copy on the stack: a store's load parses several per alarm.
    char copy[64];
    std::copy(text.begin(), text.end(), copy);
    const char *begin = copy;
    const char *end = begin + text.size();
    if (std::find(begin, end, '.') == end)
        std::replace(copy, copy + text.size(), ',', '.');
    if (*begin == '+')
        ++begin;
    double value = 0;
    const auto [last, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || last != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QByteArray FormatFloatGeneral(double value) {
    if (value == 0 || !std::isfinite(value))
        return "0";
    char buf[64];
    // Round to 15 significant digits first; the exponent of the rounded value
    // decides between plain and scientific notation.
    std::snprintf(buf, sizeof buf, "%.14e", value);
    const char *e = std::strchr(buf, 'e');
    const int exponent = std::atoi(e + 1);
    QByteArray out;
    if (exponent >= -5 && exponent < 15) {
        std::snprintf(buf, sizeof buf, "%.*f", std::max(0, 14 - exponent), value);
        out = buf;
        if (out.contains('.')) {
            while (out.endsWith('0'))
                out.chop(1);
            if (out.endsWith('.'))
                out.chop(1);
        }
    } else {
        QByteArray mantissa(buf, int(e - buf));
        while (mantissa.endsWith('0'))
            mantissa.chop(1);
        if (mantissa.endsWith('.'))
            mantissa.chop(1);
        out = mantissa + "E" + (exponent < 0 ? "-" : "") + QByteArray::number(std::abs(exponent));
    }
    if (out == "-0")
        out = "0";
    return out;
}

QString CutToLength(const QString &text, int limit) {
    if (text.size() <= limit)
        return text;
    int cut = limit;
    if (cut > 0 && text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut);
}

} // namespace tikvane

#include "valuetext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace tikvane {

std::optional<qint32> ParseInteger(QByteArrayView text) {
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
        return std::nullopt;
    quint64 value = 0;
    const auto [last, ec] = std::from_chars(p, end, value, base);
    if (ec != std::errc() || last != end)
        return std::nullopt;
    if (base == 16) {
        // Hexadecimal covers the full 32-bit pattern ($FFFFFFFF is -1).
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
        const auto bits = qint32(quint32(value));
        return negative ? qint32(0u - quint32(bits)) : bits;
    }
    if (negative ? value > 0x80000000ull : value > 0x7FFFFFFFull)
        return std::nullopt;
    return negative ? qint32(-qint64(value)) : qint32(value);
}

qint32 ParseIntegerOr(QByteArrayView text, qint32 fallback) {
    return ParseInteger(text).value_or(fallback);
}

std::optional<double> ParseFloat(QByteArrayView text) {
    if (text.isEmpty() || text.size() > 64)
        return std::nullopt;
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

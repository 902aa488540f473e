/*
 * Checks the helpers that turn config values to and from text: integers in decimal and in the "$"
 * and "0x" hex forms, floats in general format, float parsing that also takes a decimal comma, and
 * cutting text by length. ParseIntegerOr must match ParseInteger, falling back to its default
 * where nothing is read. Float parsing is compared bit for bit against a std::from_chars reference
 * over fixed edge cases and seeded random decimals.
 */
#include "common/valuetext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>

using namespace tikvane;

TEST(ValueText, IntegerForms) {
    struct Case { const char *text; std::optional<qint32> value; };
    const Case cases[] = {
        {"0", 0}, {"42", 42}, {"-7", -7}, {"+5", 5}, {"$1F", 31}, {"0x1f", 31}, {"0X10", 16},
        {"2147483647", 2147483647}, {"-2147483648", qint32(-2147483647 - 1)}, {"$FFFFFFFF", -1},
        {"2147483648", std::nullopt}, {"", std::nullopt}, {"12a", std::nullopt}, {"1 2", std::nullopt},
        {"0x", std::nullopt}, {"$", std::nullopt}, {"-", std::nullopt}, {"4.5", std::nullopt},
        {"999999999", 999999999}, {"0999999999", 999999999}, {"007", 7}, {"9999999999", std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ParseInteger(c.text), c.value) << c.text;
        // 12345 stands for the default, so every case without a value must come back as 12345.
        EXPECT_EQ(ParseIntegerOr(c.text, 12345), c.value.value_or(12345)) << c.text;
    }
}

TEST(ValueText, FloatGeneralFormat) {
    struct Case { double value; const char *text; };
    const Case cases[] = {
        {0, "0"}, {45000.5, "45000.5"}, {1, "1"}, {-2.25, "-2.25"},
        {45000.0 + 1.0 / 3.0, "45000.3333333333"}, {1.0 / 86400.0, "0.0000115740740740741"},
        {1e-7, "1E-7"}, {1e20, "1E20"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatFloatGeneral(c.value), QByteArray(c.text)) << c.value;
}

TEST(ValueText, FloatReadsBackAndAcceptsDecimalComma) {
    for (double v : {0.0, 45000.5, 44986.4270833333, 1.0 / 86400.0, 1e-7})
        EXPECT_NEAR(*ParseFloat(FormatFloatGeneral(v)), v, std::abs(v) * 1e-14 + 1e-20);
    EXPECT_DOUBLE_EQ(*ParseFloat("45000,5"), 45000.5);
    EXPECT_FALSE(ParseFloat("abc"));
    EXPECT_FALSE(ParseFloat("1.2.3"));
    EXPECT_FALSE(ParseFloat(""));
    EXPECT_FALSE(ParseFloat("nan"));
}

// Short plain decimals take a quicker way than other forms: both must read
// every text to the same double, to the last bit.
TEST(ValueText, FloatReadsPlainDecimalsExactlyAsTheFullParser) {
    // Like ParseFloat, the reference takes a comma as the point only when no dot is present, so
    // "1,2.5" fails. It drops one leading '+', which from_chars would refuse, and rejects leftover
    // text and non-finite results such as "nan".
    auto reference = [](std::string text) -> std::optional<double> {
        if (text.find('.') == std::string::npos)
            std::replace(text.begin(), text.end(), ',', '.');
        if (!text.empty() && text.front() == '+')
            text.erase(0, 1);
        double value = 0;
        const auto [last, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec != std::errc() || last != text.data() + text.size() || !std::isfinite(value))
            return std::nullopt;
        return value;
    };
    auto same = [](std::optional<double> a, std::optional<double> b) {
        // memcmp compares the bits, so -0 and 0 count as different where == would call them equal.
        return a.has_value() == b.has_value() && (!a || std::memcmp(&*a, &*b, sizeof(double)) == 0);
    };
    const char *edges[] = {
        "0", "-0", "+0", "0.1", "47484.2916666667", "999999999999999", "1000000000000000",
        "123456789012345.6", "0.000000000000001", "9.99999999999999", "1,5", "-1,25", "1,2.5", ".5", "5.",
        "-", "+", ".", ",", "--1", "1e5", "1.5e-3", " 1", "1 ", "00000000000000001", "0x10", "1..2",
    };
    for (const char *text : edges)
        EXPECT_TRUE(same(ParseFloat(text), reference(text))) << text;
    // The fixed seed makes the same 100000 texts come up on every run.
    std::mt19937_64 random(20261214);
    for (int i = 0; i < 100000; ++i) {
        std::string text = random() % 4 == 0 ? "-" : "";
        const int whole = 1 + int(random() % 9);
        // A fraction of zero digits adds no separator, giving plain integers too; one separator in
        // eight is a comma.
        const int fraction = int(random() % 10);
        for (int d = 0; d < whole; ++d)
            text += char('0' + random() % 10);
        if (fraction) {
            text += random() % 8 == 0 ? ',' : '.';
            for (int d = 0; d < fraction; ++d)
                text += char('0' + random() % 10);
        }
        ASSERT_TRUE(same(ParseFloat(QByteArrayView(text.data(), qsizetype(text.size()))), reference(text))) << text;
    }
}

TEST(ValueText, CutNeverSplitsACharacter) {
    QString text(254, QLatin1Char('a'));
    // This character lies outside the basic plane, so UTF-16 needs two units for it, making 256
    // units in all.
    text += QString::fromUtf8("\xF0\x9F\x98\x80");   // one character, two UTF-16 units
    ASSERT_EQ(text.size(), 256);
    // 254 shows the whole pair is dropped rather than cutting between its two halves.
    EXPECT_EQ(CutToLength(text).size(), 254);
    EXPECT_EQ(CutToLength(QStringLiteral("short")), QStringLiteral("short"));
}

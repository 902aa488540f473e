#include "common/valuetext.h"

#include <gtest/gtest.h>

using namespace tikvane;

TEST(ValueText, IntegerForms) {
    struct Case { const char *text; std::optional<qint32> value; };
    const Case cases[] = {
        {"0", 0}, {"42", 42}, {"-7", -7}, {"+5", 5}, {"$1F", 31}, {"0x1f", 31}, {"0X10", 16},
        {"2147483647", 2147483647}, {"-2147483648", qint32(-2147483647 - 1)}, {"$FFFFFFFF", -1},
        {"2147483648", std::nullopt}, {"", std::nullopt}, {"12a", std::nullopt}, {"1 2", std::nullopt},
        {"0x", std::nullopt}, {"$", std::nullopt}, {"-", std::nullopt}, {"4.5", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ParseInteger(c.text), c.value) << c.text;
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

TEST(ValueText, CutNeverSplitsACharacter) {
    QString text(254, QLatin1Char('a'));
    text += QString::fromUtf8("\xF0\x9F\x98\x80");   // one character, two UTF-16 units
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(CutToLength(text).size(), 254);
    EXPECT_EQ(CutToLength(QStringLiteral("short")), QStringLiteral("short"));
}

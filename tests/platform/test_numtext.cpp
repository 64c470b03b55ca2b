/*
 * Tests the number-text conversions. They cover general-format writing of doubles and currency,
 * and a check of which texts that format would write back unchanged. They also cover integer and
 * float reading with a given or locale separator, and Format's substitution. Writing and reading
 * are checked against each other, so a text that FloatToStrGeneral writes must read back to its
 * value.
 */
#include "platform/numtext.h"
#include "platform/sysutils.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <random>
#include <string>

using namespace zv;

TEST(FloatToStrGeneral, FormatsLikeTheFramework) {
    // The general format keeps 15 significant digits, so 1/3 gives fifteen threes and
    // 999999999999999.9 rounds up to 1E15. From 1E15 up and below 0.00001 it switches to an
    // exponent with no plus sign or leading zeros, for example 0.0000015 as 1.5E-6.
    const struct {
        double Value;
        const char *Text;
    } Cases[] = {
        {0, "0"},
        {0.1, "0.1"},
        {-2.5, "-2.5"},
        {1e20, "1E20"},
        {1e15, "1E15"},
        {999999999999999.9, "1E15"},
        {123456789012345, "123456789012345"},
        {0.00001, "0.00001"},
        {0.0000015, "1.5E-6"},
        {-1.5e-7, "-1.5E-7"},
        {100, "100"},
        {45000.5, "45000.5"},
        {1.0 / 3, "0.333333333333333"},
        {2e-300, "2E-300"},
    };
    for (const auto &C : Cases)
        EXPECT_EQ(FloatToStrGeneral(C.Value), QString::fromLatin1(C.Text)) << C.Text;
    EXPECT_EQ(FloatToStrGeneral(2.5, u','), QStringLiteral("2,5"));
}

TEST(FloatToStrGeneral, WritesBackTheTextsItsShortcutTakes) {
    // A text is taken only in the form the general format writes. That means no leading or
    // trailing zeros, a digit before any point, no exponent, at most 15 significant digits and
    // nothing below 0.00001. Zero in any spelling is never taken.
    const struct {
        const char *Text;
        bool Taken;
    } Cases[] = {{"319.28", true},
                 {"-0.5", true},
                 {"0.00001", true},
                 {"123456789012345", true},
                 {"12345678.9012345", true},
                 {"1200", true},
                 {"0.000001", false},
                 {"1234567890123456", false},
                 {"1.2345678901234567", false},
                 {"0", false},
                 {"-0", false},
                 {"2.50", false},
                 {"007", false},
                 {"1e5", false},
                 {".5", false}};
    for (const auto &C : Cases) {
        const QString Text = QString::fromLatin1(C.Text);
        EXPECT_EQ(IsGeneralFloatText(Text), C.Taken) << C.Text;
    }
    // Every text taken is the general text of the number it reads as.
    std::mt19937 Random(20261214);
    int Taken = 0;
    for (int I = 0; I < 100000; ++I) {
        std::string Text = Random() % 2 ? "-" : "";
        const int IntDigits = int(Random() % 17), FracDigits = int(Random() % 18);
        Text += IntDigits == 0 ? '0' : char('1' + Random() % 9);
        for (int D = 1; D < IntDigits; ++D)
            Text += char('0' + Random() % 10);
        if (FracDigits > 0) {
            Text += '.';
            const int Zeros = int(Random() % 7);
            for (int D = 0; D < FracDigits; ++D)
                Text += char(D < Zeros ? '0' : '0' + Random() % 10);
        }
        const QString Q = QString::fromStdString(Text);
        if (!IsGeneralFloatText(Q))
            continue;
        ++Taken;
        // ASSERT stops at the first mismatch instead of reporting thousands of them.
        ASSERT_EQ(FloatToStrGeneral(std::strtod(Text.c_str(), nullptr)), Q);
    }
    // More than 10000 taken texts show that the generator really reaches the shortcut.
    EXPECT_GT(Taken, 10000);
}

TEST(CurrToStrGeneral, DropsTrailingZeros) {
    EXPECT_EQ(CurrToStrGeneral(Currency::FromDouble(2.50)), QStringLiteral("2.5"));
    EXPECT_EQ(CurrToStrGeneral(Currency::FromDouble(-0.0001)), QStringLiteral("-0.0001"));
    EXPECT_EQ(CurrToStrGeneral(Currency::FromDouble(7)), QStringLiteral("7"));
    // Currency keeps four decimal places as an integer scaled by 10000, so 1.5 is 15000 and
    // -0.0001 is the smallest step.
    EXPECT_EQ(Currency::FromDouble(1.5).Scaled, 15000);
}

TEST(StrToInt, AcceptsOnlyTheFrameworksSyntax) {
    const struct {
        const char *Text;
        bool Ok;
        int Value;
    } Cases[] = {
        {" 12", true, 12},        {"+5", true, 5},    {"-2147483648", true, -2147483647 - 1},
        {"$FF", true, 255},       {"0x10", true, 16}, {"$FFFFFFFF", true, -1},
        {"12 ", false, 0},        {"", false, 0},     {"-", false, 0},
        {"2147483648", false, 0}, {"1.5", false, 0},  {"\t1", false, 0},
    };
    // Leading blanks are skipped, but tabs and trailing blanks are not. $ and 0x read hex, and
    // $FFFFFFFF gives -1 as a 32-bit pattern, while the decimal 2147483648 is past the range and
    // refused.
    for (const auto &C : Cases) {
        int V = 0;
        EXPECT_EQ(TryStrToInt(QString::fromLatin1(C.Text), V), C.Ok) << C.Text;
        if (C.Ok) {
            EXPECT_EQ(V, C.Value) << C.Text;
        }
    }
    try {
        StrToInt(QStringLiteral("x1"));
        FAIL();
    } catch (const EConvertError &E) {
        EXPECT_EQ(E.Message(), QStringLiteral("'x1' is not a valid integer value"));
    }
}

// Digits past the limit are refused even where the product would wrap round 64 bits.
TEST(StrToInt64, RefusesTextsBeyondItsRange) {
    const struct {
        const char *Text;
        bool Ok;
        qint64 Value;
    } Cases[] = {
        {"9223372036854775807", true, 9223372036854775807LL},
        {"-9223372036854775808", true, -9223372036854775807LL - 1},
        {"9223372036854775808", false, 0},
        {"18446744073709551620", false, 0},
        {"-18446744073709551620", false, 0},
        {"$1000000000000000F", false, 0},
    };
    // $1000000000000000F has 17 hex digits, one more than 64 bits hold.
    for (const auto &C : Cases) {
        qint64 V = 0;
        EXPECT_EQ(TryStrToInt64(QString::fromLatin1(C.Text), V), C.Ok) << C.Text;
        if (C.Ok) {
            EXPECT_EQ(V, C.Value) << C.Text;
        }
    }
}

TEST(StrToFloat, ReadsWithTheGivenSeparator) {
    const struct {
        const char *Text;
        QChar Sep;
        bool Ok;
        double Value;
    } Cases[] = {
        {"1.5", u'.', true, 1.5},
        {" -2.5e3 ", u'.', true, -2500},
        {"1E20", u'.', true, 1e20},
        {"1.5E-6", u'.', true, 1.5e-6},
        {".5", u'.', true, 0.5},
        {"1,5", u',', true, 1.5},
        {"1,5", u'.', false, 0},
        {"1,000.5", u'.', false, 0},
        {"", u'.', false, 0},
        {" ", u'.', false, 0},
        {"e5", u'.', false, 0},
        {"1e", u'.', false, 0},
        {"1e999", u'.', false, 0},
        {"1.79769313486233E308", u'.', false, 0},
        {"1.79769313486232E308", u'.', true, std::numeric_limits<double>::max()},
        {"-1.79769313486232E308", u'.', true, -std::numeric_limits<double>::max()},
    };
    // Blanks around the number and a leading point are allowed. Thousands separators, a separator
    // other than the given one, a bare exponent and out-of-range values are not.
    // 1.79769313486233E308 lies beyond the largest double and is refused, while ...232E308, the
    // largest double rounded to 15 digits, reads as that double within EXPECT_DOUBLE_EQ's
    // tolerance.
    for (const auto &C : Cases) {
        double V = 0;
        EXPECT_EQ(TryStrToFloat(QString::fromLatin1(C.Text), V, C.Sep), C.Ok) << C.Text;
        if (C.Ok) {
            EXPECT_DOUBLE_EQ(V, C.Value) << C.Text;
        }
    }
    EXPECT_THROW(StrToFloat(QStringLiteral("abc")), EConvertError);
}

TEST(StrToFloat, ReadsBackWhatTheGeneralFormatWritesForTheLargestValues) {
    for (const double Value : {std::numeric_limits<double>::max(), 1.7976931348623155e308,
                               -std::numeric_limits<double>::max()}) {
        // These are the texts the general format writes near the top of the range, and reading
        // them must not fail as an overflow.
        const QString Text = FloatToStrGeneral(Value, u'.');
        double Read = 0;
        ASSERT_TRUE(TryStrToFloat(Text, Read, u'.')) << Text.toStdString();
        EXPECT_DOUBLE_EQ(Read, Value) << Text.toStdString();
    }
}

TEST(UserLocale, FollowsTheDefaultLocale) {
    // With German as the default locale, the user functions write and read a comma.
    TLocaleGuard German(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FloatToStrUser(45000.5), QStringLiteral("45000,5"));
    EXPECT_DOUBLE_EQ(StrToFloatUser(QStringLiteral("45000,5")), 45000.5);
}

TEST(Format, SubstitutesInOrder) {
    // %x writes upper-case hex and %% a single percent sign, while too few arguments raise
    // EConvertError.
    EXPECT_EQ(Format("'%s' is %d%%, %x", {QStringLiteral("a"), 5, 255}),
              QStringLiteral("'a' is 5%, FF"));
    EXPECT_THROW(Format("%s %s", {1}), EConvertError);
    EXPECT_EQ(EListError::OutOfBounds(7).Message(), QStringLiteral("List index out of bounds (7)"));
}

#include "core/common/TextUtils.h"
#include "core/common/Errors.h"
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace korvex;

TEST(TextUtils, ZeroPadPadsOrCutsToTheWidth)
{
    EXPECT_EQ(ZeroPad(7, 2), u"07");
    EXPECT_EQ(ZeroPad(5, 4), u"0005");
    EXPECT_EQ(ZeroPad(12345, 4), u"1234");
    EXPECT_EQ(ZeroPad(12, 2), u"12");
    EXPECT_EQ(ZeroPad(0, 0), u"");
}

TEST(TextUtils, SplitTextKeepsEmptyPieces)
{
    const QString semi = QStringLiteral(";");
    EXPECT_EQ(SplitText(QStringLiteral("a;;b"), semi),
              (QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")}));
    EXPECT_EQ(SplitText(QStringLiteral("a;"), semi), (QStringList{QStringLiteral("a"), QString()}));
    EXPECT_EQ(SplitText(QString(), semi), QStringList{QString()});
    EXPECT_EQ(SplitText(QStringLiteral("a;\r\nb;\r\n"), QStringLiteral(";\r\n")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QString()}));
}

TEST(TextUtils, CapitalizeFirstAndCurrencySymbol)
{
    EXPECT_EQ(CapitalizeFirst(QString()), u"");
    EXPECT_EQ(CapitalizeFirst(QStringLiteral("mONDAY")), u"Monday");
    const std::pair<const char16_t*, QString> signs[] = {
        {u"usd", QStringLiteral("$")},      {u"RMB", QStringLiteral("\uFFE5")}, {u"Pound", QStringLiteral("\uFFE1")},
        {u"eur", QStringLiteral("\u20AC")}, {u"chf", QStringLiteral("CHF")},    {u"", QString()},
    };
    for (const auto& [code, sign] : signs)
        EXPECT_EQ(CurrencySymbol(QString::fromUtf16(code)), sign) << QString::fromUtf16(code).toStdString();
}

TEST(TextUtils, IsValidIPv4AcceptsOnlyDottedQuads)
{
    const std::pair<const char16_t*, bool> cases[] = {
        {u"192.168.1.20", true},     {u"127.0.0.1", true},   {u"0.0.0.0", true},     {u"255.255.255.254", true},
        {u"255.255.255.255", false}, {u"256.1.1.1", false},  {u"1.2.3", false},      {u"1.2.3.4.5", false},
        {u"1.2.3.", false},          {u"1..3.4", false},     {u"01.2.3.4", false},   {u"1.2.3.4 ", false},
        {u"0x7f.0.0.1", false},      {u"-1.2.3.4", false},   {u"2130706433", false}, {u"", false},
        {u"a.b.c.d", false},         {u"1.2.3.1000", false},
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(IsValidIPv4(QString::fromUtf16(text)), valid) << QString::fromUtf16(text).toStdString();
}

TEST(TextUtils, ParseNumbersAndFlags)
{
    EXPECT_DOUBLE_EQ(ParseDouble(QStringLiteral("0.495")), 0.495);
    EXPECT_DOUBLE_EQ(ParseDouble(QStringLiteral(" -12.5 ")), -12.5);
    EXPECT_DOUBLE_EQ(ParseDouble(QStringLiteral("+3")), 3.0);
    EXPECT_DOUBLE_EQ(ParseDouble(QStringLiteral("1e3")), 1000.0);
    EXPECT_EQ(ParseInt(QStringLiteral(" 42 ")), 42);
    EXPECT_EQ(ParseInt(QStringLiteral("-1")), -1);
    EXPECT_TRUE(ParseBool(QStringLiteral("TRUE")));
    EXPECT_FALSE(ParseBool(QStringLiteral("False")));
    EXPECT_TRUE(ParseBool(QStringLiteral("-1")));
    EXPECT_FALSE(ParseBool(QStringLiteral("0")));

    for (const char16_t* bad : {u"", u" ", u"abc", u"1.5x", u"1,5", u"1 000", u"nan", u"inf", u"0x10", u"--1", u"+-1"})
        EXPECT_THROW(ParseDouble(QString::fromUtf16(bad)), ConversionError) << QString::fromUtf16(bad).toStdString();
    for (const char16_t* bad : {u"", u"1.0", u"12a", u"99999999999", u"\u0663"})
        EXPECT_THROW(ParseInt(QString::fromUtf16(bad)), ConversionError) << QString::fromUtf16(bad).toStdString();
    for (const char16_t* bad : {u"", u"yes", u"on", u"1.0"})
        EXPECT_THROW(ParseBool(QString::fromUtf16(bad)), ConversionError) << QString::fromUtf16(bad).toStdString();
}

TEST(TextUtils, ConversionErrorNamesTheText)
{
    try {
        ParseDouble(QStringLiteral("12,5"));
        FAIL();
    } catch (const ConversionError& e) {
        EXPECT_TRUE(e.message().contains(u"'12,5'"));
    }
}

TEST(TextUtils, FormatDecimalIsTheShortestGeneralForm)
{
    EXPECT_EQ(FormatDecimal(0.1), u"0.1");
    EXPECT_EQ(FormatDecimal(0.1 + 0.2), u"0.3");
    EXPECT_EQ(FormatDecimal(12.0), u"12");
    EXPECT_EQ(FormatDecimal(-0.495), u"-0.495");
    EXPECT_DOUBLE_EQ(ParseDouble(FormatDecimal(1.0 / 3.0)), 0.333333333333333);
}

TEST(TextUtils, RoundHalfEvenOnTheDecimalValue)
{
    struct Case {
        double value;
        int decimals;
        double expected;
    };
    const Case cases[] = {
        {0.125, 2, 0.12},    {0.135, 2, 0.14},  {2.675, 2, 2.68},  {2.665, 2, 2.66},         {1.005, 2, 1.0},
        {0.5, 0, 0.0},       {1.5, 0, 2.0},     {2.5, 0, 2.0},     {-2.5, 0, -2.0},          {-0.125, 2, -0.12},
        {123.456, 0, 123.0}, {12.345, 1, 12.3}, {0.1234, 2, 0.12}, {9.995, 2, 10.0},         {99.5, 0, 100.0},
        {0.12, 3, 0.12},     {1e-9, 3, 0.0},    {0.1251, 2, 0.13}, {1234.5678, 3, 1234.568},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundHalfEven(c.value, c.decimals), c.expected) << c.value << " to " << c.decimals;
    EXPECT_FALSE(std::signbit(RoundHalfEven(-0.001, 2)));
}

// A figure of one slot keeps three significant digits below 1 and is never in exponent form.
TEST(TextUtils, SlotFigureKeepsThreeSignificantDigitsBelowOne)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {0.006, 3, "0.006"},
        {0.0061234, 3, "0.00612"},
        {0.0812, 2, "0.0812"},
        {0.12345, 2, "0.123"},
        {0.125, 2, "0.125"},
        {1.2675, 3, "1.268"},
        {1.267, 3, "1.267"},
        {12.5, 3, "12.5"},
        {2, 2, "2"},
        {0, 3, "0"},
        {-0.0123, 2, "-0.0123"},
        {-0.0000001, 3, "-0.0000001"},
        {0.99951, 3, "1"},
        {1e-14, 3, "0"},
        {-1e-14, 3, "0"},
        {1234567.891, 2, "1234567.89"},
        {-0.0004, 0, "-0.0004"},
        {nan, 3, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SlotFigure(c.value, c.decimals), QString::fromLatin1(c.text)) << c.value;
}

/*
 * Checks TSQLDialect, which turns names, numbers, booleans and dates into SQL text from a
 * TSQLFormats and a TSQLSyntax, and FormatDateTime, which formats a moment by pattern letters. The
 * first test runs one set of name, literal and join checks for every combination of three format
 * settings and five syntaxes, deriving the expected texts from the formats it set. The later tests
 * pin down number parsing and range limits, date literals per syntax, and the pattern letters.
 */
#include "datamodel/ydbstruc.h"

#include <gtest/gtest.h>

#include <functional>

using namespace zv;

namespace {

// Every syntax the first test covers.
const TSQLSyntax AllSyntaxes[] = {ssSQL1, ssSQL2, ssOracle, ssAccess, ssNexusDB};

struct TSetting {
    const char *Name;
    std::function<void(TSQLFormats &)> Apply;
};

// Each entry changes a fresh TSQLFormats. "defaults" changes nothing; the last entry uses the same
// symbol to open and close a name, and turns off quoting of booleans and dates as well as the
// OUTER keyword.
const TSetting Settings[] = {
    {"defaults", [](TSQLFormats &) {}},
    {"brackets",
     [](TSQLFormats &F) {
         F.SetQuoteSymbol1(u'[');
         F.SetQuoteSymbol2(u']');
     }},
    {"backticks, nothing quoted",
     [](TSQLFormats &F) {
         F.SetQuoteSymbol1(u'`');
         F.SetQuoteSymbol2(u'`');
         F.SetQuoteBool(false);
         F.SetQuoteDate(false);
         F.SetUseOuterKeyword(false);
     }},
};

} // namespace

// Names and literals do not depend on the syntax: one table, run for every syntax and setting.
TEST(TSQLDialectTest, NamesAndLiteralsUnderEverySyntaxAndSetting) {
    for (const TSetting &Setting : Settings)
        for (const TSQLSyntax Syntax : AllSyntaxes) {
            SCOPED_TRACE(testing::Message() << Setting.Name << ", syntax " << int(Syntax));
            TSQLFormats Formats;
            Setting.Apply(Formats);
            const TSQLDialect Dialect(Formats, Syntax);
            // The expectations read the quote symbols back from the formats, so one set of checks
            // fits every setting.
            const QString Open(Formats.QuoteSymbol1()), Close(Formats.QuoteSymbol2());
            EXPECT_EQ(Dialect.QuotedName("Order Details"), Open + "Order Details" + Close);
            // A closing symbol inside the name is doubled, so it cannot end the name.
            EXPECT_EQ(Dialect.QuotedName("a" + Close + "b"),
                      Open + "a" + Close + Close + "b" + Close);
            EXPECT_EQ(Dialect.QuotedName(""), Open + Close);
            // String literals always use single quotes with inner quotes doubled, whatever the
            // name quote symbols are.
            EXPECT_EQ(Dialect.StringLiteral("O'Brien"), "'O''Brien'");
            EXPECT_EQ(Dialect.StringLiteral("x'; DROP TABLE t; --"), "'x''; DROP TABLE t; --'");
            // A NUL character is refused as part of a string literal.
            EXPECT_THROW(Dialect.StringLiteral(QString("a") + QChar(0)), EConvertError);
            // Surrounding spaces are trimmed, and the digits are returned as given.
            EXPECT_EQ(Dialect.NumberLiteral(" 42 ", ftInteger), "42");
            EXPECT_THROW(Dialect.NumberLiteral("1 OR 1=1", ftFloat), EConvertError);
            EXPECT_EQ(Dialect.BooleanLiteral("TRUE"), "true");
            // Booleans and dates get single quotes only when the formats ask for them.
            EXPECT_EQ(Dialect.ValueLiteral("1", ftBoolean), Formats.QuoteBool() ? "'1'" : "1");
            EXPECT_EQ(Dialect.ValueLiteral("7", ftDate), Formats.QuoteDate() ? "'7'" : "7");
            EXPECT_EQ(Dialect.CommaJoins(), Syntax == ssSQL1 || Syntax == ssOracle);
            EXPECT_EQ(Dialect.JoinConditionMode(), Syntax == ssOracle ? lmOracle : lmPlain);
            const QString Outer = Formats.UseOuterKeyword() ? " OUTER" : "";
            EXPECT_EQ(Dialect.JoinWord(ltInner, true), "INNER");
            EXPECT_EQ(Dialect.JoinWord(ltOuterLeft, true), "LEFT" + Outer);
            // Passing false swaps the outer side, so left becomes RIGHT. A full join is always
            // "FULL", with no OUTER.
            EXPECT_EQ(Dialect.JoinWord(ltOuterLeft, false), "RIGHT" + Outer);
            EXPECT_EQ(Dialect.JoinWord(ltOuterRight, true), "RIGHT" + Outer);
            EXPECT_EQ(Dialect.JoinWord(ltOuterFull, false), "FULL");
        }
}

// Integers take an optional sign and digits. Decimals also take a point with digits on at least
// one side, and an exponent with its own digits, so "-.5e+2" passes while "1e+" and "e5" fail.
TEST(TSQLDialectTest, NumberLiteralsTakeOnlyNumbers) {
    const TSQLFormats Formats;
    const TSQLDialect Dialect(Formats);
    const struct {
        const char *Text;
        bool Integer, Decimal;
    } Cases[] = {{"42", true, true},      {"+42", true, true},     {"-42", true, true},
                 {"1.", false, true},     {".5", false, true},     {"-.5e+2", false, true},
                 {"1.5E-3", false, true}, {"", false, false},      {"+", false, false},
                 {".", false, false},     {"e5", false, false},    {"1e", false, false},
                 {"1e+", false, false},   {"1.5.2", false, false}, {"0x10", false, false},
                 {"1 2", false, false},   {"--1", false, false},   {"1,5", false, false}};
    for (const auto &C : Cases) {
        SCOPED_TRACE(C.Text);
        const QString Text = QString::fromLatin1(C.Text);
        if (C.Integer)
            EXPECT_EQ(Dialect.NumberLiteral(Text, ftInteger), Text);
        else
            EXPECT_THROW(Dialect.NumberLiteral(Text, ftInteger), EConvertError);
        if (C.Decimal)
            EXPECT_EQ(Dialect.NumberLiteral(Text, ftFloat), Text);
        else
            EXPECT_THROW(Dialect.NumberLiteral(Text, ftFloat), EConvertError);
    }
    // Digits of other scripts are no SQL numbers.
    EXPECT_THROW(Dialect.NumberLiteral(QStringLiteral("\u0664\u0662"), ftInteger), EConvertError);
}

// Each type has its range. ftLargeint is signed 64-bit, so 9223372036854775808 is refused, while
// leading zeros do not count. ftByte takes 0 to 255, and "-0" counts as zero. ftFloat stays within
// a double: 308 nines plus ".5" is below 1.8e308, while 309 nines or 1e309 are above it. Accepted
// text comes back unchanged.
TEST(TSQLDialectTest, NumberLiteralsStayWithinTheirTypes) {
    const TSQLFormats Formats;
    const TSQLDialect Dialect(Formats);
    const QString Nines308(308, u'9');
    const struct {
        TFieldType Type;
        QString Text;
        bool Taken;
    } Cases[] = {{ftLargeint, "9223372036854775807", true},
                 {ftLargeint, "-9223372036854775808", true},
                 {ftLargeint, "9223372036854775808", false},
                 {ftLargeint, "-9223372036854775809", false},
                 {ftLargeint, "99999999999999999999999", false},
                 {ftLargeint, "18446744073709551620", false},
                 {ftLargeint, "+000000000000000000000042", true},
                 {ftInteger, "2147483647", true},
                 {ftInteger, "-2147483648", true},
                 {ftInteger, "2147483648", false},
                 {ftByte, "-0", true},
                 {ftByte, "255", true},
                 {ftByte, "256", false},
                 {ftByte, "-1", false},
                 {ftFloat, Nines308 + ".5", true},
                 {ftFloat, '-' + Nines308 + '9', false},
                 {ftFloat, '1' + QString(308, u'0'), true},
                 {ftFloat, "1e308", true},
                 {ftFloat, "1e309", false}};
    for (const auto &C : Cases) {
        // Only the first 30 characters go to the trace, to keep the long texts short.
        SCOPED_TRACE(C.Text.left(30).toStdString());
        if (C.Taken)
            EXPECT_EQ(Dialect.NumberLiteral(C.Text, C.Type), C.Text);
        else
            EXPECT_THROW(Dialect.NumberLiteral(C.Text, C.Type), EConvertError);
    }
}

// NexusDB writes typed literals in ISO form and Oracle writes a TO_DATE call with a fixed mask,
// both ignoring the model's formats. The other syntaxes use the model's date, time and date-time
// formats unquoted, so "hh:nn" drops the seconds. Day 0 is 1899-12-30.
TEST(TSQLDialectTest, DateLiteralsBySyntax) {
    TSQLFormats Formats;
    Formats.SetDate("yyyy-mm-dd");
    Formats.SetTime("hh:nn");
    Formats.SetDateTime("dd.mm.yyyy hh:nn:ss");
    const TDateTime Day = EncodeDate(2024, 2, 1);
    const TDateTime Moment = Day + EncodeTime(13, 5, 9, 0);
    const struct {
        TSQLSyntax Syntax;
        TFieldType Type;
        TDateTime Value;
        const char *Expected;
    } Cases[] = {
        {ssNexusDB, ftDate, Day, "DATE '2024-02-01'"},
        {ssNexusDB, ftTime, Moment, "TIME '13:05:09'"},
        {ssNexusDB, ftDateTime, Moment, "TIMESTAMP '2024-02-01 13:05:09'"},
        {ssNexusDB, ftDate, 0, "DATE '1899-12-30'"},
        {ssOracle, ftDate, Day, "TO_DATE('01-02-2024 00:00:00', 'dd-mm-yyyy hh24:mi:ss')"},
        {ssOracle, ftTimeStamp, Moment, "TO_DATE('01-02-2024 13:05:09', 'dd-mm-yyyy hh24:mi:ss')"},
        {ssSQL2, ftDate, Moment, "2024-02-01"},
        {ssSQL1, ftTime, Moment, "13:05"},
        {ssAccess, ftTimeStamp, Moment, "01.02.2024 13:05:09"},
    };
    for (const auto &Case : Cases)
        EXPECT_EQ(TSQLDialect(Formats, Case.Syntax).DateLiteral(Case.Type, Case.Value),
                  Case.Expected)
            << Case.Expected;
    // Without model formats the text is ISO, whatever the user's locale.
    const TSQLFormats NoFormats;
    const TSQLDialect Plain(NoFormats);
    EXPECT_EQ(Plain.DateLiteral(ftDate, Moment), "2024-02-01");
    EXPECT_EQ(Plain.DateLiteral(ftTime, Moment), "13:05:09");
    EXPECT_EQ(Plain.DateLiteral(ftDateTime, Moment), "2024-02-01 13:05:09");
}

// Here "n", and "mm" after an hour, are minutes, "am/pm" switches to 12-hour time, and quoted text
// is copied as is. An empty format, "c" and "ddddd tt" all give the short date with the long time.
TEST(FormatDateTimeTest, TheRunTimeLibrarysLetters) {
    const TDateTime Moment = EncodeDate(2024, 2, 1) + EncodeTime(13, 5, 9, 7);
    const struct {
        const char *Format;
        const char *Expected;
    } Cases[] = {
        {"yyyy-mm-dd", "2024-02-01"},      {"yy/m/d", "24/2/1"},
        {"hh:mm:ss", "13:05:09"},          {"h:n:s.zzz", "13:5:9.007"},
        {"mmm mmmm", "Feb February"},      {"ddd dddd", "Thu Thursday"},
        {"hh:nn am/pm", "01:05 pm"},       {"'yyyy' \"mm\" yyyy", "yyyy mm 2024"},
        {"", "2/1/2024 13:05:09"},         {"c", "2/1/2024 13:05:09"},
        {"ddddd tt", "2/1/2024 13:05:09"},
    };
    for (const auto &Case : Cases)
        EXPECT_EQ(FormatDateTime(Case.Format, Moment), Case.Expected) << Case.Format;
    // With no time part, an empty format gives only the date.
    EXPECT_EQ(FormatDateTime("", EncodeDate(2024, 2, 1)), "2/1/2024");
}

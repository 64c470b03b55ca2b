/*
 * Checks the date utilities against fixed expectations: reading text under a format, month,
 * quarter and year bounds, quarters and date parts, adding dates and times, and month and date
 * names. The fixture holds the clock at Today for each test, so cases that omit the year, or fall
 * back on unreadable text, depend on that date. Read wraps TryStrToDateTimeByFormat so that a case
 * table can compare one string per input. Text renders every result down to milliseconds, so a
 * stray time part or fraction shows in a mismatch.
 */
#include "testutil.h"
#include "utility/YDattime.h"

#include "platform/sysutils.h"

#include <gtest/gtest.h>

using namespace zv;

namespace {

// The fixed "today" of these tests: the century window of 50 years runs from 1976 to 2075.
const TDateTime Today = EncodeDate(2026, 6, 15) + 0.5;

// Shows the whole value. A time-only read lands on the day of value zero, 1899-12-30, as the
// time-only read cases show.
QString Text(TDateTime Value) {
    return FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss.zzz"), Value);
}

// The value read as text, or "-" when the text does not read.
QString Read(const QString &Format, const QString &Input) {
    // Seeded with -7, a value no case produces. A failed read that still wrote the output is then
    // told apart from one that left it alone, and the first gives "failed but set", which no table
    // entry expects.
    TDateTime Value = -7;
    if (!TryStrToDateTimeByFormat(Format, Input, Value))
        return Value == -7 ? QStringLiteral("-") : QStringLiteral("failed but set");
    return Text(Value);
}

// One row of ReadCases, compared as text, so one table serves both successful and failing reads.
struct TReadCase {
    const char *Format;
    const char *Input;
    // Either Text of the result or "-" when the read must fail. Worked window cases: under
    // mm/dd/yy, 76 reads as 1976 and 75 as 2075, the two ends of the window around Today. A date
    // given without a year, such as 01-31 or 31.01, takes 2026 from Today.
    const char *Expected;
};

// The ten formats with which a SELECT import reads date constants, and more.
const TReadCase ReadCases[] = {
    {"yyyy-mm-dd", "2024-01-31", "2024-01-31 00:00:00.000"},
    {"yyyy-mm-dd", " 2024 - 1 -31 ", "2024-01-31 00:00:00.000"},
    {"yyyy-mm-dd", "24-01-31", "2024-01-31 00:00:00.000"},
    {"yyyy-mm-dd", "01-31", "2026-01-31 00:00:00.000"},
    {"yyyy-mm-dd", "01/31/2024", "-"},
    {"yyyy-mm-dd", "2024-02-31", "-"},
    {"yyyy-mm-dd", "2024-02-29", "2024-02-29 00:00:00.000"},
    {"yyyy-mm-dd", "2024-01-31x", "-"},
    {"yyyy-mm-dd", "garbage", "-"},
    {"yyyy-mm-dd", "", "-"},
    {"yyyy-mm-dd", "2024-01-31 10:20", "2024-01-31 10:20:00.000"},
    {"mm/dd/yyyy", "01/31/2024", "2024-01-31 00:00:00.000"},
    {"mm/dd/yyyy", "31.01.2024", "-"},
    {"mm/dd/yyyy", "2024-01-31", "-"},
    {"mm/dd/yyyy", "13/01/2024", "-"},
    {"mm/dd/yy", "01/31/24", "2024-01-31 00:00:00.000"},
    {"mm/dd/yy", "01/31/2024", "2024-01-31 00:00:00.000"},
    {"mm/dd/yy", "01/31/76", "1976-01-31 00:00:00.000"},
    {"mm/dd/yy", "01/31/75", "2075-01-31 00:00:00.000"},
    {"mm/dd/yy", "02/29/23", "-"},
    {"dd.mm.yyyy", "31.01.2024", "2024-01-31 00:00:00.000"},
    {"dd.mm.yyyy", "31.01", "2026-01-31 00:00:00.000"},
    {"dd.mm.yyyy", "01/31/2024", "-"},
    {"dd.mm.yyyy", "29.02.1900", "-"},
    {"dd.mm.yy", "31.01.24", "2024-01-31 00:00:00.000"},
    {"dd.mm.yy", "31.01.2024", "2024-01-31 00:00:00.000"},
    {"dd.mm.yy", "1.1.0", "2000-01-01 00:00:00.000"},
    {"yyyy-mm-dd hh:nn:ss", "2024-01-31 10:20:30", "2024-01-31 10:20:30.000"},
    {"yyyy-mm-dd hh:nn:ss", "2024-01-31", "2024-01-31 00:00:00.000"},
    {"yyyy-mm-dd hh:nn:ss", "10:20:30", "1899-12-30 10:20:30.000"},
    {"yyyy-mm-dd hh:nn:ss", " 10 : 20 ", "1899-12-30 10:20:00.000"},
    {"yyyy-mm-dd hh:nn:ss", "2024-01-31 10", "-"},
    {"yyyy-mm-dd hh:nn:ss", "2024-01-31 24:00:00", "-"},
    {"yyyy-mm-dd hh:nn:ss", "1850-01-31 12:00", "1850-01-31 12:00:00.000"},
    {"mm/dd/yyyy hh:nn:ss", "01/31/2024 10:20:30 PM", "2024-01-31 22:20:30.000"},
    {"mm/dd/yyyy hh:nn:ss", "01/31/2024 12:05 am", "2024-01-31 00:05:00.000"},
    {"mm/dd/yyyy hh:nn:ss", "01/31/2024 PM 1:05", "2024-01-31 13:05:00.000"},
    {"mm/dd/yyyy hh:nn:ss", "01/31/2024 13:05 PM", "-"},
    {"mm/dd/yy hh:nn:ss", "01/31/24 23:59:59", "2024-01-31 23:59:59.000"},
    {"mm/dd/yy hh:nn:ss", "garbage 10:20", "-"},
    {"dd.mm.yyyy hh:nn:ss", "31.01.2024 10:20:30.250", "2024-01-31 10:20:30.250"},
    {"dd.mm.yyyy hh:nn:ss", "31.01.2024 10:20:61", "-"},
    {"dd.mm.yy hh:nn:ss", "31.01.24 10:20:30", "2024-01-31 10:20:30.000"},
    {"dd.mm.yy hh:nn:ss", "31.02.24 10:20:30", "-"},
    {"dd\".\"mm\".\"yyyy", "31.01.2024", "2024-01-31 00:00:00.000"},
    {"dd\"\"mm\"\"yyyy", "31/01/2024", "2024-01-31 00:00:00.000"},
    {"yyyy", "2024", "-"},
    {"", "01/31/2024", "2024-01-31 00:00:00.000"},
};

// Each test of the suite derives from this fixture, so FClock holds the clock at Today for the
// lifetime of every test.
class YDattimeTest : public ::testing::Test {
protected:
    TClockGuard FClock{Today};
};

// The expectations do not change between the two locales, which differ in date separator and
// day-month order. So these reads follow the format and not the locale; even the empty format
// reads 01/31/2024 as month/day under de_DE.
TEST_F(YDattimeTest, ReadsUnderFormatsTheSameInEveryLocale) {
    for (const char *Locale : {"en_US", "de_DE"}) {
        // A new guard per pass sets the locale for that pass only and goes out of scope before the
        // next locale is set.
        TLocaleGuard Guard{QLocale(QString::fromLatin1(Locale))};
        for (const TReadCase &Case : ReadCases)
            EXPECT_EQ(Read(QString::fromUtf8(Case.Format), QString::fromUtf8(Case.Input)),
                      QString::fromUtf8(Case.Expected))
                << Locale << " " << Case.Format << " <" << Case.Input << ">";
    }
}

// StrToDateTimeByFormat reports no failure. Text that does not read yields Today with its time
// dropped, so noon on 2026-06-15 becomes 00:00. The second check shows that single-digit month and
// day still read normally.
TEST_F(YDattimeTest, UnreadableTextGivesToday) {
    EXPECT_EQ(Text(StrToDateTimeByFormat(QStringLiteral("yyyy-mm-dd"), QStringLiteral("x"))),
              QStringLiteral("2026-06-15 00:00:00.000"));
    EXPECT_EQ(Text(StrToDateTimeByFormat(QStringLiteral("yyyy-mm-dd"), QStringLiteral("2024-1-2"))),
              QStringLiteral("2024-01-02 00:00:00.000"));
}

TEST_F(YDattimeTest, CalendarBounds) {
    // The 18:00 time part is there to show that every bound drops the time; each expectation ends
    // in 00:00.
    const TDateTime Feb10 = EncodeDate(2024, 2, 10) + 0.75;
    // Named cases, so a failure reports which bound broke. The February rows cover the century
    // rule: 1900 has 28 days, 2000 has 29.
    const struct {
        const char *Name;
        TDateTime Value;
        const char *Expected;
    } Cases[] = {
        {"first year date", GetFirstYearDate(Feb10), "2024-01-01"},
        {"last year date", GetLastYearDate(Feb10), "2024-12-31"},
        {"first month date", GetFirstMonthDate(Feb10), "2024-02-01"},
        {"last month date, leap year", GetLastMonthDate(Feb10), "2024-02-29"},
        {"February 1900", LastMonthDate(1900, 2), "1900-02-28"},
        {"February 2000", LastMonthDate(2000, 2), "2000-02-29"},
        {"February 2023", LastMonthDate(2023, 2), "2023-02-28"},
        {"December", LastMonthDate(2024, 12), "2024-12-31"},
        {"after December", NextMonthFirstDay(2024, 12), "2025-01-01"},
        {"after January", NextMonthFirstDay(2024, 1), "2024-02-01"},
        {"first of quarter 1", GetFirstQuarterDate(2024, 1), "2024-01-01"},
        {"first of quarter 2", GetFirstQuarterDate(2024, 2), "2024-04-01"},
        {"last of quarter 1", GetLastQuarterDate(2024, 1), "2024-03-31"},
        {"last of quarter 2", GetLastQuarterDate(2024, 2), "2024-06-30"},
        {"last of quarter 4", GetLastQuarterDate(2024, 4), "2024-12-31"},
    };
    // Compares to the minute against a fixed " 00:00" suffix, so each bound must be a midnight.
    for (const auto &Case : Cases)
        EXPECT_EQ(FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn"), Case.Value),
                  QString::fromLatin1(Case.Expected) + QStringLiteral(" 00:00"))
            << Case.Name;
    // Month 13, month 0, quarter 5 and quarter 0 are out of range and raise EConvertError instead
    // of wrapping into a neighbouring year.
    EXPECT_THROW(NextMonthFirstDay(2024, 13), EConvertError);
    EXPECT_THROW(LastMonthDate(2024, 0), EConvertError);
    EXPECT_THROW(GetFirstQuarterDate(2024, 5), EConvertError);
    EXPECT_THROW(GetLastQuarterDate(2024, 0), EConvertError);
}

TEST_F(YDattimeTest, QuartersAndParts) {
    const struct {
        int Month, Day, Quarter;
    } Cases[] = {{1, 1, 1}, {3, 31, 1}, {4, 1, 2}, {8, 15, 3}, {9, 30, 3}, {10, 1, 4}, {12, 31, 4}};
    for (const auto &Case : Cases)
        EXPECT_EQ(GetQuartal(EncodeDate(2024, Case.Month, Case.Day)), Case.Quarter)
            << Case.Month << "/" << Case.Day;
    // Roman numerals for 1 to 4, with empty strings at 0 and 5, so GetQuartalWrite must answer
    // empty just outside that range.
    const QString Names[] = {QString(),
                             QStringLiteral("I"),
                             QStringLiteral("II"),
                             QStringLiteral("III"),
                             QStringLiteral("IV"),
                             QString()};
    for (int Quarter = 0; Quarter <= 5; ++Quarter)
        EXPECT_EQ(GetQuartalWrite(Quarter), Names[Quarter]) << Quarter;
    // A 06:00 time part must not shift the year, month or day.
    const TDateTime Value = EncodeDate(2024, 8, 15) + 0.25;
    EXPECT_EQ(GetYear(Value), 2024);
    EXPECT_EQ(GetMonth(Value), 8);
    EXPECT_EQ(GetDay(Value), 15);
}

TEST_F(YDattimeTest, AddDateAddsDaysThenMonthsThenYears) {
    const TDateTime Jan1 = EncodeDate(2024, 1, 1);
    // The arguments are years, months, days, and days go first. Jan 1 plus 31 days is Feb 1, and
    // one month more gives Mar 1. Adding the month first would give Feb 1 and then Mar 3.
    EXPECT_EQ(Text(AddDate(Jan1, 0, 1, 31)), QStringLiteral("2024-03-01 00:00:00.000"));
    // Nov 15 2024 plus 14 months is Jan 15 2026, and one year more gives 2027-01-15.
    EXPECT_EQ(Text(AddDate(EncodeDate(2024, 11, 15), 1, 14, 0)),
              QStringLiteral("2027-01-15 00:00:00.000"));
    // The time part is dropped: noon on Jan 1 plus one day is midnight on Jan 2.
    EXPECT_EQ(Text(AddDate(Jan1 + 0.5, 0, 0, 1)), QStringLiteral("2024-01-02 00:00:00.000"));
    // Before the base date, -1.5 still means 1899-12-29 at 12:00, so three days later is
    // 1900-01-01. Plain arithmetic on the number, -1.5 + 3 = 1.5, would give 1899-12-31.
    EXPECT_EQ(Text(AddDate(EncodeDate(1899, 12, 29) - 0.5, 0, 0, 3)),
              QStringLiteral("1900-01-01 00:00:00.000"));
    // 65535 months is 5461 years and 3 months, so 2024-01-01 becomes 7485-04-01 with no overflow.
    EXPECT_EQ(Text(AddDate(Jan1, 0, 65535, 0)), QStringLiteral("7485-04-01 00:00:00.000"));
    // No clamping to the month end: Jan 31 plus a month and Feb 29 2024 plus a year both name
    // missing days and throw.
    EXPECT_THROW(AddDate(EncodeDate(2024, 1, 31), 0, 1, 0), EConvertError);
    EXPECT_THROW(AddDate(EncodeDate(2024, 2, 29), 1, 0, 0), EConvertError);
}

TEST_F(YDattimeTest, AddTimeCarriesIntoDays) {
    const TDateTime Jan31 = EncodeDate(2024, 1, 31);
    // Unlike AddDate, the time and its milliseconds are kept, and overflow carries into days. For
    // example, 0 h, 65535 min and 65535 s add 45 d 12:15 and 18:12:15, which is 46 d 06:27:15, so
    // Jan 31 2024 reaches 2024-03-17 06:27:15.
    const struct {
        TDateTime From;
        quint16 Hours, Minutes, Seconds;
        const char *Expected;
    } Cases[] = {
        {Jan31 + EncodeTime(23, 59, 30, 0), 0, 0, 45, "2024-02-01 00:00:15.000"},
        {Jan31 + EncodeTime(10, 50, 0, 0), 0, 70, 0, "2024-01-31 12:00:00.000"},
        {Jan31 + EncodeTime(23, 59, 59, 999), 0, 0, 0, "2024-01-31 23:59:59.999"},
        {Jan31 + EncodeTime(23, 59, 59, 999), 0, 0, 1, "2024-02-01 00:00:00.999"},
        {Jan31, 65535, 0, 0, "2031-07-23 15:00:00.000"},
        {Jan31, 0, 65535, 65535, "2024-03-17 06:27:15.000"},
        {EncodeDate(1899, 12, 29) - EncodeTime(12, 0, 0, 0), 13, 0, 0, "1899-12-30 01:00:00.000"},
    };
    for (const auto &Case : Cases)
        EXPECT_EQ(Text(AddTime(Case.From, Case.Hours, Case.Minutes, Case.Seconds)),
                  QString::fromLatin1(Case.Expected))
            << Case.Expected;
}

TEST_F(YDattimeTest, MonthNamesAndDateNames) {
    QStringList Names{QStringLiteral("stale")};
    // The "stale" entry must be replaced, not appended to, leaving exactly twelve names.
    GetMonthNames(Names);
    ASSERT_EQ(Names.size(), 12);
    EXPECT_EQ(Names.first(), QStringLiteral("January"));
    EXPECT_EQ(Names.last(), QStringLiteral("December"));
    // No year suffix is set by default, so the date name ends at the year.
    EXPECT_EQ(ShortYearName(), QString());
    EXPECT_EQ(LongMonthNames2()[11], QStringLiteral("of December"));
    EXPECT_EQ(GetDateName(EncodeDate(2024, 1, 31) + 0.5), QStringLiteral("31 of January 2024"));

    // InitDateTimeParams changes state that later GetDateName calls read, so the twelve names are
    // kept to be put back.
    const std::array<QString, 12> Saved = LongMonthNames2();
    // Only two names are passed. They replace February's spelling, while March keeps "of March",
    // as the next two checks show.
    InitDateTimeParams(QStringLiteral(" y."), {QStringLiteral("Jan."), QStringLiteral("Feb.")});
    EXPECT_EQ(GetDateName(EncodeDate(2024, 2, 1)), QStringLiteral("1 Feb. 2024 y."));
    EXPECT_EQ(GetDateName(EncodeDate(2024, 3, 1)), QStringLiteral("1 of March 2024 y."));
    // Restores an empty suffix and all twelve names; the final check proves the restore took
    // effect.
    InitDateTimeParams(QString(), QStringList(Saved.begin(), Saved.end()));
    EXPECT_EQ(GetDateName(EncodeDate(2024, 2, 1)), QStringLiteral("1 of February 2024"));
}

} // namespace

#pragma once

// Date and time text under explicit patterns, independent of the user's settings, and calendar
// arithmetic over date-time values.
#include "platform/values.h"
#include "platform/zvexport.h"

#include <QString>
#include <QStringList>

#include <array>

namespace zv {

// Reads Text as the date order and separator of Format say (such as "yyyy-mm-dd hh:nn:ss" or
// dd"."mm"."yyyy), everything else from the system default format settings: two or three
// numbers (two mean the current year), years of up to two digits through the century window,
// an optional time h:n[:s[.z]] with AM or PM, blanks around the parts; a date alone reads under
// a date-time format and a time alone gives day 0. Value is set only on success.
ZV_EXPORT bool TryStrToDateTimeByFormat(const QString &Format, const QString &Text,
                                        TDateTime &Value);
// TryStrToDateTimeByFormat, or today's date when Text does not read.
ZV_EXPORT TDateTime StrToDateTimeByFormat(const QString &Format, const QString &Text);

// Calendar bounds; an impossible date raises EConvertError.
ZV_EXPORT TDateTime GetFirstYearDate(TDateTime Date);
ZV_EXPORT TDateTime GetLastYearDate(TDateTime Date);
ZV_EXPORT TDateTime GetFirstMonthDate(TDateTime Date);
ZV_EXPORT TDateTime GetLastMonthDate(TDateTime Date);
// The first day of the month after Month (January of the next year after December).
ZV_EXPORT TDateTime NextMonthFirstDay(int Year, int Month);
ZV_EXPORT TDateTime LastMonthDate(int Year, int Month);
ZV_EXPORT TDateTime GetFirstQuarterDate(int Year, int Quarter);
ZV_EXPORT TDateTime GetLastQuarterDate(int Year, int Quarter);
ZV_EXPORT int GetQuartal(TDateTime Date);
// "I" to "IV"; empty for a quarter outside 1 to 4.
ZV_EXPORT QString GetQuartalWrite(int Quarter);
ZV_EXPORT int GetYear(TDateTime Date);
ZV_EXPORT int GetMonth(TDateTime Date);
ZV_EXPORT int GetDay(TDateTime Date);

// Adds the days, then the months (full years carried), then the years; the result is a date
// without time. A day missing from the resulting month (31 April) raises EConvertError.
ZV_EXPORT TDateTime AddDate(TDateTime Date, quint16 Years, quint16 Months, quint16 Days);
// Adds seconds, minutes and hours to the time of day, carrying into minutes, hours and days;
// milliseconds are kept.
ZV_EXPORT TDateTime AddTime(TDateTime Date, quint16 Hours, quint16 Minutes, quint16 Seconds);

// Clears List and adds the twelve long month names of the system default format settings.
ZV_EXPORT void GetMonthNames(QStringList &List);
// Written after the year by GetDateName; empty until InitDateTimeParams sets it.
ZV_EXPORT const QString &ShortYearName();
// The month names GetDateName writes: "of January" and so on until InitDateTimeParams.
ZV_EXPORT const std::array<QString, 12> &LongMonthNames2();
// "31 of January 2024": day, month name, year, ShortYearName.
ZV_EXPORT QString GetDateName(TDateTime Date);
// Sets ShortYearName and the first entries of LongMonthNames2 (at most twelve).
ZV_EXPORT void InitDateTimeParams(const QString &YearName, const QStringList &MonthNames);

} // namespace zv

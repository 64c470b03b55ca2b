/*
 * Fills the caller's format settings with fixed separators, formats and English names that do not
 * depend on the machine, building them in a local copy first.
 */
#include "formatsettings.h"

namespace zv {

void GetCurrentFormats(TFormatSettings &Settings) {
    TFormatSettings S;
    S.CurrencyFormat = 0;
    S.NegCurrFormat = 0;
    S.ThousandSeparator = u',';
    S.DecimalSeparator = u'.';
    S.CurrencyDecimals = 2;
    S.DateSeparator = u'/';
    S.TimeSeparator = u':';
    S.ListSeparator = u',';
    S.CurrencyString = QStringLiteral("\u00A4");
    S.ShortDateFormat = QStringLiteral("MM/dd/yyyy");
    S.LongDateFormat = QStringLiteral("dddd, dd MMMM yyyy");
    S.TimeAMString = QStringLiteral("AM");
    S.TimePMString = QStringLiteral("PM");
    S.ShortTimeFormat = QStringLiteral("HH:mm");
    S.LongTimeFormat = QStringLiteral("HH:mm:ss");
    const char *const Months[12] = {"January",   "February", "March",    "April",
                                    "May",       "June",     "July",     "August",
                                    "September", "October",  "November", "December"};
    const char *const Days[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};
    for (int i = 0; i < 12; ++i) {
        S.LongMonthNames[i] = QString::fromLatin1(Months[i]);
        // Short names are the first three letters of the long ones, so "September" gives "Sep";
        // day names start at Sunday.
        S.ShortMonthNames[i] = S.LongMonthNames[i].left(3);
    }
    for (int i = 0; i < 7; ++i) {
        S.LongDayNames[i] = QString::fromLatin1(Days[i]);
        S.ShortDayNames[i] = S.LongDayNames[i].left(3);
    }
    S.TwoDigitYearCenturyWindow = 50;
    // Moving the finished copy replaces every field of Settings at once, leaving nothing from
    // before.
    Settings = std::move(S);
}

} // namespace zv

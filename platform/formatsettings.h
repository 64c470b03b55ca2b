#pragma once

#include "zvexport.h"

#include <QChar>
#include <QString>

#include <array>

namespace zv {

// Separators, formats and names for number and date text.
struct TFormatSettings {
    quint8 CurrencyFormat = 0;
    quint8 NegCurrFormat = 0;
    QChar ThousandSeparator;
    QChar DecimalSeparator;
    quint8 CurrencyDecimals = 0;
    QChar DateSeparator;
    QChar TimeSeparator;
    QChar ListSeparator;
    QString CurrencyString;
    QString ShortDateFormat;
    QString LongDateFormat;
    QString TimeAMString;
    QString TimePMString;
    QString ShortTimeFormat;
    QString LongTimeFormat;
    std::array<QString, 12> ShortMonthNames;
    std::array<QString, 12> LongMonthNames;
    std::array<QString, 7> ShortDayNames; // Sunday first
    std::array<QString, 7> LongDayNames;
    quint16 TwoDigitYearCenturyWindow = 0;
};

// The format settings of the system default locale: fixed invariant values (decimal ".",
// date "/", time ":", English names, two-digit years within 50 years), the same on every
// machine so that stored text reads the same everywhere.
ZV_EXPORT void GetCurrentFormats(TFormatSettings &Settings);

} // namespace zv

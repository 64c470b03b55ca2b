#pragma once

#include "values.h"
#include "zvexport.h"

#include <QChar>
#include <QLocale>
#include <QString>

namespace zv {

// Number text as the framework writes and reads it. "Invariant" text uses "." as the decimal
// separator on every machine; "user" text uses the decimal separator of UserLocale().

// The user's locale: QLocale() (the system's unless the application set a default).
ZV_EXPORT QLocale UserLocale();

// The general float format: up to 15 significant digits, fixed notation when the value has at
// most 15 integer digits and is at least 0.00001 in magnitude, otherwise "1.5E-6"/"1E20" (no
// plus sign, no leading exponent zeros); no trailing zeros, no group separators.
ZV_EXPORT QString FloatToStrGeneral(double Value, QChar DecimalSep = u'.');
ZV_EXPORT QString FloatToStrUser(double Value);
// Whether FloatToStrGeneral (with ".") writes Text itself for the number Text reads as: Text is
// plain (see IsPlainDecimal) and not zero, has no trailing fraction zero, at most 15 digits and
// a value within the fixed notation.
ZV_EXPORT bool IsGeneralFloatText(QStringView Text);
// Currency in the general format: up to four decimals, no trailing zeros.
ZV_EXPORT QString CurrToStrGeneral(Currency Value, QChar DecimalSep = u'.');

// The framework's integer conversion: leading blanks, an optional sign, decimal digits (or
// "$"/"0x" followed by hex digits), nothing after, within 32 bits.
// "-12.5": an optional minus, digits without a leading zero and, when Fraction, an optional "."
// with digits; at most MaxSize characters after the minus.
ZV_EXPORT bool IsPlainDecimal(QStringView Text, qsizetype MaxSize, bool Fraction);
ZV_EXPORT bool TryStrToInt(QStringView Text, int &Value);
// As TryStrToInt; raises EConvertError "'%s' is not a valid integer value".
ZV_EXPORT int StrToInt(QStringView Text);
ZV_EXPORT bool TryStrToInt64(QStringView Text, qint64 &Value);

// The framework's float conversion: blanks around, optional sign, digits with one decimal
// separator, optional exponent; no group separators.
ZV_EXPORT bool TryStrToFloat(const QString &Text, double &Value, QChar DecimalSep = u'.');
// As TryStrToFloat; raises EConvertError "'%s' is not a valid floating point value".
ZV_EXPORT double StrToFloat(const QString &Text, QChar DecimalSep = u'.');
ZV_EXPORT double StrToFloatUser(const QString &Text);
ZV_EXPORT QChar UserDecimalSeparator();

} // namespace zv

#include "numtext.h"

#include "sysutils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace zv {

QLocale UserLocale() {
    return QLocale();
}

QChar UserDecimalSeparator() {
    const QString Sep = UserLocale().decimalPoint();
    return Sep.isEmpty() ? QChar(u'.') : Sep.front();
}

QString FloatToStrGeneral(double Value, QChar DecimalSep) {
    if (std::isnan(Value))
        return QStringLiteral("NAN");
    if (std::isinf(Value))
        return Value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (Value == 0)
        return QStringLiteral("0");

    // 15 significant digits, rounded once: "d.dddddddddddddde[+-]x". The shortest text of a
    // normal number lies within a fifth of a step of the fifteenth digit, so when it has no
    // more digits it is that rounding, and it is much quicker to find.
    const double Abs = std::fabs(Value);
    char Buf[40];
    char *E = std::to_chars(Buf, Buf + sizeof Buf, Abs, std::chars_format::scientific).ptr;
    char *Mark = std::find(Buf, E, 'e');
    if (Abs < std::numeric_limits<double>::min() ||
        std::count_if(Buf, Mark, [](char C) { return C >= '0' && C <= '9'; }) > 15) {
        E = std::to_chars(Buf, Buf + sizeof Buf, Abs, std::chars_format::scientific, 14).ptr;
        Mark = std::find(Buf, E, 'e');
    }
    int Exp = 0;
    std::from_chars(Mark + 1 + (Mark[1] == '+'), E, Exp);
    // The digits without the point and without trailing zeros.
    char Digits[16];
    int Count = 0;
    for (const char *P = Buf; P < Mark; ++P)
        if (*P != '.')
            Digits[Count++] = *P;
    while (Count > 1 && Digits[Count - 1] == '0')
        --Count;

    // 22 characters at most: "-0.0000" and 15 digits, or "-d." 14 digits and "E-324".
    char16_t Out[32];
    int Length = 0;
    const auto Add = [&](QChar C) { Out[Length++] = C.unicode(); };
    const auto AddDigits = [&](int From, int To) {
        for (int I = From; I < To; ++I)
            Out[Length++] = char16_t(Digits[I]);
    };
    if (Value < 0)
        Add(u'-');
    if (Exp + 1 > 15 || Exp < -5) {
        AddDigits(0, 1);
        if (Count > 1) {
            Add(DecimalSep);
            AddDigits(1, Count);
        }
        Add(u'E');
        if (Exp < 0)
            Add(u'-');
        char ExpDigits[4];
        const char *ExpEnd =
            std::to_chars(ExpDigits, ExpDigits + sizeof ExpDigits, std::abs(Exp)).ptr;
        for (const char *P = ExpDigits; P < ExpEnd; ++P)
            Add(QLatin1Char(*P));
    } else if (Exp >= 0) {
        AddDigits(0, std::min(Count, Exp + 1));
        for (int I = Count; I < Exp + 1; ++I)
            Add(u'0');
        if (Count > Exp + 1) {
            Add(DecimalSep);
            AddDigits(Exp + 1, Count);
        }
    } else {
        Add(u'0');
        Add(DecimalSep);
        for (int I = 0; I < -Exp - 1; ++I)
            Add(u'0');
        AddDigits(0, Count);
    }
    return QString(reinterpret_cast<const QChar *>(Out), Length);
}

namespace {

// Where "." is in Text, -1 when nowhere: a plain search, cheaper than indexOf for the few
// characters of a number.
qsizetype PointIn(QStringView Text) {
    const auto It = std::find(Text.begin(), Text.end(), u'.');
    return It == Text.end() ? -1 : It - Text.begin();
}

} // namespace

// A decimal of at most 15 significant digits is the only one of them that reads as its double,
// so it is that double's shortest text.
bool IsGeneralFloatText(QStringView Text) {
    if (!IsPlainDecimal(Text, 40, true))
        return false;
    const QStringView Digits = Text.startsWith(u'-') ? Text.mid(1) : Text;
    const qsizetype Point = PointIn(Digits);
    const QStringView Int = Point < 0 ? Digits : Digits.left(Point);
    const QStringView Frac = Point < 0 ? QStringView() : Digits.mid(Point + 1);
    if (Frac.endsWith(u'0'))
        return false;
    if (Int != u"0")
        return Int.size() + Frac.size() <= 15;
    const qsizetype Zeros =
        std::find_if(Frac.begin(), Frac.end(), [](QChar C) { return C != u'0'; }) - Frac.begin();
    // Zero, or below 0.00001: written otherwise.
    return Zeros < Frac.size() && Zeros <= 4 && Frac.size() - Zeros <= 15;
}

QString FloatToStrUser(double Value) {
    return FloatToStrGeneral(Value, UserDecimalSeparator());
}

QString CurrToStrGeneral(Currency Value, QChar DecimalSep) {
    const bool Negative = Value.Scaled < 0;
    const quint64 Abs =
        Negative ? 0 - static_cast<quint64>(Value.Scaled) : static_cast<quint64>(Value.Scaled);
    QString Result = Negative ? QStringLiteral("-") : QString();
    Result += QString::number(Abs / Currency::Scale);
    QString Frac = QString::number(Abs % Currency::Scale).rightJustified(4, u'0');
    while (Frac.endsWith(u'0'))
        Frac.chop(1);
    if (!Frac.isEmpty())
        Result += DecimalSep + Frac;
    return Result;
}

namespace {

int HexValue(QChar C) {
    const char16_t U = C.unicode();
    if (U >= u'0' && U <= u'9')
        return U - u'0';
    if (U >= u'a' && U <= u'f')
        return U - u'a' + 10;
    if (U >= u'A' && U <= u'F')
        return U - u'A' + 10;
    return -1;
}

// Parses into a 64-bit value. The limits are the largest magnitudes accepted for positive and
// negative decimal text and for hex text.
bool ParseInteger(QStringView Text, qint64 &Value, quint64 PosLimit, quint64 NegLimit,
                  quint64 HexLimit) {
    qsizetype i = 0;
    const qsizetype N = Text.size();
    while (i < N && Text[i] == u' ')
        ++i;
    bool Negative = false;
    if (i < N && (Text[i] == u'+' || Text[i] == u'-'))
        Negative = Text[i++] == u'-';
    int Base = 10;
    if (i < N && Text[i] == u'$') {
        Base = 16;
        ++i;
    } else if (i + 1 < N && Text[i] == u'0' && (Text[i + 1] == u'x' || Text[i + 1] == u'X')) {
        Base = 16;
        i += 2;
    }
    if (i >= N)
        return false;
    quint64 Acc = 0;
    const quint64 Limit = Base == 16 ? HexLimit : (Negative ? NegLimit : PosLimit);
    for (; i < N; ++i) {
        const int D = HexValue(Text[i]);
        if (D < 0 || D >= Base)
            return false;
        // Checked before the product, which could wrap round 64 bits.
        if (Acc > (Limit - D) / Base)
            return false;
        Acc = Acc * Base + D;
    }
    Value = Negative ? static_cast<qint64>(0 - Acc) : static_cast<qint64>(Acc);
    return true;
}

} // namespace

bool IsPlainDecimal(QStringView Text, qsizetype MaxSize, bool Fraction) {
    const QStringView Digits = Text.startsWith(u'-') ? Text.mid(1) : Text;
    const qsizetype Point = Fraction ? PointIn(Digits) : -1;
    const QStringView Int = Digits.left(Point),
                      Frac = Point < 0 ? QStringView() : Digits.mid(Point + 1);
    const auto AllDigits = [](QStringView Part) {
        return !Part.isEmpty() && std::all_of(Part.begin(), Part.end(),
                                              [](QChar C) { return C >= u'0' && C <= u'9'; });
    };
    return Digits.size() <= MaxSize && AllDigits(Int) && (Int.size() == 1 || Int[0] != u'0') &&
           (Point < 0 || AllDigits(Frac));
}

bool TryStrToInt(QStringView Text, int &Value) {
    qint64 V = 0;
    if (!ParseInteger(Text, V, 2147483647ull, 2147483648ull, 0xFFFFFFFFull))
        return false;
    // Hex text covers the full unsigned range and wraps into int.
    Value = static_cast<int>(V);
    return true;
}

int StrToInt(QStringView Text) {
    int Value = 0;
    if (!TryStrToInt(Text, Value))
        throw EConvertError(Format("'%s' is not a valid integer value", {Text.toString()}));
    return Value;
}

bool TryStrToInt64(QStringView Text, qint64 &Value) {
    return ParseInteger(Text, Value, 9223372036854775807ull, 9223372036854775808ull,
                        9223372036854775807ull);
}

// The general format writes 15 significant digits, so the largest doubles come out a little
// above the maximum ("1.79769313486232E308"); such text reads back as the maximum.
namespace {

bool RoundsToMax(const std::string &Ascii) {
    const long double Written = std::strtold(Ascii.c_str(), nullptr);
    return Written > 1 && Written <= 1.79769313486232e308L;
}

} // namespace

bool TryStrToFloat(const QString &Text, double &Value, QChar DecimalSep) {
    // Validate the framework's syntax, then convert an ASCII copy with "." as separator.
    std::string Ascii;
    Ascii.reserve(Text.size());
    qsizetype i = 0;
    const qsizetype N = Text.size();
    auto IsDigit = [&](qsizetype k) { return k < N && Text[k] >= u'0' && Text[k] <= u'9'; };
    while (i < N && Text[i] == u' ')
        ++i;
    bool Negative = false;
    if (i < N && (Text[i] == u'+' || Text[i] == u'-'))
        Negative = Text[i++] == u'-';
    int MantissaDigits = 0;
    while (IsDigit(i)) {
        Ascii += static_cast<char>(Text[i++].unicode());
        ++MantissaDigits;
    }
    if (i < N && Text[i] == DecimalSep) {
        Ascii += '.';
        ++i;
        while (IsDigit(i)) {
            Ascii += static_cast<char>(Text[i++].unicode());
            ++MantissaDigits;
        }
    }
    if (MantissaDigits == 0)
        return false;
    if (i < N && (Text[i] == u'e' || Text[i] == u'E')) {
        Ascii += 'e';
        ++i;
        if (i < N && (Text[i] == u'+' || Text[i] == u'-'))
            Ascii += static_cast<char>(Text[i++].unicode());
        if (!IsDigit(i))
            return false;
        while (IsDigit(i))
            Ascii += static_cast<char>(Text[i++].unicode());
    }
    while (i < N && Text[i] == u' ')
        ++i;
    if (i != N)
        return false;
    double V = 0;
    const auto [Ptr, Ec] = std::from_chars(Ascii.data(), Ascii.data() + Ascii.size(), V);
    if (Ptr != Ascii.data() + Ascii.size())
        return false;
    if (Ec == std::errc::result_out_of_range && RoundsToMax(Ascii))
        V = std::numeric_limits<double>::max();
    else if (Ec != std::errc())
        return false;
    Value = Negative ? -V : V;
    return true;
}

double StrToFloat(const QString &Text, QChar DecimalSep) {
    double Value = 0;
    if (!TryStrToFloat(Text, Value, DecimalSep))
        throw EConvertError(Format("'%s' is not a valid floating point value", {Text}));
    return Value;
}

double StrToFloatUser(const QString &Text) {
    return StrToFloat(Text, UserDecimalSeparator());
}

} // namespace zv

#include "ysqldialect.h"

#include "ZVConsts.h"
#include "platform/strutils.h"
#include "ydbstruc.h"

#include <QRegularExpression>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

namespace zv {

namespace {

// The range of an integer field type; none for the other types.
std::optional<std::pair<std::int64_t, std::int64_t>> IntegerRange(TFieldType Type) {
    using L = std::numeric_limits<std::int64_t>;
    switch (Type) {
    case ftShortint:
        return {{INT8_MIN, INT8_MAX}};
    case ftByte:
        return {{0, UINT8_MAX}};
    case ftSmallint:
        return {{INT16_MIN, INT16_MAX}};
    case ftWord:
        return {{0, UINT16_MAX}};
    case ftInteger:
    case ftAutoInc:
        return {{INT32_MIN, INT32_MAX}};
    case ftLongWord:
        return {{0, UINT32_MAX}};
    case ftLargeint:
        return {{L::min(), L::max()}};
    default:
        return std::nullopt;
    }
}

[[noreturn]] void NotANumber(const QString &Text) {
    throw EConvertError(Format(SNotANumber(), {Text}));
}

} // namespace

TSQLDialect::TSQLDialect(const TSQLFormats &Formats, TSQLSyntax Syntax)
    : FFormats(Formats), FSyntax(Syntax) {}

QString TSQLDialect::QuotedName(const QString &Name) const {
    return QuotedName(Name, FFormats.QuoteSymbol1(), FFormats.QuoteSymbol2());
}

QString TSQLDialect::QuotedName(const QString &Name, QChar Open, QChar Close) {
    QString Inner = Name;
    Inner.replace(Close, QString(2, Close));
    return Open + Inner + Close;
}

QString TSQLDialect::StringLiteral(const QString &Text) {
    return u'\'' + StringLiteralText(Text) + u'\'';
}

QString TSQLDialect::StringLiteralText(const QString &Text) {
    if (Text.contains(QChar(0)))
        throw EConvertError(Format(SNulInValue(), {}));
    QString Inner = Text;
    return Inner.replace(u'\'', QLatin1String("''"));
}

bool TSQLDialect::IsIntegerType(TFieldType Type) {
    return IntegerRange(Type).has_value();
}

QString TSQLDialect::NumberLiteral(const QString &Text, TFieldType Type) const {
    static const QRegularExpression Integer(QStringLiteral("^[+-]?[0-9]+$"));
    static const QRegularExpression Decimal(
        QStringLiteral("^[+-]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?$"));
    const QString Trimmed = Text.trimmed();
    if (const auto Range = IntegerRange(Type)) {
        if (!Integer.match(Trimmed).hasMatch())
            NotANumber(Text);
        bool Ok = false;
        const qlonglong Value = Trimmed.toLongLong(&Ok);
        if (!Ok || Value < Range->first || Value > Range->second)
            NotANumber(Text);
        return Trimmed;
    }
    if (!Decimal.match(Trimmed).hasMatch() || !std::isfinite(Trimmed.toDouble()))
        NotANumber(Text);
    return Trimmed;
}

QString TSQLDialect::BooleanLiteral(const QString &Text) const {
    const QString Trimmed = Text.trimmed();
    if (Trimmed == u'0' || Trimmed == u'1')
        return Trimmed;
    if (!Trimmed.isEmpty()) {
        for (const QString &Value : {FFormats.FalseValue(), FFormats.TrueValue()})
            if (SameTextAscii(Trimmed, Value))
                return Value;
    }
    throw EConvertError(Format(SNotABoolean(), {Text}));
}

QString TSQLDialect::DateLiteral(TFieldType Type, TDateTime Value) const {
    if (FSyntax == ssNexusDB) {
        if (Type == ftDate)
            return QLatin1String("DATE '") + FormatDateTime(QStringLiteral("yyyy-mm-dd"), Value) +
                   u'\'';
        if (Type == ftTime)
            return QLatin1String("TIME '") + FormatDateTime(QStringLiteral("hh:nn:ss"), Value) +
                   u'\'';
        return QLatin1String("TIMESTAMP '") +
               FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), Value) + u'\'';
    }
    if (FSyntax == ssOracle)
        return QLatin1String("TO_DATE('") +
               FormatDateTime(QStringLiteral("dd-mm-yyyy hh:nn:ss"), Value) +
               QLatin1String("', 'dd-mm-yyyy hh24:mi:ss')");
    return FormatDateTime(DateFormat(Type), Value);
}

QString TSQLDialect::DateFormat(TFieldType Type) const {
    const QString &Pattern = Type == ftDate   ? FFormats.Date()
                             : Type == ftTime ? FFormats.Time()
                                              : FFormats.DateTime();
    // Without a model format the text is ISO, never a locale's: engines read that one alike.
    if (!Pattern.isEmpty())
        return Pattern;
    return Type == ftDate   ? QStringLiteral("yyyy-mm-dd")
           : Type == ftTime ? QStringLiteral("hh:nn:ss")
                            : QStringLiteral("yyyy-mm-dd hh:nn:ss");
}

QString TSQLDialect::ValueLiteral(const QString &Text, TFieldType Type) const {
    if (FFormats.QuotedTypes().Contains(Type))
        return StringLiteral(Text);
    if (Type == ftBoolean)
        return BooleanLiteral(Text);
    return NumberLiteral(Text, Type);
}

QString TSQLDialect::JoinWord(TDSLinkType Type, bool LeftSided) const {
    QString Word;
    switch (Type) {
    case ltInner:
        return QStringLiteral("INNER");
    case ltOuterFull:
        return QStringLiteral("FULL");
    case ltOuterLeft:
        Word = LeftSided ? QStringLiteral("LEFT") : QStringLiteral("RIGHT");
        break;
    case ltOuterRight:
        Word = LeftSided ? QStringLiteral("RIGHT") : QStringLiteral("LEFT");
        break;
    }
    if (FFormats.UseOuterKeyword())
        Word += QLatin1String(" OUTER");
    return Word;
}

QString TSQLDialect::OuterJoinMark() {
    return QStringLiteral(" (+) ");
}

} // namespace zv

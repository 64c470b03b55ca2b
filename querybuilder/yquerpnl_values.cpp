// Value text of conditions, the placing of values into condition templates, and table filters.
#include "querybuilder/yquerpnl_build.h"

#include "datamodel/ZVConsts.h"
#include "platform/strutils.h"
#include "utility/YStrings.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace zv {

namespace {

bool IsIntegerType(TFieldType Type) {
    static const TFieldTypes Integers{ftSmallint, ftInteger,  ftWord, ftAutoInc,
                                      ftLargeint, ftShortint, ftByte, ftLongWord};
    return Integers.Contains(Type);
}

// The default SQL text of an empty value.
QString EmptyDefault(TFieldType Type, const TSQLFormats &Formats) {
    if (IsIntegerType(Type) || ZVFloatTypes.Contains(Type))
        return QStringLiteral("0");
    // The model's own false text: "False" matches nothing where Booleans are 0 and 1.
    if (Type == ftBoolean)
        return Formats.FalseValue().isEmpty() ? QStringLiteral("0") : Formats.FalseValue();
    if (ZVDateTimeTypes.Contains(Type))
        return ZvDateTimeToStr(0);
    return QString();
}

// Inner text of a string literal: quotes doubled; a NUL ends statements on some engines.
QString QuoteDoubled(const QString &Text) {
    if (Text.contains(QChar(0)))
        throw EConvertError(SNulInValue());
    QString Result = Text;
    return Result.replace(u'\'', QLatin1String("''"));
}

// Values whose SQL text needs single quotes: the model's quoted types, and strings always.
bool NeedsQuotes(TFieldType Type, const TSQLFormats &Formats) {
    return Formats.QuotedTypes().Contains(Type) || ZVStringTypes.Contains(Type);
}

// Date literals of these syntaxes bring their own delimiters.
bool SelfDelimiting(TFieldType Type, TSQLSyntax Syntax) {
    return ZVDateTimeTypes.Contains(Type) && (Syntax == ssNexusDB || Syntax == ssOracle);
}

} // namespace

QString TQueryPanelCore::ExtractValue(const TFilterCond *Cond, int Index) const {
    CheckModel();
    const QString V = Cond->GetValue(Index);
    if (Index > Cond->GetValueCount())
        return V;
    const TFieldType Type = Cond->GetValueType(Index);
    const TSQLFormats &Formats = *FDbStruct->SQLFormats();
    const QString Text = V.isEmpty() ? EmptyDefault(Type, Formats) : V;
    if (Cond->GetValueKind(Index) != vkList)
        return ProcessScalarValue(Cond, Index, Text);
    const QString Q = NeedsQuotes(Type, Formats) && !SelfDelimiting(Type, FSQLSyntax)
                          ? QStringLiteral("'")
                          : QString();
    QStringList Items;
    ComposeCommaText(Text, Items);
    for (QString &Item : Items)
        Item = Q + ProcessScalarValue(Cond, Index, Item) + Q;
    return Items.join(u',');
}

// Every value leaves here as a literal of its type or as the inner text of a string literal;
// only a sub-query, SQL by design, passes unchanged.
QString TQueryPanelCore::ProcessScalarValue(const TFilterCond *Cond, int Index,
                                            const QString &Text) const {
    CheckModel();
    if (Cond->GetValueKind(Index) == vkSubQuery)
        return Text;
    const TFieldType Type = Cond->GetValueType(Index);
    if (ZVDateTimeTypes.Contains(Type))
        return ProcessDateValue(Type, Text, true);
    if (ZVFloatTypes.Contains(Type))
        return ProcessFloatValue(Type, Text);
    const TSQLFormats &Formats = *FDbStruct->SQLFormats();
    if (Type == ftBoolean)
        return QuoteDoubled(TSQLDialect(Formats).BooleanLiteral(Text));
    if (NeedsQuotes(Type, Formats) || Text.isEmpty())
        return QuoteDoubled(Text);
    return TSQLDialect(Formats).NumberLiteral(Text, Type);
}

QString TQueryPanelCore::ProcessDateValue(TFieldType FieldType, const QString &Value,
                                          bool ForSQL) const {
    const TDateTime Moment = ZvStrToDateTime(Value);
    if (ForSQL) {
        CheckModel();
        return TSQLDialect(*FDbStruct->SQLFormats(), FSQLSyntax).DateLiteral(FieldType, Moment);
    }
    // Text for the user, in the user's locale.
    const QDateTime Qt = DateTimeToQt(Moment);
    const QLocale Locale;
    QString Text = Locale.toString(Qt.date(), QLocale::ShortFormat);
    if (Qt.time() != QTime(0, 0))
        Text += u' ' + Locale.toString(Qt.time(), QLocale::LongFormat);
    return Text;
}

// The user types numbers in the own locale; SQL takes them with ".".
QString TQueryPanelCore::ProcessFloatValue(TFieldType FieldType, const QString &Value) const {
    if (!ZVFloatTypes.Contains(FieldType))
        return Value;
    QLocale Locale;
    Locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool Ok = false;
    const double Number = Locale.toDouble(Value.trimmed(), &Ok);
    if (!Ok || !std::isfinite(Number))
        throw EConvertError(Format(SNotANumber(), {Value}));
    return FieldType == ftCurrency ? XCurrToStr(Currency::FromDouble(Number)) : XFloatToStr(Number);
}

// What takes the place of value P of condition C in the template: a parameter name, or the
// value as a literal with the template's quotes where they fit. Out is the text written so far.
QString TQueryBuild::ValueText(TFilterCond &C, const TTemplatePiece &P, const QString &Out) {
    if (TSQLParam *Param = C.GetParam(P.Value)) {
        const QString Format = P.Quoted
                                   ? P.Before.mid(1) + QStringLiteral("@v") + P.After.chopped(1)
                                   : QStringLiteral("@v");
        Param->SetValueFormat(QString(Format).replace(QLatin1String("''"), QLatin1String("'")));
        return u':' + Param->ParamName();
    }
    const TFieldType Type = C.GetValueType(P.Value);
    const TValueKind Kind = C.GetValueKind(P.Value);
    const QString V = FPanel.ExtractValue(&C, P.Value);
    // Lists, sub-queries and values of quoted types stay inside the template's quotes, and a
    // quoted scalar without them gets its own. A self-delimiting date or any other literal
    // replaces the operand whole.
    const bool Inside = Kind != vkScalar || (NeedsQuotes(Type, *FModel.SQLFormats()) &&
                                             !SelfDelimiting(Type, FPanel.SQLSyntax()));
    QString R = V;
    if (Inside && P.Quoted)
        R = P.Before + V + P.After;
    else if (Inside && Kind == vkScalar)
        R = u'\'' + V + u'\'';
    if (C.RowType() == frtSimpleCondition) {
        const auto &S = static_cast<const TSimpleCond &>(C);
        if (S.DSOperator()->CaseInsensative() && ZVStringTypes.Contains(S.ExprType()))
            R = FModel.SQLFormats()->LowerFunc() + u'(' + R + u')';
    }
    // "--" would start a comment.
    if (Out.endsWith(u'-') && R.startsWith(u'-'))
        R.prepend(u' ');
    return R;
}

void TQueryResult::AddTableFilterCondition(TDSTable *Table, const QString &Cond) {
    TYTableFilterList *Filters = FQueryPanel->TableFilters();
    TYTableFilter *F = Filters->FindByTable(Table);
    if (!F)
        F = Filters->Add(Table);
    F->SetFilter(F->Filter().isEmpty() ? Cond : F->Filter() + QLatin1String(" AND ") + Cond);
}

// Table filters

TYTableFilter *TYTableFilterList::GetItem(int Index) const {
    if (Index < 0 || Index >= Count())
        throw EListError::OutOfBounds(Index);
    return FItems[Index].get();
}

TYTableFilter *TYTableFilterList::Add(TDSTable *ATable) {
    FItems.push_back(std::make_unique<TYTableFilter>(ATable));
    return FItems.back().get();
}

TYTableFilter *TYTableFilterList::FindByTable(const TDSTable *Table) const {
    const auto It = std::find_if(FItems.begin(), FItems.end(),
                                 [Table](const auto &F) { return F->Table() == Table; });
    return It == FItems.end() ? nullptr : It->get();
}

TYTableFilter *TYTableFilterList::FindByTableName(const QString &TableName) const {
    const auto It = std::find_if(FItems.begin(), FItems.end(), [&TableName](const auto &F) {
        return F->Table() && SameTextAscii(F->Table()->TableName(), TableName);
    });
    return It == FItems.end() ? nullptr : It->get();
}

} // namespace zv

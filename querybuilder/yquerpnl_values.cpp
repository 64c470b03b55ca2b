// Value text of conditions, the placing of values into condition templates, and table filters.
#include "querybuilder/yquerpnl_build.h"

#include "datamodel/ZVConsts.h"
#include "platform/numtext.h"
#include "platform/strutils.h"
#include "querybuilder/DDLabel_input.h"
#include "utility/YStrings.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace zv {

namespace {

// Values whose SQL text needs single quotes: the model's quoted types, and strings always.
bool NeedsQuotes(TFieldType Type, const TSQLFormats &Formats) {
    return Formats.QuotedTypes().Contains(Type) || ZVStringTypes.Contains(Type);
}

// Whether the empty text is a value of the type: only text is; a date, time, number or
// Boolean written in its place would be a made-up value.
bool EmptyIsAValue(TFieldType Type, const TSQLFormats &Formats) {
    return Type != ftBoolean && !ZVDateTimeTypes.Contains(Type) &&
           !TSQLDialect::IsIntegerType(Type) && !ZVFloatTypes.Contains(Type) &&
           NeedsQuotes(Type, Formats);
}

// Date literals of these syntaxes bring their own delimiters.
bool SelfDelimiting(TFieldType Type, TSQLSyntax Syntax) {
    return ZVDateTimeTypes.Contains(Type) && (Syntax == ssNexusDB || Syntax == ssOracle);
}

// Access has no ESCAPE: a character stands for itself in brackets there.
bool BracketsLike(const TSQLDialect &D) {
    return D.Syntax() == ssAccess;
}

// With the wildcard "*", "?" stands for one character and "#" for one digit.
bool IsLikeSpecial(const TSQLDialect &D, QChar C) {
    const QChar Wildcard = D.Formats().WildcardChar();
    return C == Wildcard || C == u'_' || C == (BracketsLike(D) ? u'[' : u'\\') ||
           (Wildcard == u'*' && (C == u'?' || C == u'#'));
}

// Whether value Index of C is one text: what a like pattern takes literally.
bool IsOneText(const TFilterCond &C, int Index) {
    return C.GetValueKind(Index) == vkScalar && ZVStringTypes.Contains(C.GetValueType(Index));
}

} // namespace

bool EscapeLikeValue(const TSQLDialect &D, QString &Value) {
    if (std::none_of(Value.begin(), Value.end(), [&D](QChar C) { return IsLikeSpecial(D, C); }))
        return false;
    QString Escaped;
    Escaped.reserve(Value.size() * 3);
    for (const QChar C : std::as_const(Value)) {
        if (!IsLikeSpecial(D, C))
            Escaped += C;
        else if (BracketsLike(D))
            Escaped.append(u'[').append(C).append(u']');
        else
            Escaped.append(u'\\').append(C);
    }
    Value = std::move(Escaped);
    return true;
}

QString LikeEscapeClause(const TSQLDialect &D) {
    return BracketsLike(D) ? QString() : QStringLiteral(" ESCAPE '\\'");
}

QString UnescapeLikeValue(const TSQLDialect &D, QStringView Text) {
    QString Value;
    Value.reserve(Text.size());
    for (qsizetype I = 0; I < Text.size(); ++I) {
        if (BracketsLike(D) && Text[I] == u'[' && I + 2 < Text.size() && Text[I + 2] == u']') {
            Value += Text[I + 1];
            I += 2;
        } else if (!BracketsLike(D) && Text[I] == u'\\' && I + 1 < Text.size()) {
            Value += Text[++I];
        } else {
            Value += Text[I];
        }
    }
    return Value;
}

bool EscapesLikeValue(const TFilterCond &C, int Index) {
    return IsOneText(C, Index) &&
           TQueryBuild::InLikePattern(C.GetSQLExpr(), C.GetValueCount(), Index);
}

bool ComparesLowered(const TFilterCond &C) {
    if (C.RowType() != frtSimpleCondition)
        return false;
    const auto &S = static_cast<const TSimpleCond &>(C);
    return S.DSOperator() && S.DSOperator()->CaseInsensative() &&
           ZVStringTypes.Contains(S.ExprType());
}

QString TQueryPanelCore::ExtractValue(const TFilterCond *Cond, int Index) const {
    TSQLText Text;
    TQueryBuild::AppendValueText(*this, *Cond, Index, Text);
    return Text.ToString();
}

void TQueryBuild::AppendValueText(const TQueryPanelCore &Panel, const TFilterCond &Cond, int Index,
                                  TSQLText &Out) {
    Panel.CheckModel();
    if (Index > Cond.GetValueCount())
        Out += Cond.GetValue(Index);
    else
        AppendTypedValue(Panel, Cond, Index, Cond.GetValueType(Index), Cond.GetValueKind(Index),
                         Out);
}

void TQueryBuild::AppendTypedValue(const TQueryPanelCore &Panel, const TFilterCond &Cond, int Index,
                                   TFieldType Type, TValueKind Kind, TSQLText &Out) {
    const TDSOperator *Op = Cond.RowType() == frtSimpleCondition
                                ? static_cast<const TSimpleCond &>(Cond).DSOperator()
                                : nullptr;
    const QString Text = Panel.FDbStruct->OperatorValueText(Op, Cond.GetValue(Index));
    const TSQLFormats &Formats = *Panel.FDbStruct->SQLFormats();
    if (Text.isEmpty() && !EmptyIsAValue(Type, Formats))
        NotEnoughInfo(Cond, "value");
    if (Kind != vkList) {
        AppendScalarValue(Panel, Kind, Type, Text, Out);
        return;
    }
    const QStringView Q =
        NeedsQuotes(Type, Formats) && !SelfDelimiting(Type, Panel.FSQLSyntax) ? u"'" : u"";
    const bool Lower = ComparesLowered(Cond);
    // One string takes every item in turn: it is free again once its item is written.
    QString Item;
    Item.reserve(Text.size());
    bool First = true;
    ForEachComposedItem(Text, u',', u'"', [&](QStringView ItemText) {
        if (ItemText.trimmed().isEmpty() && !EmptyIsAValue(Type, Formats))
            NotEnoughInfo(Cond, "value");
        if (!First)
            Out += u',';
        First = false;
        Item.resize(ItemText.size());
        std::copy(ItemText.begin(), ItemText.end(), Item.begin());
        AppendLowered(Out, Formats, Lower, [&] {
            Out += Q;
            AppendScalarValue(Panel, Kind, Type, Item, Out);
            Out += Q;
        });
    });
    // "in ()" is no SQL to every engine.
    if (First)
        NotEnoughInfo(Cond, "value");
}

// Every value leaves here as a literal of its type or as the inner text of a string literal;
// only a sub-query, SQL by design, passes unchanged. Text that needs no change is appended as
// it is.
void TQueryBuild::AppendScalarValue(const TQueryPanelCore &Panel, TValueKind Kind, TFieldType Type,
                                    const QString &Text, TSQLText &Out) {
    if (Kind == vkSubQuery) {
        Out += Text;
        return;
    }
    if (ZVDateTimeTypes.Contains(Type)) {
        Out += Panel.ProcessDateValue(Type, Text, true);
        return;
    }
    if (ZVFloatTypes.Contains(Type)) {
        const QStringView Trimmed = QStringView(Text).trimmed();
        if (IsPlainFloatText(Type, Trimmed))
            Out += Trimmed;
        else
            Out += Panel.ProcessFloatValue(Type, Text);
        return;
    }
    const TSQLFormats &Formats = *Panel.FDbStruct->SQLFormats();
    if (Type == ftBoolean)
        Out += TSQLDialect::StringLiteralText(TSQLDialect(Formats).BooleanLiteral(Text));
    else if (!NeedsQuotes(Type, Formats) && !Text.isEmpty())
        Out += TSQLDialect(Formats).NumberLiteralIn(Text, Type);
    else if (TSQLDialect::IsStringLiteralText(Text))
        Out += Text;
    else
        Out += TSQLDialect::StringLiteralText(Text);
}

QString TQueryPanelCore::ProcessScalarValue(const TFilterCond *Cond, int Index,
                                            const QString &Text) const {
    CheckModel();
    TSQLText Out;
    TQueryBuild::AppendScalarValue(*this, Cond->GetValueKind(Index), Cond->GetValueType(Index),
                                   Text, Out);
    return Out.ToString();
}

QString TQueryPanelCore::ProcessDateValue(TFieldType FieldType, const QString &Value,
                                          bool ForSQL) const {
    const TDateTime Moment = ZvStrToDateTime(Value);
    if (ForSQL) {
        CheckModel();
        return TSQLDialect(*FDbStruct->SQLFormats(), FSQLSyntax).DateLiteral(FieldType, Moment);
    }
    // Text for the user: the short date, the long time, or both (the time when it is set).
    const QDateTime Qt = DateTimeToQt(Moment);
    const QLocale Locale = UserLocale();
    const QString Date = Locale.toString(Qt.date(), UserShortDateFormat());
    const QString Time = Locale.toString(Qt.time(), UserLongTimeFormat());
    if (FieldType == ftDate || FieldType == ftTime)
        return FieldType == ftDate ? Date : Time;
    return Qt.time() == QTime(0, 0) ? Date : Date + u' ' + Time;
}

// The general form is plain decimal text of at most 21 characters.
bool TQueryBuild::IsPlainFloatText(TFieldType Type, QStringView Trimmed) {
    return Type != ftCurrency && IsGeneralFloatText(Trimmed);
}

// Values are locale-free: "." is the decimal separator whatever the user's locale, so a
// number is never read in two ways.
QString TQueryPanelCore::ProcessFloatValue(TFieldType FieldType, const QString &Value) const {
    if (!ZVFloatTypes.Contains(FieldType))
        return Value;
    const QString Text = Value.trimmed();
    if (TQueryBuild::IsPlainFloatText(FieldType, Text))
        return Text;
    double Number = 0;
    if (!TryStrToFloat(Text, Number, u'.') || !std::isfinite(Number))
        throw EConvertError(Format(SNotANumber(), {Value}));
    return FieldType == ftCurrency ? XCurrToStr(Currency::FromDouble(Number)) : XFloatToStr(Number);
}

// Appends what takes the place of value P of condition C in the template: a parameter name,
// or the value as a literal with the template's quotes where they fit.
void TQueryBuild::AppendValue(TFilterCond &C, const TTemplatePiece &P, bool CondLowered,
                              TSQLText &Out) {
    if (TSQLParam *Param = C.GetParam(P.Value)) {
        AppendParam(C, P, *Param, CondLowered, Out);
        return;
    }
    const TFieldType Type = C.GetValueType(P.Value);
    const TValueKind Kind = C.GetValueKind(P.Value);
    // Lists, sub-queries and values of quoted types stay inside the template's quotes, and a
    // quoted scalar without them gets its own. A self-delimiting date or any other literal
    // replaces the operand whole.
    const bool Inside = Kind != vkScalar || (NeedsQuotes(Type, *FModel.SQLFormats()) &&
                                             !SelfDelimiting(Type, FPanel.SQLSyntax()));
    QStringView Open, Close;
    if (Inside && P.Quoted) {
        Open = P.Before;
        Close = P.After;
    } else if (Inside && Kind == vkScalar) {
        Open = Close = u"'";
    }
    // A text inside a like pattern is taken literally.
    const TSQLDialect Dialect(*FModel.SQLFormats(), FPanel.SQLSyntax());
    QString Pattern;
    bool Escaped = false;
    if (P.Like && IsOneText(C, P.Value)) {
        Pattern = C.GetValue(P.Value);
        Escaped = EscapeLikeValue(Dialect, Pattern);
    }
    // A list lowers each of its items.
    const bool Lowered = Kind != vkList && CondLowered;
    const qsizetype Start = Out.Size();
    AppendLowered(Out, *FModel.SQLFormats(), Lowered, [&] {
        Out += Open;
        if (Escaped)
            AppendScalarValue(FPanel, Kind, Type, Pattern, Out);
        else
            AppendTypedValue(FPanel, C, P.Value, Type, Kind, Out);
        Out += Close;
    });
    if (Escaped)
        Out += LikeEscapeClause(Dialect);
    // "--" would start a comment.
    if (Start > FConditionStart && Start < Out.Size() && Out.At(Start - 1) == u'-' &&
        Out.At(Start) == u'-')
        Out.Insert(Start, u' ');
}

// A parameter stands where its literal would, lowered as it is; its value is escaped when it is
// bound (TSQLParam::FullValue), so a like pattern always takes the ESCAPE clause.
void TQueryBuild::AppendParam(const TFilterCond &C, const TTemplatePiece &P, TSQLParam &Param,
                              bool CondLowered, TSQLText &Out) {
    if (C.GetValueKind(P.Value) == vkList)
        ListParameter(C);
    const QString Format = P.Quoted ? P.Before.mid(1) + QStringLiteral("@v") + P.After.chopped(1)
                                    : QStringLiteral("@v");
    Param.SetValueFormat(QString(Format).replace(QLatin1String("''"), QLatin1String("'")));
    AppendLowered(Out, *FModel.SQLFormats(), CondLowered, [&] {
        Out += u':';
        Out += Param.ParamName();
    });
    if (P.Like && IsOneText(C, P.Value))
        Out += LikeEscapeClause(TSQLDialect(*FModel.SQLFormats(), FPanel.SQLSyntax()));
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

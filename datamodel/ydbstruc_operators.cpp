// Operators, the default operators and the field-type sets.
#include "ydbstruc.h"

#include "ZVConsts.h"
#include "platform/strutils.h"
#include "utility/YStrings.h"

#include <iterator>

namespace zv {

const TFieldTypes ZVCommonTypes{ftString,    ftSmallint,   ftInteger,  ftWord,
                                ftBoolean,   ftFloat,      ftCurrency, ftBCD,
                                ftDate,      ftTime,       ftDateTime, ftAutoInc,
                                ftFixedChar, ftWideString, ftLargeint, ftTimeStamp};
const TFieldTypes ZVStringTypes{ftString, ftMemo, ftFmtMemo, ftFixedChar, ftWideString};
const TFieldTypes ZVDateTimeTypes{ftDate, ftTime, ftDateTime, ftTimeStamp};
const TFieldTypes ZVFloatTypes{ftFloat, ftCurrency};
const TFieldTypes ZVUsedTypes = ZVCommonTypes + TFieldTypes{ftMemo, ftFmtMemo};

namespace {

const TFieldTypes NullTestTypes = ZVCommonTypes + TFieldTypes{ftMemo, ftFmtMemo};
const TFieldTypes OrderedTypes = ZVCommonTypes - TFieldTypes{ftBoolean};

struct TDefaultOperator {
    const char *Name;
    const char *Caption;
    const char *SQLExpr;
    bool AndFormat; // the value format is the conjunction "and"
    TValueKind ValueKind;
    const TFieldTypes *AppliedTypes;
};

// In the order a new model holds them; the first seven are always present.
const TDefaultOperator DefaultOperators[] = {
    {"Equal", "is equal to", "@f = '@1'", false, vkScalar, &ZVCommonTypes},
    {"NotEqual", "is not equal to", "@f <> '@1'", false, vkScalar, &ZVCommonTypes},
    {"LessThan", "is less than", "@f < '@1'", false, vkScalar, &OrderedTypes},
    {"LessOrEqual", "is less than or equal to", "@f <= '@1'", false, vkScalar, &OrderedTypes},
    {"GreaterThan", "is greater than", "@f >'@1'", false, vkScalar, &OrderedTypes},
    {"GreaterOrEqual", "is greater than or equal to", "@f >= '@1'", false, vkScalar, &OrderedTypes},
    {"IsNull", "is null", "@f is null", false, vkScalar, &NullTestTypes},
    {"InList", "is in list", "@f in (@1)", false, vkList, &ZVCommonTypes},
    {"NotInList", "is not in list", "NOT (@f in (@1))", false, vkList, &ZVCommonTypes},
    {"StartsWith", "starts with", "@f like '@1%'", false, vkScalar, &ZVStringTypes},
    {"NotStartsWith", "does not start with", "not(@f like '@1%')", false, vkScalar, &ZVStringTypes},
    {"Contains", "contains", "@f like '%@1%'", false, vkScalar, &ZVStringTypes},
    {"NotContains", "does not contain", "not(@f like '%@1%')", false, vkScalar, &ZVStringTypes},
    {"Between", "is between", "@f between '@1' and '@2'", true, vkScalar, &OrderedTypes},
    {"NotBetween", "is not between", "NOT (@f between '@1' and '@2')", true, vkScalar,
     &OrderedTypes},
};
// The first seven rows of DefaultOperators, Equal through IsNull, which AddDefOperators adds
// whatever FExOperators holds.
constexpr int AlwaysPresentCount = 7;

// The switched pairs, by the index of their first operator, in the order they are added.
struct TOperatorPair {
    // The flag in TExOperators that switches this pair on.
    TExOperator Member;
    // Index in DefaultOperators of the pair's first row; the second row is First + 1, so
    // {xoBetween, 13} stands for Between (13) and NotBetween (14).
    int First;
};
// These indexes must follow the order of DefaultOperators. Rows 7 to 14 are covered by exactly
// these four pairs.
const TOperatorPair OperatorPairs[] = {
    {xoInList, 7}, {xoStartsWith, 9}, {xoContains, 11}, {xoBetween, 13}};

// Index must lie within DefaultOperators, which has 15 rows.
QString DefaultName(int Index) {
    return QLatin1String(DefaultOperators[Index].Name);
}

// Gives the "Name=Caption" line that DefOperator reads back by name, as "Equal=is equal to".
QString DefaultLine(const TDefaultOperator &Op) {
    return QLatin1String(Op.Name) + u'=' + QLatin1String(Op.Caption);
}

} // namespace

// TDSOperator

TDSOperator::TDSOperator() : AppliedTypes(ZVUsedTypes) {}

// Conditions ask for the count at every build, so it is counted once here.
void TDSOperator::SetSQLExpr(const QString &Value) {
    FSQLExpr = Value;
    // Parameters are counted as a run of @1, @2, ... that stops at the first missing number. "@f
    // between '@1' and '@2'" gives 2, and "@f = '@2'" gives 0.
    FParamCount = 0;
    while (FSQLExpr.contains(u'@' + QString::number(FParamCount + 1)))
        ++FParamCount;
}

// Operators of a field

void TDSField::AddAppliedOperators() {
    // Clearing first lets a repeated call rebuild the list. A field outside a model ends with no
    // operators.
    FOperators.Clear();
    if (!FDBStruct)
        return;
    // Operators are taken in model order. Each one whose AppliedTypes holds the field's type is
    // added.
    for (int i = 0; i < FDBStruct->OperatCount(); ++i)
        if (TDSOperator *Operator = FDBStruct->Operators(i);
            Operator && Operator->AppliedTypes.Contains(FFieldType))
            FOperators.Add(Operator);
}

int TDSField::AddOperatorByName(const QString &AName) {
    // Throws when the field has no model or no operator has the name. The name match ignores ASCII
    // case and maps "EqualTo" to Equal.
    TDSOperator *Operator = FDBStruct ? FDBStruct->OperatorByName(AName) : nullptr;
    if (!Operator)
        throw EYDBStructError(dbseOperatorNotFound, SDBSEOperatorNotFound(), {AName});
    return AddOperator(Operator);
}

// Operators of the model

TDSOperator *TYCustomDBStructure::Operators(int Index) const {
    // An out-of-range index throws, so callers such as DelOperator need no check of their own.
    if (Index < 0 || Index >= OperatCount())
        throw EYDBStructError(dbseInvalidOperatorIndex, SDBSEInvalidOperatorIndex(), {Index});
    return FOperators.Items(Index);
}

// Nothing checks for a duplicate name: a second operator of the same name is appended, and name
// lookups find only the first.
int TYCustomDBStructure::AddOperator(const QString &AName, const QString &ADisplayName,
                                     const QString &ASQLExpr, const QString &AValFormat,
                                     const TAppliedTypes &AppliedTypes) {
    auto Operator = std::make_unique<TDSOperator>();
    Operator->SetName(AName);
    Operator->SetDisplayName(ADisplayName);
    Operator->SetSQLExpr(ASQLExpr);
    Operator->SetValFormat(AValFormat);
    Operator->AppliedTypes = AppliedTypes;
    // The operator stays owned by the unique_ptr until Add returns, so it is freed if Add throws.
    const int Index = FOperators.Add(Operator.release());
    Changed();
    return Index;
}

int TYCustomDBStructure::AddOperatorRef(TDSOperator *Operator) {
    // Rejects a null pointer, an operator already in the list and the model's null operator.
    if (!Operator)
        throw EYDBStructError(0, SDBSENoObject());
    if (FOperators.Contains(Operator) || Operator == FNullOperator.get())
        throw EYDBStructError(0, SDBSEAlreadyInModel());
    const int Index = FOperators.Add(Operator);
    Changed();
    return Index;
}

int TYCustomDBStructure::AddUpdateOperator(bool SafeAddition, const QString &AName,
                                           const QString &ADisplayName, const QString &ASQLExpr,
                                           const QString &AValFormat,
                                           const TAppliedTypes &AppliedTypes) {
    // With SafeAddition an existing operator's index is returned and its caption, expression and
    // types stay as they are.
    if (SafeAddition)
        if (const int Index = OperatorIndexByName(AName); Index >= 0)
            return Index;
    return AddOperator(AName, ADisplayName, ASQLExpr, AValFormat, AppliedTypes);
}

void TYCustomDBStructure::DelOperator(int OpIndex) {
    RemoveOperators({Operators(OpIndex)});
    Changed();
}

// The null field's operator list is emptied before the model's operators are removed.
void TYCustomDBStructure::ClearOperators() {
    FNullField->FOperators.Clear();
    // The count is taken before removal so FireChanged gets the number that was there.
    const qsizetype Count = FOperators.Count();
    RemoveOperators(std::vector(FOperators.begin(), FOperators.end()));
    FireChanged(Count);
}

void TYCustomDBStructure::DeleteOperatorByName(const QString &OpName) {
    // Does nothing when no operator has the name.
    if (const int Index = OperatorIndexByName(OpName); Index >= 0)
        DelOperator(Index);
}

int TYCustomDBStructure::IndexOfOperator(const TDSOperator *Operator) const {
    return FOperators.IndexOf(Operator);
}

int TYCustomDBStructure::OperatorIndexByName(const QString &OpName) const {
    // "EqualTo" is the name older model texts give Equal.
    const QString Name = OpName == QLatin1String("EqualTo") ? QStringLiteral("Equal") : OpName;
    for (int i = 0; i < OperatCount(); ++i)
        if (const TDSOperator *Operator = FOperators.Items(i);
            Operator && SameTextAscii(Operator->Name(), Name))
            return i;
    return -1;
}

TDSOperator *TYCustomDBStructure::OperatorByName(const QString &OpName) const {
    const int Index = OperatorIndexByName(OpName);
    return Index >= 0 ? FOperators.Items(Index) : nullptr;
}

TDSOperator *TYCustomDBStructure::OperatorByExpr(const QString &AExpr) const {
    // Returns the first operator, in model order, for which CPos of its SQLExpr in AExpr is
    // positive, and nullptr when there is none.
    for (TDSOperator *Operator : FOperators)
        if (Operator && CPos(AExpr, Operator->SQLExpr()) > 0)
            return Operator;
    return nullptr;
}

void TYCustomDBStructure::GetOperatorNames(TObjectStrings<TDSOperator> &AOperators) const {
    AOperators.Clear();
    // A null entry is listed with an empty name, so positions still match model indexes.
    for (TDSOperator *Operator : FOperators)
        AOperators.Add(Operator ? Operator->Name() : QString(), Operator);
}

void TYCustomDBStructure::UpdateOperatorCaption(const QString &OpName, const QString &Caption) {
    // Does nothing when no operator has the name.
    if (TDSOperator *Operator = OperatorByName(OpName))
        Operator->SetDisplayName(Caption);
}

// Default operators

void TYCustomDBStructure::SetDefOperators(const QStringList &Value) {
    FDefOperators = Value;
    // The new captions are applied to the default operators at once, and disabled pairs are
    // removed.
    UpdateDefOperators();
}

QString TYCustomDBStructure::DefOperator(const QString &Name) const {
    // Returns the caption from the "Name=Caption" lines, which is empty when the name has no line.
    return ListValue(FDefOperators, Name);
}

void TYCustomDBStructure::SetExOperators(TExOperators Value) {
    // An unchanged set returns early, so no operator is added, removed or recaptioned.
    if (Value == FExOperators)
        return;
    FExOperators = Value;
    UpdateExOperators();
    UpdateDefOperators();
}

void TYCustomDBStructure::LoadDefsOpertors() {
    // Resets the list to the captions of all 15 default rows, the disabled pairs among them.
    FDefOperators.clear();
    for (const TDefaultOperator &Op : DefaultOperators)
        FDefOperators.append(DefaultLine(Op));
}

void TYCustomDBStructure::MergeDefOperators() {
    // Only names without a caption get the default line, so captions the user set are kept.
    for (const TDefaultOperator &Op : DefaultOperators)
        if (DefOperator(QLatin1String(Op.Name)).isEmpty())
            FDefOperators.append(DefaultLine(Op));
}

// Adds (or with SafeAddition finds) the default operator; a list operator always takes list
// values, also when it was there already.
void TYCustomDBStructure::AddDefaultOperator(int DefIndex, bool SafeAddition) {
    // DefIndex must lie within DefaultOperators.
    const TDefaultOperator &Op = DefaultOperators[DefIndex];
    const QString Name = DefaultName(DefIndex);
    // The caption comes from FDefOperators and is empty when the name has no line. The "and" value
    // format is set only for the Between rows.
    const int Index =
        AddUpdateOperator(SafeAddition, Name, DefOperator(Name), QLatin1String(Op.SQLExpr),
                          Op.AndFormat ? SAndConj() : QString(), *Op.AppliedTypes);
    // Index may be an operator found by SafeAddition, so an existing operator is also switched to
    // list values.
    if (Op.ValueKind == vkList)
        FOperators.Items(Index)->SetValueKind(vkList);
}

void TYCustomDBStructure::AddDefOperators(bool SafeAddition) {
    // The always-present operators come first, then each enabled pair in OperatorPairs order.
    for (int i = 0; i < AlwaysPresentCount; ++i)
        AddDefaultOperator(i, SafeAddition);
    for (const TOperatorPair &Pair : OperatorPairs)
        if (FExOperators.Contains(Pair.Member)) {
            AddDefaultOperator(Pair.First, SafeAddition);
            AddDefaultOperator(Pair.First + 1, SafeAddition);
        }
}

QString TYCustomDBStructure::OperatorValueText(const TDSOperator *, const QString &Value) const {
    // The value is returned unchanged.
    return Value;
}

void TYCustomDBStructure::UpdateExOperators() {
    // Enabled pairs are added with SafeAddition, so no duplicates arise. Disabled pairs are
    // deleted by name, including a user operator of the same name.
    for (const TOperatorPair &Pair : OperatorPairs)
        for (int i = Pair.First; i <= Pair.First + 1; ++i)
            if (FExOperators.Contains(Pair.Member))
                AddDefaultOperator(i, true);
            else
                DeleteOperatorByName(DefaultName(i));
}

void TYCustomDBStructure::UpdateDefOperators() {
    // A name without a line in FDefOperators gets an empty caption.
    const auto UpdateCaption = [this](int i) {
        UpdateOperatorCaption(DefaultName(i), DefOperator(DefaultName(i)));
    };
    for (int i = 0; i < AlwaysPresentCount; ++i)
        UpdateCaption(i);
    // Disabled pairs are deleted here too, so this call also drops operators that
    // UpdateExOperators would remove.
    for (const TOperatorPair &Pair : OperatorPairs)
        for (int i = Pair.First; i <= Pair.First + 1; ++i)
            if (FExOperators.Contains(Pair.Member))
                UpdateCaption(i);
            else
                DeleteOperatorByName(DefaultName(i));
}

} // namespace zv

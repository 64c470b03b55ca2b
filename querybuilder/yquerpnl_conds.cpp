/*
 * Implements the condition rows of a query panel: a base row with up to two values, a condition
 * built from a field and an operator, and a predefined condition taken from the model. Each value
 * is either a typed constant held in FValue1 or FValue2, or a TSQLParam. A value change runs
 * through SetValue, then UpdateSQLParams, then DoValueChange, which updates the word and calls
 * OnSetValue, then layout, and finally OnConditionChange with a code: 0 enabled, 1 field, 2
 * operator, 3 or 4 value or parameter. Handlers and panel calls may free the row, so a TRowWatch
 * is taken before them and Freed is checked before members are touched again. Choosing a field
 * fills the operator list and picks an operator, and the operator rebuilds the value words through
 * ChooseValueControl.
 */
#include "querybuilder/yquerpnl_conds.h"

#include "querybuilder/yquerpnl_core.h"

#include "datamodel/ZVConsts.h"

#include "platform/numtext.h"
#include "platform/strutils.h"
#include "querybuilder/DDLabel_input.h"

#include <algorithm>

namespace zv {

namespace {

// True for the integer field types; CreateAutoWord gives these EditValueType 1, an integer edit.
bool IsIntegerType(TFieldType T) {
    return T == ftSmallint || T == ftInteger || T == ftWord || T == ftAutoInc || T == ftLargeint;
}

} // namespace

// A sub-query operator always gets a drop-down, whatever the edit type. Example: an etList field
// under a vkList operator gets wkCheckListBox; the same field under a scalar operator gets wkPopup
// with PopupValue and wkListBox without it.
TWordKind ChooseValueControl(const TValueControlInput &In) {
    if (In.OperatorKind == vkSubQuery)
        return wkDropDown;
    switch (In.EditType) {
    case etAuto:
        if (In.ValueType == ftBoolean)
            return In.PopupValue ? wkPopup : wkListBox;
        if (In.ValueType == ftDate || In.ValueType == ftTime || In.ValueType == ftDateTime ||
            In.ValueType == ftTimeStamp)
            return wkDateTimeEdit;
        return wkEdit;
    case etEdit:
        // A mask editor gets a mask edit and a simple editor a plain edit; every other kind gets
        // the date/time picker.
        return In.TextEditorKind == tekMask     ? wkMaskEdit
               : In.TextEditorKind == tekSimple ? wkEdit
                                                : wkDateTimeEdit;
    case etList:
    case etSQL:
        if (In.OperatorKind == vkList)
            return wkCheckListBox;
        return In.PopupValue ? wkPopup : wkListBox;
    case etCustom:
        return wkDropDown;
    }
    // Reached only by an EditType outside the cases above.
    return wkEdit;
}

// Conditions

TFilterCond::TFilterCond(TQueryPanelCore *AQuerPnl, TFilterBracket *AParentBracket,
                         TFilterRowType AType)
    : TFilterRow(AQuerPnl, AParentBracket, AType), FSubQueryOptions(AQuerPnl->SQLOptions()) {}

// The parameter pointers are cleared first, and the result's parameters are deleted only while the
// panel itself is not being destroyed.
TFilterCond::~TFilterCond() {
    FParam1 = nullptr;
    FParam2 = nullptr;
    if (!FQueryPanel->IsPanelDestroying())
        FQueryPanel->QResult()->DeleteParameters(this);
}

// No-op when the text is unchanged or the value is a parameter. Only value 1 updates the SQL
// parameters, because UpdateSQLParams reads only FValue1.
void TFilterCond::SetValue(int Index, const QString &AValue) {
    QString &Value = Index == 1 ? FValue1 : FValue2;
    if (AValue == Value || GetValueIsParam(Index))
        return;
    Value = AValue;
    if (Index == 1)
        UpdateSQLParams();
    // DoValueChange calls the OnSetValue handler, which may free this row; layout and the change
    // event run only if the row survived.
    const TRowWatch Alive(*this);
    DoValueChange(Index, Value);
    if (Alive.Freed())
        return;
    PlaceRow();
    Repaint();
    // Code 3 for value 1, 4 for value 2.
    DoConditionChange(Index == 1 ? 3 : 4);
}

// Empty when the row has no word in that value slot.
QString TFilterCond::GetCaption(int Index) const {
    const TRowWord *W = Word(SlotOf(Index));
    return W ? W->ShownCaption() : QString();
}

void TFilterCond::SetCaption(int Index, const QString &ACaption) {
    if (TRowWord *W = Word(SlotOf(Index))) {
        W->Caption = ACaption;
        WordChanged(SlotOf(Index));
    }
}

QString TFilterCond::GetHint(int Index) const {
    const TRowWord *W = Word(SlotOf(Index));
    return W ? W->Hint : QString();
}

void TFilterCond::SetHint(int Index, const QString &Value) {
    if (TRowWord *W = Word(SlotOf(Index))) {
        W->Hint = Value;
        WordChanged(SlotOf(Index));
    }
}

// A non-null parameter fixes the word and shows the parameter's name. nullptr clears the
// reference, restores the word, and then deletes the old parameter. Setting the pointer it already
// holds does nothing.
void TFilterCond::SetParam(int Index, TSQLParam *Value) {
    TSQLParam *&Ref = Index == 1 ? FParam1 : FParam2;
    if (Value == Ref)
        return;
    TRowWord *W = Word(SlotOf(Index));
    if (Value) {
        Ref = Value;
        if (W) {
            W->Fixed = true;
            W->Caption = Value->DisplayName();
        }
        WordChanged(SlotOf(Index));
    } else {
        // The reference is cleared before deletion, so callbacks fired by DeleteParameter already
        // see GetValueIsParam as false.
        TSQLParam *Old = Ref;
        Ref = nullptr;
        ForgetParam(Index);
        // Last: the list's change event may free this row.
        FQueryPanel->QResult()->DeleteParameter(Old);
    }
}

// Clears the reference without deleting the parameter, unfixes the word and restores its caption:
// the sub-query title, or the value as ValueText formats it.
void TFilterCond::ForgetParam(int Index) {
    (Index == 1 ? FParam1 : FParam2) = nullptr;
    if (TRowWord *W = Word(SlotOf(Index))) {
        W->Fixed = false;
        W->Caption = GetValueKind(Index) == vkSubQuery
                         ? FQueryPanel->GetTitle(QStringLiteral("ttlSubQueryCaption"))
                         : ValueText(Index, GetValue(Index));
        WordChanged(SlotOf(Index));
    }
}

void TFilterCond::SetValueIsParam(int Index, bool Value) {
    // Indices outside 1..2 or beyond GetValueCount are ignored, and so is a request for the state
    // the value already has. Turning a parameter off goes through SetParam(nullptr), which deletes
    // it.
    if (Index < 1 || Index > 2 || Index > GetValueCount() || GetValueIsParam(Index) == Value)
        return;
    const TRowWatch Alive(*this);
    if (Value)
        FQueryPanel->QResult()->AddParameter(this, Index);
    else
        SetParam(Index, nullptr);
    if (!Alive.Freed())
        DoConditionChange(Index + 2);
}

// The base call may free the row. After the handler has run, the parent bracket checks whether all
// of its rows are now disabled.
void TFilterCond::EnabledChanged() {
    const TRowWatch Alive(*this);
    TFilterRow::EnabledChanged();
    if (Alive.Freed())
        return;
    DoConditionChange(0);
    if (!Alive.Freed() && ParentBracket())
        ParentBracket()->CheckIfAllDisabled();
}

void TFilterCond::DoConditionChange(int WhatChanged) {
    // Nothing runs without a handler; the panel's InsideHandler wraps the call.
    if (const auto &Handler = FQueryPanel->OnConditionChange())
        FQueryPanel->InsideHandler([&] { Handler(this, WhatChanged); });
}

bool TFilterCond::ShowsDate(int Index) const {
    const TRowWord *W = Word(SlotOf(Index));
    return W && W->Kind == wkDateTimeEdit;
}

// True for date pickers and for numeric edits, where EditValueType 1 is integer and 2 is float.
bool TFilterCond::CaptionFollowsValue(int Index) const {
    const TRowWord *W = Word(SlotOf(Index));
    return W && (W->Kind == wkDateTimeEdit || (W->Kind == wkEdit && W->EditValueType != 0));
}

// An empty value, or a slot without a word, comes back unchanged. A numeric edit formats with the
// user's decimal separator. Any other word that is neither a date picker nor a list also shows the
// raw text.
QString TFilterCond::ValueText(int Index, const QString &Value) const {
    const TRowWord *W = Word(SlotOf(Index));
    if (!W || Value.isEmpty())
        return Value;
    const QChar DecimalSep = UserDecimalSeparator();
    if (W->Kind == wkEdit && W->EditValueType != 0)
        return UserValueText(Value, W->EditValueType == 1 ? vtInteger : vtFloat, W->ListValue,
                             DecimalSep);
    if (W->Kind != wkDateTimeEdit && !W->IsList())
        return Value;
    // A list value is split and each item is converted. Example: Values {"1","2"} and Items
    // {"Red","Green"} with value "1,2" give "Red" and "Green", joined back by CommaText.
    QStringList Items = W->ListValue ? SplitCommaText(Value) : QStringList{Value};
    for (QString &Item : Items) {
        if (W->Kind == wkDateTimeEdit) {
            Item = DateCaption(Index, Item);
        } else if (const qsizetype At = W->Values.indexOf(Item); At >= 0 && At < W->Items.size()) {
            Item = W->Items.at(At);
        }
    }
    // A single value sits alone in Items, so first() is its converted text.
    if (!W->ListValue)
        return Items.first();
    // Date lists are joined with the separator that NumberListSeparator derives from the decimal
    // separator, not with CommaText.
    return W->IsList() ? CommaText(Items) : Items.join(NumberListSeparator(DecimalSep));
}

// The picker of a time edits a time of day; any other picker a date, whatever the field holds.
QString TFilterCond::DateCaption(int Index, const QString &Value) const {
    // Called only from ValueText after the word was found, so the word is assumed present.
    // Example: a ftDateTime value on a word without TimeKind is shown as ftDateTime; a ftUnknown
    // value is shown as ftDate.
    const TFieldType Type = GetValueType(Index);
    const TFieldType Shown = Word(SlotOf(Index))->TimeKind    ? ftTime
                             : ZVDateTimeTypes.Contains(Type) ? Type
                                                              : ftDate;
    try {
        return FQueryPanel->ProcessDateValue(Shown, Value, false);
    } catch (const EConvertError &) {
        return Value; // no serial number: shown as it stands
    }
}

// The word takes the value and a formatted caption, and OnSetValue may then replace the caption.
// The word is fetched again after the handler, because the handler can remove or replace it.
void TFilterCond::DoValueChange(int Index, const QString &Value) {
    TRowWord *W = Word(SlotOf(Index));
    if (!W)
        return;
    W->SetValue(Value);
    W->Caption = ValueText(Index, Value);
    // Reads the caption just set, or, in TSimpleCond, the sub-query title.
    QString Caption = GetValueCaption(Index);
    if (const auto &Handler = FQueryPanel->OnSetValue()) {
        const TRowWatch Alive(*this);
        Handler(this, Index, Value, Caption);
        if (Alive.Freed())
            return;
        W = Word(SlotOf(Index));
        if (!W)
            return;
    }
    AssignUnlessShared(W->Caption, Caption);
    WordChanged(SlotOf(Index));
}

// Any slot but wdValue2 means value 1. The handler gets a local copy, so changes it makes are not
// stored back.
void TFilterCond::ValueDblClick(int Slot) {
    if (const auto &Handler = FQueryPanel->OnValueDblClick()) {
        const int Index = Slot == wdValue2 ? 2 : 1;
        QString Value = GetValue(Index);
        Handler(this, Index, Value);
    }
}

void TFilterCond::ValueAltClick(int Slot) {
    // Here any slot but wdValue1 means value 2. List values never become parameters.
    const int Index = Slot == wdValue1 ? 1 : 2;
    if (!FQueryPanel->Appearance()->Options().Contains(aoAllowParams) ||
        GetValueKind(Index) == vkList)
        return;
    TQueryPanelCore *Panel = FQueryPanel;
    const TRowWatch Alive(*this);
    SetValueIsParam(Index, true);
    if (Alive.Freed())
        return;
    // QueryChanged may free the row, so Alive is checked again before layout.
    Panel->QueryChanged();
    if (Alive.Freed())
        return;
    PlaceRow();
    Repaint();
}

// An empty rect when the row has no view.
QRect TFilterCond::GetValueRect(int Index) const {
    return View() ? View()->WordRect(SlotOf(Index)) : QRect();
}

// Drop-down words are underlined. ValueIndex ties the word to value 1 or 2, and ListValue makes
// ValueText split and join the value.
void TFilterCond::InitializeValueWord(TRowWord &AWord, int Index) const {
    AWord.Color = FQueryPanel->Appearance()->ValueColor();
    AWord.Underline = AWord.IsDropDown();
    AWord.Enabled = Enabled();
    AWord.ValueIndex = static_cast<std::uint8_t>(Index);
    AWord.ListValue = GetValueKind(Index) == vkList;
}

// Chooses the word by value type. Example: a field of size 30 that is not a number, boolean or
// date gets a plain edit with MaxLength 30. TCustomCond keeps the base GetValueSize, so its words
// get 0.
std::unique_ptr<TRowWord> TFilterCond::CreateAutoWord(int Index) const {
    auto W = std::make_unique<TRowWord>();
    const TFieldType T = GetValueType(Index);
    W->Kind = wkEdit;
    if (IsIntegerType(T)) {
        W->EditValueType = 1;
    } else if (T == ftBoolean) {
        W->Kind = FQueryPanel->Appearance()->Options().Contains(aoPopupValue) ? wkPopup : wkListBox;
        const TYCustomDBStructure *Model = FQueryPanel->DbStruct();
        // Used when no model is bound; it lives until the function returns, beyond every use of F.
        const TSQLFormats Defaults;
        const TSQLFormats &F = Model ? *Model->SQLFormats() : Defaults;
        W->AddItem(F.FalseValue(), FQueryPanel->GetTitle(QStringLiteral("ttlFalse")));
        W->AddItem(F.TrueValue(), FQueryPanel->GetTitle(QStringLiteral("ttlTrue")));
    } else if (T == ftFloat || T == ftCurrency) {
        W->EditValueType = 2;
    } else if (T == ftDate || T == ftTime || T == ftDateTime || T == ftTimeStamp) {
        W->Kind = wkDateTimeEdit;
        W->TimeKind = T == ftTime;
    } else {
        W->MaxLength = GetValueSize(Index);
    }
    return W;
}

// A value picked from the word first stops being a parameter, then becomes the value, provided the
// row survived.
void TFilterCond::WordChosen(int Slot, const QString &AValue, int) {
    const int Index = Slot == wdValue1 ? 1 : 2;
    const TRowWatch Alive(*this);
    SetValueIsParam(Index, false);
    if (!Alive.Freed())
        SetValue(Index, AValue);
}

// Simple conditions

TSimpleCond::TSimpleCond(TQueryPanelCore *AQuerPnl, TFilterBracket *AParentBracket,
                         TDSField *AField, TDSOperator *AOperator)
    : TFilterCond(AQuerPnl, AParentBracket, frtSimpleCondition) {
    // The field and operator words are made first, then the field list is filled. Without AField,
    // the first listed field is used; SetField then chooses the operator and the values.
    const TQPAppearance &A = *AQuerPnl->Appearance();
    TRowWord &FieldList = NewFixedWord(wdField);
    const bool Popup = A.Options().Contains(aoPopupField);
    FieldList.Kind = Popup ? wkPopup : wkListBox;
    // 0 for a list box; only a popup is limited by the panel's item count.
    FieldList.MaxItemCount = Popup ? AQuerPnl->MaxPopupItemCount() : 0;
    FieldList.UseForm = !Popup && AQuerPnl->IsActiveX();
    FieldList.Color = A.FieldColor();
    WordChanged(wdField);
    TRowWord &OpList = NewFixedWord(wdOperator);
    OpList.Kind = wkPopup;
    OpList.Color = A.OperatorColor();
    WordChanged(wdOperator);
    FillFieldList();
    const TRowWord &Fields = *Word(wdField);
    if (!AField && !Fields.Values.isEmpty())
        AField = AQuerPnl->FieldByID(Fields.Values.first());
    SetField(AField, AOperator);
}

// Uses the bracket's kind once the row is among its rows, and KindForNewRow before. FFieldsKind
// keeps that kind so FollowBracketKind refills only when the kind changes.
void TSimpleCond::FillFieldList() {
    const TFilterBracket *B = ParentBracket();
    FFieldsKind = B->IndexOf(this) >= 0 ? B->GetBracketKind() : B->KindForNewRow();
    FQueryPanel->FillFieldsList(FFieldsKind, *Word(wdField));
    WordChanged(wdField);
}

void TSimpleCond::FollowBracketKind() {
    if (ParentBracket()->GetBracketKind() != FFieldsKind)
        FillFieldList();
}

// With a model bound, nullptr becomes NullField; without one it stays nullptr.
TDSField *TSimpleCond::UsableField(TDSField *Value) const {
    const TYCustomDBStructure *Model = FQueryPanel->DbStruct();
    return Value || !Model ? Value : Model->NullField();
}

// The same field only applies a given operator. A new field clears FListError, because that error
// belonged to the old field's query. It then rebuilds the field caption and the operator list.
void TSimpleCond::SetField(TDSField *Value, TDSOperator *Operator) {
    Value = UsableField(Value);
    if (Value == FField) {
        if (Operator)
            SetOperator(Operator);
        return;
    }
    FField = Value;
    FListError.clear();
    const TRowWatch Alive(*this);
    if (Value) {
        const TQPAppearance &A = *FQueryPanel->Appearance();
        TRowWord &FieldWord = *Word(wdField);
        FieldWord.Value = FQueryPanel->FieldIDText(*Value);
        FieldWord.Caption = A.Options().Contains(aoShowGroupName)
                                ? Value->GetCompoundName(A.NameSeparator())
                                : Value->DisplayName();
        WordChanged(wdField);
        TRowWord &OpWord = *Word(wdOperator);
        FQueryPanel->FillOperatorList(*Value, OpWord);
        WordChanged(wdOperator);
        const auto *Text = Value->EditType() == etEdit
                               ? dynamic_cast<const TDSTextEditor *>(Value->ValueEditor())
                               : nullptr;
        const QString Default = Text ? Text->DefaultValue : QString();
        // With FOperator null, SetOperator skips its clearing by kind and rebuilds the value words
        // for the new field, unless the operator also resolves to nullptr.
        FOperator = nullptr;
        if (!Operator && Value->OperatCount() > 0)
            Operator = Value->Operators(0);
        SetOperator(Operator);
        // Parameters survive a field change but are renamed and retyped; constant values take the
        // editor's default, or empty. The loop checks Alive before each value because every step
        // may free the row.
        for (const int Index : {1, 2}) {
            if (Alive.Freed())
                return;
            if (TSQLParam *P = GetParam(Index)) {
                FQueryPanel->QResult()->UpdateDisplayName(P);
                P->SetParamType(Value->FieldType());
            } else {
                SetValue(Index, Default);
            }
        }
    } else {
        SetOperator(nullptr);
        for (const int Index : {1, 2})
            if (!Alive.Freed())
                SetValue(Index, QString());
    }
    if (Alive.Freed())
        return;
    // A row that is not yet in its bracket reports no kind change.
    if (ParentBracket()->IndexOf(this) >= 0)
        KindsChanged();
    PlaceRow();
    Repaint();
    DoConditionChange(1);
}

// Leaving a sub-query operator drops its text and value 1. Moving to a non-scalar operator of
// another kind clears both values and parameters. For example, switching from a scalar operator to
// a list operator empties value 1.
void TSimpleCond::SetOperator(TDSOperator *Value) {
    const TYCustomDBStructure *Model = FQueryPanel->DbStruct();
    if (!Value && Model)
        Value = Model->NullOperator();
    if (Value == FOperator)
        return;
    const TRowWatch Alive(*this);
    if (FOperator && FOperator->ValueKind() == vkSubQuery) {
        FSubQuery.clear();
        SetValueIsParam(1, false);
        if (Alive.Freed())
            return;
        SetValue(1, QString());
        if (Alive.Freed())
            return;
    }
    // A value of one kind means something else as another: "99" is no sub-query. A list or a
    // sub-query is never a parameter.
    if (FOperator && Value && Value->ValueKind() != vkScalar &&
        Value->ValueKind() != FOperator->ValueKind()) {
        for (const int Index : {1, 2}) {
            SetValueIsParam(Index, false);
            if (!Alive.Freed())
                SetValue(Index, QString());
            if (Alive.Freed())
                return;
        }
    }
    const TDSOperator *Old = FOperator;
    FOperator = Value;
    TRowWord &OpWord = *Word(wdOperator);
    if (Value) {
        // When the word already holds this operator's name, its caption is left as it is.
        if (OpWord.Value != Value->Name()) {
            OpWord.Value = Value->Name();
            OpWord.Caption = Value->DisplayName();
        }
        WordChanged(wdOperator);
        RecreateValueEditor();
        if (Alive.Freed())
            return;
        // ReformatValue runs after the new words exist, so value 1 is shown by the new editor.
        ReformatValue(Old);
        if (Alive.Freed())
            return;
        // An empty ValFormat removes the separator word between the values; otherwise the format's
        // text becomes that word.
        if (Value->ValFormat().isEmpty()) {
            if (Word(wdSeparator))
                SetWord(wdSeparator, nullptr);
        } else {
            TRowWord Sep;
            Sep.Caption = Value->ValFormat();
            SetWord(wdSeparator, std::move(Sep));
        }
    } else {
        OpWord.Value.clear();
        WordChanged(wdOperator);
    }
    PlaceRow();
    Repaint();
    DoConditionChange(2);
}

// The captions are saved before the words are replaced. Values beyond ParamCount lose their
// parameter, word and text: with ParamCount 1, value 2 is emptied. Parameter values keep their
// existing words.
void TSimpleCond::RecreateValueEditor() {
    const QString Caption1 = Word(wdValue1) ? Word(wdValue1)->Caption : QString();
    const QString Caption2 = Word(wdValue2) ? Word(wdValue2)->Caption : QString();
    const int N = FOperator ? FOperator->ParamCount() : 0;
    const TRowWatch Alive(*this);
    for (const int Index : {1, 2}) {
        if (N < Index) {
            if (GetParam(Index))
                SetParam(Index, nullptr);
            if (Word(SlotOf(Index)))
                SetWord(SlotOf(Index), nullptr);
            SetValue(Index, QString());
            if (Alive.Freed())
                return;
        } else if (!GetValueIsParam(Index)) {
            auto W = CreateValueLabel(Index, true);
            if (Alive.Freed())
                return;
            W->SetValue(GetValue(Index));
            SetWord(SlotOf(Index), std::move(W));
        }
    }
    for (const int Index : {1, 2}) {
        // The second pass restores the saved captions onto the new words.
        if (TRowWord *W = Word(SlotOf(Index)); W && !GetValueIsParam(Index)) {
            // An empty value shows what its new word shows without one.
            if (!GetValue(Index).isEmpty())
                W->Caption = Index == 1 ? Caption1 : Caption2;
            else if (GetValueKind(Index) == vkSubQuery)
                W->Caption = FQueryPanel->GetTitle(QStringLiteral("ttlSubQueryCaption"));
            else
                W->Caption.clear();
            WordChanged(SlotOf(Index));
        }
    }
}

// Only when leaving a list operator does value 1 keep the first item SplitCommaText gives. A
// list-to-scalar switch reaches this point, because SetOperator clears values only for a new
// non-scalar kind.
void TSimpleCond::ReformatValue(const TDSOperator *OldOperator) {
    if (!OldOperator || OldOperator->ValueKind() != vkList)
        return;
    const QStringList Items = SplitCommaText(FValue1);
    if (!Items.isEmpty())
        SetValue(1, Items.first());
}

namespace {

QString UnlistedHint(const TDSField &Field, const QString &Reason) {
    return QStringLiteral("The list of values of \"%1\" cannot be fetched: %2. Type a value.")
        .arg(Field.DisplayName(), Reason);
}

} // namespace

// The field's edit type decides the control, except that an etSQL field whose list is unavailable
// becomes etAuto and is typed. etAuto outside sub-queries uses the word for the value's type,
// booleans included; any other case makes a bare word of the chosen kind.
std::unique_ptr<TRowWord> TSimpleCond::CreateValueLabel(int Index, bool Initialize) const {
    const TQPAppearance &A = *FQueryPanel->Appearance();
    TValueControlInput In;
    In.OperatorKind = FOperator ? FOperator->ValueKind() : vkScalar;
    In.EditType = FField ? FField->EditType() : etAuto;
    // Without its list the value is typed, in the editor of its type.
    const QString Unlisted = UnlistedReason();
    if (!Unlisted.isEmpty())
        In.EditType = etAuto;
    const auto *Text =
        dynamic_cast<const TDSTextEditor *>(FField ? FField->ValueEditor() : nullptr);
    In.TextEditorKind = Text ? Text->Kind : tekSimple;
    In.PopupValue = A.Options().Contains(aoPopupValue);
    In.ValueType = GetValueType(Index);
    const TWordKind Kind = ChooseValueControl(In);
    std::unique_ptr<TRowWord> W;
    if (In.OperatorKind != vkSubQuery && In.EditType == etAuto) {
        W = CreateAutoWord(Index);
    } else {
        W = std::make_unique<TRowWord>();
        W->Kind = Kind;
    }
    if (In.OperatorKind == vkSubQuery)
        W->Caption = FQueryPanel->GetTitle(QStringLiteral("ttlSubQueryCaption"));
    if (Text) {
        // Only 1 (integer) or 2 (float) is kept; any other ValueType gives 0, which is not a
        // numeric edit.
        W->EditValueType = Text->ValueType == 1 || Text->ValueType == 2 ? Text->ValueType : 0;
        W->AutoUpperCase = Text->AutoUpperCase();
        W->AutoLowerCase = Text->AutoLowerCase();
        W->EditMask = Text->EditMask;
        W->UseFormattedValue = Text->UseFormattedValue;
        W->TimeKind = Text->Kind == tekTime;
    }
    if (W->IsList() && (In.EditType == etList || In.EditType == etSQL)) {
        W->SortList = A.Options().Contains(aoSortListData);
        W->MaxItemCount = Kind == wkPopup ? FQueryPanel->MaxPopupItemCount() : 0;
        W->UseForm = Kind != wkPopup && FQueryPanel->IsActiveX();
        // A query's list is fetched when the word opens (WordDropping).
        if (In.EditType == etList)
            FillValueList(*W);
    }
    if (!Unlisted.isEmpty())
        W->Hint = UnlistedHint(*FField, Unlisted);
    if (Initialize)
        InitializeValueWord(*W, Index);
    // ElementCreate takes a non-const row, and it may change the word before it is returned.
    auto *Self = const_cast<TSimpleCond *>(this);
    FQueryPanel->ElementCreate(Self, Index, W);
    return W;
}

// A field without a list editor leaves the word as it is. An SQL editor gets the panel's
// parameters before Refresh. Pairs are taken up to the shorter of Values and Items.
void TSimpleCond::FillValueList(TRowWord &AWord) const {
    auto *List = dynamic_cast<TDSListEditor *>(FField->ValueEditor());
    if (!List)
        return;
    if (auto *SQL = dynamic_cast<TDSSQLEditor *>(List))
        SQL->SetSQLParams(FQueryPanel->SQLParams());
    List->Refresh();
    AWord.ClearItems();
    const QStringList &Values = List->Values;
    const QStringList &Items = List->Items;
    for (qsizetype i = 0; i < Values.size() && i < Items.size(); ++i)
        AWord.AddItem(Values[i], Items[i]);
}

// Only etSQL fields can lack their list. A recorded fetch error comes first; otherwise a missing
// database info gives its message. DbStruct is read here without a null check.
QString TSimpleCond::UnlistedReason() const {
    if (!FField || FField->EditType() != etSQL)
        return {};
    if (!FListError.isEmpty())
        return FListError;
    return FQueryPanel->DbStruct()->DatabaseInfo() ? QString() : SDBSEDbInfoNotSpecified();
}

// Acts only on value slots that show a list for an etSQL field.
void TSimpleCond::WordDropping(int Slot) {
    TRowWord *W = Word(Slot);
    if ((Slot != wdValue1 && Slot != wdValue2) || !W || !W->IsList() || !FField ||
        FField->EditType() != etSQL)
        return;
    try {
        FillValueList(*W);
    } catch (const std::exception &E) {
        QString Reason = QString::fromUtf8(E.what());
        // Trailing dots are removed so the reason fits inside the hint. Example: "Table not
        // found." becomes "Table not found".
        while (Reason.endsWith(u'.'))
            Reason.chop(1);
        const QString Message = UnlistedHint(*FField, Reason);
        // A non-empty FListError makes UnlistedReason report the failure, so RecreateValueEditor
        // builds a typed word. The error is then rethrown to the panel.
        FListError = Reason;
        const TRowWatch Alive(*this);
        RecreateValueEditor();
        if (!Alive.Freed())
            PlaceRow();
        throw EYQueryPanelError(Message);
    }
    // A value shown as itself for want of its list shows its item now.
    if (const qsizetype I = W->Values.indexOf(W->Value); I >= 0 && W->Caption == W->Value)
        W->Caption = W->Items.value(I);
    WordChanged(Slot);
}

// Refills every list word, and a failed query leaves the list empty. Each value resets to the
// first listed value, or to empty. FValue1 and FValue2 are written directly, bypassing SetValue,
// so no handler and no further refresh runs.
void TSimpleCond::RefreshValueEditor() {
    if (!Word(wdValue1) || !FField)
        return;
    for (const int Slot : {wdValue1, wdValue2}) {
        TRowWord *W = Word(Slot);
        if (!W || !W->IsList())
            continue;
        // A list whose query cannot run now (a parameter without a line) stays empty: the
        // change of another row does not fail for it.
        try {
            FillValueList(*W);
        } catch (const std::exception &) {
            W->ClearItems();
        }
        W->SetValue(W->Values.isEmpty() ? QString() : W->Values.first());
        WordChanged(Slot);
    }
    FValue1 = Word(wdValue1)->Value;
    if (const TRowWord *W2 = Word(wdValue2))
        FValue2 = W2->Value;
}

namespace {

// Whether a field of the model lists its values by a query that reads the parameter: only then
// can a value change reach another row's list, and only then are the rows walked.
bool AnyListReads(const TYCustomDBStructure &Model, const QString &ParamName) {
    // Scans every field of the model for an SQL editor that names the parameter.
    const TDSFieldList &Fields = *Model.Fields();
    for (int I = 0; I < Fields.Count(); ++I)
        if (const auto *Editor = dynamic_cast<const TDSSQLEditor *>(Fields.Items(I)->ValueEditor());
            Editor && Editor->HasParameter(ParamName))
            return true;
    return false;
}

} // namespace

void TSimpleCond::SetValue(int Index, const QString &AValue) {
    // A load refreshes no list, so it keeps no copy of the parameter lines, whose change would
    // then copy them all.
    if (FQueryPanel->State() == stLoading) {
        TFilterCond::SetValue(Index, AValue);
        return;
    }
    // The panel's parameter lines from before the change decide whether other rows need a refresh.
    const QStringList Before = FQueryPanel->SQLParams();
    const TRowWatch Alive(*this);
    TFilterCond::SetValue(Index, AValue);
    // State is read again after the base call, because that call runs handlers. Other rows are
    // refreshed only when the parameter lines changed and some SQL list reads the parameter named
    // after this field.
    if (Alive.Freed() || !FField || FQueryPanel->State() == stLoading ||
        FQueryPanel->SQLParams() == Before ||
        !AnyListReads(*FQueryPanel->DbStruct(), FField->DisplayName()))
        return;
    FQueryPanel->Root()->RefreshParamValueEditors(this, FField->DisplayName());
}

// Only the Equal operator with a non-empty value gives a literal. Any other operator, an empty
// value or a failed conversion writes an empty literal under the field's display name.
void TSimpleCond::UpdateSQLParams() {
    if (!FField || !FOperator)
        return;
    QStringList &Params = FQueryPanel->SQLParams();
    const QString &Name = FField->DisplayName();
    QString Literal;
    if (FOperator->Name() == QStringLiteral("Equal") && !FValue1.isEmpty()) {
        try {
            Literal = FField->ValueAsString(FValue1);
        } catch (const EConvertError &) {
            Literal.clear();
        }
    }
    SetListValue(Params, Name, Literal);
}

QString TSimpleCond::GetValueName(int) const {
    return FField ? FField->DisplayName() : QString();
}

// A sub-query row always shows the sub-query title, whatever its word says.
QString TSimpleCond::GetValueCaption(int Index) const {
    return FOperator && FOperator->ValueKind() == vkSubQuery
               ? FQueryPanel->GetTitle(QStringLiteral("ttlSubQueryCaption"))
               : GetCaption(Index);
}

// The operator's type wins over the field's. Example: an operator whose ExprType is ftInteger
// gives integer edits even on a text field, through GetValueType and CreateAutoWord.
TFieldType TSimpleCond::ExprType() const {
    if (!FOperator || !FField)
        return ftUnknown;
    return FOperator->ExprType() != ftUnknown ? FOperator->ExprType() : FField->FieldType();
}

// Only etCustom fields whose editor is a TDSCustomEditor have data.
const QStringList *TSimpleCond::CustomData() const {
    if (!FField || FField->EditType() != etCustom)
        return nullptr;
    const auto *Custom = dynamic_cast<const TDSCustomEditor *>(FField->ValueEditor());
    return Custom ? &Custom->Data() : nullptr;
}

TValueKind TSimpleCond::GetValueKind(int) const {
    return FOperator ? FOperator->ValueKind() : vkScalar;
}

int TSimpleCond::GetValueSize(int) const {
    return FField ? FField->FieldSize() : 0;
}

TSimpleDSTableList *TSimpleCond::GetTables() const {
    return FField ? FField->Tables() : nullptr;
}

// Example: with wildcard '*', a Contains template has each '%' replaced by '*'. Other operators,
// and any model whose wildcard is '%', keep the template as it is. Names are compared without
// regard to case.
QString OperatorTemplate(const TDSOperator &Operator, QChar Wildcard) {
    QString S = Operator.SQLExpr();
    static const QStringList Wild = {QStringLiteral("StartsWith"), QStringLiteral("Contains"),
                                     QStringLiteral("NotStartsWith"),
                                     QStringLiteral("NotContains")};
    if (Wildcard != u'%' && S.contains(u'%') && Wild.contains(Operator.Name(), Qt::CaseInsensitive))
        S.replace(u'%', Wildcard);
    return S;
}

QString TSimpleCond::GetSQLExpr() const {
    if (!FOperator)
        return QString();
    const TYCustomDBStructure *Model = FQueryPanel->DbStruct();
    // Without a model, '%' is used.
    return OperatorTemplate(*FOperator, Model ? Model->SQLFormats()->WildcardChar() : QChar(u'%'));
}

int TSimpleCond::GetValueCount() const {
    return FOperator ? FOperator->ParamCount() : 0;
}

// A row on an aggregate field is a having row.
bool TSimpleCond::GetIsHavingRow() const {
    return FField && FField->IsAggregate();
}

// The operator's ItemIndex indexes the field's operators. An index outside 0..OperatCount-1 gives
// nullptr, which SetOperator turns into NullOperator.
void TSimpleCond::WordChosen(int Slot, const QString &AValue, int ItemIndex) {
    if (Slot == wdField)
        SetField(FQueryPanel->FieldByID(AValue));
    else if (Slot == wdOperator)
        SetOperator(FField && ItemIndex >= 0 && ItemIndex < FField->OperatCount()
                        ? FField->Operators(ItemIndex)
                        : nullptr);
    else
        TFilterCond::WordChosen(Slot, AValue, ItemIndex);
}

// Predefined conditions

TCustomCond::TCustomCond(TQueryPanelCore *AQueryPanel, TFilterBracket *AParentBracket,
                         TDSCondition *ADSCondition)
    : TFilterCond(AQueryPanel, AParentBracket, frtCustomCondition),
      FDSCondition(ADSCondition || !AQueryPanel->DbStruct()
                       ? ADSCondition
                       : AQueryPanel->DbStruct()->NullCondition()) {
    // A null condition becomes the model's NullCondition when a model is bound. Without values,
    // the first word shows the condition's caption; otherwise it shows the text of value 1. At
    // most two value words are made even when the condition has more values.
    const int Count = GetValueCount();
    TRowWord Text;
    Text.Caption =
        Count == 0 ? (FDSCondition ? FDSCondition->Caption() : QString()) : DSValue(1)->Text();
    SetWord(wdField, std::move(Text));
    for (int Index = 1; Index <= std::min(Count, 2); ++Index)
        SetWord(SlotOf(Index), CreateValueLabel(Index, true));
    if (Count >= 2) {
        TRowWord Sep;
        Sep.Caption = DSValue(2)->Text();
        SetWord(wdSeparator, std::move(Sep));
    }
    // The model keeps the text after the last value in none of them.
    if (const QString &Format = FDSCondition ? FDSCondition->DisplayFormat() : QString();
        Count > 0 && Count <= 2 && !Format.endsWith(u'@')) {
        TRowWord Tail;
        Tail.Caption = Format.mid(Format.lastIndexOf(u'@') + 1);
        SetWord(wdTail, std::move(Tail));
    }
}

// Always the type-based word; unlike TSimpleCond, this word does not go through the panel's
// ElementCreate.
std::unique_ptr<TRowWord> TCustomCond::CreateValueLabel(int ValueIndex, bool Initialize) const {
    auto W = CreateAutoWord(ValueIndex);
    if (Initialize)
        InitializeValueWord(*W, ValueIndex);
    return W;
}

// Index is 1-based; indices out of range, or a missing condition, give nullptr.
TDSValue *TCustomCond::DSValue(int Index) const {
    return FDSCondition && Index >= 1 && Index <= FDSCondition->Values()->Count()
               ? FDSCondition->Values()->Items(Index - 1)
               : nullptr;
}

TFieldType TCustomCond::GetValueType(int Index) const {
    const TDSValue *V = DSValue(Index);
    return V ? V->DataType() : ftUnknown;
}

TValueKind TCustomCond::GetValueKind(int Index) const {
    const TDSValue *V = DSValue(Index);
    return V ? V->DataKind() : vkScalar;
}

TSimpleDSTableList *TCustomCond::GetTables() const {
    return FDSCondition ? FDSCondition->Tables() : nullptr;
}

QString TCustomCond::GetSQLExpr() const {
    return FDSCondition ? FDSCondition->SQLExpr() : QString();
}

// May exceed 2, but only two value words exist.
int TCustomCond::GetValueCount() const {
    return FDSCondition ? FDSCondition->Values()->Count() : 0;
}

} // namespace zv

#pragma once

// Condition rows: a field, an operator and values, or a predefined condition of the model.
#include "querybuilder/yquerpnl_rows.h"
#include "querybuilder/yquerpnl_sql.h"

#include "datamodel/ydbstruc.h"

namespace zv {

class TSQLParam;

// Which control edits a value: the decision of a simple condition's value word.
struct ZV_EXPORT TValueControlInput {
    TValueKind OperatorKind = vkScalar;
    TDSEditType EditType = etAuto;
    // Text editor kind of an etEdit field: 0 simple, 1 mask, 2 date, 3 time.
    std::uint8_t TextEditorKind = 0;
    bool PopupValue = false;
    // The value's type, for etAuto.
    TFieldType ValueType = ftUnknown;
};
ZV_EXPORT TWordKind ChooseValueControl(const TValueControlInput &In);

// The template Operator builds with in a model whose wildcard is Wildcard: the pattern operators
// (contains, starts with and their negations) write it where their template has "%".
QString OperatorTemplate(const TDSOperator &Operator, QChar Wildcard);

// A condition row: values 1 and 2, each a constant or a parameter.
class ZV_EXPORT TFilterCond : public TFilterRow {
public:
    TFilterCond(TQueryPanelCore *AQuerPnl, TFilterBracket *AParentBracket, TFilterRowType AType);
    ~TFilterCond() override;

    const QString &GetValue(int Index) const { return Index == 1 ? FValue1 : FValue2; }
    virtual void SetValue(int Index, const QString &AValue);
    // The caption and hint of the value word of Index; "" and no effect without that word.
    QString GetCaption(int Index) const;
    void SetCaption(int Index, const QString &ACaption);
    QString GetHint(int Index) const;
    // The word of value Index picks dates or times: its caption is the value as the user reads
    // a date or time (its stored value stays the serial number).
    bool ShowsDate(int Index) const;
    // The caption of value Index is made from its value (a date, a number), not kept.
    bool CaptionFollowsValue(int Index) const;
    // Value as the value word of Index shows it: numbers as the user's locale writes them,
    // dates as dates, items of a list by their captions, each item of a list value so.
    QString ValueText(int Index, const QString &Value) const;
    void SetHint(int Index, const QString &Value);
    TSQLParam *GetParam(int Index) const { return Index == 1 ? FParam1 : FParam2; }
    void SetParam(int Index, TSQLParam *Value);
    bool GetValueIsParam(int Index) const { return GetParam(Index) != nullptr; }
    // Beyond the value count: nothing.
    void SetValueIsParam(int Index, bool Value);
    // The parameter list is cleared: the row forgets its parameter of Index silently.
    void ForgetParam(int Index);
    QStringList &SubQuery() { return FSubQuery; }
    // The SQL options of the nested query; the panel's options when the row was made.
    TSQLOptions SubQueryOptions() const { return FSubQueryOptions; }
    void SetSubQueryOptions(TSQLOptions Value) { FSubQueryOptions = Value; }

    virtual QString GetValueName(int) const { return QString(); }
    virtual void UpdateSQLParams() {}
    virtual QString GetValueCaption(int Index) const { return GetCaption(Index); }
    virtual TFieldType GetValueType(int) const { return ftUnknown; }
    virtual TValueKind GetValueKind(int) const { return vkScalar; }
    virtual int GetValueSize(int) const { return 0; }
    virtual TSimpleDSTableList *GetTables() const { return nullptr; }
    virtual QString GetSQLExpr() const { return QString(); }
    virtual int GetValueCount() const { return 0; }
    // A new word that edits value ValueIndex as this row would, made ready as a word of the
    // row when Initialize holds; nullptr where the row has no value words.
    virtual std::unique_ptr<TRowWord> CreateValueLabel(int, bool) const { return nullptr; }
    // Where the value word of Index stands on the panel; empty when it is not shown.
    QRect GetValueRect(int Index) const;
    void RefreshValues() {}

    void EnabledChanged() override;
    void DoConditionChange(int WhatChanged);
    void DoValueChange(int Index, const QString &Value);
    // The double click on a value word hands the handler a copy of the value.
    void ValueDblClick(int Slot);
    // A right click on a value word: it becomes the current word of the current row.
    void ValueRightClick(int Slot);
    // A double click inside the editor of a value word: the handler may change Value.
    void EditDblClick(int Slot, QString &Value);
    // A custom value word drops down: OnCustomValue gives the value; Accept when it changed.
    void CustomDropDownHandler(int Slot, QString &Value, bool &Accept);
    // Ctrl+click on a value word: under aoAllowParams the value becomes a parameter.
    void ValueAltClick(int Slot);
    // The sub-query word drops down: the panel's sub-query editor gives Value (line breaks
    // as two blanks), the caption and the hint; Accept is whether it was taken.
    virtual void RunSubQueryEditor(QString &Value, bool &Accept);

protected:
    static int SlotOf(int Index) { return Index == 1 ? wdValue1 : wdValue2; }
    QString DateCaption(int Index, const QString &Value) const;
    // Caption and hint of an accepted sub-query: the caption title, the hint by SubQueryHint.
    void SubQueryAccepted(const QString &SQLText, const QString &QueryText);
    // The automatic value word for the value's type.
    std::unique_ptr<TRowWord> CreateAutoWord(int Index) const;
    // Gives the word the look of a value word of this row.
    void InitializeValueWord(TRowWord &AWord, int Index) const;
    void WordChosen(int Slot, const QString &AValue, int ItemIndex) override;

    QString FValue1;
    QString FValue2;
    QStringList FSubQuery;
    TSQLOptions FSubQueryOptions;
    TSQLParam *FParam1 = nullptr;
    TSQLParam *FParam2 = nullptr;
};

// A condition over a field with an operator.
class ZV_EXPORT TSimpleCond : public TFilterCond {
public:
    // The row starts with AField (nullptr: the first of its field list) and AOperator (nullptr:
    // the field's first).
    TSimpleCond(TQueryPanelCore *AQuerPnl, TFilterBracket *AParentBracket,
                TDSField *AField = nullptr, TDSOperator *AOperator = nullptr);

    // Never nullptr while a model is bound: nullptr or an unknown field gives NullField.
    TDSField *Field() const { return FField; }
    // A new field brings its values' defaults and Operator (nullptr: the field's first).
    void SetField(TDSField *Value, TDSOperator *Operator = nullptr);
    TDSOperator *DSOperator() const { return FOperator; }
    // nullptr gives the model's NullOperator.
    void SetOperator(TDSOperator *Value);
    TFieldType ExprType() const;
    const QStringList *CustomData() const;
    void RecreateValueEditor();
    void RefreshValueEditor();
    // The field list from the bracket's kind (the panel fills it); before the row joins its
    // bracket, from the kind it will have then.
    void FillFieldList();
    void FollowBracketKind() override;

    void SetValue(int Index, const QString &AValue) override;
    QString GetValueName(int Index) const override;
    void UpdateSQLParams() override;
    QString GetValueCaption(int Index) const override;
    TFieldType GetValueType(int) const override { return ExprType(); }
    TValueKind GetValueKind(int) const override;
    int GetValueSize(int) const override;
    TSimpleDSTableList *GetTables() const override;
    QString GetSQLExpr() const override;
    int GetValueCount() const override;
    std::unique_ptr<TRowWord> CreateValueLabel(int ValueIndex, bool Initialize) const override;
    bool GetIsHavingRow() const override;
    // A field with a custom editor takes the sub-query from OnCustomValue.
    void RunSubQueryEditor(QString &Value, bool &Accept) override;
    // The model is going: the row forgets what it refers to.
    void ForgetModel() {
        FField = nullptr;
        FOperator = nullptr;
    }

protected:
    void WordChosen(int Slot, const QString &AValue, int ItemIndex) override;
    // A list that a query gives is fetched; when it cannot be, the value is typed from then on
    // and the error names the field.
    void WordDropping(int Slot) override;

private:
    void ReformatValue(const TDSOperator *OldOperator);
    // Fills a list word from the field's list editor.
    void FillValueList(TRowWord &AWord) const;
    // Why the field's query list is not at hand (no database information, a failed query);
    // empty when it is or the field has none.
    QString UnlistedReason() const;
    TDSField *UsableField(TDSField *Value) const;

    TDSField *FField = nullptr;
    TDSOperator *FOperator = nullptr;
    int FFieldsKind = -1; // the bracket kind the field list was filled for
    QString FListError;   // why the field's query list could not be fetched
};

// A predefined condition of the model with its values.
class ZV_EXPORT TCustomCond : public TFilterCond {
public:
    TCustomCond(TQueryPanelCore *AQueryPanel, TFilterBracket *AParentBracket,
                TDSCondition *ADSCondition);

    TDSCondition *DSCondition() const { return FDSCondition; }
    // The model's null condition replaces a condition that leaves the model.
    void SetDSCondition(TDSCondition *Value) { FDSCondition = Value; }

    TFieldType GetValueType(int Index) const override;
    TValueKind GetValueKind(int Index) const override;
    TSimpleDSTableList *GetTables() const override;
    QString GetSQLExpr() const override;
    int GetValueCount() const override;
    std::unique_ptr<TRowWord> CreateValueLabel(int ValueIndex, bool Initialize) const override;

private:
    TDSValue *DSValue(int Index) const;

    TDSCondition *FDSCondition;
};

} // namespace zv

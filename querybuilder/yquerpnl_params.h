#pragma once

// Query parameters: the values of conditions that the application supplies at run time, and
// the query result that keeps them.
#include "querybuilder/yquerpnl_rfields.h"
#include "querybuilder/yquerpnl_sql.h"

#include "platform/fieldtype.h"
#include "platform/sysutils.h"
#include "platform/zvexport.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace zv {

class TFilterCond;
class TQueryBuild;
struct TRowWord;
class TQueryPanelCore;

// A condition value written as ":ParamN" in the SQL text.
class ZV_EXPORT TSQLParam : public TObject {
public:
    TSQLParam(TFilterCond *ACondition, int AValueIndex);

    const QString &ParamName() const { return FParamName; }
    const QString &DisplayName() const { return FDisplayName; }
    // Also the caption of the condition's value word.
    void SetDisplayName(const QString &ACaption);
    TFieldType ParamType() const { return FParamType; }
    void SetParamType(TFieldType Value) { FParamType = Value; }
    const QString &Value() const { return FValue; }
    void SetValue(const QString &AValue) { FValue = AValue; }
    // The value as the user reads and types it: a date or time in the user's formats (the
    // year in four digits), a number with the user's decimal separator, anything else as it is.
    QString UserText() const;
    // The value of such text, or of a date or time in ISO form ("2024-03-05 14:30:00"); text
    // that is no date, time or number of the parameter's type raises EConvertError.
    void SetUserText(const QString &Text);
    TFilterCond *Condition() const { return FCondition; }
    // "@v" stands for Value.
    const QString &ValueFormat() const { return FValueFormat; }
    void SetValueFormat(const QString &Value) { FValueFormat = Value; }
    // The value in its format; inside a like pattern escaped as a literal there is.
    QString FullValue() const;
    // What to bind to the parameter: the value as the SQL build writes it as a literal (a date
    // in the model's format for its type, a checked number), its format applied. Raises as the
    // build does for a value it would not write: EConvertError for a bad one,
    // EYQueryPanelError code 1 for none where only text may be empty.
    QVariant BindValue() const;
    int ValueIndex() const { return FValueIndex; }
    // A word that edits the parameter's value as its condition's value word would, not made
    // ready as a word of the row (an application shows it where it asks for the value).
    std::unique_ptr<TRowWord> CreateValueLabel() const;

private:
    friend class TSQLParamList;
    friend class TQueryResult;

    QString Formatted(QString Text) const;

    QString FParamName;
    QString FDisplayName;
    TFieldType FParamType = ftUnknown;
    QString FValue;
    TFilterCond *FCondition;
    QString FValueFormat = QStringLiteral("@v");
    int FValueIndex;
};

// The parameters in order; owns them.
class ZV_EXPORT TSQLParamList : public TObject {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    // Raises EListError outside the list.
    TSQLParam *GetItem(int Index) const;
    TSQLParam *Add(std::unique_ptr<TSQLParam> Param);
    // Frees the parameter when listed; whether it was.
    bool Delete(const TSQLParam *Param);
    // Whether any was deleted.
    bool DeleteByCondition(const TFilterCond *ACondition);
    int IndexByCondition(const TFilterCond *ACondition, int AValueIndex) const;
    // ASCII case ignored; -1 when none.
    int IndexByName(const QString &AName) const;
    // The parameter at position i becomes "Param" + (StartIndex + i).
    void Reindex(int StartIndex);
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TSQLParam>> FItems;
};

// What the panel's last build produced: the result fields, the result tables and the clauses
// of the statement, which SQL assembles; and the parameter list, every change of which is told
// to the panel.
class ZV_EXPORT TQueryResult : public TObject {
public:
    explicit TQueryResult(TQueryPanelCore *AQueryPanel);
    ~TQueryResult() override;

    TQueryPanelCore *QueryPanel() const { return FQueryPanel; }
    TRFieldList *RFields() const { return FRFields.get(); }
    const TRFieldList &ResultFields() const { return *FRFields; }
    // Copies the fields into the own list.
    void SetResultFields(const TRFieldList &Value) { FRFields->Assign(Value); }
    // The result fields take the panel's current model.
    void DbStructChanged();
    const TSQLParamList &Params() const { return FParams; }
    int ParamCount() const { return FParams.Count(); }
    TSQLParam *Param(int Index) const { return FParams.GetItem(Index); }
    // Parameters of an enclosing query: the names continue after them.
    int ParentParamCount() const { return FParentParamCount; }
    void SetParentParamCount(int Value) { FParentParamCount = Value; }

    TSQLParam *AddParameter(TFilterCond *ACondition, int ValueIndex);
    void DeleteParameters(const TFilterCond *ACondition);
    void DeleteParameter(const TSQLParam *AParam);
    void ClearParams();
    TSQLParam *FindParameter(const QString &ParamName) const;
    TSQLParam *FindParameterByCondition(const TFilterCond *ACondition, int AValueIndex) const;
    // The display name of the condition's parameter of that value as AddParameter gives it.
    void UpdateDisplayName(TSQLParam *AParam);

    // The statement's own settings: SELECT, FROM, the comma-join conditions and ORDER BY names
    // follow them; the panel copies its settings here.
    TSQLOptions SQLOptions() const { return FSQLOptions; }
    void SetSQLOptions(TSQLOptions Value);
    TSQLSyntax SQLSyntax() const { return FSQLSyntax; }
    void SetSQLSyntax(TSQLSyntax Value) { FSQLSyntax = Value; }

    // The statement, its lines joined by CR LF; code 8 when the last build left no table.
    QStringList SQL();
    QString SelectClause();
    QStringList FromClause();
    QString JoinConditions() const;
    const QStringList &WhereClause() const { return FWhereClause.Lines(); }
    const QString &GroupClause() const { return FGroupClause; }
    const QString &HavingClause() const { return FHavingClause; }
    const QString &OrderClause() const { return FOrderClause; }
    TRTableList *RTables() const { return FRTables.get(); }
    const TRTableList &ResultTables() const { return *FRTables; }
    void GetResFieldCaptions(QStringList &ACaptions) const;

    // The build's steps.
    void AddCondition(QStringView Cond);
    void AddHavingCondition(const QString &Cond);
    QString AdjustCondition(const QString &Cond) const;
    // Whether the panel's options put each condition in brackets.
    bool BracketsConditions() const;
    void AddTableFilterCondition(TDSTable *Table, const QString &Cond);
    // Appends the join condition of every result table after the first as a line; whether it
    // appended one.
    bool AddSQL1Joins(QStringList &Strings) const;
    // Under ssSQL1, which joins by commas, an outer link of a result table raises
    // EYQueryPanelError naming the link.
    void CheckCommaJoins() const;

private:
    friend class TQueryBuild;

    QString JoinText(TResultTable &R, const QString &Indent, bool Written);
    // Under soASCIIRFields an alias with other characters becomes "C" and the field's number.
    void ReplaceNonAsciiAliases();
    TSQLDialect Dialect() const;
    const TSQLFormats &Formats() const;

    QString BaseDisplayName(const TFilterCond *ACondition, int ValueIndex) const;
    void Changed();

    TQueryPanelCore *FQueryPanel;
    std::unique_ptr<TRFieldList> FRFields;
    std::unique_ptr<TRTableList> FRTables;
    QString FOrderClause;
    TLineText FWhereClause;
    QString FGroupClause;
    QString FHavingClause;
    bool FWasSQL1Joins = false;
    TSQLOptions FSQLOptions{soASCIIRFields, soSelectDistinct};
    TSQLSyntax FSQLSyntax = ssSQL2;
    TSQLParamList FParams;
    int FParentParamCount = 0;
};

} // namespace zv

#pragma once

// Result fields: the columns of a query's SELECT list, each a formula over model fields with a
// caption, an alias and a sort direction, and the list's "[RFields]"/"[RFieldN]" text sections.
#include "datamodel/ydbstruc.h"
#include "platform/sysutils.h"
#include "platform/zvexport.h"
#include "utility/YUtils.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace zv {

class TQueryPanelCore;
class TRFieldList;

enum TSortingType : std::uint8_t { stNoSort, stAscending, stDescending };

// Placeholders of a formula: "@" with its whole digit run, so "@1" never matches inside "@10".
// Each placeholder n from 1 to Count is replaced by Replace(n) in one pass; other text, and
// placeholders beyond Count, stay.
ZV_EXPORT QString ReplacePlaceholders(const QString &Formula, int Count,
                                      const std::function<QString(int)> &Replace);
// Where placeholder N first stands in the formula (Start -1 when nowhere) and its length.
struct TPlaceholderSpan {
    qsizetype Start = -1;
    qsizetype Length = 0;
};
ZV_EXPORT TPlaceholderSpan FindPlaceholder(const QString &Formula, int N);
// Whether the formula holds placeholder N.
ZV_EXPORT bool HasPlaceholder(const QString &Formula, int N);

// One column of the SELECT list: a formula whose "@1", "@2", ... stand for model fields.
class ZV_EXPORT TResultField : public TObject {
public:
    explicit TResultField(TRFieldList *ARFList);

    TRFieldList *RFList() const { return FRFList; }
    // The model fields of the placeholders, in order; the fields are the model's.
    TDSFieldList *DSFields() const { return FDSFields.get(); }
    const QString &Formula() const { return FFormula; }
    // Model fields whose placeholder no longer occurs leave; later placeholders move down.
    void SetFormula(const QString &Value);
    const QString &Caption() const { return FCaption; }
    // A new caption generates the alias again.
    void SetCaption(const QString &Value);
    const QString &Alias() const { return FAlias; }
    // Made unique in the list (ASCII case ignored, the field itself included).
    void SetAlias(const QString &Value);
    TSortingType Sorting() const { return FSorting; }
    // The first sort gives the field the next free sort order; the order is never compacted.
    void SetSorting(TSortingType Value);
    int SortOrder() const { return FSortOrder; }
    void SetSortOrder(int Value) { FSortOrder = Value; }
    // 1-based position, set by the list's GenerateNumbers.
    int Number() const { return FNumber; }
    // Automation hook for an outside wrapper; nothing in the system sets it.
    const std::shared_ptr<void> &OleObject() const { return FOleObject; }
    void SetOleObject(std::shared_ptr<void> Value) { FOleObject = std::move(Value); }
    TQueryPanelCore *QueryPanel() const;
    TYCustomDBStructure *DBStruct() const;

    // The formula over the fields' SQL expressions, their double-quoted forms, or "{display
    // name}" (the text the result fields dialog shows).
    QString SQLExpr() const;
    QString NormalSQLExpr() const;
    QString Expression() const;
    // The alias as SQL writes it: between the model's quote symbols under QuoteAliases, or when
    // it is a reserved word or no plain identifier.
    QString SQLAlias() const;
    // SQLExpr, with " as " and the alias unless the alias merely names the single field.
    QString SelectExpr() const;
    // What ORDER BY names: the expression or the alias that SELECT wrote.
    QString OrderName() const;
    // The first field aggregates, or the formula calls sum, count, max, min or avg.
    bool Agregate() const;

    void GenerateAlias();
    // The fields' display names, or the position in the list; written directly.
    void GenerateCaption();
    // Reads "{display name}" references; an unknown name gives the model's null field.
    void ProcessExpression(const QString &AExpression);
    // Reads SQL text: one field's expression, else the fields whose expressions it names.
    void ProcessSQLExpr(const QString &ASQLExpr);
    // Removes model field Index and its placeholder; later placeholders move down.
    void DelDSField(int Index);

    void Assign(const TResultField &RField) { RField.AssignTo(*this); }
    virtual void AssignTo(TResultField &Dest) const;

private:
    friend class TRFieldList;

    bool AliasNamesSingleField(Qt::CaseSensitivity Cs) const;
    // The formula with each field's placeholder replaced by Text(field).
    QString ReplaceFields(const std::function<QString(const TDSField &)> &Text) const;
    void Changed();

    TRFieldList *FRFList;
    std::unique_ptr<TDSFieldList> FDSFields;
    QString FCaption;
    QString FAlias;
    QString FFormula;
    TSortingType FSorting = stNoSort;
    int FNumber = 0;
    int FSortOrder = 0;
    std::shared_ptr<void> FOleObject;
};

// The result fields of a query, in SELECT order; owns them.
class ZV_EXPORT TRFieldList : public TYObjectListOf<TResultField> {
public:
    explicit TRFieldList(TYCustomDBStructure *ADBStruct);

    TYCustomDBStructure *DBStruct() const { return FDBStruct; }
    // The fields refer to the model they were made on: another model clears the list; none
    // (a panel rebinding its model) keeps it.
    void SetDBStruct(TYCustomDBStructure *Value);
    TQueryPanelCore *QueryPanel() const { return FQueryPanel; }
    void SetQueryPanel(TQueryPanelCore *Value) { FQueryPanel = Value; }
    TResultField *RField(int Index) const { return Items(Index); }
    // The captions joined by ", "; "*" when that is empty.
    QString Caption() const;
    bool QuoteAliases() const { return FQuoteAliases; }
    void SetQuoteAliases(bool Value) { FQuoteAliases = Value; }
    bool AsciiAliases() const { return FAsciiAliases; }
    void SetAsciiAliases(bool Value) { FAsciiAliases = Value; }
    // The list only sorts: SELECT writes "*".
    bool JustSorting() const { return FJustSorting; }
    void SetJustSorting(bool Value) { FJustSorting = Value; }
    bool UseAliases() const { return FUseAliases; }
    void SetUseAliases(bool Value) { FUseAliases = Value; }
    int SortCount() const;
    // The version of the text last read.
    double Version() const { return FVersion; }
    const std::shared_ptr<void> &OleObject() const { return FOleObject; }
    void SetOleObject(std::shared_ptr<void> Value) { FOleObject = std::move(Value); }

    void Assign(const TRFieldList &Source) { Source.AssignTo(*this); }
    virtual void AssignTo(TRFieldList &Dest) const;

    TResultField *New(int Index);
    TResultField *Add(const QString &AFormula, const std::vector<TDSField *> &AFields,
                      const QString &ACaption);
    TResultField *Insert(int AIndex, const QString &AFormula,
                         const std::vector<TDSField *> &AFields, const QString &ACaption);
    TResultField *AddByExpression(const QString &ACaption, const QString &AExpression,
                                  TSortingType ASorting, int ASortOrder);
    TResultField *InsertByExpression(int Index, const QString &ACaption, const QString &AExpression,
                                     TSortingType ASorting, int ASortOrder);
    TResultField *AddBySQLExpr(const QString &ACaption, const QString &ASQLExpr,
                               TSortingType ASorting, int ASortOrder);
    TResultField *InsertBySQLExpr(int Index, const QString &ACaption, const QString &ASQLExpr,
                                  TSortingType ASorting, int ASortOrder);

    // S, or S + "1", S + "2", ... the first no field has (ASCII case ignored).
    QString GetUniqAlias(const QString &S) const;
    QString GetUniqCaption(const QString &S) const;
    void GenerateNumbers();
    void RegenerateAliases();
    void BeginUpdate() { FUpdating = true; }
    void EndUpdate();
    // Tells the panel that the query changed (not inside BeginUpdate).
    void RFieldChanged(TResultField *RField);
    // An object leaves the model: result fields that refer to it take the null field.
    void FieldRemoving(const TObject *Field);

    // Appends the sections; LoadFromStrings replaces the list by what they hold, or raises
    // EConvertError and leaves the list as it was.
    void SaveToStrings(QStringList &Strings) const;
    void LoadFromStrings(const QStringList &Strings);

private:
    QString GetUniq(const QString &S, QString (*Key)(const TResultField &)) const;
    void ReadFields(const QStringList &Strings);
    void TakeOver(TRFieldList &Source);

    TYCustomDBStructure *FDBStruct;
    TQueryPanelCore *FQueryPanel = nullptr;
    bool FQuoteAliases = false;
    double FVersion = 3.6;
    std::shared_ptr<void> FOleObject;
    bool FAsciiAliases = true;
    bool FJustSorting = true;
    bool FUseAliases = true;
    bool FUpdating = false;
};

} // namespace zv

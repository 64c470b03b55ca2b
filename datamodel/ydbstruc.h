#pragma once

// The data model: the model component TYCustomDBStructure (published as TYDBStructure) and
// the objects it owns: tables, fields, field groups, operators, links, predefined conditions,
// SQL dialect settings and options.
//
// Ownership: the model owns every object reachable through Fields, Tables, Operators, Links,
// Conditions, FieldGroups and RootGroup, the three placeholder objects, SQLFormats, DMOptions
// and the current join path. Every other list refers without owning. Deleting an object
// through the model removes every reference to it from the model and is announced first
// through ObjectRemoving.
//
// One thread: a model and its objects belong to the thread that made them. Const lookups fill
// caches, so even reading a model from two threads at once is not safe.

#include "datamodel/ydbinfo.h"
#include "datamodel/ysqldialect.h"
#include "datamodel/zvglobal.h"
#include "platform/component.h"
#include "platform/fieldtype.h"
#include "platform/objectstrings.h"
#include "platform/ptrlist.h"
#include "platform/tset.h"
#include "platform/zvexport.h"
#include "utility/YUtils.h"

#include <QHash>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The model wizard library's contract: plain C, so host, library and test stubs share one
// definition. Booleans are one byte (nonzero true); 8-bit texts are UTF-8, the current database
// name UTF-16. Every 8-bit text a host callback returns goes back to WizFreeText once.
extern "C" {
typedef char *(*TWizTextFunc)(void);
typedef void (*TWizTextProc)(char *);
typedef const char16_t *(*TWizWideTextFunc)(void);
typedef void (*TWizWideTextProc)(const char16_t *);
typedef char *(*TWizFieldsFunc)(const char *);
typedef uint8_t (*TWizBoolFunc)(void);
// Callbacks in order: structure text get/set, database names, current database get/set, table
// names, fields of a table, links, connected, free text.
typedef uint8_t (*TInitWizardFunc)(TWizTextFunc, TWizTextProc, TWizTextFunc, TWizWideTextFunc,
                                   TWizWideTextProc, TWizTextFunc, TWizFieldsFunc, TWizTextFunc,
                                   TWizBoolFunc, TWizTextProc);
typedef uint8_t (*TWizardFunc)(void);
}

namespace zv {

class TDSCondition;
class TDSField;
class TDSFieldGroup;
class TDSLink;
class TDSOperator;
class TDSTable;
class TYCustomDBStructure;
class TSectionWriter;
class TTextLines;

// Raised by the data model, with the codes below (0 for messages without a number).
class ZV_EXPORT EYDBStructError : public EYZelvoError {
public:
    using EYZelvoError::EYZelvoError;
};

// Error codes of EYDBStructError.
enum : std::int32_t {
    dbseInvalidTableIndex = 1,
    dbseInvalidLinkIndex = 2,
    dbseInvalidOperatorIndex = 3,
    dbseNoTable = 4,
    dbseOperatorNotFound = 6,
    dbseAssignVirtFldName = 7,
    dbseAssignExpr = 8,
    dbseCantFindSection = 9,
    dbseCantFindFieldInTbl = 10,
    dbseDbInfoNotSpecified = 11
};

// Which value editor a field offers.
enum TDSEditType : std::uint8_t { etAuto, etEdit, etList, etCustom, etSQL };

// Optional buttons of the model editor dialog.
enum TDMEButton : std::uint8_t { dmbOpenSave, dmbConnect };
using TDMEButtons = TSet<TDMEButton>;

// Each member switches one pair of default operators.
enum TExOperator : std::uint8_t { xoInList, xoBetween, xoStartsWith, xoContains };
using TExOperators = TSet<TExOperator>;

// Join type of a link: inner, all rows of the first table, of the second table, of both.
enum TDSLinkType : std::uint8_t { ltInner, ltOuterLeft, ltOuterRight, ltOuterFull };

// The What selectors of the model's name lookups and name lists.
enum TTableNameKind : std::uint8_t {
    tnTableName,
    tnTableAlias,
    tnDisplayName,
    tnCompoundName,
    tnFromExpr,
    tnFullName
};
// GetFieldNames also takes the last three: the same names, of fields that have operators.
enum TFieldNameKind : std::uint8_t {
    fnFieldExpr,
    fnDisplayName,
    fnFullName,
    fnSQLExpr,
    fnOperatorDisplayName,
    fnOperatorFullName,
    fnOperatorSQLExpr
};

using TAppliedTypes = TFieldTypes;
using TQuotedTypes = TFieldTypes;

// Field-type sets offered to operators and used by the default operators.
extern ZV_EXPORT const TFieldTypes ZVCommonTypes;
extern ZV_EXPORT const TFieldTypes ZVStringTypes;
extern ZV_EXPORT const TFieldTypes ZVDateTimeTypes;
extern ZV_EXPORT const TFieldTypes ZVFloatTypes;
extern ZV_EXPORT const TFieldTypes ZVUsedTypes;

// Connection details an application may keep with the model.
struct TDMCustomInfo {
    QString DSN;
    QString UserName;
    QString Password;
};

// (Sender, the model text, Processed preset to true).
using TInOutModelEvent =
    std::function<void(TObject *Sender, QStringList &DataModelStrings, bool &Processed)>;

// Opens the model editor modally on a copy of the model; true when the user confirmed and the
// model then holds the copy's content. The editor registers it.
using TEditStructureHook = std::function<bool(TYCustomDBStructure *Model)>;
// Registers the hook (an empty one unregisters) and returns the one registered before.
ZV_EXPORT TEditStructureHook SetEditStructureHook(TEditStructureHook Hook);

// Lists

// Tables referred to, not owned.
class ZV_EXPORT TSimpleDSTableList : public TPointerList<TDSTable> {
public:
    // Removes the entry and frees the table; a table of a model is deleted through the model,
    // with its links and fields.
    virtual void Erase(int Index);
    // The tables' aliases joined by ",".
    QString CommaText() const;
};

// Fields referred to, not owned.
class ZV_EXPORT TDSFieldList : public TPointerList<TDSField> {
public:
    explicit TDSFieldList(TYCustomDBStructure *ADbStruct);

    TYCustomDBStructure *DbStruct() const { return FDbStruct; }
    // Automation hook for an outside wrapper; nothing in the system sets it.
    const std::shared_ptr<void> &OleObject() const { return FOleObject; }
    void SetOleObject(std::shared_ptr<void> Value) { FOleObject = std::move(Value); }

private:
    std::shared_ptr<void> FOleObject;
    TYCustomDBStructure *FDbStruct;
};

// A named group of fields (an entity). A field is listed in at most one group, the one its
// Group names: adding it here takes it out of the group that listed it before.
class ZV_EXPORT TDSFieldGroup : public TDSFieldList {
public:
    explicit TDSFieldGroup(TYCustomDBStructure *ADbStruct);
    // Clears the Group of every listed field.
    ~TDSFieldGroup() override;

    const QString &GroupName() const { return FGroupName; }
    void SetGroupName(const QString &Value) { FGroupName = Value; }

    int Add(TDSField *AField);
    // At Index, or at the end when Index exceeds the count.
    void Insert(int Index, TDSField *AField);
    // The first listed field usable in results; nullptr when none.
    TDSField *GetFirstResultField() const;

protected:
    void Notify(TDSField *Item, TPointerListAction Action) override;

private:
    QString FGroupName;
};

// The named groups of a model; owns them.
class ZV_EXPORT TDSFieldGroupList : public TYObjectListOf<TDSFieldGroup> {
public:
    explicit TDSFieldGroupList(TYCustomDBStructure *ADbStruct);

    // A new group named GroupName holding DSField; its index.
    int AddGroup(const QString &GroupName, TDSField *DSField);
    // The first group of that name, ASCII case ignored; nullptr when none.
    TDSFieldGroup *FindByName(const QString &S) const;
    // The first group listing the field and the field's index in it; nullptr and -1 when none.
    // The root group is not searched.
    TDSFieldGroup *FindByField(const TDSField *DSField, int &Index) const;
    // Clears Strings, then adds the group names in order.
    void GetGroupNames(QStringList &Strings) const;

protected:
    void Notify(TObject *Ptr, TListNotification Action) override;

private:
    TYCustomDBStructure *FDbStruct;
};

// Value editors

// Settings of the editor a field offers for its values. A field owns its editor (EditType
// chooses the class), and so does a value of a predefined condition.
class ZV_EXPORT TDSValueEditor : public TObject {
public:
    // Fetches the editor's lists again; nothing here.
    virtual void Refresh();
    // A new editor of the same class and settings, owned by the caller.
    virtual std::unique_ptr<TDSValueEditor> Clone() const = 0;
};

enum TTextEditorKind : std::uint8_t { tekSimple, tekMask, tekDate, tekTime };

// Free text, optionally masked or as a date or a time.
class ZV_EXPORT TDSTextEditor : public TDSValueEditor {
public:
    // Option bits.
    enum : std::uint32_t { optAutoUpperCase = 1, optAutoLowerCase = 2 };

    std::unique_ptr<TDSValueEditor> Clone() const override;

    // Every bit of AOption is set.
    bool GetOption(std::uint32_t AOption) const { return (FOptions & AOption) == AOption; }
    // Sets or clears the bits; setting one case option clears the other.
    void SetOption(std::uint32_t AOption, bool AValue);
    // All option bits, as the model text keeps them.
    std::uint32_t Options() const { return FOptions; }
    void SetOptions(std::uint32_t Value) { FOptions = Value; }
    bool AutoUpperCase() const { return GetOption(optAutoUpperCase); }
    void SetAutoUpperCase(bool Value) { SetOption(optAutoUpperCase, Value); }
    bool AutoLowerCase() const { return GetOption(optAutoLowerCase); }
    void SetAutoLowerCase(bool Value) { SetOption(optAutoLowerCase, Value); }

    QString DefaultValue;
    // The edit mask used when Kind is tekMask.
    QString EditMask;
    TTextEditorKind Kind = tekSimple;
    // 0 text, 1 integer, 2 float.
    std::uint8_t ValueType = 0;
    bool UseFormattedValue = false;

private:
    std::uint32_t FOptions = 0;
};

// A choice from a fixed list.
class ZV_EXPORT TDSListEditor : public TDSValueEditor {
public:
    std::unique_ptr<TDSValueEditor> Clone() const override;
    // Clears Items and Values.
    void ClearList();

    // The captions shown.
    QStringList Items;
    // The values written into SQL, parallel to Items.
    QStringList Values;
};

// A choice from a list that an SQL query fetches through the model's DatabaseInfo: the first
// column gives Values, the second Items.
class ZV_EXPORT TDSSQLEditor : public TDSListEditor {
public:
    explicit TDSSQLEditor(TYCustomDBStructure *ADBStruct);

    std::unique_ptr<TDSValueEditor> Clone() const override;
    // Closes and opens again: the query runs once more.
    void Refresh() override;

    TYCustomDBStructure *DBStruct() const { return FDBStruct; }
    // Opening runs the query (code 11 without DatabaseInfo) and fills the lists; closing
    // empties them. An opening that fails leaves the editor closed.
    bool Opened() const { return FOpened; }
    void SetOpened(bool Value);
    // "name=value" lines; each value used must be one SQL literal as TDSField::ValueAsString
    // gives it. Lines of another text close the editor.
    const QStringList &SQLParams() const { return FSQLParams; }
    void SetSQLParams(const QStringList &Value);
    // The text of SQL with each ":name" outside quotes and comments replaced by the value of
    // the first parameter line (in line order) whose name matches there; a value that is no
    // SQL literal raises.
    QString SQLText() const;
    // ":" + ParamName occurs in SQL (case-sensitive).
    bool HasParameter(const QString &ParamName) const;

    // The query; parameters are written ":" + name.
    QStringList SQL;

private:
    bool FOpened = false;
    QStringList FSQLParams;
    TYCustomDBStructure *FDBStruct;
};

// An editor the application provides; Data holds its settings.
class ZV_EXPORT TDSCustomEditor : public TDSValueEditor {
public:
    std::unique_ptr<TDSValueEditor> Clone() const override;

    QStringList &Data() { return FData; }
    const QStringList &Data() const { return FData; }
    void SetData(const QStringList &Value) { FData = Value; }

private:
    QStringList FData;
};

// A sub-query as the value; QueryData holds the stored query text.
class ZV_EXPORT TDSSubQueryEditor : public TDSValueEditor {
public:
    std::unique_ptr<TDSValueEditor> Clone() const override;

    QStringList &QueryData() { return FQueryData; }
    const QStringList &QueryData() const { return FQueryData; }
    void SetQueryData(const QStringList &Value) { FQueryData = Value; }

private:
    QStringList FQueryData;
};

// Predefined conditions

// A typed value of a predefined condition.
class ZV_EXPORT TDSValue : public TObject {
public:
    TDSValue();
    ~TDSValue() override;

    TFieldType DataType() const { return FDataType; }
    // A different type frees the value editor.
    void SetDataType(TFieldType Value);
    TValueKind DataKind() const { return FDataKind; }
    void SetDataKind(TValueKind Value) { FDataKind = Value; }
    // Owned; nullptr when the value has none.
    TDSValueEditor *ValueEditor() const { return FValueEditor.get(); }
    void SetValueEditor(std::unique_ptr<TDSValueEditor> Value);
    const QString &Text() const { return FText; }
    void SetText(const QString &Value) { FText = Value; }
    // Copies the type, kind and text, and gives this value its own copy of AValue's editor.
    void Assign(const TDSValue &AValue);

private:
    TFieldType FDataType = ftUnknown;
    TValueKind FDataKind = vkScalar;
    std::unique_ptr<TDSValueEditor> FValueEditor;
    QString FText;
};

// Values of a condition; owns them.
class ZV_EXPORT TDSValueList : public TYObjectListOf<TDSValue> {};

// A ready-made condition with its own SQL text.
class ZV_EXPORT TDSCondition : public TObject {
public:
    explicit TDSCondition(TYCustomDBStructure *ADBStruct);
    ~TDSCondition() override;

    TYCustomDBStructure *DBStruct() const { return FDBStruct; }
    // Unique in the model's condition list, which gives one to a condition added with 0.
    std::int32_t ID() const { return FID; }
    // For readers of stored models.
    void SetID(std::int32_t Value) { FID = Value; }
    const QString &SQLExpr() const { return FSQLExpr; }
    // A different text replaces Tables by the tables it names.
    void SetSQLExpr(const QString &Value);
    // The row's text; each "@" marks a value slot. A different text rebuilds Values: value i
    // (a string) holds the text before mark i; the text after the last mark is kept in none.
    const QString &DisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const QString &Value);
    // One value per "@" of DisplayFormat.
    TDSValueList *Values() const { return FValues.get(); }
    // The tables the SQL text names; the model removes a table it deletes.
    TSimpleDSTableList *Tables() const { return FTables.get(); }
    // The values' texts joined by blanks; DisplayFormat when there is no value.
    QString Caption() const;

private:
    friend class TDSConditionList;

    TYCustomDBStructure *FDBStruct;
    std::int32_t FID = 0;
    QString FSQLExpr;
    QString FDisplayFormat;
    std::unique_ptr<TDSValueList> FValues;
    std::unique_ptr<TSimpleDSTableList> FTables;
};

// The model's predefined conditions; owns them.
class ZV_EXPORT TDSConditionList : public TYObjectListOf<TDSCondition> {
public:
    explicit TDSConditionList(TYCustomDBStructure *ADBStruct);

    // A condition with ID 0 gets one more than the largest identifier the list has issued or
    // seen; deleting never lowers that. Returns the index.
    int Add(TDSCondition *ACondition);
    int IndexByID(std::int32_t ID) const;

protected:
    void Notify(TObject *Ptr, TListNotification Action) override;

private:
    TYCustomDBStructure *FDBStruct;
    std::int32_t FMaxID = 0;
};

// Operators

// The verb of a condition: a named SQL template. "@f" stands for the field's SQL text, "@1",
// "@2", ... for the values.
class ZV_EXPORT TDSOperator : public TObject {
public:
    TDSOperator();

    const QString &Name() const { return FName; }
    void SetName(const QString &Value) { FName = Value; }
    const QString &DisplayName() const { return FDisplayName; }
    void SetDisplayName(const QString &Value) { FDisplayName = Value; }
    const QString &SQLExpr() const { return FSQLExpr; }
    void SetSQLExpr(const QString &Value);
    // Text shown between the values of a multi-value operator.
    const QString &ValFormat() const { return FValFormat; }
    void SetValFormat(const QString &Value) { FValFormat = Value; }
    // Type of the values; ftUnknown means the field's own type.
    TFieldType ExprType() const { return FExprType; }
    void SetExprType(TFieldType Value) { FExprType = Value; }
    TValueKind ValueKind() const { return FValueKind; }
    void SetValueKind(TValueKind Value) { FValueKind = Value; }
    // The field's text is wrapped in the model's lower-case function.
    bool CaseInsensative() const { return FCaseInsensative; }
    void SetCaseInsensative(bool Value) { FCaseInsensative = Value; }
    const std::shared_ptr<void> &OleObject() const { return FOleObject; }
    void SetOleObject(std::shared_ptr<void> Value) { FOleObject = std::move(Value); }
    // The number of placeholders "@1", "@2", ... present without a gap.
    int ParamCount() const { return FParamCount; }

    // The field types the operator is offered for.
    TAppliedTypes AppliedTypes;

private:
    QString FName;
    QString FDisplayName;
    QString FSQLExpr;
    int FParamCount = 0; // of FSQLExpr
    QString FValFormat;
    TFieldType FExprType = ftUnknown;
    TValueKind FValueKind = vkScalar;
    bool FCaseInsensative = false;
    std::shared_ptr<void> FOleObject;
};

// Tables and fields

// A table of the model.
class ZV_EXPORT TDSTable : public TObject {
public:
    explicit TDSTable(TYCustomDBStructure *ADBStructure);
    // Frees the links still listed (the model deletes them before it frees a table).
    ~TDSTable() override;

    TYCustomDBStructure *DBStruct() const { return FDBStruct; }
    const QString &DatabaseName() const { return FDatabaseName; }
    void SetDatabaseName(const QString &Value);
    const QString &TableName() const { return FTableName; }
    // Also sets the alias from the name while the alias is empty.
    void SetTableName(const QString &Value);
    const QString &DisplayName() const { return FDisplayName; }
    void SetDisplayName(const QString &Value);
    const QString &TableAlias() const { return FAlias; }
    // Blanks become "_".
    void SetTableAlias(const QString &Value);
    const QString &TableHints() const { return FTableHints; }
    void SetTableHints(const QString &Value) { FTableHints = Value; }
    bool Quoted() const { return FQuoted; }
    void SetQuoted(bool Value);

    // The links that join this table (a link of the table to itself is listed twice).
    TDSLink *Links(int Index) const;
    int LinkCount() const { return FLinks.Count(); }
    int AddLinkRef(TDSLink *ALink);
    // Frees the link at LinkIndex; it leaves every list. Fires no change event.
    void DelLink(int LinkIndex);
    TDSLink *LinkByTable(const TDSTable *Table) const;
    // Alias compared exactly.
    TDSLink *LinkByTableAlias(const QString &TableAlias) const;

    // The box on the editor's design surface; all four 0: never placed.
    std::int32_t DesignLeft() const { return FDesignLeft; }
    void SetDesignLeft(std::int32_t Value) { FDesignLeft = Value; }
    std::int32_t DesignTop() const { return FDesignTop; }
    void SetDesignTop(std::int32_t Value) { FDesignTop = Value; }
    std::int32_t DesignWidth() const { return FDesignWidth; }
    void SetDesignWidth(std::int32_t Value) { FDesignWidth = Value; }
    std::int32_t DesignHeight() const { return FDesignHeight; }
    void SetDesignHeight(std::int32_t Value) { FDesignHeight = Value; }
    // "left,top,width,height".
    QString DesignPositions() const;
    // Reads "left,top,width,height": parts trimmed, blank or missing parts 0, the fourth part
    // the rest of the text; a part that is no integer raises EConvertError and changes nothing.
    void SetDesignPositions(const QString &Value);

    // TableName + " - " + TableAlias.
    QString CompoundName() const;
    // DefaultDBOwner + "." + TableName, or TableName without a default owner.
    QString FullName() const;

    // SQL text
    // Text qualified by the SQLFormats.FullTableName pattern.
    QString GetFullSQLExpr(const QString &Text) const;
    // The table's name as it stands in SQL.
    QString GetMainExpr() const;
    // The table's text in a FROM clause.
    QString FromExpr() const;
    // The qualifier that columns of this table take.
    QString WhereExpr() const;

private:
    friend class TDSLink;
    friend class TSimpleDSTableList;
    friend class TYCustomDBStructure;

    // Marks the link index of the models concerned out of date when the list changes.
    class TLinkList : public TPointerList<TDSLink> {
    public:
        explicit TLinkList(TDSTable *AOwner) : FOwner(AOwner) {}

    protected:
        void Notify(TDSLink *Item, TPointerListAction Action) override;

    private:
        TDSTable *FOwner;
    };

    // Keeps the name index of the table's model in step with a text that was Old.
    void TextChanged(std::uint8_t What, const QString &Old);

    QString FDatabaseName;
    QString FTableName;
    QString FDisplayName;
    QString FAlias;
    TLinkList FLinks{this};
    QString FTableHints;
    TYCustomDBStructure *FDBStruct;
    bool FQuoted = false;
    std::int32_t FDesignLeft = 0;
    std::int32_t FDesignTop = 0;
    std::int32_t FDesignWidth = 0;
    std::int32_t FDesignHeight = 0;
    // Entries in a model's Tables (normally 0 or 1); links join listed tables only.
    int FListedCount = 0;
    // Position in the model's link index while FIndexBuild names the current one.
    std::uint64_t FIndexBuild = 0;
    int FIndexPos = 0;
    // Counted in the name index of FDBStruct, whose Tables list it.
    bool FNameIndexed = false;
};

// Makes the table's database current through SwitchDatabase; a table without one leaves the
// current database.
ZV_EXPORT void UseTableDatabase(TYDBInfo &Info, const TDSTable &Table);

// A field of the model: a table column (data field) or an SQL expression (virtual field).
class ZV_EXPORT TDSField : public TObject {
public:
    explicit TDSField(TYCustomDBStructure *ADBStructure);
    // Leaves its group; it stays in the model's Fields (only DelField removes it there).
    ~TDSField() override;

    TYCustomDBStructure *DBStruct() const { return FDBStruct; }
    std::int32_t ID() const { return FID; }
    void SetID(std::int32_t Value);
    // Column name of a data field, SQL expression of a virtual field.
    const QString &FieldExpr() const { return FFieldExpr; }
    void SetFieldExpr(const QString &Value);
    const QString &FieldName() const { return FFieldExpr; }
    // Raises code 7 for a virtual field.
    void SetFieldName(const QString &Value);
    const QString &DisplayName() const { return FDisplayName; }
    void SetDisplayName(const QString &Value) { FDisplayName = Value; }
    // The table of a data field (entry 0), or the tables a virtual field's expression names.
    TSimpleDSTableList *Tables() const { return &FTables; }
    TYFieldKind FieldKind() const { return FFieldKind; }
    void SetFieldKind(TYFieldKind Value);
    // Column references ("table.column") found in a virtual field's expression.
    QStringList &DBFields() { return FDBFields; }
    const QStringList &DBFields() const { return FDBFields; }
    bool Quoted() const { return FQuoted; }
    void SetQuoted(bool Value);
    TFieldType FieldType() const { return FFieldType; }
    void SetFieldType(TFieldType Value) { FFieldType = Value; }
    std::int32_t FieldSize() const { return FFieldSize; }
    void SetFieldSize(std::int32_t Value) { FFieldSize = Value; }
    TDSEditType EditType() const { return FEditType; }
    // A different type frees the current value editor and creates one of the new kind: none
    // for etAuto, TDSTextEditor, TDSListEditor, TDSCustomEditor or TDSSQLEditor.
    void SetEditType(TDSEditType Value);
    // Owned; its class follows EditType.
    TDSValueEditor *ValueEditor() const { return FValueEditor.get(); }
    // Replaces the editor by one of a class derived from the EditType's.
    void SetValueEditor(std::unique_ptr<TDSValueEditor> Value) { FValueEditor = std::move(Value); }
    TDSFieldGroup *Group() const { return FGroup; }
    // Moves the field from its group to Value (nullptr: into no group).
    void SetGroup(TDSFieldGroup *Value);
    bool UseInConditions() const { return FUseInConditions; }
    // Switching on a field without operators gives it the operators of its type.
    void SetUseInConditions(bool Value);
    bool UseInResult() const { return FUseInResult; }
    void SetUseInResult(bool Value) { FUseInResult = Value; }
    bool IsAggregate() const { return FIsAggregate; }
    // Only a virtual field aggregates.
    void SetIsAggregate(bool Value);
    const std::shared_ptr<void> &OleObject() const { return FOleObject; }
    void SetOleObject(std::shared_ptr<void> Value) { FOleObject = std::move(Value); }
    const QString &UserData() const { return FUserData; }
    void SetUserData(const QString &Value) { FUserData = Value; }

    // Group name + Separator + display name; the display name alone without a group name.
    QString GetCompoundName(const QString &Separator) const;
    QString GroupName() const;
    // Data field: table name of its first table, "." and FieldExpr (FieldExpr alone without a
    // table). Virtual field: FieldExpr.
    QString FullName() const;

    // Operators offered for the field, in offering order; not owned.
    TDSOperator *Operators(int Index) const { return FOperators.Items(Index); }
    int OperatCount() const { return FOperators.Count(); }
    // Appends the operator unless it is listed; its index.
    int AddOperator(TDSOperator *Operator);
    void DelOperator(int OpIndex);
    void RemoveOperator(const TDSOperator *Operator);
    void MoveOperat(int CurIndex, int NewIndex);
    int IndexOfOperator(const TDSOperator *Operator) const;
    // The operator names joined by ",".
    QString GetOperatorNames() const;
    // Replaces the list by the model's operators whose AppliedTypes hold the field's type.
    void AddAppliedOperators();
    // Adds the model's operator of that name (code 6 when there is none); its index here.
    int AddOperatorByName(const QString &AName);

    // SQL text
    // FieldExpr, in the model's quote symbols when Quoted.
    QString FilterSQLExpr() const;
    // Data field: its table's WhereExpr, "." and FilterSQLExpr. Virtual field: FieldExpr.
    QString SQLExpr() const;
    // The table whose WhereExpr and "." begin SQLExpr, nullptr when none does (a virtual field
    // or one without table), and the rest of SQLExpr.
    const TDSTable *SQLExprTable() const;
    QString SQLExprColumn() const;
    // Virtual field only (code 8 for a data field): a different text replaces FieldExpr, and
    // Tables and DBFields by what the text names.
    void SetSQLExpr(const QString &Value);
    // As SQLExpr, with the column always in double quotes, whatever Quoted and the quote
    // symbols say.
    QString NormalSQLExpr() const;
    // Virtual field: its DBFields joined by ","; data field: SQLExpr.
    QString GroupByFields() const;
    // S as one SQL literal of the field's type: a quoted type gives a string literal; Boolean
    // takes the model's FalseValue or TrueValue, "0" or "1"; any other type a number only.
    // Other text raises EConvertError.
    QString ValueAsString(const QString &S) const;

private:
    friend class TDSFieldGroup;
    friend class TYCustomDBStructure;
    // The field's tables; a change drops the model's index of field names.
    class TTableList : public TSimpleDSTableList {
    public:
        explicit TTableList(TDSField *AOwner) : FOwner(AOwner) {}

    protected:
        void Notify(TDSTable *, TPointerListAction) override;
        void Reordered() override;

    private:
        TDSField *FOwner;
    };

    // Drops the model's index of field names, which the field's texts and tables enter.
    void KeyChanged();

    TYCustomDBStructure *FDBStruct;
    std::int32_t FID = 0;
    QString FFieldExpr;
    QString FDisplayName;
    // Mutable: Tables() hands it out from a const field.
    mutable TTableList FTables{this};
    TYFieldKind FFieldKind = yfkData;
    TPointerList<TDSOperator> FOperators;
    QStringList FDBFields;
    bool FQuoted = false;
    TFieldType FFieldType = ftUnknown;
    std::int32_t FFieldSize = 0;
    TDSEditType FEditType = etAuto;
    std::unique_ptr<TDSValueEditor> FValueEditor;
    TDSFieldGroup *FGroup = nullptr;
    bool FUseInConditions = true;
    bool FUseInResult = true;
    bool FIsAggregate = false;
    std::shared_ptr<void> FOleObject;
    QString FUserData;
    bool FListed = false; // in its model's Fields
};

// Links and join paths

// A link between two tables: parallel lists of operands and comparisons, and a join type.
// An operand is "fld:" + a column name, "val:" + constant SQL text, or a bare column name.
class ZV_EXPORT TDSLink : public TObject {
public:
    TDSLink();
    // Leaves the link lists of its tables and its model. Fires no change event.
    ~TDSLink() override;

    TDSTable *Table1() const { return FTable1; }
    TDSTable *Table2() const { return FTable2; }
    // On a link of a model the table must belong to that model; the link moves between the
    // tables' link lists.
    void SetTable1(TDSTable *Value);
    void SetTable2(TDSTable *Value);
    QStringList &Fields1() { return FFields1; }
    const QStringList &Fields1() const { return FFields1; }
    // Copies the lines, then ApplyDefOperator.
    void SetFields1(const QStringList &Value);
    QStringList &Fields2() { return FFields2; }
    const QStringList &Fields2() const { return FFields2; }
    void SetFields2(const QStringList &Value) { FFields2 = Value; }
    QStringList &Operators() { return FOperators; }
    const QStringList &Operators() const { return FOperators; }
    void SetOperators(const QStringList &Value) { FOperators = Value; }
    TDSLinkType LinkType() const { return FLinkType; }
    void SetLinkType(TDSLinkType Value) { FLinkType = Value; }
    // Column operands are wrapped in the model's quote symbols in SQL.
    bool QuoteFields() const { return FQuoteFields; }
    void SetQuoteFields(bool Value) { FQuoteFields = Value; }
    // The model of the first table.
    TYCustomDBStructure *DBStruct() const;

    // One "=" per entry of Fields1.
    void ApplyDefOperator();
    // Whether Table is one of the two tables; LeftJoin := Table is Table1.
    bool ContainsTableEx(const TDSTable *Table, bool &LeftJoin) const;
    // "alias1.fields1->alias2.fields2", the field lists as comma text.
    QString DisplayName() const;

    // The join condition: one "(left<op>right)" per entry of Fields1, joined by " and ". Mode 2
    // marks the optional side with " (+) " (Oracle's outer join); any other mode marks nothing.
    // Operators or Fields2 shorter than Fields1 raise EListError.
    QString GetSQLExpr(int Mode) const;
    QString SQLExpr() const { return GetSQLExpr(lmPlain); }
    QString OracleSQLExpr() const { return GetSQLExpr(lmOracle); }

private:
    friend class TDSTable;
    friend class TYCustomDBStructure;

    void SetTable(TDSTable *&Slot, TDSTable *Value);
    void LeaveTables();

    TDSTable *FTable1 = nullptr;
    TDSTable *FTable2 = nullptr;
    QStringList FFields1;
    QStringList FFields2;
    QStringList FOperators;
    TDSLinkType FLinkType = ltInner;
    bool FQuoteFields = false;
    TYCustomDBStructure *FModel = nullptr; // the model whose Links list it
    bool FInTableLists = false;
};

// A chain of tables in join order; consecutive tables are joined by at least one link.
class ZV_EXPORT TDSPath : public TObject {
public:
    explicit TDSPath(TYCustomDBStructure *ADbStruct);

    TYCustomDBStructure *DBStruct() const { return FDBStruct; }
    // Out of range raises code 1.
    TDSTable *Tables(int Index) const;
    int TableCount() const { return FTables.Count(); }
    // The first and the last table; nullptr for an empty path.
    TDSTable *StartPoint() const;
    TDSTable *EndPoint() const;
    void AddTable(TDSTable *ATable) { FTables.Add(ATable); }
    void DelTable(int Index) { FTables.Delete(Index); }
    void Clear() { FTables.Clear(); }
    bool Contains(const TDSTable *ATable) const { return FTables.Contains(ATable); }
    // Copies the model reference and the tables of APath.
    void Assign(const TDSPath &APath);

private:
    TPointerList<TDSTable> FTables;
    TYCustomDBStructure *FDBStruct;
};

// SQL dialect settings and options

// Quoting, value formats and keywords of the model's SQL dialect.
class ZV_EXPORT TSQLFormats : public TObject {
public:
    TSQLFormats();

    // Format texts of date, time and date-time values in SQL.
    const QString &Date() const { return FDate; }
    void SetDate(const QString &Value) { FDate = Value; }
    const QString &Time() const { return FTime; }
    void SetTime(const QString &Value) { FTime = Value; }
    const QString &DateTime() const { return FDateTime; }
    void SetDateTime(const QString &Value) { FDateTime = Value; }
    // Opening and closing quote of quoted names.
    QChar QuoteSymbol1() const { return FQuoteSymbol1; }
    void SetQuoteSymbol1(QChar Value) { FQuoteSymbol1 = Value; }
    QChar QuoteSymbol2() const { return FQuoteSymbol2; }
    void SetQuoteSymbol2(QChar Value) { FQuoteSymbol2 = Value; }
    const QString &FalseValue() const { return FFalseValue; }
    void SetFalseValue(const QString &Value) { FFalseValue = Value; }
    const QString &TrueValue() const { return FTrueValue; }
    void SetTrueValue(const QString &Value) { FTrueValue = Value; }
    // Pattern of a fully qualified table name ("DB", "OWNER" and "TABLE" are replaced).
    const QString &FullTableName() const { return FFullTableName; }
    void SetFullTableName(const QString &Value) { FFullTableName = Value; }
    // Field types whose values are written in single quotes.
    const TQuotedTypes &QuotedTypes() const { return FQuotedTypes; }
    void SetQuotedTypes(const TQuotedTypes &Value) { FQuotedTypes = Value; }
    bool UseOuterKeyword() const { return FUseOuterKeyword; }
    void SetUseOuterKeyword(bool Value) { FUseOuterKeyword = Value; }
    // Lower-cases a text for case-insensitive operators.
    const QString &LowerFunc() const { return FLowerFunc; }
    void SetLowerFunc(const QString &Value) { FLowerFunc = Value; }
    // Replaces "%" of the like-templates.
    QChar WildcardChar() const { return FWildcardChar; }
    void SetWildcardChar(QChar Value) { FWildcardChar = Value; }
    bool UseAsInFrom() const { return FUseAsInFrom; }
    void SetUseAsInFrom(bool Value) { FUseAsInFrom = Value; }
    bool QuoteBool() const;
    void SetQuoteBool(bool Value);
    bool QuoteDate() const;
    // Adds or removes the four date and time types.
    void SetQuoteDate(bool Value);

    // Copies every setting, QuotedTypes whole.
    void Assign(const TSQLFormats &Source);

private:
    QString FDate;
    QString FTime;
    QString FDateTime;
    QChar FQuoteSymbol1 = u'"';
    QChar FQuoteSymbol2 = u'"';
    QString FFalseValue;
    QString FTrueValue;
    QString FFullTableName;
    TQuotedTypes FQuotedTypes;
    bool FUseOuterKeyword = true;
    QString FLowerFunc;
    QChar FWildcardChar = u'%';
    bool FUseAsInFrom = false;
};

// Where the model's tables live.
class ZV_EXPORT TDMOptions : public TObject {
public:
    // The tables lie in several databases.
    bool MultiDB() const { return FMultiDB; }
    void SetMultiDB(bool Value) { FMultiDB = Value; }
    // The database whose tables need no qualification.
    const QString &DefaultDatabase() const { return FDefaultDatabase; }
    void SetDefaultDatabase(const QString &Value) { FDefaultDatabase = Value; }
    // Owner put before table names.
    const QString &DefaultDBOwner() const { return FDefaultDBOwner; }
    void SetDefaultDBOwner(const QString &Value) { FDefaultDBOwner = Value; }
    // The model text keeps the database-information component's settings.
    bool StoreDBInfo() const { return FStoreDBInfo; }
    void SetStoreDBInfo(bool Value) { FStoreDBInfo = Value; }

    void Assign(const TDMOptions &Source);

private:
    bool FMultiDB = false;
    QString FDefaultDatabase;
    QString FDefaultDBOwner;
    bool FStoreDBInfo = true;
};

// The model component

class ZV_EXPORT TYCustomDBStructure : public TComponent {
    Q_OBJECT

public:
    explicit TYCustomDBStructure(QObject *AOwner = nullptr);
    // Frees everything silently: no change event, no removal announcement.
    ~TYCustomDBStructure() override;

    // Tables
    TSimpleDSTableList *Tables() const;
    int TableCount() const;
    // A table named ATableName, aliased ATableName with blanks as "_"; its index.
    int AddTable(const QString &ATableName, const QString &ADisplayName);
    // Appends a table made elsewhere and binds it to this model; its index.
    int AddTableRef(TDSTable *Table);
    int AddTableRef(std::unique_ptr<TDSTable> Table) {
        return Adopted(Table, AddTableRef(Table.get()));
    }
    // Deletes the table with its links and with every field whose Tables hold it. OnChange
    // fires once per deleted field and once for the table.
    void DelTable(int TblIndex);
    void ClearTables();
    // A table of this model or nullptr; deleting the table clears it.
    TDSTable *DefaultMainTable() const { return FDefaultMainTable; }
    void SetDefaultMainTable(TDSTable *Value);

    // Fields
    TDSFieldList *Fields() const;
    // Adds a field to the root group; its index. Needs DatabaseInfo for a data field (code
    // 11), whose type and size come from the database when it is connected (code 10 when the
    // table lacks the column). A failed add leaves the model unchanged.
    int AddField(TYFieldKind AFieldKind, const QString &ASQLExpr, const QString &ADisplayName,
                 TDSTable *ATable);
    // Appends a field made elsewhere after the same checks; fires no change event.
    int AddFieldRef(TDSField *Field);
    int AddFieldRef(std::unique_ptr<TDSField> Field) {
        return Adopted(Field, AddFieldRef(Field.get()));
    }
    void DelField(int FldIndex);
    void ClearFields();
    // The largest ID among the fields, 0 when there is none.
    std::int32_t GetLastFieldID() const;
    // One above the largest field ID; raises when there is none left.
    std::int32_t NextFieldID() const;
    TDSFieldGroupList *FieldGroups() const { return FFieldGroups.get(); }
    TDSFieldGroup *RootGroup() const { return FRootGroup.get(); }
    // Root group fields are listed before the entities.
    bool RootFieldsFirst() const { return FRootFieldsFirst; }
    void SetRootFieldsFirst(bool Value) { FRootFieldsFirst = Value; }
    // The root group and the field groups in the order field lists show them: the root group
    // first when RootFirst, else last.
    std::vector<TDSFieldGroup *> GroupsInListOrder(bool RootFirst) const;
    // The default field of a new result column: the first field usable in results of the root
    // group and of the groups, the root group first when RootFieldsFirst; else NullField.
    TDSField *GetFirstResultField() const;
    // Fewer than 2 fields.
    bool Empty() const;

    // Placeholders for references the model cannot resolve; in no list.
    TDSField *NullField() const { return FNullField.get(); }
    TDSOperator *NullOperator() const { return FNullOperator.get(); }
    TDSCondition *NullCondition() const { return FNullCondition.get(); }

    // Empties the model and restores the default operators.
    void ClearStructure();

    // Change notification: OnChange fires from Changed unless BeginUpdate is in force.
    // BeginUpdate and EndUpdate do not nest, and EndUpdate fires nothing.
    void BeginUpdate() { FUpdating = true; }
    void EndUpdate() { FUpdating = false; }
    virtual void Changed();

    // Lookups by name ignore the case of ASCII letters and return the first match.
    // What: a TTableNameKind (0 TableName, 1 TableAlias, 2 DisplayName, 3 CompoundName,
    // 4 FromExpr, 5 FullName).
    TDSTable *TableByName(std::uint8_t What, const QString &TblName) const;
    // What: a TFieldNameKind (0 FieldExpr, 1 DisplayName, 2 FullName, 3 SQLExpr: locale lower
    // case, the quote symbols ignored).
    TDSField *FieldByName(std::uint8_t What, const QString &FldName) const;
    // Counts the changes of the field list and of the texts and tables that field names are made
    // of (not of the locale or the model's settings): while it stays the same, no field that
    // FieldByName found has left the model.
    std::uint64_t FieldNameChanges() const;
    // A number, never the same for two models, that stays the same while FieldByName for
    // fnSQLExpr and fnFullName answers as it did: no change counted by FieldNameChanges, of the
    // locale or of the settings names follow. 0 where it cannot tell (a field or a table of
    // another model is listed).
    std::uint64_t FieldLookupStamp() const;
    TDSField *FieldByID(std::int32_t AID) const;
    // What: 0 TableName (each text once), 1 TableAlias, 2 DisplayName, 3 CompoundName,
    // 4 FromExpr.
    void GetTableNames(std::uint8_t What, TObjectStrings<TDSTable> &ATables) const;
    // What: 0 FieldExpr, 1 DisplayName, 2 FullName, 3 SQLExpr; 4, 5, 6 the same as 1, 2, 3 for
    // fields that have operators.
    void GetFieldNames(std::uint8_t What, TObjectStrings<TDSField> &AFields) const;

    // Operators
    TDSOperator *Operators(int Index) const;
    int OperatCount() const { return FOperators.Count(); }
    // A scalar operator; no check for a duplicate name. Its index.
    int AddOperator(const QString &AName, const QString &ADisplayName, const QString &ASQLExpr,
                    const QString &AValFormat, const TAppliedTypes &AppliedTypes);
    int AddOperatorRef(TDSOperator *Operator);
    int AddOperatorRef(std::unique_ptr<TDSOperator> Operator) {
        return Adopted(Operator, AddOperatorRef(Operator.get()));
    }
    // With SafeAddition an existing operator of that name is kept and its index returned.
    int AddUpdateOperator(bool SafeAddition, const QString &AName, const QString &ADisplayName,
                          const QString &ASQLExpr, const QString &AValFormat,
                          const TAppliedTypes &AppliedTypes);
    // Deletes the operator and removes it from every field.
    void DelOperator(int OpIndex);
    void ClearOperators();
    void DeleteOperatorByName(const QString &OpName);
    int IndexOfOperator(const TDSOperator *Operator) const;
    // "EqualTo" (exact case) is taken as "Equal".
    int OperatorIndexByName(const QString &OpName) const;
    TDSOperator *OperatorByName(const QString &OpName) const;
    // The first operator whose template contains AExpr, case ignored.
    TDSOperator *OperatorByExpr(const QString &AExpr) const;
    void GetOperatorNames(TObjectStrings<TDSOperator> &AOperators) const;
    void UpdateOperatorCaption(const QString &OpName, const QString &Caption);

    // Captions of the default operators, "Name=Caption" lines.
    const QStringList &DefOperators() const { return FDefOperators; }
    void SetDefOperators(const QStringList &Value);
    QString DefOperator(const QString &Name) const;
    TExOperators ExOperators() const { return FExOperators; }
    void SetExOperators(TExOperators Value);
    void LoadDefsOpertors();
    // Appends the default caption lines whose names have no caption.
    void MergeDefOperators();
    void AddDefOperators(bool SafeAddition);
    // Refreshes the default captions and removes the switched-off pairs.
    void UpdateDefOperators();
    // Adds the switched-on pairs that are missing and removes the switched-off ones; the
    // ExOperators setter and the model text's loading call it, so descendants that rewrite
    // the templates do it here, after the base.
    virtual void UpdateExOperators();
    // The text a condition of Op writes for a user's value; the value itself here. A model whose
    // conditions go to a language with wildcards of its own escapes them.
    virtual QString OperatorValueText(const TDSOperator *Op, const QString &Value) const;

    // Links
    TDSLink *Links(int Index) const;
    int LinkCount() const { return FLinks.Count(); }
    // Takes ownership of a link whose two tables belong to this model; its index. A link that
    // fails the check stays the caller's.
    int AddLinkByRef(TDSLink *ALink);
    int AddLinkByRef(std::unique_ptr<TDSLink> ALink) {
        return Adopted(ALink, AddLinkByRef(ALink.get()));
    }
    void DelLink(int LinkIndex);
    // Table names compared exactly, either direction.
    TDSLink *FindLink(const QString &Tbl1Name, const QString &Tbl2Name) const;
    // Reads a link line "Table1-Table2:a=b,c<>d"; a line naming an unknown table is ignored.
    void AddLinkByExpr(const QString &Expr);
    void LoadLinksFromStrings(const QStringList &LinkList);
    // Appends one link line per link (operands keep their prefixes).
    void SaveLinksToStrings(QStringList &Strings) const;
    // The shortest chain of linked tables between the tables of the two aliases (code 4 for an
    // unknown alias), ties going to the first found in the order of each table's Links. The
    // result is the model's own path, overwritten by the next search; nullptr when no chain
    // joins them.
    TDSPath *GetPath(const QString &Tbl1Alias, const QString &Tbl2Alias);

    // Predefined conditions
    TDSConditionList *Conditions() const { return FConditions.get(); }
    // nullptr when none has that ID.
    TDSCondition *ConditionByID(std::int32_t ID) const;
    // Clears AConditions, then adds the Caption of every condition in order.
    void GetConditionCaptions(QStringList &AConditions) const;

    // The model's database-information component (not owned; cleared when it is destroyed).
    TYDBInfo *DatabaseInfo() const { return FDBInfo; }
    void SetDatabaseInfo(TYDBInfo *Value);

    // SQL dialect settings and options (assigned by copy).
    TSQLFormats *SQLFormats() const { return FSQLFormats.get(); }
    void SetSQLFormats(const TSQLFormats &Value) { FSQLFormats->Assign(Value); }
    // Takes the database information's table name pattern when FullTableName is empty.
    void UpdateSQLFormats();
    TDMOptions *DMOptions() const { return FDMOptions.get(); }
    void SetDMOptions(const TDMOptions &Value) { FDMOptions->Assign(Value); }
    const TQuotedTypes &QuotedTypes() const { return FSQLFormats->QuotedTypes(); }
    void SetQuotedTypes(const TQuotedTypes &Value) { FSQLFormats->SetQuotedTypes(Value); }

    // Expression scan: appends to ATables the table of every "name.column" whose name is a
    // table's alias (else its name), ASCII case ignored, and to ADBFields (when given) that
    // reference as written. Nothing is removed from either list.
    void ExcludeTablesBySQLExpr(const QString &AExpr, TSimpleDSTableList &ATables,
                                QStringList *ADBFields) const;
    // Whether the expression calls sum, count, max, min, avg or list: the name directly
    // followed by "(", also at the end of a longer word, ASCII case ignored.
    static bool CheckIfAggregate(const QString &AExpr);

    // Replaces the model by the DatabaseInfo's tables (one group of data fields each, IDs from
    // 1 in table order) and links; code 11 without DatabaseInfo, before anything changes. A
    // failing request leaves what was read so far.
    void RetriveDataModelInfo();

    // Version of the model text last read.
    double Version() const { return FVersion; }
    void SetVersion(double Value) { FVersion = Value; }
    // The model text is kept in the component stream.
    bool StoreStruct() const { return FStoreStruct; }
    void SetStoreStruct(bool Value) { FStoreStruct = Value; }
    // The design surface offers to add a table's fields with the table.
    bool AutoAddFields() const { return FAutoAddFields; }
    void SetAutoAddFields(bool Value) { FAutoAddFields = Value; }
    const QString &HelpFileName() const { return FHelpFileName; }
    void SetHelpFileName(const QString &Value) { FHelpFileName = Value; }
    std::int32_t SEHelpContext() const { return FSEHelpContext; }
    void SetSEHelpContext(std::int32_t Value) { FSEHelpContext = Value; }
    // Initial folder of the editor dialog's file dialogs.
    const QString &InitialSEPath() const { return FDefSEPath; }
    void SetInitialSEPath(const QString &Value) { FDefSEPath = Value; }
    TDMEButtons DMEButtons() const { return FDMEButtons; }
    void SetDMEButtons(TDMEButtons Value) { FDMEButtons = Value; }

    // The model text (".dbs"): INI-style sections of the operators, tables with their links,
    // fields with their value editors, groups, conditions and, with DMOptions.StoreDBInfo,
    // the DatabaseInfo settings. A load that fails raises and leaves the model as it was; one
    // that succeeds fires OnChange once and ends any BeginUpdate.
    // Clears Strings, then writes the text.
    void SaveToStrings(QStringList &Strings) const;
    void LoadFromStrings(const QStringList &Strings);
    // Replaces the content (tables, fields, groups, operators, links, conditions and the
    // default main table) by what Read builds, all or nothing. Read fills an empty content
    // through the model's usual operations, with OnChange silent; when it raises, the model
    // keeps its content and the exception propagates. Otherwise the old content leaves, each
    // object announced, Commit runs (it must not raise), the null field takes the operators
    // of its type, any BeginUpdate ends and OnChange fires once.
    void ReplaceContent(const std::function<void()> &Read, const std::function<void()> &Commit);
    // UTF-8 without a byte-order mark; a failed save leaves the old file.
    void SaveToFile(const QString &AFileName) const;
    void LoadFromFile(const QString &AFileName);
    // The text, CR LF after every line. A value without a line feed is read as comma text.
    QString StructString() const;
    void SetStructString(const QString &Value);
    // The text as a new zero-terminated UTF-8 buffer; free it with DisposeAnsiText.
    char *GetStructureAsText() const;
    // Reads zero-terminated UTF-8 text (nullptr: empty); the buffer stays the caller's.
    void SetStructureAsText(const char *szText);
    // Loads the text read from the component stream ("Struct") when StoreStruct is on and no
    // load came first, then brings the default operators up to date.
    void LoadStoredStructure();
    // Copies the model into Dest through the text; EConvertError when Dest is no model.
    void AssignTo(TObject *Dest) const;
    // Then LoadStoredStructure.
    void Loaded() override;

    // Opens the model editor on a copy of the model (the registered hook); true when the user
    // confirmed. Raises when no editor is registered.
    bool EditStructure();
    // Runs the model wizard library on the model; true when the user finished it and the model
    // holds the wizard's text. Cancel or any failure leaves the model as it was. One run at a
    // time in a process.
    bool RunModelforge();
    // The absolute file name of the wizard library: the one set, else libmodelforge.so in the
    // core library's own folder (empty when that cannot be told). Setting an empty name
    // restores the default; a relative name is taken against the current folder when set.
    static QString WizardLibraryPath();
    static void SetWizardLibraryPath(const QString &FileName);
    // Fires OnSEHelpClick with the model as sender.
    void SEHelpClickHandle(TObject *Sender);

    const TNotifyEvent &OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }
    const TNotifyEvent &OnSEHelpClick() const { return FOnSEHelpClick; }
    void SetOnSEHelpClick(TNotifyEvent Value) { FOnSEHelpClick = std::move(Value); }
    const TInOutModelEvent &OnLoadModel() const { return FOnLoadModel; }
    void SetOnLoadModel(TInOutModelEvent Value) { FOnLoadModel = std::move(Value); }
    const TInOutModelEvent &OnSaveModel() const { return FOnSaveModel; }
    void SetOnSaveModel(TInOutModelEvent Value) { FOnSaveModel = std::move(Value); }
    const TNotifyEvent &OnConnectClick() const { return FOnConnectClick; }
    void SetOnConnectClick(TNotifyEvent Value) { FOnConnectClick = std::move(Value); }

    void Notification(QObject *AComponent, TOperation Operation) override;
    // The published properties DMEButtons and DMOptions, and the model text as "Struct" (a
    // list of lines, written only while StoreStruct is on).
    void DefineProperties(TFiler &Filer) override;
    // The class name of the most derived class (TComponentT's asks QObject's meta-object).
    QString ClassName() const override;

    TDMCustomInfo CustomInfo;
    QString Description;

protected:
    // The published SQLFormats ("SQLFormats.<name>"), and DefOperators and ExOperators, for
    // descendants that publish them.
    void DefineSQLFormats(TFiler &Filer);
    void DefineOperatorProperties(TFiler &Filer);

signals:
    // A table, field, field group, operator, link or condition is about to leave the model
    // (deleted through the model or removed from its lists). Holders of the pointer drop it
    // or take the matching placeholder (NullField, NullOperator, NullCondition).
    void ObjectRemoving(zv::TObject *AObject);
    // Around a replacement of the whole content (ReplaceContent: a load, an edit taken back, a
    // wizard run): ContentReplacing once the new content was read, while the old objects are
    // still alive; ContentReplaced once the new content is in, before OnChange fires.
    void ContentReplacing();
    void ContentReplaced();

private:
    class TModelFieldList;
    class TModelTableList;

    // Lookup and search caches (ydbstruc_caches.h). Const lookups fill them: a model and its
    // objects belong to the thread that made them.
    struct TCaches;
    struct TLinkIndex;
    struct TTableIndex;
    struct TFieldNameSettings;
    struct TFieldNameIndex;
    friend class TDSConditionList;
    friend class TDSFieldGroupList;
    friend class TDSLink;
    friend class TDSTable;
    friend class TDSField;
    friend class TSimpleDSTableList;

    void AnnounceRemoval(TObject *AObject);
    void FireChanged(qsizetype Times);
    // The model's types and sizes for a new field; raises codes 10 and 11.
    void ReadFieldInfo(const TDSField &Field, TFieldType &AType, std::int32_t &ASize) const;
    // Raises unless Table is listed in this model's Tables.
    void CheckOwnTable(const TDSTable *Table) const;
    // The removal steps: announce, take out of every list of the model, free. They fire no
    // change event.
    void RemoveLinks(const std::vector<TDSLink *> &Doomed);
    void RemoveFields(const std::vector<TDSField *> &Doomed);
    void RemoveOperators(const std::vector<TDSOperator *> &Doomed);
    // Returns the number of fields deleted with the tables.
    qsizetype RemoveTables(const std::vector<TDSTable *> &Doomed);
    // The conditions, the placeholder condition, the default main table and the join path let
    // go of the tables for which Doomed holds.
    void LetGoOfTables(const std::function<bool(const TDSTable *)> &Doomed);
    void AddDefaultOperator(int DefIndex, bool SafeAddition);
    void UpdateDatabaseInfo();
    // The …Ref adders' unique_ptr forms: the model owns the object once it was added (a throw
    // from the adder leaves it with the caller, who frees it).
    template <class T> static int Adopted(std::unique_ptr<T> &Object, int Index) {
        Object.release();
        return Index;
    }
    TLinkIndex &LinkIndex();
    const TTableIndex &TableIndex(std::uint8_t What) const;
    // The index of field names for What (fnFullName or fnSQLExpr); nullptr while a field or
    // one of its tables is of another model.
    TFieldNameSettings FieldNameSettings() const;
    const TFieldNameIndex *FieldNameIndex(std::uint8_t What,
                                          const TFieldNameSettings &Settings) const;
    // Keep the name index and the link index in step with a change, or drop them where a
    // change cannot be followed (ydbstruc.cpp, ydbstruc_links.cpp).
    void DropIndexes();
    void TableListed(TDSTable *Table, bool Appended);
    void TableUnlisted(TDSTable *Table);
    void TableTextChanged(TDSTable *Table, std::uint8_t What, const QString &Old);
    void ForgetTableText(TDSTable *Table, std::uint8_t What, const QString &Text);
    void LinksChanged(TDSTable *Table);
    void LinkTableListed(TDSTable *Table);
    void LinkTableUnlisted(TDSTable *Table);
    void MarkDirty(int Pos);
    bool ReadNeighbours(int Pos);
    // The model text (ydbstruc_text.cpp).
    class TTextReader;
    void LoadFromLines(TTextLines Lines);
    void WriteText(TSectionWriter &Out) const;
    QString ModelText() const;
    // The content ReplaceContent builds (ydbstruc_content.cpp).
    class TContent;
    void DefineStruct(TFiler &Filer);

    const std::unique_ptr<TCaches> FCaches;
    std::unique_ptr<TDSPath> FCurPath;
    double FVersion = 3.6;
    TYDBInfo *FDBInfo = nullptr;
    std::unique_ptr<TModelFieldList> FFields;
    std::unique_ptr<TModelTableList> FTables;
    TPointerList<TDSOperator> FOperators;
    TPointerList<TDSLink> FLinks;
    std::unique_ptr<TDSConditionList> FConditions;
    std::unique_ptr<TDSFieldGroupList> FFieldGroups;
    std::unique_ptr<TDSFieldGroup> FRootGroup;
    TDSTable *FDefaultMainTable = nullptr;
    bool FStoreStruct = true;
    std::unique_ptr<TSQLFormats> FSQLFormats;
    bool FRootFieldsFirst = false;
    QStringList FSpecInfo;
    bool FAutoAddFields = true;
    QString FHelpFileName;
    std::int32_t FSEHelpContext = 0;
    std::unique_ptr<TDSField> FNullField;
    std::unique_ptr<TDSOperator> FNullOperator;
    std::unique_ptr<TDSCondition> FNullCondition;
    QStringList FDefOperators;
    bool FUpdating = false;
    TExOperators FExOperators;
    QString FDefSEPath;
    TDMEButtons FDMEButtons;
    std::unique_ptr<TDMOptions> FDMOptions;
    TNotifyEvent FOnChange;
    TNotifyEvent FOnSEHelpClick;
    TInOutModelEvent FOnLoadModel;
    TInOutModelEvent FOnSaveModel;
    TNotifyEvent FOnConnectClick;
    // The text read from the component stream; kept after it was loaded.
    QStringList FStoredStructureBuf;
    bool FStructureLoaded = false;
};

// The first line of Lines that the model text cannot hold in a section of lines taken as they are
// (an SQL text, the database settings): one that begins with "[" after blanks, which ends the
// section on reading. A line holding line breaks counts as its parts. None when there is none.
ZV_EXPORT std::optional<QString> SectionEndingLine(const QStringList &Lines);

// Raises EYDBStructError (code 0) unless the model of the running wizard has a DatabaseInfo.
ZV_EXPORT void CheckWizardDBInfo();
// Shows E in an error box captioned "<class name> exception" (the class without namespace).
ZV_EXPORT void ShowWizardError(const std::exception &E);

// The model component with its properties published.
class ZV_EXPORT TYDBStructure : public TYCustomDBStructure {
    Q_OBJECT

public:
    explicit TYDBStructure(QObject *AOwner = nullptr);

    // The published properties: those of the base, then HelpFileName, SEHelpContext,
    // StoreStruct, SQLFormats, AutoAddFields, DefOperators, ExOperators and InitialSEPath.
    void DefineProperties(TFiler &Filer) override;
};

} // namespace zv

#include "ydbstruc_widgets.h"

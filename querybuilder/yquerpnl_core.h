#pragma once

// The query panel's logic: the model it is bound to, the row tree, the parameters, numbering
// and placing of rows, the readable text, the update bracket and the events. The panel widget
// derives from it and gives rows their views through the hooks at the end.
#include "querybuilder/yquerpnl_conds.h"
#include "querybuilder/yquerpnl_params.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace zv {

class TKeptQuery;
class TQueryBuild;
class TQueryPanelCore;
class TYQueryBase;
class TYQPBaseLink;

enum TYBuilderState : std::uint8_t { stIdle, stBuilding, stLoading, stSaving };
// What the hint of a sub-query value shows: nothing, the readable text, the SQL.
enum TSubQueryHint : std::uint8_t { sqhNone, sqhText, sqhSQL };

using TConditionChangeEvent = std::function<void(TFilterCond *Row, int WhatChanged)>;
using TSetValueEvent =
    std::function<void(TFilterCond *Row, int Index, const QString &Value, QString &Caption)>;
using TCondValueEvent = std::function<void(TFilterCond *Row, int Index, QString &Value)>;
// The handler may put a word of its own in AWord; the row takes it.
using TElementCreateEvent =
    std::function<void(TFilterCond *Row, int ValueIndex, std::unique_ptr<TRowWord> &AWord)>;
using TGetGroupImageIndexFn = std::function<void(const QString &GroupName, int &ImageIndex)>;
using TGetItemImageIndexFn =
    std::function<void(const QString &GroupName, const QString &ItemName, int &ImageIndex)>;

// An observer of a panel's changes. Destroying it detaches it.
class ZV_EXPORT TYQueryPanelLink : public TObject {
public:
    TYQueryPanelLink() = default;
    ~TYQueryPanelLink() override;
    TYQueryPanelLink(const TYQueryPanelLink &) = delete;
    TYQueryPanelLink &operator=(const TYQueryPanelLink &) = delete;

    TQueryPanelCore *QueryPanel() const { return FQueryPanel; }
    void SetQueryPanel(TQueryPanelCore *Value);
    virtual void QueryPanelChanged() {}
    virtual void QueryParamsChanged() {}

private:
    friend class TQueryPanelCore;
    TQueryPanelCore *FQueryPanel = nullptr;
};

class ZV_EXPORT TQueryPanelCore : public TObject {
public:
    TQueryPanelCore();
    ~TQueryPanelCore() override;
    TQueryPanelCore(const TQueryPanelCore &) = delete;
    TQueryPanelCore &operator=(const TQueryPanelCore &) = delete;

    // Model. Another model while active: deactivate, rebind, activate.
    TYCustomDBStructure *DbStruct() const { return FDbStruct; }
    void SetDbStruct(TYCustomDBStructure *Value);
    // Raises code 3 without a model, code 4 for a header title without "@".
    bool Active() const { return FActive; }
    void SetActive(bool Value);
    // Binds the model again: Active is kept, all rows are dropped.
    void UpdateModelInfo();
    TFilterBracket *Root() const { return FFilter.get(); }
    // The main table of the query: looked up in the model by compound name, alias, then table
    // name. A table leaving the model clears it.
    const QString &MainTableName() const { return FMainTableName; }
    void SetMainTableName(const QString &Value);
    TDSTable *MainTable() const { return FMainTable; }
    QString MainTableAlias() const { return FMainTable ? FMainTable->TableAlias() : QString(); }
    TQueryResult *QResult() const { return FQResult.get(); }
    TQPAppearance *Appearance() const { return FAppearance.get(); }

    QStringList &Titles() { return FTitles; }
    const QStringList &DefTitles() const { return FDefTitles; }
    QString GetTitle(const QString &Name) const;
    // The texts before and after the "@" of the title of a new bracket, which the brackets share.
    // Raises code 5 when the title holds no "@".
    const std::array<QString, 2> &BracketTitleWords() const;
    // The items of a row's "and"/"or" word, which the rows share.
    const TWordItems &LogOpItems() const;
    // What a new row makes its "and"/"or" word of, when the word is first asked for. Kept for
    // the panel's life: a row made before the titles or the colour changed still refers to the
    // model it was made with.
    const TLogOpModel &LogOpModel() const;
    // The title of a link type, and the items of a bracket's link word for the link types the
    // appearance offers, which the brackets share.
    const QString &LinkTypeTitle(TFilterLinkType Type) const;
    const TWordItems &LinkTypeItems() const;
    // The link types a bracket's link word offers, in its order.
    std::vector<TFilterLinkType> OfferedLinkTypes() const;
    void SetTitle(const QString &Name, const QString &Value) { zv::SetTitle(FTitles, Name, Value); }

    int RowSpace() const { return FRowSpace; }
    void SetRowSpace(int Value);
    int TabSpace() const { return FTabSpace; }
    void SetTabSpace(int Value);
    int ElemSpace() const { return FElemSpace; }
    void SetElemSpace(int Value);
    int HeaderTop() const { return FHeadTop; }
    void SetHeaderTop(int Value);
    int HeaderLeft() const { return FHeadLeft; }
    void SetHeaderLeft(int Value);
    TFilterLinkType DefaultLinkType() const { return FDefaultLinkType; }
    void SetDefaultLinkType(TFilterLinkType Value) { FDefaultLinkType = Value; }
    int MaxPopupItemCount() const { return FMaxPopupItemCount; }
    void SetMaxPopupItemCount(int Value) { FMaxPopupItemCount = Value; }
    bool IsActiveX() const { return FIsActiveX; }
    void SetIsActiveX(bool Value) { FIsActiveX = Value; }

    // Published settings kept with the query.
    const QStringList &Description() const { return FDescription; }
    // Copies the lines, then QueryChanged.
    void SetDescription(const QStringList &Value);
    // Merges the lines over the default titles.
    void SetTitles(const QStringList &Value);
    // Titles from a form stream: sectioned ones as SetTitles, else the positional list of older
    // streams merged over the defaults.
    void SetStreamedTitles(const QStringList &Value);
    bool SaveTitles() const { return FSaveTitles; }
    void SetSaveTitles(bool Value) { FSaveTitles = Value; }
    const QString &HelpFileName() const { return FHelpFileName; }
    void SetHelpFileName(const QString &Value) { FHelpFileName = Value; }
    int RFEHelpContext() const { return FRFEHelpContext; }
    void SetRFEHelpContext(int Value) { FRFEHelpContext = Value; }
    const QString &QueryName() const { return FQueryName; }
    // A new name is a change of the query.
    void SetQueryName(const QString &Value);
    const QString &SQLTopClause() const { return FSQLTopClause; }
    void SetSQLTopClause(const QString &Value) { FSQLTopClause = Value; }
    const QString &SQLLimitClause() const { return FSQLLimitClause; }
    void SetSQLLimitClause(const QString &Value) { FSQLLimitClause = Value; }
    bool SaveSQLOptions() const { return FSaveSQLOptions; }
    void SetSaveSQLOptions(bool Value) { FSaveSQLOptions = Value; }
    // The look of the sub-query dialog's panel; it refreshes no panel.
    TQPAppearance *SubQueryAppearance() const { return FSubQueryAppearance.get(); }
    TSubQueryHint SubQueryHint() const { return FSubQueryHint; }
    void SetSubQueryHint(TSubQueryHint Value) { FSubQueryHint = Value; }
    // Free text stored with the query; no change event.
    const QStringList &UserData() const { return FUserData; }
    void SetUserData(const QStringList &Value) { FUserData = Value; }
    // "name=value" lines that feed the SQL lists of conditions.
    QStringList &SQLParams() { return FSQLParams; }
    TYBuilderState State() const { return FState; }
    // The version of the stored query form last read.
    double FormVersion() const { return FVersion; }
    void SetFormVersion(double Value) { FVersion = Value; }
    void SetState(TYBuilderState Value) { FState = Value; }
    bool Modified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }
    bool IsPanelDestroying() const { return FDestroying; }
    bool InsideEventHandler() const { return FInsideEventHandler; }

    // Change events.
    virtual void QueryChanged();
    void ParametersListChanged();
    void BeginUpdate();
    void EndUpdate();
    // Runs Action with the inside-handler flag set; the previous flag comes back afterwards.
    template <class F> void InsideHandler(F &&Action);

    // Current row and numbers.
    TFilterRow *CurrentRow() const { return FCurrentRow; }
    void SetCurrentRow(TFilterRow *Row);
    int CurrentRowNum() const { return FCurrentRow ? FCurrentRow->RowNum() : -1; }
    void SetCurrentRowNum(int N);
    TFilterRow *GetRowByNum(int N) const;
    TFilterRow *FirstRow() const { return FFilter ? FFilter->FirstRow() : nullptr; }
    TFilterRow *GetLastRow() const;
    TFilterBracket *GetCurrentBracket() const;
    // A row being freed that was current; the next current row was chosen before.
    void CurrentRowDestroyed(TFilterRow *Row);

    // Adding rows (the bracket belongs to this panel).
    TSimpleCond *AddCondition(TFilterBracket *Bracket, TDSField *Field = nullptr);
    TSimpleCond *AddConditionNum(TFilterBracket *Bracket, int RowNum, TDSField *Field = nullptr);
    TCustomCond *AddCustomCondition(TFilterBracket *Bracket, TDSCondition *Condition);
    TFilterBracket *AddBracket(TFilterBracket *Bracket);
    TFilterBracket *AddBracketNum(TFilterBracket *Bracket, int RowNum);
    TSimpleCond *AddSimpleCond(TFilterBracket *AParentBracket, TDSField *ADSField,
                               TDSOperator *AOperator, const QString &AValue1,
                               const QString &AValue2);
    void ManualAddCond(TFilterBracket *AParentBracket, TDSField *ADSField, TDSOperator *AOperator,
                       const QString &AValue);
    // Deletes the row (the root: nothing); the next current row is chosen first.
    void DeleteRow(TFilterRow *Row);
    void ClearRows();
    void ClearAll();
    bool Empty() const { return !FFilter || FFilter->RowCount() == 0; }

    // Numbering and placing.
    void ShowAllRows();
    void PlaceAllRows();
    void HideAllRows();
    // Identifiers of the bracket's rows from position From on, and of the rows inside them.
    void RenumberRows(TFilterBracket *Bracket, int From = 0);
    // A row entered a bracket: it and the rows after it take their numbers and show.
    void RowInserted(TFilterRow *Row);
    // Rows in display order (depth first); nullptr past the ends.
    static TFilterRow *NextInDisplay(const TFilterRow *Row);
    static TFilterRow *PrevInDisplay(const TFilterRow *Row);
    void RefreshRows(int) {}
    // Re-applies appearance and titles to the rows and places them; rows stay.
    virtual void RefreshPanel();

    // Interaction. The frame around the current word of the current row; off while a word is
    // dropped down.
    bool ShowFrame() const { return FShowFrame; }
    void SetShowFrame(bool Value);
    // The row of the next or previous number becomes current.
    void IncCurRow();
    void DecCurRow();
    // The current row moves within its bracket, out of it, or into a bracket before it.
    void MoveCurRowUp();
    void MoveCurRowDown();
    void MoveCurRowLeft();
    void MoveCurRowRight();
    // Closes every open editor of the tree.
    void CloseEdits(bool Accept);
    // A row's number changed from Old (the index of rows by number follows).
    void RowNumChanged(TFilterRow *Row, int Old);
    void RefreshValueEditors();

    // The query as indented lines of words.
    QString QueryText() const;

    QChar GetQuoteSymbol(int Index) const;
    // The fields a condition in a bracket of Kind (TFilterBracket::GetBracketKind) may offer,
    // each with its identifier as value. The rows share the lists: equal lists are one.
    void FillFieldsList(int Kind, TRowWord &AList) const;
    // The operators of Field, each with its name as value; shared as the field lists are.
    void FillOperatorList(const TDSField &Field, TRowWord &AList) const;
    // The field's ID as a field word's value; one text shared by the rows while lists are fixed.
    QString FieldIDText(const TDSField &Field) const;
    // The lists of FillFieldsList and FillOperatorList are kept and compared with the model
    // where they are used. While rows are built in one go (an import, a load), which does not
    // change the model, each is compared once, at its first use.
    void SetListsFixed(bool Value);
    TDSField *FieldByID(const QString &ID) const;

    void AddLink(TYQueryPanelLink *Link);
    void DeleteLink(TYQueryPanelLink *Link);

    // SQL generation. The panel's options and syntax are copied into QResult, whose copies
    // decide SELECT, FROM and ORDER BY; the panel's decide the conditions, TOP and LIMIT.
    TSQLOptions SQLOptions() const { return FSQLOptions; }
    void SetSQLOptions(TSQLOptions Value);
    TSQLSyntax SQLSyntax() const { return FSQLSyntax; }
    void SetSQLSyntax(TSQLSyntax Value);
    const TBuildSQLEvent &OnBuildSQL() const { return FOnBuildSQL; }
    void SetOnBuildSQL(TBuildSQLEvent Value) { FOnBuildSQL = std::move(Value); }
    // What the last BuildFilters gave, per table.
    TYTableFilterList *TableFilters() const { return FTableFilters.get(); }
    bool TableFilterMode() const { return FTableFilterMode; }
    // While set, a build leaves out the conditions with a value not entered yet (empty, not a
    // parameter), as if they were disabled.
    bool SkipUnsetValues() const { return FSkipUnsetValues; }
    void SetSkipUnsetValues(bool Value) { FSkipUnsetValues = Value; }
    // Fills QResult from the result fields and, while active, the enabled conditions. Raises
    // EYQueryPanelError: 0 no join path, rows and totals joined by "any of" or "not all of", or
    // an outer link under SQL1; 1 nothing to select from, or a row that names no known field,
    // operator or condition or has an empty value of a date, time, number or Boolean; 2 a
    // wrong link. The state is idle afterwards.
    void BuildQuery();
    // The same build collecting each condition's text per table into TableFilters.
    void BuildFilters();
    // Raises EYQueryPanelError 3 while the panel has no model.
    void CheckModel() const;
    // The SQL text of value Index of Cond, and its steps; bad values raise EConvertError, an
    // empty one that is no text raises EYQueryPanelError code 1.
    QString ExtractValue(const TFilterCond *Cond, int Index) const;
    QString ProcessScalarValue(const TFilterCond *Cond, int Index, const QString &Text) const;
    // A date-time serial as a literal of the panel's syntax (ForSQL) or as text for the user.
    virtual QString ProcessDateValue(TFieldType FieldType, const QString &Value, bool ForSQL) const;
    // A number typed in the user's locale, written with ".".
    QString ProcessFloatValue(TFieldType FieldType, const QString &Value) const;

    // Events.
    const TNotifyEvent &OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }
    const TNotifyEvent &OnActive() const { return FOnActive; }
    void SetOnActive(TNotifyEvent Value) { FOnActive = std::move(Value); }
    const TNotifyEvent &OnParamListChange() const { return FOnParamListChange; }
    void SetOnParamListChange(TNotifyEvent Value) { FOnParamListChange = std::move(Value); }
    const TConditionChangeEvent &OnConditionChange() const { return FOnConditionChange; }
    void SetOnConditionChange(TConditionChangeEvent Value) {
        FOnConditionChange = std::move(Value);
    }
    const TSetValueEvent &OnSetValue() const { return FOnSetValue; }
    void SetOnSetValue(TSetValueEvent Value) { FOnSetValue = std::move(Value); }
    const TCondValueEvent &OnCustomValue() const { return FOnCustomValue; }
    void SetOnCustomValue(TCondValueEvent Value) { FOnCustomValue = std::move(Value); }
    const TCondValueEvent &OnValueDblClick() const { return FOnValueDblClick; }
    void SetOnValueDblClick(TCondValueEvent Value) { FOnValueDblClick = std::move(Value); }
    const TElementCreateEvent &OnElementCreate() const { return FOnElementCreate; }
    void SetOnElementCreate(TElementCreateEvent Value) { FOnElementCreate = std::move(Value); }
    const TGetGroupImageIndexFn &OnGetGroupImageIndex() const { return FOnGetGroupImageIndex; }
    void SetOnGetGroupImageIndex(TGetGroupImageIndexFn Value) {
        FOnGetGroupImageIndex = std::move(Value);
    }
    const TGetItemImageIndexFn &OnGetItemImageIndex() const { return FOnGetItemImageIndex; }
    void SetOnGetItemImageIndex(TGetItemImageIndexFn Value) {
        FOnGetItemImageIndex = std::move(Value);
    }
    // Kept for applications; never fired.
    const TNotifyEvent &OnCustomEdit() const { return FOnCustomEdit; }
    void SetOnCustomEdit(TNotifyEvent Value) { FOnCustomEdit = std::move(Value); }
    const TNotifyEvent &OnChangeValue() const { return FOnChangeValue; }
    void SetOnChangeValue(TNotifyEvent Value) { FOnChangeValue = std::move(Value); }

    void ElementCreate(TFilterCond *Row, int ValueIndex, std::unique_ptr<TRowWord> &AWord);
    void GetGroupImageIndex(const QString &GroupName, int &ImageIndex) const;
    void GetItemImageIndex(const QString &GroupName, const QString &ItemName,
                           int &ImageIndex) const;

    // The stored query form (yquerpnl_qry.cpp). A failed load raises and leaves the panel as
    // it was.
    virtual void SaveToStrings(QStringList &Strings);
    virtual void LoadFromStrings(const QStringList &Strings);

    // The stored-query list whose current query the panel shows (yquerpnl_base.cpp); attaching
    // an open store loads its current query.
    TYQueryBase *QueryBase() const;
    void SetQueryBase(TYQueryBase *Value);
    // Loads the store's current query with one change event; Modified is false afterwards. A
    // query that fails to load leaves the panel cleared, and the error is raised.
    void LoadCurBaseQuery();
    // Rows, parameters, name and description cleared.
    void ClearStoredQuery();
    void SaveToFile(const QString &AFileName);
    void LoadFromFile(const QString &AFileName);
    // A value as stored: the parameter's value for a parameter, else the condition's.
    void SaveValues(const TFilterCond *Cond, QString &Value1, QString &Value2) const;
    void LoadValues(const QString &Value1, const QString &Value2, TFilterCond *Cond);

    // How deep this panel's query is nested in another's: 0 for a query of its own, 1 for a
    // sub-query of it, and so on. Each level of a sub-query's stored form is one quoted value of
    // its parent's form, so the form doubles in size per level: the import, the stored form
    // and the sub-query dialog refuse a level beyond MaxSubQueryLevel (code 0).
    static constexpr int MaxSubQueryLevel = 8;
    int SubQueryLevel() const { return FSubQueryLevel; }
    // Raises when Value exceeds MaxSubQueryLevel.
    void SetSubQueryLevel(int Value);
    static void CheckSubQueryLevel(int Level);

    // Import of a SELECT statement (yquerpnl_import.cpp): the panel changes only when the
    // whole statement imports.
    void ParseSQL(const QStringList &SQL);
    // The stored form and the readable text of a sub-query, read by a panel of its own.
    void ProcessSubQuery(const QString &SQL, QStringList &Strings, QString &QueryText);
    QString GetSubQueryText(const QStringList &Strings);
    // Runs the sub-query dialog on the nested query of Row (nullptr: of no row); true when the
    // user confirmed. The dialog comes with the result fields editor: until then nothing is
    // edited.
    virtual bool EditSubQuery(QStringList &, QString &, QString &, TSQLOptions &,
                              const TFilterCond *) {
        return false;
    }
    // The result fields' sections from the form stream: loaded at once with a model, else as
    // soon as the panel gets one.
    void SetStreamedRFields(const QStringList &Sections);

    // Hooks of the panel widget; the plain core shows nothing.
    virtual std::unique_ptr<TRowView> CreateRowView(TFilterRow &) { return nullptr; }
    virtual int RowHeight() const { return 17; }
    virtual int ClientWidth() const { return 0; }
    virtual bool RightToLeft() const { return false; }
    virtual QSize CheckBoxSize() const { return QSize(14, 14); }
    // The sender of the panel's notify events.
    virtual TObject *EventSender() { return this; }
    virtual void RepaintPanel() {}
    virtual void ScrollIntoView(TFilterRow *) {}
    // Before every row is placed again, and after rows were placed (the add-row label, the
    // canvas size).
    virtual void RowsPlacing() {}
    virtual void RowsPlaced() {}
    virtual void FocusPanel() {}
    // The menus follow the titles, the model and the options (at activation).
    virtual void UpdateMenus() {}

protected:
    // Closes the open editors of the rows' views (CloseEdits asks only once a view was made).
    virtual void CloseRowEditors(bool Accept);
    // Derived destructors call this first: rows then skip events and current-row hand-over.
    void BeginPanelDestroy();
    // Frees the rows (the model is not read: it may be gone).
    void FreeRoot();

private:
    friend class TQueryBuild;
    friend class TFilterRow;

    void CreateRoot();
    void Activate();
    void Deactivate();
    void ObjectRemoving(TObject *AObject);
    void ModelDestroyed();
    // The query goes through a replacement of the model's content: kept before, its rows,
    // result fields and parameters found again by identifier after (yquerpnl_qry.cpp).
    void ModelReplacing();
    void ModelReplaced();
    void Layout(int &Value, int NewValue);
    // The walks: every row below Bracket in display order, from number N on.
    // Numbers (and with Show, shows) From and every row after it in display order.
    void NumberRows(TFilterRow *From, int N, bool Show);
    int RootRowNum() const;
    void AppendText(const TFilterBracket *Bracket, const QString &Prefix, QStringList &Lines) const;
    // The row that becomes current when Row leaves.
    TFilterRow *CurrentAfterRemoval(const TFilterRow *Row) const;
    void AfterInsert(TFilterRow *Row, TFilterBracket *Bracket);

protected:
    // Looks the main table up again; without a hit the model's default main table is taken.
    void RefreshMainTable();

private:
    // Ends a move of Row: current again, numbers and identifiers from First to Last (display
    // order) in Bracket, the rows' words and the change event.
    void RowMoved(TFilterRow *Row, TFilterRow *First, TFilterRow *Last);
    // After a move that changed the tree's shape: everything numbered and shown again.
    void RowMovedFar(TFilterRow *Row, TFilterBracket *Renumber);
    void ForgetLists();
    // Forgets what was found in the titles when they changed.
    void CheckTitlesSeen() const;

    QPointer<TYCustomDBStructure> FDbStruct;
    QObject FListener; // context of the model connections
    std::unique_ptr<TFilterBracket> FFilter;
    std::shared_ptr<TKeptQuery> FKeptQuery; // while the model's content is replaced
    QString FMainTableName;
    TDSTable *FMainTable = nullptr;
    std::unique_ptr<TQueryResult> FQResult;
    std::unique_ptr<TQPAppearance> FAppearance;
    QStringList FTitles;
    // The titles GetTitle found, while FTitlesSeen shares its data with FTitles: any change of
    // the titles detaches the one from the other.
    mutable QStringList FTitlesSeen;
    mutable QHash<QString, QString> FTitleCache;
    mutable std::optional<std::array<QString, 2>> FBracketWords;
    mutable TWordItems FLogOpItems;
    mutable std::vector<std::unique_ptr<TLogOpModel>> FLogOpModels;
    mutable std::array<QString, 4> FLinkTitles;
    mutable TWordItems FLinkItems;
    mutable TFilterLinkTypes FLinkItemsOffered; // the link types FLinkItems was made for
    // A list kept for the rows. IDs are those of a field list's fields; CheckedIn is the run of
    // fixed lists (FListsRun) in which the list was last compared with the model.
    struct TKeptList {
        // Not a member initializer: clang would take the class for one that cannot be made
        // while TQueryPanelCore is incomplete (in std::optional below).
        TKeptList() : CheckedIn(0) {}
        TWordItems Items;
        std::vector<std::int32_t> IDs;
        std::uint64_t CheckedIn;
    };
    // Whether Kept is to be compared with the model now; marks it compared.
    bool TakeCheck(TKeptList &Kept) const;
    // The field list of each bracket kind and the operator lists.
    mutable std::array<std::optional<TKeptList>, 3> FFieldLists; // empty: not made yet
    mutable QHash<const TDSField *, TKeptList> FOperatorLists;
    mutable QHash<const TDSField *, std::pair<std::int32_t, QString>> FFieldIDTexts;
    bool FListsFixed = false;
    std::uint64_t FListsRun = 0; // counts the times lists were fixed
    QStringList FDefTitles;
    QStringList FSQLParams;
    int FRowSpace = 3;
    int FTabSpace = 20;
    int FElemSpace = 5;
    int FHeadTop = 5;
    int FHeadLeft = 5;
    bool FActive = false;
    bool FUpdating = false;
    int FUpdateCount = 0;
    TFilterRow *FCurrentRow = nullptr;
    bool FModified = false;
    TYBuilderState FState = stIdle;
    double FVersion = 3.6;
    int FSubQueryLevel = 0;
    bool FInsideEventHandler = false;
    bool FDestroying = false;
    TFilterLinkType FDefaultLinkType = fltAny;
    int FMaxPopupItemCount = 0;
    bool FIsActiveX = false;
    std::vector<TYQueryPanelLink *> FLinks;
    TSQLOptions FSQLOptions{soASCIIRFields, soSelectDistinct};
    TSQLSyntax FSQLSyntax = ssSQL2;
    TBuildSQLEvent FOnBuildSQL;
    std::unique_ptr<TYTableFilterList> FTableFilters;
    bool FTableFilterMode = false;
    bool FSkipUnsetValues = false;
    bool FRowViewsMade = false; // a row has had a view: it may have editors
    TNotifyEvent FOnChange;
    TNotifyEvent FOnActive;
    TNotifyEvent FOnParamListChange;
    TConditionChangeEvent FOnConditionChange;
    TSetValueEvent FOnSetValue;
    TCondValueEvent FOnCustomValue;
    TCondValueEvent FOnValueDblClick;
    TElementCreateEvent FOnElementCreate;
    TGetGroupImageIndexFn FOnGetGroupImageIndex;
    TGetItemImageIndexFn FOnGetItemImageIndex;
    QStringList FRFieldsBuffer;
    std::unique_ptr<TYQPBaseLink> FBaseLink;
    TNotifyEvent FOnCustomEdit;
    TNotifyEvent FOnChangeValue;
    QStringList FDescription;
    QStringList FUserData;
    QString FQueryName;
    QString FHelpFileName;
    QString FSQLTopClause;
    QString FSQLLimitClause;
    int FRFEHelpContext = 0;
    bool FSaveTitles = true;
    bool FSaveSQLOptions = false;
    TSubQueryHint FSubQueryHint = sqhSQL;
    std::unique_ptr<TQPAppearance> FSubQueryAppearance = std::make_unique<TQPAppearance>();
    bool FShowFrame = true;
    // Rows by their number; an entry may name a live row whose number moved on.
    std::vector<TFilterRow *> FRowsByNum;
};

// Restores a flag to what it was when the guard was made.
class TFlagGuard {
public:
    TFlagGuard(bool &Flag, bool Value) : FFlag(Flag), FOld(Flag) { Flag = Value; }
    ~TFlagGuard() { FFlag = FOld; }
    TFlagGuard(const TFlagGuard &) = delete;
    TFlagGuard &operator=(const TFlagGuard &) = delete;

private:
    bool &FFlag;
    bool FOld;
};

// Sets a panel's state for its lifetime and puts back the state it had, also on an exception.
class TStateGuard {
public:
    TStateGuard(TQueryPanelCore &Panel, TYBuilderState State) : FPanel(Panel), FOld(Panel.State()) {
        Panel.SetState(State);
    }
    ~TStateGuard() { FPanel.SetState(FOld); }
    TStateGuard(const TStateGuard &) = delete;
    TStateGuard &operator=(const TStateGuard &) = delete;

private:
    TQueryPanelCore &FPanel;
    TYBuilderState FOld;
};

template <class F> void TQueryPanelCore::InsideHandler(F &&Action) {
    TFlagGuard Guard(FInsideEventHandler, true);
    std::forward<F>(Action)();
}

} // namespace zv

/*
 * Keeps a query filter as a tree of rows under a root bracket, tied to a database model, and tells
 * linked objects and event handlers when the query changes. Model signals reach the panel through
 * connections on FListener and either rebuild the tree or patch rows that refer to removed
 * objects. Numbering, placing, showing, refreshing and removal all walk the rows in display order
 * with NextInDisplay and PrevInDisplay. Titles and the field and operator lists are cached and
 * rebuilt when the title list is replaced or the model offers something different. Change notices
 * are held back while updating (a nested BeginUpdate/EndUpdate count), inside an event handler, or
 * while the panel is being destroyed.
 */
#include "querybuilder/yquerpnl_core.h"

#include "querybuilder/yquerpnl_base.h"

#include "platform/strutils.h"
#include "querybuilder/titledit_merge.h"

#include <algorithm>

namespace zv {

// Links

TYQueryPanelLink::~TYQueryPanelLink() {
    // Leaves the panel's link list so the panel keeps no pointer to this link.
    SetQueryPanel(nullptr);
}

// FQueryPanel is not assigned here: DeleteLink clears it and AddLink sets it, so the link and the
// list change together. Passing the current panel again does nothing.
void TYQueryPanelLink::SetQueryPanel(TQueryPanelCore *Value) {
    if (Value == FQueryPanel)
        return;
    if (FQueryPanel)
        FQueryPanel->DeleteLink(this);
    if (Value)
        Value->AddLink(this);
}

// The panel core

TQueryPanelCore::TQueryPanelCore()
    : FQResult(std::make_unique<TQueryResult>(this)),
      FAppearance(std::make_unique<TQPAppearance>()),
      FTableFilters(std::make_unique<TYTableFilterList>()),
      FBaseLink(std::make_unique<TYQPBaseLink>(this)) {
    // FTitles starts as a copy of the defaults; CheckTitlesSeen later notices when it is replaced.
    LoadDefTitles(FDefTitles);
    FTitles = FDefTitles;
    // Any appearance change rebuilds the look of every row through RefreshPanel.
    FAppearance->SetOnRefreshPanel([this] { RefreshPanel(); });
}

// The destroy flags go up first so QueryChanged and ParametersListChanged return early while the
// rows are freed. Links are cut by clearing their pointer directly instead of through DeleteLink,
// which would erase from FLinks while it is being iterated.
TQueryPanelCore::~TQueryPanelCore() {
    BeginPanelDestroy();
    FreeRoot();
    for (TYQueryPanelLink *Link : FLinks)
        Link->FQueryPanel = nullptr;
    FLinks.clear();
}

// These flags make the change events return early; FCurrentRow is cleared because it points into
// the row tree.
void TQueryPanelCore::BeginPanelDestroy() {
    FDestroying = true;
    FUpdating = true;
    FCurrentRow = nullptr;
}

// FCurrentRow points into the tree under FFilter, so it is cleared before the root is released.
void TQueryPanelCore::FreeRoot() {
    FCurrentRow = nullptr;
    FFilter.reset();
}

// Throws error code 3 when no model is set; SetActive(true) and AddSimpleCond call it before
// changing anything.
void TQueryPanelCore::CheckModel() const {
    if (!FDbStruct)
        throw EYQueryPanelError(3, QStringLiteral("DBStruct is not specified"));
}

// Model

void TQueryPanelCore::SetDbStruct(TYCustomDBStructure *Value) {
    // Setting the same model does nothing. Otherwise the panel deactivates, drops its rows and
    // cached lists, connects to the new model, builds an empty root, finds the main table again,
    // applies buffered result fields, and reactivates if it was active.
    if (Value == FDbStruct)
        return;
    const bool WasActive = FActive;
    if (WasActive)
        SetActive(false);
    // FListener receives every model connection, so the first call drops all of them; the second
    // also disconnects from the old model's side.
    QObject::disconnect(&FListener, nullptr, nullptr, nullptr);
    if (FDbStruct)
        FDbStruct->disconnect(&FListener);
    FreeRoot();
    ForgetLists();
    FDbStruct = Value;
    FMainTable = nullptr;
    // With no model there is no root: FFilter stays null, and the row walkers return early.
    if (!Value)
        return;
    FQResult->DbStructChanged();
    QObject::connect(Value, &TYCustomDBStructure::ObjectRemoving, &FListener,
                     [this](TObject *AObject) { ObjectRemoving(AObject); });
    QObject::connect(Value, &TYCustomDBStructure::ContentReplacing, &FListener,
                     [this] { ModelReplacing(); });
    QObject::connect(Value, &TYCustomDBStructure::ContentReplaced, &FListener,
                     [this] { ModelReplaced(); });
    QObject::connect(Value, &QObject::destroyed, &FListener, [this] { ModelDestroyed(); });
    CreateRoot();
    RefreshMainTable();
    // Result fields streamed in before any model existed wait in FRFieldsBuffer; std::exchange
    // empties the buffer so they are applied only once.
    if (!FRFieldsBuffer.isEmpty())
        SetStreamedRFields(std::exchange(FRFieldsBuffer, {}));
    // CheckModel passes here because Value is not null.
    if (WasActive)
        SetActive(true);
}

// A level equal to MaxSubQueryLevel is allowed; only a deeper one throws, with error code 0.
void TQueryPanelCore::CheckSubQueryLevel(int Level) {
    if (Level > MaxSubQueryLevel)
        throw EYQueryPanelError(
            0, QStringLiteral("Sub-queries nest deeper than %1 levels").arg(MaxSubQueryLevel));
}

void TQueryPanelCore::SetSubQueryLevel(int Value) {
    // The check comes first, so a rejected level leaves FSubQueryLevel unchanged.
    CheckSubQueryLevel(Value);
    FSubQueryLevel = Value;
}

void TQueryPanelCore::SetMainTableName(const QString &Value) {
    // The name is kept even when no table matches, so RefreshMainTable can try it again after the
    // model changes.
    FMainTableName = Value;
    FMainTable = nullptr;
    if (Value.isEmpty() || !FDbStruct)
        return;
    // Tries compound name, then alias, then table name, and stops at the first hit; the assignment
    // in the condition keeps that table, and when all three miss FMainTable ends null.
    for (const std::uint8_t What : {tnCompoundName, tnTableAlias, tnTableName})
        if ((FMainTable = FDbStruct->TableByName(What, Value)))
            return;
}

void TQueryPanelCore::RefreshMainTable() {
    SetMainTableName(FMainTableName);
    // When the stored name finds nothing, the model's default main table is used and the stored
    // name becomes its compound name.
    if (!FMainTable && FDbStruct && FDbStruct->DefaultMainTable()) {
        FMainTable = FDbStruct->DefaultMainTable();
        FMainTableName = FMainTable->CompoundName();
    }
}

// Reconnects the same model from scratch. SetDbStruct(nullptr) deactivates and drops the rows, and
// SetDbStruct(Model) builds an empty root, so the filter rows are not kept.
void TQueryPanelCore::UpdateModelInfo() {
    TYCustomDBStructure *Model = FDbStruct;
    const bool WasActive = FActive;
    SetDbStruct(nullptr);
    SetDbStruct(Model);
    // Needed because the second SetDbStruct finds the panel already inactive and does not
    // reactivate it.
    if (Model)
        SetActive(WasActive);
}

void TQueryPanelCore::CreateRoot() {
    FreeRoot();
    // The root bracket has no parent and joins its rows with fltAll.
    FFilter = std::make_unique<TFilterBracket>(this, nullptr);
    FFilter->EnsureView();
    FFilter->SetLinkType(fltAll);
}

void TQueryPanelCore::ModelDestroyed() {
    // The model's objects are gone: the rows are freed without reading them.
    FActive = false;
    FreeRoot();
    FDbStruct = nullptr;
    FMainTable = nullptr;
    FQResult->RFields()->Clear();
    FQResult->DbStructChanged();
    RowsPlaced();
}

// Drops cached lists for a removed field, forgets the main table if it is the object, clears it
// from the result fields, and points every row that uses it at the model's null field, operator or
// condition.
void TQueryPanelCore::ObjectRemoving(TObject *AObject) {
    if (const auto *Field = dynamic_cast<const TDSField *>(AObject)) {
        FOperatorLists.remove(Field);
        FFieldIDTexts.remove(Field);
    }
    if (AObject == FMainTable) {
        FMainTable = nullptr;
        FMainTableName.clear();
    }
    FQResult->RFields()->FieldRemoving(AObject);
    if (!FFilter)
        return;
    TYCustomDBStructure *Model = FDbStruct;
    // Changing a row can free rows, so the display order is collected first and each row's weak
    // liveness token is checked before the row is touched.
    std::vector<std::pair<std::weak_ptr<char>, TFilterRow *>> Rows;
    for (TFilterRow *R = FFilter->FirstRow(); R; R = NextInDisplay(R))
        Rows.emplace_back(R->Liveness(), R);
    for (const auto &[Alive, Row] : Rows) {
        if (Alive.expired())
            continue;
        if (Row->RowType() == frtSimpleCondition) {
            auto *Cond = static_cast<TSimpleCond *>(Row);
            // The field is checked before the operator, so a row holding the object as its field
            // has only its field reset.
            if (Cond->Field() == AObject)
                Cond->SetField(Model->NullField());
            else if (Cond->DSOperator() == AObject)
                Cond->SetOperator(Model->NullOperator());
        } else if (Row->RowType() == frtCustomCondition) {
            auto *Cond = static_cast<TCustomCond *>(Row);
            if (Cond->DSCondition() == AObject) {
                Cond->SetDSCondition(Model->NullCondition());
                Cond->PlaceRow();
                Cond->Repaint();
            }
        }
    }
}

// Activation

void TQueryPanelCore::SetActive(bool Value) {
    // Activation needs a model, and CheckModel throws before any state changes. FOnActive fires
    // after the state changed, in both directions, then the panel repaints.
    if (Value == FActive)
        return;
    if (Value) {
        CheckModel();
        Activate();
    } else {
        Deactivate();
    }
    if (FOnActive)
        FOnActive(EventSender());
    RepaintPanel();
}

void TQueryPanelCore::Activate() {
    // FActive is set first because ShowAllRows passes it on to make the rows visible.
    FActive = true;
    UpdateMenus();
    FFilter->SetTitle(GetTitle(QStringLiteral("ttlFilter")), 4);
    // With aoHideRootRow the root is not shown, so the root's first condition becomes current
    // instead of the root.
    FCurrentRow = Appearance()->Options().Contains(aoHideRootRow)
                      ? static_cast<TFilterRow *>(FFilter->GetFirstCondition())
                      : FFilter.get();
    ShowAllRows();
    // Resolves the main table again from its stored name, falling back to the model default.
    RefreshMainTable();
}

void TQueryPanelCore::Deactivate() {
    // Rows are hidden and the current row cleared before FActive drops; RowsPlaced then runs with
    // the panel inactive.
    HideAllRows();
    FCurrentRow = nullptr;
    FActive = false;
    RowsPlaced();
}

// Change events

void TQueryPanelCore::QueryChanged() {
    // Returns without marking the query modified when the panel is not idle, is inside a handler,
    // is updating or is being destroyed.
    if (FState != stIdle || FInsideEventHandler || FUpdating || FDestroying)
        return;
    FModified = true;
    // Links are notified from a copy of the list, and each is looked up in the live list before
    // the call, because a link's handler may remove links.
    const std::vector<TYQueryPanelLink *> Links = FLinks;
    for (TYQueryPanelLink *Link : Links)
        if (std::find(FLinks.begin(), FLinks.end(), Link) != FLinks.end())
            Link->QueryPanelChanged();
    if (FOnChange)
        InsideHandler([this] { FOnChange(EventSender()); });
}

// Unlike QueryChanged, a running event handler does not block this and FModified is not set; the
// panel event fires before the links hear.
void TQueryPanelCore::ParametersListChanged() {
    if (FState != stIdle || FUpdating || FDestroying)
        return;
    if (FOnParamListChange)
        FOnParamListChange(EventSender());
    const std::vector<TYQueryPanelLink *> Links = FLinks;
    for (TYQueryPanelLink *Link : Links)
        if (std::find(FLinks.begin(), FLinks.end(), Link) != FLinks.end())
            Link->QueryParamsChanged();
}

// Calls nest and each BeginUpdate needs one EndUpdate. Example: Begin, Begin, End leaves the count
// at 1 and the panel updating; the second End clears FUpdating and sends a single QueryChanged.
void TQueryPanelCore::BeginUpdate() {
    FUpdating = true;
    ++FUpdateCount;
}

void TQueryPanelCore::EndUpdate() {
    // An EndUpdate without a matching BeginUpdate is ignored, so the count never goes below zero.
    if (FUpdateCount <= 0)
        return;
    if (--FUpdateCount == 0) {
        FUpdating = false;
        QueryChanged();
    }
}

void TQueryPanelCore::AddLink(TYQueryPanelLink *Link) {
    // A link already in the list is not added twice; the link's back pointer is set here, which
    // SetQueryPanel relies on.
    if (std::find(FLinks.begin(), FLinks.end(), Link) == FLinks.end()) {
        FLinks.push_back(Link);
        Link->FQueryPanel = this;
    }
}

void TQueryPanelCore::DeleteLink(TYQueryPanelLink *Link) {
    const auto It = std::find(FLinks.begin(), FLinks.end(), Link);
    if (It != FLinks.end()) {
        FLinks.erase(It);
        Link->FQueryPanel = nullptr;
    }
}

// Layout settings

void TQueryPanelCore::Layout(int &Value, int NewValue) {
    if (Value == NewValue)
        return;
    Value = NewValue;
    PlaceAllRows();
}

void TQueryPanelCore::SetRowSpace(int Value) {
    Layout(FRowSpace, Value);
}
void TQueryPanelCore::SetTabSpace(int Value) {
    Layout(FTabSpace, Value);
}
void TQueryPanelCore::SetElemSpace(int Value) {
    Layout(FElemSpace, Value);
}
void TQueryPanelCore::SetHeaderTop(int Value) {
    Layout(FHeadTop, Value);
}
void TQueryPanelCore::SetHeaderLeft(int Value) {
    Layout(FHeadLeft, Value);
}

// Current row and numbers

void TQueryPanelCore::SetCurrentRow(TFilterRow *Row) {
    // When both rows exist and are in the normal state, only those two repaint; otherwise the
    // whole panel repaints.
    if (Row == FCurrentRow)
        return;
    TFilterRow *Old = FCurrentRow;
    FCurrentRow = Row;
    if (!Old || !Row || Old->RowState() != rsNormal || Row->RowState() != rsNormal) {
        RepaintPanel();
    } else {
        Old->Repaint();
        Row->Repaint();
    }
}

void TQueryPanelCore::SetCurrentRowNum(int N) {
    // An unknown number leaves no row current.
    TFilterRow *Row = GetRowByNum(N);
    SetCurrentRow(Row);
    if (!Row)
        return;
    Row->FirstCurControl();
    // Scrolls only when both the row and the root are in the normal state; a failed scroll is
    // swallowed so the row stays current.
    if (Row->RowState() == rsNormal && FFilter->RowState() == rsNormal) {
        try {
            ScrollIntoView(Row);
        } catch (const std::exception &) {
            // The row stays current unscrolled.
        }
    }
}

TFilterRow *TQueryPanelCore::GetRowByNum(int N) const {
    // Negative numbers and a panel without a root give null.
    if (!FFilter || N < 0)
        return nullptr;
    // FRowsByNum is used only when its entry still carries number N; otherwise the rows are walked
    // in display order from the root.
    if (N < static_cast<int>(FRowsByNum.size()) && FRowsByNum[N] && FRowsByNum[N]->RowNum() == N)
        return FRowsByNum[N];
    for (TFilterRow *R = FFilter.get(); R; R = NextInDisplay(R))
        if (R->RowNum() == N)
            return R;
    return nullptr;
}

// Follows the last row of each bracket down to a condition or an empty bracket; gives the root
// when it has no rows and null when there is no root.
TFilterRow *TQueryPanelCore::GetLastRow() const {
    TFilterRow *R = FFilter.get();
    while (R && R->RowType() == frtBracket) {
        TFilterRow *Last = static_cast<TFilterBracket *>(R)->LastRow();
        if (!Last)
            break;
        R = Last;
    }
    return R;
}

// With no current row, rows go into the root; a current bracket is its own target; a current
// condition gives its parent.
TFilterBracket *TQueryPanelCore::GetCurrentBracket() const {
    if (!FCurrentRow)
        return FFilter.get();
    if (FCurrentRow->RowType() == frtBracket)
        return static_cast<TFilterBracket *>(FCurrentRow);
    return FCurrentRow->ParentBracket();
}

// Called when a row goes, so FCurrentRow never points at a freed row.
void TQueryPanelCore::CurrentRowDestroyed(TFilterRow *Row) {
    if (FCurrentRow == Row)
        FCurrentRow = nullptr;
    RepaintPanel();
}

// Walks the tree in display order: a bracket's first row, otherwise the next sibling of the row or
// of its nearest ancestor that has one. Example: root holding A, B containing C, and D gives A, B,
// C, D, then null.
TFilterRow *TQueryPanelCore::NextInDisplay(const TFilterRow *Row) {
    if (Row->RowType() == frtBracket) {
        if (TFilterRow *First = static_cast<const TFilterBracket *>(Row)->FirstRow())
            return First;
    }
    // After C, the last row in B, the walk climbs to B and returns D, the sibling after B.
    for (const TFilterRow *R = Row; R->ParentBracket(); R = R->ParentBracket()) {
        const TFilterBracket *P = R->ParentBracket();
        if (R->RowIndex() + 1 < P->RowCount())
            return P->GetRow(R->RowIndex() + 1);
    }
    return nullptr;
}

// The reverse of NextInDisplay: a first row goes back to its bracket, any other row to the deepest
// last row of the sibling before it. Example: D gives C, C gives B, B gives A, A gives the root,
// and the root gives null.
TFilterRow *TQueryPanelCore::PrevInDisplay(const TFilterRow *Row) {
    TFilterBracket *P = Row->ParentBracket();
    if (!P)
        return nullptr;
    if (Row->RowIndex() == 0)
        return P;
    TFilterRow *R = P->GetRow(Row->RowIndex() - 1);
    while (R->RowType() == frtBracket && static_cast<TFilterBracket *>(R)->LastRow())
        R = static_cast<TFilterBracket *>(R)->LastRow();
    return R;
}

// The row that becomes current when Row goes: the next row after the subtree that goes with
// it (an emptied bracket goes too under aoNonEmptyBrackets), else the one before.
namespace {

// The last row shown of Row and the rows inside it.
const TFilterRow *LastInside(const TFilterRow *Row) {
    // An empty bracket is its own last row.
    while (Row->RowType() == frtBracket && static_cast<const TFilterBracket *>(Row)->LastRow())
        Row = static_cast<const TFilterBracket *>(Row)->LastRow();
    return Row;
}

} // namespace

// Example: with aoNonEmptyBrackets, root holding A, B containing only C, and D; removing C would
// empty B, so Top is B, the last row inside B is C, and D is chosen. Without D, the row before B,
// A, is chosen.
TFilterRow *TQueryPanelCore::CurrentAfterRemoval(const TFilterRow *Row) const {
    const TFilterRow *Top = Row;
    // Climbs while the parent holds only this row and is not the root.
    if (Appearance()->Options().Contains(aoNonEmptyBrackets))
        while (Top->ParentBracket() && !Top->ParentBracket()->IsRoot() &&
               Top->ParentBracket()->RowCount() == 1)
            Top = Top->ParentBracket();
    const TFilterRow *Last = LastInside(Top);
    if (TFilterRow *Next = NextInDisplay(Last))
        return Next;
    TFilterRow *Prev = PrevInDisplay(Top);
    // A hidden root cannot become current, so null is given instead.
    return Prev && Prev->IsRoot() && Appearance()->Options().Contains(aoHideRootRow) ? nullptr
                                                                                     : Prev;
}

// Adding and removing rows

void TQueryPanelCore::AfterInsert(TFilterRow *Row, TFilterBracket *Bracket) {
    // Siblings after the new row get new IDs, then rows are placed and the new row becomes current
    // and scrolls into view.
    RenumberRows(Bracket, Row->RowIndex() + 1);
    RowsPlaced();
    SetCurrentRow(Row);
    ScrollIntoView(Row);
}

TSimpleCond *TQueryPanelCore::AddCondition(TFilterBracket *Bracket, TDSField *Field) {
    // LastRowNum() + 1 appends the condition after the bracket's last row.
    return AddConditionNum(Bracket, Bracket->LastRowNum() + 1, Field);
}

TSimpleCond *TQueryPanelCore::AddConditionNum(TFilterBracket *Bracket, int RowNum,
                                              TDSField *Field) {
    TSimpleCond *Row = Bracket->InsertSimpleCondByNum(RowNum);
    // Setting the field can free the new row; TRowWatch notices this, and then null is returned
    // without the after-insert steps.
    const TRowWatch Alive(*Row);
    if (Field)
        Row->SetField(Field);
    if (Alive.Freed())
        return nullptr;
    AfterInsert(Row, Bracket);
    return Row;
}

TCustomCond *TQueryPanelCore::AddCustomCondition(TFilterBracket *Bracket, TDSCondition *Condition) {
    TCustomCond *Row = Bracket->InsertCustomCondByNum(Bracket->LastRowNum() + 1, Condition);
    AfterInsert(Row, Bracket);
    return Row;
}

TFilterBracket *TQueryPanelCore::AddBracket(TFilterBracket *Bracket) {
    return AddBracketNum(Bracket, Bracket->LastRowNum() + 1);
}

TFilterBracket *TQueryPanelCore::AddBracketNum(TFilterBracket *Bracket, int RowNum) {
    // Under aoNonEmptyBrackets a condition is added at once and becomes current instead of the
    // empty bracket.
    TFilterBracket *Row = Bracket->InsertNewBracketByNum(RowNum);
    TFilterRow *Current = Row;
    if (Appearance()->Options().Contains(aoNonEmptyBrackets))
        Current = Row->AddCond();
    // Renumbering starts at the bracket's own index so the bracket and the rows inside it get IDs.
    RenumberRows(Bracket, Row->RowIndex());
    RowsPlaced();
    SetCurrentRow(Current);
    ScrollIntoView(Current);
    return Row;
}

TSimpleCond *TQueryPanelCore::AddSimpleCond(TFilterBracket *AParentBracket, TDSField *ADSField,
                                            TDSOperator *AOperator, const QString &AValue1,
                                            const QString &AValue2) {
    // Without a model this throws before any row is added.
    CheckModel();
    // Observers hear of the condition once it is complete.
    BeginUpdate();
    TSimpleCond *Row = nullptr;
    // EndUpdate runs on both paths so the update count stays balanced; on failure it can still
    // send QueryChanged for the steps done before the exception is rethrown.
    try {
        Row = AParentBracket->AddCond();
        Row->SetField(ADSField);
        Row->SetOperator(AOperator);
        Row->SetValue(1, AValue1);
        Row->SetValue(2, AValue2);
        RenumberRows(AParentBracket, Row->RowIndex() + 1);
        RowsPlaced();
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
    return Row;
}

void TQueryPanelCore::ManualAddCond(TFilterBracket *AParentBracket, TDSField *ADSField,
                                    TDSOperator *AOperator, const QString &AValue) {
    // Only the first value is given; the second is empty.
    AddSimpleCond(AParentBracket, ADSField, AOperator, AValue, QString());
}

void TQueryPanelCore::DeleteRow(TFilterRow *Row) {
    // The root is never deleted.
    if (!Row || Row->IsRoot())
        return;
    const TFilterRow *Current = FCurrentRow;
    bool CurrentGoes = false;
    // The current row goes when it is Row or sits anywhere inside Row, so its ancestors are
    // checked.
    for (const TFilterRow *R = Current; R; R = R->ParentBracket())
        CurrentGoes = CurrentGoes || R == Row;
    // The new current row is chosen before the delete, while CurrentAfterRemoval can still walk
    // the tree around Row.
    if (CurrentGoes)
        SetCurrentRow(CurrentAfterRemoval(Row));
    Row->ParentBracket()->DeleteRow(Row->RowIndex());
    if (!FFilter)
        return;
    // The whole tree gets new IDs and is numbered and shown again.
    RenumberRows(FFilter.get());
    ShowAllRows();
}

void TQueryPanelCore::ClearRows() {
    if (!FFilter)
        return;
    // The root stays current if it was; any other current row is cleared before the rows are
    // freed.
    if (FCurrentRow != FFilter.get())
        SetCurrentRow(nullptr);
    FFilter->ClearRows();
    RowsPlaced();
}

void TQueryPanelCore::ClearAll() {
    FQResult->RFields()->Clear();
    FQResult->ClearParams();
    ClearRows();
    // FModified is reset after the clearing, so the panel ends unmodified.
    FModified = false;
}

// Numbering and placing

int TQueryPanelCore::RootRowNum() const {
    // A hidden root gets -1 so the first shown row is 0; a shown root is 0 and its first row 1.
    return Appearance()->Options().Contains(aoHideRootRow) ? -1 : 0;
}

void TQueryPanelCore::NumberRows(TFilterRow *From, int N, bool Show) {
    // Numbers run from From to the end of display order, not only through From's subtree.
    for (TFilterRow *R = From; R; R = NextInDisplay(R)) {
        R->SetRowNum(N++);
        if (Show)
            R->SetVisible(true);
    }
}

void TQueryPanelCore::ShowAllRows() {
    if (!FFilter)
        return;
    RowsPlacing();
    const int RootNum = RootRowNum();
    FFilter->SetRowNum(RootNum);
    // The root shows only when the panel is active and the root is not hidden.
    FFilter->SetVisible(FActive && RootNum == 0);
    // Its number may be the one it had when placed hidden (an appearance change while
    // inactive), and an unchanged number places nothing.
    FFilter->PlaceRow();
    if (TFilterRow *First = FFilter->FirstRow())
        NumberRows(First, RootNum + 1, FActive);
    RowsPlaced();
}

void TQueryPanelCore::PlaceAllRows() {
    if (!FFilter)
        return;
    RowsPlacing();
    // Only the root's number is set; other rows keep theirs and are placed again.
    FFilter->SetRowNum(RootRowNum());
    FFilter->PlaceRow();
    for (TFilterRow *R = FFilter->FirstRow(); R; R = NextInDisplay(R))
        R->PlaceRow();
    RowsPlaced();
}

void TQueryPanelCore::HideAllRows() {
    if (!FFilter)
        return;
    // Hides every row, the root included.
    for (TFilterRow *R = FFilter.get(); R; R = NextInDisplay(R))
        R->SetVisible(false);
}

void TQueryPanelCore::RowInserted(TFilterRow *Row) {
    Row->EnsureView();
    // Prev is never null here: a new row has a parent, and PrevInDisplay gives null only for the
    // root.
    TFilterRow *Prev = PrevInDisplay(Row);
    // After a shown root the new row gets 1; after a hidden root it gets 0; otherwise one more
    // than Prev. Every row after it is renumbered too.
    const int N = Prev->IsRoot() ? RootRowNum() + 1 : Prev->RowNum() + 1;
    NumberRows(Row, N, false);
    // The new row and the rows inside it show; the rows after them only moved.
    if (FActive) {
        const TFilterRow *Last = LastInside(Row);
        for (TFilterRow *R = Row; R; R = R == Last ? nullptr : NextInDisplay(R))
            R->SetVisible(true);
    }
    // The words "and"/"or" of the neighbours may change with a new last row. Of the row before
    // in its bracket only its own word: the rows inside it keep their place in their brackets,
    // and the one that was last in the panel is Prev.
    Prev->UpdateLogOpLabel();
    // A row at index 0 has no sibling before it in its bracket.
    if (Row->RowIndex() > 0)
        Row->ParentBracket()->GetRow(Row->RowIndex() - 1)->TFilterRow::UpdateLogOpLabel();
}

// IDs come from the bracket's ChildRowID, and nested brackets are renumbered in full from their
// first row.
void TQueryPanelCore::RenumberRows(TFilterBracket *Bracket, int From) {
    for (int i = From; i < Bracket->RowCount(); ++i) {
        TFilterRow *Row = Bracket->GetRow(i);
        Row->SetRowID(Bracket->ChildRowID(i));
        if (Row->RowType() == frtBracket)
            RenumberRows(static_cast<TFilterBracket *>(Row));
    }
}

// Reapplies appearance and titles to every row's words, incrementing Generation on each word it
// changes, then sets the root's visibility, places all rows and repaints.
void TQueryPanelCore::RefreshPanel() {
    if (!FFilter)
        return;
    const TQPAppearance &A = *FAppearance;
    for (TFilterRow *R = FFilter.get(); R; R = NextInDisplay(R)) {
        if (TRowWord *W = R->Word(wdLogOp)) {
            W->SetItems(LogOpItems());
            W->Color = A.BoolOpColor();
            // Setting the value again matches the held value against the rebuilt items.
            W->SetValue(W->Value);
            ++W->Generation;
        }
        if (R->RowType() == frtBracket) {
            auto *B = static_cast<TFilterBracket *>(R);
            B->SetTitle(B->IsRoot() ? GetTitle(QStringLiteral("ttlFilter"))
                                    : GetTitle(QStringLiteral("ttlBracket")),
                        B->IsRoot() ? 4 : 5);
        } else if (R->RowType() == frtSimpleCondition) {
            auto *C = static_cast<TSimpleCond *>(R);
            TRowWord &Fields = *C->Word(wdField);
            // aoPopupField chooses a popup field word over a list box.
            const bool Popup = A.Options().Contains(aoPopupField);
            Fields.Kind = Popup ? wkPopup : wkListBox;
            Fields.Color = A.FieldColor();
            ++Fields.Generation;
            C->Word(wdOperator)->Color = A.OperatorColor();
            ++C->Word(wdOperator)->Generation;
            C->FillFieldList();
            C->RecreateValueEditor();
        } else {
            for (const int Slot : {wdValue1, wdValue2})
                if (TRowWord *W = R->Word(Slot)) {
                    W->Color = A.ValueColor();
                    ++W->Generation;
                }
        }
        R->SetVisible(R->Visible());
    }
    // The root shows or hides with aoHideRootRow.
    FFilter->SetVisible(FActive && RootRowNum() == 0);
    FFilter->UpdateLogOpLabel();
    PlaceAllRows();
    RepaintPanel();
}

void TQueryPanelCore::RefreshValueEditors() {
    if (FFilter)
        FFilter->RefreshValueEditors();
}

// Readable text

void TQueryPanelCore::AppendText(const TFilterBracket *Bracket, const QString &Prefix,
                                 QStringList &Lines) const {
    Lines << Prefix + Bracket->RowText();
    for (int i = 0; i < Bracket->RowCount(); ++i) {
        const TFilterRow *Row = Bracket->GetRow(i);
        if (!Row->Enabled())
            continue;
        if (Row->RowType() == frtBracket)
            AppendText(static_cast<const TFilterBracket *>(Row), Prefix + QStringLiteral("  "),
                       Lines);
        else
            Lines << Prefix + QStringLiteral("  ") + Row->RowText();
    }
}

QString TQueryPanelCore::QueryText() const {
    if (!FFilter)
        return QString();
    QStringList Lines;
    AppendText(FFilter.get(), QString(), Lines);
    // Lines join with CR LF, and whitespace at both ends of the whole text is trimmed.
    return Lines.join(QStringLiteral("\r\n")).trimmed();
}

// Model lookups

void TQueryPanelCore::CheckTitlesSeen() const {
    // Qt lists share data on copy, so an unchanged FTitles has the same data pointer and size as
    // the copy taken last time; a replaced list differs and all title-based caches are dropped.
    if (FTitlesSeen.constData() == FTitles.constData() && FTitlesSeen.size() == FTitles.size())
        return;
    FTitlesSeen = FTitles;
    FTitleCache.clear();
    FBracketWords.reset();
    FLogOpItems = {};
    FLinkTitles = {};
    FLinkItems = {};
}

QString TQueryPanelCore::GetTitle(const QString &Name) const {
    // Each name is looked up once until the titles change.
    CheckTitlesSeen();
    auto It = FTitleCache.constFind(Name);
    if (It == FTitleCache.constEnd())
        It = FTitleCache.insert(Name, zv::GetTitle(FTitles, Name));
    return *It;
}

const std::array<QString, 2> &TQueryPanelCore::BracketTitleWords() const {
    CheckTitlesSeen();
    if (!FBracketWords) {
        QString Title = GetTitle(QStringLiteral("ttlBracket"));
        // An empty bracket title falls back to the text after '=' in the second title line; with
        // fewer than two lines this throws.
        if (Title.isEmpty()) {
            if (FTitles.size() < 2)
                throw EListError::OutOfBounds(1);
            Title = FTitles[1].section(u'=', 1);
        }
        FBracketWords = TFilterBracket::TitleWords(Title, 5);
    }
    return *FBracketWords;
}

const TWordItems &TQueryPanelCore::LogOpItems() const {
    CheckTitlesSeen();
    // Values "0" and "1" pair with the titles for and and or; groups stay empty.
    if (FLogOpItems.Values.isEmpty())
        FLogOpItems = {{QStringLiteral("0"), QStringLiteral("1")},
                       {GetTitle(QStringLiteral("ttlAnd")), GetTitle(QStringLiteral("ttlOr"))},
                       {QString(), QString()}};
    return FLogOpItems;
}

// A new model is added only when the items or colour differ from the last one; earlier models stay
// in FLogOpModels, so references handed out before remain valid.
const TLogOpModel &TQueryPanelCore::LogOpModel() const {
    const TWordItems &Items = LogOpItems();
    const TColor Color = FAppearance->BoolOpColor();
    const auto Same = [&](const TLogOpModel &M) {
        // The lists are compared by data pointer, so a rebuilt list counts as different even when
        // its text is the same.
        return M.Color == Color && M.Items.Values.constData() == Items.Values.constData() &&
               M.Items.Items.constData() == Items.Items.constData() &&
               M.Items.Groups.constData() == Items.Groups.constData();
    };
    if (FLogOpModels.empty() || !Same(*FLogOpModels.back()))
        FLogOpModels.push_back(std::make_unique<TLogOpModel>(TLogOpModel{Items, Color}));
    return *FLogOpModels.back();
}

const QString &TQueryPanelCore::LinkTypeTitle(TFilterLinkType Type) const {
    static const char *const Names[] = {"ttlAll", "ttlAny", "ttlNone", "ttlNotAll"};
    CheckTitlesSeen();
    // Type indexes both Names and FLinkTitles; a null entry is fetched, and CheckTitlesSeen
    // empties the cache.
    QString &Title = FLinkTitles[Type];
    if (Title.isNull())
        Title = GetTitle(QString::fromLatin1(Names[Type]));
    return Title;
}

std::vector<TFilterLinkType> TQueryPanelCore::OfferedLinkTypes() const {
    std::vector<TFilterLinkType> Result;
    const TFilterLinkTypes Offered = Appearance()->LinkTypes();
    // Results follow this fixed order whatever the order of the offered set.
    for (const TFilterLinkType T : {fltAll, fltAny, fltNone, fltNotAll})
        if (Offered.Contains(T))
            Result.push_back(T);
    return Result;
}

const TWordItems &TQueryPanelCore::LinkTypeItems() const {
    CheckTitlesSeen();
    const TFilterLinkTypes Offered = Appearance()->LinkTypes();
    // Rebuilt when empty or when the offered set changed; values and shown items both use the
    // titles.
    if (FLinkItems.Values.isEmpty() || !(FLinkItemsOffered == Offered)) {
        TWordItems Items;
        for (const TFilterLinkType T : OfferedLinkTypes()) {
            Items.Values << LinkTypeTitle(T);
            Items.Items << LinkTypeTitle(T);
            Items.Groups << QString();
        }
        FLinkItems = std::move(Items);
        FLinkItemsOffered = Offered;
    }
    return FLinkItems;
}

QChar TQueryPanelCore::GetQuoteSymbol(int Index) const {
    // Without a model the double quote is used; index 1 gives the first quote symbol and any other
    // index the second.
    if (!FDbStruct)
        return u'"';
    return Index == 1 ? FDbStruct->SQLFormats()->QuoteSymbol1()
                      : FDbStruct->SQLFormats()->QuoteSymbol2();
}

namespace {

// Calls Visit(Field, Group) for each field a condition in a bracket of Kind may offer, in the
// order of the list, while Visit returns true; false when it stopped.
template <class TVisit>
bool VisitOfferedFields(const TYCustomDBStructure &Model, int Kind, TVisit Visit) {
    for (const TDSFieldGroup *Group : Model.GroupsInListOrder(Model.RootFieldsFirst()))
        for (const TDSField *F : *Group) {
            // Fields not usable in conditions or without operators are always skipped; Kind 1
            // drops aggregate fields, Kind 2 keeps only them, and other kinds keep both.
            if (!F->UseInConditions() || F->OperatCount() == 0 || (Kind == 1 && F->IsAggregate()) ||
                (Kind == 2 && !F->IsAggregate()))
                continue;
            if (!Visit(*F, *Group))
                return false;
        }
    return true;
}

// Whether a field list made of these IDs and items is the one the model offers now.
bool SameFields(const TYCustomDBStructure &Model, int Kind, const std::vector<std::int32_t> &IDs,
                const TWordItems &Items) {
    // True only when the visit matches each kept entry in order and uses them all. Example: three
    // kept IDs and two offered fields stop the visit at I = 2, which differs from 3, so the lists
    // differ.
    std::size_t I = 0;
    return VisitOfferedFields(Model, Kind,
                              [&](const TDSField &F, const TDSFieldGroup &Group) {
                                  if (I == IDs.size() || IDs[I] != F.ID() ||
                                      Items.Items[qsizetype(I)] != F.DisplayName() ||
                                      Items.Groups[qsizetype(I)] != Group.GroupName())
                                      return false;
                                  ++I;
                                  return true;
                              }) &&
           I == IDs.size();
}

bool SameOperators(const TDSField &Field, const TWordItems &Items) {
    // Equal when counts match and each operator's name and display name match position by
    // position.
    if (Items.Values.size() != Field.OperatCount())
        return false;
    for (int I = 0; I < Field.OperatCount(); ++I)
        if (Items.Values[I] != Field.Operators(I)->Name() ||
            Items.Items[I] != Field.Operators(I)->DisplayName())
            return false;
    return true;
}

} // namespace

// Says whether a kept list should be compared again: always outside fixed mode; in fixed mode only
// once per run, since CheckedIn then holds the current FListsRun.
bool TQueryPanelCore::TakeCheck(TKeptList &Kept) const {
    if (FListsFixed && Kept.CheckedIn == FListsRun)
        return false;
    Kept.CheckedIn = FListsRun;
    return true;
}

void TQueryPanelCore::FillFieldsList(int Kind, TRowWord &AList) const {
    if (!FDbStruct) {
        AList.ClearItems();
        return;
    }
    // at() throws for a Kind outside the kept lists.
    std::optional<TKeptList> &Kept = FFieldLists.at(Kind);
    // A kept list that has already been checked in this fixed run is used without comparing;
    // otherwise it is rebuilt when missing or different from what the model offers.
    if (!Kept || (TakeCheck(*Kept) && !SameFields(*FDbStruct, Kind, Kept->IDs, Kept->Items))) {
        Kept.emplace();
        Kept->CheckedIn = FListsRun;
        VisitOfferedFields(*FDbStruct, Kind, [&Kept](const TDSField &F, const TDSFieldGroup &G) {
            Kept->IDs.push_back(F.ID());
            Kept->Items.Values << QString::number(F.ID());
            Kept->Items.Items << F.DisplayName();
            Kept->Items.Groups << G.GroupName();
            return true;
        });
    }
    AList.SetItems(Kept->Items);
}

void TQueryPanelCore::FillOperatorList(const TDSField &Field, TRowWord &AList) const {
    // The map entry for the field is created empty on first use.
    TKeptList &Kept = FOperatorLists[&Field];
    if (TakeCheck(Kept) && !SameOperators(Field, Kept.Items)) {
        TWordItems &Items = Kept.Items;
        Items = {};
        for (QStringList *List : {&Items.Values, &Items.Items, &Items.Groups})
            List->reserve(Field.OperatCount());
        for (int I = 0; I < Field.OperatCount(); ++I) {
            Items.Values << Field.Operators(I)->Name();
            Items.Items << Field.Operators(I)->DisplayName();
            Items.Groups << QString();
        }
    }
    AList.SetItems(Kept.Items);
}

QString TQueryPanelCore::FieldIDText(const TDSField &Field) const {
    // Outside fixed mode the text is built each time; in fixed mode it is kept per field and
    // rebuilt when the field's ID changed.
    if (!FListsFixed)
        return QString::number(Field.ID());
    auto &[ID, Text] = FFieldIDTexts[&Field];
    if (Text.isEmpty() || ID != Field.ID()) {
        ID = Field.ID();
        Text = QString::number(ID);
    }
    return Text;
}

void TQueryPanelCore::SetListsFixed(bool Value) {
    // Each switch into fixed mode starts a new run, so every kept list is compared once more in
    // it.
    FListsFixed = Value;
    if (Value)
        ++FListsRun;
}

void TQueryPanelCore::ForgetLists() {
    FFieldLists = {};
    FOperatorLists.clear();
    FFieldIDTexts.clear();
}

// A non-numeric ID or a missing model gives null.
TDSField *TQueryPanelCore::FieldByID(const QString &ID) const {
    bool Ok = false;
    const int N = ID.toInt(&Ok);
    return Ok && FDbStruct ? FDbStruct->FieldByID(N) : nullptr;
}

// Events handed through

void TQueryPanelCore::ElementCreate(TFilterCond *Row, int ValueIndex,
                                    std::unique_ptr<TRowWord> &AWord) {
    // Without a handler the out parameter is left unchanged; the two image-index events below work
    // the same way.
    if (FOnElementCreate)
        FOnElementCreate(Row, ValueIndex, AWord);
}

void TQueryPanelCore::GetGroupImageIndex(const QString &GroupName, int &ImageIndex) const {
    if (FOnGetGroupImageIndex)
        FOnGetGroupImageIndex(GroupName, ImageIndex);
}

void TQueryPanelCore::GetItemImageIndex(const QString &GroupName, const QString &ItemName,
                                        int &ImageIndex) const {
    if (FOnGetItemImageIndex)
        FOnGetItemImageIndex(GroupName, ItemName, ImageIndex);
}

// Published settings

void TQueryPanelCore::SetDescription(const QStringList &Value) {
    // A changed description counts as a query change.
    FDescription = Value;
    QueryChanged();
}

void TQueryPanelCore::SetTitles(const QStringList &Value) {
    // Merges the given titles with the defaults into FTitles.
    LoadTitlesFromStrings(FDefTitles, FTitles, Value);
}

void TQueryPanelCore::SetStreamedTitles(const QStringList &Value) {
    // Sectioned titles start with a section line and name their titles ("ttlX=..."); a list of
    // fewer than three lines is taken as sectioned when it starts like one.
    const bool Sectioned = !Value.isEmpty() && Value[0].contains(u'[') &&
                           (Value.size() < 3 || Value[2].contains(u'='));
    if (Sectioned) {
        SetTitles(Value);
        return;
    }
    // Unsectioned lists start from the defaults and overwrite only the titles they carry.
    FTitles = FDefTitles;
    MergeDFMTitles(FTitles, Value);
}

void TQueryPanelCore::SetQueryName(const QString &Value) {
    // Setting the same name does not count as a change.
    if (Value == FQueryName)
        return;
    FQueryName = Value;
    QueryChanged();
}

} // namespace zv

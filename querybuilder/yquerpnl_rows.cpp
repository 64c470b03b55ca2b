/*
 * Keeps a query panel's filter tree, whose rows are conditions or brackets, each showing words in
 * slots (field, operator, two values, separator, tail, logical operator) through a view that the
 * panel may create. A bracket owns its child rows in a vector and keeps each child's FIndex equal
 * to its position. A row's identifier is derived lazily from its bracket's identifier and its
 * position, then frozen once read. Insert, extract, move and delete first make the rows whose
 * place changes freeze their identifiers through LeavePlace, then renumber indices and call
 * KindsChanged and the panel's QueryChanged. PlaceRowGeometry turns a plain input struct into the
 * rectangles of one row, mirrored for right to left.
 */
#include "querybuilder/yquerpnl_rows.h"

#include "querybuilder/yquerpnl_core.h"

#include "platform/strutils.h"

#include <algorithm>
#include <charconv>

namespace zv {

namespace {

// The words in screen order.
constexpr int ScreenOrder[] = {wdField,  wdOperator, wdValue1, wdSeparator,
                               wdValue2, wdTail,     wdLogOp};

} // namespace

// Words

QString TRowWord::ShownCaption() const {
    // An empty drop-down word shows underscores in place of its caption; any other word shows its
    // caption as it is, even when empty.
    return Caption.isEmpty() && IsDropDown() ? QStringLiteral("_____") : Caption;
}

void TRowWord::SetValue(const QString &AValue) {
    Value = AValue;
    if (!IsList()) {
        Caption = AValue;
        return;
    }
    // For a list word the caption is the item at the value's position: with Values {"0","1"} and
    // Items {"and","or"}, SetValue("1") gives "or". A value not in Values, or with no item at its
    // index, is its own caption.
    const qsizetype Index = Values.indexOf(AValue);
    Caption = Index >= 0 && Index < Items.size() ? Items.at(Index) : AValue;
}

void TRowWord::AddItem(const QString &AValue, const QString &ACaption, const QString &AGroup) {
    // The three lists grow together, so index i names one item's value, caption and group.
    Values << AValue;
    Items << ACaption;
    Groups << AGroup;
}

void TRowWord::ClearItems() {
    Values.clear();
    Items.clear();
    Groups.clear();
}

void TRowWord::SetItems(const TWordItems &Value) {
    AssignUnlessShared(Values, Value.Values);
    AssignUnlessShared(Items, Value.Items);
    AssignUnlessShared(Groups, Value.Groups);
}

// Placing

TRowPlacement PlaceRowGeometry(const TRowPlaceInput &In) {
    TRowPlacement P;
    QSize Btn = In.Button;
    // The button is made at least square: 16x20 becomes 20x20.
    if (Btn.width() < Btn.height())
        Btn.setWidth(Btn.height());
    // Pitch is the distance between row tops: with a button height of 20 and a RowSpace of 2 it is
    // 25, so row 3 starts at 75 plus HeaderTop.
    P.Pitch = Btn.height() + In.RowSpace + 3;
    // The root row sits at the header whatever its number; other rows are indented by TabSpace for
    // each level.
    const int Y = In.IsRoot ? In.HeaderTop : P.Pitch * In.RowNum + In.HeaderTop;
    int X = In.IsRoot ? In.HeaderLeft : In.RowLevel * In.TabSpace + In.HeaderLeft;
    const bool RTL = In.RightToLeft;
    // Under right to left, X becomes the mirrored position less 5, and every box is then laid out
    // leftwards from it.
    if (RTL)
        X = In.ClientWidth - X - 5;
    // Puts a box of width W at X (right to left: its right edge at X) and steps past it.
    auto Put = [&](int W, int H) {
        const QRect R(RTL ? X - W : X, Y, W, H);
        X += RTL ? -(W + In.ElemSpace) : W + In.ElemSpace;
        return R;
    };
    // The check box is centred vertically in the row height and is never indented by level.
    const int CbTop = Y + (In.RowHeight - In.CheckBox.height()) / 2;
    P.CheckBox =
        QRect(RTL ? In.ClientWidth - In.HeaderLeft - In.CheckBox.width() - 5 : In.HeaderLeft, CbTop,
              In.CheckBox.width(), In.CheckBox.height());
    // With row buttons hidden, a non-root row still gets a button rectangle, but X moves on by
    // ElemSpace alone, so the next word covers that rectangle.
    if (In.HideRowButtons && !In.IsRoot) {
        P.Button = QRect(RTL ? X - Btn.width() : X, Y, Btn.width(), Btn.height());
        X += RTL ? -In.ElemSpace : In.ElemSpace;
    } else {
        P.Button = Put(Btn.width(), Btn.height());
    }
    const auto Word = [&](int Slot) {
        // A negative width means the word is not shown: it gets no rectangle and X does not move.
        const int W = In.WordWidth[Slot];
        if (W >= 0)
            P.Words[Slot] = Put(W, In.RowHeight);
    };
    const bool LogOpShown = In.WordWidth[wdLogOp] >= 0;
    // In the before-condition style the logical operator comes first, except on the root and on
    // the first row of a bracket.
    if (In.LogOpStyle == losBeforeCond && LogOpShown && !In.IsRoot && !In.FirstInBracket)
        Word(wdLogOp);
    if (In.WordWidth[wdField] >= 0) {
        const int W = In.WordWidth[wdField];
        P.Words[wdField] = QRect(RTL ? X - W : X, Y, W, In.RowHeight);
        // A zero-width field takes no spacing left to right, but under right to left X still steps
        // past it.
        if (W > 0 || RTL)
            X += RTL ? -(W + In.ElemSpace) : W + In.ElemSpace;
    }
    for (const int Slot : {wdOperator, wdValue1, wdSeparator, wdValue2, wdTail})
        Word(Slot);
    // In the after-condition style the operator comes last and is placed on the first row as well.
    if (In.LogOpStyle == losAfterCond && LogOpShown)
        Word(wdLogOp);
    return P;
}

// Watches

TRowWatch::TRowWatch(const TFilterRow &Row) : FRow(&Row), FNext(Row.FWatches) {
    // The new watch becomes the head of the row's singly linked list of watches.
    Row.FWatches = this;
}

TRowWatch::~TRowWatch() {
    // A null row means the row was destroyed first and cleared this pointer, so there is nothing
    // to unlink.
    if (!FRow)
        return;
    // Watches live on the stack, so this one is normally the last made.
    TRowWatch **Link = &FRow->FWatches;
    // Walks the links to the one that points at this watch and makes it skip over it.
    while (*Link != this)
        Link = &(*Link)->FNext;
    *Link = FNext;
}

// Rows

TFilterRow::TFilterRow(TQueryPanelCore *AQuerPnl, TFilterBracket *AParentBracket,
                       TFilterRowType AType)
    : FQueryPanel(AQuerPnl), FRowType(AType), FLogOpModel(&AQuerPnl->LogOpModel()),
      FParentBracket(AParentBracket) {}

TFilterRow::~TFilterRow() {
    // The state is set before the view is freed and the panel is told, so code reached from those
    // calls can see that the row is going.
    FRowState = rsDestroying;
    FView.reset();
    if (FRowNum >= 0 && !FQueryPanel->IsPanelDestroying()) {
        const int Old = FRowNum;
        FRowNum = -1;
        // The panel hears that the row lost its number (new number -1, old passed in), and is not
        // called while it is being destroyed itself.
        FQueryPanel->RowNumChanged(this, Old);
    }
    if (FQueryPanel->CurrentRow() == this && !FQueryPanel->IsPanelDestroying())
        FQueryPanel->CurrentRowDestroyed(this);
    // Each remaining watch forgets the row, so its destructor later does nothing.
    for (TRowWatch *W = FWatches; W; W = W->FNext)
        W->FRow = nullptr;
}

std::weak_ptr<char> TFilterRow::Liveness() const {
    // The token is made on first request and owned by the row; holders of the weak pointer can
    // test whether it has expired.
    if (!FAlive)
        FAlive = std::make_shared<char>();
    return FAlive;
}

// Makes the view at most once; when the panel gives none, the row stays without a view and later
// view calls are skipped.
void TFilterRow::EnsureView() {
    if (FView)
        return;
    FView = FQueryPanel->CreateRowView(*this);
    if (!FView)
        return;
    FQueryPanel->FRowViewsMade = true;
    // Words set before the view existed are replayed to it slot by slot, then its state.
    for (int Slot = 1; Slot < wdCount; ++Slot)
        if (Word(Slot))
            FView->WordChanged(Slot);
    FView->StateChanged();
}

QWidget *TFilterRow::FirstControl() const {
    if (!FView)
        return nullptr;
    // The row's button when the view has one, else the field control.
    QWidget *Button = FView->Control(0);
    return Button ? Button : FView->Control(wdField);
}

std::optional<TRowWord> *TFilterRow::FixedPlace(int Slot) {
    // Field and operator words are stored inline as optionals indexed from wdField; any other slot
    // gives null and lives in a heap block.
    return Slot == wdField || Slot == wdOperator ? &FFixedWords[Slot - wdField] : nullptr;
}

std::unique_ptr<TRowWord> &TFilterRow::BlockPlace(int Slot) {
    if (Slot == wdLogOp) {
        // The logical-operator word is created first, so a replacement continues its generation.
        LogOpWord();
        return FLogOpWord;
    }
    return FValueWords[Slot - wdValue1];
}

TRowWord *TFilterRow::LogOpWord() const {
    // Made lazily as a hidden popup over the model's items with value "0"; once the model pointer
    // is cleared it is never made again and null is returned.
    if (!FLogOpWord && FLogOpModel) {
        FLogOpWord = std::make_unique<TRowWord>();
        TRowWord &LogOp = *FLogOpWord;
        LogOp.Kind = wkPopup;
        LogOp.SetItems(FLogOpModel->Items);
        LogOp.Underline = true;
        LogOp.Color = FLogOpModel->Color;
        LogOp.Shown = false;
        LogOp.SetValue(QStringLiteral("0"));
    }
    return FLogOpWord.get();
}

TRowWord &TFilterRow::SetWord(int Slot, TRowWord AWord) {
    std::optional<TRowWord> *W = FixedPlace(Slot);
    // A slot with no inline place goes to the heap overload.
    if (!W)
        return *SetWord(Slot, std::make_unique<TRowWord>(std::move(AWord)));
    if (*W)
        AWord.Generation = std::max(AWord.Generation, (*W)->Generation + 1);
    *W = std::move(AWord);
    WordChanged(Slot);
    return **W;
}

// Replaces the inline word with a default one of the next generation (0 when the slot was empty)
// and does not tell the view; callers call WordChanged once they have filled it.
TRowWord &TFilterRow::NewFixedWord(int Slot) {
    std::optional<TRowWord> &W = *FixedPlace(Slot);
    const unsigned Generation = W ? W->Generation + 1 : 0;
    W.emplace().Generation = Generation;
    return *W;
}

TRowWord *TFilterRow::SetWord(int Slot, std::unique_ptr<TRowWord> AWord) {
    if (FixedPlace(Slot)) {
        // A null word clears an inline slot and tells the view.
        if (AWord)
            return &SetWord(Slot, std::move(*AWord));
        FixedPlace(Slot)->reset();
        WordChanged(Slot);
        return nullptr;
    }
    std::unique_ptr<TRowWord> &W = BlockPlace(Slot);
    const unsigned Generation = W ? W->Generation + 1 : 0;
    W = std::move(AWord);
    // Clearing the logical-operator word also drops its model, so LogOpWord stays null from then
    // on.
    if (Slot == wdLogOp && !W)
        FLogOpModel = nullptr; // freed: not made again
    if (W)
        W->Generation = std::max(W->Generation, Generation);
    WordChanged(Slot);
    return W.get();
}

void TFilterRow::WordChanged(int Slot) {
    if (FView)
        FView->WordChanged(Slot);
}

const QString &TFilterRow::RowID() const {
    // While the place is pending, the identifier is the bracket's with the 1-based position added,
    // then kept: with a bracket "1." and index 2 it becomes "1.3.".
    if (FPlaceID) {
        FRowID = FParentBracket->ChildRowID(FIndex);
        FPlaceID = false;
    }
    return FRowID;
}

void TFilterRow::SetRowID(const QString &Value) {
    if (Value == RowID())
        return;
    // The direct inner rows freeze their identifiers from the old one first, so they keep those
    // rather than following the new identifier.
    KeepInnerIDs();
    FRowID = Value;
    // The button shows the identifier.
    if (FRowNum >= 0 && FView)
        FView->Renumbered();
}

void TFilterRow::KeepInnerIDs() {
    // Only direct children are read; deeper rows derive from their own bracket, whose identifier
    // is then frozen.
    if (FRowType == frtBracket)
        for (const auto &Row : static_cast<TFilterBracket *>(this)->FRows)
            Row->RowID();
}

void TFilterRow::LeavePlace(bool Freed) {
    // Before a row leaves its position its identifier is frozen at the current value; a row being
    // freed just drops the pending derivation without asking its bracket.
    if (Freed)
        FPlaceID = false;
    else
        RowID();
}

void TFilterRow::SetRowNum(int Value) {
    if (Value == FRowNum)
        return;
    // The panel is given the old number so it can move its own records; the view is renumbered
    // only while the row has a number.
    const int Old = FRowNum;
    FRowNum = Value;
    FQueryPanel->RowNumChanged(this, Old);
    if (FRowNum >= 0 && FView)
        FView->Renumbered();
}

int TFilterRow::RowLevel() const {
    // An identifier still to be made is its bracket's with one more dot: counted without it.
    return FPlaceID ? FParentBracket->RowLevel() + 1 : static_cast<int>(FRowID.count(u'.'));
}

int TFilterRow::RowIndex() const {
    // The root counts as index 0 whatever FIndex holds.
    return FParentBracket ? FIndex : 0;
}

void TFilterRow::SetHidden(bool Value) {
    if (Value == FHidden)
        return;
    FHidden = Value;
    // The panel refreshes from this row's number onward.
    FQueryPanel->RefreshRows(FRowNum);
}

void TFilterRow::SetVisible(bool Value) {
    const bool Changed = Value != FVisible;
    FVisible = Value;
    // Only the row's own word: a bracket's rows are each shown and hidden in their turn.
    TFilterRow::UpdateLogOpLabel();
    // A row that becomes visible underlines its drop-down words from field to second value again.
    if (Changed && Value)
        for (int Slot = wdField; Slot <= wdValue2; ++Slot)
            if (TRowWord *W = Word(Slot); W && W->IsDropDown())
                W->Underline = true;
    if (FView)
        FView->StateChanged();
}

void TFilterRow::SetEnabled(bool Value) {
    FEnabled = Value;
    EnabledChanged();
}

void TFilterRow::CheckBoxClick(bool Value) {
    SetEnabled(Value);
}

void TFilterRow::EnabledChanged() {
    // Every word of the row takes the row's enabled state, then the view and the query are told.
    for (const int Slot : ScreenOrder)
        if (TRowWord *W = Word(Slot))
            W->Enabled = FEnabled;
    if (FView)
        FView->StateChanged();
    FQueryPanel->QueryChanged();
}

TRowPlaceInput TFilterRow::PlaceInput() const {
    // Gathers the panel's metrics and the row's tree position for PlaceRowGeometry.
    const TQueryPanelCore &P = *FQueryPanel;
    const TQPAppearanceOptions Options = P.Appearance()->Options();
    TRowPlaceInput In;
    In.RowNum = FRowNum;
    In.RowLevel = RowLevel();
    In.IsRoot = IsRoot();
    In.FirstInBracket = FParentBracket && FIndex == 0;
    In.HideRowButtons = Options.Contains(aoHideRowButtons);
    In.LogOpStyle = P.Appearance()->LogOpStyle();
    In.RightToLeft = P.RightToLeft();
    In.ClientWidth = P.ClientWidth();
    In.HeaderLeft = P.HeaderLeft();
    In.HeaderTop = P.HeaderTop();
    In.RowHeight = P.RowHeight();
    In.RowSpace = P.RowSpace();
    In.TabSpace = P.TabSpace();
    In.ElemSpace = P.ElemSpace();
    In.CheckBox = P.CheckBoxSize();
    return In;
}

void TFilterRow::PlaceRow() {
    // Only a numbered row with a view is placed.
    if (FRowNum >= 0 && FView)
        FView->Place();
}

void TFilterRow::Repaint() {
    if (FView)
        FView->Repaint();
}

// Gives the bracket whose link type this row's logical-operator word shows, or null when it shows
// none.
TFilterBracket *TFilterRow::LogOpBracket() const {
    const TLogicalOperatorStyle Style = FQueryPanel->Appearance()->LogOpStyle();
    if (Style == losHidden || !FVisible || !FParentBracket)
        return nullptr;
    const bool First = FIndex == 0;
    const bool Last = FIndex == FParentBracket->RowCount() - 1;
    // A bracket row shows its parent's link only in the before-condition style and when not first.
    if (FRowType == frtBracket)
        return Style == losBeforeCond && !First ? FParentBracket : nullptr;
    if (Style == losBeforeCond)
        return First ? nullptr : FParentBracket;
    // In the after-condition style the panel's last row shows nothing; the last row of a bracket
    // shows the link of the bracket above it (the parent's own link when that is the root), and
    // other rows their parent's.
    if (FQueryPanel->GetLastRow() == this)
        return nullptr;
    return Last ? (FParentBracket->ParentBracket() ? FParentBracket->ParentBracket()
                                                   : FParentBracket)
                : FParentBracket;
}

void TFilterRow::UpdateLogOpLabel() {
    const TFilterBracket *B = LogOpBracket();
    // The word's value is "1" for fltAny or fltNone and "0" otherwise, matching item 1 meaning
    // fltAny in LogOpLabelDropUp.
    const bool Or = B && (B->LinkType() == fltAny || B->LinkType() == fltNone);
    const bool Shown = B != nullptr;
    if (!FLogOpWord && !Shown && !Or)
        return; // as it will be made
    TRowWord &W = *Word(wdLogOp);
    const QString Value = Or ? QStringLiteral("1") : QStringLiteral("0");
    // An unchanged word is left alone, so the view is not told.
    if (W.Shown == Shown && W.Value == Value)
        return;
    W.Shown = Shown;
    W.SetValue(Value);
    WordChanged(wdLogOp);
}

void TFilterRow::MoveUp() {
    if (FParentBracket && FIndex > 0) {
        auto &Rows = FParentBracket->FRows;
        // Both rows freeze their identifiers before swapping, and the swap of FIndex keeps each
        // index equal to the new position.
        LeavePlace();
        Rows[FIndex - 1]->LeavePlace();
        std::swap(Rows[FIndex], Rows[FIndex - 1]);
        std::swap(Rows[FIndex]->FIndex, Rows[FIndex - 1]->FIndex);
        KindsChanged();
    }
}

void TFilterRow::MoveDown() {
    // Moving down is the next row moving up.
    if (FParentBracket && FIndex < FParentBracket->RowCount() - 1)
        FParentBracket->FRows[FIndex + 1]->MoveUp();
}

void TFilterRow::MoveLeft() {
    TFilterBracket *P = FParentBracket;
    TFilterBracket *G = P ? P->ParentBracket() : nullptr;
    if (!G)
        return;
    // The row goes into the grandparent just after its old bracket; a bracket it leaves empty is
    // deleted, else its kinds are refreshed.
    auto Self = P->ExtractRow(FIndex);
    G->InsertRow(P->FIndex + 1, std::move(Self));
    if (P->RowCount() == 0)
        G->InternalDeleteRow(P->FIndex);
    else
        P->KindsChanged();
}

void TFilterRow::MoveRight() {
    TFilterBracket *P = FParentBracket;
    if (!P)
        return;
    const int I = FIndex;
    // The row joins the bracket just before it as that bracket's last row, or else a new bracket
    // made at its old position wraps it: in A, B, C with B a condition, moving C puts it alone in
    // a new bracket at index 2.
    TFilterRow *Before = I > 0 ? P->GetRow(I - 1) : nullptr;
    auto Self = P->ExtractRow(I);
    if (Before && Before->RowType() == frtBracket)
        static_cast<TFilterBracket *>(Before)->AddRow(std::move(Self));
    else
        P->InsertNewBracket(I)->AddRow(std::move(Self));
}

void TFilterRow::KindsChanged() {
    // Kinds start at the brackets right under the root; those within inherit theirs.
    TFilterRow *Top = this;
    // Climbs to the ancestor just under the root, whose kind decides those within.
    while (Top->FParentBracket && !Top->FParentBracket->IsRoot())
        Top = Top->FParentBracket;
    Top->FollowBracketKind();
    // The row itself is refreshed too, as its ancestor's kind may not have changed.
    if (Top != this)
        FollowBracketKind();
}

QString TFilterRow::RowText() const {
    QString S;
    // Each shown caption is preceded by a space, so the text starts with one; a hidden
    // logical-operator word is left out.
    for (const int Slot : ScreenOrder) {
        const TRowWord *W = Word(Slot);
        if (!W || (Slot == wdLogOp && !W->Shown))
            continue;
        const QString Caption = W->ShownCaption();
        if (!Caption.isEmpty())
            S += u' ' + Caption;
    }
    return S;
}

void TFilterRow::BeforeDropLabel(int Slot) {
    // Open edits close before the word drops, and the row becomes current with the slot's control
    // before the frame is hidden.
    FQueryPanel->CloseEdits(true);
    WordDropping(Slot);
    FQueryPanel->SetCurrentRow(this);
    FCurrentControlIndex = ControlOfSlot(Slot);
    FQueryPanel->SetShowFrame(false);
    Repaint();
}

void TFilterRow::AfterDropUpLabel(int Slot, bool Accepted, const QString &AValue, int ItemIndex) {
    TQueryPanelCore *Panel = FQueryPanel;
    if (Accepted) {
        Panel->FocusPanel();
        // The choice may free this row (a handler clearing the panel): only the panel is used
        // afterwards.
        WordChosen(Slot, AValue, ItemIndex);
        Panel->QueryChanged();
    }
    // The frame comes back whether or not the choice was accepted.
    Panel->SetShowFrame(true);
}

// The choice goes to the bracket whose link type the word shows; a cancel changes nothing.
void TFilterRow::LogOpLabelDropUp(int ItemIndex, bool Accepted) {
    TFilterBracket *B = LogOpBracket();
    // Only items 0 (fltAll) and 1 (fltAny) are accepted.
    if (!Accepted || !B || ItemIndex < 0 || ItemIndex > 1)
        return;
    TQueryPanelCore *Panel = FQueryPanel;
    B->SetLinkType(ItemIndex == 1 ? fltAny : fltAll);
    Panel->QueryChanged();
}

// Brackets

TFilterBracket::TFilterBracket(TQueryPanelCore *AQuerPnl, TFilterBracket *AParentBracket)
    : TFilterRow(AQuerPnl, AParentBracket, frtBracket), FLinkType(AQuerPnl->DefaultLinkType()) {
    // A new bracket is neither shown nor placed: its words are all that its link type changes.
    SetTitleWords(AQuerPnl->BracketTitleWords());
    // Most brackets hold a few rows: one block for them.
    FRows.reserve(4);
}

TFilterBracket::~TFilterBracket() {
    // Clearing the rows also tells the panel that the query changed.
    ClearRows();
}

std::array<QString, 2> TFilterBracket::TitleWords(const QString &Title, int ErrCode) {
    // Splits the title at its first '@': "Match @ of the following" gives {"Match", "of the
    // following"}; with no '@' it raises the error code, whose message is the filter-title one for
    // code 4.
    const qsizetype At = Title.indexOf(u'@');
    if (At < 0)
        throw EYQueryPanelError(ErrCode, ErrCode == 4 ? QStringLiteral("Invalid filter title")
                                                      : QStringLiteral("Invalid string format"));
    return {QStringView(Title).left(At).trimmed().toString(),
            QStringView(Title).mid(At + 1).trimmed().toString()};
}

void TFilterBracket::SetTitle(const QString &Title, int ErrCode) {
    SetTitleWords(TitleWords(Title, ErrCode));
}

void TFilterBracket::SetTitleWords(const std::array<QString, 2> &Words) {
    // The field slot holds the text before '@', the operator slot the link-type popup, and value 1
    // the text after.
    NewFixedWord(wdField).Caption = Words[0];
    WordChanged(wdField);
    TRowWord &Link = NewFixedWord(wdOperator);
    Link.Kind = wkPopup;
    Link.Color = FQueryPanel->Appearance()->BoolOpColor();
    WordChanged(wdOperator);
    // The operator word must exist before its items and value are filled.
    FillLinkTypes();
    TRowWord After;
    After.Caption = Words[1];
    SetWord(wdValue1, std::move(After));
}

void TFilterBracket::FillLinkTypes() {
    TRowWord *W = Word(wdOperator);
    // The list always shows the panel's items for link types.
    W->SetItems(FQueryPanel->LinkTypeItems());
    // A link type not offered shows by its title all the same.
    W->SetValue(FQueryPanel->LinkTypeTitle(FLinkType));
    WordChanged(wdOperator);
}

void TFilterBracket::SetLinkType(TFilterLinkType Value) {
    FLinkType = Value;
    FillLinkTypes();
    // For a bracket this also updates the labels of its direct rows, which then are placed again.
    UpdateLogOpLabel();
    PlaceRow();
    for (const auto &Row : FRows)
        Row->PlaceRow();
    Repaint();
}

TFilterRow *TFilterBracket::GetRow(int Index) const {
    // Indexes outside 0 to RowCount - 1 raise EListError.
    if (Index < 0 || Index >= RowCount())
        throw EListError::OutOfBounds(Index);
    return FRows[Index].get();
}

int TFilterBracket::IndexOf(const TFilterRow *ARow) const {
    // Checks the row's own parent and index instead of searching, and gives -1 for a row held
    // elsewhere.
    return ARow && ARow->FParentBracket == this && ARow->FIndex < RowCount() &&
                   FRows[ARow->FIndex].get() == ARow
               ? ARow->FIndex
               : -1;
}

int TFilterBracket::InsertRow(int Index, std::unique_ptr<TFilterRow> ARow) {
    if (Index < 0 || Index > RowCount())
        throw EListError::OutOfBounds(Index);
    TFilterRow *Row = ARow.get();
    // Rows from Index on freeze their identifiers before they shift.
    for (int i = Index; i < RowCount(); ++i)
        FRows[i]->LeavePlace();
    // The inserted row's own rows freeze theirs from its old identifier before its identifier is
    // set to be derived from the new place.
    Row->KeepInnerIDs();
    Row->FParentBracket = this;
    FRows.insert(FRows.begin() + Index, std::move(ARow));
    for (int i = Index; i < RowCount(); ++i)
        FRows[i]->FIndex = i;
    Row->FPlaceID = true;
    FQueryPanel->RowInserted(Row);
    Row->KindsChanged();
    FQueryPanel->QueryChanged();
    return Index;
}

QString TFilterBracket::ChildRowID(int Index) const {
    char Number[16];
    // Writes Index + 1 in decimal, which fits the 16-byte buffer for any int: a bracket "2." with
    // index 0 gives "2.1.".
    const qsizetype Digits = std::to_chars(Number, Number + sizeof Number, Index + 1).ptr - Number;
    const QString &Own = RowID();
    QString ID(Own.size() + Digits + 1, Qt::Uninitialized);
    QChar *Out = std::copy(Own.cbegin(), Own.cend(), ID.data());
    for (qsizetype I = 0; I < Digits; ++I)
        *Out++ = QLatin1Char(Number[I]);
    *Out = u'.';
    return ID;
}

std::unique_ptr<TFilterRow> TFilterBracket::ExtractRow(int Index) {
    return TakeRow(Index, false);
}

std::unique_ptr<TFilterRow> TFilterBracket::TakeRow(int Index, bool Freed) {
    // Validates the index by raising EListError when it is out of range.
    GetRow(Index);
    // The rows after the one taken freeze their identifiers, then it does; a freed row just drops
    // its pending one.
    for (int i = Index + 1; i < RowCount(); ++i)
        FRows[i]->LeavePlace();
    FRows[Index]->LeavePlace(Freed);
    auto Row = std::move(FRows[Index]);
    FRows.erase(FRows.begin() + Index);
    for (int i = Index; i < RowCount(); ++i)
        FRows[i]->FIndex = i;
    return Row;
}

template <class T> T *TFilterBracket::InsertNew(int Index, std::unique_ptr<T> Row) {
    // A negative index raises here; one past the end raises in InsertRow.
    if (Index < 0)
        throw EListError::OutOfBounds(Index);
    T *Result = Row.get();
    InsertRow(Index, std::move(Row));
    return Result;
}

TFilterBracket *TFilterBracket::InsertNewBracket(int Index) {
    if (Index < 0 || Index > RowCount())
        throw EListError::OutOfBounds(Index);
    return InsertNew(Index, std::make_unique<TFilterBracket>(FQueryPanel, this));
}

int TFilterBracket::IndexForNewRow(int RowNum) const {
    // Before the first row's number gives 0, after the last gives RowCount, else only an exact
    // match gives its position: with numbers 3, 4, 7, RowNum 2 gives 0, 9 gives 3, 4 gives 1, and
    // 5 gives -1.
    if (FRows.empty() || RowNum < FRows.front()->RowNum())
        return 0;
    if (RowNum > FRows.back()->RowNum())
        return RowCount();
    // Numbers grow in display order, so the rows of a bracket are sorted by them.
    const auto It = std::lower_bound(FRows.begin(), FRows.end(), RowNum,
                                     [](const auto &R, int Num) { return R->RowNum() < Num; });
    return It == FRows.end() || (*It)->RowNum() != RowNum ? -1
                                                          : static_cast<int>(It - FRows.begin());
}

// Each finds the position before it makes the row, so a miss creates nothing.
TFilterBracket *TFilterBracket::InsertNewBracketByNum(int RowNum) {
    const int Index = IndexForNewRow(RowNum);
    // A miss raises EListError with the index -1.
    return Index < 0 ? throw EListError::OutOfBounds(Index) : InsertNewBracket(Index);
}

TSimpleCond *TFilterBracket::InsertSimpleCondByNum(int RowNum) {
    const int Index = IndexForNewRow(RowNum);
    if (Index < 0)
        throw EListError::OutOfBounds(Index);
    return InsertNew(Index, std::make_unique<TSimpleCond>(FQueryPanel, this));
}

TSimpleCond *TFilterBracket::AddCond(TDSField *Field, TDSOperator *Operator) {
    return InsertNew(RowCount(), std::make_unique<TSimpleCond>(FQueryPanel, this, Field, Operator));
}

TCustomCond *TFilterBracket::InsertCustomCondByNum(int RowNum, TDSCondition *DSCondition) {
    const int Index = IndexForNewRow(RowNum);
    if (Index < 0)
        throw EListError::OutOfBounds(Index);
    return InsertNew(Index, std::make_unique<TCustomCond>(FQueryPanel, this, DSCondition));
}

TCustomCond *TFilterBracket::AddCustomCond(TDSCondition *DSCondition) {
    return InsertNew(RowCount(), std::make_unique<TCustomCond>(FQueryPanel, this, DSCondition));
}

void TFilterBracket::InternalDeleteRow(int Index) {
    // The row leaves the list before it is freed, so nothing it triggers finds it there.
    TakeRow(Index, true).reset();
    TFilterBracket *Parent = ParentBracket();
    if (Parent && FRows.empty() &&
        FQueryPanel->Appearance()->Options().Contains(aoNonEmptyBrackets))
        Parent->InternalDeleteRow(FIndex);
    else
        KindsChanged();
}

void TFilterBracket::DeleteRow(int Index) {
    // The panel is held first because the deletion may free this bracket.
    TQueryPanelCore *Panel = FQueryPanel;
    InternalDeleteRow(Index);
    Panel->QueryChanged();
}

void TFilterBracket::ClearRows() {
    while (!FRows.empty())
        TakeRow(RowCount() - 1, true).reset();
    FQueryPanel->QueryChanged();
}

TFilterRow *TFilterBracket::RowByID(const QString &ARowID) const {
    // Reads one number per level: "2.1" gives the second row, then the first row inside it; a
    // trailing dot as in "2.1." leaves an empty rest and ends there. A part that is no integer,
    // including an empty one, raises EConvertError; a number past the end gives null, and one
    // below 1 raises in GetRow.
    const qsizetype Dot = ARowID.indexOf(u'.');
    const QString Head = Dot < 0 ? ARowID : ARowID.left(Dot);
    const QString Rest = Dot < 0 ? QString() : ARowID.mid(Dot + 1);
    bool Ok = false;
    const int N = Head.toInt(&Ok);
    if (!Ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(Head));
    if (N > RowCount())
        return nullptr;
    TFilterRow *Row = GetRow(N - 1);
    if (Rest.isEmpty())
        return Row;
    return Row->RowType() == frtBracket ? static_cast<TFilterBracket *>(Row)->RowByID(Rest)
                                        : nullptr;
}

TFilterCond *TFilterBracket::GetFirstCondition() const {
    // Depth first in display order: the first condition, looking into brackets as they come.
    for (const auto &Row : FRows) {
        if (Row->RowType() != frtBracket)
            return static_cast<TFilterCond *>(Row.get());
        if (TFilterCond *C = static_cast<TFilterBracket *>(Row.get())->GetFirstCondition())
            return C;
    }
    return nullptr;
}

int TFilterBracket::LastRowNum() const {
    // An empty bracket's last number is its own.
    return FRows.empty() ? RowNum() : LastRow()->RowNum();
}

void TFilterBracket::EnabledChanged() {
    {
        // While this bracket sets its rows, their own CheckIfAllDisabled calls return at once
        // instead of acting back on it.
        TFlagGuard Guard(FEnabledChanging, true);
        TFilterRow::EnabledChanged();
        if (FProcessChildren)
            for (const auto &Row : FRows)
                Row->SetEnabled(Enabled());
    }
    // The parent then follows whether any of its rows is enabled.
    if (ParentBracket())
        ParentBracket()->CheckIfAllDisabled();
}

void TFilterBracket::CheckIfAllDisabled() {
    if (FEnabledChanging)
        return;
    // The bracket follows its rows: enabled with none enabled turns it off, disabled with one
    // enabled turns it on, and its rows are then not set in turn.
    TFlagGuard Guard(FProcessChildren, false);
    const bool AnyEnabled =
        std::any_of(FRows.begin(), FRows.end(), [](const auto &R) { return R->Enabled(); });
    if (Enabled() && !AnyEnabled)
        SetEnabled(false);
    else if (!Enabled() && AnyEnabled)
        SetEnabled(true);
}

// The kind with Count rows, the first row held standing first. A bracket takes its parent's kind
// where that is set (not 0); otherwise a bracket below the first level has kind 1, and one on
// the first level the kind of its first row. Worked out from the top down, the first bracket
// whose kind is set deciding for all below it: without recursion, and in a tree of its own
// identifiers at the first or second bracket from the top.
int TFilterBracket::KindOfRows(int Count) const {
    int Depth = 0;
    for (const TFilterBracket *B = this; !B->IsRoot(); B = B->ParentBracket())
        ++Depth;
    // Brackets are tried from the one just under the root down to this one; the first whose
    // identifier is deeper than level 1 gives 1, and the first with more than one row gives 2 when
    // its first row is a having row, else 1.
    for (int Level = Depth; Level > 0; --Level) {
        const TFilterBracket *B = this;
        for (int Up = 1; Up < Level; ++Up)
            B = B->ParentBracket();
        if (B->RowLevel() > 1)
            return 1;
        const int Rows = B == this ? Count : B->RowCount();
        if (Rows > 1 && !B->FRows.empty())
            return B->FRows.front()->IsHavingRow() ? 2 : 1;
    }
    return 0;
}

// Only a bracket whose kind changed fills its rows' lists again, so a row added to a long
// bracket costs the same as one added to a short one.
void TFilterBracket::FollowBracketKind() {
    const int Kind = GetBracketKind();
    // An unchanged kind stops here, so rows below are not visited.
    if (Kind == FFieldsKind)
        return;
    FFieldsKind = Kind;
    for (const auto &Row : FRows)
        Row->FollowBracketKind();
}

bool TFilterBracket::GetIsHavingRow() const {
    // The first condition decides; rows inside inner brackets are not looked at.
    for (const auto &Row : FRows)
        if (Row->RowType() != frtBracket)
            return Row->IsHavingRow();
    return false;
}

void TFilterBracket::UpdateLogOpLabel() {
    // The bracket's own word, then each direct row's, which for inner brackets goes on downwards.
    TFilterRow::UpdateLogOpLabel();
    for (const auto &Row : FRows)
        Row->UpdateLogOpLabel();
}

void TFilterBracket::RefreshValueEditors() {
    for (const auto &Row : FRows) {
        if (Row->RowType() == frtBracket)
            static_cast<TFilterBracket *>(Row.get())->RefreshValueEditors();
        else if (Row->RowType() == frtSimpleCondition)
            static_cast<TSimpleCond *>(Row.get())->RefreshValueEditor();
    }
}

void TFilterBracket::RefreshParamValueEditors(TFilterRow *Row, const QString &ParamName) {
    // Only conditions whose field has an SQL value editor that uses the parameter refresh their
    // editors, throughout the tree.
    for (const auto &R : FRows) {
        if (R->RowType() == frtBracket) {
            static_cast<TFilterBracket *>(R.get())->RefreshParamValueEditors(Row, ParamName);
            continue;
        }
        if (R->RowType() != frtSimpleCondition)
            continue;
        auto *Cond = static_cast<TSimpleCond *>(R.get());
        const TDSField *F = Cond->Field();
        const auto *Editor = F ? dynamic_cast<const TDSSQLEditor *>(F->ValueEditor()) : nullptr;
        if (Editor && Editor->HasParameter(ParamName))
            Cond->RefreshValueEditor();
    }
}

void TFilterBracket::WordChosen(int Slot, const QString &, int ItemIndex) {
    // The item index points into the offered link types; other slots and indexes out of range
    // change nothing.
    const auto Offered = FQueryPanel->OfferedLinkTypes();
    if (Slot == wdOperator && ItemIndex >= 0 && ItemIndex < static_cast<int>(Offered.size()))
        SetLinkType(Offered[ItemIndex]);
}

} // namespace zv

// The current word of a row and the keyboard's steps between words, closing editors, the
// handlers of value words, and the panel's moves of the current row.
#include "querybuilder/yquerpnl_conds.h"
#include "querybuilder/yquerpnl_core.h"

namespace zv {

// Word numbers

int TFilterRow::SlotOfControl(int N) {
    switch (N) {
    case 4:
        return wdSeparator;
    case 5:
        return wdValue2;
    case 1:
    case 2:
    case 3:
    case 9:
        return N;
    default:
        return 0;
    }
}

int TFilterRow::ControlOfSlot(int Slot) {
    return SlotOfControl(Slot); // the mapping swaps 4 and 5, so it is its own inverse
}

TRowWord *TFilterRow::GetRowControl(int N) {
    // For N outside 1 to 10, FirstCurControl first makes the first drop-down word current, and its
    // number is then used instead.
    if (N <= 0 || N > 10) {
        FirstCurControl();
        N = FCurrentControlIndex;
    }
    return Word(SlotOfControl(N));
}

bool TFilterRow::FirstCurControl() {
    // Numbers are tried from 1 upward. The first one whose word is a drop-down becomes current.
    // The result tells whether that changed the index. With no drop-down word at all, the index
    // stays as it was and the result is false.
    for (int N = 1; N <= 9; ++N)
        if (const TRowWord *W = Word(SlotOfControl(N)); W && W->IsDropDown()) {
            const bool Changed = N != FCurrentControlIndex;
            FCurrentControlIndex = N;
            return Changed;
        }
    return false;
}

bool TFilterRow::NextCurControl() {
    for (int N = FCurrentControlIndex + 1; N <= 9; ++N) {
        const TRowWord *W = Word(SlotOfControl(N));
        // Stepping forward needs the row to be visible. Number 9 counts only when its word is
        // shown, so a hidden last word ends the walk.
        if (W && W->IsDropDown() && FVisible && (N != 9 || W->Shown)) {
            FCurrentControlIndex = N;
            return true;
        }
    }
    return false;
}

bool TFilterRow::PrevCurControl() {
    // Clamping to 10 means an index beyond the range starts the search at 9. Example: from index 3
    // the loop tries 2, then 1, and then 0, which falls back to the first word.
    for (int N = std::min(FCurrentControlIndex, 10) - 1; N >= 0; --N) {
        if (N == 0) {
            // Number 0 stands for the first word: stepping back from it stays there.
            const int Old = FCurrentControlIndex;
            FirstCurControl();
            return FCurrentControlIndex != Old;
        }
        if (const TRowWord *W = Word(SlotOfControl(N)); W && W->IsDropDown()) {
            FCurrentControlIndex = N;
            return true;
        }
    }
    return false;
}

int TFilterRow::GetControlIndex(const TRowWord *W) const {
    // -1 when W is null, is not a drop-down, or is not a word of this row.
    for (int N = 1; N <= 9; ++N)
        if (W && W->IsDropDown() && Word(SlotOfControl(N)) == W)
            return N;
    return -1;
}

void TFilterRow::CloseEdit(bool Accept) {
    if (FView)
        FView->CloseEdit(Accept);
}

void TFilterBracket::CloseEdit(bool Accept) {
    TFilterRow::CloseEdit(Accept);
    // A closing editor may change the tree: the rows are visited by liveness. Only a row with
    // controls (its button comes first) has an editor to close, or a bracket for the rows
    // inside it.
    std::vector<std::pair<std::weak_ptr<char>, TFilterRow *>> Rows;
    // The rows are gathered first and visited afterwards. Each one carries a weak pointer from
    // Liveness, so a row destroyed while an earlier row's editor closed is skipped instead of
    // being touched.
    for (const auto &Row : FRows)
        if (Row->RowType() == frtBracket || (Row->View() && Row->View()->Control(0)))
            Rows.emplace_back(Row->Liveness(), Row.get());
    for (const auto &[Alive, Row] : Rows)
        if (!Alive.expired())
            Row->CloseEdit(Accept);
}

// Value words

void TFilterCond::ValueRightClick(int Slot) {
    // The clicked word becomes the current control before the row becomes the panel's current row.
    // The repaint then draws both.
    SetCurrentControlIndex(ControlOfSlot(Slot));
    FQueryPanel->SetCurrentRow(this);
    Repaint();
}

void TFilterCond::EditDblClick(int Slot, QString &Value) {
    // Value is passed by reference, so the handler may rewrite it in place. The second value word
    // is reported as 2 and any other slot as 1.
    if (const auto &Handler = FQueryPanel->OnValueDblClick())
        Handler(this, Slot == wdValue2 ? 2 : 1, Value);
}

void TFilterCond::CustomDropDownHandler(int Slot, QString &Value, bool &Accept) {
    const auto &Handler = FQueryPanel->OnCustomValue();
    if (!Handler)
        return;
    const QString Before = Value;
    Handler(this, Slot == wdValue2 ? 2 : 1, Value);
    // Accept is true only when the handler changed the text. Returning it unchanged counts as a
    // cancel.
    Accept = Value != Before;
}

void TFilterCond::SubQueryAccepted(const QString &SQLText, const QString &QueryText) {
    SetCaption(1, FQueryPanel->GetTitle(QStringLiteral("ttlSubQueryCaption")));
    const TSubQueryHint Hint = FQueryPanel->SubQueryHint();
    // The panel's setting chooses whether the hint shows the query text, the SQL, or nothing.
    SetHint(1, Hint == sqhText ? QueryText : Hint == sqhSQL ? SQLText : QString());
}

void TFilterCond::RunSubQueryEditor(QString &Value, bool &Accept) {
    QString QueryText;
    // Liveness is taken before the editor runs, because the editor may destroy this condition.
    // Once it has expired, no member may be touched.
    const auto Alive = Liveness();
    const bool Taken =
        FQueryPanel->EditSubQuery(FSubQuery, Value, QueryText, FSubQueryOptions, this);
    if (Alive.expired() || !Taken) {
        Accept = false;
        return;
    }
    // Each CR LF becomes two spaces, so the value stays on one line. A lone LF is left as it is.
    Value.replace(QStringLiteral("\r\n"), QStringLiteral("  "));
    SubQueryAccepted(Value, QueryText);
    Accept = true;
}

void TSimpleCond::RunSubQueryEditor(QString &Value, bool &Accept) {
    const auto &Handler = FQueryPanel->OnCustomValue();
    // The subquery editor is used unless a custom-value handler is set and the field's edit type
    // is etCustom.
    if (!Handler || !FField || FField->EditType() != etCustom) {
        TFilterCond::RunSubQueryEditor(Value, Accept);
        return;
    }
    QString Text = Value;
    const auto Alive = Liveness();
    Handler(this, 1, Text);
    if (Alive.expired()) {
        Accept = false;
        return;
    }
    Text.replace(QStringLiteral("\r\n"), QStringLiteral("  "));
    // Unchanged text stores nothing and leaves Value as it was.
    Accept = Text != Value;
    if (!Accept)
        return;
    Value = Text;
    QString QueryText;
    try {
        // If ProcessSubQuery throws a std::exception, the text is still accepted, but FSubQuery
        // and the query text are cleared.
        FQueryPanel->ProcessSubQuery(Text, FSubQuery, QueryText);
    } catch (const std::exception &) {
        // The value stands without a stored form.
        FSubQuery.clear();
        QueryText.clear();
    }
    SubQueryAccepted(Text, QueryText);
}

// The panel's side

void TQueryPanelCore::SetShowFrame(bool Value) {
    // Only a real change repaints, and only the current row, the one the frame is drawn around.
    if (Value == FShowFrame)
        return;
    FShowFrame = Value;
    if (FCurrentRow)
        FCurrentRow->Repaint();
}

void TQueryPanelCore::CloseEdits(bool Accept) {
    // Until the row views are made there are no editors, so the call does nothing.
    if (FFilter && FRowViewsMade)
        CloseRowEditors(Accept);
}

void TQueryPanelCore::CloseRowEditors(bool Accept) {
    FFilter->CloseEdit(Accept);
}

void TQueryPanelCore::RowNumChanged(TFilterRow *Row, int Old) {
    // The old slot is cleared only while it still points to this row, so a row that has already
    // taken that number keeps it. The vector grows padded with nullptr. A negative number leaves
    // the row out.
    if (Old >= 0 && Old < static_cast<int>(FRowsByNum.size()) && FRowsByNum[Old] == Row)
        FRowsByNum[Old] = nullptr;
    const int N = Row->RowNum();
    if (N < 0)
        return;
    if (N >= static_cast<int>(FRowsByNum.size()))
        FRowsByNum.resize(N + 1, nullptr);
    FRowsByNum[N] = Row;
}

void TQueryPanelCore::IncCurRow() {
    const TFilterRow *Last = GetLastRow();
    // The current row stops at the last row, but the frame is shown even when it did not move.
    if (FCurrentRow && Last && FCurrentRow->RowNum() < Last->RowNum())
        SetCurrentRowNum(FCurrentRow->RowNum() + 1);
    SetShowFrame(true);
}

void TQueryPanelCore::DecCurRow() {
    if (FCurrentRow && FCurrentRow->RowNum() > 0)
        SetCurrentRowNum(FCurrentRow->RowNum() - 1);
    SetShowFrame(true);
}

namespace {

// The last row of Row's subtree in display order.
TFilterRow *LastInSubtree(TFilterRow *Row) {
    // The walk goes down through each bracket's last row. An empty bracket counts as its own last
    // row.
    while (Row->RowType() == frtBracket && static_cast<TFilterBracket *>(Row)->LastRow())
        Row = static_cast<TFilterBracket *>(Row)->LastRow();
    return Row;
}

} // namespace

// Two neighbours changed places: only the rows of their two subtrees take new numbers,
// identifiers and places, so a move costs the same anywhere in a long query.
void TQueryPanelCore::RowMoved(TFilterRow *Row, TFilterRow *First, TFilterRow *Last) {
    // The swapped pair sits at From and From + 1 in their bracket. Both take the identifier of
    // their position, and a bracket renumbers the rows inside it.
    TFilterBracket *Bracket = First->ParentBracket();
    const int From = First->RowIndex();
    for (const int i : {From, From + 1}) {
        TFilterRow *R = Bracket->GetRow(i);
        R->SetRowID(Bracket->ChildRowID(i));
        if (R->RowType() == frtBracket)
            RenumberRows(static_cast<TFilterBracket *>(R));
    }
    const TFilterRow *Prev = PrevInDisplay(First);
    // Numbering goes on from the row displayed before First. Example: if that row is 4, First gets
    // 5 and each following row up to Last gets the next number.
    int N = Prev->IsRoot() ? RootRowNum() + 1 : Prev->RowNum() + 1;
    for (TFilterRow *R = First;; R = NextInDisplay(R)) {
        R->SetRowNum(N++);
        if (R == Last)
            break;
    }
    for (const int i : {From, From + 1})
        Bracket->GetRow(i)->UpdateLogOpLabel();
    RowsPlaced();
    SetCurrentRow(Row);
    Row->Repaint();
    QueryChanged();
}

void TQueryPanelCore::RowMovedFar(TFilterRow *Row, TFilterBracket *Renumber) {
    RenumberRows(Renumber);
    ShowAllRows();
    FFilter->UpdateLogOpLabel();
    SetCurrentRow(Row);
    Row->Repaint();
    QueryChanged();
}

void TQueryPanelCore::MoveCurRowUp() {
    TFilterRow *Row = FCurrentRow;
    if (!Row || Row->IsRoot() || Row->RowIndex() == 0)
        return;
    // The current row is cleared before the move, and RowMoved sets it again afterwards.
    SetCurrentRow(nullptr);
    Row->MoveUp();
    // After MoveUp the row sits at the pair's first index. The renumbered range runs to the end of
    // the subtree of the former predecessor, which now follows it.
    RowMoved(Row, Row, LastInSubtree(Row->ParentBracket()->GetRow(Row->RowIndex() + 1)));
}

void TQueryPanelCore::MoveCurRowDown() {
    TFilterRow *Row = FCurrentRow;
    if (!Row || Row->IsRoot() || Row->RowIndex() >= Row->ParentBracket()->RowCount() - 1)
        return;
    SetCurrentRow(nullptr);
    Row->MoveDown();
    // After MoveDown the former successor is at index - 1 and opens the range, which ends at the
    // end of Row's own subtree.
    RowMoved(Row, Row->ParentBracket()->GetRow(Row->RowIndex() - 1), LastInSubtree(Row));
}

void TQueryPanelCore::MoveCurRowLeft() {
    TFilterRow *Row = FCurrentRow;
    // A row of level below 2 is not moved left.
    if (!Row || Row->IsRoot() || Row->RowLevel() < 2)
        return;
    SetCurrentRow(nullptr);
    Row->MoveLeft();
    // After MoveLeft, the bracket the row now sits in is renumbered and every row is shown again.
    RowMovedFar(Row, Row->ParentBracket());
}

void TQueryPanelCore::MoveCurRowRight() {
    TFilterRow *Row = FCurrentRow;
    if (!Row || Row->RowLevel() < 1)
        return;
    // The old parent is kept before MoveRight changes the row's bracket, because renumbering
    // starts from it.
    TFilterBracket *Old = Row->ParentBracket();
    SetCurrentRow(nullptr);
    Row->MoveRight();
    RowMovedFar(Row, Old);
}

} // namespace zv

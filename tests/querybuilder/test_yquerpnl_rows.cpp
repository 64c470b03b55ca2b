// The row tree of the query panel without widgets: numbering, identifiers, inserting,
// deleting, moving, enabled state and bracket kinds.
#include "panelfixture.h"

using namespace zv;

namespace {

// Each test gets a fresh model and panel; SetUp points the panel at the model's structure and
// makes it active before any test adds a row.
class TRowTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Panel.SetDbStruct(&M.Model);
        Panel.SetActive(true);
    }
    TFilterBracket *Root() { return Panel.Root(); }
    // O is a local copy of the option set, so the changed flag reaches the panel only through the
    // SetOptions call that writes the whole set back.
    void SetOption(TQPAppearanceOption Option, bool On) {
        TQPAppearanceOptions O = Panel.Appearance()->Options();
        On ? O.Include(Option) : O.Exclude(Option);
        Panel.Appearance()->SetOptions(O);
    }
    // "id:num" of every row in display order, the root first.
    QStringList Shape() {
        QStringList S;
        // The walk starts at the root and ends when NextInDisplay returns null, so the list holds
        // the root and every nested row in the order shown.
        for (TFilterRow *R = Root(); R; R = TQueryPanelCore::NextInDisplay(R))
            S << R->RowID() + u':' + QString::number(R->RowNum());
        return S;
    }

    // M is declared before Panel, so the model is built first and destroyed last, and it outlives
    // the panel that holds a pointer into it.
    TPanelModel M;
    TQueryPanelCore Panel;
};

// Trace: a condition (1.), a bracket (2.) holding its own first condition (2.1.) and the added one
// (2.2.), then a last condition (3.). RowNum counts 0 to 5 down the display, with the root at 0.
TEST_F(TRowTreeTest, NumbersAndIdentifiersFollowTheTree) {
    Panel.AddCondition(Root());
    TFilterBracket *B = Panel.AddBracket(Root());
    Panel.AddCondition(B);
    Panel.AddCondition(Root());
    // aoNonEmptyBrackets (a default) put a condition into the new bracket.
    EXPECT_EQ(Shape(), QStringList({":0", "1.:1", "2.:2", "2.1.:3", "2.2.:4", "3.:5"}));
    EXPECT_EQ(B->RowLevel(), 1);
    EXPECT_EQ(B->GetRow(1)->RowLevel(), 2);
    // The last AddCondition made the third root row current.
    EXPECT_EQ(Panel.CurrentRow(), Root()->GetRow(2));
}

TEST_F(TRowTreeTest, HiddenRootTakesNoNumberInEitherWalk) {
    // ClearRows runs on each pass so the second pass starts from an empty root. A hidden root gets
    // -1 and its first child 0; a shown root gets 0 and its first child 1. PlaceAllRows and
    // ShowAllRows must both keep that numbering.
    for (const bool Hidden : {false, true}) {
        SetOption(aoHideRootRow, Hidden);
        Panel.ClearRows();
        Panel.AddCondition(Root());
        Panel.AddCondition(Root());
        const int First = Hidden ? 0 : 1;
        EXPECT_EQ(Root()->RowNum(), Hidden ? -1 : 0);
        EXPECT_EQ(Root()->GetRow(0)->RowNum(), First);
        Panel.PlaceAllRows();
        EXPECT_EQ(Root()->GetRow(0)->RowNum(), First);
        Panel.ShowAllRows();
        EXPECT_EQ(Root()->GetRow(1)->RowNum(), First + 1);
        EXPECT_EQ(Root()->Visible(), !Hidden);
    }
}

// After these calls B holds row 3 at index 0 and row 4 at index 1.
TEST_F(TRowTreeTest, InsertByNumberFindsThePlaceFirst) {
    Panel.AddCondition(Root());                   // 1
    TFilterBracket *B = Panel.AddBracket(Root()); // 2, with 3 inside
    Panel.AddCondition(B);                        // 4
    Panel.AddCondition(Root());                   // 5
    struct {
        int RowNum;
        int Index; // -1: a miss
    } Cases[] = {{0, 0}, {3, 0}, {4, 1}, {9, 2}};
    for (const auto &C : Cases)
        EXPECT_EQ(B->IndexForNewRow(C.RowNum), C.Index) << C.RowNum;
    TFilterBracket *Outer = Root();
    // Row 3 sits inside B and not directly under the root, so the root finds no index for it. Both
    // insert calls then throw EListError and add nothing.
    EXPECT_EQ(Outer->IndexForNewRow(3), -1);
    const int Before = Outer->RowCount();
    EXPECT_THROW(Outer->InsertSimpleCondByNum(3), EListError);
    EXPECT_THROW(Outer->InsertNewBracketByNum(3), EListError);
    EXPECT_EQ(Outer->RowCount(), Before);
    // Number 4 maps to index 1 in B, so the insert puts the new row between B's two rows.
    EXPECT_NE(B->InsertSimpleCondByNum(4), nullptr);
    EXPECT_EQ(B->RowCount(), 3);
}

TEST_F(TRowTreeTest, RowByID) {
    Panel.AddCondition(Root());
    TFilterBracket *B = Panel.AddBracket(Root());
    Panel.AddCondition(B);
    struct {
        const char *ID;
        const TFilterRow *Row;
    } Cases[] = {{"1.", Root()->GetRow(0)}, {"2.", B},         {"2.1.", B->GetRow(0)},
                 {"2.2.", B->GetRow(1)},    {"1.1.", nullptr}, {"5.", nullptr},
                 {"2.3.", nullptr}};
    for (const auto &C : Cases)
        EXPECT_EQ(Root()->RowByID(C.ID), C.Row) << C.ID;
    // A part that is not a number throws EConvertError, while "0." parses but names no row and
    // throws EListError.
    EXPECT_THROW(Root()->RowByID("x."), EConvertError);
    EXPECT_THROW(Root()->RowByID("0."), EListError);
}

TEST_F(TRowTreeTest, EmptyBracketsCascadeOnlyWithTheOption) {
    for (const bool NonEmpty : {true, false}) {
        // The option is switched on for building so that each new bracket gets a first condition.
        // Outer then holds its condition and Inner, and Inner holds its own condition.
        SetOption(aoNonEmptyBrackets, true);
        Panel.ClearRows();
        TFilterBracket *Outer = Panel.AddBracket(Root());
        TFilterBracket *Inner = Panel.AddBracket(Outer);
        Outer->DeleteRow(0); // the outer bracket's own first condition
        ASSERT_EQ(Outer->RowCount(), 1);
        SetOption(aoNonEmptyBrackets, NonEmpty);
        // Inner's last condition goes. With the option on, Inner is left empty and is removed,
        // which empties Outer, so Outer goes too and the root ends with 0 rows. With the option
        // off, both brackets stay and the root keeps 1.
        Panel.DeleteRow(Inner->GetRow(0));
        EXPECT_EQ(Root()->RowCount(), NonEmpty ? 0 : 1) << NonEmpty;
        // After the cascade the current row is either null or a row in rsNormal state.
        EXPECT_EQ(Panel.CurrentRow() == nullptr || Panel.CurrentRow()->RowState() == rsNormal,
                  true);
    }
}

TEST_F(TRowTreeTest, DeletingTheCurrentRowChoosesASurvivor) {
    TSimpleCond *A = Panel.AddCondition(Root());
    TSimpleCond *B = Panel.AddCondition(Root());
    TSimpleCond *C = Panel.AddCondition(Root());
    Panel.SetCurrentRow(B);
    // B is the current row; when it is deleted, the row after it becomes current. C has no row
    // after it, so deleting C falls back to A, the row before.
    Panel.DeleteRow(B);
    EXPECT_EQ(Panel.CurrentRow(), C);
    Panel.DeleteRow(C);
    EXPECT_EQ(Panel.CurrentRow(), A);
    EXPECT_EQ(Shape(), QStringList({":0", "1.:1"}));
}

TEST_F(TRowTreeTest, Moves) {
    TSimpleCond *A = Panel.AddCondition(Root());
    TSimpleCond *B = Panel.AddCondition(Root());
    TSimpleCond *C = Panel.AddCondition(Root());
    // MoveUp swaps B with A, and MoveDown swaps them back.
    B->MoveUp();
    EXPECT_EQ(Root()->GetRow(0), B);
    B->MoveDown();
    EXPECT_EQ(Root()->GetRow(1), B);
    A->MoveRight(); // the first row is wrapped in a new bracket
    ASSERT_EQ(Root()->GetRow(0)->RowType(), frtBracket);
    auto *Wrap = static_cast<TFilterBracket *>(Root()->GetRow(0));
    EXPECT_EQ(Wrap->GetRow(0), A);
    B->MoveRight(); // after a bracket: appended to it
    EXPECT_EQ(Wrap->RowCount(), 2);
    EXPECT_EQ(Wrap->GetRow(1), B);
    // B leaves Wrap and is placed after it. A's move then leaves Wrap empty, so A takes the
    // bracket's place and the root holds A, B, C again.
    B->MoveLeft();
    A->MoveLeft(); // the bracket is left empty and goes
    // Identifiers and numbers are refreshed before the shape is compared.
    Panel.RenumberRows(Root());
    Panel.ShowAllRows();
    EXPECT_EQ(Root()->RowCount(), 3);
    EXPECT_EQ(Root()->GetRow(0), A);
    EXPECT_EQ(Root()->GetRow(1), B);
    EXPECT_EQ(Root()->GetRow(2), C);
    EXPECT_EQ(Shape(), QStringList({":0", "1.:1", "2.:2", "3.:3"}));
}

TEST_F(TRowTreeTest, EnabledStateSpreads) {
    // Outer holds its own condition X and Inner. Inner holds its condition Y and the added Z.
    TFilterBracket *Outer = Panel.AddBracket(Root());
    TFilterBracket *Inner = Panel.AddBracket(Outer);
    TFilterRow *X = Outer->GetRow(0);
    TFilterRow *Y = Inner->GetRow(0);
    TSimpleCond *Z = Panel.AddCondition(Inner);
    Y->SetEnabled(false);
    // Inner stays enabled while Z, one of its rows, is still enabled.
    EXPECT_TRUE(Inner->Enabled());
    Z->SetEnabled(false); // the last enabled row of Inner
    EXPECT_FALSE(Inner->Enabled());
    EXPECT_TRUE(Outer->Enabled());
    X->SetEnabled(false); // now Outer has none enabled
    EXPECT_FALSE(Outer->Enabled());
    Z->SetEnabled(true); // enables Inner and Outer, not the siblings
    EXPECT_TRUE(Inner->Enabled());
    EXPECT_TRUE(Outer->Enabled());
    EXPECT_FALSE(Y->Enabled());
    EXPECT_FALSE(X->Enabled());
    // Disabling a bracket also disables every row below it and each row's words, as the field word
    // of Z shows.
    Outer->SetEnabled(false); // spreads down
    for (const TFilterRow *R :
         {static_cast<TFilterRow *>(Inner), X, Y, static_cast<TFilterRow *>(Z)})
        EXPECT_FALSE(R->Enabled());
    EXPECT_FALSE(Z->Word(wdField)->Enabled);
}

TEST_F(TRowTreeTest, BracketKinds) {
    TFilterBracket *B = Panel.AddBracket(Root());
    // M.Total is an aggregate field. With one row the bracket has no kind yet (0), but the row
    // already counts as a having row.
    static_cast<TSimpleCond *>(B->GetRow(0))->SetField(M.Total);
    EXPECT_EQ(B->GetBracketKind(), 0); // one aggregate row
    EXPECT_TRUE(B->IsHavingRow());
    Panel.AddCondition(B);
    // A second row fixes the kind: 2 for aggregate rows, and 1 for plain ones as Plain shows
    // below.
    EXPECT_EQ(B->GetBracketKind(), 2);
    TSimpleCond *Third = Panel.AddCondition(B);
    EXPECT_EQ(Third->Field(), M.Total); // only aggregates are offered
    // The field word's Values holds field IDs as decimal strings, here only Total's.
    EXPECT_EQ(Third->Word(wdField)->Values, QStringList({QString::number(M.Total->ID())}));
    TFilterBracket *Deep = Panel.AddBracket(B);
    // A bracket nested in an aggregate bracket takes kind 2 as well.
    EXPECT_EQ(Deep->GetBracketKind(), 2);
    TFilterBracket *Plain = Panel.AddBracket(Root());
    Panel.AddCondition(Plain);
    EXPECT_EQ(Plain->GetBracketKind(), 1);
    TFilterBracket *Nested = Panel.AddBracket(Plain);
    EXPECT_EQ(Nested->GetBracketKind(), 1);
}

// Below the first level a bracket takes the kind of the one above it, or 1 where that has none.
TEST_F(TRowTreeTest, NestedBracketsTakeTheKindFromAbove) {
    TFilterBracket *Top = Panel.AddBracket(Root());
    TFilterBracket *Mid = Panel.AddBracket(Top);
    TFilterBracket *Inner = Panel.AddBracket(Mid);
    // Removing Top's own first condition leaves Mid as Top's only row.
    Top->DeleteRow(0); // Top holds Mid alone: no kind of its own
    ASSERT_EQ(Top->RowCount(), 1);
    EXPECT_EQ(Top->GetBracketKind(), 0);
    // A new row in Top would get kind 1, because Top's first row is a bracket with no aggregate
    // field.
    EXPECT_EQ(Top->KindForNewRow(), 1); // its first row, a bracket, holds no aggregate
    for (const TFilterBracket *B : {Mid, Inner}) {
        EXPECT_EQ(B->GetBracketKind(), 1);
        EXPECT_EQ(B->KindForNewRow(), 1);
    }
    // Mid's condition becomes aggregate, so a condition added to Top takes an aggregate field. Top
    // becomes kind 2, and Mid and Inner take that kind from above.
    static_cast<TSimpleCond *>(Mid->GetRow(0))->SetField(M.Total);
    Panel.AddCondition(Top);
    for (const TFilterBracket *B : {Top, Mid, Inner})
        EXPECT_EQ(B->GetBracketKind(), 2) << B->RowID().toStdString();
}

// A row's field list follows its bracket's kind as rows come and go: a new row takes a field of
// the kind the bracket's rows have, and the rows already there no longer offer the other kind.
TEST_F(TRowTreeTest, FieldListsFollowTheBracketsKind) {
    // Ids turns field pointers into the ID strings that a field word keeps in Values, so the two
    // lists can be compared directly.
    const auto Ids = [](std::initializer_list<TDSField *> Fields) {
        QStringList L;
        for (const TDSField *F : Fields)
            L << QString::number(F->ID());
        return L;
    };
    const auto Offered = [](TFilterRow *Row) { return Row->Word(wdField)->Values; };
    TFilterBracket *Totals = Panel.AddBracket(Root());
    auto *First = static_cast<TSimpleCond *>(Totals->GetRow(0));
    First->SetField(M.Total);
    EXPECT_EQ(Offered(First), Ids({M.Name, M.Qty, M.Total})); // alone: every field
    TSimpleCond *Second = Panel.AddCondition(Totals);
    EXPECT_EQ(Second->Field(), M.Total);
    EXPECT_EQ(Offered(First), Ids({M.Total}));
    EXPECT_EQ(Offered(Second), Ids({M.Total}));
    // A row put before the first takes the same kind.
    TSimpleCond *Before = Panel.AddConditionNum(Totals, First->RowNum());
    EXPECT_EQ(Totals->GetRow(0), Before);
    EXPECT_EQ(Before->Field(), M.Total);

    TFilterBracket *Plain = Panel.AddBracket(Root());
    auto *Name = static_cast<TSimpleCond *>(Plain->GetRow(0));
    Name->SetField(M.Name);
    TSimpleCond *Other = Panel.AddCondition(Plain);
    EXPECT_EQ(Other->Field()->IsAggregate(), false);
    EXPECT_EQ(Offered(Name), Ids({M.Name, M.Qty}));
    TFilterBracket *Nested = Panel.AddBracket(Plain);
    EXPECT_EQ(Offered(Nested->GetRow(0)), Ids({M.Name, M.Qty}));
    // Alone again, the first row offers every field; its field decides the kind anew.
    Plain->DeleteRow(2);
    Plain->DeleteRow(1);
    EXPECT_EQ(Offered(Name), Ids({M.Name, M.Qty, M.Total}));
    Name->SetField(M.Total);
    EXPECT_EQ(Panel.AddCondition(Plain)->Field(), M.Total);
    EXPECT_EQ(Offered(Name), Ids({M.Total}));
}

// Rows hold the item lists of their words shared, not copied: one list per kind for all rows.
TEST_F(TRowTreeTest, RowsShareTheirWordLists) {
    TSimpleCond *First = Panel.AddCondition(Root());
    TSimpleCond *Second = Panel.AddCondition(Root());
    First->SetField(M.Qty);
    Second->SetField(M.Qty);
    // Both rows have the same field, so each word should point at one shared Qt data block.
    // isSharedWith checks for that block and does not compare contents.
    for (const int Slot : {int(wdField), int(wdOperator), int(wdLogOp)}) {
        SCOPED_TRACE(Slot);
        const TRowWord &A = *First->Word(Slot);
        const TRowWord &B = *Second->Word(Slot);
        EXPECT_TRUE(A.Values.isSharedWith(B.Values));
        EXPECT_TRUE(A.Items.isSharedWith(B.Items));
        EXPECT_TRUE(A.Groups.isSharedWith(B.Groups));
    }
}

// A value word handed to OnElementCreate is the one the row keeps, so a handler may hold it.
TEST_F(TRowTreeTest, AValueWordGivenToItsHandlerIsTheRowsWord) {
    TRowWord *Given = nullptr;
    Panel.SetOnElementCreate(
        [&](TFilterCond *, int, std::unique_ptr<TRowWord> &W) { Given = W.get(); });
    TSimpleCond *C = Panel.AddCondition(Root());
    // The handler has been called by the time the field is set, since the ASSERT below finds Given
    // set.
    C->SetField(M.Qty);
    ASSERT_NE(Given, nullptr);
    EXPECT_EQ(C->Word(wdValue1), Given);
}

TEST_F(TRowTreeTest, PartialLinkTypesMapThroughATable) {
    // The operator word lists only the two offered link types, in the order given.
    Panel.Appearance()->SetLinkTypes({fltAny, fltNotAll});
    TFilterBracket *B = Panel.AddBracket(Root());
    EXPECT_EQ(B->Word(wdOperator)->Items, QStringList({"any", "not all"}));
    B->SetLinkType(fltAll); // not offered: kept and shown by its title
    EXPECT_EQ(B->LinkType(), fltAll);
    EXPECT_EQ(B->Word(wdOperator)->Caption, QStringLiteral("all"));
    // The drop index counts positions in the offered list, not enum values: index 1 maps to
    // fltNotAll and index 0 to fltAny.
    B->AfterDropUpLabel(wdOperator, true, QStringLiteral("not all"), 1);
    EXPECT_EQ(B->LinkType(), fltNotAll);
    Root()->AfterDropUpLabel(wdOperator, true, QStringLiteral("any"), 0);
    EXPECT_EQ(Root()->LinkType(), fltAny);
}

TEST_F(TRowTreeTest, LogicalWordsFollowTheStyle) {
    // With losBeforeCond the first row shows no logical word. Later rows show the word for the
    // bracket's link type: "and" by default and "or" for fltNone.
    Panel.Appearance()->SetLogOpStyle(losBeforeCond);
    TSimpleCond *A = Panel.AddCondition(Root());
    TSimpleCond *B = Panel.AddCondition(Root());
    EXPECT_FALSE(A->Word(wdLogOp)->Shown);
    EXPECT_TRUE(B->Word(wdLogOp)->Shown);
    EXPECT_EQ(B->Word(wdLogOp)->Caption, QStringLiteral("and"));
    Root()->SetLinkType(fltNone);
    EXPECT_EQ(B->Word(wdLogOp)->Caption, QStringLiteral("or"));
    // With losAfterCond every row shows the word except the last one. Adding C moves the hidden
    // word from B to C.
    Panel.Appearance()->SetLogOpStyle(losAfterCond);
    EXPECT_TRUE(A->Word(wdLogOp)->Shown);
    EXPECT_FALSE(B->Word(wdLogOp)->Shown); // the panel's last row
    TSimpleCond *C = Panel.AddCondition(Root());
    EXPECT_TRUE(B->Word(wdLogOp)->Shown);
    EXPECT_FALSE(C->Word(wdLogOp)->Shown);
    // "or" on a row inside a bracket of link type none makes it any.
    A->LogOpLabelDropUp(1, true);
    EXPECT_EQ(Root()->LinkType(), fltAny);
}

TEST_F(TRowTreeTest, BracketTitleWithoutAtRaises) {
    Panel.SetTitle(QStringLiteral("ttlBracket"), QStringLiteral("no mark"));
    // The try block lets the test read the error code. ADD_FAILURE marks the case where AddBracket
    // returns normally.
    try {
        Panel.AddBracket(Root());
        ADD_FAILURE() << "no exception";
    } catch (const EYQueryPanelError &E) {
        EXPECT_EQ(E.ErrorCode(), 5);
    }
    // The failed AddBracket leaves no row behind in the root.
    EXPECT_EQ(Root()->RowCount(), 0);
}

// A row takes its identifier where it enters its bracket; the rows it moves past, and the rows
// inside it, keep theirs until they are renumbered.
TEST_F(TRowTreeTest, IdentifiersStayAsTakenUntilRenumbered) {
    Panel.AddCondition(Root());
    TFilterBracket *B = Panel.AddBracket(Root());
    Panel.AddCondition(B);
    // The walk starts at FirstRow, so the root's own identifier is left out.
    const auto IDs = [this] {
        QStringList S;
        for (TFilterRow *R = Root()->FirstRow(); R; R = TQueryPanelCore::NextInDisplay(R))
            S << R->RowID();
        return S;
    };
    // InsertRow gives the new row "1." but does not renumber, so the old first row keeps "1." as
    // well.
    Root()->InsertRow(0, std::make_unique<TSimpleCond>(&Panel, Root()));
    EXPECT_EQ(IDs(), QStringList({"1.", "1.", "2.", "2.1.", "2.2."}));
    Panel.RenumberRows(Root());
    EXPECT_EQ(IDs(), QStringList({"1.", "2.", "3.", "3.1.", "3.2."}));
    // B's ID is set to "9." and B is moved to the front. B takes "1." where it enters, which
    // replaces "9.", while its children keep "3.1." and "3.2." and keep their level of 2.
    B->SetRowID(QStringLiteral("9."));
    Root()->InsertRow(0, Root()->ExtractRow(2));
    EXPECT_EQ(IDs(), QStringList({"1.", "3.1.", "3.2.", "1.", "2."}));
    EXPECT_EQ(B->GetRow(1)->RowLevel(), 2);
    Panel.RenumberRows(Root());
    EXPECT_EQ(IDs(), QStringList({"1.", "1.1.", "1.2.", "2.", "3."}));
    // After the renumbering, lookup by the new identifier finds B's second row.
    EXPECT_EQ(Root()->RowByID(QStringLiteral("1.2.")), B->GetRow(1));
}

TEST_F(TRowTreeTest, NewBracketsTakeTheBracketTitleAsItStands) {
    TFilterBracket *Before = Panel.AddBracket(Root());
    // The title is split at '@' and each half is trimmed: " when @ hold " gives "when" for the
    // field word and "hold" for the first value word. Before was made earlier and keeps the
    // default captions.
    Panel.SetTitle(QStringLiteral("ttlBracket"), QStringLiteral(" when @ hold "));
    TFilterBracket *After = Panel.AddBracket(Root());
    EXPECT_EQ(Before->Word(wdField)->Caption, QString());
    EXPECT_EQ(Before->Word(wdValue1)->Caption, QStringLiteral("of the following apply"));
    EXPECT_EQ(After->Word(wdField)->Caption, QStringLiteral("when"));
    EXPECT_EQ(After->Word(wdValue1)->Caption, QStringLiteral("hold"));
}

TEST_F(TRowTreeTest, LogicalWordsKeepTheTitlesTheirRowWasMadeWith) {
    TSimpleCond *Before = Panel.AddCondition(Root());
    Panel.SetTitle(QStringLiteral("ttlAnd"), QStringLiteral("und"));
    TSimpleCond *After = Panel.AddCondition(Root());
    // Both words are first looked at here, after the change.
    EXPECT_EQ(Before->Word(wdLogOp)->Items, QStringList({"and", "or"}));
    EXPECT_EQ(After->Word(wdLogOp)->Items, QStringList({"und", "or"}));
    for (const TSimpleCond *C : {Before, After}) {
        EXPECT_EQ(C->Word(wdLogOp)->Caption, C->Word(wdLogOp)->Items.first());
        EXPECT_FALSE(C->Word(wdLogOp)->Shown);
    }
    // RefreshPanel brings the current titles into rows that already exist.
    Panel.RefreshPanel();
    EXPECT_EQ(Before->Word(wdLogOp)->Items.first(), QStringLiteral("und"));
}

TEST_F(TRowTreeTest, WatchesTellWhetherTheirRowWasFreed) {
    TSimpleCond *A = Panel.AddCondition(Root());
    TSimpleCond *B = Panel.AddCondition(Root());
    // OnA outlives the inner block. Watches on the same row that end earlier must not stop it from
    // reporting that the row was freed.
    const TRowWatch OnA(*A);
    {
        const TRowWatch OnB(*B);
        const TRowWatch OnAAgain(*A);
        // Liveness returns a weak_ptr that expires when the row is deleted.
        const std::weak_ptr<char> Alive = A->Liveness();
        Panel.DeleteRow(A);
        EXPECT_TRUE(OnAAgain.Freed());
        EXPECT_TRUE(Alive.expired());
        EXPECT_FALSE(OnB.Freed());
    }
    EXPECT_TRUE(OnA.Freed());
    // Watches that end out of the order they were made in.
    auto First = std::make_unique<TRowWatch>(*B);
    const auto Second = std::make_unique<TRowWatch>(*B);
    // The first watch ends before the second; the second must still track B until ClearRows frees
    // it.
    First.reset();
    EXPECT_FALSE(Second->Freed());
    Panel.ClearRows();
    EXPECT_TRUE(Second->Freed());
}

} // namespace

namespace {

// The placing arithmetic: a button 12 x 16 (widened to 16), words 30 or 0 (empty), 40 and
// 30 (the and/or word) wide, spacings 5, level 2.
TEST(PlaceRowGeometry, StepsThroughTheWords) {
    struct {
        const char *Name;
        bool RightToLeft;
        bool HideButtons;
        TLogicalOperatorStyle Style;
        int FieldWidth;
        int ButtonX;
        int FieldX;
        int OperatorX;
        int LogOpX; // -1: not placed
    } Cases[] = {
        {"ltr", false, false, losHidden, 30, 45, 66, 101, -1},
        {"empty title", false, false, losHidden, 0, 45, 66, 66, -1},
        {"no buttons", false, true, losHidden, 30, 45, 50, 85, -1},
        {"before", false, false, losBeforeCond, 30, 45, 101, 136, 66},
        {"after", false, false, losAfterCond, 30, 45, 66, 101, 146},
        {"rtl", true, false, losHidden, 30, 350, 329, 294, -1},
        {"rtl empty title", true, false, losHidden, 0, 350, 329, 324, -1},
    };
    for (const auto &C : Cases) {
        TRowPlaceInput In;
        In.RowNum = 2;
        In.RowLevel = 2;
        In.RightToLeft = C.RightToLeft;
        In.HideRowButtons = C.HideButtons;
        In.LogOpStyle = C.Style;
        In.ClientWidth = 400;
        In.HeaderLeft = 5;
        In.HeaderTop = 5;
        In.RowHeight = 16;
        In.RowSpace = 3;
        In.TabSpace = 20;
        In.ElemSpace = 5;
        In.Button = QSize(12, 16); // widened to its height
        In.CheckBox = QSize(14, 14);
        In.WordWidth[wdField] = C.FieldWidth;
        In.WordWidth[wdOperator] = 40;
        In.WordWidth[wdLogOp] = 30;
        const TRowPlacement P = PlaceRowGeometry(In);
        // The top is (RowHeight 16 + 2 × RowSpace 3) × RowNum 2 + HeaderTop 5, which gives 49.
        EXPECT_EQ(P.Button.top(), (16 + 3 + 3) * 2 + 5) << C.Name;
        EXPECT_EQ(P.Button.width(), 16) << C.Name;
        // QRect::right() is left + width - 1, so right() + 1 gives the edge a right-to-left row is
        // measured from.
        const auto Edge = [&](const QRect &R) { return C.RightToLeft ? R.right() + 1 : R.left(); };
        EXPECT_EQ(Edge(P.Button), C.ButtonX) << C.Name;
        EXPECT_EQ(Edge(P.Words[wdField]), C.FieldX) << C.Name;
        EXPECT_EQ(Edge(P.Words[wdOperator]), C.OperatorX) << C.Name;
        EXPECT_EQ(P.Words[wdLogOp].isNull() ? -1 : Edge(P.Words[wdLogOp]), C.LogOpX) << C.Name;
        // For right-to-left the check box sits at 400 - 5 - 14 - 5 = 376. Its top sits one pixel
        // below the button, since the 14-pixel box is centred in the 16-pixel row.
        EXPECT_EQ(P.CheckBox.left(), C.RightToLeft ? 400 - 5 - 14 - 5 : 5) << C.Name;
        EXPECT_EQ(P.CheckBox.top(), P.Button.top() + 1) << C.Name;
    }
}

TEST_F(TRowTreeTest, RowsByNumber) {
    // A fresh panel has the root, number 0, as its current row; clearing the current row gives -1.
    EXPECT_EQ(Panel.CurrentRowNum(), 0);
    Panel.SetCurrentRow(nullptr);
    EXPECT_EQ(Panel.CurrentRowNum(), -1);
    TSimpleCond *A = Panel.AddCondition(Root());
    TFilterBracket *B = Panel.AddBracket(Root());
    EXPECT_EQ(Panel.GetRowByNum(0), Root());
    EXPECT_EQ(Panel.GetRowByNum(1), A);
    // Display numbers run root 0, A 1, B 2, B's own condition 3. Number 4 is past the last row,
    // which GetLastRow also returns.
    EXPECT_EQ(Panel.GetRowByNum(3), B->GetRow(0));
    EXPECT_EQ(Panel.GetRowByNum(4), nullptr);
    Panel.SetCurrentRowNum(1);
    EXPECT_EQ(Panel.CurrentRow(), A);
    EXPECT_EQ(Panel.GetLastRow(), B->GetRow(0));
}

} // namespace

// Result fields dialog: additions, enabling, sorting, editing, deleting, help, and the query
// panel's side of it.
#include "datamodel/ydbstruc_widgets.h"
#include "querybuilder/YQuerDlg.h"
#include "querybuilder/rfldedit.h"
#include "querybuilder/yquerpnl.h"
#include "rfdlgfixture.h"
#include "sqlfixture.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

using namespace zv;

namespace {

// Tests the result fields dialog and the query panel's handling of it. The first fixture binds the
// dialog to the shop model; Open builds a result field list from Customer, City, Amount and Qty in
// turn with the given sortings and orders, loads it, applies the options and the maximum field
// count and shows the dialog. Tests act through the dialog's actions, grids and field tree and
// read the captions, formulas and sort orders back from its list. Questions asked, errors, help
// files opened and the answers given are read and set through UI from the base fixture. The second
// fixture counts the panel's change and close events, and UI.OnExec plays the part of the user
// inside each modal showing.
class TRFieldsEditorTest : public TDialogTest {
protected:
    void SetUp() override {
        // These run before every test; Open applies the options again after Load.
        Dlg.SetDBStructure(&M.Model);
        Dlg.SetOptions(Options);
    }
    // Loads a list of plain fields with the given sortings and orders, then shows the dialog.
    void Open(std::vector<std::pair<TSortingType, int>> Sorts = {}) {
        // Fields rotate by I % 4, so five sortings give Customer, City, Amount, Qty, Customer,
        // each with formula "@1" over its one field.
        TRFieldList List(&M.Model);
        TDSField *Fields[] = {M.CustName, M.City, M.Amount, M.Qty};
        for (std::size_t I = 0; I < Sorts.size(); ++I) {
            TResultField *F = List.Add("@1", {Fields[I % 4]}, Fields[I % 4]->DisplayName());
            F->SetSorting(Sorts[I].first);
            F->SetSortOrder(Sorts[I].second);
        }
        // A load with no sortings marks the list just sorting; adding a real result field clears
        // that again.
        if (Sorts.empty())
            List.SetJustSorting(true);
        Dlg.Load(List);
        Dlg.SetOptions(Options);
        Dlg.SetMaxFieldCount(MaxFieldCount);
        Dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dlg));
    }
    QString Cell(const QTableWidget *Grid, int Row, int Column) const {
        const QTableWidgetItem *Item = Grid->item(Row, Column);
        return Item ? Item->text() : QStringLiteral("<none>");
    }
    QStringList Captions() const {
        QStringList Result;
        for (const TResultField *F : Dlg.RFields())
            Result << F->Caption();
        return Result;
    }
    // The tree's double-click signal, as a double click on the field's item gives it.
    void DoubleClickField(const TDSField *Field) {
        Dlg.SelectField(Field);
        QTreeWidget *Tree = Dlg.FieldsTree();
        // Emits the signal directly on the current item instead of sending mouse events.
        emit Tree->itemDoubleClicked(Tree->currentItem(), 0);
    }

    TShopModel M;
    TdlgRFieldsEditor Dlg;
    // The options every test starts with; a test may change them before Open.
    TRFDOptions Options{rfdShowSorting, rfdListFunc, rfdCountDistinctFunc};
    // Zero is what Open passes to SetMaxFieldCount unless a test sets another maximum first.
    int MaxFieldCount = 0;
};

TEST_F(TRFieldsEditorTest, AdditionsRespectTheMaximum) {
    struct {
        const char *Way;
        std::function<void()> Add;
    } Ways[] = {
        {"menu", [this] { Dlg.AddAction(TdlgRFieldsEditor::tagAsIs)->trigger(); }},
        {"sum", [this] { Dlg.AddAction(TdlgRFieldsEditor::tagSum)->trigger(); }},
        {"new", [this] { Dlg.NewRFieldAction()->trigger(); }},
        {"double click", [this] { DoubleClickField(M.City); }},
        {"space", [this] { QTest::keyClick(Dlg.FieldsTree(), Qt::Key_Space); }},
    };
    // Each way is tried four times for a maximum of 1 and of 3, reopening the dialog with an empty
    // list for every way; the count stops at the maximum.
    for (const int Max : {1, 3}) {
        for (const auto &W : Ways) {
            MaxFieldCount = Max;
            Open();
            Dlg.SelectField(M.City);
            EXPECT_EQ(Dlg.OkButton()->isEnabled(), Max != 1) << W.Way;
            for (int I = 0; I < 4; ++I)
                W.Add();
            EXPECT_EQ(Dlg.RFields().Count(), Max) << W.Way << " max " << Max;
            EXPECT_TRUE(Dlg.OkButton()->isEnabled()) << W.Way;
            EXPECT_EQ(Dlg.RFieldsGrid()->rowCount(), Max) << W.Way;
            EXPECT_EQ(Dlg.AddAction(TdlgRFieldsEditor::tagAsIs)->isEnabled(), Max == 1) << W.Way;
            Dlg.hide();
        }
    }
}

// A second sum of the same field gets the suffix "1" so the captions differ.
TEST_F(TRFieldsEditorTest, AggregateCaptionsAreUnique) {
    Open();
    Dlg.SelectField(M.CustName);
    Dlg.AddAction(TdlgRFieldsEditor::tagSum)->trigger();
    Dlg.AddAction(TdlgRFieldsEditor::tagSum)->trigger();
    EXPECT_EQ(Captions(), QStringList({"Customer Sum", "Customer Sum1"}));
    EXPECT_EQ(Dlg.RFields().RField(1)->Formula(), "SUM(@1)");
    // The aggregate clears the just-sorting mark that Open set for the empty load.
    EXPECT_FALSE(Dlg.RFields().JustSorting());
    EXPECT_EQ(Cell(Dlg.RFieldsGrid(), 1, 1), "Customer Sum1");
    EXPECT_EQ(Dlg.RFieldsGrid()->currentRow(), 1);
}

// The panel's titles for LIST and COUNT DISTINCT do not reach the captions, which keep the
// built-in words, while the COUNT title "Zahl" does; the list action's text does take "Liste".
TEST_F(TRFieldsEditorTest, ListAndCountDistinctCaptionsIgnoreTitles) {
    TYQueryPanel Panel;
    Panel.SetTitle("ttlLISTCaption", "Liste");
    Panel.SetTitle("ttlCOUNTDISTINCTCaption", "Anzahl");
    Panel.SetTitle("ttlCOUNTCaption", "Zahl");
    Dlg.SetPnl(&Panel);
    Open();
    Dlg.SelectField(M.City);
    for (int Tag : {TdlgRFieldsEditor::tagCountDistinct, TdlgRFieldsEditor::tagList,
                    TdlgRFieldsEditor::tagCount})
        Dlg.AddAction(Tag)->trigger();
    EXPECT_EQ(Captions(), QStringList({"City Distinct Count ", "City List", "City Zahl"}));
    EXPECT_EQ(Dlg.RFields().RField(0)->Formula(), "COUNT(DISTINCT @1)");
    EXPECT_EQ(Dlg.RFields().RField(1)->Formula(), "LIST(@1)");
    EXPECT_EQ(Dlg.AddAction(TdlgRFieldsEditor::tagList)->text(), "Liste");
}

// With expressions disabled only the as-is addition remains: operators, aggregates and new fields
// are off, and the expression column (2) is not editable while the caption column (1) still is.
TEST_F(TRFieldsEditorTest, DisabledExpressionsLeaveAsIsOnly) {
    Options.Include(rfdDisableExpressions);
    Open({{stNoSort, 0}});
    Dlg.SelectField(M.City);
    EXPECT_TRUE(Dlg.AddButton()->isEnabled());
    EXPECT_TRUE(Dlg.AddAction(TdlgRFieldsEditor::tagAsIs)->isEnabled());
    for (int Tag : {TdlgRFieldsEditor::tagSum, TdlgRFieldsEditor::tagCount,
                    TdlgRFieldsEditor::tagAdd, TdlgRFieldsEditor::tagDiv})
        EXPECT_FALSE(Dlg.AddAction(Tag)->isEnabled()) << Tag;
    EXPECT_FALSE(Dlg.NewRFieldAction()->isEnabled());
    EXPECT_FALSE(Dlg.RFieldsGrid()->item(0, 2)->flags().testFlag(Qt::ItemIsEditable));
    EXPECT_TRUE(Dlg.RFieldsGrid()->item(0, 1)->flags().testFlag(Qt::ItemIsEditable));
}

// An empty structure leaves nothing to add: neither the button nor Space adds a field, and no
// error is reported.
TEST_F(TRFieldsEditorTest, EmptyTreeLeavesAddDisabled) {
    TYDBStructure Empty;
    Dlg.SetDBStructure(&Empty);
    Options.Include(rfdDisableExpressions);
    Open();
    EXPECT_FALSE(Dlg.AddButton()->isEnabled());
    QTest::mouseClick(Dlg.AddButton(), Qt::LeftButton);
    QTest::keyClick(Dlg.FieldsTree(), Qt::Key_Space);
    EXPECT_EQ(Dlg.RFields().Count(), 0);
    EXPECT_TRUE(UI.Errors.isEmpty());
}

// Row 0 holds "@1" for Customer; Sub with Amount appends " - @2" and Mul with Qty appends " * @3",
// which the grid shows with display names in braces.
TEST_F(TRFieldsEditorTest, OperatorsCombineIntoTheCurrentField) {
    Open({{stNoSort, 0}});
    Dlg.RFieldsGrid()->setCurrentCell(0, 1);
    Dlg.SelectField(M.Amount);
    Dlg.AddAction(TdlgRFieldsEditor::tagSub)->trigger();
    Dlg.SelectField(M.Qty);
    Dlg.AddAction(TdlgRFieldsEditor::tagMul)->trigger();
    EXPECT_EQ(Dlg.RFields().RField(0)->Formula(), "@1 - @2 * @3");
    EXPECT_EQ(Cell(Dlg.RFieldsGrid(), 0, 2), "={Customer} - {Amount} * {Quantity}");
}

// rfdOnlySorting brings rfdShowSorting with it and hides the result grid; a double click then adds
// a sort-only field sorted ascending.
TEST_F(TRFieldsEditorTest, OnlySortingAddsSortOnlyFields) {
    Options = {rfdOnlySorting};
    Open();
    EXPECT_TRUE(Dlg.Options().Contains(rfdShowSorting));
    EXPECT_FALSE(Dlg.RFieldsGrid()->isVisible());
    EXPECT_TRUE(Dlg.SortGrid()->isVisible());
    DoubleClickField(M.City);
    ASSERT_EQ(Dlg.RFields().Count(), 1);
    EXPECT_TRUE(Dlg.RFields().JustSorting());
    EXPECT_EQ(Dlg.RFields().RField(0)->Sorting(), stAscending);
    EXPECT_EQ(Cell(Dlg.SortGrid(), 0, 1), "City");
    EXPECT_EQ(Cell(Dlg.SortGrid(), 0, 2), "Ascending");
}

// In a just-sorting list, Not sorted removes the whole field, not only its sorting.
TEST_F(TRFieldsEditorTest, NotSortedRemovesTheFieldOfAJustSortingList) {
    Open();
    Dlg.SelectField(M.City);
    Dlg.JustSortingAction()->trigger();
    ASSERT_EQ(Dlg.SortGrid()->rowCount(), 1);
    EXPECT_EQ(Dlg.RFieldsGrid()->rowCount(), 0);
    Dlg.SortGrid()->selectRow(0);
    Dlg.NotSortedAction()->trigger();
    EXPECT_EQ(Dlg.RFields().Count(), 0);
    EXPECT_EQ(Dlg.SortGrid()->rowCount(), 0);
    EXPECT_TRUE(Dlg.SortFields().empty());
}

// Space on a sorted row flips Ascending to Descending; the Ascending action sets it back.
TEST_F(TRFieldsEditorTest, SortMenuAndSpaceChangeTheDirection) {
    Open({{stAscending, 1}, {stNoSort, 0}});
    Dlg.SortGrid()->selectRow(0);
    QTest::keyClick(Dlg.SortGrid(), Qt::Key_Space);
    EXPECT_EQ(Dlg.RFields().RField(0)->Sorting(), stDescending);
    EXPECT_EQ(Cell(Dlg.SortGrid(), 0, 2), "Descending");
    Dlg.AscendingAction()->trigger();
    EXPECT_EQ(Dlg.RFields().RField(0)->Sorting(), stAscending);
    // Sorting the second field through the result grid's menu.
    Dlg.RFieldsGrid()->setCurrentCell(1, 1);
    // Sorting City from the result grid appends it with order 2 after Customer's 1.
    Dlg.SortRFieldAction()->trigger();
    ASSERT_EQ(Dlg.SortGrid()->rowCount(), 2);
    EXPECT_EQ(Cell(Dlg.SortGrid(), 1, 1), "City");
    EXPECT_EQ(Dlg.RFields().RField(1)->SortOrder(), 2);
    // Not sorted on a list with real fields keeps the field.
    Dlg.SortGrid()->selectRow(0);
    // With real result fields the field stays, its order drops to 0 and City moves up to order 1.
    Dlg.NotSortedAction()->trigger();
    EXPECT_EQ(Dlg.RFields().Count(), 2);
    EXPECT_EQ(Dlg.RFields().RField(0)->SortOrder(), 0);
    EXPECT_EQ(Dlg.RFields().RField(1)->SortOrder(), 1);
    EXPECT_EQ(Cell(Dlg.SortGrid(), 0, 0), "1");
}

TEST_F(TRFieldsEditorTest, MovingASortedRowRenumbersTheOrders) {
    Open({{stAscending, 1}, {stAscending, 2}, {stDescending, 3}});
    const TResultField *First = Dlg.SortFields()[0];
    // Moving Customer's row to the end leaves City, Amount, Customer; the orders are renumbered
    // 1..3 and the header's visual order is reset to the logical one.
    Dlg.SortGrid()->verticalHeader()->moveSection(0, 2);
    ASSERT_EQ(Dlg.SortFields().size(), 3u);
    EXPECT_EQ(Dlg.SortFields()[2], First);
    for (int I = 0; I < 3; ++I) {
        EXPECT_EQ(Dlg.SortFields()[I]->SortOrder(), I + 1) << I;
        EXPECT_EQ(Cell(Dlg.SortGrid(), I, 0), QString::number(I + 1));
        EXPECT_EQ(Dlg.SortGrid()->verticalHeader()->visualIndex(I), I);
    }
    EXPECT_EQ(Cell(Dlg.SortGrid(), 0, 1), "City");
    EXPECT_EQ(Cell(Dlg.SortGrid(), 2, 1), "Customer");
}

TEST_F(TRFieldsEditorTest, LoadedSortOrdersWithGapsFillTheGrid) {
    // Orders are taken by size, not kept: Amount with 2 comes before Customer with 5, and they
    // become 1 and 2.
    Open({{stDescending, 5}, {stNoSort, 0}, {stAscending, 2}});
    ASSERT_EQ(Dlg.SortGrid()->rowCount(), 2);
    EXPECT_EQ(Cell(Dlg.SortGrid(), 0, 1), "Amount");
    EXPECT_EQ(Cell(Dlg.SortGrid(), 0, 2), "Ascending");
    EXPECT_EQ(Cell(Dlg.SortGrid(), 1, 1), "Customer");
    EXPECT_EQ(Cell(Dlg.SortGrid(), 1, 2), "Descending");
    EXPECT_EQ(Dlg.RFields().RField(2)->SortOrder(), 1);
    EXPECT_EQ(Dlg.RFields().RField(0)->SortOrder(), 2);
}

TEST_F(TRFieldsEditorTest, MovingAResultRowMovesTheField) {
    Open({{stNoSort, 0}, {stNoSort, 0}, {stNoSort, 0}});
    // Moving row 0 to 2 moves Customer to the end of the list, and its row number becomes 3.
    Dlg.RFieldsGrid()->verticalHeader()->moveSection(0, 2);
    EXPECT_EQ(Captions(), QStringList({"City", "Amount", "Customer"}));
    EXPECT_EQ(Cell(Dlg.RFieldsGrid(), 2, 1), "Customer");
    EXPECT_EQ(Cell(Dlg.RFieldsGrid(), 2, 0), "3");
}

TEST_F(TRFieldsEditorTest, ExpressionCellShowsTheExpressionAndEditsTheFormula) {
    Open({{stAscending, 1}});
    QTableWidgetItem *Expr = Dlg.RFieldsGrid()->item(0, 2);
    // The cell shows "=" and the formula with each @n as its field's name in braces, while the
    // edit role holds the raw formula.
    EXPECT_EQ(Expr->text(), "={Customer}");
    EXPECT_EQ(Expr->data(Qt::EditRole).toString(), "@1");
    // Writing the edit role sets the formula, and the shown text follows it.
    Expr->setData(Qt::EditRole, "upper(@1)");
    EXPECT_EQ(Dlg.RFields().RField(0)->Formula(), "upper(@1)");
    EXPECT_EQ(Dlg.RFieldsGrid()->item(0, 2)->text(), "=upper({Customer})");
    Dlg.RFieldsGrid()->item(0, 1)->setText("Name");
    EXPECT_EQ(Dlg.RFields().RField(0)->Caption(), "Name");
    // A caption typed in the result grid also appears in the sort grid.
    EXPECT_EQ(Cell(Dlg.SortGrid(), 0, 1), "Name");
}

TEST_F(TRFieldsEditorTest, CaptionsAndTitlesShowLiterally) {
    TYQueryPanel Panel;
    // Only the first %s of the title is replaced by the caption, inserted literally; "%d" and the
    // second "%s" stay as written.
    Panel.SetTitle("ttlMgsDeleteField", "Drop <i>%s</i> %d %s?");
    Dlg.SetPnl(&Panel);
    Open({{stAscending, 1}, {stNoSort, 0}, {stNoSort, 0}, {stNoSort, 0}});
    const QStringList Odd{"%d", "%s", "A & B", "<b>bold</b>"};
    for (int I = 0; I < 4; ++I)
        Dlg.RFieldsGrid()->item(I, 1)->setText(Odd[I]);
    for (int I = 0; I < 4; ++I)
        EXPECT_EQ(Cell(Dlg.RFieldsGrid(), I, 1), Odd[I]);
    EXPECT_EQ(Cell(Dlg.SortGrid(), 0, 1), "%d");
    for (QLabel *L : Dlg.findChildren<QLabel *>())
        EXPECT_EQ(L->textFormat(), Qt::PlainText) << L->objectName().toStdString();
    // Labels use plain text, so the ampersand stays in the label's text.
    EXPECT_EQ(Dlg.findChild<QLabel *>("lblFields")->text(), "&Available fields");
    // Declining the question keeps all four fields.
    UI.Answer = false;
    Dlg.RFieldsGrid()->setCurrentCell(3, 1);
    Dlg.DelRFieldAction()->trigger();
    EXPECT_EQ(UI.Questions, QStringList{"Drop <i><b>bold</b></i> %d %s?"});
    EXPECT_EQ(Dlg.RFields().Count(), 4);
}

TEST_F(TRFieldsEditorTest, DeletingAsksOnlyWhenModal) {
    // Deleting Customer asks once, removes its sorting, and renumbers City from order 2 to 1.
    Open({{stAscending, 1}, {stAscending, 2}, {stNoSort, 0}});
    Dlg.RFieldsGrid()->setCurrentCell(0, 1);
    Dlg.DelRFieldAction()->trigger();
    EXPECT_EQ(UI.Questions, QStringList{"Delete Field \"Customer\"?"});
    EXPECT_EQ(Captions(), QStringList({"City", "Amount"}));
    EXPECT_EQ(Dlg.SortGrid()->rowCount(), 1);
    EXPECT_EQ(Dlg.RFields().RField(0)->SortOrder(), 1);

    // With asking off, deletion goes ahead without a question.
    Dlg.SetAskOnDelete(false);
    Dlg.RFieldsGrid()->setCurrentCell(1, 1);
    Dlg.DelRFieldAction()->trigger();
    // Ctrl+Delete never asks.
    Dlg.SetAskOnDelete(true);
    Dlg.RFieldsGrid()->setCurrentCell(0, 1);
    QTest::keyClick(Dlg.RFieldsGrid(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Dlg.RFields().Count(), 0);
    EXPECT_EQ(UI.Questions.size(), 1);
    // After the last field goes, the delete action is off and only the first deletion asked.
    EXPECT_FALSE(Dlg.DelRFieldAction()->isEnabled());
}

TEST_F(TRFieldsEditorTest, RemoveAllAsksFirst) {
    Open({{stAscending, 1}, {stNoSort, 0}});
    UI.Answer = false;
    // The question comes on each call; declining keeps both fields, accepting clears the list and
    // the sort grid.
    Dlg.RemoveAllAction()->trigger();
    EXPECT_EQ(Dlg.RFields().Count(), 2);
    UI.Answer = true;
    Dlg.RemoveAllAction()->trigger();
    EXPECT_EQ(Dlg.RFields().Count(), 0);
    EXPECT_EQ(Dlg.SortGrid()->rowCount(), 0);
    EXPECT_EQ(UI.Questions, QStringList({"Are you sure?", "Are you sure?"}));
}

TEST_F(TRFieldsEditorTest, HelpOpensTheFileThenFiresTheEvent) {
    TYQueryPanel Panel;
    Dlg.SetPnl(&Panel);
    int Clicks = 0;
    Dlg.SetOnHelpClick([&](TObject *) { ++Clicks; });
    Open();
    // With no help file F1 opens nothing, yet the help event still fires; the button with a file
    // and context then opens "file#context" and fires it again.
    QTest::keyClick(Dlg.FieldsTree(), Qt::Key_F1);
    EXPECT_TRUE(UI.HelpFiles.isEmpty());
    Panel.SetHelpFileName("query.chm");
    Panel.SetRFEHelpContext(42);
    QTest::mouseClick(Dlg.findChild<QPushButton *>("btHelp"), Qt::LeftButton);
    EXPECT_EQ(UI.HelpFiles, QStringList{"query.chm#42"});
    EXPECT_EQ(Clicks, 2);
}

// Field tree nodes in the dialog.
int FieldNodes(QTreeWidget *Tree) {
    // Counts only tree items that stand for a model field, skipping the others.
    int N = 0;
    for (QTreeWidgetItemIterator It(Tree); *It; ++It)
        N += FieldTreeField(*It) != nullptr;
    return N;
}

TEST_F(TRFieldsEditorTest, ModelFieldLeavingTheOpenDialog) {
    Open({{stAscending, 1}, {stNoSort, 0}}); // Customer, City
    const int Nodes = FieldNodes(Dlg.FieldsTree());
    Dlg.SelectField(M.City);
    // City leaves the model while shown: the tree loses its node and the result field now refers
    // to the model's null field, shown by its name in the expression cell.
    M.Model.DelField(M.Model.Fields()->IndexOf(M.City));
    EXPECT_EQ(FieldNodes(Dlg.FieldsTree()), Nodes - 1);
    EXPECT_EQ(Dlg.RFields().RField(1)->DSFields()->First(), M.Model.NullField());
    EXPECT_EQ(Cell(Dlg.RFieldsGrid(), 1, 2), "={" + M.Model.NullField()->DisplayName() + "}");
    // Adding as is after the selected field left the model, then painting the dialog.
    Dlg.AddAction(TdlgRFieldsEditor::tagAsIs)->trigger();
    Dlg.grab();
}

TEST_F(TRFieldsEditorTest, ModelGoingAwayEmptiesTheOpenDialog) {
    auto Other = std::make_unique<TShopModel>();
    Dlg.SetDBStructure(&Other->Model);
    TRFieldList List(&Other->Model);
    List.Add("@1", {Other->City}, "City")->SetSorting(stAscending);
    Dlg.Load(List);
    Dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dlg));
    // Destroying the model clears the dialog's structure, its list, tree and both grids.
    Other.reset();
    EXPECT_EQ(Dlg.DBStructure(), nullptr);
    EXPECT_EQ(Dlg.RFields().Count(), 0);
    EXPECT_EQ(Dlg.FieldsTree()->topLevelItemCount(), 0);
    EXPECT_EQ(Dlg.RFieldsGrid()->rowCount(), 0);
    EXPECT_EQ(Dlg.SortGrid()->rowCount(), 0);
    Dlg.grab();
    // Another model fills the tree again; the first one is no longer heard.
    Dlg.SetDBStructure(&M.Model);
    EXPECT_EQ(Dlg.DBStructure(), &M.Model);
    EXPECT_GT(FieldNodes(Dlg.FieldsTree()), 0);
}

TEST_F(TRFieldsEditorTest, Picture) {
    Open({{stAscending, 2}, {stNoSort, 0}, {stDescending, 1}});
    Dlg.RFieldsGrid()->setCurrentCell(0, 1);
    Dlg.SelectField(M.Qty);
    // Adds Qty to the current field's formula with the add operator before the picture.
    Dlg.AddAction(TdlgRFieldsEditor::tagAdd)->trigger();
    SavePicture(&Dlg, "rfldedit");
}

// What a user sees: the result field menu open over the dialog, then, after "Sort result field"
// from it, the sort menu open on the sorted field. With ZV_TEST_PLATFORM=xcb under a virtual X
// server the pictures are the screen's own.
TEST_F(TRFieldsEditorTest, PicturesWithItsMenusOpen) {
    Open({{stNoSort, 0}, {stNoSort, 0}});
    QTableWidget *Grid = Dlg.RFieldsGrid();
    // The request at row 1's caption cell makes row 1 current and shows the field menu.
    emit Grid->customContextMenuRequested(Grid->visualItemRect(Grid->item(1, 1)).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Dlg.RFieldMenu()->isVisible(); }));
    EXPECT_EQ(Grid->currentRow(), 1);
    SaveScreenPicture({&Dlg, Dlg.RFieldMenu()}, "rfldedit_field_menu");
    // Sorting from the menu puts City in the sort grid, whose menu then shows Ascending checked.
    Dlg.SortRFieldAction()->trigger();
    Dlg.RFieldMenu()->close();
    QTableWidget *Sorted = Dlg.SortGrid();
    ASSERT_EQ(Sorted->rowCount(), 1);
    EXPECT_EQ(Cell(Sorted, 0, 1), "City");
    emit Sorted->customContextMenuRequested(Sorted->visualItemRect(Sorted->item(0, 1)).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Dlg.SortMenu()->isVisible(); }));
    EXPECT_TRUE(Dlg.AscendingAction()->isChecked());
    SaveScreenPicture({&Dlg, Dlg.SortMenu()}, "rfldedit_sort_menu");
    Dlg.SortMenu()->close();
}

// The query panel's side

class TPanelRFieldsTest : public TDialogTest {
protected:
    // Changes counts the panel's change events and Closes its result-dialog close events.
    void SetUp() override {
        Panel.SetDbStruct(&M.Model);
        Panel.SetOnChange([this](TObject *) { ++Changes; });
        Panel.SetOnResultFieldsDlgClose([this](TObject *) { ++Closes; });
    }
    // Adds the field as is in the shown dialog.
    static void AddAsIs(QDialog &D, const TDSField *Field) {
        // The panel hands the dialog over as a QDialog; only the result fields dialog is shown in
        // these tests.
        auto &Dlg = static_cast<TdlgRFieldsEditor &>(D);
        Dlg.SelectField(Field);
        Dlg.AddAction(TdlgRFieldsEditor::tagAsIs)->trigger();
    }

    TShopModel M;
    TYQueryPanel Panel;
    int Changes = 0;
    int Closes = 0;
};

TEST_F(TPanelRFieldsTest, ModalDialogSavesOnOkOnly) {
    // A rejected modal showing saves nothing and raises no change event.
    UI.OnExec = [this](QDialog &D) {
        AddAsIs(D, M.City);
        return int(QDialog::Rejected);
    };
    EXPECT_FALSE(Panel.EditQResult());
    EXPECT_EQ(Panel.QResult()->RFields()->Count(), 0);
    EXPECT_EQ(Changes, 0);
    // An accepted one saves both fields as real result fields and raises one change event; the
    // modal dialog shows sorting and asks before deleting.
    UI.OnExec = [this](QDialog &D) {
        auto &Dlg = static_cast<TdlgRFieldsEditor &>(D);
        EXPECT_TRUE(Dlg.Options().Contains(rfdShowSorting));
        EXPECT_TRUE(Dlg.AskOnDelete());
        AddAsIs(D, M.City);
        AddAsIs(D, M.Amount);
        return int(QDialog::Accepted);
    };
    EXPECT_TRUE(Panel.EditQResult());
    const TRFieldList &List = *Panel.QResult()->RFields();
    ASSERT_EQ(List.Count(), 2);
    EXPECT_EQ(List.RField(1)->Caption(), "Amount");
    EXPECT_FALSE(List.JustSorting());
    EXPECT_EQ(Changes, 1);
}

// The result fields dialog over the sub-query dialog that opened it, with its result field menu
// open. With ZV_TEST_PLATFORM=xcb the picture is the X screen's: every window shows painted.
TEST_F(TPanelRFieldsTest, PictureOverTheSubQueryDialog) {
    QWidget *SubQuery = nullptr;
    // The first showing is the sub-query dialog; dropping its result field word shows the result
    // fields dialog as a second, nested showing.
    UI.OnExec = [&](QDialog &D) {
        if (auto *Sub = qobject_cast<TdlgSubQuery *>(&D)) {
            SubQuery = Sub;
            Sub->ResultFieldLabel()->DropDown();
            return int(QDialog::Rejected);
        }
        auto &R = static_cast<TdlgRFieldsEditor &>(D);
        // Some of the sub-query dialog shows beside it.
        R.move(SubQuery->geometry().topLeft() + QPoint(160, 120));
        QTableWidget *Grid = R.RFieldsGrid();
        emit Grid->customContextMenuRequested(Grid->visualItemRect(Grid->item(0, 1)).center());
        EXPECT_TRUE(QTest::qWaitFor([&] { return R.RFieldMenu()->isVisible(); }));
        SaveScreenPicture({SubQuery, &R, R.RFieldMenu()}, "yquerdlg_rfields_menu");
        R.RFieldMenu()->close();
        return int(QDialog::Rejected);
    };
    QStringList Stored;
    QString SQLText;
    QString QueryText;
    TSQLOptions Options;
    EXPECT_FALSE(Panel.EditSubQuery(Stored, SQLText, QueryText, Options, nullptr));
    ASSERT_NE(SubQuery, nullptr);
    EXPECT_TRUE(UI.Errors.isEmpty()) << UI.Errors.join('\n').toStdString();
}

TEST_F(TPanelRFieldsTest, StayOnTopDialogSavesWhenClosedWithOk) {
    // The asynchronous dialog stays on top and does not ask before deleting; OK saves, hides it
    // and raises one close and one change event.
    ASSERT_TRUE(Panel.ShowResultFieldsDlgAsync(0, {}));
    TdlgRFieldsEditor *Dlg = Panel.ResultFieldsDlg();
    ASSERT_TRUE(Dlg && Dlg->isVisible());
    EXPECT_TRUE(Dlg->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(Dlg->AskOnDelete());
    AddAsIs(*Dlg, M.Qty);
    QTest::mouseClick(Dlg->OkButton(), Qt::LeftButton);
    EXPECT_FALSE(Dlg->isVisible());
    EXPECT_EQ(Panel.QResult()->RFields()->Count(), 1);
    EXPECT_EQ(Closes, 1);
    EXPECT_EQ(Changes, 1);
    // Cancel closes without saving; the kept dialog serves the next request.
    ASSERT_TRUE(Panel.ShowResultFieldsDlgAsync(0, {}));
    EXPECT_EQ(Panel.ResultFieldsDlg(), Dlg);
    AddAsIs(*Dlg, M.City);
    Dlg->reject();
    EXPECT_EQ(Panel.QResult()->RFields()->Count(), 1);
    EXPECT_EQ(Closes, 2);
    // A modal showing afterwards does not run the close handler.
    UI.OnExec = [](QDialog &) { return int(QDialog::Accepted); };
    EXPECT_TRUE(Panel.ShowResultFieldsDlg(0, {}));
    EXPECT_EQ(Closes, 2);
    Panel.FreeResultFieldsDlg();
    EXPECT_EQ(Panel.ResultFieldsDlg(), nullptr);
}

TEST_F(TPanelRFieldsTest, StayOnTopDialogTakesNewOptionsWhileShown) {
    ASSERT_TRUE(Panel.ShowResultFieldsDlgAsync(0, {}));
    TdlgRFieldsEditor *Dlg = Panel.ResultFieldsDlg();
    EXPECT_TRUE(Dlg->RFieldsGrid()->isVisible());
    EXPECT_FALSE(Dlg->SortGrid()->isVisible());
    // A second asynchronous request with rfdOnlySorting changes the shown dialog: the result grid
    // hides and the sort grid shows.
    ASSERT_TRUE(Panel.ShowResultFieldsDlgAsync(0, {rfdOnlySorting}));
    EXPECT_FALSE(Dlg->RFieldsGrid()->isVisible());
    EXPECT_TRUE(Dlg->SortGrid()->isVisible());
    Dlg->reject();
}

// The model field of a result field leaves while the stay-on-top dialog is open.
TEST_F(TPanelRFieldsTest, StayOnTopDialogSavesTheNullFieldOfADeletedField) {
    ASSERT_TRUE(Panel.ShowResultFieldsDlgAsync(0, {}));
    TdlgRFieldsEditor *Dlg = Panel.ResultFieldsDlg();
    AddAsIs(*Dlg, M.Qty);
    // Qty leaves the model before OK, so the saved field refers to the model's null field.
    M.Model.DelField(M.Model.Fields()->IndexOf(M.Qty));
    QTest::mouseClick(Dlg->OkButton(), Qt::LeftButton);
    ASSERT_EQ(Panel.QResult()->RFields()->Count(), 1);
    EXPECT_EQ(Panel.QResult()->RFields()->RField(0)->DSFields()->First(), M.Model.NullField());
}

TEST_F(TPanelRFieldsTest, HelpClickReachesThePanelEvent) {
    TObject *Sender = nullptr;
    Panel.SetOnRFEHelpClick([&](TObject *S) { Sender = S; });
    UI.OnExec = [](QDialog &D) {
        // Help called inside the modal showing reaches the panel's event with the panel's event
        // sender.
        static_cast<TdlgRFieldsEditor &>(D).Help();
        return int(QDialog::Rejected);
    };
    Panel.ShowResultFieldsDlg(0, {});
    EXPECT_EQ(Sender, Panel.EventSender());
}

// The dialog offers Help only where it leads somewhere: a help file or the application's event.
TEST_F(TPanelRFieldsTest, HelpIsOfferedOnlyWhereItLeadsSomewhere) {
    // Shows the dialog inside the modal showing and reports whether the help button is visible.
    const auto Offered = [&] {
        bool Shown = false;
        UI.OnExec = [&](QDialog &D) {
            D.show();
            Shown = D.findChild<QPushButton *>(QStringLiteral("btHelp"))->isVisible();
            D.hide();
            return int(QDialog::Rejected);
        };
        Panel.ShowResultFieldsDlg(0, {});
        return Shown;
    };
    // Help is hidden with neither a help file nor a help event, and shown with either one.
    EXPECT_FALSE(Offered());
    Panel.SetHelpFileName(QStringLiteral("query.chm"));
    EXPECT_TRUE(Offered());
    Panel.SetHelpFileName(QString());
    Panel.SetOnRFEHelpClick([](TObject *) {});
    EXPECT_TRUE(Offered());
}

TEST_F(TPanelRFieldsTest, NoModelRaisesCode3) {
    TYQueryPanel Bare;
    // Without a model both ways of showing raise code 3 and keep no dialog.
    ExpectCode<EYQueryPanelError>([&] { Bare.ShowResultFieldsDlg(0, {}); }, 3);
    ExpectCode<EYQueryPanelError>([&] { Bare.ShowResultFieldsDlgAsync(0, {}); }, 3);
    EXPECT_EQ(Bare.ResultFieldsDlg(), nullptr);
}

} // namespace

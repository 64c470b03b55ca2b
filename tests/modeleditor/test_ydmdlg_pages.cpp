// The editor's pages: tables, operators, conditions and the entities page with its value
// editors, on the shop sample model.
#include "ydmdlgfixture.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace zv;

namespace {

// Works on the sample filled by FillModel, edited in place by the dialog; no database information
// is set unless a test sets its own.
class EditorPages : public ::testing::Test {
protected:
    void SetUp() override {
        FillModel(Model);
        // The dialog edits Model itself, so the tests read their results straight from Model.
        Dialog.Init(&Model);
        // Fills the lists, the tree and the surface from the model before any test touches them.
        Dialog.ShowStructure();
    }

    QTreeWidget *Tree() const { return Control<QTreeWidget>(&Dialog, "tvEntities"); }
    // Searches the whole tree; value(0) gives null when no node has the text.
    QTreeWidgetItem *NodeOf(const QString &Text) const {
        return Tree()->findItems(Text, Qt::MatchExactly | Qt::MatchRecursive).value(0);
    }
    // A failed ASSERT in this void helper returns only from the helper, leaving the test running.
    void Select(const QString &Text) const {
        QTreeWidgetItem *Node = NodeOf(Text);
        ASSERT_NE(Node, nullptr) << Text.toStdString();
        // Changing the current node is what makes the dialog write the previous node's properties,
        // which many tests rely on to save edits.
        Tree()->setCurrentItem(Node);
    }
    TDSField *FieldNamed(const QString &Name) const {
        return Model.FieldByName(fnDisplayName, Name);
    }
    // Clears, then types key by key, so each keystroke's edit signal fires; editingFinished does
    // not.
    void Type(const char *Edit, const QString &Text) const {
        auto *Line = Control<QLineEdit>(&Dialog, Edit);
        Line->clear();
        QTest::keyClicks(Line, Text);
    }
    // setCurrentRow does not emit itemClicked, so the click signal is emitted by hand.
    void SelectRow(const char *List, int Row) const {
        auto *Widget = Control<QListWidget>(&Dialog, List);
        Widget->setCurrentRow(Row);
        emit Widget->itemClicked(Widget->item(Row));
    }
    // Top-level nodes only, in tree order.
    QStringList TreeTexts() const {
        QStringList Texts;
        for (int i = 0; i < Tree()->topLevelItemCount(); ++i)
            Texts << Tree()->topLevelItem(i)->text(0);
        return Texts;
    }

    // Built in this order and destroyed in reverse: the dialog first, then the model it edits.
    TScriptedUIServices UI;
    TYDBStructure Model;
    T_dlgDataModelEditor Dialog;
};

TEST_F(EditorPages, OperatorAppliedTypes) {
    auto *Operators = Control<QListWidget>(&Dialog, "lbOperators");
    Click(&Dialog, "sbAddOperator");
    // A new operator applies to the common types.
    EXPECT_EQ(Dialog.CurOp()->AppliedTypes, ZVCommonTypes);
    const int New = Operators->currentRow();
    // Operators 0 and 1 are changed in the model behind the dialog's back.
    Model.Operators(0)->AppliedTypes = TAppliedTypes{ftString, ftInteger, ftBlob};
    Model.Operators(1)->SetName(QStringLiteral("contains"));
    Model.Operators(1)->AppliedTypes = TAppliedTypes{};
    SelectRow("lbOperators", 1);
    // Shown in the dialog, operator 1, now named "contains" and with no applied types, gets the
    // string types.
    EXPECT_EQ(Model.Operators(1)->AppliedTypes, ZVStringTypes);
    SelectRow("lbOperators", 0);
    // The first type box stands for ftString here, so unticking it and leaving operator 0 leaves
    // ftInteger and ftBlob.
    Control<QGroupBox>(&Dialog, "clbTypes")->findChildren<QCheckBox *>().at(0)->setChecked(false);
    SelectRow("lbOperators", New);
    EXPECT_EQ(Model.Operators(0)->AppliedTypes, (TAppliedTypes{ftInteger, ftBlob}));
}

TEST_F(EditorPages, OperatorCaseSettingShownAndSaved) {
    // Page 2 is the operators page.
    Control<QTabWidget>(&Dialog, "pcMain")->setCurrentIndex(2);
    SelectRow("lbOperators", 0);
    auto *CaseBox = Control<QCheckBox>(&Dialog, "cbOpCaseInsensative");
    // isVisibleTo, because the dialog itself is never shown and isVisible would be false.
    EXPECT_TRUE(CaseBox->isVisibleTo(&Dialog));
    EXPECT_EQ(CaseBox->text(), QStringLiteral("Case Insensitive"));
    const bool Was = Model.Operators(0)->CaseInsensative();
    // The toggle reaches the operator only when another row is selected.
    CaseBox->click();
    SelectRow("lbOperators", 1);
    EXPECT_EQ(Model.Operators(0)->CaseInsensative(), !Was);
    // A save and reload through the model's text form must keep the flag.
    TYDBStructure Loaded;
    QStringList Lines;
    Model.SaveToStrings(Lines);
    Loaded.LoadFromStrings(Lines);
    EXPECT_EQ(Loaded.Operators(0)->CaseInsensative(), !Was);
}

TEST_F(EditorPages, OperatorRenamedWhileTyping) {
    SelectRow("lbOperators", 2);
    // The list row follows each keystroke, while the operator keeps its old name, "LessThan",
    // until its row is left.
    Type("edOpName", QStringLiteral("Less"));
    EXPECT_EQ(Control<QListWidget>(&Dialog, "lbOperators")->item(2)->text(),
              QStringLiteral("Less"));
    EXPECT_EQ(Model.Operators(2)->Name(), QStringLiteral("LessThan"));
    SelectRow("lbOperators", 3);
    EXPECT_EQ(Model.Operators(2)->Name(), QStringLiteral("Less"));
}

TEST_F(EditorPages, DeletingTheLastOperatorSelectsTheNewLast) {
    auto *Operators = Control<QListWidget>(&Dialog, "lbOperators");
    const int Last = Operators->count() - 1;
    SelectRow("lbOperators", Last);
    const QString Name = Model.Operators(Last)->Name();
    Click(&Dialog, "sbDeleteOperator");
    // The question is built from the operator's name, used twice.
    EXPECT_EQ(UI.Asked, QStringList{"Delete operator \"" + Name + "\"? Stored queries that use \"" +
                                    Name + "\" will no longer find it."});
    // After deleting the last row, the new last row and its operator become current.
    EXPECT_EQ(Operators->currentRow(), Last - 1);
    EXPECT_EQ(Dialog.CurOp(), Model.Operators(Last - 1));
}

// ftBlob is set on a field, an operator's expression type and a condition value type alike.
TEST_F(EditorPages, UnlistedTypesAreKept) {
    TDSField *Field = FieldNamed(QStringLiteral("Category"));
    Field->SetFieldType(ftBlob);
    TDSOperator *Op = Model.Operators(0);
    Op->SetExprType(ftBlob);
    Model.Conditions()->Items(0)->Values()->Items(0)->SetDataType(ftBlob);
    struct TCase {
        const char *Combo;
        std::function<void()> Show;
        std::function<void()> Leave;
        std::function<TFieldType()> Stored;
    };
    // For each combo: how its object is shown, how it is left so the dialog writes back, and how
    // the stored type is read.
    const TCase Cases[] = {
        {"cbFieldType", [&] { Select(QStringLiteral("Category")); },
         [&] { Select(QStringLiteral("Category number")); }, [&] { return Field->FieldType(); }},
        {"cbOpExprType", [&] { SelectRow("lbOperators", 0); }, [&] { SelectRow("lbOperators", 1); },
         [&] { return Op->ExprType(); }},
        {"cbCondValType", [&] { SelectRow("lbConditions", 0); }, [&] { Dialog.SaveAll(); },
         [&] { return Model.Conditions()->Items(0)->Values()->Items(0)->DataType(); }},
    };
    for (const TCase &Case : Cases) {
        Case.Show();
        // No combo entry matches ftBlob, so none is selected, and leaving must not write some
        // other type in its place.
        EXPECT_EQ(Control<QComboBox>(&Dialog, Case.Combo)->currentIndex(), -1) << Case.Combo;
        Case.Leave();
        EXPECT_EQ(Case.Stored(), ftBlob) << Case.Combo;
    }
}

TEST_F(EditorPages, ConditionValueSlots) {
    // The fixture's condition follows the sample's two.
    auto *Values = Control<QListWidget>(&Dialog, "lbCondValues");
    // Row 2 is the third condition, with two value slots.
    SelectRow("lbConditions", 2);
    EXPECT_EQ(RowTexts(Values), (QStringList{"Value 1", "Value 2"}));
    // Not marked changed before anything is typed.
    EXPECT_FALSE(Dialog.CondDFModified());
    // The value type is set before the format so the slot that remains takes it.
    Control<QComboBox>(&Dialog, "cbCondValType")->setCurrentText(QStringLiteral("ftInteger"));
    Type("edDisplayFormat", QStringLiteral("Price over @"));
    // Marked changed while typing, before the edit ends.
    EXPECT_TRUE(Dialog.CondDFModified());
    emit Control<QLineEdit>(&Dialog, "edDisplayFormat")->editingFinished();
    // One @ in the format leaves one value slot once the edit ends.
    EXPECT_EQ(RowTexts(Values), QStringList{"Value 1"});
    EXPECT_EQ(Model.Conditions()->Items(2)->Values()->Items(0)->DataType(), ftInteger);
    Dialog.SaveAll();
    // The format itself reaches the model on SaveAll.
    EXPECT_EQ(Model.Conditions()->Items(2)->DisplayFormat(), QStringLiteral("Price over @"));
}

TEST_F(EditorPages, AddingAndDeletingConditions) {
    auto *Conditions = Control<QListWidget>(&Dialog, "lbConditions");
    Click(&Dialog, "sbAddCondition");
    // The sample's three conditions plus the new one.
    EXPECT_EQ(Model.Conditions()->Count(), 4);
    EXPECT_EQ(Dialog.CurCond(), Model.Conditions()->Items(3));
    EXPECT_EQ(Dialog.CurCond()->SQLExpr(), QStringLiteral("Put your SQL expression here '@1'"));
    // Four deletes with no row clicked: each delete leaves another condition current, so the count
    // drops 3, 2, 1, 0.
    for (int Left = 3; Left >= 0; --Left) {
        Click(&Dialog, "sbDeleteCondition");
        EXPECT_EQ(Conditions->count(), Left);
    }
    // With no conditions left, the property panel hides and no condition is current.
    EXPECT_TRUE(Control<QWidget>(&Dialog, "pnlCondProps")->isHidden());
    EXPECT_EQ(Dialog.CurCond(), nullptr);
}

TEST_F(EditorPages, TableAlias) {
    TYStructDesignPanel *Surface = Dialog.DesignPanel();
    TTableRep *Box = Surface->FindTblRepByDSTable(Model.TableByName(tnTableName, "Products"));
    Surface->SetActiveTable(Box);
    auto *Combo = Control<QComboBox>(&Dialog, "cbTablesList");
    struct TCase {
        QString Typed;
        QString Stored;
        int Messages;
    };
    // The message counts add up over the cases: a space becomes an underscore without a message;
    // "categories" is refused and keeps My_Products; an empty alias is refused as well.
    for (const TCase &Case :
         {TCase{QStringLiteral("My Products"), QStringLiteral("My_Products"), 0},
          TCase{QStringLiteral("categories"), QStringLiteral("My_Products"), 1},
          TCase{QString(), QStringLiteral("My_Products"), 2}}) {
        Type("edTblAlias", Case.Typed);
        emit Control<QLineEdit>(&Dialog, "edTblAlias")->editingFinished();
        EXPECT_EQ(Box->DSTable()->TableAlias(), Case.Stored);
        EXPECT_EQ(Control<QLineEdit>(&Dialog, "edTblAlias")->text(), Case.Stored);
        // The combo entry and the box title both read "table - alias".
        EXPECT_EQ(Combo->currentText(), QStringLiteral("Products - ") + Case.Stored);
        EXPECT_EQ(Box->Title(), QStringLiteral("Products - ") + Case.Stored);
        EXPECT_EQ(UI.Messages.size(), Case.Messages);
    }
    EXPECT_EQ(UI.Messages.last(), QStringLiteral("A table needs an alias."));
    // Written back with the other properties, an empty alias is refused too.
    Control<QLineEdit>(&Dialog, "edTblAlias")->clear();
    Dialog.SaveAll();
    EXPECT_EQ(Box->DSTable()->TableAlias(), QStringLiteral("My_Products"));
}

TEST_F(EditorPages, DeletingTheOnlyTable) {
    Model.ClearStructure();
    AddTable(Model, QStringLiteral("Only"), QRect(0, 0, 100, 80));
    // A link from the only table to itself; its links list shows two rows.
    AddLink(Model, Model.Tables()->Items(0), Model.Tables()->Items(0), {"fld:a"}, {"fld:b"});
    Dialog.ShowStructure();
    Dialog.DesignPanel()->SetActiveTable(Dialog.DesignPanel()->TablesRep().Items(0));
    EXPECT_EQ(Control<QListWidget>(&Dialog, "lbTableLinks")->count(), 2);
    Click(&Dialog, "sbDelTable");
    EXPECT_EQ(UI.Asked, QStringList{QStringLiteral("Delete Table \"Only\"?")});
    EXPECT_EQ(Model.TableCount(), 0);
    EXPECT_EQ(Dialog.CurTbl(), nullptr);
    // Deleting the table takes its link rows with it and empties the alias box.
    EXPECT_EQ(Control<QListWidget>(&Dialog, "lbTableLinks")->count(), 0);
    EXPECT_TRUE(Control<QLineEdit>(&Dialog, "edTblAlias")->text().isEmpty());
    // SaveAll must run with no current table.
    Dialog.SaveAll();
}

TEST_F(EditorPages, DeletingASecondTableOfANameNamesItsAliasAndTakesItsEmptiedEntity) {
    TMemoryDBInfo Info;
    Info.FieldsOf[QStringLiteral("Customers")] = QStringList{"C1", "C2"};
    Model.SetDatabaseInfo(&Info);
    TDSTable *Second = AddTable(Model, QStringLiteral("Customers"), QRect(0, 0, 100, 80));
    Second->SetTableAlias(QStringLiteral("Customers_2"));
    // Builds an entity named after the alias, holding the second table's two fields C1 and C2.
    Dialog.AddGroupWithFields(Second);
    // An entity holding attributes of other tables as well stays.
    Model.FieldGroups()->FindByName(QStringLiteral("Orders"))->Add(Model.Fields()->Last());
    Dialog.ShowStructure();
    const int Tables = Model.TableCount();
    const int Groups = Model.FieldGroups()->Count();
    TYStructDesignPanel *Panel = Dialog.DesignPanel();
    Panel->SetActiveTable(Panel->FindTblRepByDSTable(Second));
    // A No answer leaves the table count unchanged.
    UI.Answer = false;
    Click(&Dialog, "sbDelTable");
    EXPECT_EQ(Model.TableCount(), Tables);
    UI.Answer = true;
    Click(&Dialog, "sbDelTable");
    const QString Question =
        QStringLiteral("Delete Table \"Customers\" (Customers_2) and its entity \"Customers_2\"?");
    // The question, asked twice, names the alias in brackets and the entity that goes with the
    // table.
    EXPECT_EQ(UI.Asked, (QStringList{Question, Question}));
    EXPECT_EQ(Model.TableCount(), Tables - 1);
    // Exactly one entity, Customers_2, goes with the table; Orders stays.
    EXPECT_EQ(Model.FieldGroups()->Count(), Groups - 1);
    EXPECT_EQ(Model.FieldGroups()->FindByName(QStringLiteral("Customers_2")), nullptr);
    EXPECT_EQ(NodeOf(QStringLiteral("Customers_2")), nullptr);
    EXPECT_NE(Model.FieldGroups()->FindByName(QStringLiteral("Orders")), nullptr);

    UI.Asked.clear();
    UI.Answer = false;
    // Table 0 by name Orders; its question names the entity of the same name, and the No answer
    // deletes nothing.
    Panel->SetActiveTable(
        Panel->FindTblRepByDSTable(Model.TableByName(0, QStringLiteral("Orders"))));
    Click(&Dialog, "sbDelTable");
    EXPECT_EQ(UI.Asked,
              QStringList{QStringLiteral("Delete Table \"Orders\" and its entity \"Orders\"?")});
}

TEST_F(EditorPages, DeleteTableIsOffWhileALinkIsAdded) {
    TMemoryDBInfo Info;
    Model.SetDatabaseInfo(&Info);
    Dialog.ShowStructure();
    Dialog.DesignPanel()->SetActiveTable(Dialog.DesignPanel()->TablesRep().Items(0));
    // Delete is on while a table is active and no link is being added.
    EXPECT_TRUE(Control<QWidget>(&Dialog, "sbDelTable")->isEnabled());
    Click(&Dialog, "sbAddLink");
    // The add-link button toggles: checked while a link is added, which turns delete off, and
    // unchecked by a second click.
    EXPECT_TRUE(Control<QToolButton>(&Dialog, "sbAddLink")->isChecked());
    EXPECT_FALSE(Control<QWidget>(&Dialog, "sbDelTable")->isEnabled());
    Click(&Dialog, "sbAddLink");
    EXPECT_FALSE(Control<QToolButton>(&Dialog, "sbAddLink")->isChecked());
    EXPECT_TRUE(Control<QWidget>(&Dialog, "sbDelTable")->isEnabled());
}

TEST_F(EditorPages, GroupOfANewTableGoesAfterTheGroupedFields) {
    TMemoryDBInfo Info;
    Info.FieldsOf[QStringLiteral("Extra")] = QStringList{"X1", "X2"};
    Model.SetDatabaseInfo(&Info);
    struct TCase {
        bool RootFirst;
        QString Layout; // "" the sample, "empty" without fields, "grouped" without root fields
        int Expected;   // index of the new group node; -1 the end
    };
    // Only the sample with root fields shown last puts the new group at index 8; root-first order,
    // no root fields or no fields at all put it at the end.
    for (const TCase &Case :
         {TCase{false, QString(), 8}, TCase{true, QString(), -1},
          TCase{false, QStringLiteral("grouped"), -1}, TCase{false, QStringLiteral("empty"), -1}}) {
        // A fresh editor and model per case, so no case sees another's changes.
        T_dlgDataModelEditor Editor;
        TYDBStructure Own;
        FillModel(Own);
        Own.SetDatabaseInfo(&Info);
        if (Case.Layout == QStringLiteral("grouped"))
            Own.DelField(Own.Fields()->IndexOf(Own.FieldByName(fnDisplayName, "Total")));
        if (Case.Layout == QStringLiteral("empty"))
            Own.ClearFields();
        Editor.Init(&Own);
        Editor.ShowStructure();
        // Set before the table is added, so the placement rule applies to that insertion.
        Control<QCheckBox>(&Editor, "chbRootFirst")->setChecked(Case.RootFirst);
        Editor.AddGroupWithFields(AddTable(Own, QStringLiteral("Extra")));
        auto *EditorTree = Control<QTreeWidget>(&Editor, "tvEntities");
        const int Count = EditorTree->topLevelItemCount();
        // -1 in the table means the last top-level node.
        const int Index = Case.Expected < 0 ? Count - 1 : Case.Expected;
        EXPECT_EQ(EditorTree->topLevelItem(Index)->text(0), QStringLiteral("Extra"));
        EXPECT_EQ(EditorTree->topLevelItem(Index)->childCount(), 2);
        // The new group is the model's last one and holds both database fields X1 and X2.
        EXPECT_EQ(Own.FieldGroups()->Last()->Count(), 2);
    }
}

// Each node kind with the panes it shows: a group, a data field, a virtual field and no selection
// at all.
TEST_F(EditorPages, PanesPerNodeKind) {
    const struct {
        QString Node;
        bool Group;
        bool Fields;
        bool Data;
    } Cases[] = {
        {QStringLiteral("Products"), true, false, false},
        {QStringLiteral("Category"), false, true, true},
        {QStringLiteral("Total"), false, true, false},
        {QString(), false, false, false},
    };
    for (const auto &Case : Cases) {
        if (Case.Node.isEmpty())
            Tree()->setCurrentItem(nullptr);
        else
            Select(Case.Node);
        // !isHidden, since the dialog is never shown and isVisible would be false.
        EXPECT_EQ(!Control<QWidget>(&Dialog, "pnlGroupProps")->isHidden(), Case.Group);
        EXPECT_EQ(!Control<QWidget>(&Dialog, "pcFieldProps")->isHidden(), Case.Fields);
        // The field buttons show whenever any node is selected.
        EXPECT_EQ(!Control<QWidget>(&Dialog, "pnlFieldsButtons")->isHidden(), !Case.Node.isEmpty());
        if (Case.Fields) {
            // A data field shows the data parameters; a virtual one shows the virtual parameters
            // instead.
            EXPECT_EQ(!Control<QWidget>(&Dialog, "gbDataAttrParams")->isHidden(), Case.Data);
            EXPECT_EQ(!Control<QWidget>(&Dialog, "gbVirtAttrParams")->isHidden(), !Case.Data);
        }
    }
}

TEST_F(EditorPages, AttributeTextsAreSpelledRight) {
    EXPECT_EQ(Control<QGroupBox>(&Dialog, "gbVirtAttrParams")->title(),
              "Virtual attribute parameters");
    QStringList Texts;
    // Collects every label of the dialog, so the wording is checked wherever it sits.
    for (const QLabel *Label : Dialog.findChildren<QLabel *>())
        Texts << Label->text();
    EXPECT_TRUE(Texts.contains("Enter SQL statement to get the list of available values for this "
                               "field. (First column of result set - values; second column - "
                               "captions)."));
}

TEST_F(EditorPages, QuotedBoxFollowsEveryFieldKind) {
    FieldNamed(QStringLiteral("Category"))->SetQuoted(true);
    // Visiting Category, then Total, then leaving to Category number writes each field's box in
    // turn: Total must not inherit Category's ticked box.
    Select(QStringLiteral("Category"));
    Select(QStringLiteral("Total"));
    Select(QStringLiteral("Category number"));
    EXPECT_FALSE(FieldNamed(QStringLiteral("Total"))->Quoted());
    EXPECT_TRUE(FieldNamed(QStringLiteral("Category"))->Quoted());
}

TEST_F(EditorPages, ListEditorGrid) {
    TDSField *Field = FieldNamed(QStringLiteral("Category"));
    Field->SetEditType(etList);
    auto *List = static_cast<TDSListEditor *>(Field->ValueEditor());
    List->Values = QStringList{"a", "b", "c"};
    List->Items = QStringList{"A", "B", "C"};
    Select(QStringLiteral("Category"));
    auto *Grid = Control<QTableWidget>(&Dialog, "sgEditorValues");
    // Five rows: a header row, the three values, and one empty row for adding.
    ASSERT_EQ(Grid->rowCount(), 5);
    EXPECT_EQ(Grid->item(3, 0)->text(), QStringLiteral("3"));
    EXPECT_TRUE(Grid->item(4, 0)->text().isEmpty());
    // The header row and the number column are read-only.
    EXPECT_FALSE(Grid->item(0, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(Grid->item(2, 0)->flags() & Qt::ItemIsEditable);
    // Typing into the empty row makes it a value row numbered 4 and adds a new empty row.
    Grid->item(4, 1)->setText(QStringLiteral("d"));
    EXPECT_EQ(Grid->rowCount(), 6);
    EXPECT_EQ(Grid->item(4, 0)->text(), QStringLiteral("4"));
    // Emptying that row again removes the extra row.
    Grid->item(4, 1)->setText(QString());
    EXPECT_EQ(Grid->rowCount(), 5);
    Grid->setCurrentCell(1, 1);
    // Ctrl+Down swaps "a" with the row below and the current row follows; Ctrl+Up swaps it back.
    QTest::keyClick(Grid, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(Grid->item(2, 1)->text(), QStringLiteral("a"));
    EXPECT_EQ(Grid->currentRow(), 2);
    QTest::keyClick(Grid, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(Grid->item(1, 1)->text(), QStringLiteral("a"));
    // A target past the last value row puts "a" last: b, c, a in rows 1 to 3, while the number
    // column stays 1, 2, 3.
    Dialog.MoveGridRow(1, 9);
    EXPECT_EQ(Grid->item(3, 1)->text(), QStringLiteral("a"));
    EXPECT_EQ(Grid->item(3, 0)->text(), QStringLiteral("3"));
    // Deleting row 2 (c) leaves b, a, renumbered, plus the header and empty rows.
    Dialog.DeleteGridRow(2);
    EXPECT_EQ(Grid->rowCount(), 4);
    EXPECT_EQ(Grid->item(2, 0)->text(), QStringLiteral("2"));
    Dialog.SaveAll();
    // SaveAll writes the grid in its order, values and captions alike.
    EXPECT_EQ(List->Values, (QStringList{"b", "a"}));
    EXPECT_EQ(List->Items, (QStringList{"B", "A"}));
}

TEST_F(EditorPages, SimpleWithAMaskShowsMask) {
    TDSField *Field = FieldNamed(QStringLiteral("Category"));
    Field->SetEditType(etEdit);
    auto *Text = static_cast<TDSTextEditor *>(Field->ValueEditor());
    Text->EditMask = QStringLiteral("000");
    Select(QStringLiteral("Category"));
    const auto Kinds = Control<QGroupBox>(&Dialog, "rgEditorKind")->findChildren<QRadioButton *>();
    // The radio buttons are indexed by kind, so tekMask's button is checked for a field with a
    // mask.
    EXPECT_TRUE(Kinds.at(tekMask)->isChecked());
    EXPECT_FALSE(Control<QWidget>(&Dialog, "pnlMaskParams")->isHidden());
    Select(QStringLiteral("Category number"));
    // Leaving the field stores the kind shown, tekMask.
    EXPECT_EQ(Text->Kind, tekMask);
}

TEST_F(EditorPages, TypeChangeReplacesTheOperators) {
    Select(QStringLiteral("Category"));
    auto *Types = Control<QComboBox>(&Dialog, "cbFieldType");
    Types->setCurrentText(QStringLiteral("ftInteger"));
    // activated comes only from user interaction, not from setCurrentText, so it is emitted by
    // hand.
    emit Types->activated(Types->currentIndex());
    // A separate field of the new type yields the expected set of applied operators.
    TDSField Probe(&Model);
    Probe.SetFieldType(ftInteger);
    Probe.AddAppliedOperators();
    EXPECT_EQ(FieldNamed(QStringLiteral("Category"))->GetOperatorNames(), Probe.GetOperatorNames());
    EXPECT_EQ(Control<QListWidget>(&Dialog, "lbFldOps")->count(), Probe.OperatCount());
}

TEST_F(EditorPages, FieldOperatorsFollowTheOperatorsPage) {
    Select(QStringLiteral("Category"));
    const int Before = Control<QListWidget>(&Dialog, "lbFldOps")->count();
    SelectRow("lbOperators", 0);
    // Deletes operator 0 on the operators page; Category held it, so its count drops by one.
    Click(&Dialog, "sbDeleteOperator");
    Control<QTabWidget>(&Dialog, "pcMain")->setCurrentIndex(1);
    // Coming back to the entities page, the field's list shows the shorter set.
    EXPECT_EQ(RowTexts(Control<QListWidget>(&Dialog, "lbFldOps")).size(), Before - 1);
    EXPECT_EQ(FieldNamed(QStringLiteral("Category"))->OperatCount(), Before - 1);
}

TEST_F(EditorPages, CtrlDelAsksAndDeletes) {
    const int Fields = Model.Fields()->Count();
    struct TCase {
        QString Node;
        QString Question;
        QString SelectedAfter;
        int Deleted;
    };
    // A single field first, then a whole entity of five; selection moves to the next node each
    // time.
    for (const TCase &Case :
         {TCase{QStringLiteral("Category description"), QStringLiteral("Delete field?"),
                QStringLiteral("Suppliers"), 1},
          TCase{QStringLiteral("Suppliers"),
                QStringLiteral("Delete entity \"Suppliers\" and its 5 attributes?"),
                QStringLiteral("Products"), 5}}) {
        UI.Asked.clear();
        const int Count = Model.Fields()->Count();
        Select(Case.Node);
        QTest::keyClick(Tree(), Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(UI.Asked, QStringList{Case.Question});
        EXPECT_EQ(Model.Fields()->Count(), Count - Case.Deleted);
        EXPECT_EQ(Tree()->currentItem()->text(0), Case.SelectedAfter);
    }
    EXPECT_EQ(Model.FieldGroups()->FindByName(QStringLiteral("Suppliers")), nullptr);
    // Six fields gone in all: one plus the five of Suppliers.
    EXPECT_EQ(Model.Fields()->Count(), Fields - 6);
    // With No, the entity survives.
    UI.Answer = false;
    Select(QStringLiteral("Products"));
    QTest::keyClick(Tree(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_NE(Model.FieldGroups()->FindByName(QStringLiteral("Products")), nullptr);
}

TEST_F(EditorPages, NewNodesPlaces) {
    // A new group goes after the last group with fields, before the root fields.
    Click(&Dialog, "sbAddEntity");
    // Index 8 lies after the last group with fields and before the root fields.
    EXPECT_EQ(TreeTexts().indexOf(QStringLiteral("New Group")), 8);
    EXPECT_EQ(Dialog.CurGrp()->GroupName(), QStringLiteral("New Group"));
    // A virtual field with nothing selected is a top-level node, as its root group says.
    Tree()->setCurrentItem(nullptr);
    Click(&Dialog, "sbAddVirtualAttr");
    EXPECT_EQ(TreeTexts().last(), QStringLiteral("New Field"));
    EXPECT_EQ(Dialog.CurFld()->Group(), Model.RootGroup());
    // Under a selected group node.
    Select(QStringLiteral("Shippers"));
    Click(&Dialog, "sbAddVirtualAttr");
    EXPECT_EQ(Tree()->currentItem()->parent()->text(0), QStringLiteral("Shippers"));
    EXPECT_EQ(Dialog.CurFld()->GroupName(), QStringLiteral("Shippers"));
}

TEST_F(EditorPages, InsAddsDataAttributesOnlyWithDatabaseInformation) {
    QStringList Asked;
    // Replaces the field chooser: records which table was asked for and returns two fields and a
    // table in the "table - alias" form.
    Dialog.SetAddFieldsRunner([&](TYCustomDBStructure *, QStringList &Fields, QString &TableName,
                                  const TListPanelOptions &) {
        Asked << TableName;
        Fields = QStringList{"EXTRA1", "EXTRA2"};
        TableName = QStringLiteral("Products - Products");
        return true;
    });
    Select(QStringLiteral("Products"));
    QTest::keyClick(Tree(), Qt::Key_Insert);
    // Without database information, Insert never reaches the chooser.
    EXPECT_TRUE(Asked.isEmpty());
    TMemoryDBInfo Info;
    Info.FieldsOf[QStringLiteral("Products")] = QStringList{"EXTRA1", "EXTRA2"};
    Model.SetDatabaseInfo(&Info);
    QTest::keyClick(Tree(), Qt::Key_Insert);
    EXPECT_EQ(Asked.size(), 1);
    TDSFieldGroup *Products = Model.FieldGroups()->FindByName(QStringLiteral("Products"));
    EXPECT_EQ(Products->Last()->DisplayName(), QStringLiteral("EXTRA2"));
    // The new attribute's table is Products, taken from the returned text.
    EXPECT_EQ(Products->Last()->Tables()->Items(0)->TableName(), QStringLiteral("Products"));
    // The last new attribute becomes the current node, under Products.
    EXPECT_EQ(Tree()->currentItem()->text(0), QStringLiteral("EXTRA2"));
    EXPECT_EQ(Tree()->currentItem()->parent(), NodeOf(QStringLiteral("Products")));
}

TEST_F(EditorPages, NewGroupGoesFirstWhenTheTreeEndsInAGroup) {
    // Total is the sample's only root field; without it the tree ends in a group.
    Model.DelField(Model.Fields()->IndexOf(FieldNamed(QStringLiteral("Total"))));
    Dialog.ShowStructure();
    Click(&Dialog, "sbAddEntity");
    EXPECT_EQ(TreeTexts().first(), QStringLiteral("New Group"));
}

TEST_F(EditorPages, OrderAttributes) {
    TDSFieldGroup *Group = Model.FieldGroups()->FindByName(QStringLiteral("Shippers"));
    const QStringList Names{"b", "A", "c"};
    // Renames the first three attributes of Shippers out of order.
    for (int i = 0; i < 3; ++i)
        Group->Items(i)->SetDisplayName(Names[i]);
    Dialog.ShowStructure();
    Select(QStringLiteral("Shippers"));
    Dialog.OrderAttributes();
    QStringList InModel;
    // Iterates the group's own fields, so model order and tree order are compared separately.
    for (TDSField *Field : *Group)
        InModel << Field->DisplayName();
    QStringList InTree;
    for (int i = 0; i < NodeOf(QStringLiteral("Shippers"))->childCount(); ++i)
        InTree << NodeOf(QStringLiteral("Shippers"))->child(i)->text(0);
    EXPECT_EQ(InModel, (QStringList{"A", "b", "c"}));
    EXPECT_EQ(InTree, InModel);
}

TEST_F(EditorPages, NonIntegerDataSizeWritesTheEarlierProperties) {
    Select(QStringLiteral("Category"));
    Type("edFldDisplayName", QStringLiteral("Title"));
    // "12a" is no integer, so writing stops at the size: the display name before it is written,
    // the user data after it is not.
    Control<QLineEdit>(&Dialog, "edFieldSize")->setText(QStringLiteral("12a"));
    Control<QLineEdit>(&Dialog, "edFldUserData")->setText(QStringLiteral("kept out"));
    Select(QStringLiteral("Category number"));
    // Found by expression, since the display name is now Title.
    TDSField *Field = Model.FieldByName(fnFieldExpr, QStringLiteral("NAME"));
    EXPECT_EQ(Field->DisplayName(), QStringLiteral("Title"));
    EXPECT_TRUE(Field->UserData().isEmpty());
    // One error for the bad size.
    EXPECT_EQ(UI.Errors.size(), 1);
}

TEST_F(EditorPages, InPlaceRenaming) {
    // Shown so that F2 can open the in-place editor.
    Dialog.show();
    Select(QStringLiteral("Shippers"));
    QTest::keyClick(Tree(), Qt::Key_F2);
    // The in-place editor is a line edit inside the tree's viewport.
    auto *Editor = Tree()->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(Editor, nullptr);
    Editor->setText(QStringLiteral("Carriers"));
    QTest::keyClick(Editor, Qt::Key_Return);
    // Lets the committed text reach the model before it is read.
    QCoreApplication::processEvents();
    // Shippers is the sixth entity, at index 5.
    EXPECT_EQ(Model.FieldGroups()->Items(5)->GroupName(), QStringLiteral("Carriers"));
    EXPECT_EQ(Control<QLineEdit>(&Dialog, "edEntName")->text(), QStringLiteral("Carriers"));
    // The groups combo offers the new name too.
    EXPECT_NE(Control<QComboBox>(&Dialog, "cbGroups")->findText(QStringLiteral("Carriers")), -1);
    // A programmatic rename is no edit.
    Type("edEntName", QStringLiteral("Shipping"));
    // The tree node follows the name box at once, while the model keeps Carriers.
    EXPECT_EQ(NodeOf(QStringLiteral("Shipping")), Tree()->currentItem());
    EXPECT_EQ(Model.FieldGroups()->Items(5)->GroupName(), QStringLiteral("Carriers"));
    Dialog.done(QDialog::Rejected);
}

TEST_F(EditorPages, ATakenEntityNameIsRefusedWhenItsEditEnds) {
    Dialog.show();
    // Makes the dialog active so focus and keys reach the name box.
    QApplication::setActiveWindow(&Dialog);
    auto *Name = Control<QLineEdit>(&Dialog, "edEntName");
    // Return and Tab both end the edit, and both must refuse a taken name.
    for (const Qt::Key Key : {Qt::Key_Return, Qt::Key_Tab}) {
        SCOPED_TRACE(Key);
        UI.Messages.clear();
        Select(QStringLiteral("Shippers"));
        Name->setFocus();
        Type("edEntName", QStringLiteral("Orders"));
        QTest::keyClick(Name, Key);
        EXPECT_EQ(UI.Messages, QStringList{"Another entity has the name \"Orders\"."});
        // The box, the tree node and the model all keep Shippers.
        EXPECT_EQ(Name->text(), QStringLiteral("Shippers"));
        EXPECT_EQ(Tree()->currentItem()->text(0), QStringLiteral("Shippers"));
        EXPECT_EQ(Model.FieldGroups()->Items(5)->GroupName(), QStringLiteral("Shippers"));
    }
    Dialog.done(QDialog::Rejected);
}

TEST_F(EditorPages, GroupChosenMovesTheField) {
    Select(QStringLiteral("Total"));
    auto *Groups = Control<QComboBox>(&Dialog, "cbGroups");
    // Total is a root field, shown as the combo's first entry.
    EXPECT_EQ(Groups->currentIndex(), 0);
    const int Shippers = Groups->findText(QStringLiteral("Shippers"));
    Groups->setCurrentIndex(Shippers);
    // activated is emitted by hand, as a user choice would.
    emit Groups->activated(Shippers);
    EXPECT_EQ(FieldNamed(QStringLiteral("Total"))->GroupName(), QStringLiteral("Shippers"));
    EXPECT_EQ(NodeOf(QStringLiteral("Total"))->parent()->text(0), QStringLiteral("Shippers"));
    // The moved node stays the current one.
    EXPECT_EQ(Tree()->currentItem(), NodeOf(QStringLiteral("Total")));
}

TEST_F(EditorPages, FieldOperatorsChosenAndMoved) {
    Select(QStringLiteral("Category"));
    TDSField *Field = FieldNamed(QStringLiteral("Category"));
    // Trims Category to two operators, leaving others to offer.
    while (Field->OperatCount() > 2)
        Field->DelOperator(2);
    // Redraws the field after the model change made behind the dialog.
    Dialog.ShowField();
    QStringList Offered;
    // Replaces the operator chooser: records the offered names and picks IsNull.
    Dialog.SetChooseOperatorsRunner([&](QWidget *, const QStringList &Names, QStringList &Chosen) {
        Offered = Names;
        Chosen = QStringList{QStringLiteral("IsNull")};
        return true;
    });
    Click(&Dialog, "btAddFieldOperator");
    // Operators the field already has are not offered.
    EXPECT_FALSE(Offered.contains(Field->Operators(0)->Name()));
    // The chosen operator is appended after the two kept ones.
    EXPECT_EQ(Field->Operators(2)->Name(), QStringLiteral("IsNull"));
    // Moving from index 2 to 0 puts IsNull first, in the model and the list.
    Dialog.MoveFieldOperator(2, 0);
    EXPECT_EQ(Field->Operators(0)->Name(), QStringLiteral("IsNull"));
    EXPECT_EQ(Control<QListWidget>(&Dialog, "lbFldOps")->item(0)->text(), QStringLiteral("IsNull"));
}

} // namespace

// The model file cannot hold an SQL line that begins with "[": the user is told as the line
// comes in, once.
TEST_F(EditorPages, SQLLineThatWouldEndItsSectionIsToldAtOnce) {
    // The field must use the SQL editor for mSQL to take its text.
    FieldNamed(QStringLiteral("Category"))->SetEditType(etSQL);
    Select(QStringLiteral("Category"));
    Control<QPlainTextEdit>(&Dialog, "mSQL")->setPlainText("select a\n  [Order Details]");
    // The field is left twice with the same text, yet only one message is expected, quoting the
    // line with its leading spaces.
    Select(QStringLiteral("Total"));
    Select(QStringLiteral("Category"));
    Select(QStringLiteral("Total"));
    EXPECT_EQ(UI.Messages,
              QStringList{"The SQL line \"  [Order Details]\" begins with \"[\", which "
                          "would end its section"});
}

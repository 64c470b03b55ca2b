// The editor keeps what it shows and what it saves one: the entity tree after a load, the
// questions before deleting entities and renaming or deleting operators, and entity names.
// Writes editor-entities-after-load.png beside the test program.
#include "ydmdlgfixture.h"

#include "common/sqlitedbinfo.h"
#include "datamodel/ydbstruc_widgets.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace zv;

namespace {

// findItems with MatchRecursive searches every depth of the tree, and QList::value(0) yields
// nullptr when nothing matches, so callers can assert on the result instead of indexing an empty
// list.
QTreeWidgetItem *NodeOf(const QTreeWidget *Tree, const QString &Text) {
    return Tree->findItems(Text, Qt::MatchExactly | Qt::MatchRecursive).value(0);
}

// Sends a real left click to the viewport at the centre of the item's visual rect, so the tree's
// own mouse handling runs rather than only setCurrentItem; the item must be laid out and visible
// for that rect to hit it.
void ClickNode(QTreeWidget *Tree, QTreeWidgetItem *Node) {
    QTest::mouseClick(Tree->viewport(), Qt::LeftButton, {}, Tree->visualItemRect(Node).center());
}

} // namespace

// Loads the sample through the load button, clicks the Customers node and adds a virtual
// attribute. It then checks that the model, the tree, the group combo and a save followed by a
// reload all agree that the attribute belongs to Customers.
TEST(EditorShown, AnAttributeAddedAfterLoadIsStoredInTheClickedEntity) {
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    TScriptedUIServices UI;
    T_dlgDataModelEditor Dialog;
    Dialog.SetRegKeyPath(QString());
    Dialog.Init(nullptr);
    Dialog.resize(900, 620);
    Dialog.show();
    // ClickNode sends its click through the event system, so the dialog is made active and the
    // test waits for it; the ASSERT stops the test if activation never happens.
    QApplication::setActiveWindow(&Dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Dialog));
    // The load click takes its file name from the scripted services, so OpenName has to be set
    // before it.
    UI.OpenName = QStringLiteral(ZV_SAMPLES "/shop.dbs");
    Click(&Dialog, "sbLoad");
    // Page 1 is made current before the tree is used, so its items are laid out and have rects
    // that a click can hit.
    Control<QTabWidget>(&Dialog, "pcMain")->setCurrentIndex(1);
    auto *Tree = Control<QTreeWidget>(&Dialog, "tvEntities");
    // The group is read from the node before any click, so the later checks compare against the
    // object the tree held right after the load.
    TDSFieldGroup *Customers = FieldTreeGroup(NodeOf(Tree, QStringLiteral("Customers")));
    ASSERT_NE(Customers, nullptr);

    ClickNode(Tree, NodeOf(Tree, QStringLiteral("Customers")));
    // The click must make the same group object current and show both entity panels; a selection
    // that only changed the tree would fail these checks.
    EXPECT_EQ(Dialog.CurGrp(), Customers);
    EXPECT_TRUE(Control<QWidget>(&Dialog, "pnlFieldsButtons")->isVisible());
    EXPECT_TRUE(Control<QWidget>(&Dialog, "pnlGroupProps")->isVisible());

    // The added field takes the current group, so the tree must place its item under the Customers
    // node and the combo must name Customers.
    Click(&Dialog, "sbAddVirtualAttr");
    TDSField *Added = Dialog.CurFld();
    ASSERT_NE(Added, nullptr);
    EXPECT_EQ(Added->Group(), Customers);
    EXPECT_EQ(FieldTreeGroup(Tree->currentItem()->parent()), Customers);
    EXPECT_EQ(Control<QComboBox>(&Dialog, "cbGroups")->currentText(), "Customers");
    // grab renders the dialog, and save returns false when the file cannot be written, so a
    // missing picture fails the test.
    EXPECT_TRUE(Dialog.grab().save(PicturePath("editor-entities-after-load.png")));

    // Saving into the temporary directory leaves the sample untouched; a fresh TYDBStructure then
    // reloads it, so only what was written is checked.
    UI.SaveName = Dir.filePath("shop.dbs");
    Click(&Dialog, "sbSave");
    TYDBStructure Saved;
    Saved.LoadFromFile(UI.SaveName);
    // The test relies on a new attribute getting the display name "New Field".
    const TDSField *Reloaded = Saved.FieldByName(fnDisplayName, QStringLiteral("New Field"));
    ASSERT_NE(Reloaded, nullptr);
    ASSERT_NE(Reloaded->Group(), nullptr);
    EXPECT_EQ(Reloaded->Group()->GroupName(), "Customers");
    // done(Rejected) closes the dialog without accepting it, and the model is not saved again.
    Dialog.done(QDialog::Rejected);
}

namespace {

// The shop sample with the dialog's pages filled.
class EditorQuestions : public ::testing::Test {
protected:
    // The model is filled before Init so the dialog starts from the shop sample; ShowStructure
    // fills the pages and must run again whenever a test changes the model.
    void SetUp() override {
        FillModel(Model);
        Dialog.Init(&Model);
        Dialog.ShowStructure();
    }
    QTreeWidget *Tree() const { return Control<QTreeWidget>(&Dialog, "tvEntities"); }
    // Selects with setCurrentItem rather than a click, so no window needs to be shown. An ASSERT
    // inside a void helper returns only from the helper, so the test goes on after a missing node.
    void SelectNode(const QString &Text) const {
        QTreeWidgetItem *Node = NodeOf(Tree(), Text);
        ASSERT_NE(Node, nullptr) << Text.toStdString();
        Tree()->setCurrentItem(Node);
    }
    // setCurrentRow does not emit itemClicked, so the signal is emitted by hand to run the
    // dialog's click handler, as a user's click would.
    void SelectRow(const char *List, int Row) const {
        auto *Widget = Control<QListWidget>(&Dialog, List);
        Widget->setCurrentRow(Row);
        emit Widget->itemClicked(Widget->item(Row));
    }

    // Members are destroyed in reverse order, so the dialog goes before the model it was given,
    // and the scripted services outlive both.
    TScriptedUIServices UI;
    TYDBStructure Model;
    T_dlgDataModelEditor Dialog;
};

} // namespace

// Adds a one-attribute entity and an empty one beside Customers, so the question is checked in its
// plural, singular and no-attribute wordings.
TEST_F(EditorQuestions, DeletingAnEntityNamesItAndItsAttributes) {
    auto *Single = new TDSFieldGroup(&Model);
    Single->SetGroupName(QStringLiteral("Notes"));
    Model.FieldGroups()->Add(Single);
    // AddField returns an index into Fields(), and the field at that index is then put into the
    // new group.
    Single->Add(Model.Fields()->Items(
        Model.AddField(yfkVirtual, QStringLiteral("'-'"), QStringLiteral("Note"), nullptr)));
    auto *Empty = new TDSFieldGroup(&Model);
    Empty->SetGroupName(QStringLiteral("Empty"));
    Model.FieldGroups()->Add(Empty);
    // Runs ShowStructure again so the tree has nodes for the two entities added to the model.
    Dialog.ShowStructure();
    const struct {
        QString Entity;
        QString Question;
        int Attributes;
    } Cases[] = {
        {"Customers", "Delete entity \"Customers\" and its 5 attributes?", 5},
        {"Notes", "Delete entity \"Notes\" and its 1 attribute?", 1},
        {"Empty", "Delete entity \"Empty\"? It has no attributes.", 0},
    };
    // Attributes is both the count named in the question and the number of fields the model must
    // lose, so deleting an entity also removes its attributes from Fields().
    for (const auto &Case : Cases) {
        // Asked is cleared and the field count taken before each delete, so each case sees only
        // its own question and its own change.
        UI.Asked.clear();
        const int Fields = Model.Fields()->Count();
        SelectNode(Case.Entity);
        Click(&Dialog, "sbDeleteEntity");
        EXPECT_EQ(UI.Asked, QStringList{Case.Question});
        EXPECT_EQ(Model.FieldGroups()->FindByName(Case.Entity), nullptr);
        EXPECT_EQ(Model.Fields()->Count(), Fields - Case.Attributes);
    }
}

// Each pass types "Eq" over row 0 and then moves to row 1, and it is this move that asks the
// question. A refusal keeps "Equal" in the model and the list, and an acceptance renames both. The
// refused pass runs first, so row 0 still reads "Equal" when the accepted pass begins.
TEST_F(EditorQuestions, RenamingAnOperatorAsksFirst) {
    auto *Operators = Control<QListWidget>(&Dialog, "lbOperators");
    const QString Question = "Rename operator \"Equal\" to \"Eq\"? Stored queries that use "
                             "\"Equal\" will no longer find it.";
    for (const bool Answer : {false, true}) {
        UI.Answer = Answer;
        UI.Asked.clear();
        SelectRow("lbOperators", 0);
        auto *Name = Control<QLineEdit>(&Dialog, "edOpName");
        Name->clear();
        QTest::keyClicks(Name, QStringLiteral("Eq"));
        SelectRow("lbOperators", 1);
        EXPECT_EQ(UI.Asked, QStringList{Question});
        const QString Kept = Answer ? QStringLiteral("Eq") : QStringLiteral("Equal");
        EXPECT_EQ(Model.Operators(0)->Name(), Kept);
        EXPECT_EQ(Operators->item(0)->text(), Kept);
    }
    // By now row 0 holds "Eq"; leaving it without typing must ask nothing.
    UI.Asked.clear();
    SelectRow("lbOperators", 0);
    SelectRow("lbOperators", 1);
    EXPECT_TRUE(UI.Asked.isEmpty()) << "an unchanged name asks nothing";
}

// Builds a real SQLite database from the sample script, so adding Customers again clashes with the
// existing entity and its table alias.
TEST_F(EditorQuestions, EntitiesKeepNamesApart) {
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    CreateDatabase(Dir.filePath("shop.db"),
                   ScriptStatements(QStringLiteral(ZV_SAMPLES "/shop.sql")));
    TSqliteDBInfo Info;
    Model.SetDatabaseInfo(&Info);
    Info.Open(Dir.filePath("shop.db"));
    Dialog.ShowStructure();
    // The runner answers the add-table request with Customers and lpoAutoAddFields, so the new
    // entity gets fields; returning true counts as confirmed.
    Dialog.DesignPanel()->SetAddTablesRunner(
        [](TYDBInfo *, QStringList &Tables, QString &, TListPanelOptions &Options) {
            Tables = QStringList{"Customers"};
            Options.Include(lpoAutoAddFields);
            return true;
        });
    Click(&Dialog, "sbAddTable");
    // The group added last sits at the end of FieldGroups().
    const TDSFieldGroup *Second = Model.FieldGroups()->Items(Model.FieldGroups()->Count() - 1);
    EXPECT_EQ(Second->GroupName(), "Customers_2");
    // Asserting that the group has fields first keeps First() from being called on an empty group.
    ASSERT_GT(Second->Count(), 0);
    EXPECT_EQ(Second->First()->Tables()->Items(0)->TableAlias(), "Customers_2");
    // The first added entity takes "New Group" and the second "New Group 2"; the later refusal
    // message depends on the first name being taken.
    Click(&Dialog, "sbAddEntity");
    Click(&Dialog, "sbAddEntity");
    EXPECT_EQ(Dialog.CurGrp()->GroupName(), "New Group 2");

    // Renaming to a taken name, by the name edit or in the tree, is refused.
    SelectNode(QStringLiteral("Customers_2"));
    auto *Name = Control<QLineEdit>(&Dialog, "edEntName");
    Name->clear();
    // The lowercase "customers" must clash with "Customers", so the name check ignores case;
    // moving the selection to Orders is what commits the typed name.
    QTest::keyClicks(Name, QStringLiteral("customers"));
    SelectNode(QStringLiteral("Orders"));
    // Editing the tree item's text directly must be refused in the same way as typing in the name
    // edit.
    NodeOf(Tree(), QStringLiteral("Orders"))->setText(0, QStringLiteral("New Group"));
    EXPECT_EQ(UI.Messages, (QStringList{"Another entity has the name \"customers\".",
                                        "Another entity has the name \"New Group\"."}));
    // After both refusals the names are as before, and the tree keeps Orders current.
    EXPECT_EQ(Second->GroupName(), "Customers_2");
    EXPECT_NE(NodeOf(Tree(), QStringLiteral("Customers_2")), nullptr);
    EXPECT_NE(Model.FieldGroups()->FindByName(QStringLiteral("Orders")), nullptr);
    EXPECT_EQ(Tree()->currentItem()->text(0), "Orders");
}

// Two tables side by side are joined with the link tool by pressing one field in each, and the
// test checks that the hint, buttons and link list update without any further refresh.
TEST(EditorLinkTool, ANewLinkShowsAtOnce) {
    TScriptedUIServices UI;
    TMemoryDBInfo Info;
    TYDBStructure Model;
    Model.SetDatabaseInfo(&Info);
    Info.FieldsOf[QStringLiteral("A")] = QStringList{"ID", "NAME"};
    Info.FieldsOf[QStringLiteral("B")] = QStringList{"ID", "A_ID"};
    AddTable(Model, QStringLiteral("A"), {12, 40, 110, 160});
    AddTable(Model, QStringLiteral("B"), {300, 40, 110, 160});
    T_dlgDataModelEditor Dialog;
    Dialog.SetRegKeyPath(QString());
    Dialog.Init(&Model);
    Dialog.resize(900, 620);
    Dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog));
    TYStructDesignPanel *Panel = Dialog.DesignPanel();
    // The edit-link runner confirms at once without showing the link dialog.
    Panel->SetEditLinkRunner([](TYCustomDBStructure *, TDSLink *) { return true; });
    // Moves the mouse to the row centre before pressing and releasing, so the press lands where
    // the list last saw the mouse; a missing field name would make findItems(...)[0] fail.
    const auto PressField = [](TTableRep *Box, const QString &Field) {
        QListWidget *List = Box->FieldsLB();
        const QPoint Pos =
            List->visualItemRect(List->findItems(Field, Qt::MatchExactly)[0]).center();
        SendMouse(List->viewport(), QEvent::MouseMove, Pos);
        SendMouse(List->viewport(), QEvent::MouseButtonPress, Pos, Qt::LeftButton, Qt::LeftButton);
        SendMouse(List->viewport(), QEvent::MouseButtonRelease, Pos, Qt::NoButton, Qt::LeftButton);
    };
    // Order matters: the tool is chosen first, then the field in table A, then the field in table
    // B.
    Click(&Dialog, "sbAddLink");
    PressField(Panel->TablesRep().Items(0), QStringLiteral("ID"));
    PressField(Panel->TablesRep().Items(1), QStringLiteral("A_ID"));
    ASSERT_EQ(Model.LinkCount(), 1);
    // Once the link exists, the hint returns to the selection prompt and both delete buttons are
    // enabled.
    EXPECT_EQ(Panel->HintLine()->text(), "Click inside table to select it");
    EXPECT_TRUE(Control<QToolButton>(&Dialog, "sbDelTable")->isEnabled());
    EXPECT_TRUE(Control<QToolButton>(&Dialog, "sbDelLink")->isEnabled());
    EXPECT_EQ(RowTexts(Control<QListWidget>(&Dialog, "lbTableLinks")),
              QStringList{Model.Links(0)->DisplayName()});
    Dialog.done(QDialog::Rejected);
}

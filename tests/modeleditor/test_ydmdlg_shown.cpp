// The editor keeps what it shows and what it saves one: the entity tree after a load, the
// questions before deleting entities and renaming or deleting operators, and entity names.
// Writes editor-entities-after-load.png beside the test program.
#include "ydmdlgfixture.h"

#include "datamodel/ydbstruc_widgets.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace zv;

namespace {

QTreeWidgetItem *NodeOf(const QTreeWidget *Tree, const QString &Text) {
    return Tree->findItems(Text, Qt::MatchExactly | Qt::MatchRecursive).value(0);
}

void ClickNode(QTreeWidget *Tree, QTreeWidgetItem *Node) {
    QTest::mouseClick(Tree->viewport(), Qt::LeftButton, {}, Tree->visualItemRect(Node).center());
}

} // namespace

TEST(EditorShown, AnAttributeAddedAfterLoadIsStoredInTheClickedEntity) {
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    TScriptedUIServices UI;
    T_dlgDataModelEditor Dialog;
    Dialog.SetRegKeyPath(QString());
    Dialog.Init(nullptr);
    Dialog.resize(900, 620);
    Dialog.show();
    QApplication::setActiveWindow(&Dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Dialog));
    UI.OpenName = QStringLiteral(ZV_SAMPLES "/shop.dbs");
    Click(&Dialog, "sbLoad");
    Control<QTabWidget>(&Dialog, "pcMain")->setCurrentIndex(1);
    auto *Tree = Control<QTreeWidget>(&Dialog, "tvEntities");
    TDSFieldGroup *Customers = FieldTreeGroup(NodeOf(Tree, QStringLiteral("Customers")));
    ASSERT_NE(Customers, nullptr);

    ClickNode(Tree, NodeOf(Tree, QStringLiteral("Customers")));
    EXPECT_EQ(Dialog.CurGrp(), Customers);
    EXPECT_TRUE(Control<QWidget>(&Dialog, "pnlFieldsButtons")->isVisible());
    EXPECT_TRUE(Control<QWidget>(&Dialog, "pnlGroupProps")->isVisible());

    Click(&Dialog, "sbAddVirtualAttr");
    TDSField *Added = Dialog.CurFld();
    ASSERT_NE(Added, nullptr);
    EXPECT_EQ(Added->Group(), Customers);
    EXPECT_EQ(FieldTreeGroup(Tree->currentItem()->parent()), Customers);
    EXPECT_EQ(Control<QComboBox>(&Dialog, "cbGroups")->currentText(), "Customers");
    EXPECT_TRUE(Dialog.grab().save(PicturePath("editor-entities-after-load.png")));

    UI.SaveName = Dir.filePath("shop.dbs");
    Click(&Dialog, "sbSave");
    TYDBStructure Saved;
    Saved.LoadFromFile(UI.SaveName);
    const TDSField *Reloaded = Saved.FieldByName(fnDisplayName, QStringLiteral("New Field"));
    ASSERT_NE(Reloaded, nullptr);
    ASSERT_NE(Reloaded->Group(), nullptr);
    EXPECT_EQ(Reloaded->Group()->GroupName(), "Customers");
    Dialog.done(QDialog::Rejected);
}

namespace {

// The shop sample with the dialog's pages filled.
class EditorQuestions : public ::testing::Test {
protected:
    void SetUp() override {
        FillModel(Model);
        Dialog.Init(&Model);
        Dialog.ShowStructure();
    }
    QTreeWidget *Tree() const { return Control<QTreeWidget>(&Dialog, "tvEntities"); }
    void SelectNode(const QString &Text) const {
        QTreeWidgetItem *Node = NodeOf(Tree(), Text);
        ASSERT_NE(Node, nullptr) << Text.toStdString();
        Tree()->setCurrentItem(Node);
    }
    void SelectRow(const char *List, int Row) const {
        auto *Widget = Control<QListWidget>(&Dialog, List);
        Widget->setCurrentRow(Row);
        emit Widget->itemClicked(Widget->item(Row));
    }

    TScriptedUIServices UI;
    TYDBStructure Model;
    T_dlgDataModelEditor Dialog;
};

} // namespace

TEST_F(EditorQuestions, DeletingAnEntityNamesItAndItsAttributes) {
    auto *Single = new TDSFieldGroup(&Model);
    Single->SetGroupName(QStringLiteral("Notes"));
    Model.FieldGroups()->Add(Single);
    Single->Add(Model.Fields()->Items(
        Model.AddField(yfkVirtual, QStringLiteral("'-'"), QStringLiteral("Note"), nullptr)));
    auto *Empty = new TDSFieldGroup(&Model);
    Empty->SetGroupName(QStringLiteral("Empty"));
    Model.FieldGroups()->Add(Empty);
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
    for (const auto &Case : Cases) {
        UI.Asked.clear();
        const int Fields = Model.Fields()->Count();
        SelectNode(Case.Entity);
        Click(&Dialog, "sbDeleteEntity");
        EXPECT_EQ(UI.Asked, QStringList{Case.Question});
        EXPECT_EQ(Model.FieldGroups()->FindByName(Case.Entity), nullptr);
        EXPECT_EQ(Model.Fields()->Count(), Fields - Case.Attributes);
    }
}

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
    UI.Asked.clear();
    SelectRow("lbOperators", 0);
    SelectRow("lbOperators", 1);
    EXPECT_TRUE(UI.Asked.isEmpty()) << "an unchanged name asks nothing";
}

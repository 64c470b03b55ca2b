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

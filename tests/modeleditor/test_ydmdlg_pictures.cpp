// Pictures of the editor's pages on the shop sample, written beside the test program:
// editor-tables.png, editor-entities-general.png, editor-entities-operators.png,
// editor-entities-values.png, editor-operators.png and editor-conditions.png.
#include "ydmdlgfixture.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTreeWidget>

using namespace zv;

namespace {

TEST(EditorPictures, EveryPageOfTheShopSample) {
    TScriptedUIServices UI;
    TYDBStructure Model;
    FillModel(Model);
    TDSField *Country = Model.FieldByName(fnDisplayName, QStringLiteral("Supplier country"));
    // Switching the supplier country to a list editor gives the values page a list to draw; Values
    // and Items pair up by index, so "DE" shows as "Germany".
    Country->SetEditType(etList);
    auto *List = static_cast<TDSListEditor *>(Country->ValueEditor());
    List->Values = QStringList{"DE", "FR", "IT"};
    List->Items = QStringList{"Germany", "France", "Italy"};
    T_dlgDataModelEditor Dialog;
    Dialog.SetRegKeyPath(QString());
    Dialog.Init(&Model);
    Dialog.resize(900, 620);
    Dialog.show();
    auto *Pages = Control<QTabWidget>(&Dialog, "pcMain");
    auto *FieldPages = Control<QTabWidget>(&Dialog, "pcFieldProps");
    auto *Tree = Control<QTreeWidget>(&Dialog, "tvEntities");
    // findItems(...).value(0) yields nullptr when no node has that text, so a renamed sample field
    // leaves nothing selected and the field pages show no field.
    Tree->setCurrentItem(
        Tree->findItems(QStringLiteral("Supplier country"), Qt::MatchExactly | Qt::MatchRecursive)
            .value(0));
    Tree->expandAll();
    Control<QListWidget>(&Dialog, "lbOperators")->setCurrentRow(7);
    // setCurrentRow alone does not emit itemClicked, so the signal is raised by hand to run the
    // handler that fills the operator pane for the eighth operator.
    emit Control<QListWidget>(&Dialog, "lbOperators")
        ->itemClicked(Control<QListWidget>(&Dialog, "lbOperators")->item(7));
    Control<QListWidget>(&Dialog, "lbConditions")->setCurrentRow(0);
    // As with the operators, the click is emitted so the first condition's details are loaded
    // before the conditions page is grabbed.
    emit Control<QListWidget>(&Dialog, "lbConditions")
        ->itemClicked(Control<QListWidget>(&Dialog, "lbConditions")->item(0));
    const struct {
        int Page;
        int FieldPage;
        const char *Name;
    } Shots[] = {
        {0, 0, "editor-tables.png"},
        {1, 0, "editor-entities-general.png"},
        {1, 1, "editor-entities-operators.png"},
        {1, 2, "editor-entities-values.png"},
        {2, 0, "editor-operators.png"},
        {3, 0, "editor-conditions.png"},
    };
    for (const auto &Shot : Shots) {
        Pages->setCurrentIndex(Shot.Page);
        FieldPages->setCurrentIndex(Shot.FieldPage);
        // Lets the page switch lay out and paint before grab, so each picture shows the page just
        // chosen.
        QCoreApplication::processEvents();
        EXPECT_TRUE(Dialog.grab().save(PicturePath(QLatin1String(Shot.Name)))) << Shot.Name;
    }
    // A condition's SQL expression is long: its box spans the pane, as the values do.
    const auto *SQL = Control<QLineEdit>(&Dialog, "edCondSQLExpr");
    // The values list is compared through its parent, the container that spans the pane.
    const QWidget *Values = Control<QListWidget>(&Dialog, "lbCondValues")->parentWidget();
    EXPECT_EQ(SQL->mapTo(&Dialog, QPoint()).x(), Values->mapTo(&Dialog, QPoint()).x());
    EXPECT_GE(SQL->width(), Values->width());
    Dialog.done(QDialog::Rejected);
}

} // namespace

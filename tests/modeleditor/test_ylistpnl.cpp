// The list chooser: prepared, worked and closed without the modal loop, and once through it.
#include "modeleditor/YListPnl.h"

#include "editorfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

using namespace zv;

namespace {

// Two databases with shop current; CurrentNames is cleared after the setup switch, so tests see
// only switches made by the dialog. "dbo.Orders" is keyed by owner and name for the default-owner
// case.
class ListChooser : public ::testing::Test {
protected:
    ListChooser() {
        Info.Databases = {"shop", "archive"};
        Info.TablesOf["shop"] = {"Orders", "Customers", "order_items"};
        Info.TablesOf["archive"] = {"Old"};
        Info.SetCurrentDBName("shop");
        Info.CurrentNames.clear();
        Model.SetDatabaseInfo(&Info);
        Info.FieldsOf["Orders"] = {"ID", "CUST_ID", "amount"};
        Info.FieldsOf["dbo.Orders"] = {"ID", "TOTAL"};
        AddTable(Model, "Orders");
        AddTable(Model, "Customers");
    }

    TRecordingUIServices Services;
    TMemoryDBInfo Info;
    TYDBStructure Model;
    TdlgListPnl Dialog;
};

QStringList ComboTexts(const QComboBox *Combo) {
    QStringList Texts;
    for (int i = 0; i < Combo->count(); ++i)
        Texts << Combo->itemText(i);
    return Texts;
}

// Collects the selected rows' texts in row order, which is the order the chooser returns them in.
QStringList Selected(const QListWidget *List) {
    QStringList Rows;
    for (int i = 0; i < List->count(); ++i)
        if (List->item(i)->isSelected())
            Rows << List->item(i)->text();
    return Rows;
}

} // namespace

// The order ignores case, puts upper case first on ties and puts '_' before letters, and the
// locale guard shows it does not depend on the locale. SortedInsertIndex places a name after any
// entry equal to it when case is ignored: "id" and "ID" both give 1, "name" gives 2, and "Zip"
// gives 3, the list's size.
TEST(NameOrder, FixedWhateverTheLocale) {
    const TLocaleGuard Locale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(SortNames({"C", "Z9", "_x", "a", "b", "B", "c"}),
              (QStringList{"_x", "a", "B", "b", "C", "c", "Z9"}));
    struct TCase {
        QString Name;
        int Index;
    };
    const QStringList Sorted{"ID", "Name", "Region"};
    const TCase Cases[] = {{"id", 1}, {"ID", 1}, {"Code", 0}, {"name", 2}, {"Zip", 3}};
    for (const TCase &C : Cases)
        EXPECT_EQ(SortedInsertIndex(Sorted, C.Name), C.Index) << C.Name.toStdString();
}

// Lines are split on LF or CRLF and trimmed, and blank ones are dropped. Inner spaces stay ("one
// two"), and empty text gives no items.
TEST(MemoItems, BlankLinesAreNoItems) {
    struct TCase {
        QString Text;
        QStringList Items;
    };
    const TCase Cases[] = {
        {"a\n\nb\n", {"a", "b"}}, {"  c  \r\n \t\r\n", {"c"}}, {"", {}}, {"one two", {"one two"}}};
    for (const TCase &C : Cases)
        EXPECT_EQ(MemoItems(C.Text), C.Items) << C.Text.toStdString();
}

// Databases and tables are both shown sorted, with the current database chosen and the first table
// selected. The auto-add panel appears because its flag is given, but it stays unchecked because
// lpoAutoAddFields is not. The typed-names memo is hidden while connected.
TEST_F(ListChooser, TablesOfTheCurrentDatabase) {
    Dialog.PrepareAddTables(&Info, {lpoShowAddFieldsCheckBox, lpoMultiSelect});
    EXPECT_EQ(Dialog.windowTitle(), "Tables/Views list");
    EXPECT_EQ(Dialog.gbItems()->title(), "Tables/Views list");
    EXPECT_EQ(Dialog.lblGroups()->text(), "Databases");
    EXPECT_FALSE(Dialog.pnlGroups()->isHidden());
    EXPECT_EQ(Dialog.cbGroups()->currentText(), "shop");
    EXPECT_EQ(ComboTexts(Dialog.cbGroups()), (QStringList{"archive", "shop"}));
    EXPECT_EQ(RowTexts(Dialog.lbList()), (QStringList{"Customers", "order_items", "Orders"}));
    EXPECT_EQ(Selected(Dialog.lbList()), QStringList{"Customers"});
    EXPECT_FALSE(Dialog.pnlAutoAddFields()->isHidden());
    EXPECT_FALSE(Dialog.chbAutoAddFields()->isChecked());
    EXPECT_TRUE(Dialog.memList()->isHidden());

    // Several lines can be chosen; a double click confirms with them.
    Dialog.lbList()->item(2)->setSelected(true);
    emit Dialog.lbList()->itemDoubleClicked(Dialog.lbList()->item(2));
    EXPECT_EQ(Dialog.result(), QDialog::Accepted);
    QStringList Tables;
    QString DatabaseName;
    TListPanelOptions Options{lpoMultiSelect};
    Dialog.TakeAddTables(Tables, DatabaseName, Options);
    EXPECT_EQ(Tables, (QStringList{"Customers", "Orders"}));
    EXPECT_EQ(DatabaseName, "shop");
    EXPECT_EQ(Options, TListPanelOptions{lpoMultiSelect});
}

// Without lpoMultiSelect the list allows only single selection, and row 0 is current.
TEST_F(ListChooser, WithoutDatabasesThePanelHides) {
    Info.Databases.clear();
    Dialog.PrepareAddTables(&Info, {});
    EXPECT_TRUE(Dialog.pnlGroups()->isHidden());
    EXPECT_TRUE(Dialog.pnlAutoAddFields()->isHidden());
    EXPECT_EQ(RowTexts(Dialog.lbList()), (QStringList{"Customers", "order_items", "Orders"}));
    EXPECT_EQ(Dialog.lbList()->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(Dialog.lbList()->currentRow(), 0);
}

// Finishing the edit with an unchanged name neither switches database nor touches the selection.
// "archive" switches exactly once and replaces the rows with Old.
TEST_F(ListChooser, LeavingTheComboListsAnotherDatabase) {
    Dialog.PrepareAddTables(&Info, {lpoMultiSelect});
    Dialog.lbList()->item(1)->setSelected(true);
    // Leaving with the same name keeps the list and its selection.
    emit Dialog.cbGroups()->lineEdit()->editingFinished();
    EXPECT_EQ(Selected(Dialog.lbList()), (QStringList{"Customers", "order_items"}));
    EXPECT_TRUE(Info.CurrentNames.isEmpty());

    Dialog.cbGroups()->setEditText("archive");
    emit Dialog.cbGroups()->lineEdit()->editingFinished();
    EXPECT_EQ(Info.CurrentNames, QStringList{"archive"});
    EXPECT_EQ(RowTexts(Dialog.lbList()), QStringList{"Old"});
    Dialog.lbList()->item(0)->setSelected(true);
    Dialog.accept();
    EXPECT_EQ(Dialog.SelectedItems(), QStringList{"Old"});
    EXPECT_EQ(Services.Waits, 0);
}

// When connected, the panel shows only with lpoShowAddFieldsCheckBox, and its check follows
// lpoAutoAddFields. When not connected, the panel and list are hidden, the memo shows, and
// lpoAutoAddFields is cleared while the show flag is kept.
TEST_F(ListChooser, AutoAddFieldsOption) {
    struct TCase {
        const char *Name;
        bool Connected;
        TListPanelOptions Given;
        bool Shown, Checked;
        TListPanelOptions Returned;
    };
    const TListPanelOptions Both{lpoShowAddFieldsCheckBox, lpoAutoAddFields};
    const TCase Cases[] = {
        {"connected, both", true, Both, true, true, Both},
        {"connected, not shown", true, {lpoAutoAddFields}, false, true, {lpoAutoAddFields}},
        {"not connected", false, Both, false, false, {lpoShowAddFieldsCheckBox}},
    };
    for (const TCase &C : Cases) {
        Info.IsConnected = C.Connected;
        TdlgListPnl Fresh;
        Fresh.PrepareAddTables(&Info, C.Given);
        EXPECT_EQ(!Fresh.pnlAutoAddFields()->isHidden(), C.Shown) << C.Name;
        EXPECT_EQ(Fresh.chbAutoAddFields()->isChecked(), C.Checked) << C.Name;
        EXPECT_EQ(Fresh.memList()->isHidden(), C.Connected) << C.Name;
        EXPECT_EQ(Fresh.lbList()->isHidden(), !C.Connected) << C.Name;
        Fresh.accept();
        QStringList Tables;
        QString DatabaseName;
        // TakeAddTables edits Options in place, so it starts from the given flags.
        TListPanelOptions Options = C.Given;
        Fresh.TakeAddTables(Tables, DatabaseName, Options);
        EXPECT_EQ(Options, C.Returned) << C.Name;
    }
}

// When not connected, the names come from the memo with blank lines dropped, and SelectedItems
// returns them even after a reject.
TEST_F(ListChooser, TypedNamesWhenNotConnected) {
    Info.IsConnected = false;
    Dialog.PrepareAddTables(&Info, {lpoMultiSelect});
    EXPECT_TRUE(Dialog.pnlGroups()->isHidden());
    Dialog.memList()->setPlainText("a\n\nb\n");
    Dialog.reject();
    EXPECT_EQ(Dialog.SelectedItems(), (QStringList{"a", "b"}));
}

// The combo lists the model tables as "name - alias", sorted, and cannot be edited. The given name
// must match an entry exactly: "Orders" alone matches none, which leaves the combo text empty and
// the list empty. With default owner "dbo", fields are read from "dbo.Orders". After accept, only
// the preselected first row comes back, and TableName is always overwritten.
TEST_F(ListChooser, FieldsOfAModelTable) {
    struct TCase {
        const char *Name;
        QString TableName;
        QString Owner;
        QString Shown;
        QStringList Rows;
    };
    const TCase Cases[] = {
        {"by compound name", "Orders - Orders", {}, "Orders - Orders", {"amount", "CUST_ID", "ID"}},
        {"by full name", "Orders - Orders", "dbo", "Orders - Orders", {"ID", "TOTAL"}},
        {"not a compound name", "Orders", {}, "", {}},
    };
    for (const TCase &C : Cases) {
        Model.DMOptions()->SetDefaultDBOwner(C.Owner);
        TdlgListPnl Fresh;
        Fresh.PrepareAddFields(&Model, C.TableName, {lpoMultiSelect});
        EXPECT_EQ(Fresh.windowTitle(), "Fields") << C.Name;
        EXPECT_EQ(Fresh.lblGroups()->text(), "Tables/Views list") << C.Name;
        EXPECT_FALSE(Fresh.cbGroups()->isEditable()) << C.Name;
        EXPECT_EQ(ComboTexts(Fresh.cbGroups()),
                  (QStringList{"Customers - Customers", "Orders - Orders"}))
            << C.Name;
        EXPECT_EQ(Fresh.cbGroups()->currentText(), C.Shown) << C.Name;
        EXPECT_EQ(RowTexts(Fresh.lbList()), C.Rows) << C.Name;
        Fresh.accept();
        QStringList Fields;
        QString TableName = "unchanged";
        Fresh.TakeAddFields(Fields, TableName);
        EXPECT_EQ(TableName, C.Shown) << C.Name;
        // mid(0, 1) gives the first row, or an empty list when there are no rows.
        EXPECT_EQ(Fields, C.Rows.mid(0, 1)) << C.Name;
    }
}

// A table with a database is looked up as "archive/Old"; Orders has none, so its fields come from
// the current database.
TEST_F(ListChooser, FieldsOfATableOfAnotherDatabase) {
    Info.FieldsOf["archive/Old"] = {"X"};
    AddTable(Model, "Old")->SetDatabaseName("archive");
    Dialog.PrepareAddFields(&Model, "Old - Old", {});
    EXPECT_EQ(RowTexts(Dialog.lbList()), QStringList{"X"});
    Dialog.cbGroups()->setCurrentIndex(Dialog.cbGroups()->findText("Orders - Orders"));
    // setCurrentIndex does not emit activated, so the signal is emitted by hand to run the
    // dialog's table change.
    emit Dialog.cbGroups()->activated(Dialog.cbGroups()->currentIndex());
    EXPECT_EQ(RowTexts(Dialog.lbList()), (QStringList{"amount", "CUST_ID", "ID"}))
        << "a table without a database keeps the current one";
}

// Both entry points throw code 11 before any dialog exists: AddTablesDlg is given null info, and
// AddFieldsDlg a model without info. The output lists stay untouched.
TEST_F(ListChooser, NoDatabaseInfoRaisesBeforeAnythingShows) {
    Model.SetDatabaseInfo(nullptr);
    const qsizetype Windows = QApplication::topLevelWidgets().size();
    QStringList Names{"unchanged"};
    QString Name = "unchanged";
    TListPanelOptions Options{lpoMultiSelect};
    const std::function<void()> Calls[] = {
        [&] { AddTablesDlg(nullptr, Names, Name, Options); },
        [&] { AddFieldsDlg(&Model, Names, Name, Options); },
    };
    for (const auto &Call : Calls) {
        try {
            Call();
            ADD_FAILURE() << "no error";
        } catch (const EYDBStructError &E) {
            EXPECT_EQ(E.ErrorCode(), 11);
            EXPECT_EQ(E.Message(), "DatabaseInfo is not specified");
        }
        EXPECT_EQ(dlgListPnl, nullptr);
        EXPECT_EQ(QApplication::topLevelWidgets().size(), Windows);
    }
    EXPECT_EQ(Names, QStringList{"unchanged"});
}

// Row 2 of the sorted list is Orders and row 0 (Customers) is preselected, so OK returns both with
// "shop". Cancel leaves the outputs at "before". Auto-add stays set in both cases.
TEST_F(ListChooser, RunsModally) {
    struct TCase {
        bool Confirm;
        QStringList Tables;
        QString DatabaseName;
    };
    const TCase Cases[] = {{true, {"Customers", "Orders"}, "shop"}, {false, {"before"}, "before"}};
    for (const TCase &C : Cases) {
        QTimer::singleShot(0, [&C] {
            ASSERT_TRUE(dlgListPnl);
            ASSERT_EQ(QApplication::activeModalWidget(), dlgListPnl);
            dlgListPnl->lbList()->item(2)->setSelected(true);
            (C.Confirm ? dlgListPnl->OK() : dlgListPnl->pbCancel())->click();
        });
        QStringList Tables{"before"};
        QString DatabaseName = "before";
        TListPanelOptions Options{lpoMultiSelect, lpoShowAddFieldsCheckBox, lpoAutoAddFields};
        EXPECT_EQ(AddTablesDlg(&Info, Tables, DatabaseName, Options), C.Confirm);
        EXPECT_EQ(Tables, C.Tables);
        EXPECT_EQ(DatabaseName, C.DatabaseName);
        EXPECT_TRUE(Options.Contains(lpoAutoAddFields));
        EXPECT_EQ(dlgListPnl, nullptr);
    }
}

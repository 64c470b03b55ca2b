// The link editor: set up, worked through its controls and applied without the modal loop,
// and once through the real loop.
#include "modeleditor/YEditLnk.h"

#include "editorfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace zv;

namespace {

// Each table's fields are listed out of sorted order, and Orders has a lowercase "name" beside
// Customers' "Name". Link starts with only its first table set.
class EditLink : public ::testing::Test {
protected:
    EditLink() {
        Model.SetDatabaseInfo(&Info);
        Info.FieldsOf["Customers"] = {"Region", "ID", "Name"};
        Info.FieldsOf["Orders"] = {"Code", "ID", "name"};
        Customers = AddTable(Model, "Customers");
        Orders = AddTable(Model, "Orders");
        Link = std::make_unique<TDSLink>();
        Link->SetTable1(Customers);
    }

    // Adds the pair through the controls: typed texts, or list rows where the text is empty.
    void AddPair(const QString &Left, const QString &Right, const QString &Operator = "=") {
        // A row is picked by its text; indexOf gives -1 for an unknown text, which leaves no row
        // current, and the ASSERT on pbAdd then fails.
        const auto Choose = [](QListWidget *List, QLineEdit *Edit, const QString &Text,
                               bool FromList) {
            if (FromList)
                List->setCurrentRow(RowTexts(List).indexOf(Text));
            else
                Edit->setText(Text);
        };
        Choose(Dialog.lbFields1(), Dialog.edExpression1(), Left, FromList);
        Choose(Dialog.lbFields2(), Dialog.edExpression2(), Right, FromList);
        // The operator row is picked by its text, "=" unless another is given, and Add must be
        // enabled before the click.
        Dialog.lbOperators()->setCurrentRow(RowTexts(Dialog.lbOperators()).indexOf(Operator));
        ASSERT_TRUE(Dialog.pbAdd()->isEnabled());
        Dialog.pbAdd()->click();
    }

    TRecordingUIServices Services;
    TMemoryDBInfo Info;
    TYDBStructure Model;
    TDSTable *Customers;
    TDSTable *Orders;
    std::unique_ptr<TDSLink> Link;
    // Declared last, the dialog is destroyed before the link, the tables and the services it uses.
    TdlgEditLink Dialog;
    bool FromList = false;
};

} // namespace

// Shows each pair with its fld: or val: prefix removed, and the match ignores case ("FLD:",
// "Val:"). "fl:x" is no prefix and stays as it is, while a bare "fld:" leaves nothing, which gives
// "fl:x < " with its trailing space.
TEST_F(EditLink, ShowsThePairsWithoutPrefixes) {
    struct TCase {
        QString Left, Operator, Right, Shown;
    };
    const TCase Cases[] = {
        {"fld:ID", "=", "fld:CustID", "ID = CustID"},
        {"FLD:ID", "<>", "Val:0", "ID <> 0"},
        {"Code", ">=", "val:'A b'", "Code >= 'A b'"},
        {"fl:x", "<", "fld:", "fl:x < "},
    };
    // The cases are split into the three parallel lists a link stores: left operands, right
    // operands and operators.
    QStringList Fields1, Fields2, Operators, Shown;
    for (const TCase &C : Cases) {
        Fields1 << C.Left;
        Fields2 << C.Right;
        Operators << C.Operator;
        Shown << C.Shown;
    }
    Link->SetTable2(Orders);
    Link->SetFields1(Fields1);
    Link->SetFields2(Fields2);
    Link->SetOperators(Operators);
    Dialog.Setup(&Model, Link.get());
    EXPECT_EQ(RowTexts(Dialog.lbJoinedFields()), Shown);
    EXPECT_EQ(Dialog.windowTitle(), "Edit link : Customers <-> Orders");
    // Labels name each table as "name - alias", and here both are the table name.
    EXPECT_EQ(Dialog.lblFields1()->text(), "[Customers - Customers] fields");
    EXPECT_EQ(Dialog.lblFields2()->text(), "[Orders - Orders] fields");
    // Sorted by a fixed order, whatever the database's order.
    EXPECT_EQ(RowTexts(Dialog.lbFields1()), (QStringList{"ID", "Name", "Region"}));
    // The Orders fields are already in that order: "ID" comes before "name" because the order
    // ignores case.
    EXPECT_EQ(RowTexts(Dialog.lbFields2()), (QStringList{"Code", "ID", "name"}));
    // With pairs present, "=" is preselected, OK is enabled, and the second-table combo is
    // disabled because Table2 is already set.
    EXPECT_EQ(Dialog.lbOperators()->currentItem()->text(), "=");
    EXPECT_TRUE(Dialog.bbOK()->isEnabled());
    EXPECT_FALSE(Dialog.cbTables2()->isEnabled());
}

// The connection state decides the controls: connected shows the field lists, and not connected
// shows the side radio groups. Typed text becomes val: when connected; otherwise side index 0
// gives fld: and 1 gives val:. A blank in a typed operand turns quoting on.
TEST_F(EditLink, OperandsAndQuoting) {
    struct TCase {
        const char *Name;
        bool Connected;
        int LeftSide, RightSide;
        QString Left, Right;
        bool FromList;
        QString Fields1, Fields2;
        bool Quoted;
    };
    const TCase Cases[] = {
        {"typed, connected", true, 0, 0, "a", "b", false, "val:a", "val:b", false},
        {"rows, connected", true, 0, 0, "ID", "Code", true, "fld:ID", "fld:Code", false},
        {"fields, not connected", false, 0, 0, "a", "b", false, "fld:a", "fld:b", false},
        {"expression right", false, 0, 1, "a", "b", false, "fld:a", "val:b", false},
        {"expression left", false, 1, 0, "a", "b", false, "val:a", "fld:b", false},
        {"a blank quotes", true, 0, 0, "first name", "b", false, "val:first name", "val:b", true},
    };
    for (const TCase &C : Cases) {
        // IsConnected is set before Setup, and each case gets a fresh dialog, so no pairs or
        // quoting carry over.
        Info.IsConnected = C.Connected;
        Link->SetTable2(Orders);
        TdlgEditLink Fresh;
        Fresh.Setup(&Model, Link.get());
        EXPECT_EQ(Fresh.pnlFields1()->isHidden(), !C.Connected) << C.Name;
        EXPECT_EQ(Fresh.pnlFields2()->isHidden(), !C.Connected) << C.Name;
        EXPECT_EQ(Fresh.rgLeftSide()->isHidden(), C.Connected) << C.Name;
        EXPECT_EQ(Fresh.rgRightSide()->isHidden(), C.Connected) << C.Name;
        // The side indexes are set even where their groups are hidden, and they only matter when
        // not connected.
        Fresh.rgLeftSide()->SetItemIndex(C.LeftSide);
        Fresh.rgRightSide()->SetItemIndex(C.RightSide);
        if (C.FromList) {
            Fresh.lbFields1()->setCurrentRow(RowTexts(Fresh.lbFields1()).indexOf(C.Left));
            Fresh.lbFields2()->setCurrentRow(RowTexts(Fresh.lbFields2()).indexOf(C.Right));
        } else {
            Fresh.edExpression1()->setText(C.Left);
            // With only the left operand typed, Add stays disabled.
            EXPECT_FALSE(Fresh.pbAdd()->isEnabled()) << C.Name;
            Fresh.edExpression2()->setText(C.Right);
        }
        ASSERT_TRUE(Fresh.pbAdd()->isEnabled()) << C.Name;
        Fresh.pbAdd()->click();
        EXPECT_EQ(Fresh.Fields1, QStringList{C.Fields1}) << C.Name;
        EXPECT_EQ(Fresh.Fields2, QStringList{C.Fields2}) << C.Name;
        EXPECT_EQ(Fresh.Operators, QStringList{"="}) << C.Name;
        EXPECT_EQ(Fresh.cbQuoteFields()->isChecked(), C.Quoted) << C.Name;
        // After Add the typed expression is cleared, and OK is enabled because a pair now exists.
        EXPECT_TRUE(Fresh.edExpression1()->text().isEmpty()) << C.Name;
        EXPECT_TRUE(Fresh.bbOK()->isEnabled()) << C.Name;
    }
}

// Auto pairs fields whose names match when case is ignored (ID = ID, Name = name), after the
// existing Region = Code pair. The fields it paired leave the lists, while Region and Code stay
// listed.
TEST_F(EditLink, AutoPairsEqualNamesAndClearGivesThemBack) {
    Link->SetTable2(Orders);
    Link->SetFields1({"fld:Region"});
    Link->SetFields2({"fld:Code"});
    Dialog.Setup(&Model, Link.get());
    Dialog.pbAuto()->click();
    EXPECT_EQ(Dialog.Fields1, (QStringList{"fld:Region", "fld:ID", "fld:Name"}));
    EXPECT_EQ(Dialog.Fields2, (QStringList{"fld:Code", "fld:ID", "fld:name"}));
    EXPECT_EQ(Dialog.Operators, (QStringList{"=", "=", "="}));
    EXPECT_EQ(RowTexts(Dialog.lbJoinedFields()),
              (QStringList{"Region = Code", "ID = ID", "Name = name"}));
    EXPECT_EQ(RowTexts(Dialog.lbFields1()), QStringList{"Region"});
    EXPECT_EQ(RowTexts(Dialog.lbFields2()), QStringList{"Code"});

    // Clear empties the pairs, disables OK and refills both lists in full sorted order.
    Dialog.pbClear()->click();
    EXPECT_TRUE(Dialog.Fields1.isEmpty());
    EXPECT_TRUE(Dialog.lbJoinedFields()->count() == 0);
    EXPECT_FALSE(Dialog.bbOK()->isEnabled());
    EXPECT_EQ(RowTexts(Dialog.lbFields1()), (QStringList{"ID", "Name", "Region"}));
    EXPECT_EQ(RowTexts(Dialog.lbFields2()), (QStringList{"Code", "ID", "name"}));

    // FromList makes AddPair pick list rows, so the stored operands get fld:.
    FromList = true;
    AddPair("Name", "name", "<>");
    EXPECT_EQ(Dialog.Fields1, QStringList{"fld:Name"});
    EXPECT_EQ(Dialog.Operators, QStringList{"<>"});
}

// Delete is disabled until a pair row is current. Deleting row 2 removes the third entry from all
// three lists and moves the current row to 1, the new last row, so a second click removes that one
// and leaves "a = x".
TEST_F(EditLink, DeletingAPairKeepsTheListsParallel) {
    Link->SetTable2(Orders);
    Link->SetFields1({"fld:a", "fld:b", "fld:c"});
    Link->SetFields2({"fld:x", "fld:y", "fld:z"});
    Link->SetOperators({"=", "<", ">"});
    Dialog.Setup(&Model, Link.get());
    EXPECT_FALSE(Dialog.pbDelete()->isEnabled());
    Dialog.lbJoinedFields()->setCurrentRow(2);
    Dialog.pbDelete()->click();
    EXPECT_EQ(Dialog.Fields2, (QStringList{"fld:x", "fld:y"}));
    EXPECT_EQ(Dialog.Operators, (QStringList{"=", "<"}));
    EXPECT_EQ(Dialog.lbJoinedFields()->currentRow(), 1);
    Dialog.pbDelete()->click();
    EXPECT_EQ(Dialog.Fields1, QStringList{"fld:a"});
    EXPECT_EQ(RowTexts(Dialog.lbJoinedFields()), QStringList{"a = x"});
}

// The operators are fitted to the number of pairs: with two pairs, three operators keep the first
// two, one operator gets "=" added, and none give two "=".
TEST_F(EditLink, StartsFromParallelLists) {
    struct TCase {
        QStringList Operators, Expected;
    };
    const TCase Cases[] = {
        {{"<>", "<", ">"}, {"<>", "<"}}, {{"<>"}, {"<>", "="}}, {{}, {"=", "="}}};
    for (const TCase &C : Cases) {
        Link->SetFields1({"fld:a", "fld:b"});
        Link->SetFields2({"fld:x", "fld:y"});
        Link->SetOperators(C.Operators);
        TdlgEditLink Fresh;
        Fresh.Setup(&Model, Link.get());
        EXPECT_EQ(Fresh.Operators, C.Expected);
    }
}

// Items is linked to Customers, so the combo must leave it out; Notes gets fields so it can be
// picked later.
TEST_F(EditLink, SecondTable) {
    TDSTable *Items = AddTable(Model, "Items");
    AddTable(Model, "Notes");
    AddLink(Model, Items, Customers, {"fld:ID"}, {"fld:ID"});
    Info.FieldsOf["Notes"] = {"Text"};

    // With a second table the top panel goes and the dialog loses its height.
    Link->SetTable2(Orders);
    // Height is taken on a dialog that has not been set up; hiding the top panel must shrink it by
    // exactly the panel's height.
    TdlgEditLink Linked;
    const int Height = Linked.height();
    const int TopHeight = Linked.pnlTop()->height();
    ASSERT_GT(TopHeight, 0);
    Linked.Setup(&Model, Link.get());
    EXPECT_TRUE(Linked.pnlTop()->isHidden());
    EXPECT_EQ(Linked.height(), Height - TopHeight);

    // Without one the combo offers the tables not linked to the first, in model order.
    Link->SetTable2(nullptr);
    Dialog.Setup(&Model, Link.get());
    EXPECT_FALSE(Dialog.pnlTop()->isHidden());
    EXPECT_EQ(Dialog.windowTitle(), "Edit link : Customers <-> ");
    QStringList Offered;
    for (int i = 0; i < Dialog.cbTables2()->count(); ++i)
        Offered << Dialog.cbTables2()->itemText(i);
    EXPECT_EQ(Offered, (QStringList{"Orders - Orders", "Notes - Notes"}));
    // No second table is chosen yet, so Auto has nothing to pair and is disabled.
    EXPECT_EQ(Dialog.cbTables2()->currentIndex(), -1);
    EXPECT_FALSE(Dialog.pbAuto()->isEnabled());

    // Index 1 is Notes; the change handler is called directly after the index is set.
    Dialog.cbTables2()->setCurrentIndex(1);
    Dialog.cbTables2Change();
    EXPECT_EQ(RowTexts(Dialog.lbFields2()), QStringList{"Text"});
    EXPECT_EQ(Dialog.lblFields2()->text(), "[Notes - Notes] fields");
    FromList = true;
    AddPair("ID", "Text");
    // Once a pair exists, the second table can no longer be changed.
    EXPECT_FALSE(Dialog.cbTables2()->isEnabled());
    Dialog.rbJoinType()->SetItemIndex(ltOuterFull);
    Dialog.cbQuoteFields()->setChecked(true);
    // Apply writes the chosen table, the pairs, the join type and the quote flag into the link.
    Dialog.Apply(Link.get());
    EXPECT_EQ(Link->Table2()->TableName(), "Notes");
    EXPECT_EQ(Link->Fields1(), QStringList{"fld:ID"});
    EXPECT_EQ(Link->Fields2(), QStringList{"fld:Text"});
    EXPECT_EQ(Link->LinkType(), ltOuterFull);
    EXPECT_TRUE(Link->QuoteFields());
    // The button text includes its trailing space.
    EXPECT_EQ(Dialog.rbJoinType()->Button(1)->text(), "Outer Left ");
}

// Field requests fail with the given error. The first list shows that error text, the second shows
// "Database not connected", and both are disabled.
TEST_F(EditLink, FailingFieldLists) {
    Info.FieldError = "Lost connection";
    Link->SetTable2(Orders);
    Dialog.Setup(&Model, Link.get());
    EXPECT_EQ(RowTexts(Dialog.lbFields1()), QStringList{"Lost connection"});
    EXPECT_FALSE(Dialog.lbFields1()->isEnabled());
    EXPECT_EQ(RowTexts(Dialog.lbFields2()), QStringList{"Database not connected"});
    EXPECT_FALSE(Dialog.lbFields2()->isEnabled());
}

// The table's database name makes the dialog switch the current database to "shop" exactly once,
// and fields are then asked for the first table and then the second.
TEST_F(EditLink, ListsFieldsOfTheTablesDatabase) {
    Customers->SetDatabaseName("shop");
    Link->SetTable2(Orders);
    Dialog.Setup(&Model, Link.get());
    EXPECT_EQ(Info.CurrentNames, QStringList{"shop"});
    EXPECT_EQ(Info.FieldRequests, (QStringList{"Customers", "Orders"}));
}

// With no database info, EditLinkDlg throws code 11 before any window exists, so the global stays
// null and the count of top-level widgets is unchanged.
TEST_F(EditLink, NoDatabaseInfoRaisesBeforeAnythingShows) {
    Model.SetDatabaseInfo(nullptr);
    const qsizetype Windows = QApplication::topLevelWidgets().size();
    try {
        EditLinkDlg(&Model, Link.get());
        ADD_FAILURE() << "no error";
    } catch (const EYDBStructError &E) {
        EXPECT_EQ(E.ErrorCode(), 11);
        EXPECT_EQ(E.Message(), "DatabaseInfo is not specified");
    }
    EXPECT_EQ(dlgEditLink, nullptr);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), Windows);
}

// The zero timer fires inside the modal loop of EditLinkDlg. It picks row 1 of the sorted first
// list ("Name"), types 'x', adds the pair and then presses OK or Cancel. OK returns true and
// appends "fld:Name", while Cancel leaves the link as it was. Both paths reset the global.
TEST_F(EditLink, RunsModally) {
    struct TCase {
        bool Confirm;
        QStringList Fields1;
    };
    const TCase Cases[] = {{true, {"fld:ID", "fld:Name"}}, {false, {"fld:ID"}}};
    for (const TCase &C : Cases) {
        Link->SetTable2(Orders);
        Link->SetFields1({"fld:ID"});
        Link->SetFields2({"fld:ID"});
        QTimer::singleShot(0, [&C] {
            ASSERT_TRUE(dlgEditLink);
            ASSERT_EQ(QApplication::activeModalWidget(), dlgEditLink);
            dlgEditLink->lbFields1()->setCurrentRow(1);
            dlgEditLink->edExpression2()->setText("'x'");
            dlgEditLink->pbAdd()->click();
            (C.Confirm ? dlgEditLink->bbOK() : dlgEditLink->bbCancel())->click();
        });
        EXPECT_EQ(EditLinkDlg(&Model, Link.get()), C.Confirm);
        EXPECT_EQ(Link->Fields1(), C.Fields1);
        EXPECT_EQ(dlgEditLink, nullptr);
    }
}

// Two tables both named Orders, in databases "a" and "b", are looked up under "a/Orders" and
// "b/Orders", so each list shows only its own fields.
TEST_F(EditLink, SameNamedTablesOfTwoDatabasesListTheirOwnFields) {
    Info.FieldsOf["a/Orders"] = {"A1"};
    Info.FieldsOf["b/Orders"] = {"B1", "B2"};
    Orders->SetDatabaseName("a");
    TDSTable *Other = AddTable(Model, "Orders");
    Other->SetDatabaseName("b");
    Link->SetTable1(Orders);
    Link->SetTable2(Other);
    Dialog.Setup(&Model, Link.get());
    EXPECT_EQ(RowTexts(Dialog.lbFields1()), QStringList{"A1"});
    EXPECT_EQ(RowTexts(Dialog.lbFields2()), (QStringList{"B1", "B2"}));
}

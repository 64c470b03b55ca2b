// The model built from a database's information, expression scans and the field tree.
#include "datamodel/ydbstruc.h"

#include "modelfixture.h"
#include "platform/uiservices.h"

#include <QApplication>
#include <QTreeWidget>

using namespace zv;

namespace {

// A database of two tables, answered through the request events.
class TFromDatabaseTest : public TModelTest {
protected:
    // Each request handler fills the list passed to it: the tables request gives two names, the
    // links request gives two link lines, and the fields request copies the columns kept in
    // Columns for the asked table into the list as new TDSFieldInfo objects.
    TFromDatabaseTest() {
        DBInfo.SetOnTablesRequest([](TObject *, QStringList &Tables) {
            Tables << "Customers"
                   << "Orders";
        });
        DBInfo.SetOnLinksRequest([](TObject *, QStringList &Links) {
            Links << "Orders-Customers:CustomerID=ID"
                  << "Orders-Suppliers:SupplierID=ID";
        });
        DBInfo.SetOnFieldsRequest([this](TObject *, const QString &Table, TDBFieldList &List) {
            ++FieldRequests;
            // The fields request throws for the table named in FailingTable after it has been
            // counted, so a test can stop the read partway through, after some tables are done.
            if (Table == FailingTable)
                throw EYDBInfoError(QStringLiteral("no access"));
            for (const TDBFieldInfo &Info : Columns[Table])
                List.Add(new TDBFieldInfo(Info));
        });
    }

    // Columns per table, as name, size and type. A test may replace an entry before calling
    // RetriveDataModelInfo, as ReportedTypesAreChecked does for Orders.
    std::map<QString, std::vector<TDBFieldInfo>> Columns = {
        {"Customers", {{"ID", 4, ftInteger}, {"Name", 40, ftString}, {"Photo", 0, ftBlob}}},
        {"Orders", {{"Order Date", 8, ftDateTime}, {"CustomerID", 4, ftInteger}}},
    };
    QString FailingTable;
    // Counts every fields request, including one that throws. With the two tables above a full
    // read makes 2 requests.
    int FieldRequests = 0;
};

// Builds the operator names a field of Type is expected to get: each model operator whose
// AppliedTypes contain Type, in the model's order.
QStringList AppliedOperators(const TYCustomDBStructure &Model, TFieldType Type) {
    QStringList Names;
    for (int i = 0; i < Model.OperatCount(); ++i)
        if (Model.Operators(i)->AppliedTypes.Contains(Type))
            Names << Model.Operators(i)->Name();
    return Names;
}

// Field names in list order, for comparing whole lists at once.
QStringList FieldNames(const TPointerList<TDSField> &Fields) {
    QStringList Names;
    for (const TDSField *Field : Fields)
        Names << Field->FieldName();
    return Names;
}

} // namespace

// ---- model from the database ----

TEST_F(TFromDatabaseTest, BuildsTablesLinksGroupsAndFields) {
    // What the model held before goes.
    TDSTable *Old = AddTable("Old");
    // Gives the model old content of each kind (table, field, link, condition) so the test can
    // check that the read removes all of it; ResetCounters then limits Changes to the rebuild.
    AddField("x", Old);
    AddLink(Old, AddTable("Older"));
    Model.Conditions()->Add(new TDSCondition(&Model));
    ResetCounters();

    Model.RetriveDataModelInfo();

    EXPECT_EQ(TableNames(*Model.Tables()), QStringList({"Customers", "Orders"}));
    // The second link line names Suppliers, which the tables request never returned, so only the
    // Orders-Customers link is added.
    ASSERT_EQ(Model.LinkCount(), 1);
    EXPECT_EQ(Model.Links(0)->SQLExpr(), "(Orders.CustomerID=Customers.ID)");
    EXPECT_EQ(Model.Conditions()->Count(), 0);
    EXPECT_EQ(Model.RootGroup()->Count(), 0);
    QStringList Groups;
    Model.FieldGroups()->GetGroupNames(Groups);
    EXPECT_EQ(Groups, QStringList({"Customers", "Orders"}));
    // One field group per table, named after the table and in table order, each holding that
    // table's fields in the order the request gave them.
    EXPECT_EQ(FieldNames(*Model.FieldGroups()->Items(0)), QStringList({"ID", "Name", "Photo"}));
    EXPECT_EQ(FieldNames(*Model.FieldGroups()->Items(1)),
              QStringList({"Order Date", "CustomerID"}));

    // IDs run 1 to 5 across both tables in read order, and GetLastFieldID ends at 5. Of these
    // names only "Order Date", which holds a space, is quoted, and its SQLExpr puts quotes around
    // the field part alone.
    const struct {
        const char *Name;
        std::int32_t ID;
        const char *Table;
        TFieldType Type;
        std::int32_t Size;
        bool Quoted;
    } Expected[] = {
        {"ID", 1, "Customers", ftInteger, 4, false},
        {"Name", 2, "Customers", ftString, 40, false},
        {"Photo", 3, "Customers", ftBlob, 0, false},
        {"Order Date", 4, "Orders", ftDateTime, 8, true},
        {"CustomerID", 5, "Orders", ftInteger, 4, false},
    };
    ASSERT_EQ(Model.Fields()->Count(), 5);
    for (int i = 0; i < 5; ++i) {
        const TDSField *Field = Model.Fields()->Items(i);
        SCOPED_TRACE(Expected[i].Name);
        EXPECT_EQ(Field->FieldName(), Expected[i].Name);
        EXPECT_EQ(Field->DisplayName(), Expected[i].Name);
        EXPECT_EQ(Field->ID(), Expected[i].ID);
        EXPECT_EQ(Field->FieldKind(), yfkData);
        EXPECT_EQ(TableNames(*Field->Tables()), QStringList({Expected[i].Table}));
        EXPECT_EQ(Field->FieldType(), Expected[i].Type);
        EXPECT_EQ(Field->FieldSize(), Expected[i].Size);
        EXPECT_EQ(Field->Quoted(), Expected[i].Quoted);
        EXPECT_EQ(Field->EditType(), etAuto);
        EXPECT_TRUE(Field->UseInResult()); // the blob too
        EXPECT_TRUE(Field->UseInConditions());
        EXPECT_EQ(Field->GroupName(), Expected[i].Table);
        // A field's operators are the applicable operators for its type, so ID (integer) and Name
        // (string) get different lists, as the check after the loop confirms.
        EXPECT_EQ(OperatorNames(*Field), AppliedOperators(Model, Expected[i].Type));
    }
    EXPECT_NE(OperatorNames(*Model.Fields()->Items(0)), OperatorNames(*Model.Fields()->Items(1)));
    EXPECT_EQ(Model.Fields()->Items(3)->SQLExpr(), "Orders.\"Order Date\"");
    EXPECT_EQ(Model.GetLastFieldID(), 5);

    // Deleting a link, a field, two tables and the operators, adding the default operators
    // back, then two tables and one link; not the fields.
    EXPECT_EQ(Changes, 4 + 2 * Model.OperatCount() + 2 + 1);
    // One fields request per table read; Suppliers, known only from a link line, is never asked
    // for.
    EXPECT_EQ(FieldRequests, 2);
}

// Names that differ in letter case alone are two tables (PostgreSQL's "Orders" and orders): a
// link line goes to the table of its exact name, else to the one its name gives in any case.
TEST_F(TFromDatabaseTest, LinksGoToTheTableOfTheExactName) {
    DBInfo.SetOnTablesRequest([](TObject *, QStringList &Tables) {
        Tables << "Orders"
               << "orders"
               << "customers";
    });
    DBInfo.SetOnLinksRequest([](TObject *, QStringList &Links) {
        Links << "orders-customers:customer_id=id"
              << "Orders-CUSTOMERS:client=id";
    });
    Model.RetriveDataModelInfo();
    QStringList Links;
    for (int i = 0; i < Model.LinkCount(); ++i)
        Links << Model.Links(i)->Table1()->TableName() + u'-' +
                     Model.Links(i)->Table2()->TableName();
    // "orders-customers" matches orders exactly and customers exactly. In "Orders-CUSTOMERS",
    // Orders matches exactly, and CUSTOMERS has no exact match, so it goes to customers.
    EXPECT_EQ(Links, (QStringList{"orders-customers", "Orders-customers"}));
}

TEST_F(TFromDatabaseTest, NeedsDatabaseInfoBeforeChangingAnything) {
    AddTable("Kept");
    // Without database info the read must throw before clearing anything: the Kept table stays and
    // no change is reported.
    Model.SetDatabaseInfo(nullptr);
    ResetCounters();
    try {
        Model.RetriveDataModelInfo();
        ADD_FAILURE() << "no exception";
    } catch (const EYDBStructError &E) {
        EXPECT_EQ(E.ErrorCode(), dbseDbInfoNotSpecified);
        EXPECT_EQ(E.Message(), "DatabaseInfo is not specified");
    }
    EXPECT_EQ(TableNames(*Model.Tables()), QStringList({"Kept"}));
    EXPECT_EQ(Changes, 0);
}

TEST_F(TFromDatabaseTest, AFailingRequestLeavesWhatWasRead) {
    // Tables and links are read before the fields, and Customers comes before Orders. So when the
    // Orders request throws, both tables, the link and the Customers group and fields are already
    // in, and no Orders group exists.
    FailingTable = "Orders";
    EXPECT_THROW(Model.RetriveDataModelInfo(), EYDBInfoError);
    EXPECT_EQ(TableNames(*Model.Tables()), QStringList({"Customers", "Orders"}));
    EXPECT_EQ(Model.LinkCount(), 1);
    ASSERT_EQ(Model.FieldGroups()->Count(), 1);
    EXPECT_EQ(FieldNames(*Model.FieldGroups()->Items(0)), QStringList({"ID", "Name", "Photo"}));
    EXPECT_EQ(FieldNames(*Model.Fields()), QStringList({"ID", "Name", "Photo"}));
}

TEST_F(TFromDatabaseTest, ReportedTypesAreChecked) {
    // 200 is just a value outside the known field types; the model stores such a type as
    // ftUnknown. The second column checks that a name with a non-ASCII letter is quoted.
    Columns["Orders"] = {{"Odd", 1, static_cast<TFieldType>(200)}, {"Ärger", 2, ftString}};
    Model.RetriveDataModelInfo();
    const TDSField *Odd = Model.FieldByName(0, "Odd");
    ASSERT_NE(Odd, nullptr);
    EXPECT_EQ(Odd->FieldType(), ftUnknown);
    EXPECT_TRUE(Model.FieldByName(0, "Ärger")->Quoted());
}

// ---- expression scan ----

TEST_F(TModelTest, ExpressionScanNeedsANameOnBothSides) {
    // Orders and Items get the aliases o and a; Customers keeps none and can only be found by its
    // name.
    TDSTable *Orders = AddTable("Orders");
    Orders->SetTableAlias("o");
    TDSTable *Items = AddTable("Items");
    Items->SetTableAlias("a");
    AddTable("Customers");
    const struct {
        const char *Expr;
        QStringList Tables;
        QStringList DBFields;
    } Cases[] = {
        {"o.Amount * 1.5", {"Orders"}, {"o.Amount"}},
        {"a.x + A.y", {"Items", "Items"}, {"a.x", "A.y"}},
        {"Orders.Total", {"Orders"}, {"Orders.Total"}},
        {"o . x", {"Orders"}, {"o.x"}},
        {"count(o.x)\n+ Customers.y", {"Orders", "Customers"}, {"o.x", "Customers.y"}},
        {"o.x.y", {"Orders"}, {"o.x"}},
        {"o.*", {"Orders"}, {}},
        {"o.\"Ship Name\"", {"Orders"}, {}},
        {"'o.x'", {}, {}},
        {"dbo.fn(x)", {}, {}},
        {"1.5", {}, {}},
        {"o.", {}, {}},
        {"x + o.", {}, {}},
        {".x", {}, {}},
        {"\"Orders\".x", {}, {}},
        {"", {}, {}},
    };
    // Each case gives the tables found, repeats included (Items twice for "a.x + A.y"), and the
    // "name.field" pairs as written. A prefix matches an alias or name in any letter case.
    // Whitespace around the dot is dropped, and only the first two parts of "o.x.y" are taken. "*"
    // and quoted fields give a table but no field. Prefixes inside string literals, unknown ones
    // like dbo, and quoted ones find nothing.
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Expr);
        TSimpleDSTableList Tables;
        QStringList DBFields;
        Model.ExcludeTablesBySQLExpr(Case.Expr, Tables, &DBFields);
        EXPECT_EQ(TableNames(Tables), Case.Tables);
        EXPECT_EQ(DBFields, Case.DBFields);
        TSimpleDSTableList Again;
        // With no field list passed, the scan must still give the same tables.
        Model.ExcludeTablesBySQLExpr(Case.Expr, Again, nullptr);
        EXPECT_EQ(TableNames(Again), Case.Tables);
    }
}

// Per these cases, an expression counts as aggregate when a known aggregate name, in any letter
// case, is directly followed by "(". So "account(x)" matches through "count(", "sum (Amount)" with
// a space does not, and "MAXIMUM(a)" does not.
TEST(TYCustomDBStructureTest, CheckIfAggregate) {
    const struct {
        const char *Expr;
        bool Aggregate;
    } Cases[] = {
        {"Sum(Amount)", true}, {"COUNT(*)", true},    {"1 + max(a)", true}, {"mIn(a)", true},
        {"avg(a)", true},      {"LIST(a)", true},     {"account(x)", true}, {"sum (Amount)", false},
        {"summary", false},    {"MAXIMUM(a)", false}, {"", false},          {"Ärger(x)", false},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Expr);
        EXPECT_EQ(TYCustomDBStructure::CheckIfAggregate(Case.Expr), Case.Aggregate);
    }
}

// ---- field tree ----

namespace {

// Counts wait calls and still passes each one on to the base class, so the cursor handling the
// tree test checks still happens.
class TCountingUIServices : public TUIServices {
public:
    void BeginWait() override {
        ++Begins;
        TUIServices::BeginWait();
    }
    void EndWait() override {
        ++Ends;
        TUIServices::EndWait();
    }
    int Begins = 0;
    int Ends = 0;
};

class TFieldTreeTest : public TModelTest {
protected:
    TFieldTreeTest() {
        // Installs the counting services for the whole test and keeps the previous ones, which the
        // destructor puts back.
        FSaved = SetUIServices(&Services);
        // Fields r1 and r2 are added to no named group; g1a and g1b go into G1, and g2a into G2.
        // r2, g1b and g2a are excluded from the result, so the OnlyForResult filter drops them.
        TDSTable *T = AddTable("T");
        Root1 = AddField("r1", T);
        Root2 = AddField("r2", T);
        Root2->SetUseInResult(false);
        G1a = AddField("g1a", T);
        G1b = AddField("g1b", T);
        G1b->SetUseInResult(false);
        G2a = AddField("g2a", T);
        G2a->SetUseInResult(false);
        G1 = Model.FieldGroups()->Items(Model.FieldGroups()->AddGroup("G1", G1a));
        G1->Add(G1b);
        G2 = Model.FieldGroups()->Items(Model.FieldGroups()->AddGroup("G2", G2a));
    }
    ~TFieldTreeTest() override { SetUIServices(FSaved); }

    // Each top-level item's text, its children's texts after ":".
    QStringList TreeText() const {
        // For example, a group item G1 with children g1a and g1b becomes "G1:g1a,g1b", and a
        // childless item is just its text.
        QStringList Lines;
        for (int i = 0; i < Tree.topLevelItemCount(); ++i) {
            const QTreeWidgetItem *Node = Tree.topLevelItem(i);
            QStringList Children;
            for (int j = 0; j < Node->childCount(); ++j)
                Children << Node->child(j)->text(0);
            Lines << Node->text(0) + (Children.isEmpty() ? "" : ":" + Children.join(','));
        }
        return Lines;
    }

    TCountingUIServices Services;
    TUIServices *FSaved = nullptr;
    QTreeWidget Tree;
    TDSField *Root1, *Root2, *G1a, *G1b, *G2a;
    TDSFieldGroup *G1, *G2;
};

} // namespace

TEST_F(TFieldTreeTest, OrderAndFilter) {
    const struct {
        bool OnlyForResult;
        bool RootFirst;
        QStringList Expected;
    } Cases[] = {
        {false, false, {"G1:g1a,g1b", "G2:g2a", "r1", "r2"}},
        {false, true, {"r1", "r2", "G1:g1a,g1b", "G2:g2a"}},
        {true, false, {"G1:g1a", "G2", "r1"}},
        {true, true, {"r1", "G1:g1a", "G2"}},
    };
    // Groups keep their item even when the filter removes all their fields (G2 with no children).
    // RootFirst only moves the ungrouped fields ahead of the groups.
    for (const auto &Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.OnlyForResult << Case.RootFirst);
        FieldsToTreeView(Model, &Tree, Case.OnlyForResult, Case.RootFirst);
        EXPECT_EQ(TreeText(), Case.Expected);
    }
    // One BeginWait and one EndWait per FieldsToTreeView call, four calls in all. The override
    // cursor and updates must be back to normal afterwards.
    EXPECT_EQ(Services.Begins, 4);
    EXPECT_EQ(Services.Ends, 4);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(Tree.updatesEnabled());
}

TEST_F(TFieldTreeTest, ItemsCarryTheirObjects) {
    // The tree is cleared before it is refilled, so the stale item and its selection are gone.
    Tree.addTopLevelItem(new QTreeWidgetItem(QStringList{"stale"}));
    Tree.setCurrentItem(Tree.topLevelItem(0));
    FieldsToTreeView(Model, &Tree, false, true);
    EXPECT_EQ(Tree.selectedItems().size(), 0);

    const QTreeWidgetItem *RootNode = Tree.topLevelItem(0);
    // With RootFirst, r1 and r2 take places 0 and 1, so G1's item is at index 2, and its second
    // child is g1b.
    const QTreeWidgetItem *GroupNode = Tree.topLevelItem(2);
    const QTreeWidgetItem *ChildNode = GroupNode->child(1);
    EXPECT_EQ(FieldTreeField(RootNode), Root1);
    EXPECT_EQ(FieldTreeGroup(RootNode), nullptr);
    EXPECT_EQ(FieldTreeGroup(GroupNode), G1);
    EXPECT_EQ(FieldTreeField(GroupNode), nullptr);
    EXPECT_EQ(FieldTreeField(ChildNode), G1b);
    EXPECT_EQ(FieldTreeField(nullptr), nullptr);
    // Field items carry image index 1 and group items 0, wherever the field sits.
    EXPECT_EQ(RootNode->data(0, FieldTreeImageRole).toInt(), 1);
    EXPECT_EQ(GroupNode->data(0, FieldTreeImageRole).toInt(), 0);
    EXPECT_EQ(ChildNode->data(0, FieldTreeImageRole).toInt(), 1);
}

TEST_F(TFieldTreeTest, UpdateGroupFieldsReplacesTheChildren) {
    FieldsToTreeView(Model, &Tree, false, false);
    QTreeWidgetItem *GroupNode = Tree.topLevelItem(0);
    // G1 becomes g1b, r1 after adding r1 and deleting g1a at index 0.
    G1->Add(Root1);
    G1->Delete(0);
    UpdateGroupFields(*G1, GroupNode, false);
    // Only the group's item changes.
    EXPECT_EQ(TreeText(), QStringList({"G1:g1b,r1", "G2:g2a", "r1", "r2"}));
    // With the result filter on, g1b is dropped and only r1 remains under G1.
    UpdateGroupFields(*G1, GroupNode, true);
    EXPECT_EQ(GroupNode->childCount(), 1);
    EXPECT_EQ(FieldTreeField(GroupNode->child(0)), Root1);
}

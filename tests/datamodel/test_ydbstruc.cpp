/*
 * Checks the data model class TYDBStructure with GoogleTest: its defaults and placeholder objects,
 * and adding and deleting tables, fields, links, groups, conditions and operators. It also covers
 * name lookups, identifier rules, change and removal notices, and a stream round trip. Most cases
 * use the TModelTest fixture, which supplies Model, a fake database info DBInfo, and the Changes
 * and Removed records that ResetCounters clears. Each test calls ResetCounters after its setup, so
 * only the step under test is counted. Table-driven cases loop over local struct arrays under
 * SCOPED_TRACE, so a failure names the case that broke.
 */
#include "datamodel/ydbstruc.h"

#include "modelfixture.h"
#include "platform/componentstream.h"
#include "platform/sysutils.h"

#include <QSignalSpy>

#include <algorithm>

using namespace zv;

namespace {

// The fifteen operator names in the order a fresh model lists them. Both OperatorNames(Model) and
// GetOperatorNames are compared against this order.
const QStringList DefaultOperatorNames = {
    "Equal",          "NotEqual", "LessThan",    "LessOrEqual", "GreaterThan",
    "GreaterOrEqual", "IsNull",   "InList",      "NotInList",   "StartsWith",
    "NotStartsWith",  "Contains", "NotContains", "Between",     "NotBetween"};

// Finds an object by pointer identity with a linear scan. Tests use it to check Removed without
// depending on the order of removals.
bool Contains(const std::vector<TObject *> &Objects, const TObject *Object) {
    return std::find(Objects.begin(), Objects.end(), Object) != Objects.end();
}

} // namespace

// ---- construction ----

TEST(DBStructure, NewModelHasTheDefaults) {
    TYDBStructure Model;
    ExpectNoObjects(Model);
    EXPECT_EQ(OperatorNames(Model), DefaultOperatorNames);
    // A new model counts as empty because it has fewer than two fields (see
    // EmptyMeansFewerThanTwoFields).
    EXPECT_TRUE(Model.Empty());
    // All four extra operator pairs are on by default, which is why the model starts with all
    // fifteen operators and not just the seven basic ones.
    EXPECT_TRUE(Model.ExOperators() ==
                TExOperators({xoInList, xoBetween, xoStartsWith, xoContains}));
    EXPECT_TRUE(Model.DMEButtons() == TDMEButtons({dmbOpenSave}));
    EXPECT_TRUE(Model.StoreStruct());
    EXPECT_TRUE(Model.AutoAddFields());
    EXPECT_FALSE(Model.RootFieldsFirst());
    EXPECT_EQ(Model.Version(), 3.6);
    EXPECT_EQ(Model.DefaultMainTable(), nullptr);
    EXPECT_EQ(Model.DatabaseInfo(), nullptr);
    // A new model starts with this full table name pattern before any DatabaseInfo is set;
    // DatabaseInfoIsDroppedWhenDestroyed shows an empty pattern being filled from the info.
    EXPECT_EQ(Model.SQLFormats()->FullTableName(), "DB.OWNER.TABLE");
    EXPECT_TRUE(Model.DMOptions()->StoreDBInfo());
}

TEST(DBStructure, PlaceholdersStandOutsideTheLists) {
    TYDBStructure Model;
    // NullField is a stand-alone placeholder returned where a real field is missing. The last
    // check shows it is not in Fields.
    const TDSField *Field = Model.NullField();
    EXPECT_EQ(Field->FieldName(), "Unrecognized field");
    EXPECT_EQ(Field->DisplayName(), "Unrecognized field");
    EXPECT_EQ(Field->FieldType(), ftString);
    EXPECT_EQ(Field->FieldKind(), yfkData);
    EXPECT_EQ(Field->Group(), nullptr);
    // The placeholder field carries every operator the model has, so it changes whenever the
    // model's operator set changes (see ExOperatorsSwitchThePairs).
    EXPECT_EQ(OperatorNames(*Field),
              QStringList({"Equal", "NotEqual", "LessThan", "LessOrEqual", "GreaterThan",
                           "GreaterOrEqual", "IsNull", "InList", "NotInList", "StartsWith",
                           "NotStartsWith", "Contains", "NotContains", "Between", "NotBetween"}));
    EXPECT_EQ(Model.NullOperator()->Name(), "Unrecognized operator");
    EXPECT_EQ(Model.NullOperator()->DisplayName(), "Unrecognized operator");
    EXPECT_EQ(Model.NullOperator()->SQLExpr(), "@f @1");
    // NullOperator is outside the operator list, so its index is -1 and loops over Operators never
    // reach it.
    EXPECT_EQ(Model.IndexOfOperator(Model.NullOperator()), -1);
    EXPECT_EQ(Model.NullCondition()->DisplayFormat(), "Unrecognized condition");
    EXPECT_EQ(Model.Fields()->IndexOf(Field), -1);
}

// ---- tables ----

TEST_F(TModelTest, AddTableDerivesTheAlias) {
    // AddTable returns the new table's index. The alias comes from the name with blanks turned
    // into underscores: "Order Details" gives "Order_Details".
    const int Index = Model.AddTable("Order Details", "Details");
    EXPECT_EQ(Index, 0);
    const TDSTable *Table = Model.Tables()->Items(Index);
    EXPECT_EQ(Table->TableName(), "Order Details");
    EXPECT_EQ(Table->TableAlias(), "Order_Details");
    EXPECT_EQ(Table->DisplayName(), "Details");
    // CompoundName is the name and the alias joined by " - "; TableByName with What 3 splits on
    // this exact separator.
    EXPECT_EQ(Table->CompoundName(), "Order Details - Order_Details");
    EXPECT_EQ(Table->DBStruct(), &Model);
    // One add raises exactly one change notice.
    EXPECT_EQ(Changes, 1);
    // A name with a blank is written quoted; one without stays as it is.
    EXPECT_TRUE(Table->Quoted());
    // FromExpr is the quoted name followed by the alias, separated by a single blank.
    EXPECT_EQ(Table->FromExpr(), "\"Order Details\" Order_Details");
    EXPECT_FALSE(Model.Tables()->Items(Model.AddTable("Orders", "Orders"))->Quoted());
}

TEST_F(TModelTest, TableNameSetsAnEmptyAliasOnly) {
    TDSTable Table(&Model);
    Table.SetTableName("My Table");
    EXPECT_EQ(Table.TableAlias(), "My_Table");
    // The alias is derived only while it is empty, so renaming the table keeps "My_Table".
    Table.SetTableName("Other");
    EXPECT_EQ(Table.TableAlias(), "My_Table");
    // An explicitly set alias also has its blanks replaced: "a b c" becomes "a_b_c".
    Table.SetTableAlias("a b c");
    EXPECT_EQ(Table.TableAlias(), "a_b_c");
}

TEST_F(TModelTest, FullNameTakesTheDefaultOwner) {
    TDSTable *Table = AddTable("Orders");
    EXPECT_EQ(Table->FullName(), "Orders");
    // FullName gets the owner and a dot only once a default owner is set.
    Model.DMOptions()->SetDefaultDBOwner("dbo");
    EXPECT_EQ(Table->FullName(), "dbo.Orders");
}

TEST_F(TModelTest, AddTableRefBindsTheTableOnce) {
    // The table is created without a model; AddTableRef binds it to this one and the test checks
    // that through DBStruct.
    auto *Table = new TDSTable(nullptr);
    Table->SetTableName("T");
    EXPECT_EQ(Model.AddTableRef(Table), 0);
    EXPECT_EQ(Table->DBStruct(), &Model);
    EXPECT_EQ(Changes, 1);
    // Adding the same table again fails with code 0 and leaves the count at one.
    ExpectModelError([&] { Model.AddTableRef(Table); }, 0,
                     "The object already belongs to a data model");
    ExpectModelError([&] { Model.AddTableRef(nullptr); }, 0, "No object given");
    EXPECT_EQ(Model.TableCount(), 1);
    // The owning form: the model owns what it took; what it refused is freed with the pointer.
    auto Owned = std::make_unique<TDSTable>(nullptr);
    TDSTable *Taken = Owned.get();
    // The unique_ptr overload returns the index like the raw form and gives the table to the
    // model.
    EXPECT_EQ(Model.AddTableRef(std::move(Owned)), 1);
    EXPECT_EQ(Model.Tables()->Items(1), Taken);
    auto Refused = std::make_unique<TDSLink>();
    // This link has only Table1 set. AddLinkByRef rejects it, and LinkCount stays 0.
    Refused->SetTable1(Taken);
    EXPECT_THROW(Model.AddLinkByRef(std::move(Refused)), EYDBStructError);
    EXPECT_EQ(Model.LinkCount(), 0);
}

// The text is split on commas and each item is trimmed. Empty items read as 0 and missing trailing
// items are filled with 0, so " 7 ,, 9" gives "7,0,9,0". A non-number or a fifth item raises
// EConvertError.
TEST(DesignPositions, ReadsFourNumbers) {
    const struct {
        const char *Text;
        QString Expected; // empty: raises EConvertError and keeps the old values
    } Cases[] = {
        {"10, 20,300,200", "10,20,300,200"},
        {"1,2", "1,2,0,0"},
        {"", "0,0,0,0"},
        {" 7 ,, 9", "7,0,9,0"},
        {"a,1", ""},
        {"1,2,3,4,5", ""},
        {"1,2,3, 4 ", "1,2,3,4"},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Text);
        TDSTable Table(nullptr);
        // Known values are set first so failing cases can show that a rejected text changes
        // nothing.
        Table.SetDesignPositions("5,6,7,8");
        if (Case.Expected.isEmpty()) {
            EXPECT_THROW(Table.SetDesignPositions(Case.Text), EConvertError);
            EXPECT_EQ(Table.DesignPositions(), "5,6,7,8");
        } else {
            Table.SetDesignPositions(Case.Text);
            EXPECT_EQ(Table.DesignPositions(), Case.Expected);
        }
    }
}

// ---- adding fields ----

TEST_F(TModelTest, AddFieldTakesTypeAndSizeFromTheDatabase) {
    TDSTable *Orders = AddTable("Orders");
    // Each column entry is name, size and type, keyed by table name. AddField reads these only
    // while DBInfo reports a connection.
    DBInfo.Columns["Orders"] = {{"ID", 4, ftInteger},
                                {"Ship Name", 40, ftString},
                                {"Photo", 0, ftBlob},
                                {"Raw", 8, ftVarBytes},
                                {"Bin", 8, ftTypedBinary}};
    // The cases show: a disconnected data field gets ftString size 30, and a virtual field always
    // gets ftString size 100. Column lookup ignores case. A blank in the name makes the field
    // quoted, and blob, var-bytes and typed-binary fields are kept out of results.
    const struct {
        const char *Case;
        bool Connected;
        TYFieldKind Kind;
        const char *Expr;
        bool WithTable;
        TFieldType Type;
        int Size;
        bool Quoted;
        bool UseInResult;
    } Cases[] = {
        {"not connected", false, yfkData, "Anything", true, ftString, 30, false, true},
        {"column found, case ignored", true, yfkData, "id", true, ftInteger, 4, false, true},
        {"blank in the name", true, yfkData, "Ship Name", true, ftString, 40, true, true},
        {"blob", true, yfkData, "Photo", true, ftBlob, 0, false, false},
        {"var bytes", true, yfkData, "Raw", true, ftVarBytes, 8, false, false},
        {"typed binary", true, yfkData, "Bin", true, ftTypedBinary, 8, false, false},
        {"virtual", true, yfkVirtual, "Price * Qty", false, ftString, 100, false, true},
        {"data without table, not connected", false, yfkData, "X Y", false, ftString, 30, false,
         true},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Case);
        DBInfo.IsConnected = Case.Connected;
        // Counters are reset per case, so Changes == 1 means exactly one notice for each add.
        ResetCounters();
        const int Index =
            Model.AddField(Case.Kind, Case.Expr, "Caption", Case.WithTable ? Orders : nullptr);
        const TDSField *Field = Model.Fields()->Items(Index);
        EXPECT_EQ(Field->FieldType(), Case.Type);
        EXPECT_EQ(Field->FieldSize(), Case.Size);
        EXPECT_EQ(Field->Quoted(), Case.Quoted);
        EXPECT_EQ(Field->UseInResult(), Case.UseInResult);
        EXPECT_EQ(Field->FieldKind(), Case.Kind);
        EXPECT_EQ(Field->FieldExpr(), Case.Expr);
        EXPECT_EQ(Field->DisplayName(), "Caption");
        EXPECT_EQ(Field->Tables()->Count(), Case.WithTable ? 1 : 0);
        // AddField files the new field in the root group with no operators, unlike AddFieldRef,
        // which leaves Group null.
        EXPECT_EQ(Field->Group(), Model.RootGroup());
        EXPECT_EQ(Field->OperatCount(), 0);
        EXPECT_EQ(Field->EditType(), etAuto);
        EXPECT_EQ(Changes, 1);
    }
}

TEST_F(TModelTest, FailedAddFieldLeavesNothing) {
    TDSTable *Orders = AddTable("Orders");
    // A second model with its own table supplies a table that does not belong to Model.
    TYDBStructure Other;
    Other.AddTable("Orders", "Orders");
    TDSTable *Foreign = Other.Tables()->Items(0);
    // Each case fails at a different check: code 11 when no DatabaseInfo is set, code 10 when the
    // column is absent in a connected database, code 0 for a table of another model.
    const struct {
        const char *Case;
        bool WithDBInfo;
        bool Connected;
        TDSTable *Table;
        int Code;
        QString Message;
    } Cases[] = {
        {"no DatabaseInfo", false, false, Orders, 11, "DatabaseInfo is not specified"},
        {"column missing", true, true, Orders, 10,
         "Can not find field \"Missing\" in table \"Orders\""},
        {"table of another model", true, false, Foreign, 0,
         "The table does not belong to this data model"},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Case);
        Model.SetDatabaseInfo(Case.WithDBInfo ? &DBInfo : nullptr);
        DBInfo.IsConnected = Case.Connected;
        ResetCounters();
        ExpectModelError([&] { Model.AddField(yfkData, "Missing", "M", Case.Table); }, Case.Code,
                         Case.Message);
        // After a failure the field list, the root group and the change count are all as before.
        EXPECT_EQ(Model.Fields()->Count(), 0);
        EXPECT_EQ(Model.RootGroup()->Count(), 0);
        EXPECT_EQ(Changes, 0);
    }
    // A data field without a table fails reading its table when connected.
    Model.SetDatabaseInfo(&DBInfo);
    DBInfo.IsConnected = true;
    // A connected data field with no table fails while reading its table, with EListError rather
    // than a model error, and still adds nothing.
    EXPECT_THROW(Model.AddField(yfkData, "X", "X", nullptr), EListError);
    EXPECT_EQ(Model.Fields()->Count(), 0);
    // The identifiers continue as if nothing had happened.
    DBInfo.IsConnected = false;
    // The new field gets ID 1, which shows the failed adds used up no identifier.
    EXPECT_EQ(AddField("A", Orders)->ID(), 1);
}

TEST_F(TModelTest, ExpressionScanFindsTheTables) {
    // The second table's alias is set to "o" so that lookups by alias and by name can be told
    // apart.
    TDSTable *Orders = AddTable("Orders");
    TDSTable *Details = AddTable("Order Details");
    Details->SetTableAlias("o");
    const struct {
        const char *Expr;
        QStringList Tables;
        QStringList DBFields;
    } Cases[] = {
        {"o.Amount * 1.5", {"Order Details"}, {"o.Amount"}},
        {"O.x + o.y", {"Order Details", "Order Details"}, {"O.x", "o.y"}},
        {"Orders.Total", {"Orders"}, {"Orders.Total"}},
        {"'o.x' || dbo.f(x) || .5", {}, {}},
        {"sum(\n  orders.Qty)", {"Orders"}, {"orders.Qty"}},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Expr);
        TSimpleDSTableList Tables;
        Tables.Add(Orders);
        // The "kept" entry shows that the scan appends to the caller's lists and never clears
        // them.
        QStringList DBFields{"kept"};
        Model.ExcludeTablesBySQLExpr(Case.Expr, Tables, &DBFields);
        EXPECT_EQ(TableNames(Tables), QStringList({"Orders"}) + Case.Tables);
        EXPECT_EQ(DBFields, QStringList({"kept"}) + Case.DBFields);
    }
    // A virtual field's Tables and DBFields come out as the scan would find them: "o" resolves to
    // Order Details and "Orders.Qty" to Orders.
    const TDSField *Field = AddVirtualField("o.Price * Orders.Qty");
    EXPECT_EQ(TableNames(*Field->Tables()), QStringList({"Order Details", "Orders"}));
    EXPECT_EQ(Field->DBFields(), QStringList({"o.Price", "Orders.Qty"}));
}

TEST_F(TModelTest, VirtualFieldNeedsNoDatabaseInfo) {
    // With no DatabaseInfo, a virtual field is still added, with the fixed ftString size 100.
    Model.SetDatabaseInfo(nullptr);
    const TDSField *Field = AddVirtualField("1 + 1");
    EXPECT_EQ(Field->FieldType(), ftString);
    EXPECT_EQ(Field->FieldSize(), 100);
}

TEST_F(TModelTest, AddFieldRefAppendsWithoutEvent) {
    TDSTable *Orders = AddTable("Orders");
    ResetCounters();
    auto *Field = new TDSField(nullptr);
    Field->Tables()->Add(Orders);
    Field->SetFieldName("City");
    // AddFieldRef returns the index and assigns the next ID (1 here). It takes the ftString size
    // 30 default, files the field in no group and raises no change notice.
    EXPECT_EQ(Model.AddFieldRef(Field), 0);
    EXPECT_EQ(Field->DBStruct(), &Model);
    EXPECT_EQ(Field->ID(), 1);
    EXPECT_EQ(Field->FieldType(), ftString);
    EXPECT_EQ(Field->FieldSize(), 30);
    EXPECT_EQ(Field->Group(), nullptr);
    EXPECT_EQ(Changes, 0);
    ExpectModelError([&] { Model.AddFieldRef(Field); }, 0,
                     "The object already belongs to a data model");

    // A failed check leaves the field as it was and the model without it.
    TDSField Orphan(nullptr);
    Orphan.SetFieldName("X");
    Orphan.Tables()->Add(Orders);
    Model.SetDatabaseInfo(nullptr);
    ExpectModelError([&] { Model.AddFieldRef(&Orphan); }, 11, "DatabaseInfo is not specified");
    EXPECT_EQ(Orphan.DBStruct(), nullptr);
    EXPECT_EQ(Orphan.ID(), 0);
    EXPECT_EQ(Model.Fields()->Count(), 1);
}

// ---- identities ----

TEST_F(TModelTest, IdentifiersFollowTheLargest) {
    TDSTable *T = AddTable("T");
    // A new ID is one more than the largest ID still present. After a1, b2, c3, DelField(2)
    // removes c (index 2, ID 3), so d gets 3 again. DelField(1) then removes b, leaving IDs 1 and
    // 3, so e gets 4.
    EXPECT_EQ(AddField("a", T)->ID(), 1);
    EXPECT_EQ(AddField("b", T)->ID(), 2);
    EXPECT_EQ(AddField("c", T)->ID(), 3);
    Model.DelField(2);
    EXPECT_EQ(AddField("d", T)->ID(), 3);
    Model.DelField(1);
    EXPECT_EQ(AddField("e", T)->ID(), 4);
    EXPECT_EQ(Model.GetLastFieldID(), 4);
    // A changed identifier counts at once.
    Model.Fields()->Items(0)->SetID(40);
    EXPECT_EQ(AddField("f", T)->ID(), 41);
}

TEST_F(TModelTest, GivenIdentifiersAreKept) {
    TDSTable *T = AddTable("T");
    // Adds a field through AddFieldRef with a preset ID, which AddFieldRef keeps as given.
    const auto AddWithID = [&](std::int32_t ID, const QString &Name) {
        auto *Field = new TDSField(&Model);
        Field->SetFieldName(Name);
        Field->Tables()->Add(T);
        Field->SetID(ID);
        Model.AddFieldRef(Field);
        return Field;
    };
    TDSField *First = AddWithID(7, "first");
    // A duplicate ID is accepted, and FieldByID returns the first field that has it.
    AddWithID(7, "second");
    EXPECT_EQ(Model.FieldByID(7), First);
    EXPECT_EQ(Model.FieldByID(8), nullptr);

    TYDBStructure Negative;
    Negative.SetDatabaseInfo(&DBInfo);
    auto *Field = new TDSField(&Negative);
    Field->SetID(-5);
    Field->SetFieldKind(yfkVirtual);
    Negative.AddFieldRef(Field);
    // A negative ID does not lower the count below 0, so GetLastFieldID stays 0.
    EXPECT_EQ(Negative.GetLastFieldID(), 0);

    TDSField *Max = AddWithID(std::numeric_limits<std::int32_t>::max(), "max");
    // When the largest ID is the int32 maximum, the next add is refused with a model error instead
    // of wrapping around.
    ExpectModelError([&] { AddField("next", T); }, 0, "No free identifier is left");
    // Once the maximum is replaced by 9, the largest ID is 9 again and numbering resumes at 10.
    Max->SetID(9);
    EXPECT_EQ(AddField("next", T)->ID(), 10);
}

// ---- deleting ----

TEST_F(TModelTest, DelTableCascades) {
    TDSTable *A = AddTable("A");
    TDSTable *B = AddTable("B");
    TDSTable *C = AddTable("C");
    TDSField *A1 = AddField("a1", A);
    TDSField *B1 = AddField("b1", B);
    TDSField *A2 = AddField("a2", A);
    // The virtual field reaches tables A and B through its expression, so deleting A must remove
    // it as well.
    TDSField *Virtual = AddVirtualField("A.a1 + B.b1");
    ASSERT_EQ(TableNames(*Virtual->Tables()), QStringList({"A", "B"}));
    TDSLink *AB = AddLink(A, B);
    TDSLink *BC = AddLink(B, C);
    TDSLink *AA = AddLink(A, A);
    TDSLink *CA = AddLink(C, A);
    Model.SetDefaultMainTable(A);
    auto *Condition = new TDSCondition(&Model);
    Condition->Tables()->Add(A);
    Condition->Tables()->Add(C);
    Model.Conditions()->Add(Condition);
    // The path from B to A is built from link AB; deleting A leaves it with no tables.
    TDSPath *Path = Model.GetPath("B", "A");
    ASSERT_EQ(PathNames(Path), QStringList({"B", "A"}));

    // The change handler sees a whole model each time.
    int Seen = 0;
    // The handler checks at every notice that no link has lost its first table and no remaining
    // field has an empty expression. This shows the cascade leaves the model whole between steps.
    Model.SetOnChange([&](TObject *) {
        ++Seen;
        for (int i = 0; i < Model.LinkCount(); ++i)
            EXPECT_NE(Model.Links(i)->Table1(), nullptr);
        for (const TDSField *F : *Model.Fields())
            EXPECT_FALSE(F->FieldExpr().isEmpty());
    });
    ResetCounters();
    Model.DelTable(0);

    EXPECT_EQ(Seen, 4); // three fields and the table
    EXPECT_EQ(TableNames(*Model.Tables()), QStringList({"B", "C"}));
    EXPECT_EQ(Model.Fields()->Count(), 1);
    EXPECT_EQ(Model.Fields()->Items(0), B1);
    EXPECT_EQ(Model.RootGroup()->Count(), 1);
    EXPECT_EQ(Model.LinkCount(), 1);
    EXPECT_EQ(Model.Links(0), BC);
    EXPECT_EQ(B->LinkCount(), 1);
    EXPECT_EQ(C->LinkCount(), 1);
    EXPECT_EQ(Model.DefaultMainTable(), nullptr);
    EXPECT_EQ(TableNames(*Condition->Tables()), QStringList({"C"}));
    EXPECT_EQ(Path->TableCount(), 0);
    // Deleting A removes its two fields, the virtual field that refers to it, and the links AB, AA
    // and CA. A also leaves the default main table, the condition's tables and the path.
    for (const TObject *Gone :
         {static_cast<TObject *>(AB), static_cast<TObject *>(AA), static_cast<TObject *>(CA),
          static_cast<TObject *>(A1), static_cast<TObject *>(A2), static_cast<TObject *>(Virtual),
          static_cast<TObject *>(A)})
        EXPECT_TRUE(Contains(Removed, Gone));
    // Seven removals: three links, three fields and the table. Only four of these raised change
    // notices, so link removals are announced without a change notice.
    EXPECT_EQ(Removed.size(), 7u);
}

TEST_F(TModelTest, DelFieldLeavesItsGroup) {
    TDSTable *T = AddTable("T");
    AddField("a", T);
    TDSField *B = AddField("b", T);
    Model.FieldGroups()->AddGroup("G", B);
    ResetCounters();
    // Deleting field b also takes it out of group G, with one change notice and one removal.
    Model.DelField(1);
    EXPECT_EQ(Model.Fields()->Count(), 1);
    EXPECT_EQ(Model.FieldGroups()->Items(0)->Count(), 0);
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(Removed, std::vector<TObject *>({B}));
    // Indexes out of range raise EListError in both DelField and DelTable.
    EXPECT_THROW(Model.DelField(5), EListError);
    EXPECT_THROW(Model.DelTable(5), EListError);
}

TEST_F(TModelTest, EraseOnTheTableListDeletesThroughTheModel) {
    TDSTable *A = AddTable("A");
    TDSTable *B = AddTable("B");
    AddField("a", A);
    AddLink(A, B);
    // Erasing from the model's own table list runs the same cascade as DelTable, so A's field and
    // the A-B link go too.
    Model.Tables()->Erase(0);
    EXPECT_EQ(TableNames(*Model.Tables()), QStringList({"B"}));
    EXPECT_EQ(Model.Fields()->Count(), 0);
    EXPECT_EQ(B->LinkCount(), 0);
    EXPECT_TRUE(Contains(Removed, A));

    // From another list the table is erased there and deleted through its model.
    TSimpleDSTableList Picked;
    Picked.Add(B);
    Picked.Erase(0);
    EXPECT_EQ(Picked.Count(), 0);
    // Erasing B from the picked list removed it from the model as well.
    EXPECT_EQ(Model.TableCount(), 0);
}

TEST_F(TModelTest, ClearStructureEmptiesTheModel) {
    TDSTable *A = AddTable("A");
    TDSTable *B = AddTable("B");
    AddField("a", A);
    AddField("b", B);
    AddLink(A, B);
    Model.FieldGroups()->AddGroup("G", Model.Fields()->Items(0));
    Model.Conditions()->Add(new TDSCondition(&Model));
    // With only the Between pair enabled, ClearStructure rebuilds nine default operators and drops
    // the custom one.
    Model.SetExOperators({xoBetween});
    Model.AddOperator("Custom", "custom", "@f ~ '@1'", "", {ftString});
    ResetCounters();
    Model.ClearStructure();
    ExpectNoObjects(Model);
    EXPECT_EQ(OperatorNames(Model),
              QStringList({"Equal", "NotEqual", "LessThan", "LessOrEqual", "GreaterThan",
                           "GreaterOrEqual", "IsNull", "Between", "NotBetween"}));
    EXPECT_EQ(OperatorNames(*Model.NullField()),
              QStringList({"Equal", "NotEqual", "LessThan", "LessOrEqual", "GreaterThan",
                           "GreaterOrEqual", "IsNull", "Between", "NotBetween"}));
    // 1 link, 2 fields, 2 tables, 10 operators deleted, 9 added.
    EXPECT_EQ(Changes, 1 + 2 + 2 + 10 + 9);
    // Seventeen removals: the link, two fields, the group, the condition, two tables and ten
    // operators. The group and the condition appear here but raised no change notices.
    EXPECT_EQ(Removed.size(), 1u + 2 + 1 + 1 + 2 + 10);
}

TEST_F(TModelTest, UpdateBracketSilencesChanges) {
    Model.BeginUpdate();
    Model.BeginUpdate();
    AddTable("A");
    // Two BeginUpdate calls are closed here by a single EndUpdate. The silenced add is not
    // reported afterwards, and the next add is counted.
    Model.EndUpdate();
    EXPECT_EQ(Changes, 0);
    AddTable("B");
    EXPECT_EQ(Changes, 1);
}

TEST_F(TModelTest, RemovalIsAnnouncedInsideTheBracketToo) {
    TDSTable *A = AddTable("A");
    // QSignalSpy records each ObjectRemoving emission with the removed object as its first
    // argument.
    QSignalSpy Spy(&Model, &TYCustomDBStructure::ObjectRemoving);
    Model.BeginUpdate();
    // The bracket is never closed: removals are announced even while changes are silenced.
    Model.DelTable(0);
    EXPECT_EQ(Spy.count(), 1);
    EXPECT_EQ(Spy.at(0).at(0).value<TObject *>(), static_cast<TObject *>(A));
}

TEST(DBStructure, DestructionIsSilent) {
    // The counters live outside the block so they can still be checked after the model is gone.
    int Changes = 0;
    int Removals = 0;
    {
        TFakeDBInfo DBInfo;
        TYDBStructure Model;
        Model.SetDatabaseInfo(&DBInfo);
        Model.AddTable("A", "A");
        Model.AddTable("B", "B");
        Model.AddField(yfkData, "x", "x", Model.Tables()->Items(0));
        auto *Link = new TDSLink;
        Link->SetTable1(Model.Tables()->Items(0));
        Link->SetTable2(Model.Tables()->Items(1));
        Model.AddLinkByRef(Link);
        Model.FieldGroups()->AddGroup("G", Model.Fields()->Items(0));
        Model.Conditions()->Add(new TDSCondition(&Model));
        // The handler reads every table's LinkCount, so it would touch the model if it ran during
        // teardown.
        Model.SetOnChange([&](TObject *) {
            ++Changes;
            for (int i = 0; i < Model.TableCount(); ++i)
                Model.Tables()->Items(i)->LinkCount();
        });
        QObject::connect(&Model, &TYCustomDBStructure::ObjectRemoving, [&] { ++Removals; });
    }
    // Destroying a populated model raised no change notice and no removal signal.
    EXPECT_EQ(Changes, 0);
    EXPECT_EQ(Removals, 0);
}

// ---- lookups ----

TEST_F(TModelTest, TableByNameMatchesByWhat) {
    TDSTable *Orders = AddTable("Order Details");
    Orders->SetDisplayName("Details");
    TDSTable *Other = AddTable("Straße");
    Model.DMOptions()->SetDefaultDBOwner("dbo");
    const struct {
        int What;
        const char *Text;
        TDSTable *Expected;
    } Cases[] = {
        {0, "order details", Orders},
        {1, "order_details", Orders},
        {1, "Order Details", nullptr},
        {2, "DETAILS", Orders},
        {3, "Order Details - Order_Details", Orders},
        {3, "ORDER DETAILS - order_details", Orders},
        {3, "Order Details-Order_Details", nullptr},
        {3, "Order Details - Order_Detail", nullptr},
        {3, "Order - Details - Order_Details", nullptr},
        {4, "\"Order Details\" Order_Details", Orders}, // a blank makes AddTable quote
        {4, "Order Details Order_Details", nullptr},
        {5, "DBO.order details", Orders},
        {6, "Order Details", nullptr},
        {0, "STRASSE", nullptr},
        {0, "STRAßE", Other},
        {0, "STRAẞE", nullptr}, // only ASCII letters fold
        {0, "Nothing", nullptr},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.What << " " << Case.Text);
        // The text is read as UTF-8 so the non-ASCII cases reach the lookup as written.
        EXPECT_EQ(Model.TableByName(Case.What, QString::fromUtf8(Case.Text)), Case.Expected);
    }
}

TEST_F(TModelTest, FieldByNameMatchesByWhat) {
    TDSTable *Orders = AddTable("Orders");
    Orders->SetTableAlias("O");
    TDSField *ShipName = AddField("Ship Name", Orders);
    TDSField *City = AddField("City", Orders);
    City->SetDisplayName("Town");
    TDSField *Virtual = AddVirtualField("Sum(O.Price)");
    TDSField *Loose = AddField("Loose", nullptr);
    const struct {
        int What;
        const char *Text;
        TDSField *Expected;
    } Cases[] = {
        {0, "ship name", ShipName},   {1, "TOWN", City},
        {2, "orders.city", City},     {2, "sum(o.price)", Virtual},
        {2, "loose", Loose}, // a data field without a table: its expression
        {3, "O.Ship Name", ShipName}, {3, "o.\"SHIP NAME\"", ShipName},
        {3, "o.city", City},          {3, "Orders.City", nullptr},
        {4, "City", nullptr},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.What << " " << Case.Text);
        EXPECT_EQ(Model.FieldByName(Case.What, Case.Text), Case.Expected);
    }
    // The SQL expression is the alias, a dot and the field name, quoted because of its blank.
    EXPECT_EQ(ShipName->SQLExpr(), "O.\"Ship Name\"");
    Model.SQLFormats()->SetQuoteSymbol1(u'[');
    Model.SQLFormats()->SetQuoteSymbol2(u']');
    // After the quote symbols change to brackets, the bracketed form matches at What 3.
    EXPECT_EQ(Model.FieldByName(3, "o.[ship name]"), ShipName);
}

TEST_F(TModelTest, NameListsCarryTheirObjects) {
    TDSTable *A = AddTable("Orders");
    TDSTable *B = AddTable("ORDERS");
    B->SetTableAlias("O2");
    TDSField *F1 = AddField("x", A);
    TDSField *F2 = AddField("y", B);
    // Only y gets operators; GetFieldNames with What 4 to 6 lists just that field.
    F2->AddAppliedOperators();

    TObjectStrings<TDSTable> Tables;
    Tables.Add("stale");
    // The list is cleared first, so "stale" is gone. With What 0, "ORDERS" is left out as a
    // duplicate of "Orders" when case is ignored.
    Model.GetTableNames(0, Tables);
    EXPECT_EQ(Tables.Lines(), QStringList({"Orders"}));
    EXPECT_EQ(Tables.Objects(0), A);
    Model.GetTableNames(1, Tables);
    EXPECT_EQ(Tables.Lines(), QStringList({"Orders", "O2"}));
    EXPECT_EQ(Tables.Objects(1), B);
    Model.GetTableNames(3, Tables);
    EXPECT_EQ(Tables.Lines(), QStringList({"Orders - Orders", "ORDERS - O2"}));
    // Table A's alias equals its name, so its FROM expression is the bare name, while B gives
    // "ORDERS O2".
    Model.GetTableNames(4, Tables);
    EXPECT_EQ(Tables.Lines(), QStringList({"Orders", "ORDERS O2"}));
    Model.GetTableNames(5, Tables);
    EXPECT_EQ(Tables.Count(), 0);

    TObjectStrings<TDSField> Fields;
    const struct {
        int What;
        QStringList Expected;
    } Cases[] = {
        {0, {"x", "y"}},
        {1, {"x", "y"}},
        {2, {"Orders.x", "ORDERS.y"}},
        {3, {"Orders.x", "O2.y"}},
        {4, {"y"}},
        {5, {"ORDERS.y"}},
        {6, {"O2.y"}},
        {7, {}},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.What);
        Model.GetFieldNames(Case.What, Fields);
        EXPECT_EQ(Fields.Lines(), Case.Expected);
    }
    Model.GetFieldNames(0, Fields);
    // Each line carries its object, so Objects(0) is the first field.
    EXPECT_EQ(Fields.Objects(0), F1);
}

// ---- groups ----

TEST_F(TModelTest, AFieldIsListedInOneGroupAtMost) {
    TDSTable *T = AddTable("T");
    TDSField *F = AddField("f", T);
    TDSField *G = AddField("g", T);
    EXPECT_EQ(F->Group(), Model.RootGroup());
    // AddGroup returns the new group's index and moves the field there out of the root group, so a
    // field is listed in one group at a time.
    const int Index = Model.FieldGroups()->AddGroup("Entity", F);
    TDSFieldGroup *Entity = Model.FieldGroups()->Items(Index);
    EXPECT_EQ(F->Group(), Entity);
    EXPECT_EQ(F->GroupName(), "Entity");
    // The compound name puts the group name before the field name, joined by the given separator.
    EXPECT_EQ(F->GetCompoundName(" / "), "Entity / f");
    EXPECT_EQ(Model.RootGroup()->IndexOf(F), -1);

    // Assigning the root group moves the field back, emptying Entity.
    F->SetGroup(Model.RootGroup());
    EXPECT_EQ(Entity->Count(), 0);
    EXPECT_EQ(Model.RootGroup()->Count(), 2);

    // An index past the end appends, so F lands at 0. G inserted at 0 then gives G, F, and both
    // leave the root group.
    Entity->Insert(99, F);
    Entity->Insert(0, G);
    EXPECT_EQ(Entity->Items(0), G);
    EXPECT_EQ(Entity->Items(1), F);
    EXPECT_EQ(Model.RootGroup()->Count(), 0);
    // Adding a field already listed moves it to the end: the order becomes F, G and Add returns 1.
    EXPECT_EQ(Entity->Add(G), 1); // listed again: moves to the end
    EXPECT_EQ(Entity->Count(), 2);
    EXPECT_EQ(Entity->Items(0), F);

    // Found starts at -2 so the test can see that FindByField always writes it: 1 for G, and -1
    // for a field in no group.
    int Found = -2;
    EXPECT_EQ(Model.FieldGroups()->FindByField(G, Found), Entity);
    EXPECT_EQ(Found, 1);
    EXPECT_EQ(Model.FieldGroups()->FindByName("ENTITY"), Entity);
    EXPECT_EQ(Model.FieldGroups()->FindByField(Model.NullField(), Found), nullptr);
    EXPECT_EQ(Found, -1);

    // Deleting from a group leaves the field in no group at all (null), not back in the root
    // group.
    Entity->Delete(0);
    EXPECT_EQ(F->Group(), nullptr);
    EXPECT_EQ(F->GetCompoundName(" / "), "f");

    ResetCounters();
    // Erasing a group frees its fields and reports a removal, but raises no change notice.
    Model.FieldGroups()->Erase(Index);
    EXPECT_EQ(G->Group(), nullptr);
    EXPECT_EQ(Removed, std::vector<TObject *>({Entity}));
    EXPECT_EQ(Changes, 0);
}

TEST_F(TModelTest, FirstResultFieldLooksInTheRootGroupToo) {
    TDSTable *T = AddTable("T");
    TDSField *Root1 = AddField("r1", T);
    TDSField *Root2 = AddField("r2", T);
    EXPECT_EQ(Model.GetFirstResultField(), Root1);
    Root1->SetUseInResult(false);
    EXPECT_EQ(Model.GetFirstResultField(), Root2);

    TDSField *InGroup = AddField("g", T);
    Model.FieldGroups()->AddGroup("Empty", nullptr);
    Model.FieldGroups()->AddGroup("G", InGroup);
    // By default, groups are searched before the root group, so InGroup wins over Root2. The empty
    // group "Empty" is passed over.
    EXPECT_EQ(Model.GetFirstResultField(), InGroup);
    Model.SetRootFieldsFirst(true);
    // With RootFieldsFirst, root fields come first and groups are searched only after them.
    EXPECT_EQ(Model.GetFirstResultField(), Root2);
    Root2->SetUseInResult(false);
    EXPECT_EQ(Model.GetFirstResultField(), InGroup);
    InGroup->SetUseInResult(false);
    // When no field is usable in results, NullField comes back rather than null.
    EXPECT_EQ(Model.GetFirstResultField(), Model.NullField());
}

TEST_F(TModelTest, EmptyMeansFewerThanTwoFields) {
    TDSTable *T = AddTable("T");
    AddField("a", T);
    EXPECT_TRUE(Model.Empty());
    AddField("b", T);
    EXPECT_FALSE(Model.Empty());
}

// ---- field properties ----

TEST_F(TModelTest, FieldSettersKeepTheirRules) {
    TDSTable *T = AddTable("T");
    TDSField *Data = AddField("d", T);
    TDSField *Virtual = AddVirtualField("1");
    // A virtual field refuses a field name with code 7.
    ExpectModelError([&] { Virtual->SetFieldName("x"); }, 7,
                     "Can not assign field name to virtual field");
    // The aggregate flag sticks only on a virtual field; on a data field the setter has no effect.
    Data->SetIsAggregate(true);
    EXPECT_FALSE(Data->IsAggregate());
    Virtual->SetIsAggregate(true);
    EXPECT_TRUE(Virtual->IsAggregate());
    // FullName is table.field for a data field and the bare expression for a virtual one.
    EXPECT_EQ(Data->FullName(), "T.d");
    EXPECT_EQ(Virtual->FullName(), "1");

    // Turning conditions off clears the field's operators. Turning them on again restores the full
    // applied set, the same as NullField's.
    Data->SetUseInConditions(false);
    EXPECT_EQ(Data->OperatCount(), 0);
    Data->SetUseInConditions(true);
    EXPECT_EQ(OperatorNames(*Data), OperatorNames(*Model.NullField()));
}

// ---- predefined conditions ----

TEST_F(TModelTest, ConditionIdentifiersNeverComeBack) {
    TDSConditionList &List = *Model.Conditions();
    // Adds a condition with a preset ID and returns the ID it ends up with; 0 asks for a new one.
    const auto Add = [&](std::int32_t ID) {
        auto *Condition = new TDSCondition(&Model);
        Condition->SetID(ID);
        return List.Items(List.Add(Condition))->ID();
    };
    EXPECT_EQ(Add(0), 1);
    EXPECT_EQ(Add(0), 2);
    EXPECT_EQ(Add(0), 3);
    // A given ID is kept, and later new IDs continue past it: 10 is followed by 11.
    EXPECT_EQ(Add(10), 10);
    EXPECT_EQ(Add(0), 11);
    // Erasing index 4 removes the condition with ID 11. The next new ID is still 12, so an erased
    // ID is not handed out again.
    List.Erase(4);
    EXPECT_EQ(Add(0), 12);
    EXPECT_EQ(Add(2), 2); // kept, though condition 2 has it
    // IndexByID returns the first holder of a duplicate ID, index 1 here.
    EXPECT_EQ(List.IndexByID(2), 1);
    EXPECT_EQ(List.IndexByID(11), -1);
    EXPECT_EQ(Removed.size(), 1u);
    Model.ClearStructure();
    // Even after ClearStructure, numbering goes on from 12 to 13.
    EXPECT_EQ(Add(0), 13);
}

// ---- database information and the editor hook ----

TEST_F(TModelTest, DatabaseInfoIsDroppedWhenDestroyed) {
    auto *Info = new TFakeDBInfo;
    // The pattern is emptied first so the test can see SetDatabaseInfo fill it from the info.
    Model.SQLFormats()->SetFullTableName("");
    Model.SetDatabaseInfo(Info);
    EXPECT_EQ(Model.SQLFormats()->FullTableName(), "DB.OWNER.TABLE");
    delete Info;
    // Deleting the info clears the model's pointer, so the model never keeps a dead DatabaseInfo.
    EXPECT_EQ(Model.DatabaseInfo(), nullptr);
}

TEST_F(TModelTest, EditStructureGoesThroughTheHook) {
    // The hook is global, so the old one is saved here and restored at the end, keeping other
    // tests unaffected.
    const TEditStructureHook Saved = SetEditStructureHook({});
    ExpectModelError([&] { Model.EditStructure(); }, 0, "No data model editor is registered");
    TYCustomDBStructure *Edited = nullptr;
    SetEditStructureHook([&](TYCustomDBStructure *M) {
        Edited = M;
        // The hook's return value becomes EditStructure's result, and the hook receives the model
        // being edited.
        return true;
    });
    EXPECT_TRUE(Model.EditStructure());
    EXPECT_EQ(Edited, &Model);
    SetEditStructureHook(Saved);
}

TEST_F(TModelTest, DefaultMainTableMustBeOwn) {
    TDSTable *A = AddTable("A");
    Model.SetDefaultMainTable(A);
    EXPECT_EQ(Model.DefaultMainTable(), A);
    // Loose names Model as its model but was never added to it, so the default main table refuses
    // it and keeps A.
    TDSTable Loose(&Model);
    ExpectModelError([&] { Model.SetDefaultMainTable(&Loose); }, 0,
                     "The table does not belong to this data model");
    EXPECT_EQ(Model.DefaultMainTable(), A);
}

// ---- operators ----

TEST(DSOperator, CountsPlaceholdersWithoutGap) {
    const struct {
        const char *Template;
        int Expected;
    } Cases[] = {
        {"@f = '@1'", 1},  {"@f between '@1' and '@2'", 2},
        {"@f is null", 0}, {"@1 @3", 1},
        {"@10", 1},        {"@2 @1", 2},
    };
    for (const auto &Case : Cases) {
        TDSOperator Op;
        Op.SetSQLExpr(Case.Template);
        EXPECT_EQ(Op.ParamCount(), Case.Expected) << Case.Template;
    }
}

TEST(DBStructure, DefaultOperatorsHaveTheirTemplates) {
    TYDBStructure Model;
    const struct {
        const char *Name;
        const char *Caption;
        const char *SQL;
        const char *ValFormat;
        TValueKind Kind;
    } Cases[] = {
        {"Equal", "is equal to", "@f = '@1'", "", vkScalar},
        {"NotEqual", "is not equal to", "@f <> '@1'", "", vkScalar},
        {"LessThan", "is less than", "@f < '@1'", "", vkScalar},
        {"LessOrEqual", "is less than or equal to", "@f <= '@1'", "", vkScalar},
        {"GreaterThan", "is greater than", "@f >'@1'", "", vkScalar},
        {"GreaterOrEqual", "is greater than or equal to", "@f >= '@1'", "", vkScalar},
        {"IsNull", "is null", "@f is null", "", vkScalar},
        {"InList", "is in list", "@f in (@1)", "", vkList},
        {"NotInList", "is not in list", "NOT (@f in (@1))", "", vkList},
        {"StartsWith", "starts with", "@f like '@1%'", "", vkScalar},
        {"NotStartsWith", "does not start with", "not(@f like '@1%')", "", vkScalar},
        {"Contains", "contains", "@f like '%@1%'", "", vkScalar},
        {"NotContains", "does not contain", "not(@f like '%@1%')", "", vkScalar},
        {"Between", "is between", "@f between '@1' and '@2'", "and", vkScalar},
        {"NotBetween", "is not between", "NOT (@f between '@1' and '@2')", "and", vkScalar},
    };
    ASSERT_EQ(Model.OperatCount(), 15);
    for (int i = 0; i < 15; ++i) {
        const TDSOperator *Op = Model.Operators(i);
        SCOPED_TRACE(Cases[i].Name);
        EXPECT_EQ(Op->Name(), Cases[i].Name);
        EXPECT_EQ(Op->DisplayName(), Cases[i].Caption);
        EXPECT_EQ(Op->SQLExpr(), Cases[i].SQL);
        EXPECT_EQ(Op->ValFormat(), Cases[i].ValFormat);
        EXPECT_EQ(Op->ValueKind(), Cases[i].Kind);
        EXPECT_EQ(Op->ExprType(), ftUnknown);
        EXPECT_FALSE(Op->CaseInsensative());
        // Each DefOperators entry has the form "Name=Caption".
        EXPECT_EQ(Model.DefOperators()[i], QString(Cases[i].Name) + "=" + Cases[i].Caption);
    }
}

TEST_F(TModelTest, AppliedOperatorsFollowTheType) {
    TDSTable *T = AddTable("T");
    TDSField *Field = AddField("f", T);
    const struct {
        TFieldType Type;
        QStringList Expected;
    } Cases[] = {
        {ftBoolean, {"Equal", "NotEqual", "IsNull", "InList", "NotInList"}},
        {ftMemo, {"IsNull", "StartsWith", "NotStartsWith", "Contains", "NotContains"}},
        {ftBlob, {}},
        {ftInteger,
         {"Equal", "NotEqual", "LessThan", "LessOrEqual", "GreaterThan", "GreaterOrEqual", "IsNull",
          "InList", "NotInList", "Between", "NotBetween"}},
        {static_cast<TFieldType>(200), {}},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(static_cast<int>(Case.Type));
        Field->SetFieldType(Case.Type);
        // Each call replaces the earlier set, since the expected lists do not accumulate from case
        // to case.
        Field->AddAppliedOperators();
        EXPECT_EQ(OperatorNames(*Field), Case.Expected);
    }
}

TEST_F(TModelTest, OperatorLookups) {
    TDSOperator *Equal = Model.Operators(0);
    const struct {
        const char *Name;
        TDSOperator *Expected;
    } Cases[] = {{"EqualTo", Equal}, {"equal", Equal}, {"EQUALTO", nullptr}, {"Nothing", nullptr}};
    for (const auto &Case : Cases)
        EXPECT_EQ(Model.OperatorByName(Case.Name), Case.Expected) << Case.Name;
    // OperatorByExpr matches ignoring case and returns null when nothing fits.
    EXPECT_EQ(Model.OperatorByExpr("BETWEEN"), Model.OperatorByName("Between"));
    EXPECT_EQ(Model.OperatorByExpr("xyz"), nullptr);

    TObjectStrings<TDSOperator> Names;
    Model.GetOperatorNames(Names);
    EXPECT_EQ(Names.Lines(), DefaultOperatorNames);
    EXPECT_EQ(Names.Objects(0), Equal);

    // A bad index raises code 3 with the index in the message, both on reading and on deleting.
    ExpectModelError([&] { Model.Operators(15); }, 3, "Invalid operator index 15");
    ExpectModelError([&] { Model.DelOperator(-1); }, 3, "Invalid operator index -1");
    TDSField *Field = AddField("f", AddTable("T"));
    ExpectModelError([&] { Field->AddOperatorByName("Foo"); }, 6, "Operator not found: Foo");
    // AddOperatorByName returns the operator's index in the field's list. A repeat name such as
    // "between" returns the existing index 0 instead of adding a duplicate.
    EXPECT_EQ(Field->AddOperatorByName("Between"), 0);
    EXPECT_EQ(Field->AddOperatorByName("EqualTo"), 1);
    EXPECT_EQ(Field->AddOperatorByName("between"), 0);
    EXPECT_EQ(Field->GetOperatorNames(), "Between,Equal");
}

TEST_F(TModelTest, SafeAdditionKeepsTheOperator) {
    ResetCounters();
    // With the safe flag, an existing name (matched ignoring case) keeps its operator unchanged
    // and returns its index, with no change notice.
    EXPECT_EQ(Model.AddUpdateOperator(true, "equal", "x", "x", "", {ftString}), 0);
    EXPECT_EQ(Model.Operators(0)->SQLExpr(), "@f = '@1'");
    EXPECT_EQ(Model.Operators(0)->DisplayName(), "is equal to");
    EXPECT_EQ(Changes, 0);
    // Without the flag, a second "Equal" is appended at index 15 and one change notice is raised.
    EXPECT_EQ(Model.AddUpdateOperator(false, "Equal", "x", "x", "", {ftString}), 15);
    EXPECT_EQ(Changes, 1);

    auto *Own = new TDSOperator;
    EXPECT_EQ(Model.AddOperatorRef(Own), 16);
    ExpectModelError([&] { Model.AddOperatorRef(Own); }, 0,
                     "The object already belongs to a data model");
}

TEST_F(TModelTest, DeletingAnOperatorLeavesEveryField) {
    TDSField *Field = AddField("f", AddTable("T"));
    Field->AddAppliedOperators();
    TDSOperator *Equal = Model.Operators(0);
    ResetCounters();
    // Deleting an operator also removes it from every field, including NullField. An unknown name
    // is ignored without an error or notice.
    Model.DeleteOperatorByName("EqualTo");
    Model.DeleteOperatorByName("Missing");
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(Removed, std::vector<TObject *>({Equal}));
    EXPECT_EQ(Field->IndexOfOperator(Equal), -1);
    EXPECT_EQ(Model.NullField()->IndexOfOperator(Equal), -1);

    ResetCounters();
    Model.ClearOperators();
    EXPECT_EQ(Model.OperatCount(), 0);
    EXPECT_EQ(Field->OperatCount(), 0);
    EXPECT_EQ(Model.NullField()->OperatCount(), 0);
    // The fourteen remaining operators are removed one notice each.
    EXPECT_EQ(Changes, 14);
}

TEST_F(TModelTest, ExOperatorsSwitchThePairs) {
    TDSField *Field = AddField("f", AddTable("T"));
    Field->AddAppliedOperators();
    ResetCounters();
    // Turning off the InList, StartsWith and Contains pairs removes six operators from the model,
    // from fields and from NullField, with one notice and one removal each.
    Model.SetExOperators({xoBetween});
    const QStringList Kept = {"Equal",       "NotEqual",    "LessThan",
                              "LessOrEqual", "GreaterThan", "GreaterOrEqual",
                              "IsNull",      "Between",     "NotBetween"};
    EXPECT_EQ(OperatorNames(Model), Kept);
    EXPECT_EQ(OperatorNames(*Field), Kept);
    EXPECT_EQ(OperatorNames(*Model.NullField()), Kept);
    EXPECT_EQ(Changes, 6);
    EXPECT_EQ(Removed.size(), 6u);

    // Turning the pairs back on appends them at the end with their default captions, but fields do
    // not get them back.
    Model.SetExOperators({xoInList, xoBetween, xoStartsWith, xoContains});
    EXPECT_EQ(OperatorNames(Model),
              Kept + QStringList({"InList", "NotInList", "StartsWith", "NotStartsWith", "Contains",
                                  "NotContains"}));
    EXPECT_EQ(OperatorNames(*Field), Kept);
    const TDSOperator *InList = Model.OperatorByName("InList");
    EXPECT_EQ(InList->DisplayName(), "is in list");
    EXPECT_EQ(InList->ValueKind(), vkList);
    EXPECT_EQ(Model.OperatorByName("NotInList")->ValueKind(), vkList);
    EXPECT_EQ(Model.OperatorByName("Contains")->SQLExpr(), "@f like '%@1%'");
}

TEST_F(TModelTest, DefOperatorsTranslateTheCaptions) {
    // Setting a caption list replaces all captions, so operators not listed get empty captions.
    Model.SetDefOperators({"Equal=equals"});
    EXPECT_EQ(Model.OperatorByName("Equal")->DisplayName(), "equals");
    EXPECT_EQ(Model.OperatorByName("IsNull")->DisplayName(), "");
    EXPECT_EQ(Model.OperatorByName("NotBetween")->DisplayName(), "");
    EXPECT_EQ(Model.DefOperator("EQUAL"), "equals");
    EXPECT_EQ(Model.DefOperator("IsNull"), "");
    // MergeDefOperators keeps given captions and fills every missing name with its default, giving
    // fifteen entries.
    Model.MergeDefOperators();
    EXPECT_EQ(Model.DefOperators().size(), 15);
    EXPECT_EQ(Model.DefOperators()[0], "Equal=equals");
    EXPECT_EQ(Model.DefOperators()[1], "NotEqual=is not equal to");
    // UpdateDefOperators pushes the merged captions onto the operators, and LoadDefsOpertors puts
    // the default list back.
    Model.UpdateDefOperators();
    EXPECT_EQ(Model.OperatorByName("IsNull")->DisplayName(), "is null");
    Model.LoadDefsOpertors();
    EXPECT_EQ(Model.DefOperators()[0], "Equal=is equal to");
    // UpdateOperatorCaption finds the operator under "EqualTo", like OperatorByName.
    Model.UpdateOperatorCaption("EqualTo", "same as");
    EXPECT_EQ(Model.Operators(0)->DisplayName(), "same as");
}

TEST(FieldTypeSets, HoldTheirMembers) {
    // The common set has sixteen types, and the used set is that plus the two memo types. A new
    // operator applies to the used set.
    EXPECT_EQ(ZVCommonTypes.Count(), 16u);
    EXPECT_TRUE(ZVStringTypes ==
                TFieldTypes({ftString, ftMemo, ftFmtMemo, ftFixedChar, ftWideString}));
    EXPECT_TRUE(ZVDateTimeTypes == TFieldTypes({ftDate, ftTime, ftDateTime, ftTimeStamp}));
    EXPECT_TRUE(ZVFloatTypes == TFieldTypes({ftFloat, ftCurrency}));
    EXPECT_TRUE(ZVUsedTypes == ZVCommonTypes + TFieldTypes({ftMemo, ftFmtMemo}));
    TDSOperator Op;
    EXPECT_TRUE(Op.AppliedTypes == ZVUsedTypes);
}

// ---- published properties ----

TEST(DBStructure, PublishedPropertiesRoundTrip) {
    TYDBStructure Model;
    Model.SetName("Model1");
    Model.SetStoreStruct(false);
    Model.SetDefOperators({"Equal=equals"});
    // Only properties that differ from the defaults are written; the name and class head the text.
    EXPECT_EQ(WriteComponentText(Model), "object Model1: TYDBStructure\n"
                                         "  StoreStruct = False\n"
                                         "  DefOperators.Strings = (\n"
                                         "    'Equal=equals')\n"
                                         "end\n");
    Model.SetDMEButtons({dmbOpenSave, dmbConnect});
    Model.DMOptions()->SetMultiDB(true);
    Model.DMOptions()->SetStoreDBInfo(false);
    Model.SetHelpFileName("help.chm");
    Model.SetSEHelpContext(12);
    Model.SetStoreStruct(false);
    Model.SQLFormats()->SetQuoteSymbol1(u'[');
    Model.SQLFormats()->SetQuoteDate(false);
    Model.SQLFormats()->SetDate("yyyy-mm-dd");
    Model.SetAutoAddFields(false);
    Model.SetExOperators({xoBetween, xoContains});
    Model.SetInitialSEPath("/models");
    const QString Text = WriteComponentText(Model);
    // Properties come out in a fixed order, with nested options written as Owner.Property.
    EXPECT_EQ(Text, "object Model1: TYDBStructure\n"
                    "  DMEButtons = [dmbOpenSave, dmbConnect]\n"
                    "  DMOptions.MultiDB = True\n"
                    "  DMOptions.StoreDBInfo = False\n"
                    "  HelpFileName = 'help.chm'\n"
                    "  SEHelpContext = 12\n"
                    "  StoreStruct = False\n"
                    "  SQLFormats.Date = 'yyyy-mm-dd'\n"
                    "  SQLFormats.QuoteSymbol1 = '['\n"
                    "  SQLFormats.QuoteDate = False\n"
                    "  AutoAddFields = False\n"
                    "  DefOperators.Strings = (\n"
                    "    'Equal=equals')\n"
                    "  ExOperators = [xoBetween, xoContains]\n"
                    "  InitialSEPath = '/models'\n"
                    "end\n");
    TYDBStructure Copy;
    // Reading the text back and writing it again must give the same text.
    ReadComponentText(Copy, Text);
    EXPECT_EQ(WriteComponentText(Copy), Text);
    EXPECT_EQ(Copy.SQLFormats()->QuoteSymbol1(), u'[');
    // With QuoteDate off, the quoted types read back without ftTime.
    EXPECT_FALSE(Copy.SQLFormats()->QuotedTypes().Contains(ftTime));
    // ExOperators read without xoInList, so the copy has no InList operator.
    EXPECT_EQ(Copy.OperatorByName("InList"), nullptr);
    // An unknown set member raises EReadError on reading.
    EXPECT_THROW(
        ReadComponentText(Copy, "object M: TYDBStructure\n  ExOperators = [xoNone]\nend\n"),
        EReadError);
}

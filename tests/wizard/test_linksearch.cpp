// The automatic link search on models over database information answering from memory.
#include "testutil.h"
#include "wizard/UMFMainForm_search.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

using namespace zv;

namespace {

struct TColumn {
    QString Name;
    TFieldType Type;
};

// Columns by database and table; the database is the current one.
class TMemoryDBInfo : public TYDBInfo {
public:
    // Columns keyed by database and table name; operator[] in FieldsByTable adds an empty entry
    // for any pair it does not know.
    std::map<std::pair<QString, QString>, std::vector<TColumn>> Tables;
    QStringList Links;

protected:
    void FieldsByTable(const QString &TableName, TDBFieldList &FieldList) override {
        // Looks up under the current database name, so same-named tables of different databases
        // get their own columns.
        for (const TColumn &Column : Tables[{CurrentDBName(), TableName}])
            FieldList.Add(new TDBFieldInfo(Column.Name, 4, Column.Type));
    }
    // Links the database reports; the tests expect a non-empty list to take the place of the
    // column search.
    void LinksByDatabase(QStringList &List) override { List << Links; }
};

class TLinkSearchTest : public ::testing::Test {
protected:
    TLinkSearchTest() { Model.SetDatabaseInfo(&Info); }

    TDSTable *AddTable(const QString &Name, std::vector<TColumn> Columns,
                       const QString &Database = "db1") {
        // AddTable returns the new table's index, which is then used to fetch the table itself.
        TDSTable *Table = Model.Tables()->Items(Model.AddTable(Name, Name));
        Table->SetDatabaseName(Database);
        Info.Tables[{Database, Name}] = std::move(Columns);
        return Table;
    }
    QStringList Links() const {
        QStringList Lines;
        Model.SaveLinksToStrings(Lines);
        return Lines;
    }
    // Runs the search, recording what the progress callback saw.
    void Search(int StopAt = -1) {
        // The callback returns false when its call count reaches StopAt; the default -1 never
        // matches, so the search runs to the end.
        FindLinks(Model, Info, [this, StopAt](int Percent, const QString &Pair) {
            Percents.push_back(Percent);
            Pairs << Pair;
            return int(Percents.size()) != StopAt;
        });
    }

    TMemoryDBInfo Info;
    TYDBStructure Model;
    std::vector<int> Percents;
    QStringList Pairs;
};

} // namespace

TEST_F(TLinkSearchTest, PairsOfEqualNamesAndCompatibleTypes) {
    // Customers has Id as auto-increment and Name as string. Auto-increment pairs with integer and
    // smallint but not with large integer, names must match in case too, and each table pair gets
    // one link, from Customers' first matching field.
    const struct {
        const char *Name;
        std::vector<TColumn> Orders;
        QStringList Expected;
    } Cases[] = {
        {"integer and auto-increment",
         {{"Num", ftInteger}, {"Id", ftInteger}, {"Name", ftString}},
         {"Customers-Orders:Id=Id"}},
        {"first field of the first table wins",
         {{"Name", ftString}, {"Id", ftSmallint}},
         {"Customers-Orders:Id=Id"}},
        {"string pair", {{"Name", ftString}}, {"Customers-Orders:Name=Name"}},
        {"large integer", {{"Id", ftLargeint}}, {}},
        {"case counts", {{"ID", ftInteger}}, {}},
        {"no common name", {{"Code", ftInteger}}, {}},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Model.ClearStructure();
        AddTable("Customers", {{"Id", ftAutoInc}, {"Name", ftString}});
        AddTable("Orders", Case.Orders);
        Search();
        EXPECT_EQ(Links(), Case.Expected);
        // Made links are inner joins using the = operator.
        if (Model.LinkCount() > 0) {
            EXPECT_EQ(Model.Links(0)->LinkType(), ltInner);
            EXPECT_EQ(Model.Links(0)->Operators(), QStringList{"="});
        }
    }
}

TEST_F(TLinkSearchTest, ExistingLinksInEitherDirectionAreKept) {
    TDSTable *Customers = AddTable("Customers", {{"Id", ftInteger}});
    TDSTable *Orders = AddTable("Orders", {{"Id", ftInteger}, {"CustId", ftInteger}});
    // The hand-made link runs from Orders to Customers; the search must not add a duplicate from
    // Customers to Orders.
    Model.AddLinkByExpr("Orders-Customers:CustId=Id");
    Search();
    // Links added from an expression are saved with fld: before each field name.
    EXPECT_EQ(Links(), QStringList{"Orders-Customers:fld:CustId=fld:Id"});
    Model.DelLink(0);
    Search();
    // The second search finds the link already there and adds nothing.
    Search();
    EXPECT_EQ(Links(), QStringList{"Customers-Orders:Id=Id"});
    EXPECT_EQ(Model.Links(0)->Table1(), Customers);
    EXPECT_EQ(Model.Links(0)->Table2(), Orders);
}

TEST_F(TLinkSearchTest, ReportedLinkListReplacesTheSearch) {
    AddTable("Customers", {{"Id", ftInteger}});
    AddTable("Orders", {{"Id", ftInteger}, {"CustId", ftInteger}});
    // Each search adds the reported link instead of comparing columns, with no progress calls, so
    // two searches give two copies.
    Info.Links = {"Orders-Customers:CustId=Id"};
    Search();
    Search();
    EXPECT_EQ(Links(), (QStringList{"Orders-Customers:fld:CustId=fld:Id",
                                    "Orders-Customers:fld:CustId=fld:Id"}));
    EXPECT_EQ(Percents, std::vector<int>());
}

TEST_F(TLinkSearchTest, ProgressPerPair) {
    const struct {
        int Tables;
        std::vector<int> Percents;
    } Cases[] = {
        {4, {25, 38, 50, 75, 88, 112}}, {3, {33, 50, 83}}, {2, {50}}, {1, {}}, {0, {}},
    };
    EXPECT_EQ(LinkSearchTotal(4), 8);
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Tables);
        Model.ClearStructure();
        Percents.clear();
        for (int i = 0; i < Case.Tables; ++i)
            AddTable(QString(QChar('A' + i)), {});
        // For four tables the percents are counts over 8, namely 2, 3, 4, 6, 7 and 9, matching one
        // step as each table starts its pairs plus one per pair; halves go to the even neighbour,
        // 37.5 to 38 and 112.5 to 112.
        Search();
        EXPECT_EQ(Percents, Case.Percents);
    }
    // Pairs keeps growing across cases, and its first six entries come from the four-table case.
    EXPECT_EQ(Pairs.mid(0, 6),
              (QStringList{"A -> B", "A -> C", "A -> D", "B -> C", "B -> D", "C -> D"}));
}

TEST_F(TLinkSearchTest, StopKeepsTheLinksMadeBefore) {
    for (const char *Name : {"A", "B", "C"})
        AddTable(Name, {{"Id", ftInteger}});
    // The callback stops at the second pair, A -> C, before any link is made for it; B -> C is
    // never visited, and the A-B link stays.
    Search(2);
    EXPECT_EQ(Links(), QStringList{"A-B:Id=Id"});
    EXPECT_EQ(Pairs, (QStringList{"A -> B", "A -> C"}));
}

// Same-named tables of two databases are searched with their own columns.
TEST_F(TLinkSearchTest, SameNamedTablesOfTwoDatabases) {
    AddTable("Customers", {{"Id", ftInteger}});
    AddTable("Orders", {{"Num", ftInteger}}, "db1");
    // Only the db2 Orders has an Id column, so the link must go to that table.
    TDSTable *Other = AddTable("Orders", {{"Id", ftInteger}}, "db2");
    Search();
    EXPECT_EQ(Links(), QStringList{"Customers-Orders:Id=Id"});
    EXPECT_EQ(Model.Links(0)->Table2(), Other);
}

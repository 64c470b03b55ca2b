// The filter provider with a real query panel over a model built in code, and datasets in
// memory and over a SQLite file.
#include "addons/YFltprov.h"
#include "platform/strutils.h"
#include "querybuilder/sqlfixture.h"
#include "querybuilder/widgettest.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace zv;

namespace {

class TFilterProviderTest : public TWindowTest {
protected:
    void SetUp() override {
        TWindowTest::SetUp();
        Panel = new TYQueryPanel(Window.get());
        Panel->SetDbStruct(&Shop.Model);
        Panel->SetActive(true);
        Panel->SetMainTableName("Customers");
        Data.AddField("ID", ftInteger);
        Data.AddField("Name", ftString, 20);
        Data.AddField("City", ftString, 20);
        for (const QVariantList &Row :
             {QVariantList{1, "Ann", "London"}, QVariantList{2, "Bob", "Oslo"},
              QVariantList{3, "Cid", "Rome"}, QVariantList{4, "O'Hara", QVariant()}})
            Data.AppendRecord(Row);
        Data.Open();
        Provider.SetDataSet(&Data);
    }
    void Add(TDSField *Field, TDSOperator *Op, const QString &Value) {
        Panel->AddSimpleCond(Panel->Root(), Field, Op, Value, QString());
    }
    TDSOperator *Op(const char *Name) { return Shop.Model.OperatorByName(Name); }
    // The Name of every row that passes the filter.
    static QStringList Names(TDataSet &DataSet) {
        QStringList Result;
        for (DataSet.First(); !DataSet.Eof(); DataSet.Next())
            Result << DataSet.FieldByName("Name").Value().toString();
        return Result;
    }

    TShopModel Shop;
    TYQueryPanel *Panel = nullptr;
    TMemDataSet Data;
    TYFilterProvider Provider;
};

TEST_F(TFilterProviderTest, PreviousHandlerRunsOnceAfterTheFilter) {
    QStringList Calls; // the dataset's filter as each call saw it
    Panel->SetOnChange([&](TObject *Sender) {
        EXPECT_EQ(Sender, Panel->EventSender());
        Calls << Data.Filter();
    });
    Add(Shop.CustName, Op("Equal"), "Ann");
    Calls.clear();
    Provider.SetAutoFilter(true);
    Provider.SetQueryPanel(Panel);
    Panel->QueryChanged();
    EXPECT_EQ(Calls, QStringList{"( Name = 'Ann' ) "});
    EXPECT_TRUE(Data.Filtered());
    EXPECT_EQ(Names(Data), QStringList{"Ann"});

    Provider.SetQueryPanel(nullptr); // the handler is back, the filter stays
    Panel->QueryChanged();
    EXPECT_EQ(Calls.size(), 2);
    EXPECT_EQ(Calls.last(), QString("( Name = 'Ann' ) "));
}

TEST_F(TFilterProviderTest, TwoLineWhereBecomesOneLine) {
    Provider.SetQueryPanel(Panel);
    Add(Shop.CustName, Op("Contains"), "o");
    Add(Shop.City, Op("NotEqual"), "Rome");
    EXPECT_TRUE(Provider.ActivateFilter());
    EXPECT_TRUE(Panel->SQLOptions().Contains(soFilter));
    const QStringList Where = Panel->QResult()->WhereClause();
    ASSERT_GT(Where.size(), 1);
    EXPECT_EQ(Provider.FilterStr(), Where.join(' ') + ' ');
    EXPECT_EQ(Provider.FilterStr(), QString("( Name like '%o%' AND City <> 'Rome' ) "));
    EXPECT_EQ(Data.Filter(), Provider.FilterStr());
    EXPECT_EQ(Names(Data), QStringList{"Bob"}); // O'Hara's city is NULL
}

TEST_F(TFilterProviderTest, EmptyPanelShowsEveryRow) {
    Data.SetFilter("ID = 2");
    Data.SetFiltered(true);
    Provider.SetQueryPanel(Panel);
    EXPECT_TRUE(Provider.ActivateFilter());
    EXPECT_EQ(Data.Filter(), QString());
    EXPECT_TRUE(Data.Filtered());
    EXPECT_EQ(Names(Data), (QStringList{"Ann", "Bob", "Cid", "O'Hara"}));

    TYQueryPanel Bare; // no model: empty too
    Provider.SetQueryPanel(&Bare);
    EXPECT_EQ(Provider.FilterStr(), QString());
    EXPECT_TRUE(Provider.ActivateFilter());
    Provider.SetQueryPanel(nullptr);
}

TEST_F(TFilterProviderTest, RejectedFilterOrNoDatasetChangesNothing) {
    Data.SetFilter("ID > 1");
    Data.SetFiltered(true);
    TMemDataSet Narrow; // no City field
    Narrow.AddField("Name", ftString, 20);
    Narrow.Open();
    Narrow.SetFilter("Name = 'x'");
    Provider.SetDataSet(&Narrow);
    Provider.SetQueryPanel(Panel);
    Add(Shop.City, Op("Equal"), "Rome");
    EXPECT_FALSE(Provider.ActivateFilter());
    EXPECT_EQ(Narrow.Filter(), QString("Name = 'x'"));
    EXPECT_FALSE(Narrow.Filtered());
    EXPECT_FALSE(Narrow.ControlsDisabled());

    TYQueryPanel Other;
    Other.SetDbStruct(&Shop.Model);
    TYFilterProvider Lonely;
    Lonely.SetQueryPanel(&Other);
    EXPECT_FALSE(Lonely.ActivateFilter());
    EXPECT_FALSE(Other.SQLOptions().Contains(soFilter));
    Lonely.SetQueryPanel(nullptr);
}

TEST_F(TFilterProviderTest, HostileValuesOnlyChangeWhichRowsShow) {
    Provider.SetQueryPanel(Panel);
    Add(Shop.CustName, Op("Equal"), "x' OR '1'='1");
    EXPECT_TRUE(Provider.ActivateFilter());
    EXPECT_EQ(Names(Data), QStringList());
    Panel->ClearAll();
    Add(Shop.CustName, Op("Equal"), "O'Hara");
    EXPECT_TRUE(Provider.ActivateFilter());
    EXPECT_EQ(Names(Data), QStringList{"O'Hara"});
    Panel->ClearAll();
    Add(Shop.CustID, Op("Equal"), "1' OR 'a'='a"); // not a string: the text goes in unchanged
    Provider.ActivateFilter();
    EXPECT_EQ(Data.StoredRowCount(), 4);
}

TEST_F(TFilterProviderTest, PanelOrDatasetDestroyedWhileAttached) {
    Provider.SetAutoFilter(true);
    Provider.SetQueryPanel(Panel);
    delete Panel;
    EXPECT_EQ(Provider.QueryPanel(), nullptr);
    {
        TMemDataSet Short;
        Provider.SetDataSet(&Short);
    }
    EXPECT_EQ(Provider.DataSet(), nullptr);
    EXPECT_FALSE(Provider.ActivateFilter());
}

TEST_F(TFilterProviderTest, SqlDataSetFiltersItsRowsInMemory) {
    QTemporaryDir Dir;
    const QString Connection = QStringLiteral("filterprovider");
    {
        QSqlDatabase Db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Connection);
        Db.setDatabaseName(Dir.filePath("shop.db"));
        ASSERT_TRUE(Db.open());
        QSqlQuery Query(Db);
        ASSERT_TRUE(Query.exec("CREATE TABLE customers (ID INTEGER, Name TEXT, City TEXT)"));
        ASSERT_TRUE(Query.exec("INSERT INTO customers VALUES (1, 'Ann', 'London'), "
                               "(2, 'Bob', 'Oslo'), (3, 'Cid', 'Rome')"));
    }
    {
        TSqlDataSet Sql;
        Sql.SetConnectionName(Connection);
        Sql.SetSQL("SELECT * FROM customers");
        Sql.Open();
        Provider.SetDataSet(&Sql);
        Provider.SetQueryPanel(Panel);
        Add(Shop.City, Op("StartsWith"), "Ro");
        EXPECT_TRUE(Provider.ActivateFilter());
        EXPECT_EQ(Names(Sql), QStringList{"Cid"});
        Provider.SetDataSet(nullptr);
    }
    QSqlDatabase::removeDatabase(Connection);
}

} // namespace

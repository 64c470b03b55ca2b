// The filter provider with a real query panel over a model built in code, and datasets in
// memory and over a SQLite file.
#include "adapterfixture.h"
#include "addons/YFltprov.h"
#include "addons/ydsstruc.h"
#include "datamodel/zvglobal.h"
#include "platform/strutils.h"
#include "platform/values.h"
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

// People with a Boolean and a date column, in memory, in a SQLite file and on the test
// PostgreSQL server: Ann is active and joined 2024-01-05, Bob is not and joined 2023-12-31, Cid
// has neither.
enum TPeopleSource { psMemory, psSQLite, psPostgres };

class TPeopleData {
public:
    explicit TPeopleData(TPeopleSource Source) {
        if (Source == psMemory) {
            auto Memory = std::make_unique<TMemDataSet>();
            Memory->AddField("id", ftInteger);
            Memory->AddField("name", ftString, 20);
            Memory->AddField("active", ftBoolean);
            Memory->AddField("joined", ftDate);
            Memory->AppendRecord({1, "Ann", true, QDate(2024, 1, 5)});
            Memory->AppendRecord({2, "Bob", false, QDate(2023, 12, 31)});
            Memory->AppendRecord({3, "Cid", QVariant(), QVariant()});
            FDataSet = std::move(Memory);
        } else {
            QSqlDatabase Db = Source == psSQLite ? SqliteDatabase() : PostgresDatabase();
            QSqlQuery Query(Db);
            EXPECT_TRUE(Query.exec("CREATE TABLE people (id INTEGER, name VARCHAR(20), "
                                   "active BOOLEAN, joined DATE)"));
            EXPECT_TRUE(Query.exec(
                Source == psSQLite ? "INSERT INTO people VALUES (1, 'Ann', 1, '2024-01-05'), "
                                     "(2, 'Bob', 0, '2023-12-31'), (3, 'Cid', NULL, NULL)"
                                   : "INSERT INTO people VALUES (1, 'Ann', TRUE, '2024-01-05'), "
                                     "(2, 'Bob', FALSE, '2023-12-31'), (3, 'Cid', NULL, NULL)"));
            auto Sql = std::make_unique<TSqlDataSet>();
            Sql->SetConnectionName(Db.connectionName());
            Sql->SetSQL("SELECT * FROM people ORDER BY id");
            FDataSet = std::move(Sql);
        }
        FDataSet->Open();
    }
    ~TPeopleData() {
        FDataSet.reset();
        if (!FSqliteConnection.isEmpty())
            QSqlDatabase::removeDatabase(FSqliteConnection);
    }
    TDataSet &DataSet() { return *FDataSet; }

private:
    QSqlDatabase SqliteDatabase() {
        FSqliteConnection = QStringLiteral("people-sqlite");
        QSqlDatabase Db = QSqlDatabase::addDatabase("QSQLITE", FSqliteConnection);
        Db.setDatabaseName(FDir.filePath("people.db"));
        EXPECT_TRUE(Db.open());
        return Db;
    }
    static QSqlDatabase PostgresDatabase() {
        static int Made = 0;
        const QString Name = QStringLiteral("people%1").arg(++Made);
        PgServer().CreateDatabase(Name);
        return PgServer().Open(Name);
    }

    QTemporaryDir FDir;
    QString FSqliteConnection;
    std::unique_ptr<TDataSet> FDataSet;
};

// The dataset model over the people, a panel on it and a provider filtering the people:
// (source, filter syntax).
class FilterByKind : public ::testing::TestWithParam<std::tuple<TPeopleSource, TFilterSyntax>> {
protected:
    void SetUp() override {
        Model.SetDataSet(&People.DataSet());
        Model.SetActive(true);
        Model.SetFilterSyntax(std::get<1>(GetParam()));
        Panel.SetDbStruct(&Model);
        Panel.SetActive(true);
        Provider.SetDataSet(&People.DataSet());
        Provider.SetQueryPanel(&Panel);
    }
    TDSField *Field(const char *Name) {
        TDSField *F = Model.FieldByName(fnFieldExpr, QLatin1String(Name));
        EXPECT_NE(F, nullptr) << Name;
        return F;
    }
    // Puts the one condition in place, filters and gives the names shown.
    QStringList Filtered(const char *FieldName, const char *OpName, const QStringList &Values) {
        Panel.ClearAll();
        TSimpleCond *Cond = Panel.AddCondition(Panel.Root(), Field(FieldName));
        Cond->SetOperator(Model.OperatorByName(QLatin1String(OpName)));
        for (int i = 0; i < Values.size(); ++i)
            Cond->SetValue(i + 1, Values[i]);
        EXPECT_TRUE(Provider.ActivateFilter()) << Provider.FilterStr().toStdString();
        QStringList Names;
        TDataSet &Data = People.DataSet();
        for (Data.First(); !Data.Eof(); Data.Next())
            Names << Data.FieldByName("name").AsString();
        return Names;
    }
    static QString Day(int Year, int Month, int Day) {
        return ZvDateTimeToStr(DateTimeFromQt(QDateTime(QDate(Year, Month, Day), QTime(0, 0))));
    }

    TPeopleData People{std::get<0>(GetParam())};
    TYDatasetStructure Model;
    TYQueryPanel Panel;
    TYFilterProvider Provider;
};

TEST_P(FilterByKind, BooleanWordsSelectTheRowsTheyName) {
    EXPECT_EQ(Field("active")->FieldType(), ftBoolean);
    const TSQLFormats &Formats = *Model.SQLFormats();
    EXPECT_EQ(Filtered("active", "Equal", {Formats.TrueValue()}), QStringList{"Ann"});
    EXPECT_EQ(Filtered("active", "Equal", {Formats.FalseValue()}), QStringList{"Bob"});
    EXPECT_EQ(Filtered("active", "NotEqual", {Formats.TrueValue()}), QStringList{"Bob"});
    EXPECT_EQ(Filtered("active", "IsNull", {}), QStringList{"Cid"});
}

TEST_P(FilterByKind, DatesCompareAsDates) {
    EXPECT_EQ(Field("joined")->FieldType(), ftDate);
    EXPECT_EQ(Filtered("joined", "Equal", {Day(2024, 1, 5)}), QStringList{"Ann"});
    EXPECT_EQ(Filtered("joined", "LessThan", {Day(2024, 1, 1)}), QStringList{"Bob"});
    EXPECT_EQ(Filtered("joined", "Between", {Day(2023, 12, 1), Day(2024, 1, 31)}),
              (QStringList{"Ann", "Bob"}));
}

// Words whose text holds the filter's wildcards, in one column and in columns whose names the
// filter language would not read bare; every column holds the same word.
class TWordsData {
public:
    static inline const QStringList Columns{"name", "e-mail", "2nd", "In", "null"};
    static inline const QStringList Words{"Ann", "A*b", "ANN", "a%c", "abc", "a_c", "Abc"};

    explicit TWordsData(TPeopleSource Source) {
        if (Source == psMemory) {
            auto Memory = std::make_unique<TMemDataSet>();
            for (const QString &Column : Columns)
                Memory->AddField(Column, ftString, 20);
            for (const QString &Word : Words)
                Memory->AppendRecord(QVariantList(Columns.size(), Word));
            FDataSet = std::move(Memory);
        } else {
            QSqlDatabase Db = Source == psSQLite ? SqliteDatabase() : PostgresDatabase();
            QSqlQuery Query(Db);
            QStringList Defs;
            for (const QString &Column : Columns)
                Defs << '"' + Column + "\" VARCHAR(20)";
            EXPECT_TRUE(Query.exec("CREATE TABLE words (" + Defs.join(", ") + ")"));
            for (const QString &Word : Words) {
                QStringList Values(Columns.size(), '\'' + Word + '\'');
                EXPECT_TRUE(Query.exec("INSERT INTO words VALUES (" + Values.join(", ") + ")"));
            }
            auto Sql = std::make_unique<TSqlDataSet>();
            Sql->SetConnectionName(Db.connectionName());
            Sql->SetSQL("SELECT * FROM words");
            FDataSet = std::move(Sql);
        }
        FDataSet->Open();
    }
    ~TWordsData() {
        FDataSet.reset();
        if (!FSqliteConnection.isEmpty())
            QSqlDatabase::removeDatabase(FSqliteConnection);
    }
    TDataSet &DataSet() { return *FDataSet; }

private:
    QSqlDatabase SqliteDatabase() {
        FSqliteConnection = QStringLiteral("words-sqlite");
        QSqlDatabase Db = QSqlDatabase::addDatabase("QSQLITE", FSqliteConnection);
        Db.setDatabaseName(FDir.filePath("words.db"));
        EXPECT_TRUE(Db.open());
        return Db;
    }
    static QSqlDatabase PostgresDatabase() {
        static int Made = 0;
        const QString Name = QStringLiteral("words%1").arg(++Made);
        PgServer().CreateDatabase(Name);
        return PgServer().Open(Name);
    }

    QTemporaryDir FDir;
    QString FSqliteConnection;
    std::unique_ptr<TDataSet> FDataSet;
};

class FilterWords : public ::testing::TestWithParam<std::tuple<TPeopleSource, TFilterSyntax>> {
protected:
    void SetUp() override {
        Model.SetDataSet(&Words.DataSet());
        Model.SetActive(true);
        Model.SetFilterSyntax(std::get<1>(GetParam()));
        Panel.SetDbStruct(&Model);
        Panel.SetActive(true);
        Provider.SetDataSet(&Words.DataSet());
        Provider.SetQueryPanel(&Panel);
    }
    // The words the one condition keeps; a case-insensitive operator when Lower.
    QStringList Kept(const QString &Column, const char *OpName, const QString &Value, bool Lower) {
        Panel.ClearAll();
        TDSOperator *Op = Model.OperatorByName(QLatin1String(OpName));
        Op->SetCaseInsensative(Lower);
        TSimpleCond *Cond =
            Panel.AddCondition(Panel.Root(), Model.FieldByName(fnFieldExpr, Column));
        Cond->SetOperator(Op);
        Cond->SetValue(1, Value);
        EXPECT_TRUE(Provider.ActivateFilter()) << Provider.FilterStr().toStdString();
        Op->SetCaseInsensative(false);
        QStringList Result;
        TDataSet &Data = Words.DataSet();
        for (Data.First(); !Data.Eof(); Data.Next())
            Result << Data.FieldByName(Column).AsString();
        Result.sort();
        return Result;
    }

    TWordsData Words{std::get<0>(GetParam())};
    TYDatasetStructure Model;
    TYQueryPanel Panel;
    TYFilterProvider Provider;
};

// The rows kept are those the same condition selects as SQL, letter case as the operator says.
TEST_P(FilterWords, UserTextIsLiteralAndCaseFollowsTheOperator) {
    const struct {
        const char *Op;
        const char *Value;
        bool Lower;
        QStringList Kept;
    } Cases[] = {
        {"Equal", "A*", false, {}},
        {"Equal", "A*b", false, {"A*b"}},
        {"NotEqual", "A*b", false, {"ANN", "Abc", "Ann", "a%c", "a_c", "abc"}},
        {"StartsWith", "a%", false, {"a%c"}},
        {"StartsWith", "a_", false, {"a_c"}},
        {"StartsWith", "A*", false, {"A*b"}},
        {"StartsWith", "a", false, {"a%c", "a_c", "abc"}},
        {"StartsWith", "a", true, {"A*b", "ANN", "Abc", "Ann", "a%c", "a_c", "abc"}},
        {"Contains", "%", false, {"a%c"}},
        {"Contains", "*", false, {"A*b"}},
        {"Contains", "N", false, {"ANN"}},
        {"Contains", "n", true, {"ANN", "Ann"}},
        {"NotContains", "b", false, {"ANN", "Ann", "a%c", "a_c"}},
        {"Equal", "ann", true, {"ANN", "Ann"}},
    };
    for (const QString &Column : TWordsData::Columns)
        for (const auto &C : Cases)
            EXPECT_EQ(Kept(Column, C.Op, QString::fromUtf8(C.Value), C.Lower), C.Kept)
                << Column.toStdString() << ' ' << C.Op << ' ' << C.Value << ' ' << C.Lower;
}

// Under AutoFilter a row waits for its value, and a filter that fails is reported.
TEST_P(FilterWords, AutoFilterWaitsForAValueAndReportsFailures) {
    Provider.SetAutoFilter(true);
    TSimpleCond *Cond = Panel.AddCondition(Panel.Root(), Model.FieldByName(fnFieldExpr, "null"));
    Cond->SetOperator(Model.OperatorByName("Equal"));
    Panel.QueryChanged();
    EXPECT_EQ(Words.DataSet().RecordCount(), TWordsData::Words.size());
    Cond->SetValue(1, "Ann");
    Panel.QueryChanged();
    EXPECT_EQ(Words.DataSet().RecordCount(), 1);

    QStringList Reported;
    Provider.SetOnFilterError([&](TObject *, const QString &Message, bool &Handled) {
        Reported << Message;
        Handled = true;
    });
    Model.OperatorByName("Equal")->SetSQLExpr("@f === '@1'");
    Panel.QueryChanged();
    EXPECT_EQ(Reported.size(), 1);
    EXPECT_EQ(Words.DataSet().RecordCount(), 1); // the former filter stays
}

INSTANTIATE_TEST_SUITE_P(
    Datasets, FilterWords,
    ::testing::Combine(::testing::Values(psMemory, psSQLite, psPostgres),
                       ::testing::Values(fsStandard, fsSQLLike)),
    [](const auto &Info) {
        static const char *const Sources[] = {"Memory", "SQLite", "PostgreSQL"};
        return std::string(Sources[std::get<0>(Info.param)]) +
               (std::get<1>(Info.param) == fsStandard ? "_Standard" : "_SQLLike");
    });

std::string KindName(const ::testing::TestParamInfo<FilterByKind::ParamType> &Info) {
    static const char *const Sources[] = {"Memory", "SQLite", "PostgreSQL"};
    return std::string(Sources[std::get<0>(Info.param)]) +
           (std::get<1>(Info.param) == fsStandard ? "_Standard" : "_SQLLike");
}

INSTANTIATE_TEST_SUITE_P(Datasets, FilterByKind,
                         ::testing::Combine(::testing::Values(psMemory, psSQLite, psPostgres),
                                            ::testing::Values(fsStandard, fsSQLLike)),
                         KindName);

} // namespace

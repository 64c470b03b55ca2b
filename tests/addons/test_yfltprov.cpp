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

// With AutoFilter on and the provider attached, QueryChanged is expected to run the panel's own
// OnChange handler exactly once, and only after the dataset's filter is set. The handler records
// Data.Filter(), so the single entry is the finished filter text. The sender it sees is the
// panel's EventSender.
TEST_F(TFilterProviderTest, PreviousHandlerRunsOnceAfterTheFilter) {
    QStringList Calls; // the dataset's filter as each call saw it
    Panel->SetOnChange([&](TObject *Sender) {
        EXPECT_EQ(Sender, Panel->EventSender());
        Calls << Data.Filter();
    });
    Add(Shop.CustName, Op("Equal"), "Ann");
    // Adding the condition before the provider is attached may already call the handler, so those
    // calls are dropped.
    Calls.clear();
    Provider.SetAutoFilter(true);
    Provider.SetQueryPanel(Panel);
    Panel->QueryChanged();
    // The filter is the where clause on one line with a trailing space.
    EXPECT_EQ(Calls, QStringList{"( Name = 'Ann' ) "});
    EXPECT_TRUE(Data.Filtered());
    EXPECT_EQ(Names(Data), QStringList{"Ann"});

    // Detaching gives the panel its own handler back as its only OnChange handler. The dataset
    // keeps the filter it was given, so the second call records the same text.
    Provider.SetQueryPanel(nullptr); // the handler is back, the filter stays
    Panel->QueryChanged();
    EXPECT_EQ(Calls.size(), 2);
    EXPECT_EQ(Calls.last(), QString("( Name = 'Ann' ) "));
}

// Two conditions make a where clause of more than one line. The provider joins the lines with
// single spaces and appends one space, and that text becomes the dataset's filter.
TEST_F(TFilterProviderTest, TwoLineWhereBecomesOneLine) {
    Provider.SetQueryPanel(Panel);
    Add(Shop.CustName, Op("Contains"), "o");
    Add(Shop.City, Op("NotEqual"), "Rome");
    EXPECT_TRUE(Provider.ActivateFilter());
    // After ActivateFilter the panel's SQL options hold soFilter.
    EXPECT_TRUE(Panel->SQLOptions().Contains(soFilter));
    const QStringList Where = Panel->QResult()->WhereClause();
    ASSERT_GT(Where.size(), 1);
    EXPECT_EQ(Provider.FilterStr(), Where.join(' ') + ' ');
    EXPECT_EQ(Provider.FilterStr(), QString("( Name like '%o%' AND City <> 'Rome' ) "));
    EXPECT_EQ(Data.Filter(), Provider.FilterStr());
    // Bob's name holds "o" and his city is not Rome. A NULL City makes City <> 'Rome' not true, so
    // the NULL-city row is left out whatever its name.
    EXPECT_EQ(Names(Data), QStringList{"Bob"}); // O'Hara's city is NULL
}

// An empty panel gives an empty filter string. Activating it replaces the dataset's former filter
// text with nothing but leaves Filtered on, and an empty filter lets every row through in append
// order.
TEST_F(TFilterProviderTest, EmptyPanelShowsEveryRow) {
    Data.SetFilter("ID = 2");
    Data.SetFiltered(true);
    Provider.SetQueryPanel(Panel);
    EXPECT_TRUE(Provider.ActivateFilter());
    EXPECT_EQ(Data.Filter(), QString());
    EXPECT_TRUE(Data.Filtered());
    EXPECT_EQ(Names(Data), (QStringList{"Ann", "Bob", "Cid", "O'Hara"}));

    // A panel with no model also yields an empty filter, and activating it still reports success.
    TYQueryPanel Bare; // no model: empty too
    Provider.SetQueryPanel(&Bare);
    EXPECT_EQ(Provider.FilterStr(), QString());
    EXPECT_TRUE(Provider.ActivateFilter());
    // Bare is detached while it still exists.
    Provider.SetQueryPanel(nullptr);
}

// The City condition names a field Narrow lacks, so ActivateFilter returns false. Narrow's filter
// text is kept, Filtered stays as it was (false), and its controls are not left disabled.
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

    // A provider with a panel but no dataset returns false and leaves soFilter out of the panel's
    // options.
    TYQueryPanel Other;
    Other.SetDbStruct(&Shop.Model);
    TYFilterProvider Lonely;
    Lonely.SetQueryPanel(&Other);
    EXPECT_FALSE(Lonely.ActivateFilter());
    EXPECT_FALSE(Other.SQLOptions().Contains(soFilter));
    Lonely.SetQueryPanel(nullptr);
}

// Values holding quotes reach the dataset as text to compare. "x' OR '1'='1" matches no name, and
// "O'Hara" matches only its own row.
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
    // CustID is an integer field, so its value is not quoted. Only the stored row count is
    // asserted afterwards, not the result of ActivateFilter.
    Add(Shop.CustID, Op("Equal"), "1' OR 'a'='a"); // not a string: the text goes in unchanged
    Provider.ActivateFilter();
    EXPECT_EQ(Data.StoredRowCount(), 4);
}

// Destroying an attached panel or dataset clears the provider's pointer to it. With neither
// present, ActivateFilter returns false.
TEST_F(TFilterProviderTest, PanelOrDatasetDestroyedWhileAttached) {
    Provider.SetAutoFilter(true);
    Provider.SetQueryPanel(Panel);
    delete Panel;
    EXPECT_EQ(Provider.QueryPanel(), nullptr);
    {
        // Short is destroyed at the closing brace while still attached.
        TMemDataSet Short;
        Provider.SetDataSet(&Short);
    }
    EXPECT_EQ(Provider.DataSet(), nullptr);
    EXPECT_FALSE(Provider.ActivateFilter());
}

// A TSqlDataSet is filtered like the memory dataset. StartsWith "Ro" keeps only Cid, whose city is
// Rome.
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
        // The dataset is detached before Sql is destroyed at the end of the block. The connection
        // is removed only after that.
        Provider.SetDataSet(nullptr);
    }
    QSqlDatabase::removeDatabase(Connection);
}

// The row sources of the two parameterised suites. psPostgres goes through the test server from
// PgServer.
enum TPeopleSource { psMemory, psSQLite, psPostgres };

// Builds instance names such as "SQLite_Standard". Sources is indexed by the enum value, so its
// entries must follow the enum's order.
std::string
SourceName(const ::testing::TestParamInfo<std::tuple<TPeopleSource, TFilterSyntax>> &Info) {
    static const char *const Sources[] = {"Memory", "SQLite", "PostgreSQL"};
    return std::string(Sources[std::get<0>(Info.param)]) +
           (std::get<1>(Info.param) == fsStandard ? "_Standard" : "_SQLLike");
}

// A table in memory, in a SQLite file or on the test PostgreSQL server, as a dataset. A table
// in memory is also made in a SQLite file, so that SQL can be run on the same rows.
class TSourceTable {
public:
    // Each PostgreSQL fixture creates a fresh database, named after the table plus a running
    // counter, so fixtures never share one. The other sources open a SQLite file in this object's
    // temporary folder under a connection named after the table.
    TSourceTable(TPeopleSource Source, const QString &Name) : FSource(Source) {
        if (Source == psPostgres) {
            static int Made = 0;
            const QString Database = Name + QString::number(++Made);
            PgServer().CreateDatabase(Database);
            FDb = PgServer().Open(Database);
        } else {
            FSqliteConnection = Name + QStringLiteral("-sqlite");
            FDb = QSqlDatabase::addDatabase("QSQLITE", FSqliteConnection);
            FDb.setDatabaseName(FDir.filePath(Name + QStringLiteral(".db")));
            EXPECT_TRUE(FDb.open());
        }
    }
    // The dataset is released first, then this object's database handle. Only after that can
    // removeDatabase find no copy of the connection in use. Only SQLite connections are removed
    // here.
    ~TSourceTable() {
        FDataSet.reset();
        FDb = QSqlDatabase();
        if (!FSqliteConnection.isEmpty())
            QSqlDatabase::removeDatabase(FSqliteConnection);
    }
    TPeopleSource Source() const { return FSource; }
    QSqlDatabase &Db() { return FDb; }
    TDataSet &DataSet() { return *FDataSet; }

protected:
    // A failing statement fails the test and reports its text, but execution goes on.
    void Exec(const QString &Sql) { EXPECT_TRUE(QSqlQuery(FDb).exec(Sql)) << Sql.toStdString(); }
    // The dataset: Memory when the source is memory, else Select run on the database.
    void Open(std::unique_ptr<TMemDataSet> Memory, const QString &Select) {
        if (FSource == psMemory) {
            FDataSet = std::move(Memory);
        } else {
            auto Sql = std::make_unique<TSqlDataSet>();
            Sql->SetConnectionName(FDb.connectionName());
            Sql->SetSQL(Select);
            FDataSet = std::move(Sql);
        }
        FDataSet->Open();
    }

private:
    TPeopleSource FSource;
    QTemporaryDir FDir;
    QString FSqliteConnection;
    QSqlDatabase FDb;
    std::unique_ptr<TDataSet> FDataSet;
};

// People with a Boolean and a date column: Ann is active and joined 2024-01-05, Bob is not and
// joined 2023-12-31, Cid has neither.
class TPeopleData : public TSourceTable {
public:
    // SQLite stores booleans as 1 and 0, PostgreSQL as TRUE and FALSE. Cid gets NULL in both
    // columns for the IsNull case. ORDER BY id makes SQL datasets list names in the order the
    // expectations use.
    explicit TPeopleData(TPeopleSource Source) : TSourceTable(Source, QStringLiteral("people")) {
        Exec("CREATE TABLE people (id INTEGER, name VARCHAR(20), active BOOLEAN, joined DATE)");
        Exec(Source == psPostgres ? "INSERT INTO people VALUES (1, 'Ann', TRUE, '2024-01-05'), "
                                    "(2, 'Bob', FALSE, '2023-12-31'), (3, 'Cid', NULL, NULL)"
                                  : "INSERT INTO people VALUES (1, 'Ann', 1, '2024-01-05'), "
                                    "(2, 'Bob', 0, '2023-12-31'), (3, 'Cid', NULL, NULL)");
        auto Memory = std::make_unique<TMemDataSet>();
        Memory->AddField("id", ftInteger);
        Memory->AddField("name", ftString, 20);
        Memory->AddField("active", ftBoolean);
        Memory->AddField("joined", ftDate);
        Memory->AppendRecord({1, "Ann", true, QDate(2024, 1, 5)});
        Memory->AppendRecord({2, "Bob", false, QDate(2023, 12, 31)});
        Memory->AppendRecord({3, "Cid", QVariant(), QVariant()});
        Open(std::move(Memory), "SELECT * FROM people ORDER BY id");
    }
};

// The dataset model over the people, a panel on it and a provider filtering the people:
// (source, filter syntax).
class FilterByKind : public ::testing::TestWithParam<std::tuple<TPeopleSource, TFilterSyntax>> {
protected:
    // The model describes People's dataset under the syntax parameter, and the provider filters
    // that same dataset. The panel is built on the model.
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
        // Fields are looked up by field expression. A name not found is reported with the name,
        // and nullptr is returned.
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
    // The date at midnight, as text from ZvDateTimeToStr, is the form the condition values are
    // given in here.
    static QString Day(int Year, int Month, int Day) {
        return ZvDateTimeToStr(DateTimeFromQt(QDateTime(QDate(Year, Month, Day), QTime(0, 0))));
    }

    TPeopleData People{std::get<0>(GetParam())};
    TYDatasetStructure Model;
    TYQueryPanel Panel;
    TYFilterProvider Provider;
};

// The true and false words come from the model's SQL formats. NotEqual true keeps Bob only: Ann is
// true and Cid's NULL does not pass.
TEST_P(FilterByKind, BooleanWordsSelectTheRowsTheyName) {
    EXPECT_EQ(Field("active")->FieldType(), ftBoolean);
    const TSQLFormats &Formats = *Model.SQLFormats();
    EXPECT_EQ(Filtered("active", "Equal", {Formats.TrueValue()}), QStringList{"Ann"});
    EXPECT_EQ(Filtered("active", "Equal", {Formats.FalseValue()}), QStringList{"Bob"});
    EXPECT_EQ(Filtered("active", "NotEqual", {Formats.TrueValue()}), QStringList{"Bob"});
    EXPECT_EQ(Filtered("active", "IsNull", {}), QStringList{"Cid"});
}

// LessThan 2024-01-01 keeps only Bob's 2023-12-31. Both dates fall inside the Between range, and
// Cid's NULL date passes none of the conditions.
TEST_P(FilterByKind, DatesCompareAsDates) {
    EXPECT_EQ(Field("joined")->FieldType(), ftDate);
    EXPECT_EQ(Filtered("joined", "Equal", {Day(2024, 1, 5)}), QStringList{"Ann"});
    EXPECT_EQ(Filtered("joined", "LessThan", {Day(2024, 1, 1)}), QStringList{"Bob"});
    EXPECT_EQ(Filtered("joined", "Between", {Day(2023, 12, 1), Day(2024, 1, 31)}),
              (QStringList{"Ann", "Bob"}));
}

// Words whose text holds the filter's wildcards, in one column, in columns whose names the
// filter language would not read bare, and in a computed column; each column holds the word.
class TWordsData : public TSourceTable {
public:
    // The stored column names hold a hyphen, start with a digit, or read as words of the language,
    // so SQL quotes them. "price*qty" is computed by Select in SQL but is a plain field in memory.
    static inline const QStringList Stored{"name", "e-mail", "2nd", "In", "null"};
    static inline const QStringList Columns = Stored + QStringList{"price*qty"};
    // The words hold *, %, _ and a backslash, and differ only in letter case, e.g. Ann and ANN.
    static inline const QStringList Words{"Ann", "A*b", "ANN", "a%c", "abc", "a_c", "Abc", "a\\c"};
    static inline const QString Select =
        QStringLiteral("SELECT *, name || '' AS \"price*qty\" FROM words");

    // Every row stores its word in every column, so one expected list serves each column.
    explicit TWordsData(TPeopleSource Source) : TSourceTable(Source, QStringLiteral("words")) {
        QStringList Defs;
        for (const QString &Column : Stored)
            Defs << '"' + Column + "\" VARCHAR(20)";
        Exec("CREATE TABLE words (" + Defs.join(", ") + ")");
        auto Memory = std::make_unique<TMemDataSet>();
        for (const QString &Column : Columns)
            Memory->AddField(Column, ftString, 20);
        for (const QString &Word : Words) {
            Exec("INSERT INTO words VALUES (" +
                 QStringList(Stored.size(), Literal(Word)).join(", ") + ")");
            Memory->AppendRecord(QVariantList(Columns.size(), Word));
        }
        if (Source != psPostgres) // LIKE counts letter case, as on PostgreSQL
            Exec("PRAGMA case_sensitive_like = ON");
        Open(std::move(Memory), Select);
    }

    // The words SQL selects with the condition of operator OpName on Column, both sides lowered
    // when Lower.
    QStringList SelectedBySql(const QString &Column, const QString &OpName, const QString &Value,
                              bool Lower) {
        // Wraps a side in LOWER() when Lower is set, so both sides compare in lower case.
        const auto Side = [Lower](const QString &Text) {
            return Lower ? "LOWER(" + Text + ")" : Text;
        };
        QString Condition = Side('"' + Column + '"');
        if (OpName == "Equal" || OpName == "NotEqual") {
            Condition += (OpName == "Equal" ? " = " : " <> ") + Side(Literal(Value));
        } else {
            QString Pattern = Value;
            // Backslashes are doubled first so that the escapes added for % and _ are not doubled
            // again. For example, Contains "_" gives the pattern "\_", then the literal '%\_%',
            // read with ESCAPE '\'.
            Pattern.replace('\\', "\\\\").replace('%', "\\%").replace('_', "\\_");
            if (OpName.endsWith("Contains"))
                Pattern.prepend('%');
            Condition += (OpName.startsWith("Not") ? " NOT LIKE " : " LIKE ") +
                         Side(Literal(Pattern + '%')) + " ESCAPE '\\'";
        }
        // Select runs as a subquery so the computed "price*qty" can be named in WHERE.
        const QString Sql = "SELECT \"" + Column + "\" FROM (" + Select + ") w WHERE " + Condition;
        QSqlQuery Query(Db());
        EXPECT_TRUE(Query.exec(Sql)) << Sql.toStdString();
        QStringList Result;
        while (Query.next())
            Result << Query.value(0).toString();
        Result.sort();
        return Result;
    }

private:
    // Single quotes inside the text are doubled.
    static QString Literal(QString Text) { return '\'' + Text.replace('\'', "''") + '\''; }
};
// The dataset model over the words, a panel on it and a provider filtering the words:
// (source, filter syntax).
class FilterWords : public ::testing::TestWithParam<std::tuple<TPeopleSource, TFilterSyntax>> {
protected:
    // The same wiring as FilterByKind, over the words.
    void SetUp() override {
        Model.SetDataSet(&Words.DataSet());
        Model.SetActive(true);
        Model.SetFilterSyntax(std::get<1>(GetParam()));
        Panel.SetDbStruct(&Model);
        Panel.SetActive(true);
        Provider.SetDataSet(&Words.DataSet());
        Provider.SetQueryPanel(&Panel);
    }
    // Each call appends another condition at the root.
    TSimpleCond *AddCondition(const QString &Column, const char *OpName) {
        TSimpleCond *Cond =
            Panel.AddCondition(Panel.Root(), Model.FieldByName(fnFieldExpr, Column));
        Cond->SetOperator(Model.OperatorByName(QLatin1String(OpName)));
        return Cond;
    }
    // The words the one condition keeps; its operator ignores letter case when Lower.
    QStringList Kept(const QString &Column, const char *OpName, const QString &Value, bool Lower) {
        Panel.ClearAll();
        TDSOperator *Op = Model.OperatorByName(QLatin1String(OpName));
        Op->SetCaseInsensative(Lower);
        AddCondition(Column, OpName)->SetValue(1, Value);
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

// The rows kept are those the same condition selects as SQL on the dataset's engine (SQLite's
// for the memory dataset), letter case as the operator says.
TEST_P(FilterWords, UserTextIsLiteralAndCaseFollowsTheOperator) {
    // Each case lists the words kept, sorted. Kept and SelectedBySql must both return exactly that
    // list, so the provider and SQL agree.
    const struct {
        const char *Op;
        const char *Value;
        bool Lower;
        QStringList Kept;
    } Cases[] = {
        {"Equal", "A*", false, {}},
        {"Equal", "A*b", false, {"A*b"}},
        {"Equal", "a_c", false, {"a_c"}},
        {"Equal", "ann", true, {"ANN", "Ann"}},
        {"Equal", "a\\c", false, {"a\\c"}},
        {"NotEqual", "A*b", false, {"ANN", "Abc", "Ann", "a%c", "a\\c", "a_c", "abc"}},
        {"NotEqual", "a*", false, {"A*b", "ANN", "Abc", "Ann", "a%c", "a\\c", "a_c", "abc"}},
        {"StartsWith", "a%", false, {"a%c"}},
        {"StartsWith", "a_", false, {"a_c"}},
        {"StartsWith", "A*", false, {"A*b"}},
        {"StartsWith", "a\\", false, {"a\\c"}},
        {"StartsWith", "a", false, {"a%c", "a\\c", "a_c", "abc"}},
        {"StartsWith", "a", true, {"A*b", "ANN", "Abc", "Ann", "a%c", "a\\c", "a_c", "abc"}},
        {"NotStartsWith", "a", false, {"A*b", "ANN", "Abc", "Ann"}},
        {"Contains", "%", false, {"a%c"}},
        {"Contains", "*", false, {"A*b"}},
        {"Contains", "_", false, {"a_c"}},
        {"Contains", "\\", false, {"a\\c"}},
        {"Contains", "N", false, {"ANN"}},
        {"Contains", "n", true, {"ANN", "Ann"}},
        {"NotContains", "b", false, {"ANN", "Ann", "a%c", "a\\c", "a_c"}},
        {"NotContains", "B", true, {"ANN", "Ann", "a%c", "a\\c", "a_c"}},
    };
    // Every case is run on every column, the computed one included.
    for (const QString &Column : TWordsData::Columns)
        for (const auto &C : Cases) {
            const QString Value = QString::fromUtf8(C.Value);
            // The label is built only when an expectation fails.
            const auto Where = [&] {
                return Column.toStdString() + ' ' + C.Op + ' ' + C.Value +
                       (C.Lower ? " lower" : "");
            };
            EXPECT_EQ(Kept(Column, C.Op, Value, C.Lower), C.Kept) << Where();
            EXPECT_EQ(Words.SelectedBySql(Column, C.Op, Value, C.Lower), C.Kept) << Where();
        }
}

// Under AutoFilter a row waits for its value, and a filter that fails is reported.
TEST_P(FilterWords, AutoFilterWaitsForAValueAndReportsFailures) {
    // Under AutoFilter, an Equal condition with no value filters nothing, so all words show. Once
    // its value is Ann, only the one word Ann is kept, since the comparison is case-sensitive.
    Provider.SetAutoFilter(true);
    TSimpleCond *Cond = AddCondition("null", "Equal");
    Panel.QueryChanged();
    EXPECT_EQ(Words.DataSet().RecordCount(), TWordsData::Words.size());
    Cond->SetValue(1, "Ann");
    Panel.QueryChanged();
    EXPECT_EQ(Words.DataSet().RecordCount(), 1);
    AddCondition("price*qty", "StartsWith"); // no value yet: waits
    Panel.QueryChanged();
    EXPECT_EQ(Words.DataSet().RecordCount(), 1);

    QStringList Reported;
    Provider.SetOnFilterError([&](TObject *, const QString &Message, bool &Handled) {
        Reported << Message;
        Handled = true;
    });
    // This operator expression gives a filter that fails to apply. The handler gets exactly one
    // message and marks it handled, and the dataset keeps its previous one-row filter.
    Model.OperatorByName("Equal")->SetSQLExpr("@f === '@1'");
    Panel.QueryChanged();
    ASSERT_EQ(Reported.size(), 1);
    EXPECT_EQ(Words.DataSet().RecordCount(), 1); // the former filter stays

    // Without a handler taking it, the message is shown through the UI services.
    TRecordingUI UI;
    // Previous UI services are restored before the assertion runs. Without a handler, the same
    // message goes to the recording UI as an error.
    TUIServices *Previous = SetUIServices(&UI);
    Provider.SetOnFilterError(nullptr);
    Panel.QueryChanged();
    SetUIServices(Previous);
    EXPECT_EQ(UI.Errors, QStringList{Reported.first()});
}

// Three sources by two syntaxes make six instances per suite, named by SourceName.
INSTANTIATE_TEST_SUITE_P(Datasets, FilterWords,
                         ::testing::Combine(::testing::Values(psMemory, psSQLite, psPostgres),
                                            ::testing::Values(fsStandard, fsSQLLike)),
                         SourceName);

// The same six combinations for the people suite.
INSTANTIATE_TEST_SUITE_P(Datasets, FilterByKind,
                         ::testing::Combine(::testing::Values(psMemory, psSQLite, psPostgres),
                                            ::testing::Values(fsStandard, fsSQLLike)),
                         SourceName);

} // namespace

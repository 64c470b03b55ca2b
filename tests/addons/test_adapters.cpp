/*
 * Runs the BDE and dbExpress adapters over the catalogue database on SQLite and on the test
 * PostgreSQL server, and checks what they report: database names, table names, fields with their
 * types and sizes, tables with awkward names, value queries, and a model filled through them. The
 * parameterized suite Adapters builds an engine and an adapter setup for each case in SetUp. In
 * TearDown it checks that every catalogue table and the three rows of t outlived the test. The
 * tests outside the suite build a table of many declared types and check that a query-panel
 * condition on each column finds its one row on the engine.
 */
#include "adapterfixture.h"
#include "common/engineformats.h"

#include "datamodel/ydbstruc.h"
#include "datamodel/zvglobal.h"
#include "platform/values.h"
#include "querybuilder/yquerpnl.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>

#include <string>
#include <tuple>

using namespace zv;

namespace {

// Gives a fresh catalogue engine for the driver parameter. An unknown driver records a failure and
// returns null, and SetUp's assertion then stops on that null.
std::unique_ptr<TCatalogueEngine> MakeEngine(const std::string &Driver) {
    if (Driver == "QSQLITE")
        return std::make_unique<TSqliteCatalogue>();
    if (Driver == "QPSQL")
        return std::make_unique<TPgCatalogue>();
    ADD_FAILURE() << "no engine " << Driver;
    return nullptr;
}

// Both adapters on every engine: (driver, adapter kind).
class Adapters : public ::testing::TestWithParam<std::tuple<std::string, TAdapterKind>> {
protected:
    void SetUp() override {
        Engine = MakeEngine(std::get<0>(GetParam()));
        // On a null engine, ASSERT_TRUE returns from SetUp before Setup is made, so TearDown finds
        // Setup null and skips its checks.
        ASSERT_TRUE(Engine);
        Setup = std::make_unique<TAdapterSetup>(std::get<1>(GetParam()), *Engine);
    }
    void TearDown() override {
        // These checks run after every test. They catch an adapter call that dropped a table or
        // changed t, such as a wrongly quoted use of the table name that holds a DROP TABLE t
        // statement.
        if (Setup) {
            // Every table is still there, the rows of t too.
            QStringList Tables;
            Setup->Info().GetTableNames(Tables);
            EXPECT_EQ(Tables, CatalogueTableNames());
            EXPECT_EQ(Setup->RowsOf(QStringLiteral("t")), 3);
        }
        // Resetting here drops the adapter and, for BDE, the session alias "catalogue" while
        // Engine and the services guard still exist.
        Setup.reset();
    }
    bool IsBDE() const { return std::get<1>(GetParam()) == akBDE; }
    TYDBInfo &Info() { return Setup->Info(); }

    // UI is declared before Services, so the guard that holds UI's address is destroyed first.
    TAdapterUI UI;
    TServicesGuard Services{&UI};
    std::unique_ptr<TCatalogueEngine> Engine;
    std::unique_ptr<TAdapterSetup> Setup;
};

TEST_P(Adapters, DatabaseNamesAreTheAliasesOrNone) {
    // The second alias exists only for this one call. It is removed before the check, so it cannot
    // leak into later tests even when the expectation fails.
    Session().AddAlias(QStringLiteral("second"), QStringLiteral("QSQLITE"), {});
    // The stale entry shows whether an adapter appends to the list or replaces it.
    QStringList Names{QStringLiteral("stale")};
    Info().GetDatabaseNames(Names);
    Session().DeleteAlias(QStringLiteral("second"));
    // The BDE adapter adds to the list, as the base's requests do; dbExpress clears it.
    const QStringList Expected =
        IsBDE()
            ? QStringList{QStringLiteral("stale"), TAdapterSetup::Alias(), QStringLiteral("second")}
            : QStringList{};
    EXPECT_EQ(Names, Expected);
}

TEST_P(Adapters, TablesAreListedWithoutSystemTables) {
    // Both adapters append, so the result is kept followed by exactly the catalogue's tables, with
    // no system tables between them.
    QStringList Tables{QStringLiteral("kept")};
    Info().GetTableNames(Tables);
    EXPECT_EQ(Tables, QStringList{QStringLiteral("kept")} + CatalogueTableNames());
}

TEST_P(Adapters, FieldsComeWithTypesAndSizesInOrder) {
    const TDBFieldList &Fields = Info().GetFieldList(QStringLiteral("types"));
    // The counts must agree before CatalogueTypes is indexed by i below.
    ASSERT_EQ(Fields.Count(), static_cast<int>(CatalogueTypes().size()));
    for (int i = 0; i < Fields.Count(); ++i) {
        const TExpectedField &Expected = CatalogueTypes()[i];
        // The BDE adapter reports an unknown type as a string.
        const TFieldType Type =
            IsBDE() && Expected.DataType == ftUnknown ? ftString : Expected.DataType;
        EXPECT_EQ(Fields.GetItem(i)->FieldName, QString::fromUtf8(Expected.Name));
        EXPECT_EQ(Fields.GetItem(i)->FieldType, Type) << Expected.Name;
        EXPECT_EQ(Fields.GetItem(i)->FieldSize, Expected.Size) << Expected.Name;
    }
}

TEST_P(Adapters, AwkwardNamesReachTheirTables) {
    QStringList Fields;
    // Each of these names needs quoting: one holds a quote and statement text, one a blank, one
    // non-ASCII letters, and one an embedded quote. Fields is reused, so each call must replace
    // the list, where GetTableNames appends.
    Info().GetFieldNamesByTable(QStringLiteral("x\"; DROP TABLE t; --"), Fields);
    EXPECT_EQ(Fields, QStringList{QStringLiteral("z")});
    Info().GetFieldNamesByTable(QStringLiteral("with blank"), Fields);
    EXPECT_EQ(Fields, QStringList{QStringLiteral("first name")});
    Info().GetFieldNamesByTable(QStringLiteral("Größe"), Fields);
    EXPECT_EQ(Fields, QStringList{QStringLiteral("Maß")});
    Info().GetFieldNamesByTable(QStringLiteral("quote\"d"), Fields);
    EXPECT_EQ(Fields, QStringList{QStringLiteral("q")});
}

TEST_P(Adapters, OnlyTheBDEAdapterRetriesWithDbf) {
    QStringList Fields;
    if (IsBDE()) {
        // Only the BDE adapter resolves orders, by retrying the name with a .dbf ending. The
        // dbExpress adapter raises EDatabaseError for the same name.
        Info().GetFieldNamesByTable(QStringLiteral("orders"), Fields);
        EXPECT_EQ(Fields, (QStringList{QStringLiteral("no"), QStringLiteral("total")}));
    } else {
        EXPECT_THROW(Info().GetFieldNamesByTable(QStringLiteral("orders"), Fields), EDatabaseError);
    }
}

TEST_P(Adapters, MissingTableRaises) {
    QStringList Fields;
    // A name that reaches no readable table must raise, not return an empty list.
    EXPECT_THROW(Info().GetFieldNamesByTable(QStringLiteral("nope"), Fields), EDatabaseError);
    EXPECT_THROW(Info().GetFieldNamesByTable(QStringLiteral("a"), Fields), EDatabaseError);
}

TEST_P(Adapters, ValueListsTakeTwoColumnsAndSwallowFailures) {
    struct TCase {
        const char *SQL;
        QStringList Values, Captions;
    };
    // RunQuery takes the first column as the value and the second as the caption. A one-column
    // query and a syntax error both end with both lists empty, with the stale entries cleared and
    // nothing thrown. A third column is ignored.
    const TCase Cases[] = {
        {"SELECT id, name FROM t ORDER BY id", {"1", "2", "3"}, {"one", "two", "three"}},
        {"SELECT id FROM t", {}, {}},
        {"SELECT nonsense FROM", {}, {}},
        {"SELECT id, name, id FROM t WHERE id = 2", {"2"}, {"two"}},
    };
    for (const TCase &Case : Cases) {
        QStringList Values{QStringLiteral("stale")}, Captions{QStringLiteral("stale")};
        Info().RunQuery(QString::fromUtf8(Case.SQL), Values, Captions);
        EXPECT_EQ(Values, Case.Values) << Case.SQL;
        EXPECT_EQ(Captions, Case.Captions) << Case.SQL;
    }
    // Every BeginWait the adapter makes, including those for the failing queries, must be matched
    // by an EndWait.
    EXPECT_EQ(UI.WaitDepth, 0);
}

TEST_P(Adapters, FillModelWithLinksFromTheEvent) {
    // The event adds one link, t to v_names on id = id. The model must hold exactly that link
    // beside the tables read from the database.
    Info().SetOnLinksRequest(
        [](TObject *, QStringList &Links) { Links << QStringLiteral("t-v_names:id=id"); });
    TYDBStructure Model;
    Model.SetDatabaseInfo(&Info());
    Model.RetriveDataModelInfo();
    EXPECT_EQ(Model.TableCount(), static_cast<int>(CatalogueTableNames().size()));
    EXPECT_EQ(Model.LinkCount(), 1);
    // The last part is the field, so total is a field of the table orders.dbf, which the BDE
    // adapter resolved; the field must come through as BCD with size 2.
    const TDSField *Total = Model.FieldByName(fnFullName, QStringLiteral("orders.dbf.total"));
    ASSERT_NE(Total, nullptr);
    EXPECT_EQ(Total->FieldType(), ftBCD);
    EXPECT_EQ(Total->FieldSize(), 2);
    EXPECT_NE(Model.FieldByName(fnFullName, QStringLiteral("with blank.first name")), nullptr);
    // The adapter is detached before the model leaves scope. Every model in these tests ends the
    // same way.
    Model.SetDatabaseInfo(nullptr);
}

// Gives names such as QPSQL_BDE or QSQLITE_dbExpress, which are made only of letters and
// underscores as gtest requires.
std::string CaseName(const ::testing::TestParamInfo<Adapters::ParamType> &Info) {
    return std::get<0>(Info.param) + (std::get<1>(Info.param) == akBDE ? "_BDE" : "_dbExpress");
}

// Four cases: each driver with each adapter kind.
INSTANTIATE_TEST_SUITE_P(Engines, Adapters,
                         ::testing::Combine(::testing::Values("QSQLITE", "QPSQL"),
                                            ::testing::Values(akBDE, akDbExpress)),
                         CaseName);

// SQLite reads rows one by one, so a query can fail at its third row.
TEST(AdaptersOnSQLite, ValueQueryFailingAtTheThirdRowKeepsTwo) {
    TAdapterUI UI;
    TServicesGuard Services(&UI);
    // Both adapter kinds use the same SQLite file in turn. Each Setup is destroyed at the end of
    // its iteration, so the BDE alias is gone before the dbExpress setup is made.
    const TSqliteCatalogue Engine;
    for (TAdapterKind Kind : {akBDE, akDbExpress}) {
        TAdapterSetup Setup(Kind, Engine);
        QStringList Values, Captions;
        // Rows 1 and 2 yield their names. Row 3's expression makes SQLite fail at run time, after
        // two rows have already been read, and RunQuery keeps those two pairs.
        Setup.Info().RunQuery(QStringLiteral("SELECT id, CASE WHEN id = 3 THEN "
                                             "abs(-9223372036854775807 - 1) ELSE name END FROM t"),
                              Values, Captions);
        EXPECT_EQ(Values, (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
        EXPECT_EQ(Captions, (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    }
}

// One column of the table of declared types: the type, the field type it gives, one operator
// the field takes, the value the row holds (an SQL literal) and the condition's value that finds
// it.
struct TTypeCase {
    // The column's type text as put into CREATE TABLE; the empty text declares a column with no
    // type.
    const char *Declared;
    TFieldType Type;
    const char *Operator;
    // Inserted as it stands into the one-row INSERT, so strings carry their own quotes.
    const char *Stored;
    // Passed to the condition as its first value. For date types it is Moment's text rather than
    // the SQL literal.
    QString Value;
};

// Formats a date and time through the platform's date-time value, giving the text ZvDateTimeToStr
// makes for conditions on date and time fields.
QString Moment(int Year, int Month, int Day, int Hour = 0, int Minute = 0) {
    return ZvDateTimeToStr(DateTimeFromQt(QDateTime(QDate(Year, Month, Day), QTime(Hour, Minute))));
}

// Makes a table of the cases' columns holding one row, reads it through the adapter into a
// model and runs, for each column, the panel's condition with the case's operator on the
// engine: each finds the row.
void ExpectEveryTypeUsable(const TCatalogueEngine &Engine, const std::vector<TTypeCase> &Cases) {
    // Only the dbExpress adapter is used here.
    TAdapterSetup Setup(akDbExpress, Engine);
    QStringList Columns, Stored;
    for (std::size_t i = 0; i < Cases.size(); ++i) {
        // Columns are named by their index, so case i becomes field every_type.ci; for example,
        // the fourth SQLite case gives "c3 TINYINT".
        Columns << QStringLiteral("c%1 %2").arg(i).arg(QLatin1String(Cases[i].Declared));
        Stored << QLatin1String(Cases[i].Stored);
    }
    QSqlQuery Query(Setup.Database());
    // An ASSERT in this void helper returns from it, so a failed CREATE or INSERT skips all the
    // column checks.
    ASSERT_TRUE(Query.exec("CREATE TABLE every_type (" + Columns.join(", ") + ")"))
        << Query.lastError().text().toStdString();
    ASSERT_TRUE(Query.exec("INSERT INTO every_type VALUES (" + Stored.join(", ") + ")"))
        << Query.lastError().text().toStdString();

    TYDBStructure Model;
    // The engine's formats are set before the model is read, so the panel writes literals the way
    // this engine expects them.
    SetEngineFormats(*Model.SQLFormats());
    Model.SetDatabaseInfo(&Setup.Info());
    Model.RetriveDataModelInfo();
    TYQueryPanel Panel;
    Panel.SetDbStruct(&Model);
    Panel.SetActive(true);
    for (std::size_t i = 0; i < Cases.size(); ++i) {
        const TTypeCase &Case = Cases[i];
        TDSField *Field = Model.FieldByName(fnFullName, QStringLiteral("every_type.c%1").arg(i));
        ASSERT_NE(Field, nullptr) << Case.Declared;
        EXPECT_EQ(Field->FieldType(), Case.Type) << Case.Declared;
        TDSOperator *Op = Model.OperatorByName(QLatin1String(Case.Operator));
        ASSERT_NE(Op, nullptr) << Case.Operator;
        // The field must offer the case's operator; IndexOfOperator gives a negative index
        // otherwise.
        EXPECT_GE(Field->IndexOfOperator(Op), 0) << Case.Declared << " takes " << Case.Operator;
        // Clearing before each column makes every WHERE clause hold one condition only.
        Panel.ClearAll();
        TSimpleCond *Cond = Panel.AddCondition(Panel.Root(), Field);
        Cond->SetOperator(Op);
        Cond->SetValue(1, Case.Value);
        Panel.BuildQuery();
        const QString Where = Panel.QResult()->WhereClause().join(u' ');
        QSqlQuery Count(Setup.Database());
        ASSERT_TRUE(Count.exec("SELECT count(*) FROM every_type WHERE " + Where) && Count.next())
            << Case.Declared << ": " << Where.toStdString() << " "
            << Count.lastError().text().toStdString();
        // The single inserted row must match, so the count is exactly 1.
        EXPECT_EQ(Count.value(0).toInt(), 1) << Case.Declared << ": " << Where.toStdString();
    }
    Model.SetDatabaseInfo(nullptr);
}

TEST(EveryColumnType, OnSQLite) {
    TAdapterUI UI;
    TServicesGuard Services(&UI);
    // The expected type follows the declared text: TINYINT gives ftInteger, INT2 gives ftSmallint,
    // INT8 gives ftLargeint, and a column with no declared type gives ftString. DECIMAL(8,3)
    // LessThan 2 finds 1.5.
    ExpectEveryTypeUsable(TSqliteCatalogue(),
                          {
                              {"NVARCHAR(20)", ftString, "Equal", "'Ann'", "Ann"},
                              {"NCHAR(4)", ftString, "StartsWith", "'abcd'", "ab"},
                              {"VARCHAR2(12)", ftString, "Contains", "'hello'", "ell"},
                              {"TINYINT", ftInteger, "Equal", "7", "7"},
                              {"INT2", ftSmallint, "GreaterThan", "2", "1"},
                              {"INT8", ftLargeint, "Equal", "9000000000", "9000000000"},
                              {"CLOB", ftMemo, "Contains", "'long text'", "ng te"},
                              {"BOOL", ftBoolean, "Equal", "1", "1"},
                              {"", ftString, "Equal", "'any'", "any"},
                              {"DATE", ftDate, "Equal", "'2024-01-05'", Moment(2024, 1, 5)},
                              {"TIMESTAMP WITH TIME ZONE", ftDateTime, "Equal",
                               "'2024-01-05 08:30:00'", Moment(2024, 1, 5, 8, 30)},
                              {"MONEY", ftBCD, "Equal", "12.5", "12.5"},
                              {"UUID", ftString, "Equal", "'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11'",
                               "a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11"},
                              {"DECIMAL(8,3)", ftBCD, "LessThan", "1.5", "2"},
                          });
}

TEST(EveryColumnType, OnPostgreSQL) {
    TAdapterUI UI;
    TServicesGuard Services(&UI);
    // Here money comes through as ftString, yet GreaterThan 12.25 still finds 12.5. jsonb is
    // checked only with IsNull against a stored NULL. The time value is given on the date
    // 1899-12-30.
    ExpectEveryTypeUsable(
        TPgCatalogue(),
        {
            {"timestamp with time zone", ftDateTime, "Equal", "'2024-01-05 08:30:00'",
             Moment(2024, 1, 5, 8, 30)},
            {"time with time zone", ftTime, "Equal", "'08:30:00'", Moment(1899, 12, 30, 8, 30)},
            {"uuid", ftString, "Equal", "'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11'",
             "a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11"},
            {"jsonb", ftMemo, "IsNull", "NULL", ""},
            {"interval", ftString, "Equal", "'1 day'", "1 day"},
            {"money", ftString, "GreaterThan", "12.5", "12.25"},
            {"integer[]", ftString, "Equal", "'{1,2}'", "{1,2}"},
            {"inet", ftString, "Equal", "'10.0.0.1'", "10.0.0.1"},
            {"boolean", ftBoolean, "Equal", "TRUE", "1"},
            {"date", ftDate, "Equal", "'2024-01-05'", Moment(2024, 1, 5)},
            {"character varying(20)", ftString, "Contains", "'hello'", "ell"},
            {"text", ftMemo, "StartsWith", "'long text'", "long"},
            {"numeric(8,3)", ftBCD, "GreaterThan", "1.5", "1"},
            {"bigint", ftLargeint, "Equal", "9000000000", "9000000000"},
        });
}

} // namespace

// Models made from a database through the shipped adapters, by the model-from-database path and
// by the wizard library, on SQLite and on the test PostgreSQL server: declared links, quoted
// names, table aliases and Boolean conditions, each run on the engine.
#include "adapterfixture.h"

#include "datamodel/ydbstruc.h"
#include "datamodel/ydbstruc_engine.h"
#include "platform/strutils.h"
#include "querybuilder/yquerpnl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QSqlError>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>

using namespace zv;

namespace {

// Unlike the adapters test's MakeEngine, this one treats any driver other than QSQLITE as
// PostgreSQL and takes the script to run in place of the catalogue script.
std::unique_ptr<TCatalogueEngine> MakeEngine(const std::string &Driver, const QStringList &Script) {
    if (Driver == "QSQLITE")
        return std::make_unique<TSqliteCatalogue>(Script);
    return std::make_unique<TPgCatalogue>(Script);
}

// Every table keyed by id, the foreign keys declared; one key names no column (the primary key).
const QStringList ShopScript = {
    "CREATE TABLE customers (id INTEGER PRIMARY KEY, name VARCHAR(30))",
    "CREATE TABLE products (id INTEGER PRIMARY KEY, name VARCHAR(30))",
    "CREATE TABLE orders (id INTEGER PRIMARY KEY, customer_id INTEGER REFERENCES customers(id),"
    " product_id INTEGER REFERENCES products(id))",
    "CREATE TABLE order_notes (id INTEGER PRIMARY KEY, order_id INTEGER REFERENCES orders,"
    " note VARCHAR(30))",
    "INSERT INTO customers VALUES (1, 'Ann'), (2, 'Bob')",
    "INSERT INTO products VALUES (1, 'Tea'), (2, 'Coffee')",
    "INSERT INTO orders VALUES (10, 1, 1), (11, 2, 2), (12, 2, 1)",
};
// The links in the form child-parent:foreign=key. order_notes names no column in its reference to
// orders, and the link still comes out as order_id=id, on the primary key.
const QStringList ShopLinks = {"order_notes-orders:order_id=id", "orders-customers:customer_id=id",
                               "orders-products:product_id=id"};

// Sorting makes the comparison independent of the order in which links are reported; for example,
// {b, a} gives a|b.
QString LinkLines(const QStringList &Lines) {
    QStringList Sorted = Lines;
    Sorted.sort();
    return Sorted.join(u'|');
}

QString ModelLinks(const TYCustomDBStructure &Model) {
    QStringList Lines;
    for (int i = 0; i < Model.LinkCount(); ++i) {
        const TDSLink *Link = Model.Links(i);
        Lines << Link->Table1()->TableName() + u'-' + Link->Table2()->TableName() + u':' +
                     Link->Fields1().join(u',') + u'=' + Link->Fields2().join(u',');
    }
    // Every fld: is removed from the joined text, so the model's field lists compare with the
    // adapters' plain column names.
    return LinkLines(Lines).remove(QStringLiteral("fld:"));
}

// The field of "table.column", both named exactly: "Orders" and orders are two tables on
// PostgreSQL.
TDSField *ColumnField(const TYCustomDBStructure &Model, const QString &Name) {
    // The last dot splits table from column, so a table name that holds a dot keeps it:
    // orders.dbf.total gives orders.dbf and total.
    const qsizetype Dot = Name.lastIndexOf(u'.');
    for (int i = 0; i < Model.Fields()->Count(); ++i) {
        TDSField *Field = Model.Fields()->Items(i);
        // Only fields of a single table qualify, and QString equality is case-sensitive, so
        // Orders.id and orders.id find different fields.
        if (Field->FieldName() == Name.mid(Dot + 1) && Field->Tables()->Count() == 1 &&
            Field->Tables()->Items(0)->TableName() == Name.left(Dot))
            return Field;
    }
    return nullptr;
}

// The ids the panel's query selects: the result field Id (its table the main one) under one
// condition, run on the engine.
QList<int> SelectedIds(const QSqlDatabase &Db, TYCustomDBStructure &Model, const QString &Id,
                       const QString &Field, const QString &Operator, const QString &Value) {
    TDSField *IdField = ColumnField(Model, Id);
    TDSField *CondField = ColumnField(Model, Field);
    TDSOperator *Op = Model.OperatorByName(Operator);
    // A missing field or operator records a failure and gives no ids, and the caller's comparison
    // then fails too.
    if (!IdField || !CondField || !Op) {
        ADD_FAILURE() << "no " << Id.toStdString() << ", " << Field.toStdString() << " or "
                      << Operator.toStdString();
        return {};
    }
    TYQueryPanel Panel;
    Panel.SetDbStruct(&Model);
    Panel.SetActive(true);
    // The id's table is made the main table, so the query starts there and reaches the condition's
    // table through the model's links.
    Panel.SetMainTableName(IdField->Tables()->Items(0)->CompoundName());
    // The only result field, so the id is column 0 of every row read below.
    Panel.QResult()->RFields()->Add(QStringLiteral("@1"), {IdField}, QStringLiteral("Id"));
    TSimpleCond *Cond = Panel.AddCondition(Panel.Root(), CondField);
    Cond->SetOperator(Op);
    Cond->SetValue(1, Value);
    Panel.BuildQuery();
    const QString SQL = Panel.QResult()->SQL().join(u'\n');
    QSqlQuery Query(Db);
    if (!Query.exec(SQL)) {
        ADD_FAILURE() << SQL.toStdString() << "\n" << Query.lastError().text().toStdString();
        return {};
    }
    QList<int> Ids;
    while (Query.next())
        Ids << Query.value(0).toInt();
    // Sorted so that the expected lists do not depend on the order in which the engine returns
    // rows.
    std::sort(Ids.begin(), Ids.end());
    return Ids;
}

void ClickButton(QWidget *Window, const char *Name) {
    auto *Button = Window->findChild<QAbstractButton *>(QLatin1String(Name));
    // ASSERT returns from this helper, so a missing button is reported and nothing is clicked.
    ASSERT_NE(Button, nullptr) << Name;
    Button->click();
}

// Runs the wizard library on the model in automatic link mode with every table selected, to
// Finish; AtLinks sees the window on its links page.
bool RunWizard(TYCustomDBStructure &Model, const std::function<void(QWidget *)> &AtLinks = {}) {
    bool Driven = false;
    // RunModelforge shows the wizard modally and blocks in its own event loop, so the wizard is
    // driven from timers. Drive arms itself again every 10 ms until the active modal window is the
    // wizard's MainForm.
    std::function<void()> Drive = [&] {
        QWidget *Window = QApplication::activeModalWidget();
        if (!Window || Window->objectName() != QLatin1String("MainForm")) {
            QTimer::singleShot(10, Drive);
            return;
        }
        // Next, select every table, then Next twice, which reaches the links page.
        for (const char *Step : {"btnNext", "sbSelectAll", "btnNext", "btnNext"})
            ClickButton(Window, Step);
        if (AtLinks)
            AtLinks(Window);
        // Three more Next clicks reach Finish.
        for (int Page = 0; Page < 3; ++Page)
            ClickButton(Window, "btnNext");
        Driven = true;
        // A window still visible never finished; Cancel closes it so that RunModelforge returns
        // rather than blocking the test.
        if (Window->isVisible())
            ClickButton(Window, "btnCancel");
    };
    QTimer::singleShot(0, Drive);
    const bool Finished = Model.RunModelforge();
    // Driven shows that the timer reached the wizard before RunModelforge returned.
    EXPECT_TRUE(Driven);
    return Finished;
}

// How the test makes a model from the database.
enum TMaker { mkFromDatabase, mkWizard, mkLoadedText };

std::string MakerName(TMaker Maker) {
    return Maker == mkFromDatabase ? "from database" : Maker == mkWizard ? "wizard" : "loaded";
}

// Makes the model from the adapter's database; a loaded text is the model made from the
// database, saved and read back.
void MakeModel(TYCustomDBStructure &Model, TYDBInfo &Info, TMaker Maker) {
    // Every maker works through the adapter, so it is attached first.
    Model.SetDatabaseInfo(&Info);
    if (Maker == mkWizard) {
        EXPECT_TRUE(RunWizard(Model));
        return;
    }
    Model.RetriveDataModelInfo();
    if (Maker == mkLoadedText) {
        QStringList Lines;
        // The text saved from the model is loaded back into the same model, so the tests below see
        // a model as it is read from saved text.
        Model.SaveToStrings(Lines);
        Model.LoadFromStrings(Lines);
    }
}

// (driver, adapter kind)
class DatabaseModels : public ::testing::TestWithParam<std::tuple<std::string, TAdapterKind>> {
protected:
    void SetUp() override { TYCustomDBStructure::SetWizardLibraryPath(QString()); }
    // The engine is made from the test's script before the setup, which reads the engine's
    // parameters. Setup is declared after Engine, so it is destroyed first.
    void Use(const QStringList &Script) {
        Engine = MakeEngine(Driver(), Script);
        Setup = std::make_unique<TAdapterSetup>(std::get<1>(GetParam()), *Engine);
    }
    std::string Driver() const { return std::get<0>(GetParam()); }
    bool IsPostgres() const { return Driver() == "QPSQL"; }
    TYDBInfo &Info() { return Setup->Info(); }
    QSqlDatabase Db() { return Setup->Database(); }

    TAdapterUI UI;
    TServicesGuard Services{&UI};
    std::unique_ptr<TCatalogueEngine> Engine;
    std::unique_ptr<TAdapterSetup> Setup;
};

TEST_P(DatabaseModels, AdaptersReportTheDeclaredForeignKeys) {
    Use(ShopScript);
    // kept shows that GetLinkList appends to the list rather than replacing it.
    QStringList Links{QStringLiteral("kept")};
    Info().GetLinkList(Links);
    EXPECT_EQ(LinkLines(Links), LinkLines(QStringList{"kept"} + ShopLinks));
    // Either adapter reports the driver of the engine it runs on.
    EXPECT_EQ(EngineDriverName(&Info()), QString::fromStdString(Driver()));
}

TEST_P(DatabaseModels, WizardTakesTheDeclaredLinks) {
    Use(ShopScript);
    TYDBStructure Model;
    Model.SetDatabaseInfo(&Info());
    // Only the SQLite dbExpress case saves a picture of the links page.
    const bool Picture = !IsPostgres() && std::get<1>(GetParam()) == akDbExpress;
    EXPECT_TRUE(RunWizard(Model, [&](QWidget *Window) {
        if (Picture) {
            EXPECT_TRUE(Window->grab().save(QStringLiteral(ZV_PICTURES "/wizard-links-keys.png")));
        }
    }));
    EXPECT_EQ(ModelLinks(Model), LinkLines(ShopLinks));
    // The orders holding Tea, across orders and products.
    EXPECT_EQ(SelectedIds(Db(), Model, "orders.id", "products.name", "Equal", "Tea"),
              (QList<int>{10, 12}));
    Model.SetDatabaseInfo(nullptr);
}

TEST_P(DatabaseModels, TableAliasesAreUniqueAndTheModelLoadsAgain) {
    // On PostgreSQL, the quoted Orders and the unquoted orders are two tables that differ only in
    // case. On SQLite, where table names ignore case, a blank against an underscore makes the two
    // names differ instead. In both, aliases built naively from the names could collide.
    const QString First = IsPostgres() ? "Orders" : "my table";
    const QString Second = IsPostgres() ? "orders" : "my_table";
    Use({QStringLiteral("CREATE TABLE \"%1\" (a INTEGER)").arg(First),
         QStringLiteral("CREATE TABLE %1 (b INTEGER)").arg(Second)});
    TYDBStructure Model;
    MakeModel(Model, Info(), mkLoadedText);
    ASSERT_EQ(Model.TableCount(), 2);
    EXPECT_EQ(Model.Tables()->Items(0)->TableName(), First);
    EXPECT_EQ(Model.Tables()->Items(1)->TableName(), Second);
    // The aliases are compared ignoring ASCII case, so they must differ by more than case.
    EXPECT_FALSE(SameTextAscii(Model.Tables()->Items(0)->TableAlias(),
                               Model.Tables()->Items(1)->TableAlias()));
    EXPECT_NE(Model.FieldByName(fnFullName, Second + QStringLiteral(".b")), nullptr);
    Model.SetDatabaseInfo(nullptr);
}

TEST_P(DatabaseModels, BooleanConditionsSelectTheirRows) {
    Use({"CREATE TABLE flags (id INTEGER PRIMARY KEY, active BOOLEAN)",
         "INSERT INTO flags VALUES (1, TRUE), (2, FALSE)"});
    for (TMaker Maker : {mkFromDatabase, mkLoadedText, mkWizard}) {
        SCOPED_TRACE(MakerName(Maker));
        TYDBStructure Model;
        MakeModel(Model, Info(), Maker);
        // The values the panel's Boolean list offers.
        const QString True = Model.SQLFormats()->TrueValue();
        const QString False = Model.SQLFormats()->FalseValue();
        const struct {
            const char *Operator;
            QString Value;
            QList<int> Ids;
        } Cases[] = {{"Equal", True, {1}}, {"NotEqual", True, {2}}, {"Equal", False, {2}}};
        for (const auto &Case : Cases)
            EXPECT_EQ(
                SelectedIds(Db(), Model, "flags.id", "flags.active", Case.Operator, Case.Value),
                Case.Ids)
                << Case.Operator << " " << Case.Value.toStdString();
        // The model is detached in every pass, since each maker builds a new model over the same
        // adapter.
        Model.SetDatabaseInfo(nullptr);
    }
}

std::string CaseName(const ::testing::TestParamInfo<DatabaseModels::ParamType> &Info) {
    return std::get<0>(Info.param) + (std::get<1>(Info.param) == akBDE ? "_BDE" : "_dbExpress");
}

INSTANTIATE_TEST_SUITE_P(Engines, DatabaseModels,
                         ::testing::Combine(::testing::Values("QSQLITE", "QPSQL"),
                                            ::testing::Values(akBDE, akDbExpress)),
                         CaseName);

// PostgreSQL folds unquoted names to lower case: names with capitals are quoted.
TEST(DatabaseModelsOnPostgreSQL, MixedCaseNamesAreQuoted) {
    TAdapterUI UI;
    TServicesGuard Services(&UI);
    TYCustomDBStructure::SetWizardLibraryPath(QString());
    // Mixed_Case and its Id and Name columns need quotes; lower_name is all lower case and must
    // stay unquoted.
    const TPgCatalogue Engine(
        {"CREATE TABLE \"Mixed_Case\" (\"Id\" INTEGER PRIMARY KEY, "
         "\"Name\" VARCHAR(20), lower_name VARCHAR(20))",
         "INSERT INTO \"Mixed_Case\" VALUES (1, 'one', 'a'), (2, 'two', 'b')"});
    TAdapterSetup Setup(akDbExpress, Engine);
    for (TMaker Maker : {mkFromDatabase, mkWizard}) {
        SCOPED_TRACE(MakerName(Maker));
        TYDBStructure Model;
        MakeModel(Model, Setup.Info(), Maker);
        const TDSField *Lower = Model.FieldByName(fnFullName, "Mixed_Case.lower_name");
        ASSERT_NE(Lower, nullptr);
        EXPECT_FALSE(Lower->Quoted());
        // Both the result field and the condition use the quoted Id, so the query runs only if
        // quoting reaches the SELECT, the FROM and the WHERE.
        EXPECT_EQ(
            SelectedIds(Setup.Database(), Model, "Mixed_Case.Id", "Mixed_Case.Id", "Equal", "1"),
            QList<int>{1});
        EXPECT_EQ(SelectedIds(Setup.Database(), Model, "Mixed_Case.Id", "Mixed_Case.Name", "Equal",
                              "two"),
                  QList<int>{2});
        Model.SetDatabaseInfo(nullptr);
    }
}

// PostgreSQL holds "Orders" and orders apart: each keeps the foreign key it declares, and a query
// over each selects its own rows through it.
TEST(DatabaseModelsOnPostgreSQL, ForeignKeysStayOnTheTableThatDeclaresThem) {
    TAdapterUI UI;
    TServicesGuard Services(&UI);
    TYCustomDBStructure::SetWizardLibraryPath(QString());
    const TPgCatalogue Engine(
        {"CREATE TABLE customers (id INTEGER PRIMARY KEY, name VARCHAR(20))",
         "CREATE TABLE \"Orders\" (id INTEGER PRIMARY KEY, client INTEGER REFERENCES customers)",
         "CREATE TABLE orders (id INTEGER PRIMARY KEY, customer_id INTEGER REFERENCES customers)",
         "INSERT INTO customers VALUES (1, 'Ann'), (2, 'Bob')",
         "INSERT INTO \"Orders\" VALUES (10, 1), (11, 2)",
         "INSERT INTO orders VALUES (20, 2), (21, 1), (22, 2)"});
    // Both adapters read the same database in turn; the BDE alias is removed when each Setup
    // leaves scope.
    for (TAdapterKind Kind : {akBDE, akDbExpress}) {
        TAdapterSetup Setup(Kind, Engine);
        for (TMaker Maker : {mkFromDatabase, mkWizard}) {
            SCOPED_TRACE(MakerName(Maker) + (Kind == akBDE ? " BDE" : " dbExpress"));
            TYDBStructure Model;
            MakeModel(Model, Setup.Info(), Maker);
            // Each table keeps its own key: Orders.client and orders.customer_id, both pointing to
            // customers.id.
            EXPECT_EQ(ModelLinks(Model),
                      "Orders-customers:client=id|orders-customers:customer_id=id");
            // Bob is customer 2, so the Orders query finds only 11 and the orders query finds 20
            // and 22.
            EXPECT_EQ(
                SelectedIds(Setup.Database(), Model, "Orders.id", "customers.name", "Equal", "Bob"),
                QList<int>{11});
            EXPECT_EQ(
                SelectedIds(Setup.Database(), Model, "orders.id", "customers.name", "Equal", "Bob"),
                (QList<int>{20, 22}));
            Model.SetDatabaseInfo(nullptr);
        }
    }
}

} // namespace

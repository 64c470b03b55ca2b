// The query window of examples/querywindow over the shop sample: conditions put into its panel
// build SQL that runs on the sample database and gives the expected rows. The window with four
// conditions is drawn into querywindow.png beside the test program.
#include "common/sqlscript.h"
#include "querywindow.h"
#include "testutil.h"

#include "datamodel/zvglobal.h"

#include <QAction>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace zv;

namespace {

// Collects what reaches the application exception handler.
class TErrorServices : public TUIServices {
public:
    void HandleException(const std::exception &E) override {
        Errors << QString::fromUtf8(E.what());
    }
    QStringList Errors;
};

class QueryWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        CreateDatabase(Dir.filePath("shop.db"),
                       ScriptStatements(QStringLiteral(ZV_SAMPLES "/shop.sql")));
        Window.OpenDatabase(Dir.filePath("shop.db"));
    }

    TDSField *Field(const char *DisplayName) const {
        TDSField *F = Model()->FieldByName(fnDisplayName, QLatin1String(DisplayName));
        EXPECT_NE(F, nullptr) << DisplayName;
        return F;
    }
    void Cond(const char *DisplayName, const char *Op, const QString &V1, const QString &V2 = {}) {
        TYQueryPanel *Panel = Window.Panel();
        Panel->AddSimpleCond(Panel->Root(), Field(DisplayName),
                             Model()->OperatorByName(QLatin1String(Op)), V1, V2);
    }
    void Show(const std::vector<const char *> &DisplayNames) {
        for (const char *Name : DisplayNames)
            Window.Panel()->QResult()->RFields()->Add(QStringLiteral("@1"), {Field(Name)},
                                                      QLatin1String(Name));
    }
    // Runs the query through the window's menu; the rows, columns joined by ",".
    QStringList Run() {
        Window.findChild<QAction *>(QStringLiteral("actRun"))->trigger();
        EXPECT_EQ(Services.Errors, QStringList());
        QStringList Result;
        const QSqlQueryModel &Rows = Window.Rows();
        for (int R = 0; R < Rows.rowCount(); ++R) {
            QStringList Columns;
            for (int C = 0; C < Rows.columnCount(); ++C)
                Columns << Rows.record(R).value(C).toString();
            Result << Columns.join(u',');
        }
        return Result;
    }
    TYCustomDBStructure *Model() const { return Window.Panel()->DbStruct(); }
    static QString Date(int Year, int Month, int Day) {
        return ZvDateTimeToStr(EncodeDate(Year, Month, Day));
    }

    TErrorServices Services;
    TServicesGuard Guard{&Services};
    QTemporaryDir Dir;
    TQueryWindow Window;
};

TEST_F(QueryWindow, TwoConditionsOnTheSampleGiveTheirRows) {
    Window.LoadModel(QStringLiteral(ZV_SAMPLES "/shop.dbs"));
    Show({"Order number", "Customer", "Order date"});
    Cond("Order date", "Between", Date(2024, 3, 1), Date(2024, 3, 9));
    Cond("Customer", "StartsWith", QStringLiteral("A"));
    EXPECT_EQ(Run(), (QStringList{"1,Ames Bakery,2024-03-02", "3,Ames Bakery,2024-03-09"}));
    EXPECT_TRUE(Window.SQLText().startsWith(QLatin1String("SELECT DISTINCT")));
}

TEST_F(QueryWindow, FourConditionsAreDrawnWithTheirSQLAndRows) {
    Window.LoadModel(QStringLiteral(ZV_SAMPLES "/shop.dbs"));
    Show({"Order number", "Customer", "Order date", "Product", "Quantity"});
    Cond("Order date", "Between", Date(2024, 3, 1), Date(2024, 3, 31));
    Cond("Customer country", "InList", QStringLiteral("UK,Austria"));
    Cond("Category", "Equal", QStringLiteral("Tea"));
    Cond("Quantity", "GreaterThan", QStringLiteral("5"));
    EXPECT_EQ(Run(), (QStringList{"1,Ames Bakery,2024-03-02,Breakfast tea,10",
                                  "3,Ames Bakery,2024-03-09,Green tea,8"}));
    Window.resize(900, 640);
    Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    EXPECT_TRUE(Window.grab().save(QStringLiteral(ZV_PICTURES "/querywindow.png")));
}

TEST_F(QueryWindow, PredefinedConditionsOfTheSampleRun) {
    Window.LoadModel(QStringLiteral(ZV_SAMPLES "/shop.dbs"));
    Show({"Order number"});
    TYQueryPanel *Panel = Window.Panel();
    const struct {
        int ID;
        QString Value;
        QStringList Expected;
    } Cases[] = {{1, QStringLiteral("1"), {"3"}}, {2, QString(), {"2"}}};
    for (const auto &Case : Cases) {
        Panel->ClearRows();
        Panel->AddCustomCondition(Panel->Root(), Model()->ConditionByID(Case.ID))
            ->SetValue(1, Case.Value);
        EXPECT_EQ(Run(), Case.Expected) << Case.ID;
    }
}

TEST_F(QueryWindow, SubQueryOperatorOfTheSampleRuns) {
    Window.LoadModel(QStringLiteral(ZV_SAMPLES "/shop.dbs"));
    Show({"Customer"});
    Cond("Customer number", "InSubQuery",
         QStringLiteral("SELECT CUSTOMER_ID FROM Orders WHERE SHIPPED IS NULL"));
    EXPECT_EQ(Run(), QStringList{"Cafe Rondo"});
    EXPECT_TRUE(Window.SQLText().contains(
        QLatin1String("Customers.ID in (SELECT CUSTOMER_ID FROM Orders WHERE SHIPPED IS NULL)")))
        << Window.SQLText().toStdString();
}

TEST_F(QueryWindow, ModelFromTheDatabaseJoinsThroughItsForeignKeys) {
    Window.ModelFromDatabase();
    EXPECT_EQ(Model()->TableCount(), 8);
    EXPECT_EQ(Model()->LinkCount(), 7);
    // Its fields are named as their columns: the customer's name by its SQL.
    TYQueryPanel *Panel = Window.Panel();
    Panel->SetMainTableName(QStringLiteral("Orders"));
    Panel->QResult()->RFields()->Add(
        QStringLiteral("@1"), {Model()->FieldByName(fnSQLExpr, QStringLiteral("Customers.NAME"))},
        QStringLiteral("Customer"));
    Panel->AddSimpleCond(Panel->Root(),
                         Model()->FieldByName(fnSQLExpr, QStringLiteral("Orders.SHIPPED")),
                         Model()->OperatorByName(QStringLiteral("IsNull")), {}, {});
    EXPECT_EQ(Run(), QStringList{"Cafe Rondo"});
}

} // namespace

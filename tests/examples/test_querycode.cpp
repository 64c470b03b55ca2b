// Queries made by code over the sample model run on the sample database and give the orders
// they name: examples/querycode's, and one with a list value, a parameter, a total and sorting,
// whose code the README shows.
#include "common/sqlscript.h"
#include "querycode.h"

#include "datamodel/ydbstruc.h"
#include "platform/strutils.h"
#include "querybuilder/yquerpnl_conds.h"
#include "querybuilder/yquerpnl_params.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The sample's field of that display name.
zv::TDSField *SampleField(const zv::TQueryPanelCore &Query, const char *DisplayName) {
    return Query.DbStruct()->FieldByName(zv::fnDisplayName, QLatin1String(DisplayName));
}

// "Customer country is in list UK, Austria", "Quantity is greater than [parameter]"; the
// customer and the total quantity of their order lines, the largest total first.
void AddCountryTotals(zv::TQueryPanelCore &Query) {
    zv::TYCustomDBStructure *Model = Query.DbStruct();
    // A list value is comma text: an item holding a comma, a quote or a blank stands in quotes.
    Query.AddSimpleCond(Query.Root(), SampleField(Query, "Customer country"),
                        Model->OperatorByName(QStringLiteral("InList")),
                        zv::CommaText({QStringLiteral("UK"), QStringLiteral("Austria")}),
                        QString());
    // A value made a parameter stands as ":Param1" in the SQL and holds the value to bind.
    zv::TSimpleCond *Quantity = Query.AddSimpleCond(
        Query.Root(), SampleField(Query, "Quantity"),
        Model->OperatorByName(QStringLiteral("GreaterThan")), QString(), QString());
    Quantity->SetValueIsParam(1, true);
    Quantity->GetParam(1)->SetValue(QStringLiteral("2"));
    // A total is an aggregate formula, grouped by the other result fields; a sorted field has
    // a direction and its place among the sorted fields.
    zv::TRFieldList &Fields = *Query.QResult()->RFields();
    Fields.Add(QStringLiteral("@1"), {SampleField(Query, "Customer")}, QStringLiteral("Customer"));
    zv::TResultField *Total =
        Fields.Add(QStringLiteral("SUM(@1)"), {SampleField(Query, "Quantity")},
                   QStringLiteral("Total quantity"));
    Total->SetSorting(zv::stDescending);
    Total->SetSortOrder(1);
}

// The statement of the query's last build, its parameters bound, run; the rows with their
// columns joined by ",".
QStringList Rows(const zv::TQueryPanelCore &Query, const QSqlDatabase &Db) {
    QSqlQuery Select(Db);
    EXPECT_TRUE(Select.prepare(Query.QResult()->SQL().join(u'\n')))
        << Select.lastError().text().toStdString();
    for (int i = 0; i < Query.QResult()->ParamCount(); ++i) {
        zv::TSQLParam *Param = Query.QResult()->Param(i);
        Select.bindValue(u':' + Param->ParamName(), Param->BindValue());
    }
    EXPECT_TRUE(Select.exec()) << Select.lastError().text().toStdString();
    QStringList Result;
    while (Select.next()) {
        QStringList Columns;
        for (int C = 0; C < Select.record().count(); ++C)
            Columns << Select.value(C).toString();
        Result << Columns.join(u',');
    }
    return Result;
}

class QueryCode : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        CreateDatabase(Dir.filePath("shop.db"),
                       ScriptStatements(QStringLiteral(ZV_SAMPLES "/shop.sql")));
        Model.LoadFromFile(QStringLiteral(ZV_SAMPLES "/shop.dbs"));
        Query.SetDbStruct(&Model);
        Query.SetActive(true);
        QSqlDatabase Db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "querycode");
        Db.setDatabaseName(Dir.filePath("shop.db"));
        ASSERT_TRUE(Db.open());
    }
    void TearDown() override { QSqlDatabase::removeDatabase("querycode"); }
    QStringList Run() {
        Query.BuildQuery();
        return Rows(Query, QSqlDatabase::database("querycode", false));
    }

    QTemporaryDir Dir;
    zv::TYDBStructure Model;
    zv::TQueryPanelCore Query;
};

TEST_F(QueryCode, MarchOrdersByCodeGiveTheirRows) {
    AddMarchOrders(Query);
    EXPECT_EQ(Run(), (QStringList{"1,Ames Bakery,2024-03-02", "3,Ames Bakery,2024-03-09"}));
}

TEST_F(QueryCode, AListAParameterATotalAndSortingByCode) {
    AddCountryTotals(Query);
    // Without the parameter's value Ames Bakery's total would be 20.
    EXPECT_EQ(Run(), (QStringList{"Ames Bakery,18", "Cafe Rondo,5"}));
}

} // namespace

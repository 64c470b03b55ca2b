// The query that examples/querycode makes by code runs on the sample database and gives the
// orders it names.
#include "common/sqlscript.h"
#include "querycode.h"

#include "datamodel/ydbstruc.h"

#include <QSqlRecord>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(QueryCode, MarchOrdersByCodeGiveTheirRows) {
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    CreateDatabase(Dir.filePath("shop.db"),
                   ScriptStatements(QStringLiteral(ZV_SAMPLES "/shop.sql")));
    zv::TYDBStructure Model;
    Model.LoadFromFile(QStringLiteral(ZV_SAMPLES "/shop.dbs"));
    zv::TQueryPanelCore Query;
    Query.SetDbStruct(&Model);
    Query.SetActive(true);
    AddMarchOrders(Query);
    Query.BuildQuery();

    QStringList Rows;
    {
        QSqlDatabase Db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "querycode");
        Db.setDatabaseName(Dir.filePath("shop.db"));
        ASSERT_TRUE(Db.open());
        QSqlQuery Select(Db);
        ASSERT_TRUE(Select.exec(Query.QResult()->SQL().join(u'\n')))
            << Select.lastError().text().toStdString();
        while (Select.next())
            Rows << QStringList{Select.value(0).toString(), Select.value(1).toString(),
                                Select.value(2).toString()}
                        .join(u',');
    }
    QSqlDatabase::removeDatabase("querycode");
    EXPECT_EQ(Rows, (QStringList{"1,Ames Bakery,2024-03-02", "3,Ames Bakery,2024-03-09"}));
}

} // namespace

#include "common/pgserver.h"

#include <gtest/gtest.h>

#include <memory>

// The test server itself: the engine the SQL tests run on must start, serve and keep rows.
TEST(PgTestServer, ServesADatabaseOfItsOwn) {
    auto Server = std::make_unique<TPgTestServer>();
    Server->CreateDatabase(QStringLiteral("smoke"));
    QSqlDatabase Db = Server->Open(QStringLiteral("smoke"));
    QSqlQuery Query(Db);
    ASSERT_TRUE(Query.exec(QStringLiteral("CREATE TABLE t (id INTEGER, name VARCHAR(20))")));
    ASSERT_TRUE(Query.exec(QStringLiteral("INSERT INTO t VALUES (1, 'one'), (2, 'two')")));
    ASSERT_TRUE(Query.exec(QStringLiteral("SELECT name FROM t WHERE id = 2")));
    ASSERT_TRUE(Query.next());
    EXPECT_EQ(Query.value(0).toString(), QStringLiteral("two"));
    const QString Folder = Server->SocketDir();
    Query = QSqlQuery();
    Db = QSqlDatabase();
    Server.reset();
    EXPECT_FALSE(QDir(Folder).exists());
}

/*
 * Checks TdbExpressInfo against a TSQLConnection on the SQLite test catalogue. The component's
 * calls are tried with no connection, with a closed connection, with a failing query and after the
 * connection is destroyed. UI collects what the component shows, so each test can check the
 * messages and the wait-cursor depth.
 */
#include "adapterfixture.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

using namespace zv;

namespace {

// Each test gets a new TSQLConnection set to the catalogue's driver and parameters but not yet
// connected, and an Info that is not bound to it.
class DbExpressInfo : public ::testing::Test {
protected:
    void SetUp() override {
        Connection = new TSQLConnection;
        Connection->SetDriverName(Engine.Driver());
        Connection->SetParams(Engine.Params());
    }
    // Deleting a null pointer does nothing, so a test may delete Connection itself as long as it
    // then sets it to nullptr.
    void TearDown() override { delete Connection; }

    TAdapterUI UI;
    // Messages and wait calls go to UI while the guard lives, so tests can read UI.Messages and
    // UI.WaitDepth.
    TServicesGuard Services{&UI};
    TSqliteCatalogue Engine;
    TSQLConnection *Connection = nullptr;
    TdbExpressInfo Info;
};

TEST_F(DbExpressInfo, WithoutConnectionEverythingButNamesRaises) {
    const QString Expected = QStringLiteral("Connection property is not specified");
    EXPECT_EQ(SConnectionNotSpecified(), Expected);
    // Fails the test if Action returns normally; an exception of another type is not caught here
    // and ends the test.
    const auto Raises = [&](const std::function<void()> &Action) {
        try {
            Action();
            ADD_FAILURE() << "no error";
        } catch (const EYDBInfoError &E) {
            EXPECT_EQ(E.Message(), Expected);
            EXPECT_EQ(E.ErrorCode(), 0);
        }
    };
    QStringList List{QStringLiteral("stale")}, Items;
    Raises([&] { (void)Info.Connected(); });
    Raises([&] { Info.GetTableNames(List); });
    Raises([&] { Info.GetFieldList(QStringLiteral("t")); });
    Raises([&] { Info.RunQuery(QStringLiteral("SELECT 1, 2"), List, Items); });
    // None of the failed calls changed List.
    EXPECT_EQ(List, QStringList{QStringLiteral("stale")});
    // GetDatabaseNames is the one call that works unbound: it empties the list instead of raising,
    // and shows nothing.
    Info.GetDatabaseNames(List);
    EXPECT_TRUE(List.isEmpty());
    EXPECT_TRUE(UI.Messages.isEmpty());
}

TEST_F(DbExpressInfo, ClosedConnectionShowsTheMessageOnceThenAnswers) {
    Info.SetSQLConnection(Connection);
    EXPECT_FALSE(Info.Connected());
    QStringList Tables;
    // The first request on a closed connection shows one message, connects, and then answers
    // anyway.
    Info.GetTableNames(Tables);
    EXPECT_EQ(UI.Messages,
              QStringList{QStringLiteral("TSQLConnection component is not connected to database")});
    EXPECT_EQ(Tables, CatalogueTableNames());
    EXPECT_TRUE(Info.Connected());
    Info.GetFieldList(QStringLiteral("t"));
    // Once connected, later calls show no further message.
    EXPECT_EQ(UI.Messages.size(), 1);
}

TEST_F(DbExpressInfo, FailingValueQueryRestoresTheCursor) {
    Info.SetSQLConnection(Connection);
    QStringList Values{QStringLiteral("stale")}, Items{QStringLiteral("stale")};
    {
        // Real puts back the application's own services, so the wait cursor is the QGuiApplication
        // override cursor, which must be gone again after the failure.
        TServicesGuard Real(nullptr); // the application's override cursor
        Info.RunQuery(QStringLiteral("SELECT nonsense FROM"), Values, Items);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
    // A failing query empties both lists rather than raising.
    EXPECT_TRUE(Values.isEmpty());
    EXPECT_TRUE(Items.isEmpty());
    Info.RunQuery(QStringLiteral("SELECT nonsense FROM"), Values, Items);
    // The same failure through UI leaves no wait call open.
    EXPECT_EQ(UI.WaitDepth, 0);
}

TEST_F(DbExpressInfo, DestroyedConnectionClearsTheReference) {
    Info.SetSQLConnection(Connection);
    EXPECT_EQ(Info.SQLConnection(), Connection);
    const int Before = QSqlDatabase::connectionNames().size();
    QStringList Tables;
    Info.GetTableNames(Tables);
    // The first table request opens one QtSql connection.
    EXPECT_EQ(QSqlDatabase::connectionNames().size(), Before + 1);
    delete Connection;
    Connection = nullptr;
    // Destroying the connection clears Info's reference and removes its QtSql connection, so Info
    // behaves as unbound again.
    EXPECT_EQ(Info.SQLConnection(), nullptr);
    EXPECT_EQ(QSqlDatabase::connectionNames().size(), Before);
    EXPECT_THROW((void)Info.Connected(), EYDBInfoError);
}

TEST_F(DbExpressInfo, MissingTableRaisesAndLeavesNoConnectionInUse) {
    Info.SetSQLConnection(Connection);
    EXPECT_THROW(Info.GetFieldList(QStringLiteral("nope")), EDatabaseError);
    // Closing removes the QtSql connection without a warning about queries still using it.
    Connection->Close();
    EXPECT_FALSE(Connection->Connected());
}

TEST(DbExpressRegister, DoesNothing) {
    EXPECT_NO_THROW(dbexpinf::Register());
    EXPECT_NO_THROW(dbexpinf::Register()); // again: still nothing
    TdbExpressInfo Info;                   // the component works as before
    EXPECT_EQ(Info.ClassName(), QStringLiteral("TdbExpressInfo"));
    EXPECT_EQ(Info.SQLConnection(), nullptr);
}

} // namespace

/*
 * Checks TYBDEInfo, which reads database structure through aliases of the default Session. The
 * tests cover its field cache, its Connected state, saving and loading its settings through
 * TYDBStructure, the errors for aliases that cannot be opened, and which QtSql connections stay
 * open. The aliases carry a password, so every test that sees an error or saved text also checks
 * that the password does not appear in it.
 */
#include "adapterfixture.h"

#include "datamodel/ydbstruc.h"
#include "platform/strutils.h"

#include <gtest/gtest.h>

using namespace zv;

namespace {

// Counts the field requests that reach the adapter, past the cache.
class TCountingBDEInfo : public TYBDEInfo {
public:
    // Incremented only when a field list has to be fetched from the database, so the count shows
    // whether the cache answered.
    int FieldRequests = 0;

protected:
    void FieldsByTable(const QString &TableName, TDBFieldList &FieldList) override {
        ++FieldRequests;
        TYBDEInfo::FieldsByTable(TableName, FieldList);
    }
};

class BDEInfo : public ::testing::Test {
protected:
    void SetUp() override {
        // "cat" opens the catalogue, while "broken" points into a folder that does not exist;
        // TearDown deletes both so the default Session is left as it was found.
        Session().AddAlias(QStringLiteral("cat"), Engine.Driver(),
                           Engine.Params() << QStringLiteral("Password=pa55-w0rd"));
        Session().AddAlias(QStringLiteral("broken"), QStringLiteral("QSQLITE"),
                           {QStringLiteral("Database=/no/such/folder/x.db"),
                            QStringLiteral("Password=pa55-w0rd")});
    }
    void TearDown() override {
        Session().DeleteAlias(QStringLiteral("cat"));
        Session().DeleteAlias(QStringLiteral("broken"));
    }

    TSqliteCatalogue Engine;
};

TEST_F(BDEInfo, CreatedWithTheDefaultSessionAndTheBDENamePattern) {
    TYBDEInfo Info;
    EXPECT_EQ(&Info.Session(), &Session());
    // Table names are built with the pattern ":DB:TABLE" inside double quotes.
    EXPECT_EQ(Info.TableNameFormat(), QStringLiteral("\":DB:TABLE\""));
    EXPECT_EQ(Info.DatabaseName(), QString());
    EXPECT_EQ(Info.ClassName(), QStringLiteral("TYBDEInfo"));
}

TEST_F(BDEInfo, SameDatabaseNameKeepsTheFieldCache) {
    TCountingBDEInfo Info;
    Info.SetDatabaseName(QStringLiteral("cat"));
    // Setting DatabaseName also sets CurrentDBName.
    EXPECT_EQ(Info.CurrentDBName(), QStringLiteral("cat"));
    Info.GetFieldList(QStringLiteral("t"));
    // Setting the same name again keeps the cache, so the second field request is answered from
    // it.
    Info.SetDatabaseName(QStringLiteral("cat"));
    Info.GetFieldList(QStringLiteral("t"));
    EXPECT_EQ(Info.FieldRequests, 1);
    // Names are compared with case: "CAT" counts as a new database, clears the cache and causes a
    // second fetch.
    Info.SetDatabaseName(QStringLiteral("CAT"));
    Info.GetFieldList(QStringLiteral("t"));
    EXPECT_EQ(Info.FieldRequests, 2);
}

TEST_F(BDEInfo, ConnectedFollowsTheAliasDatabaseObject) {
    TYBDEInfo Info;
    Info.SetDatabaseName(QStringLiteral("cat"));
    // Setting the name creates no database object, and with none Connected reports true.
    EXPECT_EQ(Session().FindDatabase(QStringLiteral("cat")), nullptr);
    EXPECT_TRUE(Info.Connected());
    // Once an object exists, Connected follows its open state.
    Session().OpenDatabase(QStringLiteral("cat")).Close();
    EXPECT_FALSE(Info.Connected());
    Session().OpenDatabase(QStringLiteral("cat"));
    EXPECT_TRUE(Info.Connected());
}

TEST_F(BDEInfo, SettingsRoundTripThroughTheModel) {
    TYBDEInfo Saver;
    Saver.SetDatabaseName(QStringLiteral("cat"));
    TYDBStructure Model;
    Model.SetDatabaseInfo(&Saver);
    QStringList Text;
    Model.SaveToStrings(Text);
    Model.SetDatabaseInfo(nullptr);
    // The settings go in a "[DBSpecInfo]" section whose first line is the database name.
    const qsizetype Section = Text.indexOf(QStringLiteral("[DBSpecInfo]"));
    ASSERT_GE(Section, 0);
    EXPECT_EQ(Text.value(Section + 1), QStringLiteral("DatabaseName=cat"));
    EXPECT_FALSE(Text.join(u'\n').contains(QStringLiteral("pa55-w0rd")));

    TYDBStructure Reader;
    Reader.LoadFromStrings(Text);
    TYBDEInfo Loaded;
    // Attaching Loaded to a model that has read the text hands it the stored settings.
    Reader.SetDatabaseInfo(&Loaded);
    EXPECT_EQ(Loaded.DatabaseName(), QStringLiteral("cat"));
    Reader.SetDatabaseInfo(nullptr);
}

TEST_F(BDEInfo, EmptyDatabaseNameSettingKeepsTheName) {
    TYBDEInfo Info;
    Info.SetDatabaseName(QStringLiteral("cat"));
    QStringList Settings{QStringLiteral("DatabaseName="), QStringLiteral("Other=1")};
    // An empty DatabaseName value is ignored, and LoadInfo removes nothing from Settings.
    Info.LoadInfo(Settings);
    EXPECT_EQ(Info.DatabaseName(), QStringLiteral("cat"));
    EXPECT_EQ(Settings.size(), 2);
    QStringList Saved{QStringLiteral("kept")};
    Info.SaveInfo(Saved);
    // SaveInfo appends after the lines already in the list.
    EXPECT_EQ(Saved, (QStringList{QStringLiteral("kept"), QStringLiteral("DatabaseName=cat")}));
}

TEST_F(BDEInfo, UnopenableAliasRaisesTheClearErrorWithoutThePassword) {
    TYBDEInfo Info;
    Info.SetDatabaseName(QStringLiteral("broken"));
    QStringList Tables;
    try {
        Info.GetTableNames(Tables);
        FAIL();
    } catch (const EDatabaseError &E) {
        // The message names the alias, driver and database, followed by the driver's own text
        // after the colon.
        EXPECT_TRUE(E.Message().startsWith(QStringLiteral(
            "Cannot open alias \"broken\" (driver QSQLITE, database \"/no/such/folder/x.db\"): ")))
            << E.Message().toStdString();
        EXPECT_FALSE(E.Message().contains(QStringLiteral("pa55-w0rd")));
    }
    QStringList Values{QStringLiteral("stale")}, Captions;
    // RunQuery on the same alias does not raise; it only empties Values.
    Info.RunQuery(QStringLiteral("SELECT 1, 2"), Values, Captions);
    EXPECT_TRUE(Values.isEmpty());
    Info.SetDatabaseName(QStringLiteral("ghost"));
    try {
        Info.GetTableNames(Tables);
        FAIL();
    } catch (const EDatabaseError &E) {
        // An alias that is not in the session gives a short message of its own.
        EXPECT_EQ(E.Message(), QStringLiteral("Unknown alias \"ghost\""));
    }
}

TEST_F(BDEInfo, QueriesTheCurrentDatabase) {
    TYBDEInfo Info;
    Info.SetDatabaseName(QStringLiteral("broken"));
    // Queries go to CurrentDBName, not to DatabaseName, so the broken alias is never opened.
    Info.SetCurrentDBName(QStringLiteral("cat"));
    QStringList Tables;
    Info.GetTableNames(Tables);
    EXPECT_EQ(Tables, CatalogueTableNames());
    EXPECT_TRUE(Info.Connected()); // "broken" has no database object
}

TEST_F(BDEInfo, DestroyedSessionLeavesNoConnection) {
    const int Before = QSqlDatabase::connectionNames().size();
    {
        // Destroying a session closes its connections: only Info's connection is counted below.
        TSession Own;
        Own.AddAlias(QStringLiteral("x"), Engine.Driver(), Engine.Params());
        Own.OpenDatabase(QStringLiteral("x"));
    }
    {
        TYBDEInfo Info;
        Info.SetDatabaseName(QStringLiteral("cat"));
        QStringList Tables;
        Info.GetTableNames(Tables);
        // Info opened one connection through the default Session.
        EXPECT_EQ(QSqlDatabase::connectionNames().size(), Before + 1);
    }
    Session().DeleteAlias(QStringLiteral("cat"));
    // That connection outlives Info and is removed only when its alias is deleted.
    EXPECT_EQ(QSqlDatabase::connectionNames().size(), Before);
}

// A wrong socket folder, database or user on the PostgreSQL server: the clear error, and no
// password in it.
TEST(BDEInfoOnPostgres, UnopenableAliasesRaiseTheClearError) {
    // Each case changes one setting of a working server configuration, so the failure comes from
    // that setting alone.
    const TPgCatalogue Engine;
    const QStringList Good = Engine.Params();
    struct TCase {
        const char *Name, *Key, *Value;
    };
    const TCase Cases[] = {{"socket", "HostName", "/no/such/folder"},
                           {"database", "Database", "nope"},
                           {"user", "User_Name", "nobody"}};
    for (const TCase &Case : Cases) {
        QStringList Params = Good;
        // SetListValue replaces the Key entry of the copied parameters.
        SetListValue(Params, QLatin1String(Case.Key), QLatin1String(Case.Value));
        Params << QStringLiteral("Password=pa55-w0rd");
        Session().AddAlias(QLatin1String(Case.Name), Engine.Driver(), Params);
        TYBDEInfo Info;
        Info.SetDatabaseName(QLatin1String(Case.Name));
        QStringList Tables;
        try {
            Info.GetTableNames(Tables);
            ADD_FAILURE() << Case.Name;
        } catch (const EDatabaseError &E) {
            const QString Database = ListValue(Params, QStringLiteral("Database"));
            EXPECT_TRUE(E.Message().startsWith(
                QStringLiteral("Cannot open alias \"%1\" (driver QPSQL, database \"%2\"): ")
                    .arg(QLatin1String(Case.Name), Database)))
                << E.Message().toStdString();
            EXPECT_GT(E.Message().size(), 60) << "no driver message";
            EXPECT_FALSE(E.Message().contains(QStringLiteral("pa55-w0rd")));
        }
        // Each case deletes its alias before the next case adds one.
        Session().DeleteAlias(QLatin1String(Case.Name));
    }
}

TEST(BDERegister, DoesNothing) {
    QStringList Before, After;
    Session().GetAliasNames(Before);
    EXPECT_NO_THROW(ybdeinfo::Register());
    EXPECT_NO_THROW(ybdeinfo::Register()); // again: still nothing
    Session().GetAliasNames(After);
    // Register adds or removes no alias.
    EXPECT_EQ(After, Before);
    TYBDEInfo Info; // the component works as before
    EXPECT_EQ(Info.ClassName(), QStringLiteral("TYBDEInfo"));
}

} // namespace

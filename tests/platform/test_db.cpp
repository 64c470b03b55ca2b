/*
 * Tests the database layer in four parts. Three functions map declared column type names to field
 * types and sizes. A session keeps named aliases that open catalogue databases on demand, and a
 * connection opens lazily and reports its failures. The SQLiteCatalogue fixture builds a SQLite
 * catalogue file, registers it as alias "cat" and reaches it through OpenDatabase, whose result
 * offers table names, field definitions and a Qt handle. Several tests count
 * QSqlDatabase::connectionNames() before and after, so each open must add one registered Qt
 * connection, and each close, alias deletion or session destruction must take it away again.
 */
#include "platform/db.h"

#include "common/catalogue.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace zv;

namespace {

// Size is the length for strings and the scale for numbers, so NUMERIC(10,2) gives 2 and
// NUMERIC(10) gives 0. Names this mapper does not know, such as money, NVARCHAR or arrays, come
// back as ftUnknown.
TEST(DeclaredFieldType, MapsSQLiteAndPostgresSpellings) {
    struct TCase {
        const char *Declared;
        TFieldType Type;
        int Size;
    };
    // The last rows pin the edges. A size that is negative, too big for an int or not a number
    // keeps the type but gives size 0. A missing closing bracket still reads 30, and brackets in
    // the wrong order make the name unknown.
    const TCase Cases[] = {
        {"VARCHAR(30)", ftString, 30},
        {"character varying(12)", ftString, 12},
        {"varchar", ftString, 0},
        {"VARCHAR ( 7 )", ftString, 7},
        {"CHAR(5)", ftFixedChar, 5},
        {"character(1)", ftFixedChar, 1},
        {"SMALLINT", ftSmallint, 0},
        {"integer", ftInteger, 0},
        {"INT", ftInteger, 0},
        {"BIGINT", ftLargeint, 0},
        {"NUMERIC(10,2)", ftBCD, 2},
        {"numeric(10, 4)", ftBCD, 4},
        {"NUMERIC(10)", ftBCD, 0},
        {"DECIMAL(8,3)", ftBCD, 3},
        {"REAL", ftFloat, 0},
        {"DOUBLE", ftFloat, 0},
        {"double  precision", ftFloat, 0},
        {"FLOAT", ftFloat, 0},
        {"float(8)", ftFloat, 0},
        {"BOOLEAN", ftBoolean, 0},
        {"DATE", ftDate, 0},
        {"TIME", ftTime, 0},
        {"time without time zone", ftTime, 0},
        {"TIMESTAMP", ftDateTime, 0},
        {"timestamp(3) without time zone", ftDateTime, 0},
        {"DATETIME", ftDateTime, 0},
        {"datetime", ftDateTime, 0},
        {"TEXT", ftMemo, 0},
        {"BLOB", ftBlob, 0},
        {"bytea", ftBlob, 0},
        {"timestamp with time zone", ftDateTime, 0},
        {"time(2) with time zone", ftTime, 0},
        {"UUID", ftString, 0},
        {"jsonb", ftMemo, 0},
        {"money", ftUnknown, 0},
        {"NVARCHAR(20)", ftUnknown, 0},
        {"", ftUnknown, 0},
        {"VARCHAR(-3)", ftString, 0},
        {"VARCHAR(99999999999)", ftString, 0},
        {"VARCHAR(abc)", ftString, 0},
        {"VARCHAR(30", ftString, 30},
        {"VARCHAR)30(", ftUnknown, 0},
        {"integer[]", ftUnknown, 0},
    };
    for (const TCase &Case : Cases) {
        // Size starts at -1 so that every case proves the function writes it, 0 included.
        int Size = -1;
        EXPECT_EQ(DeclaredFieldType(QString::fromUtf8(Case.Declared), Size), Case.Type)
            << Case.Declared;
        EXPECT_EQ(Size, Case.Size) << Case.Declared;
    }
}

// Names it does not know go by SQLite's affinity rules, in SQLite's order.
TEST(SQLiteFieldType, UnknownNamesGoByAffinity) {
    struct TCase {
        const char *Declared;
        TFieldType Type;
        int Size;
    };
    // Unlike DeclaredFieldType, no name comes back unknown here: NVARCHAR(20) is a string of 20,
    // and an empty or blank name gives ftString. FLOATING POINT and CHARINT give ftInteger because
    // the INT rule is reached before the float and character ones.
    const TCase Cases[] = {
        {"VARCHAR(30)", ftString, 30},
        {"NVARCHAR(20)", ftString, 20},
        {"NCHAR(4)", ftString, 4},
        {"VARCHAR2(12)", ftString, 12},
        {"native character", ftString, 0},
        {"TINYINT", ftInteger, 0},
        {"INT2", ftSmallint, 0},
        {"INT8", ftLargeint, 0},
        {"MEDIUMINT", ftInteger, 0},
        {"UNSIGNED BIG INT", ftInteger, 0},
        {"FLOATING POINT", ftInteger, 0},
        {"CHARINT", ftInteger, 0},
        {"CLOB", ftMemo, 0},
        {"LONGTEXT", ftMemo, 0},
        {"", ftString, 0},
        {"  ", ftString, 0},
        {"LONGBLOB", ftBlob, 0},
        {"FLOAT8", ftFloat, 0},
        {"DOUBLE(10,2)", ftFloat, 0},
        {"BOOL", ftBoolean, 0},
        {"DECIMAL(8,3)", ftBCD, 3},
        {"MONEY", ftBCD, 0},
        {"NUMBER(6,2)", ftBCD, 2},
        {"DATE", ftDate, 0},
        {"timestamptz", ftDateTime, 0},
    };
    for (const TCase &Case : Cases) {
        int Size = -1;
        EXPECT_EQ(SQLiteFieldType(QString::fromUtf8(Case.Declared), Size), Case.Type)
            << Case.Declared;
        EXPECT_EQ(Size, Case.Size) << Case.Declared;
    }
}

// Names it does not know go by PostgreSQL's type category; arrays are text.
TEST(PostgresFieldType, UnknownNamesGoByCategory) {
    struct TCase {
        const char *Declared;
        char Category;
        TFieldType Type;
        int Size;
    };
    // The category decides only for names the mapper does not know. In category N, money stays a
    // string while numeric(9,4) gives BCD of scale 4, and in U, uuid is a string while bytea is a
    // blob. Any array, even of a sized varchar, is a string of size 0.
    const TCase Cases[] = {
        {"character varying(20)", 'S', ftString, 20},
        {"integer[]", 'A', ftString, 0},
        {"character varying(20)[]", 'A', ftString, 0},
        {"interval", 'T', ftString, 0},
        {"mood", 'E', ftString, 0},
        {"inet", 'I', ftString, 0},
        {"int4range", 'R', ftString, 0},
        {"citext", 'S', ftString, 0},
        {"money", 'N', ftString, 0},
        {"regclass", 'N', ftString, 0},
        {"yesno", 'B', ftBoolean, 0},
        {"abstime", 'D', ftDateTime, 0},
        {"timestamp(3) with time zone", 'D', ftDateTime, 0},
        {"uuid", 'U', ftString, 0},
        {"bytea", 'U', ftBlob, 0},
        {"numeric(9,4)", 'N', ftBCD, 4},
    };
    for (const TCase &Case : Cases) {
        int Size = -1;
        EXPECT_EQ(PostgresFieldType(QString::fromUtf8(Case.Declared),
                                    QChar::fromLatin1(Case.Category), Size),
                  Case.Type)
            << Case.Declared;
        EXPECT_EQ(Size, Case.Size) << Case.Declared;
    }
}

// The catalogue database in a SQLite file, reached through an alias of a session.
class SQLiteCatalogue : public ::testing::Test {
protected:
    // Each test gets its own temporary directory and catalogue file, so no test sees another's
    // changes.
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        FileName = Dir.filePath(QStringLiteral("catalogue.db"));
        MakeSqliteCatalogue(FileName);
        Session.AddAlias(QStringLiteral("cat"), QStringLiteral("QSQLITE"),
                         {QStringLiteral("Database=") + FileName});
    }

    // Counts the rows of t through the same alias, where -1 means the count returned no row. Tests
    // call it last to show that reading the catalogue left the data unchanged.
    int RowsOfT() {
        QSqlQuery Query(Session.OpenDatabase(QStringLiteral("cat")).Handle());
        EXPECT_TRUE(Query.exec(QStringLiteral("SELECT count(*) FROM t")));
        return Query.next() ? Query.value(0).toInt() : -1;
    }

    // Members are destroyed in reverse order, so Session and its connections go before the
    // temporary directory holding the file is removed.
    QTemporaryDir Dir;
    QString FileName;
    TSession Session;
};

TEST_F(SQLiteCatalogue, ListsTablesAndViewsWithoutSystemTables) {
    TDatabase &Db = Session.OpenDatabase(QStringLiteral("cat"));
    // SQLite's own schema tables must not appear, and the names must match the catalogue's list in
    // its order.
    EXPECT_EQ(Db.TableNames(), CatalogueTableNames());
}

TEST_F(SQLiteCatalogue, ReadsDeclaredTypes) {
    const TFieldDefs Fields =
        Session.OpenDatabase(QStringLiteral("cat")).FieldDefs(QStringLiteral("types"));
    // Fields come back in the columns' declared order, so the i-th field is compared with the i-th
    // catalogue type.
    ASSERT_EQ(Fields.size(), CatalogueTypes().size());
    for (std::size_t i = 0; i < Fields.size(); ++i) {
        EXPECT_EQ(Fields[i].Name, QString::fromUtf8(CatalogueTypes()[i].Name));
        EXPECT_EQ(Fields[i].DataType, CatalogueTypes()[i].DataType) << CatalogueTypes()[i].Name;
        EXPECT_EQ(Fields[i].Size, CatalogueTypes()[i].Size) << CatalogueTypes()[i].Name;
    }
}

TEST_F(SQLiteCatalogue, ReadsEveryTableByItsNameAndLeavesItIntact) {
    TDatabase &Db = Session.OpenDatabase(QStringLiteral("cat"));
    for (const QString &Table : CatalogueTableNames())
        EXPECT_FALSE(Db.FieldDefs(Table).empty()) << Table.toStdString();
    // Lookups must reach the right table and columns even when their names hold a blank or
    // non-ASCII letters.
    const TFieldDefs Blank = Db.FieldDefs(QStringLiteral("with blank"));
    ASSERT_EQ(Blank.size(), 1u);
    EXPECT_EQ(Blank[0].Name, QStringLiteral("first name"));
    EXPECT_EQ(Db.FieldDefs(QStringLiteral("Größe"))[0].Name, QStringLiteral("Maß"));
    EXPECT_EQ(Db.FieldDefs(QStringLiteral("T")).size(), 2u); // as SQLite's SQL reads names
    EXPECT_EQ(Db.TableNames(), CatalogueTableNames());
    // Listing and reading every table must not have dropped or changed anything: the same names
    // remain and t keeps its three rows.
    EXPECT_EQ(RowsOfT(), 3);
}

TEST_F(SQLiteCatalogue, ReadsValueListsOfTwoColumnsOrMore) {
    const QSqlDatabase Db = Session.OpenDatabase(QStringLiteral("cat")).Handle();
    // Each case starts from lists holding "kept" to show that ReadValueList appends rather than
    // replaces. The first column gives the value and the second the caption, and further columns
    // are ignored. A NULL caption becomes empty, while a single column or failing SQL adds
    // nothing.
    const struct {
        const char *SQL;
        QStringList Values, Captions;
    } Cases[] = {
        {"SELECT id, name FROM t ORDER BY id", {"1", "2", "3"}, {"one", "two", "three"}},
        {"SELECT name, id, 'x' FROM t WHERE id = 2", {"two"}, {"2"}},
        {"SELECT id, NULL FROM t WHERE id = 1", {"1"}, {""}},
        {"SELECT id, name FROM t WHERE id > 9", {}, {}},
        {"SELECT name FROM t", {}, {}},
        {"SELECT nothing FROM nowhere", {}, {}},
    };
    for (const auto &C : Cases) {
        QStringList Values{QStringLiteral("kept")}, Captions{QStringLiteral("kept")};
        ReadValueList(Db, QString::fromUtf8(C.SQL), Values, Captions);
        EXPECT_EQ(Values, QStringList{QStringLiteral("kept")} + C.Values) << C.SQL;
        EXPECT_EQ(Captions, QStringList{QStringLiteral("kept")} + C.Captions) << C.SQL;
    }
}

TEST_F(SQLiteCatalogue, MissingTableRaisesNamingIt) {
    TDatabase &Db = Session.OpenDatabase(QStringLiteral("cat"));
    // The names include an empty one, one with a quote and an SQL comment, and SQLite's schema
    // tables in two spellings. Each must raise with the name in single quotes, and t must still
    // hold its three rows afterwards.
    for (const QString &Name : {QStringLiteral("nope"), QStringLiteral("a"), QStringLiteral(""),
                                QStringLiteral("t\"; --"), QStringLiteral("sqlite_master"),
                                QStringLiteral("SQLITE_schema")}) {
        try {
            Db.FieldDefs(Name);
            ADD_FAILURE() << Name.toStdString();
        } catch (const EDatabaseError &E) {
            EXPECT_TRUE(E.Message().contains(u'\'' + Name + u'\'')) << E.Message().toStdString();
        }
    }
    EXPECT_EQ(RowsOfT(), 3);
}

TEST_F(SQLiteCatalogue, SessionKeepsAliasesInOrder) {
    // Adding CAT while cat exists replaces it in place. Names compare without case, and the new
    // spelling keeps the first position ahead of b and a, which stay in the order they were added.
    Session.AddAlias(QStringLiteral("b"), QStringLiteral("QSQLITE"), {});
    Session.AddAlias(QStringLiteral("a"), QStringLiteral("QSQLITE"), {});
    Session.AddAlias(QStringLiteral("CAT"), QStringLiteral("QSQLITE"),
                     {QStringLiteral("Database=") + FileName});
    // GetAliasNames replaces the list's content, so "stale" must be gone.
    QStringList Names{QStringLiteral("stale")};
    Session.GetAliasNames(Names);
    EXPECT_EQ(Names,
              (QStringList{QStringLiteral("CAT"), QStringLiteral("b"), QStringLiteral("a")}));
    EXPECT_TRUE(Session.IsAlias(QStringLiteral("Cat")));
    Session.DeleteAlias(QStringLiteral("b"));
    Session.GetAliasNames(Names);
    EXPECT_EQ(Names, (QStringList{QStringLiteral("CAT"), QStringLiteral("a")}));
    EXPECT_THROW(Session.OpenDatabase(QStringLiteral("b")), EDatabaseError);
}

TEST_F(SQLiteCatalogue, DatabaseObjectsComeWithOpeningAndLeaveNoConnection) {
    // FindDatabase returns null until the alias has been opened, then the same object OpenDatabase
    // returned. A closed database reopens when asked for its tables. A second session's connection
    // goes when that session is destroyed, and deleting the alias takes its connection too.
    const int Before = QSqlDatabase::connectionNames().size();
    EXPECT_EQ(Session.FindDatabase(QStringLiteral("cat")), nullptr);
    TDatabase &Db = Session.OpenDatabase(QStringLiteral("cat"));
    EXPECT_EQ(Session.FindDatabase(QStringLiteral("cat")), &Db);
    EXPECT_TRUE(Db.Connected());
    EXPECT_EQ(QSqlDatabase::connectionNames().size(), Before + 1);
    Db.Close();
    EXPECT_FALSE(Db.Connected());
    EXPECT_EQ(QSqlDatabase::connectionNames().size(), Before);
    EXPECT_EQ(Db.TableNames().size(), CatalogueTableNames().size()); // opens on use
    {
        TSession Other;
        Other.AddAlias(QStringLiteral("x"), QStringLiteral("QSQLITE"),
                       {QStringLiteral("Database=") + FileName});
        Other.OpenDatabase(QStringLiteral("x"));
        EXPECT_EQ(QSqlDatabase::connectionNames().size(), Before + 2);
    }
    EXPECT_EQ(QSqlDatabase::connectionNames().size(), Before + 1);
    Session.DeleteAlias(QStringLiteral("cat"));
    EXPECT_EQ(QSqlDatabase::connectionNames().size(), Before);
}

TEST(Session, UnknownAliasRaisesNamingIt) {
    TSession Session;
    try {
        Session.OpenDatabase(QStringLiteral("ghost"));
        FAIL();
    } catch (const EDatabaseError &E) {
        EXPECT_EQ(E.Message(), QStringLiteral("Unknown alias \"ghost\""));
    }
}

TEST(Session, DefaultSessionIsOne) {
    // Session() returns one shared object on every call.
    EXPECT_EQ(&zv::Session(), &zv::Session());
}

// A connection that cannot open names itself, its driver and database, never the password.
TEST(SQLConnection, FailureNamesConnectionDriverAndDatabase) {
    QTemporaryDir Dir;
    TSQLConnection Connection;
    Connection.SetName(QStringLiteral("Conn1"));
    Connection.SetDriverName(QStringLiteral("QSQLITE"));
    // The path lies in a folder that does not exist, so SQLite cannot open it. The message must
    // start with the connection name, the driver and the path, followed by ": " and the driver's
    // own text. It must leave out the Password parameter's value, and the failed open must leave
    // no Qt connection registered.
    const QString Missing = Dir.filePath(QStringLiteral("no/such/folder/x.db"));
    Connection.SetParams(
        {QStringLiteral("Database=") + Missing, QStringLiteral("Password=s3cr3t-pw")});
    const int Before = QSqlDatabase::connectionNames().size();
    try {
        Connection.Open();
        FAIL();
    } catch (const EDatabaseError &E) {
        EXPECT_TRUE(E.Message().startsWith(
            QStringLiteral("Cannot open connection \"Conn1\" (driver QSQLITE, database \"") +
            Missing + "\"): "))
            << E.Message().toStdString();
        EXPECT_FALSE(E.Message().contains(QStringLiteral("s3cr3t-pw")));
    }
    EXPECT_FALSE(Connection.Connected());
    EXPECT_EQ(QSqlDatabase::connectionNames().size(), Before);
}

TEST(SQLConnection, UnknownDriverRaisesNamingTheDrivers) {
    TSQLConnection Connection;
    Connection.SetDriverName(QStringLiteral("QNOPE"));
    try {
        // Calling Handle() alone, without Open, is enough to raise for an unknown driver. The
        // message lists the available drivers, which must include QSQLITE.
        Connection.Handle();
        FAIL();
    } catch (const EDatabaseError &E) {
        EXPECT_TRUE(E.Message().contains(QStringLiteral("\"QNOPE\""))) << E.Message().toStdString();
        EXPECT_TRUE(E.Message().contains(QStringLiteral("QSQLITE"))) << E.Message().toStdString();
    }
}

TEST(SQLConnection, OpensOnFirstUseAndClosesOnChange) {
    QTemporaryDir Dir;
    const QString FileName = Dir.filePath(QStringLiteral("c.db"));
    MakeSqliteCatalogue(FileName);
    const int Before = QSqlDatabase::connectionNames().size();
    {
        TSQLConnection Connection;
        Connection.SetDriverName(QStringLiteral("QSQLITE"));
        Connection.SetParams({QStringLiteral("Database=") + FileName});
        // The connection opens on the first call that needs it, here TableNames, and SetParams
        // closes it again. SetConnected(true) then opens other.db, which holds no tables. Leaving
        // the block must unregister the connection.
        EXPECT_FALSE(Connection.Connected());
        EXPECT_EQ(Connection.TableNames(), CatalogueTableNames());
        EXPECT_TRUE(Connection.Connected());
        Connection.SetParams({QStringLiteral("Database=") + Dir.filePath("other.db")});
        EXPECT_FALSE(Connection.Connected());
        Connection.SetConnected(true);
        EXPECT_TRUE(Connection.TableNames().isEmpty());
    }
    EXPECT_EQ(QSqlDatabase::connectionNames().size(), Before);
}

TEST(Catalogue, OtherDriversRaiseNamingTheDriver) {
    const QString Name = QStringLiteral("catalogue-other-driver");
    {
        // The block ends Db's handle before removeDatabase, because Qt warns when a connection is
        // removed while a handle to it still exists. Both catalogue readers must refuse a driver
        // they have no reader for.
        const QSqlDatabase Db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), Name);
        EXPECT_THROW(CatalogueTables(Db), EDatabaseError);
        try {
            CatalogueFields(Db, QStringLiteral("t"));
            FAIL();
        } catch (const EDatabaseError &E) {
            EXPECT_EQ(E.Message(), QStringLiteral("The driver \"QMYSQL\" has no catalogue reader"));
        }
    }
    QSqlDatabase::removeDatabase(Name);
}

} // namespace

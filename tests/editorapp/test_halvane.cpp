// The shipped SQLite gate through the gate component, on databases made by SQL scripts.
#include "common/sqlitedbinfo.h"
#include "editorapp/YDBGate.h"
#include "modeleditor/ydmdlgfixture.h"
#include "testutil.h"

#include <QCryptographicHash>
#include <QTemporaryDir>

using namespace zv;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file never hashes equal to
// an existing one.
QByteArray FileHash(const QString &FileName) {
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(File.readAll(), QCryptographicHash::Sha256);
}

class ShippedGate : public ::testing::Test {
protected:
    // Builds the sample database from its script, plus a table whose name holds a quote and whose
    // column holds a space, and a view. It then points the gate at the shipped library and at the
    // file. LoadInfo only records the settings; the first query connects.
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        QStringList Script = ScriptStatements(QStringLiteral(ZV_SAMPLES "/shop.sql"));
        Script << QStringLiteral("CREATE TABLE \"Odd \"\"Name\" (ID INTEGER, \"Na me\" CHAR(3))")
               << QStringLiteral("CREATE VIEW Teas AS SELECT ID, NAME FROM Products");
        CreateDatabase(File, Script);
        Gate.SetDLLPath(QStringLiteral(ZV_GATE));
        QStringList Info{QStringLiteral("Database=") + File};
        Gate.LoadInfo(Info);
    }

    // Formats each field as "name type size" and joins them with '|'. A table the gate does not
    // know gives an empty string.
    QString Fields(const QString &Table) {
        QStringList Lines;
        const TDBFieldList &List = Gate.GetFieldList(Table);
        for (int i = 0; i < List.Count(); ++i)
            Lines << QStringLiteral("%1 %2 %3")
                         .arg(List.GetItem(i)->FieldName, FldTypeToStr(List.GetItem(i)->FieldType))
                         .arg(List.GetItem(i)->FieldSize);
        return Lines.join(u'|');
    }

    QTemporaryDir Dir;
    // Dir is declared before File, so it is already constructed when this initialiser calls
    // filePath.
    QString File = Dir.filePath(QStringLiteral("shop.db"));
    TYDBGate Gate;
};

} // namespace

TEST_F(ShippedGate, ListsDatabasesTablesAndViews) {
    QStringList Names;
    Gate.GetDatabaseNames(Names);
    EXPECT_EQ(Names, QStringList{QStringLiteral("main")});
    EXPECT_EQ(Gate.CurrentDBName(), QStringLiteral("main"));
    QStringList Tables;
    Gate.GetTableNames(Tables);
    // The expected list is in alphabetical order. It includes the view, and the doubled quote in
    // the SQL name appears as a single quote.
    EXPECT_EQ(Tables.join(u','),
              QStringLiteral("Categories,Customers,Employees,Odd \"Name,OrderItems,Orders,"
                             "Products,Shippers,Suppliers,Teas"));
}

TEST_F(ShippedGate, DescribesFieldsWithTypesAndSizes) {
    const struct {
        const char *Table;
        const char *Fields;
    } Cases[] = {
        {"Products", "ID ftInteger 0|NAME ftString 60|CATEGORY_ID ftInteger 0|"
                     "SUPPLIER_ID ftInteger 0|PRICE ftBCD 2|IN_STOCK ftInteger 0"},
        {"Customers", "ID ftInteger 0|NAME ftString 60|CITY ftString 40|COUNTRY ftString 40|"
                      "SINCE ftDate 0"},
        {"Odd \"Name", "ID ftInteger 0|Na me ftFixedChar 3"},
        {"Teas", "ID ftInteger 0|NAME ftString 60"},
        {"Missing", ""},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Table);
        EXPECT_EQ(Fields(QString::fromUtf8(Case.Table)), QString::fromUtf8(Case.Fields));
    }
}

// The same mapping as the adapters: SQLite's affinity rules for the names it does not know.
TEST_F(ShippedGate, KnowsEveryCommonDeclaredType) {
    const struct {
        const char *Declared;
        const char *Field;
    } Cases[] = {
        {"NVARCHAR(20)", "ftString 20"},
        {"BOOL", "ftBoolean 0"},
        {"TINYINT", "ftInteger 0"},
        {"INT8", "ftLargeint 0"},
        {"CLOB", "ftMemo 0"},
        {"VARCHAR2(12)", "ftString 12"},
        {"NCHAR(4)", "ftString 4"},
        {"DOUBLE PRECISION", "ftFloat 0"},
        {"MEDIUMINT", "ftInteger 0"},
        {"", "ftString 0"},
        {"NUMERIC(10,2)", "ftBCD 2"},
        {"CHAR(3)", "ftFixedChar 3"},
    };
    QStringList Columns, Expected;
    for (const auto &Case : Cases) {
        // Each column is named after the count of columns before it, c0, c1 and so on, so Columns
        // and Expected stay paired by index.
        Columns << QStringLiteral("c%1 %2").arg(Columns.size()).arg(Case.Declared);
        Expected << QStringLiteral("c%1 %2").arg(Expected.size()).arg(Case.Field);
    }
    const QString Types = Dir.filePath(QStringLiteral("types.db"));
    // A fresh file holds one table with a column for each declared type, including a column with
    // no type at all.
    CreateDatabase(Types, {"CREATE TABLE t (" + Columns.join(u',') + ")"});
    QStringList Info{QStringLiteral("Database=") + Types};
    // Loading a new Database= setting switches the gate to the types file.
    Gate.LoadInfo(Info);
    // Comparing split lists makes a mismatch report the single column that differs.
    EXPECT_EQ(Fields(QStringLiteral("t")).split(u'|'), Expected);
}

TEST_F(ShippedGate, ListsForeignKeysAsLinks) {
    QStringList Links;
    Gate.GetLinkList(Links);
    // Sorted so that the checks do not depend on the order in which the gate reports keys. Each
    // link reads "child-parent:childfield=parentfield".
    Links.sort();
    EXPECT_EQ(Links.size(), 7);
    EXPECT_TRUE(Links.contains(QStringLiteral("Products-Categories:CATEGORY_ID=ID")));
    EXPECT_TRUE(Links.contains(QStringLiteral("OrderItems-Orders:ORDER_ID=ID")));
}

TEST_F(ShippedGate, RunsValueListsAndNeverWrites) {
    QStringList Values, Captions;
    // The query's first column fills Values and its second column fills Captions, row by row.
    Gate.RunQuery(QStringLiteral("SELECT ID, NAME FROM Categories ORDER BY ID"), Values, Captions);
    EXPECT_EQ(Values.join(u','), QStringLiteral("1,2,3"));
    EXPECT_EQ(Captions.join(u','), QStringLiteral("Tea,Coffee,Cups"));

    const QByteArray Before = FileHash(File);
    // Each statement that would change the database must yield no rows.
    for (const char *Statement :
         {"DELETE FROM Categories", "INSERT INTO Categories VALUES (9, 'x', NULL)",
          "DROP TABLE Shippers"}) {
        SCOPED_TRACE(Statement);
        Gate.RunQuery(QString::fromUtf8(Statement), Values, Captions);
        EXPECT_TRUE(Values.isEmpty());
    }
    // The connection is closed before hashing, so the file on disk is compared as the gate left
    // it.
    Gate.Disconnect();
    EXPECT_EQ(FileHash(File), Before);
}

TEST_F(ShippedGate, KeepsItsSettingsAndConnectsOnlyWhenAsked) {
    EXPECT_FALSE(Gate.Connected());
    QStringList Info;
    Gate.SaveInfo(Info);
    // SaveInfo writes back the setting loaded in SetUp, even though nothing has connected yet.
    EXPECT_EQ(Info, QStringList{QStringLiteral("Database=") + File});
    QStringList None;
    // Loading an empty list keeps the previous database setting rather than clearing it.
    Gate.LoadInfo(None);
    Gate.SaveInfo(Info);
    EXPECT_EQ(Info, QStringList{QStringLiteral("Database=") + File});
    Gate.Connect();
    EXPECT_TRUE(Gate.Connected());

    QStringList Other{QStringLiteral("Database=") + Dir.filePath(QStringLiteral("none.db"))};
    // Loading a different database drops the open connection.
    Gate.LoadInfo(Other);
    EXPECT_FALSE(Gate.Connected());
    QStringList Tables;
    Gate.GetTableNames(Tables);
    // Asking for tables from a file that does not exist gives an empty list, and the check below
    // shows that the file is not created.
    EXPECT_TRUE(Tables.isEmpty());
    EXPECT_FALSE(QFile::exists(Dir.filePath(QStringLiteral("none.db"))));
}

TEST_F(ShippedGate, ItsConnectionDialogChoosesTheDatabaseFile) {
    TScriptedUIServices Services;
    const QString Copy = Dir.filePath(QStringLiteral("copy.db"));
    ASSERT_TRUE(QFile::copy(File, Copy));
    Gate.Connect();
    const struct {
        QString Chosen; // empty: the chooser is cancelled
        QString Database;
        // Whether the gate is still connected after the dialog closes.
        bool Connected;
    } Cases[] = {
        {QString(), File, true},
        {Copy, Copy, false},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Chosen.toStdString());
        Services.OpenName = Case.Chosen;
        Gate.ConnectDialog(nullptr);
        EXPECT_EQ(Gate.Connected(), Case.Connected);
        QStringList Info;
        Gate.SaveInfo(Info);
        EXPECT_EQ(Info, QStringList{QStringLiteral("Database=") + Case.Database});
    }
    Gate.Connect();
    QStringList Tables;
    Gate.GetTableNames(Tables);
    // Reconnecting opens the copy, which holds the same ten tables and views as the original.
    EXPECT_EQ(Tables.size(), 10);
}

// SQL dialect settings and the SQL text of tables, fields, values and links.
#include "datamodel/ydbstruc.h"

#include "modelfixture.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <functional>

using namespace zv;

namespace {

// Fixture with one-call access to the SQL dialect settings and data-model options of the inherited
// Model, so a case can change how the model writes SQL before it reads any text.
class TSQLTextTest : public TModelTest {
protected:
    TSQLFormats &Formats() { return *Model.SQLFormats(); }
    TDMOptions &Options() { return *Model.DMOptions(); }
};

// Runs Action and returns the Message() of the first exception of type E it throws. An exception
// of any other type escapes and fails the test on its own. When nothing is thrown, a marker text
// comes back, so an EXPECT_EQ against the expected message fails visibly instead of passing.
template <class E, class F> QString ErrorOf(F &&Action) {
    try {
        Action();
    } catch (const E &Error) {
        return Error.Message();
    }
    return QStringLiteral("no exception");
}

} // namespace

// ---- tables ----

TEST(TSQLTableTextTest, FromAndWhere) {
    using TSetup = std::function<void(TYCustomDBStructure &, TDSTable &)>;
    // Name serves as both the table name and the display name. From is the expected FromExpr and
    // Where the expected WhereExpr, which is the alias when there is one. When no alias is set,
    // the alias is derived from the name with blanks as underscores, as in "Order Details" to
    // "Order_Details". When the alias equals the name, only the name is written.
    const struct {
        const char *Case;
        const char *Name;
        TSetup Setup;
        const char *From;
        const char *Where;
    } Cases[] = {
        {"alias", "Orders", [](auto &, auto &T) { T.SetTableAlias("O"); }, "Orders O", "O"},
        {"alias equal to the name", "Orders", [](auto &, auto &) {}, "Orders", "Orders"},
        {"AS in FROM", "Orders",
         [](auto &M, auto &T) {
             // With UseAsInFrom the alias is introduced by AS, giving "Orders AS O"; WhereExpr
             // still gives the bare alias.
             T.SetTableAlias("O");
             M.SQLFormats()->SetUseAsInFrom(true);
         },
         "Orders AS O", "O"},
        {"hints", "Orders",
         [](auto &, auto &T) {
             // Hints follow the alias after WITH, and only FromExpr carries them.
             T.SetTableAlias("O");
             T.SetTableHints("NOLOCK");
         },
         "Orders O WITH NOLOCK", "O"},
        {"quoted in the quote symbols", "Order Details",
         [](auto &M, auto &T) {
             // A quoted name is wrapped in the model's quote symbols; the alias derived from it
             // stays unquoted.
             T.SetQuoted(true);
             M.SQLFormats()->SetQuoteSymbol1(u'[');
             M.SQLFormats()->SetQuoteSymbol2(u']');
         },
         "[Order Details] Order_Details", "Order_Details"},
        {"quoted already", "\"Order Details\"",
         [](auto &M, auto &T) {
             // A name already in double quotes is written as it stands, not wrapped again in the
             // brackets.
             T.SetQuoted(true);
             T.SetTableAlias("OD");
             M.SQLFormats()->SetQuoteSymbol1(u'[');
             M.SQLFormats()->SetQuoteSymbol2(u']');
         },
         "\"Order Details\" OD", "OD"},
        {"closing quote symbol doubled", "Odd]Name",
         [](auto &M, auto &T) {
             // A closing quote symbol inside the name is doubled: "Odd]Name" becomes
             // "[Odd]]Name]".
             T.SetQuoted(true);
             T.SetTableAlias("X");
             M.SQLFormats()->SetQuoteSymbol1(u'[');
             M.SQLFormats()->SetQuoteSymbol2(u']');
         },
         "[Odd]]Name] X", "X"},
        {"other database", "Orders",
         [](auto &M, auto &T) {
             // With MultiDB on and a database other than the default, the name is qualified as
             // database.owner.table. That full form then also serves as WhereExpr, because the
             // derived alias equals the name.
             M.DMOptions()->SetMultiDB(true);
             M.DMOptions()->SetDefaultDatabase("Main");
             M.DMOptions()->SetDefaultDBOwner("dbo");
             T.SetDatabaseName("Sales");
         },
         "Sales.dbo.Orders", "Sales.dbo.Orders"},
        {"other database, quoted, alias", "Order Details",
         [](auto &M, auto &T) {
             // No quote symbols are set here, so the quoted part uses the default double quotes,
             // while the alias stays Order_Details.
             M.DMOptions()->SetMultiDB(true);
             M.DMOptions()->SetDefaultDatabase("Main");
             M.DMOptions()->SetDefaultDBOwner("dbo");
             T.SetDatabaseName("Sales");
             T.SetQuoted(true);
         },
         "Sales.dbo.\"Order Details\" Order_Details", "Order_Details"},
        {"default database", "Orders",
         [](auto &M, auto &T) {
             // A database equal to the default adds no qualification.
             M.DMOptions()->SetMultiDB(true);
             M.DMOptions()->SetDefaultDatabase("Main");
             T.SetDatabaseName("Main");
         },
         "Orders", "Orders"},
        {"default database, other case", "Orders",
         [](auto &M, auto &T) {
             // The database is compared with the default case-sensitively, so "MAIN" is qualified.
             // With no owner set, the owner slot stays empty, giving "MAIN..Orders".
             M.DMOptions()->SetMultiDB(true);
             M.DMOptions()->SetDefaultDatabase("Main");
             T.SetDatabaseName("MAIN");
         },
         "MAIN..Orders", "MAIN..Orders"},
        {"no database", "Orders",
         [](auto &M, auto &) {
             // A table with no database name gets no prefix, even under MultiDB.
             M.DMOptions()->SetMultiDB(true);
             M.DMOptions()->SetDefaultDatabase("Main");
         },
         "Orders", "Orders"},
        {"one database only", "Orders", [](auto &, auto &T) { T.SetDatabaseName("Sales"); },
         "Orders", "Orders"},
    };
    // A fresh model for each case keeps one case's settings out of the next.
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Case);
        TYDBStructure Model;
        // AddTable returns the new table's index, which Items turns into the table.
        TDSTable *Table = Model.Tables()->Items(Model.AddTable(Case.Name, Case.Name));
        Case.Setup(Model, *Table);
        EXPECT_EQ(Table->FromExpr(), Case.From);
        EXPECT_EQ(Table->WhereExpr(), Case.Where);
    }
}

// DB, OWNER and TABLE in the pattern are replaced only in upper case, so a lower-case pattern is
// returned as written. An empty pattern gives the bare table text. Each occurrence is replaced, so
// "DBDB" with database x gives "xx". Text that has been inserted is not searched again, so
// "SALESOWNERS" keeps its OWNER.
TEST_F(TSQLTextTest, FullTableNamePattern) {
    const struct {
        const char *Pattern;
        const char *Database;
        const char *Owner;
        const char *Expected;
    } Cases[] = {
        {"DB.OWNER.TABLE", "D", "O", "D.O.T"},
        {"DB.OWNER.TABLE", "D", "", "D..T"},
        {"", "D", "O", "T"},
        {"[DB].[OWNER].[TABLE]", "D", "O", "[D].[O].[T]"},
        {"TABLE@DB", "D", "O", "T@D"},
        {"db.owner.table", "D", "O", "db.owner.table"},
        // Inserted names are not searched again.
        {"DB.OWNER.TABLE", "SALESOWNERS", "TABLEOWNER", "SALESOWNERS.TABLEOWNER.T"},
        {"DBDB", "x", "", "xx"},
    };
    // One table serves every case, so each case sets the pattern, the database and the owner
    // afresh.
    TDSTable *Table = AddTable("T");
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Pattern);
        Formats().SetFullTableName(Case.Pattern);
        Table->SetDatabaseName(Case.Database);
        Options().SetDefaultDBOwner(Case.Owner);
        EXPECT_EQ(Table->GetFullSQLExpr("T"), Case.Expected);
    }
    // A table of no model still yields the three-part form with an empty database and owner:
    // "..T".
    TDSTable Loose(nullptr);
    EXPECT_EQ(Loose.GetFullSQLExpr("T"), "..T");
}

// ---- fields ----

TEST_F(TSQLTextTest, FieldText) {
    // Orders has the alias O and T keeps its own name as alias. Loose has no table and Virtual is
    // an expression field, so each row covers one way a field is written.
    TDSTable *Orders = AddTable("Orders");
    Orders->SetTableAlias("O");
    TDSTable *T = AddTable("T");
    TDSField *ShipName = AddField("Ship Name", Orders);
    TDSField *City = AddField("City", Orders);
    TDSField *Odd = AddField("a\"b", Orders);
    Odd->SetQuoted(true);
    TDSField *Plain = AddField("a", T);
    TDSField *Loose = AddField("X", nullptr);
    TDSField *Virtual = AddVirtualField("o.Price * T.Qty");

    // SQLExpr, NormalSQLExpr, FilterSQLExpr, GroupByFields.
    const auto Texts = [](const TDSField *F) {
        // The four texts differ as follows. SQLExpr quotes only a name with a blank or a Quoted
        // flag, using the model's symbols. NormalSQLExpr always uses double quotes, whatever the
        // symbols. FilterSQLExpr drops the table prefix. GroupByFields of an expression lists its
        // column references joined by commas.
        return QStringList{F->SQLExpr(), F->NormalSQLExpr(), F->FilterSQLExpr(),
                           F->GroupByFields()};
    };
    // Default holds the texts under the default double quotes, Brackets those after switching to [
    // and ]. Under double quotes an inner quote is doubled ("a""b"); under brackets it is kept
    // single.
    const struct {
        TDSField *Field;
        QStringList Default;
        QStringList Brackets;
    } Cases[] = {
        {ShipName,
         {"O.\"Ship Name\"", "O.\"Ship Name\"", "\"Ship Name\"", "O.\"Ship Name\""},
         {"O.[Ship Name]", "O.\"Ship Name\"", "[Ship Name]", "O.[Ship Name]"}},
        {City,
         {"O.City", "O.\"City\"", "City", "O.City"},
         {"O.City", "O.\"City\"", "City", "O.City"}},
        {Odd,
         {"O.\"a\"\"b\"", "O.\"a\"\"b\"", "\"a\"\"b\"", "O.\"a\"\"b\""},
         {"O.[a\"b]", "O.\"a\"\"b\"", "[a\"b]", "O.[a\"b]"}},
        {Plain, {"T.a", "T.\"a\"", "a", "T.a"}, {"T.a", "T.\"a\"", "a", "T.a"}},
        {Loose, {"X", "\"X\"", "X", "X"}, {"X", "\"X\"", "X", "X"}},
        {Virtual,
         {"o.Price * T.Qty", "o.Price * T.Qty", "o.Price * T.Qty", "o.Price,T.Qty"},
         {"o.Price * T.Qty", "o.Price * T.Qty", "o.Price * T.Qty", "o.Price,T.Qty"}},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Field->FieldExpr().toStdString());
        EXPECT_EQ(Texts(Case.Field), Case.Default);
    }
    // The symbols change after the fields exist, and the second pass shows that every text follows
    // the change.
    Formats().SetQuoteSymbol1(u'[');
    Formats().SetQuoteSymbol2(u']');
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Field->FieldExpr().toStdString());
        EXPECT_EQ(Texts(Case.Field), Case.Brackets);
    }
}

// SetSQLExpr is refused for a data field with EYDBStructError and leaves its expression unchanged.
// For an expression field it rescans the tables, unless the text is the same.
TEST_F(TSQLTextTest, SQLExprOfAVirtualFieldRescans) {
    TDSTable *Orders = AddTable("Orders");
    TDSTable *Customers = AddTable("Customers");
    TDSField *Data = AddField("Total", Orders);
    EXPECT_EQ(ErrorOf<EYDBStructError>([&] { Data->SetSQLExpr("Orders.Total * 2"); }),
              "Can not assign expression to data field");
    try {
        Data->SetSQLExpr("x");
    } catch (const EYDBStructError &E) {
        // The code dbseAssignExpr identifies this refusal apart from the message text.
        EXPECT_EQ(E.ErrorCode(), dbseAssignExpr);
    }
    EXPECT_EQ(Data->FieldExpr(), "Total");

    TDSField *Virtual = AddVirtualField("Orders.Total * 2");
    EXPECT_EQ(TableNames(*Virtual->Tables()), QStringList({"Orders"}));
    // Table references are matched case-insensitively, and each reference adds an entry, so
    // Customers appears twice. DBFields and GroupByFields keep the spelling as written.
    Virtual->SetSQLExpr("Customers.Credit + customers.Limit");
    EXPECT_EQ(Virtual->FieldExpr(), "Customers.Credit + customers.Limit");
    EXPECT_EQ(TableNames(*Virtual->Tables()), QStringList({"Customers", "Customers"}));
    EXPECT_EQ(Virtual->DBFields(), QStringList({"Customers.Credit", "customers.Limit"}));
    EXPECT_EQ(Virtual->GroupByFields(), "Customers.Credit,customers.Limit");

    // The same text changes nothing.
    Virtual->Tables()->Add(Orders);
    // The identical text leaves the hand-added Orders in place, so no rescan ran. The different
    // text at the next call rebuilds the list from the expression alone.
    Virtual->SetSQLExpr("Customers.Credit + customers.Limit");
    EXPECT_EQ(TableNames(*Virtual->Tables()), QStringList({"Customers", "Customers", "Orders"}));
    Virtual->SetSQLExpr("Customers.Credit");
    EXPECT_EQ(TableNames(*Virtual->Tables()), QStringList({"Customers"}));

    // Deleting the table the old text named keeps the field.
    Model.DelTable(Model.Tables()->IndexOf(Orders));
    // After Orders is deleted, the field is still listed first and still names Customers.
    EXPECT_EQ(Model.Fields()->IndexOf(Virtual), 0);
    EXPECT_EQ(Virtual->Tables()->First(), Customers);
}

// ---- values ----

TEST_F(TSQLTextTest, ValueAsStringGivesOneLiteral) {
    using TSetup = std::function<void(TSQLFormats &)>;
    const TSetup Defaults = [](TSQLFormats &) {};
    const TSetup BoolUnquoted = [](TSQLFormats &F) { F.SetQuoteBool(false); };
    const TSetup DateUnquoted = [](TSQLFormats &F) { F.SetQuoteDate(false); };
    // Boolean literals unquoted and written as the given N and Y instead of false and true.
    const TSetup YesNo = [](TSQLFormats &F) {
        F.SetQuoteBool(false);
        F.SetFalseValue("N");
        F.SetTrueValue("Y");
    };
    // Messages of EConvertError; %1 is filled with the rejected value for each case.
    const QString NotANumber = "'%1' is not a valid number";
    const QString NotABoolean = "'%1' is not a valid Boolean value";
    // Strings are single-quoted with inner quotes doubled, and CR LF, backslashes and SQL-like
    // text are kept as plain content. A NUL character is refused. Numbers are trimmed and checked
    // against their type's range: Integer takes -2147483648 but not 2147483648, Smallint refuses
    // 32768 and Word refuses -1. Floats accept signs, exponents and a leading or trailing dot, but
    // not a comma or an overflow like 1e309.
    const struct {
        TFieldType Type;
        TSetup Setup;
        QString Value;
        // On success the expected literal, on failure the expected message; Fails chooses which.
        QString Expected; // the literal, or the message of the EConvertError
        // Booleans quoted by default become text ('true'). Unquoted, they take true, false, 1 or
        // 0, trimmed and in any case; with custom values, only those are taken. A Guid in an
        // unquoted type is checked as a number, and a date with quoting off must be numeric.
        bool Fails;
    } Cases[] = {
        {ftString, Defaults, "O'Brien", "'O''Brien'", false},
        {ftString, Defaults, "", "''", false},
        {ftString, Defaults, "a\r\nb", "'a\r\nb'", false},
        {ftString, Defaults, "C:\\", "'C:\\'", false},
        {ftWideString, Defaults, "x'; DROP TABLE t; --", "'x''; DROP TABLE t; --'", false},
        {ftMemo, Defaults, "1 OR 1=1", "'1 OR 1=1'", false},
        {ftInteger, Defaults, "42", "42", false},
        {ftInteger, Defaults, " -7 ", "-7", false},
        {ftFloat, Defaults, "+1.5e3", "+1.5e3", false},
        {ftFloat, Defaults, ".5", ".5", false},
        {ftFloat, Defaults, "5.", "5.", false},
        {ftInteger, Defaults, "1 OR 1=1", NotANumber.arg("1 OR 1=1"), true},
        {ftInteger, Defaults, "1;", NotANumber.arg("1;"), true},
        {ftInteger, Defaults, "", NotANumber.arg(""), true},
        {ftFloat, Defaults, "1,5", NotANumber.arg("1,5"), true},
        {ftFloat, Defaults, "1e", NotANumber.arg("1e"), true},
        {ftLargeint, Defaults, "0x10", NotANumber.arg("0x10"), true},
        {ftGuid, Defaults, "{A}", NotANumber.arg("{A}"), true},
        {ftBoolean, Defaults, "true", "'true'", false},
        {ftBoolean, BoolUnquoted, "TRUE", "true", false},
        {ftBoolean, BoolUnquoted, " false", "false", false},
        {ftBoolean, BoolUnquoted, "1", "1", false},
        {ftBoolean, BoolUnquoted, "0", "0", false},
        {ftBoolean, BoolUnquoted, "yes", NotABoolean.arg("yes"), true},
        {ftBoolean, BoolUnquoted, "1 OR 1=1", NotABoolean.arg("1 OR 1=1"), true},
        {ftBoolean, BoolUnquoted, "", NotABoolean.arg(""), true},
        {ftBoolean, YesNo, "y", "Y", false},
        {ftBoolean, YesNo, "true", NotABoolean.arg("true"), true},
        {ftDate, Defaults, "2024-01-31", "'2024-01-31'", false},
        {ftDate, DateUnquoted, "45322.5", "45322.5", false},
        {ftTimeStamp, DateUnquoted, "2024-01-31", NotANumber.arg("2024-01-31"), true},
        {ftString, Defaults, QString("a") + QChar(0) + "b", "A value must not hold a NUL character",
         true},
        {ftInteger, Defaults, "1e309", NotANumber.arg("1e309"), true},
        {ftInteger, Defaults, ".5", NotANumber.arg(".5"), true},
        {ftInteger, Defaults, "2147483648", NotANumber.arg("2147483648"), true},
        {ftInteger, Defaults, "-2147483648", "-2147483648", false},
        {ftSmallint, Defaults, "32768", NotANumber.arg("32768"), true},
        {ftWord, Defaults, "-1", NotANumber.arg("-1"), true},
        {ftLargeint, Defaults, "9223372036854775807", "9223372036854775807", false},
        {ftLargeint, Defaults, "9223372036854775808", NotANumber.arg("9223372036854775808"), true},
        {ftFloat, Defaults, "1e309", NotANumber.arg("1e309"), true},
        {ftBCD, Defaults, "1e400", NotANumber.arg("1e400"), true},
        {ftBCD, Defaults, "12.34", "12.34", false},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(testing::Message()
                     << FldTypeToStr(Case.Type).toStdString() << " " << Case.Value.toStdString());
        // A fresh model per case keeps the setup of one case from reaching the next.
        TYDBStructure Fresh;
        Case.Setup(*Fresh.SQLFormats());
        // The field is not put into Fresh's field list; its literals follow the formats of Fresh,
        // set just above.
        TDSField Field(&Fresh);
        Field.SetFieldType(Case.Type);
        if (Case.Fails)
            EXPECT_EQ(ErrorOf<EConvertError>([&] { Field.ValueAsString(Case.Value); }),
                      Case.Expected);
        else
            EXPECT_EQ(Field.ValueAsString(Case.Value), Case.Expected);
    }
}

// Each hostile value either becomes a literal that matches exactly the row holding that text,
// or is refused before any SQL exists.
TEST_F(TSQLTextTest, HostileValuesStayValues) {
    // The name keeps this connection apart from any other. The inner block lets every QSqlDatabase
    // and QSqlQuery handle go out of scope before removeDatabase, as Qt requires.
    const QString Connection = QStringLiteral("ydbstruc_sql_hostile");
    {
        // SQLite in memory: a real engine parses the generated conditions, with nothing left on
        // disk.
        QSqlDatabase Db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Connection);
        Db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(Db.open());
        const QStringList Hostile = {"1 OR 1=1", "x'; DROP TABLE t; --", "a\r\nb", "C:\\"};
        QSqlQuery Query(Db);
        ASSERT_TRUE(Query.exec("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, qty INTEGER, "
                               "flag BOOLEAN)"));
        // Rows are written with bound values, so the stored text is exact and does not depend on
        // the literals under check.
        ASSERT_TRUE(Query.prepare("INSERT INTO t (id, name, qty, flag) VALUES (?, ?, ?, ?)"));
        // "plain" gets id 1 and hostile value i gets id i+2.
        const QStringList Names = QStringList{"plain"} + Hostile;
        for (int i = 0; i < Names.size(); ++i) {
            Query.addBindValue(i + 1);
            Query.addBindValue(Names[i]);
            // qty equals the id. flag is i % 2, so only ids 2 and 4 hold 1.
            Query.addBindValue(i + 1);
            Query.addBindValue(i % 2);
            ASSERT_TRUE(Query.exec()) << Query.lastError().text().toStdString();
        }

        TDSTable *T = AddTable("t");
        TDSField *Name = AddField("name", T);
        TDSField *Qty = AddField("qty", T);
        Qty->SetFieldType(ftInteger);
        TDSField *Flag = AddField("flag", T);
        Flag->SetFieldType(ftBoolean);
        // Boolean literals come out bare, as true, so SQLite compares them with the stored 1 and
        // 0.
        Formats().SetQuoteBool(false);

        // Builds the SELECT by plain concatenation of the model's texts, as a caller would, and
        // returns the matching ids in row order.
        const auto Ids = [&](const QString &Where) {
            QSqlQuery Select(Db);
            const QString SQL = "SELECT id FROM " + T->FromExpr() + " WHERE " + Where;
            EXPECT_TRUE(Select.exec(SQL)) << Select.lastError().text().toStdString();
            QList<int> Found;
            while (Select.next())
                Found.append(Select.value(0).toInt());
            return Found;
        };
        for (int i = 0; i < Hostile.size(); ++i) {
            const QString &Value = Hostile[i];
            SCOPED_TRACE(Value.toStdString());
            // Equality must match exactly the row that holds the value, id i+2.
            EXPECT_EQ(Ids(Name->SQLExpr() + " = " + Name->ValueAsString(Value)), QList<int>{i + 2});
            // The inverse must match the other four of the five rows, so the literal neither
            // widened nor broke the condition.
            EXPECT_EQ(Ids(Name->SQLExpr() + " <> " + Name->ValueAsString(Value)).size(), 4);
            // The same hostile text is refused outright as an integer or a Boolean literal.
            EXPECT_THROW(Qty->ValueAsString(Value), EConvertError);
            EXPECT_THROW(Flag->ValueAsString(Value), EConvertError);
        }
        // The values that do get through still select as they should.
        EXPECT_EQ(Ids(Qty->SQLExpr() + " = " + Qty->ValueAsString(" 3 ")), QList<int>{3});
        // TRUE becomes true, which SQLite treats as 1, matching ids 2 and 4.
        EXPECT_EQ(Ids(Flag->SQLExpr() + " = " + Flag->ValueAsString("TRUE")), QList<int>({2, 4}));
        // All five rows are still there, so no injected statement ran.
        EXPECT_EQ(Ids("1 = 1").size(), 5);
    }
    QSqlDatabase::removeDatabase(Connection);
}

// ---- links ----

TEST_F(TSQLTextTest, LinkConditionForEveryTypeAndMode) {
    TDSTable *Orders = AddTable("Orders");
    Orders->SetTableAlias("O");
    TDSTable *Customers = AddTable("Customers");
    Customers->SetTableAlias("C");
    TDSLink *Link = AddLink(Orders, Customers);
    Link->SetFields1({"fld:CustomerID"});
    Link->SetFields2({"fld:ID"});
    // The standard condition is the same for every link type. The Oracle form marks the optional
    // side with (+): after the right operand for a left outer link, after the left one for a right
    // outer link, and not at all for inner or full links.
    const struct {
        TDSLinkType Type;
        const char *Standard;
        const char *Oracle;
    } Cases[] = {
        {ltInner, "(O.CustomerID=C.ID)", "(O.CustomerID=C.ID)"},
        {ltOuterLeft, "(O.CustomerID=C.ID)", "(O.CustomerID=C.ID (+) )"},
        {ltOuterRight, "(O.CustomerID=C.ID)", "(O.CustomerID (+) =C.ID)"},
        {ltOuterFull, "(O.CustomerID=C.ID)", "(O.CustomerID=C.ID)"},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Type);
        Link->SetLinkType(Case.Type);
        EXPECT_EQ(Link->SQLExpr(), Case.Standard);
        EXPECT_EQ(Link->OracleSQLExpr(), Case.Oracle);
        EXPECT_EQ(Link->GetSQLExpr(0), Case.Standard);
    }

    // Constants stay unqualified and unmarked; bare column names are columns.
    Link->SetFields1({"fld:CustomerID", "Region", "val:2"});
    Link->SetOperators({"=", "<>", "<"});
    Link->SetFields2({"fld:ID", "val:'EU'", "Rank"});
    Link->SetLinkType(ltOuterLeft);
    EXPECT_EQ(Link->SQLExpr(), "(O.CustomerID=C.ID) and (O.Region<>'EU') and (2<C.Rank)");
    EXPECT_EQ(Link->OracleSQLExpr(),
              "(O.CustomerID=C.ID (+) ) and (O.Region<>'EU') and (2<C.Rank (+) )");

    // With QuoteFields, every column is wrapped in the quote symbols, even a plain one, while
    // constants stay as they are.
    Link->SetQuoteFields(true);
    Formats().SetQuoteSymbol1(u'[');
    Formats().SetQuoteSymbol2(u']');
    Link->SetLinkType(ltInner);
    EXPECT_EQ(Link->SQLExpr(), "(O.[CustomerID]=C.[ID]) and (O.[Region]<>'EU') and (2<C.[Rank])");
    // The table's own quoting follows its Quoted flag.
    Customers->SetTableAlias("Customers");
    Customers->SetQuoted(true);
    Link->SetFields1({"ID"});
    Link->SetFields2({"ID"});
    EXPECT_EQ(Link->SQLExpr(), "(O.[ID]=[Customers].[ID])");

    // An empty Fields1 gives an empty condition, even though Fields2 still holds an entry.
    Link->SetFields1({});
    EXPECT_EQ(Link->SQLExpr(), "");
}

// When a list is shorter than Fields1, EListError names the first missing index. That holds for
// Fields2 with SQLExpr and for a non-empty but short operator list with OracleSQLExpr.
TEST_F(TSQLTextTest, ShortLinkListsRaiseListErrors) {
    TDSLink *Link = AddLink(AddTable("A"), AddTable("B"));
    Link->SetFields1({"x", "y"});
    Link->SetFields2({"x"});
    EXPECT_EQ(ErrorOf<EListError>([&] { Link->SQLExpr(); }), "List index out of bounds (1)");
    Link->SetFields2({"x", "y"});
    Link->SetOperators({"="});
    EXPECT_EQ(ErrorOf<EListError>([&] { Link->OracleSQLExpr(); }), "List index out of bounds (1)");
    // A link with no tables leaves the qualifier empty, giving ".x". With no operators set at all,
    // "=" is used instead of an error.
    TDSLink Loose;
    Loose.SetFields1({"x"});
    Loose.SetFields2({"val:1"});
    EXPECT_EQ(Loose.SQLExpr(), "(.x=1)");
}

// ---- settings ----

TEST(TSQLFormatsTest, AssignCopiesEverySetting) {
    // Every setting is moved off its default, so a setting that is not copied shows up as a
    // mismatch below.
    TSQLFormats Source;
    Source.SetDate("yyyy-mm-dd");
    Source.SetTime("hh:nn");
    Source.SetDateTime("yyyy-mm-dd hh:nn");
    Source.SetQuoteSymbol1(u'[');
    Source.SetQuoteSymbol2(u']');
    Source.SetFalseValue("N");
    Source.SetTrueValue("Y");
    Source.SetFullTableName("DB..TABLE");
    Source.SetQuotedTypes({ftString, ftGuid, ftDate});
    Source.SetUseOuterKeyword(false);
    Source.SetLowerFunc("LCASE");
    Source.SetWildcardChar(u'*');
    Source.SetUseAsInFrom(true);

    TYDBStructure Model;
    Model.SetSQLFormats(Source);
    const TSQLFormats &Copy = *Model.SQLFormats();
    EXPECT_EQ(Copy.Date(), "yyyy-mm-dd");
    EXPECT_EQ(Copy.Time(), "hh:nn");
    EXPECT_EQ(Copy.DateTime(), "yyyy-mm-dd hh:nn");
    EXPECT_EQ(Copy.QuoteSymbol1(), u'[');
    EXPECT_EQ(Copy.QuoteSymbol2(), u']');
    EXPECT_EQ(Copy.FalseValue(), "N");
    EXPECT_EQ(Copy.TrueValue(), "Y");
    EXPECT_EQ(Copy.FullTableName(), "DB..TABLE");
    EXPECT_EQ(Copy.QuotedTypes(), TQuotedTypes({ftString, ftGuid, ftDate}));
    // The model reports the same quoted types as the formats it was given.
    EXPECT_EQ(Model.QuotedTypes(), Copy.QuotedTypes());
    EXPECT_FALSE(Copy.UseOuterKeyword());
    EXPECT_EQ(Copy.LowerFunc(), "LCASE");
    EXPECT_EQ(Copy.WildcardChar(), u'*');
    EXPECT_TRUE(Copy.UseAsInFrom());

    // The options are copied with SetDMOptions in the same way: each value is moved off its
    // default and read back.
    TDMOptions Options;
    Options.SetMultiDB(true);
    Options.SetDefaultDatabase("Main");
    Options.SetDefaultDBOwner("dbo");
    Options.SetStoreDBInfo(false);
    Model.SetDMOptions(Options);
    EXPECT_TRUE(Model.DMOptions()->MultiDB());
    EXPECT_EQ(Model.DMOptions()->DefaultDatabase(), "Main");
    EXPECT_EQ(Model.DMOptions()->DefaultDBOwner(), "dbo");
    EXPECT_FALSE(Model.DMOptions()->StoreDBInfo());
}

// Both switches start on. Turning dates off removes every date-time type (the intersection with
// ZVDateTimeTypes is empty) but keeps strings, and turning Booleans off removes ftBoolean. Turning
// both back on restores exactly the default set.
TEST(TSQLFormatsTest, SwitchesMoveTheirTypes) {
    TSQLFormats Formats;
    EXPECT_TRUE(Formats.QuoteBool());
    EXPECT_TRUE(Formats.QuoteDate());
    Formats.SetQuoteDate(false);
    EXPECT_FALSE(Formats.QuoteDate());
    EXPECT_EQ(Formats.QuotedTypes() * ZVDateTimeTypes, TQuotedTypes());
    EXPECT_TRUE(Formats.QuotedTypes().Contains(ftString));
    Formats.SetQuoteBool(false);
    EXPECT_FALSE(Formats.QuotedTypes().Contains(ftBoolean));
    Formats.SetQuoteDate(true);
    Formats.SetQuoteBool(true);
    EXPECT_EQ(Formats.QuotedTypes(), TSQLFormats().QuotedTypes());
}

// Built SQL imported again: panel -> SQL -> ParseSQL -> panel gives the same SQL and, on
// SQLite and PostgreSQL, the same rows; the stored form of an import loads back to the same
// statement. The known limits stand as rows with their outcome.
#include "shopdb.h"
#include "sqlfixture.h"
#include "testutil.h"

#include "querybuilder/yquerpnl_qry.h"

#include "platform/strutils.h"
#include "utility/YDattime.h"
#include "utility/YStrings.h"

#include <functional>
#include <memory>

using namespace zv;

namespace {

// Adds a second panel, Copy, over the same model. Copy receives the SQL that Panel builds, so the
// import can be checked against the original.
class TRoundTripTest : public TShopPanelTest {
protected:
    // Both panels use SQL2 syntax, so Panel's statement and Copy's rebuilt one follow the same
    // rules and can be compared as text.
    void SetUp() override {
        Panel.SetSQLSyntax(ssSQL2);
        Copy.SetSQLSyntax(ssSQL2);
    }

    TShopPanel Copy{M};
};

// For each case the panel builds SQL, Copy imports and rebuilds it, and the texts must match
// unless the case marks a known limit. On SQLite, the rebuilt statement must return the same rows.
// Copy's stored form, loaded into a third panel, must also build the original SQL.
TEST_F(TRoundTripTest, BuiltStatementsImportToTheSameStatement) {
    TSqliteEngine Engine;
    // Fills the SQLite database with the shop data, so the row comparison below has rows to
    // compare.
    Engine.Fill();
    const struct {
        const char *Name;
        std::function<void()> Make;
        bool Same; // false: a known limit, the statement changes
    } Cases[] = {
        {"text with quotes", [&] { Cond(M.CustName, "Equal", QStringLiteral("O'Brien")); }, true},
        {"line break and backslash",
         [&] { Cond(M.CustName, "Equal", QStringLiteral("a\r\nb\\c")); }, true},
        {"contains", [&] { Cond(M.City, "Contains", QStringLiteral("ome")); }, true},
        {"numbers", [&] { Cond(M.Amount, "Between", QStringLiteral("1.5"), QStringLiteral("30")); },
         true},
        {"a date", [&] { Cond(M.OrderDate, "Equal", QStringLiteral("45323")); }, true},
        {"a list", [&] { Cond(M.CustName, "InList", QStringLiteral("Ann,\"O'Brien\"")); }, true},
        {"parameters",
         [&] {
             TSimpleCond *C = Cond(M.Amount, "GreaterThan", QStringLiteral("1"));
             // The condition's first value becomes a parameter instead of a literal, so the import
             // must recognize a parameter reference.
             C->SetValueIsParam(1, true);
         },
         true},
        {"brackets",
         [&] {
             // The root joins its rows with "any" and the inner bracket with "not all", so the
             // import must restore both link types and the nesting.
             Panel.Root()->SetLinkType(fltAny);
             Cond(M.City, "Equal", QStringLiteral("Rome"));
             TFilterBracket *B = Panel.Root()->AddNewBracket();
             B->SetLinkType(fltNotAll);
             Cond(M.Qty, "GreaterThan", QStringLiteral("2"), {}, B);
             Cond(M.Product, "StartsWith", QStringLiteral("P"), {}, B);
         },
         true},
        {"sorting",
         [&] {
             Fields().Add(QStringLiteral("@1"), {M.CustName}, QStringLiteral("Customer"));
             Fields()
                 .Add(QStringLiteral("@1"), {M.Amount}, QStringLiteral("Amount"))
                 ->SetSorting(stDescending);
         },
         true},
        {"limit: the caption of a column without alias and the case of functions are not "
         "imported",
         [&] {
             Fields().Add(QStringLiteral("@1"), {M.CustName}, QStringLiteral("Name"));
             Fields()
                 .Add(QStringLiteral("SUM(@1)"), {M.Amount}, QStringLiteral("Total"))
                 ->SetSorting(stDescending);
         },
         false},
        {"select * with order by",
         [&] {
             Fields()
                 .Add(QStringLiteral("@1"), {M.CustName}, QStringLiteral("Name"))
                 ->SetSorting(stAscending);
             Fields().SetJustSorting(true);
             Cond(M.CustName, "IsNull");
         },
         true},
        {"a case-insensitive operator",
         [&] {
             // A new operator with its own template is added to the model and attached to the
             // customer name field. It is flagged case-insensitive, so the import must map the
             // written SQL back to this operator.
             TDSOperator *Op = M.Model.Operators(
                 M.Model.AddOperator(QStringLiteral("SameText"), QStringLiteral("is like"),
                                     QStringLiteral("@f = '@1'"), QString(), {}));
             Op->SetCaseInsensative(true);
             M.CustName->AddOperator(Op);
             Panel.AddSimpleCond(Panel.Root(), M.CustName, Op, QStringLiteral("ann"), {});
         },
         true},
        // Last: the model's date format stays for the cases after.
        {"dates in the model's format",
         [&] {
             M.Model.SQLFormats()->SetDate(QStringLiteral("dd/mm/yyyy"));
             Cond(M.OrderDate, "Equal", QStringLiteral("45323"));
             Cond(M.OrderDate, "InList", QStringLiteral("45323,45355"));
         },
         true},
    };
    // Panel, Copy and the sort flag are shared by all cases, so conditions, fields, JustSorting
    // and the root's link type are reset first.
    for (const auto &Case : Cases) {
        Panel.ClearAll();
        Fields().Clear();
        Fields().SetJustSorting(false);
        Panel.Root()->SetLinkType(fltAll);
        Case.Make();
        const QStringList SQL = Build();
        // ParseSQL replaces Copy's conditions and fields with those read from the statement.
        Copy.ParseSQL(SQL);
        QStringList Again;
        bool Raised = false;
        // A rebuild that throws is turned into a one-line result carrying the message. The text
        // comparison then fails with the message in view, and the row check is skipped.
        try {
            Again = Copy.Build();
        } catch (const Exception &E) {
            Again = QStringList{QStringLiteral("raised: ") + E.Message()};
            Raised = true;
        }
        // For a known limit, Same is false and the text must differ. The rows are still compared
        // below.
        EXPECT_EQ(Again == SQL, Case.Same) << Case.Name << "\n"
                                           << SQL.join(u'\n').toStdString() << "\n--\n"
                                           << Again.join(u'\n').toStdString();
        // A statement that comes back selects the same rows, the known limits' included.
        if (!Raised) {
            EXPECT_EQ(Engine.Run(Again), Engine.Run(SQL)) << Case.Name;
        }
        // The import's stored form loads back to the same statement.
        QStringList Stored;
        Copy.SaveToStrings(Stored);
        // A fresh panel loads Copy's stored form. It can only be held to the original SQL where
        // the import reproduced it, so the check runs only for the Same cases.
        TShopPanel Loaded(M);
        Loaded.SetSQLSyntax(ssSQL2);
        Loaded.LoadFromStrings(Stored);
        if (Case.Same) {
            EXPECT_EQ(Loaded.Build(), SQL) << Case.Name;
        }
    }
}

// Whether a row of the bracket has the model's null field or operator: what the build refuses.
bool HasUnrecognizedRow(const TFilterBracket &Bracket, const TYCustomDBStructure &Model) {
    // Nested brackets are searched recursively. A simple condition counts when its field is the
    // model's null field or its operator is the model's null operator. Other row types are not
    // checked.
    for (int I = 0; I < Bracket.RowCount(); ++I) {
        const TFilterRow *Row = Bracket.GetRow(I);
        if (Row->RowType() == frtBracket) {
            if (HasUnrecognizedRow(static_cast<const TFilterBracket &>(*Row), Model))
                return true;
        } else if (Row->RowType() == frtSimpleCondition) {
            const auto *C = static_cast<const TSimpleCond *>(Row);
            if (C->Field() == Model.NullField() || C->DSOperator() == Model.NullOperator())
                return true;
        }
    }
    return false;
}

// Customers whose names the hostile values of the table below select.
const char *const MoreNames[] = {" Ann", "Ann ", "O''Brien", "50%", "500",  "a_b",
                                 "axb",  ":x",   "%",        "_",   "City", "Customers.City"};

// The same round trip on both engines, over every default operator and values that a careless
// import changes: quotes, wildcards, blanks, ":x", column names.
class TRoundTripRunTest : public TShopPanelTest {
public:
    // Runs once for the whole suite, so the engines and their data are shared by every test. Each
    // engine gets one more customer per entry of MoreNames, with ids continuing after the count in
    // Names and the city 'Oslo'.
    static void SetUpTestSuite() {
        Engines = ShopEngines();
        for (auto &E : Engines) {
            QSqlQuery Q(E->Db());
            int Id = Names.size();
            for (const char *Name : MoreNames) {
                ASSERT_TRUE(Q.prepare("INSERT INTO Customers VALUES (:id, :name, 'Oslo')"));
                Q.bindValue(":id", ++Id);
                Q.bindValue(":name", QString::fromUtf8(Name));
                ASSERT_TRUE(Q.exec()) << Q.lastError().text().toStdString();
            }
        }
    }
    // Releases the shared engines once the suite ends.
    static void TearDownTestSuite() { Engines.clear(); }

    // The model's SQL formats follow the engines. The customer ID's display name "ID" makes the
    // imported caption match the column, so SELECT writes no alias. Both panels select DISTINCT.
    TRoundTripRunTest() {
        SetEngineFormats(*M.Model.SQLFormats());
        // The default caption of an imported result field, and an alias SELECT leaves out.
        M.CustID->SetDisplayName("ID");
        Panel.SetSQLOptions({soSelectDistinct});
        Copy.SetSQLOptions({soSelectDistinct});
    }

    // The rows of the statement on the engine, the panel's parameters bound to Value.
    static QStringList Rows(TEngine &E, const QStringList &SQL, TQueryPanelCore &P,
                            const QString &Value) {
        // Every parameter of the panel is bound under its name prefixed with ":", and all of them
        // get the same Value.
        QList<QPair<QString, QVariant>> Params;
        for (int I = 0; I < P.QResult()->ParamCount(); ++I)
            Params.append({u':' + P.QResult()->Param(I)->ParamName(), Value});
        return E.Run(SQL, Params);
    }

    static TEngines Engines;
    TShopPanel Copy{M};
};

// Defines the static member declared in the fixture.
TEngines TRoundTripRunTest::Engines;

// Crosses each hostile value with every default operator on the customer name. Parameter cases are
// added, as are numeric, date and bracket cases on other fields. Each import must either rebuild
// the same SQL and select the same rows on every engine, or be refused with an unrecognized row.
TEST_F(TRoundTripRunTest, ImportedStatementsSelectTheSameRowsOrAreRefused) {
    const QStringList Values = {"O'Brien", "O''Brien", "'",    "50%", "%",    "a_b",
                                "_",       " Ann",     "Ann ", ":x",  "City", "Customers.City",
                                "back\\"};
    struct TCase {
        QString Name;
        std::function<void()> Make;
        QString Param = {}; // the value bound to the parameters
        // A like pattern as a parameter ("like :Param1") fits no template: its row is marked.
        bool Refused = false;
    };
    std::vector<TCase> Cases;
    const char *const OneValue[] = {"Equal",       "NotEqual",       "LessThan",   "LessOrEqual",
                                    "GreaterThan", "GreaterOrEqual", "StartsWith", "NotStartsWith",
                                    "Contains",    "NotContains"};
    // For each value: the ten one-value operators, the two list operators with the value and
    // "Ann", and both between forms with the value as both bounds and with "A" as the lower bound.
    // Three parameter forms follow.
    for (const QString &V : Values) {
        for (const char *Op : OneValue)
            Cases.push_back(
                {QString::fromLatin1(Op) + u' ' + V, [=, this] { Cond(M.CustName, Op, V); }});
        for (const char *Op : {"InList", "NotInList"})
            Cases.push_back({QString::fromLatin1(Op) + u' ' + V, [=, this] {
                                 // The list is written comma-separated, with '"' as the quote
                                 // character, so values holding commas or quotes survive.
                                 Cond(M.CustName, Op, DelimitedText({V, "Ann"}, u',', u'"'));
                             }});
        for (const char *Op : {"Between", "NotBetween"}) {
            Cases.push_back(
                {QString::fromLatin1(Op) + u' ' + V, [=, this] { Cond(M.CustName, Op, V, V); }});
            Cases.push_back(
                {QString::fromLatin1(Op) + " A " + V, [=, this] { Cond(M.CustName, Op, "A", V); }});
        }
        // The parameter cases bind V when the rows are fetched, and only Equal is expected to come
        // back. The other two are the pattern parameters.
        for (const char *Op : {"Equal", "Contains", "StartsWith"})
            Cases.push_back(
                {QString::fromLatin1(Op) + " parameter " + V,
                 [=, this] { Cond(M.CustName, Op, "unused")->SetValueIsParam(1, true); }, V,
                 QByteArray(Op) != "Equal"});
    }
    Cases.push_back({"IsNull", [&] { Cond(M.City, "IsNull"); }});
    // Operators whose names contain "Contains" or "Starts" are skipped for the numeric ID, leaving
    // the comparisons. Each of these is tried with 5 and with -1.
    for (const char *Op : OneValue) {
        if (QByteArray(Op).contains("Contains") || QByteArray(Op).contains("Starts"))
            continue;
        for (const char *V : {"5", "-1"})
            Cases.push_back({QString::fromLatin1(Op) + " number " + V,
                             [=, this] { Cond(M.CustID, Op, QString::fromLatin1(V)); }});
    }
    Cases.push_back({"Between numbers", [&] { Cond(M.CustID, "Between", "2", "5"); }});
    Cases.push_back({"NotInList numbers", [&] { Cond(M.CustID, "NotInList", "1,3"); }});
    Cases.push_back({"Equal date",
                     [&] { Cond(M.OrderDate, "Equal", ZvDateTimeToStr(EncodeDate(2024, 2, 1))); }});
    // A bracket linked with "none" holds two pattern conditions, next to an ID condition under a
    // root that is satisfied by any row.
    Cases.push_back({"brackets", [&] {
                         Panel.Root()->SetLinkType(fltAny);
                         TFilterBracket *B = Panel.Root()->AddNewBracket();
                         B->SetLinkType(fltNone);
                         Cond(M.CustName, "Contains", "'", {}, B);
                         Cond(M.CustName, "StartsWith", " ", {}, B);
                         Cond(M.CustID, "LessThan", "3");
                     }});
    // Each case starts from a cleared panel with a single "ID" result field. Its caption equals
    // the display name, so no alias enters the SQL.
    for (const TCase &Case : Cases) {
        Panel.ClearAll();
        Panel.Root()->SetLinkType(fltAll);
        Fields().Add("@1", {M.CustID}, "ID");
        Case.Make();
        const QStringList SQL = Build();
        Copy.ParseSQL(SQL);
        QStringList Again;
        // A refused case must make the rebuild throw, and Copy must hold a row with the null field
        // or operator. Such a case has no rows to compare.
        try {
            Again = Copy.Build();
        } catch (const Exception &E) {
            EXPECT_EQ(Case.Refused, true) << Case.Name.toStdString() << ": " << E.what();
            EXPECT_EQ(HasUnrecognizedRow(*Copy.Root(), M.Model), true) << Case.Name.toStdString();
            continue;
        }
        // An accepted case must rebuild the exact text and give the same rows on every engine,
        // with the same parameter value bound on both sides.
        EXPECT_EQ(Case.Refused, false) << Case.Name.toStdString();
        EXPECT_EQ(Again, SQL) << Case.Name.toStdString();
        for (auto &E : Engines)
            EXPECT_EQ(Rows(*E, Again, Copy, Case.Param), Rows(*E, SQL, Panel, Case.Param))
                << Case.Name.toStdString() << " on " << E->Name() << "\n"
                << SQL.join(u'\n').toStdString() << "\n--\n"
                << Again.join(u'\n').toStdString();
    }
}

// A column's alias comes back as its caption, and so as the alias the build writes, also where
// ORDER BY names it quoted: the columns keep their names and the rows their order.
TEST_F(TRoundTripRunTest, AliasesComeBack) {
    // Each row gives SQL options and the caption of the sorted customer name column. The captions
    // cover a plain alias, a quoted alias with a blank, and the reserved word "Order".
    const struct {
        const char *Name;
        TSQLOptions Options;
        const char *Caption;
    } Cases[] = {
        {"an alias", {}, "Client"},
        {"sorted by quoted aliases", {soQuoteAliases, soSortByNames}, "Customer name"},
        {"sorted by a reserved word", {soSortByNames}, "Order"},
    };
    for (const auto &Case : Cases) {
        // Both panels get the same options, so the quoting and the ORDER BY form match on both
        // sides.
        for (TShopPanel *P : {&Panel, &Copy})
            P->SetSQLOptions(Case.Options);
        Panel.ClearAll();
        Fields().Clear();
        Fields().Add("@1", {M.CustID}, "Number");
        Fields()
            .Add("@1", {M.CustName}, QString::fromLatin1(Case.Caption))
            ->SetSorting(stDescending);
        Cond(M.CustID, "LessThan", "6");
        const QStringList SQL = Build();
        Copy.ParseSQL(SQL);
        EXPECT_EQ(Copy.Build(), SQL) << Case.Name;
        for (auto &E : Engines) {
            QSqlQuery Original(E->Db()), Again(E->Db());
            // The statements are run directly through QSqlQuery, so the column names of the result
            // can be read.
            ASSERT_EQ(Original.exec(SQL.join(u'\n')), true) << Case.Name << " on " << E->Name();
            // After Build, Copy's result holds the rebuilt statement, which is run here.
            ASSERT_EQ(Again.exec(Copy.QResult()->SQL().join(u'\n')), true) << Case.Name;
            const QSqlRecord Columns = Again.record();
            // PostgreSQL folds an unquoted alias to lower case.
            EXPECT_EQ(Columns.fieldName(0), Original.record().fieldName(0)) << Case.Name;
            // The caption is compared ignoring case, because an unquoted alias may come back
            // folded.
            EXPECT_EQ(Columns.fieldName(1).compare(QString::fromLatin1(Case.Caption),
                                                   Qt::CaseInsensitive),
                      0)
                << Case.Name;
            // Collects column 1, the customer name, row by row. Comparing the two lists checks
            // both the rows and their descending order.
            const auto Names = [](QSqlQuery &Q) {
                QStringList Result;
                while (Q.next())
                    Result << Q.value(1).toString();
                return Result;
            };
            EXPECT_EQ(Names(Again), Names(Original)) << Case.Name << " on " << E->Name();
        }
        QStringList Stored;
        // Copy's stored form, loaded with the same options, must build the original statement
        // again.
        Copy.SaveToStrings(Stored);
        TShopPanel Loaded(M);
        Loaded.SetSQLOptions(Case.Options);
        Loaded.LoadFromStrings(Stored);
        EXPECT_EQ(Loaded.Build(), SQL) << Case.Name;
    }
}

// Column forms that only hand-written SQL holds: the import marks the row, the build refuses.
TEST_F(TRoundTripRunTest, ColumnsComparedWithColumnsAreRefused) {
    // Each condition compares a column with another column, or with an expression or quoted name
    // built on one. The import keeps these as unrecognized rows.
    const char *const Conditions[] = {
        "Customers.Name = Customers.City",
        "Customers.Name = Customers.Name",
        "Customers.Name <> Customers.City",
        "not (Customers.Name = Customers.City)",
        "Customers.ID between Customers.ID and 5",
        "Customers.ID between 1 and Customers.ID",
        "Customers.Name in ('Ann', Customers.City)",
        "Customers.Name like Customers.City",
        "Customers.ID > Customers.ID - 1",
        // A name in the model's quote symbols.
        "Customers.Name = \"city\"",
        "Customers.Name like \"city\"",
    };
    for (const char *Condition : Conditions) {
        const QString SQL = "SELECT ID FROM Customers WHERE " + QString::fromLatin1(Condition);
        // Each condition must run on every engine without the error result, so the refusal comes
        // from the import and not from invalid SQL.
        for (auto &E : Engines)
            EXPECT_NE(E->Run({SQL}), QStringList{"error"}) << Condition;
        Copy.ParseSQL({SQL});
        EXPECT_EQ(HasUnrecognizedRow(*Copy.Root(), M.Model), true) << Condition;
        // Building must raise the panel error with code 1.
        ExpectCode<EYQueryPanelError>([&] { Copy.BuildQuery(); }, 1);
    }
}

} // namespace

// The joins of a statement: one that the model's links state with the same kind and comparison
// comes back and selects the same rows; any other is refused naming it, the panel unchanged.
TEST_F(TRoundTripRunTest, JoinsComeBackAsTheModelsLinksOrAreRefused) {
    // The comparison of the model's link between customers and orders, written as the link states
    // it.
    const QString CustOrders = "Customers.ID = Orders.CustomerID";
    const struct {
        const char *Name;
        QString SQL;
        QString Refused = {}; // the join the message names; empty: taken
    } Cases[] = {
        {"left over the model's outer link",
         "SELECT Customers.Name FROM Customers LEFT OUTER JOIN Orders ON " + CustOrders +
             " WHERE Orders.ID is null"},
        {"left without outer, the comparison turned round",
         "SELECT Customers.Name, Orders.Amount FROM Customers LEFT JOIN Orders ON "
         "Orders.CustomerID = Customers.ID"},
        {"right over the model's outer link from its other side",
         "SELECT Customers.Name, Orders.Amount FROM Orders RIGHT JOIN Customers ON " + CustOrders},
        {"three tables, inner after outer",
         "SELECT Customers.Name, Items.Product FROM Customers LEFT OUTER JOIN Orders ON " +
             CustOrders + " INNER JOIN Items ON Orders.ID = Items.OrderID"},
        {"a comma join by the link's comparison",
         "SELECT Orders.ID, Items.Product FROM Orders, Items WHERE Items.OrderID = Orders.ID AND "
         "Items.Qty > 1"},
        {"inner over the model's outer link",
         "SELECT Customers.Name, Orders.Amount FROM Customers INNER JOIN Orders ON " + CustOrders,
         "INNER JOIN Orders ON " + CustOrders},
        {"left over the model's inner link",
         "SELECT Orders.ID FROM Orders LEFT JOIN Items ON Orders.ID = Items.OrderID WHERE "
         "Items.Qty is null",
         "LEFT JOIN Items ON Orders.ID = Items.OrderID"},
        {"another comparison in ON",
         "SELECT Customers.Name, Orders.Amount FROM Customers LEFT JOIN Orders ON Customers.ID = "
         "Orders.ID",
         "LEFT JOIN Orders ON Customers.ID = Orders.ID"},
        {"a further comparison in ON",
         "SELECT Customers.Name, Orders.Amount FROM Customers LEFT JOIN Orders ON " + CustOrders +
             " AND Orders.Amount > 50",
         "LEFT JOIN Orders ON " + CustOrders + " AND Orders.Amount > 50"},
        {"right where the model joins left",
         "SELECT Orders.ID FROM Customers RIGHT JOIN Orders ON " + CustOrders,
         "RIGHT JOIN Orders ON " + CustOrders},
        {"a joined table the query leaves out",
         "SELECT Customers.Name FROM Customers LEFT JOIN Orders ON " + CustOrders,
         "LEFT JOIN Orders ON " + CustOrders},
        {"a bracket the query does not write",
         "SELECT Customers.Name, Items.Product FROM Customers LEFT OUTER JOIN (Orders INNER JOIN "
         "Items ON Orders.ID = Items.OrderID) ON " +
             CustOrders,
         "LEFT OUTER JOIN (Orders INNER JOIN Items ON Orders.ID = Items.OrderID) ON " + CustOrders},
        {"a comma join without comparison", "SELECT Orders.ID, Items.Product FROM Orders, Items",
         "Items"},
        {"a comma join over an outer link",
         "SELECT Customers.Name, Orders.Amount FROM Customers, Orders WHERE " + CustOrders,
         "Orders"},
    };
    // Snapshots Copy's stored form, so a refused import can be shown to leave the panel exactly as
    // it was.
    const auto Stored = [this] {
        QStringList Lines;
        Copy.SaveToStrings(Lines);
        return Lines;
    };
    // Copy first imports a plain statement. Every refused case must leave this statement's stored
    // form and main table unchanged.
    Copy.ParseSQL(QStringList{"SELECT ID FROM Customers WHERE Customers.City = 'Oslo'"});
    const QStringList Before = Stored();
    const QString Main = Copy.MainTableName();
    for (const auto &Case : Cases) {
        // A refused join must raise EYQueryPanelError with the offending join text in double
        // quotes in its message.
        if (!Case.Refused.isEmpty()) {
            try {
                Copy.ParseSQL({Case.SQL});
                ADD_FAILURE() << Case.Name << ": imported";
            } catch (const EYQueryPanelError &E) {
                EXPECT_TRUE(E.Message().contains(u'"' + Case.Refused + u'"'))
                    << Case.Name << ": " << E.Message().toStdString();
            }
            EXPECT_EQ(Stored(), Before) << Case.Name;
            EXPECT_EQ(Copy.MainTableName(), Main) << Case.Name;
            continue;
        }
        // An accepted statement is imported into a fresh panel with no SQL options. Its rebuild
        // must return the same rows as the original on every engine.
        TShopPanel Imported(M);
        Imported.SetSQLOptions({});
        QStringList Again;
        try {
            Imported.ParseSQL({Case.SQL});
            Again = Imported.Build();
        } catch (const Exception &E) {
            ADD_FAILURE() << Case.Name << ": " << E.what();
            continue;
        }
        for (auto &E : Engines)
            EXPECT_EQ(E->Run(Again), E->Run({Case.SQL})) << Case.Name << " on " << E->Name() << "\n"
                                                         << Again.join(u'\n').toStdString();
    }
}

// The module's own joins read back in every syntax: SQL1 and Oracle list the tables with the
// links' comparisons in WHERE (Oracle marking outer links), the others join them. Each statement
// comes back as it was and, built again in SQL2, selects the same rows.
TEST_F(TRoundTripRunTest, BuiltJoinsImportToTheSameStatementInEverySyntax) {
    // Each query gives a name, a main table, the builder of its fields and conditions, and whether
    // it uses an outer link.
    const struct {
        const char *Name;
        TDSTable *Main;
        std::function<void()> Make;
        bool Outer;
    } Queries[] = {
        {"an inner link", M.Orders,
         [&] {
             Fields().Add("@1", {M.OrderID}, "Order");
             Fields().Add("@1", {M.Product}, "Product");
             Cond(M.Qty, "GreaterThan", "1");
         },
         false},
        {"outer and inner links, any of two", M.Customers,
         [&] {
             Fields().Add("@1", {M.CustName}, "Client");
             Fields().Add("@1", {M.Amount}, "Amount");
             Fields().Add("@1", {M.Product}, "Product");
             Panel.Root()->SetLinkType(fltAny);
             Cond(M.City, "Equal", "Rome");
             Cond(M.Amount, "GreaterThan", "100");
         },
         true},
        {"an outer link, not all of two", M.Customers,
         [&] {
             Fields().Add("@1", {M.CustName}, "Client");
             Fields().Add("@1", {M.Amount}, "Amount");
             Panel.Root()->SetLinkType(fltNotAll);
             Cond(M.City, "Equal", "Oslo");
             Cond(M.Amount, "GreaterThan", "50");
         },
         true},
        {"an outer link, no condition", M.Customers,
         [&] {
             Fields().Add("@1", {M.CustName}, "Client");
             Fields().Add("@1", {M.Amount}, "Amount");
         },
         true},
    };
    // The same queries are built plainly, with bracketed conditions and with bracketed joins, all
    // selecting DISTINCT.
    const TSQLOptions Options[] = {{soSelectDistinct},
                                   {soSelectDistinct, soBracketConditions},
                                   {soSelectDistinct, soBracketJoins}};
    for (const auto &Query : Queries) {
        for (const TSQLSyntax Syntax : {ssSQL1, ssSQL2, ssOracle, ssAccess, ssNexusDB}) {
            if (Syntax == ssSQL1 && Query.Outer)
                continue; // SQL1 writes no outer join
            for (const TSQLOptions &Option : Options) {
                // The case name carries the syntax's numeric value and the option set's index in
                // Options.
                const std::string Name = std::string(Query.Name) + ", syntax " +
                                         std::to_string(Syntax) + ", options " +
                                         std::to_string(&Option - Options);
                Panel.ClearAll();
                Fields().Clear();
                Panel.Root()->SetLinkType(fltAll);
                // The main table is set before the fields are added, so the joins are built from
                // that table.
                Panel.SetMainTableName(Query.Main->CompoundName());
                Query.Make();
                // Both panels get the syntax and options before the build, so the import reads the
                // same form it must write back.
                for (TShopPanel *P : {&Panel, &Copy}) {
                    P->SetSQLSyntax(Syntax);
                    P->SetSQLOptions(Option);
                }
                const QStringList SQL = Build();
                Copy.ParseSQL(SQL);
                EXPECT_EQ(Copy.Build(), SQL) << Name;
                QStringList Stored;
                Copy.SaveToStrings(Stored);
                TShopPanel Loaded(M);
                Loaded.SetSQLSyntax(Syntax);
                Loaded.SetSQLOptions(Option);
                // Loaded takes Copy's main table before reading the stored form, as Copy's build
                // depended on it.
                Loaded.SetMainTableName(Copy.MainTableName());
                Loaded.LoadFromStrings(Stored);
                EXPECT_EQ(Loaded.Build(), SQL) << Name;
                // Both panels switch to SQL2 before the rows are compared, so each engine runs
                // statements in one syntax.
                for (TShopPanel *P : {&Panel, &Copy})
                    P->SetSQLSyntax(ssSQL2);
                const QStringList Original = Build();
                const QStringList Again = Copy.Build();
                for (auto &E : Engines)
                    EXPECT_EQ(E->Run(Again), E->Run(Original)) << Name << " on " << E->Name();
            }
        }
    }
}

// A table of FROM by its name, qualified by the schema (main on SQLite, public on PostgreSQL) or
// not, with an alias or without: the alias picks the model's table of that name, else the first
// of the name. Names that are not the table's are refused.
TEST_F(TRoundTripRunTest, FromTablesQualifiedByTheirSchema) {
    // Adds a second model table under the same database name Customers, reached through the alias
    // Client and having its own two fields.
    TDSTable *Client = M.AddTable("Customers");
    Client->SetTableAlias("Client");
    M.AddField(Client, "Name", "Client name", ftString);
    M.AddField(Client, "City", "Client city", ftString);
    const struct {
        const char *From; // "@" stands for the schema
        const char *Range;
        TDSTable *Main; // nullptr: refused
    } Cases[] = {
        {"Customers", "Customers", M.Customers},
        {"@.Customers", "Customers", M.Customers},
        {"@.Customers Customers", "Customers", M.Customers},
        {"@.Customers AS Client", "Client", Client},
        {"@.customers Client", "Client", Client},
        {"Customers Client", "Client", Client},
        {"@xCustomers Client", "Client", nullptr},
        {"@.Clients Client", "Client", nullptr},
    };
    // Schemas[I] pairs with Engines[I]: "main" for the first engine and "public" for the second.
    const char *const Schemas[] = {"main", "public"};
    for (size_t I = 0; I < Engines.size(); ++I) {
        TEngine &E = *Engines[I];
        for (const auto &Case : Cases) {
            const QString Range = QString::fromLatin1(Case.Range);
            // %1 is the range name used in SELECT and WHERE. %2 is the FROM text with "@" replaced
            // by the engine's schema.
            const QString SQL =
                QStringLiteral("SELECT %1.Name FROM %2 WHERE %1.City = 'Rome'")
                    .arg(Range,
                         QString::fromLatin1(Case.From).replace(u'@', QLatin1String(Schemas[I])));
            TShopPanel Imported(M);
            // Refused names: "@xCustomers" becomes a schema name run together with the table, and
            // "Clients" is no table of the model.
            if (!Case.Main) {
                EXPECT_THROW(Imported.ParseSQL({SQL}), EYQueryPanelError) << SQL.toStdString();
                continue;
            }
            QStringList Again;
            try {
                Imported.ParseSQL({SQL});
                Again = Imported.Build();
            } catch (const Exception &Error) {
                ADD_FAILURE() << SQL.toStdString() << ": " << Error.what();
                continue;
            }
            // The alias decides the main table: "Client" picks the added table, while a missing
            // alias or "Customers" picks the first table of the name.
            EXPECT_EQ(Imported.MainTable(), Case.Main) << SQL.toStdString();
            EXPECT_EQ(E.Run(Again), E.Run({SQL})) << SQL.toStdString() << " on " << E.Name();
        }
    }
}

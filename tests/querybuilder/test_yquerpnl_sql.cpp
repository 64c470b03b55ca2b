// SQL generation: golden statements in every syntax, join paths, brackets, values, parameters,
// table filters and the errors of a build.
#include "querybuilder/yquerpnl_build.h"
#include "sqlfixture.h"
#include "testutil.h"

#include <functional>

using namespace zv;

namespace {

// Every syntax the builder writes; DatesInEverySyntax runs each test case once per entry, so a
// syntax added here is checked for all four date types, quoted and unquoted.
const TSQLSyntax AllSyntaxes[] = {ssSQL1, ssSQL2, ssOracle, ssAccess, ssNexusDB};

// Fixture for the statement tests. Each test starts with SELECT DISTINCT as its only option.
// SetSQLOptions replaces the whole set rather than adding to it: after
// SetSQLOptions({soSortByNames}) the statement starts "SELECT  TOP 10 *" with no DISTINCT.
class TSqlTest : public TShopPanelTest {
protected:
    TSqlTest() { Panel.SetSQLOptions({soSelectDistinct}); }
    // The WHERE lines of a build.
    QStringList Where() {
        // The build must come first, because the result's WHERE lines are cut from the last
        // build's text (see TheWhereLinesFollowEveryBuild). A failed build leaves them empty.
        Panel.BuildQuery();
        return Panel.QResult()->WhereClause();
    }
};

TEST_F(TSqlTest, WorkedExampleInEverySyntax) {
    // Name is selected plainly. Total is an aggregate, so the statement gains a GROUP BY on
    // Customers.Name. Total sorts descending, and as the second column it gives "ORDER BY 2 DESC".
    Fields().Add("@1", {M.CustName}, "Name");
    Fields().Add("SUM(@1)", {M.Amount}, "Total")->SetSorting(stDescending);
    Cond(M.Amount, "GreaterThan", "100");
    // The expected texts keep the builder's exact spacing, such as the two spaces after JOIN and
    // the five-space indent. A change to that spacing breaks every golden line here.
    const QString Join =
        "     Customers LEFT OUTER JOIN  Orders ON (Customers.ID=Orders.CustomerID)";
    // The unbracketed join syntaxes end the FROM part with a line of five spaces, which is part of
    // the expected output.
    const QStringList Joined = {"FROM ", Join, "     "};
    const QStringList Bracketed = {"FROM ", "     (Customers LEFT OUTER JOIN  Orders",
                                   "         ON (Customers.ID=Orders.CustomerID))"};
    // Comma syntaxes list the tables in FROM and move the link into WHERE, ahead of the user's
    // conditions.
    const QStringList Commas = {"FROM ", "     Customers, ", "     Orders"};
    const QStringList Plain = {"   (Customers.ID=Orders.CustomerID) AND"};
    // Under ssOracle the outer side of the link is marked with "(+)" inside the join condition
    // rather than written as an OUTER JOIN.
    const QStringList Oracle = {"   (Customers.ID=Orders.CustomerID (+) ) AND"};
    const struct {
        TSQLSyntax Syntax;
        bool Brackets;
        QStringList From, Joins;
    } Cases[] = {
        {ssSQL2, false, Joined, {}},       {ssAccess, false, Joined, {}},
        {ssNexusDB, false, Joined, {}},    {ssSQL2, true, Bracketed, {}},
        {ssAccess, true, Bracketed, {}},   {ssNexusDB, true, Bracketed, {}},
        {ssSQL1, false, Commas, Plain},    {ssSQL1, true, Commas, Plain},
        {ssOracle, false, Commas, Oracle}, {ssOracle, true, Commas, Oracle},
    };
    // Each case resets the link type, syntax and options, so the result does not depend on the
    // order of the cases.
    for (const auto &C : Cases) {
        // SQL1 has no outer join.
        M.CustOrders->SetLinkType(C.Syntax == ssSQL1 ? ltInner : ltOuterLeft);
        Panel.SetSQLSyntax(C.Syntax);
        Panel.SetSQLOptions(C.Brackets ? TSQLOptions{soSelectDistinct, soBracketJoins}
                                       : TSQLOptions{soSelectDistinct});
        // Trace for ssSQL2 without brackets: the select line, then "FROM ", the join line and the
        // blank line, then WHERE with no join conditions, then "(", "Orders.Amount >100", ")",
        // GROUP BY and ORDER BY. There is no space after ">" because the GreaterThan template
        // writes none.
        const QStringList Expected =
            QStringList{"SELECT DISTINCT Customers.Name, SUM(Orders.Amount) as Total"} + C.From +
            QStringList{"WHERE"} + C.Joins +
            QStringList{"(", "Orders.Amount >100", ")", "GROUP BY Customers.Name",
                        "ORDER BY 2 DESC"};
        // Streaming the syntax and the bracket flag names the failing case, since every case
        // shares one expected shape.
        EXPECT_EQ(Build(), Expected) << C.Syntax << C.Brackets;
        // The panel's state must be back to idle after each build, so that the next build in the
        // loop starts cleanly.
        EXPECT_EQ(Panel.State(), stIdle);
    }
}

TEST_F(TSqlTest, NestedJoins) {
    // A chain A-B-C where only C supplies a field. A enters FROM as the main table, and B is
    // pulled in only because it lies on the path.
    TDSTable *A = M.AddTable("A"), *B = M.AddTable("B"), *C = M.AddTable("C");
    M.AddLink(A, "id", B, "aid", ltInner);
    M.AddLink(B, "x", C, "y", ltInner);
    TDSField *CY = M.AddField(C, "y", "Y", ftInteger);
    Panel.SetMainTableName("A");
    Fields().Add("@1", {CY}, "Y");
    EXPECT_EQ(Build(),
              QStringList({"SELECT DISTINCT C.y", "FROM ", "     A INNER JOIN  B ON (A.id=B.aid)",
                           "     INNER JOIN  C ON (B.x=C.y)"}));
    // soBracketJoins nests each later join inside the earlier one: A joins a bracket that holds B
    // joined to C, and each ON comes after the bracket it closes.
    Panel.SetSQLOptions({soSelectDistinct, soBracketJoins});
    EXPECT_EQ(Build(), QStringList({"SELECT DISTINCT C.y", "FROM ", "     (A INNER JOIN ",
                                    "         (B INNER JOIN  C", "             ON (B.x=C.y))",
                                    "         ON (A.id=B.aid))"}));
    // soBracketJoins is still set, but ssSQL1 writes comma lists, so the bracket option has no
    // effect on FROM. Both links move into WHERE, joined by AND.
    Panel.SetSQLSyntax(ssSQL1);
    EXPECT_EQ(Build(), QStringList({"SELECT DISTINCT C.y", "FROM ", "     A, ", "     B, ",
                                    "     C", "WHERE", "   (A.id=B.aid) AND", "   (B.x=C.y)"}));
    Panel.SetSQLOptions({soSelectDistinct, soBracketConditions});
    // mid(6) skips the select line, "FROM ", the three table lines and "WHERE" (1+1+3+1), leaving
    // only the join conditions. soBracketConditions wraps each one in a second pair of brackets.
    EXPECT_EQ(Build().mid(6), QStringList({"   ((A.id=B.aid)) AND", "   ((B.x=C.y))"}));
}

TEST_F(TSqlTest, JoinWords) {
    // With Orders as the main table, the Customers-to-Orders link is written from the Orders side.
    // A left outer link therefore reads RIGHT and a right outer link reads LEFT.
    Panel.SetMainTableName("Orders");
    Fields().Add("@1", {M.CustName}, "Name");
    const struct {
        TDSLinkType Type;
        bool Outer;
        const char *Word;
    } Cases[] = {
        {ltOuterLeft, true, "RIGHT OUTER"}, {ltOuterLeft, false, "RIGHT"},
        {ltOuterRight, true, "LEFT OUTER"}, {ltInner, true, "INNER"},
        {ltOuterFull, true, "FULL"},
    };
    for (const auto &C : Cases) {
        M.CustOrders->SetLinkType(C.Type);
        // SetUseOuterKeyword(false) drops only the word OUTER: ltOuterLeft then gives "RIGHT". The
        // full case expects "FULL" even with the keyword on.
        M.Model.SQLFormats()->SetUseOuterKeyword(C.Outer);
        EXPECT_EQ(Build().at(2), QString("     Orders %1 JOIN  Customers ON "
                                         "(Customers.ID=Orders.CustomerID)")
                                     .arg(C.Word));
    }
}

// Commas join as an inner join would: an outer link is refused, by the build and by a later
// read of the statement under SQL1.
TEST_F(TSqlTest, SQL1RefusesAnOuterLink) {
    Fields().Add("@1", {M.CustName}, "Name");
    Fields().Add("@1", {M.OrderID}, "Order");
    const QString Refused = "Link \"Customers.ID->Orders.CustomerID\" is an outer join, which "
                            "SQL1 cannot write";
    // ssSQL1 is reset at the top of each pass because the pass ends under ssOracle.
    for (const TDSLinkType Type : {ltOuterLeft, ltOuterRight, ltOuterFull}) {
        M.CustOrders->SetLinkType(Type);
        Panel.SetSQLSyntax(ssSQL1);
        // The build refuses the link before it writes anything.
        ExpectMessage<EYQueryPanelError>([&] { Panel.BuildQuery(); }, Refused);
        Panel.SetSQLSyntax(ssSQL2);
        Panel.BuildQuery();
        // The check also runs when the statement is read. A result built under ssSQL2 and then
        // switched to ssSQL1 gives the same refusal from SQL().
        Panel.QResult()->SetSQLSyntax(ssSQL1);
        ExpectMessage<EYQueryPanelError>([&] { Panel.QResult()->SQL(); }, Refused);
        Panel.SetSQLSyntax(ssOracle);
        // ssOracle accepts every outer type, since it writes the link with "(+)" instead of an
        // OUTER JOIN.
        EXPECT_NO_THROW(Build()) << Type;
    }
}

// Under "any of" and "not all of" a WHERE part and a HAVING part would be joined by AND.
TEST_F(TSqlTest, RowsAndTotalsUnderAnyOfAreNamed) {
    // An aggregate virtual field, so a condition on it belongs in HAVING, while the City condition
    // belongs in WHERE.
    TDSField *Total = M.AddVirtual("SUM(Orders.Amount)", "Order total", ftFloat);
    Total->SetIsAggregate(true);
    Fields().Add("@1", {M.CustName}, "Name");
    TSimpleCond *City = Cond(M.City, "Equal", "Dublin");
    TSimpleCond *Over = Cond(Total, "GreaterThan", "4000");
    for (const TFilterLinkType Link : {fltAny, fltNotAll}) {
        Panel.Root()->SetLinkType(Link);
        // The message numbers the conditions from 1 and quotes each row's text trimmed. It names
        // the row condition first and the total condition second, in row order.
        ExpectMessage<EYQueryPanelError>(
            [&] { Panel.BuildQuery(); },
            QString("Condition 1 \"%1\" on rows and condition 2 \"%2\" on totals cannot be "
                    "joined by \"any of\" or \"not all of\"")
                .arg(City->RowText().trimmed(), Over->RowText().trimmed()));
    }
    // "all of" joins with AND on both sides. "none of" is NOT (a OR b), which is NOT a AND NOT b,
    // so it can be split across WHERE and HAVING too.
    for (const TFilterLinkType Link : {fltAll, fltNone}) {
        Panel.Root()->SetLinkType(Link);
        EXPECT_NO_THROW(Panel.BuildQuery()) << Link;
    }
    // Rows of one kind stay joined by "or".
    Panel.Root()->SetLinkType(fltAny);
    // With the total disabled, only row conditions remain, so there is nothing to split.
    Over->SetEnabled(false);
    EXPECT_NO_THROW(Panel.BuildQuery());
}

TEST_F(TSqlTest, JoinPaths) {
    // Customers and Items join only through Orders, which nothing else uses.
    Fields().Add("@1", {M.Product}, "Product");
    // mid(1, 3) is "FROM " and the two join lines. Items reaches Customers only through Orders, so
    // Orders enters FROM with no field of its own.
    EXPECT_EQ(Build().mid(1, 3),
              QStringList({"FROM ",
                           "     Customers LEFT OUTER JOIN  Orders ON "
                           "(Customers.ID=Orders.CustomerID)",
                           "     INNER JOIN  Items ON (Orders.ID=Items.OrderID)"}));
    // Items is reached from Shops, a used table, rather than through Orders, which nothing
    // else uses.
    TDSTable *Shops = M.AddTable("Shops");
    TDSField *ShopName = M.AddField(Shops, "Name", "Shop", ftString);
    // Shops now links to both Customers and Items. Because Shops is in use through ShopName, the
    // path to Items through Shops is preferred over the path through Orders.
    M.AddLink(M.Customers, "ShopID", Shops, "ID", ltInner);
    M.AddLink(M.Items, "ShopID", Shops, "ID", ltInner);
    Fields().Add("@1", {ShopName}, "Shop");
    EXPECT_EQ(
        Build().mid(1, 3),
        QStringList({"FROM ", "     Customers INNER JOIN  Shops ON (Customers.ShopID=Shops.ID)",
                     "     INNER JOIN  Items ON (Items.ShopID=Shops.ID)"}));
    // No path: the used table's alias first.
    TDSTable *Lone = M.AddTable("Lone");
    // Lone has no links at all, so no path to it exists from any table in use.
    Fields().Add("@1", {M.AddField(Lone, "X", "X", ftInteger)}, "X");
    try {
        Panel.BuildQuery();
        // The build must throw. Reaching this line fails the test instead of letting it pass
        // silently.
        ADD_FAILURE();
    } catch (const EYQueryPanelError &E) {
        // A missing path carries error code 0, unlike the code 1 for unknown objects and code 8
        // for reading a statement that was never built.
        EXPECT_EQ(E.ErrorCode(), 0);
        EXPECT_EQ(E.Message(), "No path between table \"Lone\" and \"Items\"");
    }
    // Even a build that fails in the join search returns the panel to idle.
    EXPECT_EQ(Panel.State(), stIdle);
}

TEST_F(TSqlTest, EqualPathsKeepTheFirstFound) {
    // T is two tables from B and from C, both used: B comes first among the used tables.
    TDSTable *A = M.AddTable("A"), *B = M.AddTable("B"), *C = M.AddTable("C"), *T = M.AddTable("T");
    M.AddLink(A, "id", B, "aid", ltInner);
    M.AddLink(A, "id", C, "aid", ltInner);
    M.AddLink(B, "tid", T, "id", ltInner);
    M.AddLink(C, "tid", T, "id", ltInner);
    Panel.SetMainTableName("A");
    Fields().Add("@1", {M.AddField(T, "v", "V", ftInteger)}, "V");
    Fields().Add("@1", {M.AddField(B, "v", "BV", ftInteger)}, "BV");
    Fields().Add("@1", {M.AddField(C, "v", "CV", ftInteger)}, "CV");
    // mid(1, 4) is "FROM " and the three join lines. They are joined with "|" so contains() can
    // check each join without fixing their order.
    const QString From = Build().mid(1, 4).join("|");
    EXPECT_TRUE(From.contains("JOIN  T ON (B.tid=T.id)")) << From.toStdString();
    EXPECT_TRUE(From.contains("JOIN  C ON (A.id=C.aid)")) << From.toStdString();
    // The C-to-T link must be unused: T is joined once, through B, and C is joined straight from
    // A.
    EXPECT_FALSE(From.contains("C.tid")) << From.toStdString();
}

TEST_F(TSqlTest, Brackets) {
    // Each case gives the expected WHERE lines for one root link type, first with one enabled
    // condition and then with two. The NOT forms negate the whole bracket, and "none of" joins
    // with OR.
    const struct {
        TFilterLinkType Type;
        QStringList One, Two;
    } Cases[] = {
        {fltAll, {"(", "A", ")"}, {"(", "A AND", "B", ")"}},
        {fltAny, {"(", "A", ")"}, {"(", "A OR", "B", ")"}},
        {fltNone, {"NOT (", "A", ")"}, {"NOT (", "A OR", "B", ")"}},
        {fltNotAll, {"NOT (", "A", ")"}, {"NOT (", "A AND", "B", ")"}},
    };
    // Replaces each condition's SQL text with A or B, so the cases show only the bracket shape and
    // the join words.
    const auto Named = [](QStringList Lines) {
        return Lines.replaceInStrings("Customers.Name = 'a'", "A")
            .replaceInStrings("Customers.City = 'b'", "B");
    };
    for (const auto &C : Cases) {
        // Rows are cleared so that each link type starts from an empty root.
        Panel.ClearRows();
        Panel.Root()->SetLinkType(C.Type);
        Cond(M.CustName, "Equal", "a");
        EXPECT_EQ(Named(Where()), C.One);
        TSimpleCond *B = Cond(M.City, "Equal", "b");
        EXPECT_EQ(Named(Where()), C.Two);
        B->SetEnabled(false);
        // With B disabled the output drops back to the one-row form, so the trailing " AND" or "
        // OR" is not left behind. Join words are placed only between enabled rows.
        EXPECT_EQ(Named(Where()), C.One);
    }
}

TEST_F(TSqlTest, EmptyAndDisabledBracketsWriteNothing) {
    Cond(M.CustName, "Equal", "a");
    TFilterBracket *Empty = Panel.Root()->AddNewBracket();
    // Off holds a condition but is disabled, so its whole content is skipped.
    TFilterBracket *Off = Panel.Root()->AddNewBracket();
    Cond(M.City, "Equal", "x", {}, Off);
    Off->SetEnabled(false);
    TFilterBracket *Inner = Panel.Root()->AddNewBracket();
    Inner->SetLinkType(fltAny);
    // Nested is an empty bracket inside Inner. The ASSERTs confirm that both empty brackets really
    // have no rows.
    TFilterBracket *Nested = Inner->AddNewBracket();
    Cond(M.City, "Equal", "b", {}, Inner);
    Cond(M.City, "Equal", "c", {}, Inner);
    ASSERT_EQ(Empty->RowCount(), 0);
    ASSERT_EQ(Nested->RowCount(), 0);
    // Root is "all of", so Name joins Inner with AND. Inner is "any of", so b and c join with OR.
    // The empty, disabled and nested brackets leave no "()" behind.
    EXPECT_EQ(Where(), QStringList({"(", "Customers.Name = 'a' AND", "(", "Customers.City = 'b' OR",
                                    "Customers.City = 'c'", ")", ")"}));
    Panel.ClearRows();
    Panel.Root()->AddNewBracket();
    // A root that holds only an empty bracket writes no WHERE lines at all, not even "(" and ")".
    EXPECT_EQ(Where(), QStringList());
}

// A condition in a bracket of the other kind would be left out of both clauses: the build names
// it. Fields given by code or rows moved into such a bracket make one; the panel's own field
// lists do not.
TEST_F(TSqlTest, AConditionOfTheOtherKindInABracketIsNamed) {
    // An aggregate virtual field, so a bracket whose first condition uses it goes to HAVING.
    TDSField *Total = M.AddVirtual("SUM(Items.Qty)", "Total", ftInteger);
    Total->SetIsAggregate(true);
    // Each call rebuilds a root holding one bracket with the total condition inside it, so each
    // check below starts from the same shape.
    const auto Bracket = [&] {
        Panel.ClearRows();
        TFilterBracket *B = Panel.Root()->AddNewBracket();
        Cond(Total, "Equal", "3", {}, B);
        return B;
    };
    // Added by the panel, the second row is a total too and both rows reach HAVING.
    TFilterBracket *B = Bracket();
    Panel.AddCondition(B)->SetValue(1, QStringLiteral("4"));
    Build();
    // The new bracket joins its two totals with OR. The outer pair of brackets comes from the root
    // and the inner pair from the bracket.
    EXPECT_EQ(Panel.QResult()->HavingClause(), "(( SUM(Items.Qty) = 3 OR SUM(Items.Qty) = 4 ) )");
    // Condition numbers are paths: "1.2" is the second row inside the first root row, which is the
    // bracket.
    const QString Named = "Condition %1 \"Product is equal to pen\" fits neither WHERE nor "
                          "HAVING of its bracket";
    B = Bracket();
    // A row whose field is given by code is a row condition. Inside a bracket routed to HAVING it
    // fits neither clause, so the build names it.
    Panel.AddCondition(B, M.Product)->SetValue(1, QStringLiteral("pen"));
    ExpectMessage<EYQueryPanelError>([&] { Build(); }, Named.arg("1.2"));
    // A row moved into the bracket.
    B = Bracket();
    TSimpleCond *Pen = Cond(M.Product, "Equal", "pen");
    Panel.SetCurrentRow(Pen);
    // MoveCurRowRight moves the current row into the bracket above it. The ASSERT checks that Pen
    // landed in B before the error is expected.
    Panel.MoveCurRowRight();
    ASSERT_EQ(Pen->ParentBracket(), B);
    ExpectMessage<EYQueryPanelError>([&] { Build(); }, Named.arg("1.2"));
    // Disabled, it is left out on purpose.
    Pen->SetEnabled(false);
    Build();
    // A disabled row is skipped, so only the bracket's first total remains in HAVING.
    EXPECT_EQ(Panel.QResult()->HavingClause(), "(( SUM(Items.Qty) = 3 ) )");
}

TEST_F(TSqlTest, HavingRouting) {
    TDSField *Total = M.AddVirtual("SUM(Orders.Amount)", "Total", ftFloat);
    Total->SetIsAggregate(true);
    Fields().Add("@1", {M.CustName}, "Name");
    Fields().Add("@1", {Total}, "Total");
    Cond(Total, "GreaterThan", "10");
    Cond(M.CustName, "Equal", "a");
    Cond(Total, "LessThan", "99");
    // A bracket goes wholly to HAVING by its first condition.
    TFilterBracket *Inner = Panel.Root()->AddNewBracket();
    Cond(Total, "Equal", "5", {}, Inner);
    const QStringList S = Build();
    EXPECT_EQ(Panel.QResult()->WhereClause(), QStringList({"(", "Customers.Name = 'a'", ")"}));
    // The bracket follows as "AND(" with no space before its opening bracket. This is the
    // builder's exact text.
    EXPECT_EQ(Panel.QResult()->HavingClause(),
              "( SUM(Orders.Amount) >10 AND SUM(Orders.Amount) < 99 AND( SUM(Orders.Amount) = "
              "5 ) )");
    EXPECT_TRUE(S.contains("GROUP BY Customers.Name"));
    // HAVING is the last statement line, after GROUP BY, and it repeats HavingClause() after the
    // word "HAVING ".
    EXPECT_EQ(S.last(), "HAVING " + Panel.QResult()->HavingClause());
}

TEST_F(TSqlTest, ValueSubstitution) {
    TDSField *Code =
        M.AddVirtual("CASE WHEN Customers.City='A' THEN 1 ELSE 0 END", "Code", ftInteger);
    // The model's AddOperator returns an index, which Operators() turns back into the operator.
    // Each template below uses "@f" for the field and "@1" for the first value.
    TDSOperator *Raw =
        M.Model.Operators(M.Model.AddOperator("Raw", "raw", "@f = @1", "", {ftString, ftInteger}));
    // The placeholders are matched in either case: "@T" and "@m" give the table name, and "@F"
    // gives the field.
    TDSOperator *Tables = M.Model.Operators(
        M.Model.AddOperator("Tables", "tables", "@T.x = @m.y AND @F <> '@1'", "", {}));
    TDSOperator *Ci = M.Model.Operators(
        M.Model.AddOperator("CiContains", "contains", "@f like '%@1%'", "", {ftString}));
    // Case-insensitive operators wrap both the field and the value in LOWER.
    Ci->SetCaseInsensative(true);
    // A template with an ESCAPE clause of its own escapes its values itself.
    TDSOperator *OwnEscape = M.Model.Operators(
        M.Model.AddOperator("OwnEscape", "holds", "@f like '%@1%' ESCAPE '!'", "", {ftString}));
    // The template's "-@1" meets a negative value, and the expected text shows the space that
    // keeps "- -5" from becoming "--".
    TDSOperator *Minus =
        M.Model.Operators(M.Model.AddOperator("Minus", "minus", "@f -@1 > 0", "", {ftInteger}));
    TDSOperator *CiIn =
        M.Model.Operators(M.Model.AddOperator("CiInList", "in list", "@f in (@1)", "", {ftString}));
    CiIn->SetValueKind(vkList);
    CiIn->SetCaseInsensative(true);
    // Each case is a field, an operator, a typed value and the second WHERE line, which is
    // value(1) after "(".
    const struct {
        TDSField *Field;
        TDSOperator *Op;
        const char *Value, *Text;
    } Cases[] = {
        {M.Qty, M.Model.OperatorByName("Equal"), "5", "Items.Qty = 5"},
        {M.CustName, M.Model.OperatorByName("Equal"), "O'Brien", "Customers.Name = 'O''Brien'"},
        {M.CustName, M.Model.OperatorByName("InList"), "a,b", "Customers.Name in ('a','b')"},
        {M.Qty, M.Model.OperatorByName("InList"), "1, 2", "Items.Qty in (1,2)"},
        {M.CustName, M.Model.OperatorByName("InList"), " \"x, y\" ,O'B,#65#66",
         "Customers.Name in ('x, y','O''B','AB')"},
        {M.CustName, Ci, "Ab", "LOWER(Customers.Name) like LOWER('%Ab%')"},
        {M.CustName, M.Model.OperatorByName("Contains"), "50%_",
         "Customers.Name like '%50\\%\\_%' ESCAPE '\\'"},
        {M.CustName, Ci, "A_b", "LOWER(Customers.Name) like LOWER('%A\\_b%') ESCAPE '\\'"},
        {M.CustName, OwnEscape, "a_b", "Customers.Name like '%a_b%' ESCAPE '!'"},
        {M.CustName, Tables, "v", "Customers.x = Customers.y AND Customers.Name <> 'v'"},
        {M.CustName, Raw, "x' OR 1=1 --", "Customers.Name = 'x'' OR 1=1 --'"},
        {Code, M.Model.OperatorByName("Equal"), "1",
         "CASE WHEN Customers.City='A' THEN 1 ELSE 0 END = 1"},
        {M.CustName, M.Model.OperatorByName("Equal"), "@2 '@1'", "Customers.Name = '@2 ''@1'''"},
        {M.Qty, Minus, "-5", "Items.Qty - -5 > 0"},
        {M.CustName, M.Model.OperatorByName("Equal"), "", "Customers.Name = ''"},
        {M.CustName, CiIn, "a,B", "LOWER(Customers.Name) in (LOWER('a'),LOWER('B'))"},
    };
    for (const auto &C : Cases) {
        Panel.ClearRows();
        TSimpleCond *Row = Panel.AddSimpleCond(Panel.Root(), C.Field, C.Op, C.Value, "");
        // Confirms that the row kept the given operator, so the text compared next really comes
        // from that template.
        ASSERT_EQ(Row->DSOperator(), C.Op);
        EXPECT_EQ(Where().value(1), C.Text) << C.Value;
    }
}

// An empty value of a date, time, number or Boolean field is no value, and neither is a list
// without items or a number list with an empty item: the build names the row rather than write a
// made-up value (day 0, 0, false) or "in ()".
TEST_F(TSqlTest, AnEmptyValueIsNamed) {
    TDSField *Time = M.AddVirtual("Orders.ODate", "Order time", ftTime);
    TDSField *Bcd = M.AddVirtual("Orders.Amount", "Bcd", ftBCD);
    const struct {
        TDSField *Field;
        const char *Op, *Value;
        const char *Sentence;
    } Cases[] = {
        {M.OrderDate, "Equal", "", "Order date is equal to _____"},
        {Time, "GreaterThan", "", "Order time is greater than _____"},
        {M.Qty, "Equal", "", "Quantity is equal to _____"},
        {M.Amount, "InList", "", "Amount is in list _____"},
        {Bcd, "Equal", "", "Bcd is equal to _____"},
        {M.Paid, "Equal", "", "Paid is equal to _____"},
        {M.CustName, "InList", "", "Customer is in list _____"},
        {M.CustName, "InList", " ", "Customer is in list"},
        {M.Qty, "InList", " ", "Quantity is in list _____"},
        {M.Qty, "InList", "1, ,2", "Quantity is in list 1,,2"},
    };
    // A valid first row is added on each pass, so the row checked is always numbered 2 in the
    // message.
    for (const auto &C : Cases) {
        Panel.ClearRows();
        Cond(M.CustName, "Equal", "a");
        // The sentences show "_____" for a missing value. A blank string list shows no
        // placeholder, and the number list "1, ,2" shows as "1,,2".
        Cond(C.Field, C.Op, C.Value);
        ExpectMessage<EYQueryPanelError>(
            [&] { Panel.BuildQuery(); },
            QString("Not enough information for building query: condition 2 \"%1\" has no value")
                .arg(C.Sentence));
    }
    // Empty text stays a value of its own, in a list too.
    Panel.ClearRows();
    // A quoted empty item counts as an item, so the list writes '' instead of refusing the row.
    Cond(M.CustName, "InList", "\"\",a");
    EXPECT_EQ(Where().value(1), "Customers.Name in ('','a')");
    // A predefined condition's list.
    auto *Named = new TDSCondition(&M.Model);
    Named->SetSQLExpr("Customers.Name in (@1)");
    Named->SetDisplayFormat("Customer is one of @");
    Named->Values()->Items(0)->SetDataKind(vkList);
    Named->Values()->Items(0)->SetDataType(ftString);
    M.Model.Conditions()->Add(Named);
    Panel.ClearRows();
    // This is the only row, so the message numbers it 1. The text doubles the space before "_____"
    // because the display format already ends in a space before "@".
    Panel.AddCustomCondition(Panel.Root(), Named);
    ExpectMessage<EYQueryPanelError>(
        [&] { Panel.BuildQuery(); },
        "Not enough information for building query: condition 1 \"Customer is one of  _____\" has "
        "no value");
}

// A value that is exactly "_" is shown, in the row's text and in errors that quote it.
TEST_F(TSqlTest, AnUnderscoreValueIsShown) {
    // A single "_" is a real value and shows as itself. Only the longer "_____" marks a missing
    // one.
    TSimpleCond *Row = Cond(M.CustName, "Contains", "_");
    EXPECT_EQ(Row->RowText(), " Customer contains _");
    // Dropping the operator makes the row text say "Unrecognized operator" while it still shows
    // the "_" value.
    Row->SetOperator(nullptr);
    ExpectMessage<EYQueryPanelError>(
        [&] { Panel.BuildQuery(); },
        "Not enough information for building query: condition 1 \"Customer Unrecognized operator "
        "_\" has no operator");
}

// A result field whose model field is gone is named, as a row is.
TEST_F(TSqlTest, AResultFieldWithoutItsFieldIsNamed) {
    Fields().Add("@1", {M.CustName}, "Name");
    Fields().Add("@1", {M.City}, "ShipTo");
    // The model field behind the second result field is deleted, while the result field keeps its
    // caption "ShipTo".
    M.Model.DelField(M.Model.Fields()->IndexOf(M.City));
    ExpectMessage<EYQueryPanelError>([&] { Panel.BuildQuery(); },
                                     "Not enough information for building query: result field 2 "
                                     "\"ShipTo\" has no field");
    // After the refused build, reading the statement gives code 8, the same as any build that left
    // no statement.
    ExpectCode<EYQueryPanelError>([&] { Panel.QResult()->SQL(); }, 8);
}

// Kept as they are: "@t" and "@m" give table names, not aliases; a parameter is lowered as its
// literal is.
TEST_F(TSqlTest, TableNamesAndLoweredParameters) {
    // Customers gets the alias Cu. "@f" then writes Cu.Name, but "@t" and "@M" keep writing
    // Customers.
    M.Customers->SetTableAlias("Cu");
    TDSOperator *Tables = M.Model.Operators(
        M.Model.AddOperator("Tables", "tables", "@t.x = @M.y AND @f <> '@1'", "", {}));
    Panel.AddSimpleCond(Panel.Root(), M.CustName, Tables, "v", "");
    EXPECT_EQ(Where().value(1), "Customers.x = Customers.y AND Cu.Name <> 'v'");
    Panel.ClearRows();
    TDSOperator *Ci =
        M.Model.Operators(M.Model.AddOperator("CiEqual", "equals", "@f = '@1'", "", {ftString}));
    Ci->SetCaseInsensative(true);
    // A parameter replaces the literal, so the value written is :Param1, and LOWER wraps it as it
    // would wrap a literal.
    Panel.AddSimpleCond(Panel.Root(), M.CustName, Ci, "", "")->SetValueIsParam(1, true);
    EXPECT_EQ(Where().value(1), "LOWER(Cu.Name) = LOWER(:Param1)");
}

// A parameter's value is written as its literal would be: escaped inside a like pattern, with
// the ESCAPE clause after the parameter where the syntax has one; the stored query builds the
// same statement again.
TEST_F(TSqlTest, ParametersAreWrittenAsTheirLiterals) {
    TDSOperator *Ci = M.Model.Operators(
        M.Model.AddOperator("CiContains", "contains", "@f like '%@1%'", "", {ftString}));
    Ci->SetCaseInsensative(true);
    const struct {
        TSQLSyntax Syntax;
        const char *Op, *Value, *Where, *Bound;
        // The wildcard defaults to '%'. Only the last case sets '*', and each pass sets the
        // model's wildcard from its case.
        QChar Wildcard = u'%';
    } Cases[] = {
        {ssSQL2, "Contains", "a_b\\", "Customers.Name like :Param1 ESCAPE '\\'", "%a\\_b\\\\%"},
        {ssOracle, "StartsWith", "50%", "Customers.Name like :Param1 ESCAPE '\\'", "50\\%%"},
        {ssAccess, "Contains", "a_b[%", "Customers.Name like :Param1", "%a[_]b[[][%]%"},
        {ssSQL2, "CiContains", "A_b", "LOWER(Customers.Name) like LOWER(:Param1) ESCAPE '\\'",
         "%A\\_b%"},
        {ssSQL2, "Equal", "a_b%", "Customers.Name = :Param1", "a_b%"},
        {ssAccess, "Contains", "a?#*", "Customers.Name like :Param1", "*a[?][#][*]*", u'*'},
    };
    for (const auto &C : Cases) {
        M.Model.SQLFormats()->SetWildcardChar(C.Wildcard);
        Panel.SetSQLSyntax(C.Syntax);
        Panel.ClearRows();
        // The row's own value "ignored" is never written: the parameter's value set below is what
        // gets bound.
        Cond(M.CustName, C.Op, "ignored")->SetValueIsParam(1, true);
        // The parameter exists as soon as the row marks its value as one, so it can be given a
        // value before the build.
        TSQLParam *P = Panel.QResult()->Param(0);
        P->SetValue(C.Value);
        const QStringList SQL = Build();
        EXPECT_EQ(Panel.QResult()->WhereClause().value(1), C.Where) << C.Op;
        EXPECT_EQ(P->BindValue().toString(), C.Bound) << C.Op;
        // FullValue must equal the bound value, so either accessor gives the escaped pattern.
        EXPECT_EQ(P->FullValue(), C.Bound) << C.Op;
        QStringList Stored;
        // A panel loaded from the saved text, with the same syntax and options, must rebuild the
        // identical statement. This proves that the parameter's pattern survives a save and load.
        Panel.SaveToStrings(Stored);
        TShopPanel Copy(M);
        Copy.SetSQLSyntax(C.Syntax);
        Copy.SetSQLOptions(Panel.SQLOptions());
        Copy.LoadFromStrings(Stored);
        EXPECT_EQ(Copy.Build(), SQL) << C.Op;
    }
}

// A list is never bound as one text: its value cannot be made a parameter, a row that becomes a
// list drops its parameter, and a build or a stored query with one names the row.
TEST_F(TSqlTest, AListValueIsNoParameter) {
    const QString Refused = "Condition %1 \"%2\": a list of values cannot be a parameter";
    TSimpleCond *List = Cond(M.City, "InList", "Oslo,Rome");
    // Marking a list value as a parameter is refused when it is asked for, and the flag stays off.
    ExpectMessage<EYQueryPanelError>([&] { List->SetValueIsParam(1, true); },
                                     Refused.arg("1", "City is in list Oslo,Rome"));
    EXPECT_FALSE(List->GetValueIsParam(1));
    EXPECT_EQ(Panel.QResult()->ParamCount(), 0);

    Panel.ClearRows();
    TSimpleCond *Row = Cond(M.City, "Equal", "Oslo");
    Row->SetValueIsParam(1, true);
    QStringList Stored;
    Panel.SaveToStrings(Stored);
    // Switching a parameter row to InList clears its parameter flag and removes the parameter from
    // the result.
    Row->SetOperator(M.Model.OperatorByName("InList"));
    EXPECT_FALSE(Row->GetValueIsParam(1));
    EXPECT_EQ(Panel.QResult()->ParamCount(), 0);

    // Stored with a list operator: the load is refused and the panel stays as it was.
    Stored.replaceInStrings("Operator=Equal", "Operator=InList");
    QStringList Before;
    Panel.SaveToStrings(Before);
    ExpectMessage<EYQueryPanelError>([&] { Panel.LoadFromStrings(Stored); },
                                     Refused.arg("1", "City is in list _____"));
    QStringList After;
    Panel.SaveToStrings(After);
    // Comparing saves from before and after proves that the refused load changed nothing in the
    // panel.
    EXPECT_EQ(After, Before);

    // An operator that the model makes a list operator later.
    TDSOperator *Among =
        M.Model.Operators(M.Model.AddOperator("Among", "among", "@f in (@1)", "", {ftString}));
    Panel.ClearRows();
    TSimpleCond *Later = Panel.AddSimpleCond(Panel.Root(), M.City, Among, "Oslo", "");
    Later->SetValueIsParam(1, true);
    // The operator becomes a list operator only after the parameter was set, so only the build can
    // catch the row.
    Among->SetValueKind(vkList);
    ExpectMessage<EYQueryPanelError>([&] { Panel.BuildQuery(); },
                                     Refused.arg("1", Later->RowText().trimmed()));
}

TEST_F(TSqlTest, HostileNumbersNeverReachSQL) {
    // Text that is not a plain number for an integer field, including hex, exponent and text that
    // would add its own SQL, must fail to convert.
    const char *Values[] = {"1 OR 1=1", "1; DROP TABLE t", "0x10", "1e5", "--1", "1)"};
    for (const char *V : Values) {
        for (const char *Op : {"Equal", "InList", "Between"}) {
            Panel.ClearRows();
            // The fourth argument is the second value, which only Between reads. "2" is valid, so
            // the first value is what fails.
            Cond(M.Qty, Op, V, "2");
            EXPECT_THROW(Panel.BuildQuery(), EConvertError) << V << Op;
            // A conversion failure also returns the panel to idle.
            EXPECT_EQ(Panel.State(), stIdle);
        }
    }
    Panel.ClearRows();
    Cond(M.Qty, "InList", "1,2) OR (1=1");
    EXPECT_THROW(Panel.BuildQuery(), EConvertError);
    Panel.ClearRows();
    // Without quoting, a Boolean is written bare. "true OR 1=1" must therefore be refused, while
    // "TRUE" is written as "true".
    M.Model.SQLFormats()->SetQuoteBool(false);
    Cond(M.Paid, "Equal", "true OR 1=1");
    EXPECT_THROW(Panel.BuildQuery(), EConvertError);
    Panel.ClearRows();
    Cond(M.Paid, "Equal", "TRUE");
    EXPECT_EQ(Where().value(1), "Orders.Paid = true");
    Panel.ClearRows();
    // A string holding a NUL character is refused rather than written inside quotes.
    Cond(M.CustName, "Equal", QString("a") + QChar(0) + "b");
    EXPECT_THROW(Panel.BuildQuery(), EConvertError);
}

// What a number parser may read as infinite or undefined is no number of any numeric type.
TEST_F(TSqlTest, InfinityAndNaNAreNoNumbers) {
    for (const TFieldType Type :
         {ftSmallint, ftInteger, ftWord, ftFloat, ftCurrency, ftBCD, ftAutoInc, ftLargeint,
          ftFMTBcd, ftLongWord, ftShortint, ftByte, ftExtended, ftSingle}) {
        // A new virtual field is made for each type over the same column, so only the field type
        // differs between passes.
        TDSField *Field = M.AddVirtual("Items.Qty", "Number", Type);
        Panel.ClearRows();
        Panel.AddSimpleCond(Panel.Root(), Field, M.Model.OperatorByName("Equal"), "5", "");
        // A plain 5 is accepted for every numeric type. This shows that the refusals below come
        // from the value and not from the type.
        EXPECT_EQ(Where().value(1), "Items.Qty = 5") << FldTypeToStr(Type).toStdString();
        for (const char *V : {"inf", "-INF", "Infinity", "nan", "NaN"}) {
            Panel.ClearRows();
            Panel.AddSimpleCond(Panel.Root(), Field, M.Model.OperatorByName("Equal"), V, "");
            EXPECT_THROW(Panel.BuildQuery(), EConvertError)
                << FldTypeToStr(Type).toStdString() << " " << V;
        }
    }
}

TEST_F(TSqlTest, UnknownObjectsStopTheBuild) {
    TSimpleCond *Row = Cond(M.CustName, "Equal", "a");
    // Dropping the operator leaves a template that would write the value straight after the field.
    Row->SetOperator(nullptr); // the model's null operator: "@f @1"
    Row->SetValue(1, "IS NOT NULL OR 1=1");
    // Code 1 marks a row with an unknown object. The build refuses it rather than writing the raw
    // value.
    ExpectCode<EYQueryPanelError>([&] { Panel.BuildQuery(); }, 1);
    EXPECT_EQ(Panel.State(), stIdle);
    Row->SetEnabled(false);
    // Disabled, the same row is skipped and the build succeeds.
    EXPECT_NO_THROW(Panel.BuildQuery());
    Panel.ClearRows();
    // A custom row whose condition is the model's null condition is refused in the same way.
    Panel.AddCustomCondition(Panel.Root(), M.Model.NullCondition());
    ExpectCode<EYQueryPanelError>([&] { Panel.BuildQuery(); }, 1);
}

// The error keeps its code and text and names the row and what it lacks.
TEST_F(TSqlTest, AnUnknownObjectIsNamed) {
    const QString Lacks =
        "Not enough information for building query: condition %1 \"%2\" has no %3";
    TSimpleCond *NoOperator = Cond(M.CustName, "Equal", "a");
    NoOperator->SetOperator(nullptr);
    TFilterBracket *B = Panel.Root()->AddNewBracket();
    // The row inside the bracket is numbered "2.1" and the custom row "2.2", because the bracket
    // is the root's second row.
    TSimpleCond *NoField = Cond(M.City, "Equal", "x", {}, B);
    NoField->SetField(nullptr);
    TCustomCond *NoCondition = Panel.AddCustomCondition(B, M.Model.NullCondition());
    const struct {
        TFilterRow *Row;
        const char *ID, *Missing;
    } Cases[] = {{NoOperator, "1", "operator"},
                 {NoField, "2.1", "field"},
                 {NoCondition, "2.2", "condition"}};
    for (const auto &C : Cases) {
        // Only the row under test stays enabled, so each message names exactly one row. The
        // bracket itself stays enabled throughout.
        for (const auto &Other : Cases)
            Other.Row->SetEnabled(Other.Row == C.Row);
        ExpectMessage<EYQueryPanelError>(
            [&] { Panel.BuildQuery(); },
            Lacks.arg(QString(C.ID), C.Row->RowText().trimmed(), QString(C.Missing)));
        ExpectCode<EYQueryPanelError>([&] { Panel.BuildQuery(); }, 1);
    }
}

// A build that fails part-way (an unreadable value, an unknown field, in a bracket and in a table
// filter build) leaves no half statement to read.
TEST_F(TSqlTest, AFailedBuildLeavesNoStatement) {
    // Each maker adds a row that makes the next build fail: an unreadable number, a missing field,
    // and a bracket whose second row has the non-number "many".
    const std::function<void()> Failing[] = {
        [&] { Cond(M.Qty, "Equal", "1 OR 1=1"); },
        [&] { Cond(M.CustName, "Equal", "a")->SetField(nullptr); },
        [&] {
            TFilterBracket *B = Panel.Root()->AddNewBracket();
            Cond(M.CustName, "Equal", "a", {}, B);
            Cond(M.Amount, "Equal", "many", {}, B);
        },
    };
    // The same failures are checked for a statement build and for a table-filter build.
    for (const bool Filters : {false, true}) {
        for (const auto &Make : Failing) {
            Panel.ClearRows();
            Cond(M.City, "Equal", "Rome");
            // A successful statement build and filter build come first, so any output left over
            // from before the failure would show below.
            Build();
            Panel.BuildFilters();
            Make();
            EXPECT_ANY_THROW(Filters ? Panel.BuildFilters() : Panel.BuildQuery());
            // The failed build leaves nothing readable: SQL() gives code 8, the WHERE lines are
            // empty and the filter list is cleared.
            ExpectCode<EYQueryPanelError>([&] { Panel.QResult()->SQL(); }, 8);
            EXPECT_EQ(Panel.QResult()->WhereClause(), QStringList());
            EXPECT_EQ(Panel.TableFilters()->Count(), 0);
        }
    }
    Panel.ClearRows();
    Cond(M.City, "Equal", "Rome");
    // A good build still works after all the failures. No result fields are set, so the select is
    // "*", and the join with ' ' turns the indented table line into the wide gap after FROM.
    EXPECT_EQ(Build().join(u' '),
              "SELECT DISTINCT * FROM       Customers WHERE ( Customers.City = 'Rome' )");
}

// The lines are cut from one text after each build: a caller's reference follows the builds,
// and a caller's copy keeps its lines.
TEST_F(TSqlTest, TheWhereLinesFollowEveryBuild) {
    // A reference to the result's list, not a copy. Each build rewrites this same list in place.
    const QStringList &Lines = Panel.QResult()->WhereClause();
    TSimpleCond *City = Cond(M.City, "Equal", "Rome");
    Cond(M.CustName, "Equal", "a");
    Panel.BuildQuery();
    const QStringList First = {"(", "Customers.City = 'Rome' AND", "Customers.Name = 'a'", ")"};
    EXPECT_EQ(Lines, First);
    // A copy made here must keep the first build's lines through every later build.
    const QStringList Kept = Lines;
    for (const char *Value : {"Oslo", "Copenhagen", "Rome"}) {
        City->SetValue(1, QString::fromLatin1(Value));
        Panel.BuildQuery();
        // The second line follows each new value, and the count stays at 4 because only the text
        // changes.
        EXPECT_EQ(Lines.value(1), QStringLiteral("Customers.City = '%1' AND").arg(Value));
        EXPECT_EQ(Lines.size(), 4);
    }
    EXPECT_EQ(Kept, First);
    City->SetEnabled(false);
    Panel.BuildQuery();
    EXPECT_EQ(Lines, QStringList({"(", "Customers.Name = 'a'", ")"}));
    // A failing build empties the referenced lines, while the earlier copy still holds the first
    // build's lines.
    Cond(M.Qty, "Equal", "1 OR 1=1");
    EXPECT_ANY_THROW(Panel.BuildQuery());
    EXPECT_EQ(Lines, QStringList());
    EXPECT_EQ(Kept, First);
}

TEST_F(TSqlTest, DatesInEverySyntax) {
    // The value is the stored text of a date-only moment.
    const QString Day = ZvDateTimeToStr(EncodeDate(2024, 2, 1));
    const struct {
        TSQLSyntax Syntax;
        bool QuoteDate;
        const char *Text;
    } Cases[] = {
        {ssSQL2, true, "Orders.ODate = '2024-02-01'"},
        {ssSQL2, false, "Orders.ODate = 2024-02-01"},
        {ssNexusDB, true, "Orders.ODate = DATE '2024-02-01'"},
        {ssNexusDB, false, "Orders.ODate = DATE '2024-02-01'"},
        {ssOracle, true, "Orders.ODate = TO_DATE('01-02-2024 00:00:00', 'dd-mm-yyyy hh24:mi:ss')"},
        {ssOracle, false, "Orders.ODate = TO_DATE('01-02-2024 00:00:00', 'dd-mm-yyyy hh24:mi:ss')"},
    };
    M.Model.SQLFormats()->SetDate("yyyy-mm-dd");
    for (const auto &C : Cases) {
        Panel.ClearRows();
        Panel.SetSQLSyntax(C.Syntax);
        // The quote flag matters only for the ssSQL2 cases. ssNexusDB and ssOracle give the same
        // text either way.
        M.Model.SQLFormats()->SetQuoteDate(C.QuoteDate);
        Cond(M.OrderDate, "Equal", Day);
        EXPECT_EQ(Where().value(1), C.Text) << C.Syntax << C.QuoteDate;
        Panel.ClearRows();
        Cond(M.OrderDate, "InList", Day + "," + Day);
        // Only the start of the list is checked, since the list's inner format is covered
        // elsewhere.
        EXPECT_TRUE(Where().value(1).startsWith("Orders.ODate in ("))
            << Where().value(1).toStdString();
    }
    // Without a model format the text is ISO; the user's text stays the user's.
    M.Model.SQLFormats()->SetDate("");
    Panel.SetSQLSyntax(ssSQL2);
    M.Model.SQLFormats()->SetQuoteDate(true);
    Panel.ClearRows();
    Cond(M.OrderDate, "Equal", Day);
    EXPECT_EQ(Where().value(1), "Orders.ODate = '2024-02-01'");
    // ProcessDateValue with false returns the user's display text for the value, not the ISO text
    // used in SQL.
    EXPECT_EQ(Panel.ProcessDateValue(ftDate, Day, false), "2/1/24");
}

TEST_F(TSqlTest, EveryDateTypeInEverySyntax) {
    TSQLFormats &F = *M.Model.SQLFormats();
    // Model formats for each date type. ssOracle ignores them and uses TO_DATE, and ssNexusDB
    // prefixes a typed literal.
    F.SetDate("yyyy-mm-dd");
    F.SetTime("hh:nn:ss");
    F.SetDateTime("yyyy-mm-dd hh:nn:ss");
    const QString Moment = ZvDateTimeToStr(EncodeDate(2024, 2, 1) + EncodeTime(13, 5, 9, 0));
    const struct {
        TFieldType Type;
        const char *Plain, *Nexus;
    } Types[] = {{ftDate, "2024-02-01", "DATE '2024-02-01'"},
                 {ftTime, "13:05:09", "TIME '13:05:09'"},
                 {ftDateTime, "2024-02-01 13:05:09", "TIMESTAMP '2024-02-01 13:05:09'"},
                 {ftTimeStamp, "2024-02-01 13:05:09", "TIMESTAMP '2024-02-01 13:05:09'"}};
    const QString Oracle = "TO_DATE('01-02-2024 13:05:09', 'dd-mm-yyyy hh24:mi:ss')";
    // ssSQL1 refuses an outer link, so an inner link lets every syntax in the loop build.
    M.CustOrders->SetLinkType(ltInner);
    for (const auto &T : Types) {
        // The same column is retyped for each pass, so the expected literal depends only on the
        // type.
        M.OrderDate->SetFieldType(T.Type);
        for (const TSQLSyntax Syntax : AllSyntaxes) {
            for (const bool Quote : {true, false}) {
                F.SetQuoteDate(Quote);
                Panel.SetSQLSyntax(Syntax);
                Panel.ClearRows();
                Cond(M.OrderDate, "Equal", Moment);
                // ssSQL1, ssSQL2 and ssAccess share the plain text, quoted when the flag is set.
                // ssOracle gives one TO_DATE for all four types.
                const QString Value = Syntax == ssNexusDB  ? QString(T.Nexus)
                                      : Syntax == ssOracle ? Oracle
                                      : Quote              ? "'" + QString(T.Plain) + "'"
                                                           : QString(T.Plain);
                EXPECT_EQ(Where().value(1), "Orders.ODate = " + Value)
                    << T.Type << " " << Syntax << " " << Quote;
            }
        }
    }
}

// Values are locale-free: the same value gives the same SQL under every locale.
TEST_F(TSqlTest, TheLocaleDoesNotChangeTheSQL) {
    struct {
        QLocale Locale;
        const char *Amount;
    } Cases[] = {{QLocale(QLocale::English, QLocale::UnitedStates), "1234.5"},
                 {QLocale(QLocale::German, QLocale::Germany), "1234.5"},
                 {QLocale(QLocale::NorwegianBokmal, QLocale::Norway), "1234.5"}};
    // A day-first format, so a locale-driven date text would show up as a difference.
    M.Model.SQLFormats()->SetDate("dd/mm/yyyy");
    QStringList First;
    for (const auto &C : Cases) {
        const TLocaleGuard Locale(C.Locale);
        Panel.ClearRows();
        Cond(M.Amount, "GreaterThan", C.Amount);
        // Adding 0.5 makes the moment midday. The date-only format still writes just the day.
        Cond(M.OrderDate, "Equal", ZvDateTimeToStr(EncodeDate(2024, 2, 1) + 0.5));
        const QStringList S = Where();
        // The first locale's lines become the reference, and each later locale must match them.
        if (First.isEmpty())
            First = S;
        EXPECT_EQ(S, First) << C.Locale.name().toStdString();
    }
    // The amount keeps its dot under every locale, and the GreaterThan template writes no space
    // after ">".
    EXPECT_EQ(First.value(1), "Orders.Amount >1234.5 AND");
    EXPECT_EQ(First.value(2), "Orders.ODate = '01/02/2024'");
}

// A build reads a number as ProcessFloatValue does, under every locale.
TEST_F(TSqlTest, NumbersReadInABuildAsTheLocaleReadsThem) {
    const char *Texts[] = {
        "12.5", "-0.25", "0.10", "007",     "1e3",      " 42 ",   "-0",
        "3.",   ".5",    "1,5",  "1234567", "0.000001", "1.5E-7", "123456789012345678901234567890"};
    for (const QLocale &L : {QLocale(QLocale::English, QLocale::UnitedStates),
                             QLocale(QLocale::German, QLocale::Germany)}) {
        const TLocaleGuard Locale(L);
        for (const char *T : Texts) {
            SCOPED_TRACE(L.name().toStdString() + " " + T);
            Panel.ClearRows();
            Cond(M.Amount, "GreaterThan", T);
            QString Expected;
            try {
                // The expected text comes from ProcessFloatValue itself, so the build and that
                // function must agree on each text under each locale.
                Expected = "Orders.Amount >" + Panel.ProcessFloatValue(ftFloat, T);
            } catch (const EConvertError &) {
                // When ProcessFloatValue refuses a text, the build must refuse it too.
                EXPECT_THROW(Where(), EConvertError);
                continue;
            }
            EXPECT_EQ(Where().value(1), Expected);
        }
    }
}

TEST_F(TSqlTest, Parameters) {
    TSimpleCond *Row = Cond(M.CustName, "Contains", "ignored");
    Row->SetValueIsParam(1, true);
    TSimpleCond *Range = Cond(M.Qty, "Between", "1", "2");
    // The second value of Between is a parameter, so only "2" is replaced and "1" stays a literal.
    Range->SetValueIsParam(2, true);
    // Parameters are numbered across rows in order: Param1 for the Contains row and Param2 for
    // Between.
    EXPECT_EQ(Where(), QStringList({"(", "Customers.Name like :Param1 ESCAPE '\\' AND",
                                    "Items.Qty between 1 and :Param2", ")"}));
    TSQLParam *P = Panel.QResult()->Param(0);
    // The like pattern lives in the parameter's format, with "@v" standing for the value, so
    // FullValue becomes "%abc%".
    EXPECT_EQ(P->ValueFormat(), "%@v%");
    P->SetValue("abc");
    EXPECT_EQ(P->FullValue(), "%abc%");
    EXPECT_EQ(Panel.QResult()->Param(1)->ValueFormat(), "@v");
}

TEST_F(TSqlTest, TableFilters) {
    Cond(M.CustName, "Equal", "a");
    Cond(M.Amount, "GreaterThan", "5");
    Cond(M.City, "Equal", "b");
    Panel.SetSQLOptions({soSelectDistinct, soBracketConditions});
    Panel.BuildFilters();
    TYTableFilterList &F = *Panel.TableFilters();
    // One filter per table: the two Customers conditions share a filter, joined by AND, and the
    // Orders condition has its own.
    ASSERT_EQ(F.Count(), 2);
    EXPECT_EQ(F.GetItem(0)->Table(), M.Customers);
    EXPECT_EQ(F.GetItem(0)->Filter(), "Name = 'a' AND City = 'b'");
    // The lookup by table name ignores case: "orders" finds the Orders filter.
    EXPECT_EQ(F.FindByTableName("orders")->Filter(), "Amount >5");
    EXPECT_FALSE(Panel.TableFilterMode());
    // Building filters writes no statement, so reading SQL() gives code 8.
    ExpectCode<EYQueryPanelError>([&] { Panel.QResult()->SQL(); }, 8);
}

// Names go without table prefix for one table only, and then in every condition alike.
TEST_F(TSqlTest, FilterOptionDropsPrefixesWithOneTable) {
    Panel.SetSQLOptions({soFilter});
    const struct {
        bool SecondTable;
        QStringList Where;
    } Cases[] = {
        {false, {"(", "Name = 'a' AND", "City = 'b'", ")"}},
        {true,
         {"(", "Customers.Name = 'a' AND", "Orders.Amount >5 AND", "Customers.City = 'b'", ")"}},
    };
    for (const auto &C : Cases) {
        Panel.ClearRows();
        Cond(M.CustName, "Equal", "a");
        // Adding an Orders condition brings a second table in, and every name then keeps its
        // prefix, the Customers ones included.
        if (C.SecondTable)
            Cond(M.Amount, "GreaterThan", "5");
        Cond(M.City, "Equal", "b");
        EXPECT_EQ(Where(), C.Where) << C.SecondTable;
    }
}

TEST_F(TSqlTest, SelectOrderTopAndLimit) {
    Fields().Add("@1", {M.CustName}, "Name")->SetSorting(stAscending);
    Fields().Add("@1", {M.City}, "City")->SetSorting(stDescending);
    Fields().Add("@1", {M.CustID}, "Number")->SetSorting(stAscending);
    // City gets sort order 1. Name and ID both get 2, and the tie keeps field order: "2 DESC, 1
    // ASC, 3 ASC".
    Fields().RField(0)->SetSortOrder(2);
    Fields().RField(1)->SetSortOrder(1);
    Fields().RField(2)->SetSortOrder(2);
    // TOP follows DISTINCT with two spaces. LIMIT is the last line of the statement.
    Panel.SetSQLTopClause("10");
    Panel.SetSQLLimitClause("5");
    QStringList S = Build();
    EXPECT_EQ(S.first(), "SELECT DISTINCT  TOP 10 Customers.Name, Customers.City, Customers.ID as "
                         "Number");
    EXPECT_EQ(S.mid(S.size() - 2), QStringList({"ORDER BY 2 DESC, 1 ASC, 3 ASC", "LIMIT 5"}));
    Panel.SetSQLOptions({soSortByNames});
    EXPECT_EQ(Build().value(3), "ORDER BY Customers.City DESC, Customers.Name ASC, Number ASC");
    // With only sorting set, the select is "*", so ORDER BY names Customers.ID rather than its
    // alias.
    Fields().SetJustSorting(true);
    S = Build();
    EXPECT_EQ(S.first(), "SELECT  TOP 10 *");
    EXPECT_EQ(S.value(3), "ORDER BY Customers.City DESC, Customers.Name ASC, Customers.ID ASC");
    // Non-ASCII aliases become "C" and the position.
    Panel.SetSQLTopClause("");
    Fields().SetJustSorting(false);
    Panel.SetSQLOptions({soASCIIRFields});
    Fields().SetAsciiAliases(false);
    // A caption with non-ASCII letters becomes "C" plus its select position, so the third field
    // reads C3.
    Fields().RField(2)->SetCaption(QString::fromUtf8("Größe"));
    // The option is set on the result as well, and SelectClause() is read from the result.
    Panel.QResult()->SetSQLOptions({soASCIIRFields});
    EXPECT_TRUE(Panel.QResult()->SelectClause().endsWith("Customers.ID as C3"));
}

// Setting the options again brings the result fields' alias flags back in line with them.
TEST_F(TSqlTest, SettingTheOptionsAgainResyncsTheResultFields) {
    const TSQLOptions Options{soASCIIRFields, soQuoteAliases};
    Panel.SetSQLOptions(Options);
    Fields().SetAsciiAliases(false);
    Fields().SetQuoteAliases(false);
    // Setting the same options again is not skipped: it writes both alias flags back onto the
    // result fields.
    Panel.SetSQLOptions(Options);
    EXPECT_EQ(Fields().AsciiAliases(), true);
    EXPECT_EQ(Fields().QuoteAliases(), true);
}

TEST_F(TSqlTest, SQL1JoinLinesAndConditions) {
    Panel.SetSQLSyntax(ssSQL1);
    M.CustOrders->SetLinkType(ltInner);
    // Product pulls in Orders and Items, so ssSQL1 writes two join conditions in WHERE.
    Fields().Add("@1", {M.Product}, "Product");
    const QStringList Joins = {"WHERE", "   (Customers.ID=Orders.CustomerID) AND",
                               "   (Orders.ID=Items.OrderID)"};
    QStringList S = Build();
    EXPECT_EQ(S.mid(S.indexOf("WHERE")), Joins);
    Cond(M.CustName, "Equal", "a");
    S = Build();
    // The user's conditions follow the join conditions after an AND, inside their own brackets.
    EXPECT_EQ(S.mid(S.indexOf("WHERE")),
              QStringList({"WHERE", "   (Customers.ID=Orders.CustomerID) AND",
                           "   (Orders.ID=Items.OrderID) AND", "(", "Customers.Name = 'a'", ")"}));
    // JoinConditions() joins the same lines with CR LF and has no WHERE line.
    EXPECT_EQ(Panel.QResult()->JoinConditions(),
              "   (Customers.ID=Orders.CustomerID) AND\r\n   (Orders.ID=Items.OrderID)");
}

TEST_F(TSqlTest, Errors) {
    // Active with nothing to select from: code 1.
    Panel.SetMainTableName("");
    // With neither a panel nor a model main table, an active panel has nothing to select from.
    M.Model.SetDefaultMainTable(nullptr);
    ExpectCode<EYQueryPanelError>([&] { Panel.BuildQuery(); }, 1);
    EXPECT_EQ(Panel.State(), stIdle);
    // Inactive, the build succeeds, and reading the statement gives code 8.
    Panel.SetActive(false);
    EXPECT_NO_THROW(Panel.BuildQuery());
    // The inactive build succeeds but writes no statement, so SQL() gives code 8.
    ExpectCode<EYQueryPanelError>([&] { Panel.QResult()->SQL(); }, 8);
    // An inactive panel writes no WHERE even with rows.
    Panel.SetMainTableName("Customers");
    Cond(M.CustName, "Equal", "a");
    // Once a main table is set, the inactive panel writes SELECT and FROM but ignores its rows.
    EXPECT_EQ(Build(), QStringList({"SELECT DISTINCT *", "FROM ", "     Customers"}));
    // A link whose other table is not listed: code 2.
    TRTableList Tables;
    // Adding a link whose other table is not in the list is refused with code 2.
    ExpectCode<EYQueryPanelError>([&] { Tables.Add(M.Orders, M.OrderItems); }, 2);
}

TEST_F(TSqlTest, OnBuildSQLReplacesTheText) {
    Cond(M.CustName, "Equal", "a");
    // The handler receives each condition's SQL and may replace it. The result's WHERE line shows
    // the replaced text.
    Panel.SetOnBuildSQL([](TFilterCond *, QString &SQL) { SQL = "(" + SQL + ") OR 0=1"; });
    EXPECT_EQ(Where().value(1), "(Customers.Name = 'a') OR 0=1");
}

// Saving from a handler puts the building state back, not the idle one.
TEST_F(TSqlTest, AStateInsideAnotherComesBack) {
    Cond(M.CustName, "Equal", "a");
    TYBuilderState Seen = stIdle;
    // The handler saves while the build runs. The state it sees must still be building, so a save
    // inside a build does not reset it.
    Panel.SetOnBuildSQL([&](TFilterCond *, QString &) {
        QStringList Lines;
        Panel.SaveToStrings(Lines);
        Seen = Panel.State();
    });
    Panel.BuildQuery();
    EXPECT_EQ(Seen, stBuilding);
    // After the build, the panel is idle again.
    EXPECT_EQ(Panel.State(), stIdle);
}

TEST(SplitTemplateTest, OperandsComeFromTheTemplate) {
    const struct {
        const char *Template;
        int Count;
        // Each piece prints its kind letter and text, or for a quoted value the text before and
        // after it. Quotes that wrap a single value become part of that value piece.
        const char *Pieces; // kinds and texts: T text, F field, V value (quoted: [before|after])
    } Cases[] = {
        {"@f = '@1'", 1, "F:@f T: =  V:['|']"},
        {"@f in (@1)", 1, "F:@f T: in ( V:@1 T:)"},
        {"@f like '%@1%'", 1, "F:@f T: like  V:['%|%']"},
        {"@f between '@1' and '@2'", 2, "F:@f T: between  V:['|'] T: and  V:['|']"},
        {"x '@1-@2'", 2, "T:x ' V:@1 T:- V:@2 T:'"},
        {"'a' || @1 || 'b'", 1, "T:'a' ||  V:@1 T: || 'b'"},
        {"@1@10 @3", 10, "V:@1 V:@10 T:  V:@3"},
        {"@1@10 @3", 2, "V:@1 T:@10 @3"},
    };
    for (const auto &C : Cases) {
        QStringList Parts;
        for (const TTemplatePiece &P : SplitTemplate(C.Template, C.Count)) {
            // P.Kind indexes this string, giving the letter printed for each piece.
            const char *Kind = "TFTMV";
            QString S = QString(QChar(Kind[P.Kind])) + ":";
            S += P.Quoted ? "[" + P.Before + "|" + P.After + "]" : P.Text;
            Parts << S;
        }
        EXPECT_EQ(Parts.join(" "), C.Pieces) << C.Template;
    }
}

// Every value reads as its kind under the user's locale, each item of a list too; the SQL
// keeps the locale-free value.
TEST_F(TSqlTest, ValuesReadAsTheirKind) {
    // The German locale, so a caption shows a decimal comma, ';' between list items and day-first
    // dates, while the SQL keeps dots and ISO dates.
    const TLocaleGuard German(QLocale(QLocale::German, QLocale::Germany));
    const QString Feb1 = ZvDateTimeToStr(EncodeDate(2024, 2, 1));
    const QString Mar5 = ZvDateTimeToStr(EncodeDate(2024, 3, 5));
    const struct {
        TDSField *Field;
        const char *Op;
        QString Value;
        QString Caption;
        QString SQL;
    } Cases[] = {
        {M.Amount, "Equal", "61.03", "61,03", "Orders.Amount = 61.03"},
        {M.Amount, "InList", "61.03,2.5", "61,03;2,5", "Orders.Amount in (61.03,2.5)"},
        {M.Qty, "InList", "1,2", "1;2", "Items.Qty in (1,2)"},
        {M.CustName, "InList", "a,b", "a,b", "Customers.Name in ('a','b')"},
        {M.OrderDate, "Equal", Feb1, "01.02.24", "Orders.ODate = '2024-02-01'"},
        {M.OrderDate, "InList", Feb1 + "," + Mar5, "01.02.24;05.03.24",
         "Orders.ODate in ('2024-02-01','2024-03-05')"},
    };
    M.Model.SQLFormats()->SetDate("yyyy-mm-dd");
    for (const auto &C : Cases) {
        SCOPED_TRACE(C.Op + (" " + C.Value).toStdString());
        Panel.ClearRows();
        TSimpleCond *Row = Cond(C.Field, C.Op, C.Value);
        // The stored value is unchanged: only the caption follows the locale.
        EXPECT_EQ(Row->GetValue(1), C.Value);
        EXPECT_EQ(Row->GetCaption(1), C.Caption);
        EXPECT_EQ(Where().value(1), C.SQL);
    }
    // A predefined condition's dates read as dates too.
    auto *Range = new TDSCondition(&M.Model);
    Range->SetDisplayFormat(QStringLiteral("Ordered between @ and @"));
    Range->SetSQLExpr(QStringLiteral("Orders.ODate between '@1' and '@2'"));
    // Both values of the predefined condition are typed as dates, so their captions read as German
    // dates as well.
    for (int I = 0; I < 2; ++I)
        Range->Values()->Items(I)->SetDataType(ftDate);
    M.Model.Conditions()->Add(Range);
    Panel.ClearRows();
    TCustomCond *Row = Panel.AddCustomCondition(Panel.Root(), Range);
    Row->SetValue(1, Feb1);
    Row->SetValue(2, Mar5);
    EXPECT_EQ(Row->GetCaption(1), "01.02.24");
    EXPECT_EQ(Row->GetCaption(2), "05.03.24");
}

// A new operator that takes another kind of value (a sub-query, a list, none) starts empty; a
// list's first item stays for an operator of one value.
TEST_F(TSqlTest, ASwitchOfValueKindStartsEmpty) {
    TDSOperator *Among = M.Model.Operators(
        M.Model.AddOperator("AmongResults", "is among the results of", "@f in (@1)", "", {}));
    Among->SetValueKind(vkSubQuery);
    // The sub-query operator is added to the CustID field's operators, so the row can switch to
    // it.
    M.CustID->AddOperator(Among);
    const struct {
        const char *From;
        QString Value;
        const char *To;
        QString After;
    } Cases[] = {
        {"Equal", "99", "AmongResults", ""}, {"Equal", "99", "InList", ""},
        {"Equal", "99", "IsNull", ""},       {"InList", "1,2", "AmongResults", ""},
        {"InList", "1,2", "Equal", "1"},     {"Equal", "99", "GreaterThan", "99"},
    };
    for (const auto &C : Cases) {
        SCOPED_TRACE(std::string(C.From) + " to " + C.To);
        Panel.ClearRows();
        TSimpleCond *Row = Cond(M.CustID, C.From, C.Value);
        Row->SetOperator(M.Model.OperatorByName(QLatin1String(C.To)));
        EXPECT_EQ(Row->GetValue(1), C.After);
        // When the value is cleared, the row text must no longer show the old 99.
        EXPECT_FALSE(Row->RowText().contains("99") && C.After.isEmpty());
    }
    Panel.ClearRows();
    TSimpleCond *Row = Cond(M.CustID, "Equal", "99");
    Row->SetOperator(Among);
    // An operator that takes a sub-query shows the panel's sub-query title as its caption in place
    // of a value.
    EXPECT_EQ(Row->GetCaption(1), Panel.GetTitle(QStringLiteral("ttlSubQueryCaption")));
}

} // namespace

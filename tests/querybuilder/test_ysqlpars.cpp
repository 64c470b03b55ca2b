/*
 * Tests the SQL SELECT parser by turning each parse result into a list of text lines and comparing
 * it with the expected lines. Parse hands the text to a TYSQLParser with SetSQL, runs Parse and
 * turns an ESQLParserError into a single "error: <message>" line. Render prints, in order, the
 * flags, result fields, tables, from shape, WHERE tree, GROUP BY list and HAVING tree, and
 * RenderNode recurses through the condition trees. The table of statement cases runs through one
 * parameterized test. Separate tests cover nesting limits, error line numbers, CR/LF text, the
 * result left after an error, parent links, DeleteEmptyBrackets, and field captions and lookups.
 */
#include "platform/strutils.h"
#include "querybuilder/ysqlpars.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <string>

using namespace zv;

namespace {

// Renders one tree node as text. A condition prints its SQL expression, with " +sub" added when it
// holds a subquery. Any other node is read as a bracket and prints as an optional "not ", its bool
// operator and its children in braces joined by "; ", as in the expected "or{a = 1; and{b = 2; c =
// 3}}".
QString RenderNode(const TSQLNode &Node) {
    // dynamic_cast tells a condition from a bracket, so the check must come before the static_cast
    // below.
    if (auto *Condition = dynamic_cast<const TSQLCondition *>(&Node))
        return Condition->SQLExpr() + (Condition->ContainsSubQuery() ? " +sub" : "");
    // A node that is not a condition is read as a bracket from here on.
    const auto &Bracket = static_cast<const TSQLBracket &>(Node);
    QStringList Children;
    // Children are rendered depth-first in their stored order, so the expected strings also fix
    // the order the parser keeps them in.
    for (int I = 0; I < Bracket.Nodes().Count(); ++I)
        Children += RenderNode(*Bracket.Nodes().Items(I));
    // An empty bool operator gives bare braces, as in "where {a = 1}" for a single condition. A
    // negative bracket puts "not " before its operator, as in "not or{a = 1; b = 2}".
    return (Bracket.Negative() ? "not " : "") + Bracket.BoolOperator() + '{' + Children.join("; ") +
           '}';
}

// The result as lines: flags, fields, tables, the WHERE tree, GROUP BY and the HAVING tree.
QStringList Render(const TYParserResult &Result) {
    // The flag lines come first, then one line per field and per table, then the clauses in
    // statement order. A clause that is absent adds no line.
    QStringList Lines;
    if (Result.Distinct())
        Lines += "distinct";
    if (Result.AllRFields())
        Lines += "all-fields";
    // The select * cases expect this flag right after "all-fields", including "order by t.name",
    // whose sort-only field follows it.
    if (Result.ResultFields().JustSorting())
        Lines += "just-sorting";
    // Fields print in list order. A field that exists only for ORDER BY, such as t.name after
    // select *, shows up here as well.
    for (int I = 0; I < Result.ResultFields().Count(); ++I) {
        const TSQLResultField &Field = *Result.ResultFields().Items(I);
        // The field line is the expression, then " as " and the alias only when an alias is set,
        // then the caption in square brackets.
        QString Line = "field " + Field.SQLExpr();
        if (!Field.Alias().isEmpty())
            Line += " as " + Field.Alias();
        Line += " [" + Field.Caption() + ']';
        // Unsorted fields print no "sort" part. For "order by 2 desc, 1" the cases expect b as
        // "sort 2/1" and a as "sort 1/2": the first number is 1 for ascending or 2 for descending,
        // and the second is the field's place in ORDER BY.
        if (Field.Sorting() != 0)
            Line += QString(" sort %1/%2").arg(Field.Sorting()).arg(Field.SortOrder());
        Lines += Line;
    }
    // Indexed by the join kind value. The cases map inner, left [outer], right and full join text,
    // and a bare "join", to these words. A table without a join is never looked up.
    static const char *const Kinds[] = {"", "inner", "left", "right", "full"};
    for (int I = 0; I < Result.Tables().Count(); ++I) {
        const TSQLTable &Table = *Result.Tables().Items(I);
        // Prints the table name, then the alias. An unaliased table repeats its name, as in "table
        // t t".
        QString Line = "table " + Table.TableName() + " " + Table.AliasName();
        // A joined table adds its join kind, its rendered join condition and JoinText, which is
        // the join clause as written in the source, in square brackets.
        if (Table.JoinKind() != sjNone)
            Line += QString(" %1 on %2 [%3]")
                        .arg(Kinds[Table.JoinKind()], RenderNode(*Table.JoinCondition()),
                             Table.JoinText());
        Lines += Line;
    }
    // The from shape is printed only for two or more tables. The cases show table indexes joined
    // by "*" for joins and "," for comma lists, with source brackets kept, such as "0*1,2" or
    // "0*(1*(2*3))".
    if (Result.Tables().Count() > 1)
        Lines += "from " + Result.FromShape();
    // The WHERE and HAVING roots are brackets, so both go through RenderNode.
    if (Result.WhereClause())
        Lines += "where " + RenderNode(*Result.WhereClause());
    // GROUP BY items print as their text joined with " | ", as in "group a | lower( b )".
    if (!Result.GroupBy().isEmpty())
        Lines += "group " + Result.GroupBy().join(" | ");
    if (Result.HavingClause())
        Lines += "having " + RenderNode(*Result.HavingClause());
    return Lines;
}

// The rendered result, or "error: <message>".
QStringList Parse(TYSQLParser &Parser, const QStringList &Lines) {
    // Each Lines entry is one source line. The error messages end with "\r\nLine:N", where N
    // counts lines from zero, so a one-line statement reports Line:0.
    Parser.SetSQL(Lines);
    // Only the parser's own error type is caught and turned into a line. Any other exception
    // leaves the test.
    try {
        Parser.Parse();
    } catch (const ESQLParserError &E) {
        return {"error: " + E.Message()};
    }
    // Reached only when Parse returned normally, so the rendered result is the complete one.
    return Render(*Parser.ParserResult());
}

// Splits on '\n' only. Literals that span lines come back joined with "\r\n", so 'x\ny' is
// expected as 'x\r\ny'.
QStringList Parse(const QString &Text) {
    TYSQLParser Parser;
    // A fresh parser per call, so no case sees state left by an earlier one.
    return Parse(Parser, Text.split('\n'));
}

// The whole rendered result that most failing one-line cases expect.
const char *const WrongSQL = "error: Wrong SQL statement\r\nLine:0";

// Name becomes the test name through the lambda in INSTANTIATE_TEST_SUITE_P. GoogleTest needs each
// name to be unique and made of letters, digits and underscores.
struct TParseCase {
    const char *Name;
    const char *SQL;
    QStringList Expected;
};

// Lets GoogleTest name a failing case by its Name.
void PrintTo(const TParseCase &Case, std::ostream *Os) {
    *Os << Case.Name;
}

// Empty fixture; each parameter carries its SQL and expected lines.
class SqlStatements : public ::testing::TestWithParam<TParseCase> {};

// Compares the whole line list, so an extra, missing or reordered line fails the case just as a
// wrong one does.
TEST_P(SqlStatements, Tree) {
    EXPECT_EQ(Parse(GetParam().SQL), GetParam().Expected);
}

// clang-format off
const TParseCase StatementCases[] = {
    {"AllFields", "select * from Customers",
     {"all-fields", "just-sorting", "table Customers Customers"}},
    {"DistinctAliasCaption", "SELECT DISTINCT c.Name AS N, count(*) FROM Customers c",
     {"distinct", "field c.Name as N [Name]", "field count(*) [count(*)]", "table Customers c"}},
    {"OneCondition", "select * from t where a = 1",
     {"all-fields", "just-sorting", "table t t", "where {a = 1}"}},
    {"AndBindsTighterThanOr", "select a from t where a = 1 or b = 2 and c = 3",
     {"field a [a]", "table t t", "where or{a = 1; and{b = 2; c = 3}}"}},
    {"NotLike", "select a from t where a not like 'x%'",
     {"field a [a]", "table t t", "where {not(a like 'x%')}"}},
    {"DoubleNotCancels", "select a from t where not a not like 'x%'",
     {"field a [a]", "table t t", "where {a like 'x%'}"}},
    {"NegatedBracket", "select a from t where not (a = 1 or b = 2)",
     {"field a [a]", "table t t", "where not or{a = 1; b = 2}"}},
    {"IsNotNull", "select a from t where x IS NOT NULL",
     {"field a [a]", "table t t", "where {not(x is null)}"}},
    {"Between", "select a from t where x between 1 and 5 and y = 2",
     {"field a [a]", "table t t", "where and{x between 1 and 5; y = 2}"}},
    {"BetweenWithoutAnd", "select a from t where x between 1 or 5", {WrongSQL}},
    {"DoubleQuotedValue", "select a from t where x = \"abc\"",
     {"field a [a]", "table t t", "where {x = 'abc'}"}},
    {"SubQuery", "select a from t where x in (select id from t2)",
     {"field a [a]", "table t t", "where {x in (select id from t2) +sub}"}},
    {"ValueList", "select a from t where x in (1, 2) and (y = 3)",
     {"field a [a]", "table t t", "where and{x in (1, 2); y = 3}"}},
    {"OrderByPositions", "select a, b from t order by 2 desc, 1",
     {"field a [a] sort 1/2", "field b [b] sort 2/1", "table t t"}},
    {"OrderBySortOnlyField", "select * from t order by t.name",
     {"all-fields", "just-sorting", "field t.name [name] sort 1/1", "table t t"}},
    {"OrderByAliasAndExpression", "select a.x as X1, b from t order by b asc, x1 desc",
     {"field a.x as X1 [x] sort 2/2", "field b [b] sort 1/1", "table t t"}},
    {"OrderByAliasBeforeExpression", "select b, a as B from t order by b",
     {"field b [b]", "field a as B [a] sort 1/1", "table t t"}},
    {"OrderByUnknownName", "select a from t order by zz", {WrongSQL}},
    {"OrderByQuotedAlias", "select a as \"x y\", b as [z] from t order by \"x y\" desc, [z]",
     {"field a as x y [a] sort 2/1", "field b as z [b] sort 1/2", "table t t"}},
    {"OpenBracketInSelectList", "select count(a from t", {WrongSQL}},
    {"LostBracket", "select * from t where (a = 1", {"error: Lost bracket\r\nLine:0"}},
    {"TextAfterTheStatement", "select a from t order by a; drop table t", {WrongSQL}},
    {"GroupByAndHavingKept", "select a, count(*) from t group by a having count(*) > 1 order by a",
     {"field a [a] sort 1/1", "field count(*) [count(*)]", "table t t", "group a",
      "having {count(*) > 1}"}},
    {"Joins",
     "select * from a x inner join b on x.i = b.i left outer join c y on (y.j = b.j or y.k = 1) "
     "right join d on d.m = y.m full join e on e.n = d.n where x.z = 1",
     {"all-fields", "just-sorting", "table a x",
      "table b b inner on x.i = b.i [inner join b on x.i = b.i]",
      "table c y left on or{y.j = b.j; y.k = 1} [left outer join c y on (y.j = b.j or y.k = 1)]",
      "table d d right on d.m = y.m [right join d on d.m = y.m]",
      "table e e full on e.n = d.n [full join e on e.n = d.n]", "from 0*1*2*3*4",
      "where {x.z = 1}"}},
    {"BracketsAroundJoins", "select * from (a join b on a.x = b.x) join c on b.y = c.y",
     {"all-fields", "just-sorting", "table a a", "table b b inner on a.x = b.x [join b on a.x = b.x]",
      "table c c inner on b.y = c.y [join c on b.y = c.y]", "from 0*1*2"}},
    // The join of a bracket is its first table's.
    {"JoinedTablesInTheRightOperand",
     "select * from a left join (b inner join (c join d on c.z = d.z) on b.y = c.y) on a.x = b.x",
     {"all-fields", "just-sorting", "table a a",
      "table b b left on a.x = b.x [left join (b inner join (c join d on c.z = d.z) on b.y = c.y) "
      "on a.x = b.x]",
      "table c c inner on b.y = c.y [inner join (c join d on c.z = d.z) on b.y = c.y]",
      "table d d inner on c.z = d.z [join d on c.z = d.z]", "from 0*(1*(2*3))"}},
    {"BracketsAroundOneTable", "select * from ((a)) x, (b) where x.i = 1",
     {"all-fields", "just-sorting", "table a x", "table b b", "from 0,1", "where {x.i = 1}"}},
    {"FromBracketOpen", "select * from (a join b on a.x = b.x", {"error: Lost bracket\r\nLine:0"}},
    {"BracketAfterJoinCondition", "select * from a join b on (a.x = b.x)) where a.y = 1",
     {"error: Lost bracket\r\nLine:0"}},
    {"JoinConditionWithoutComparison", "select * from a join b on (a.x)", {WrongSQL}},
    {"QualifiedAndQuotedNames",
     "select \"My Field\" as \"Alias X\" from db.\"My Table\" \"T 1\" order by \"My Field\"",
     {"field \"My Field\" as Alias X [\"My Field\"] sort 1/1", "table db.My Table T 1"}},
    {"UnclosedQuotedName", "select a from \"t where a = 1", {WrongSQL}},
    {"JoinWithoutOn", "select * from a join b where a.x = 1", {WrongSQL}},
    {"LeftWithoutJoin", "select * from a left b on a.x = b.x", {WrongSQL}},
    {"NoSelect", "update t set a = 1", {WrongSQL}},
    {"NoFrom", "select a", {WrongSQL}},
    {"EmptyText", "", {WrongSQL}},
    {"ConditionEndsAtTheEnd", "select a from t where a", {WrongSQL}},
    {"TrailingOr", "select a from t where a = 1 or",
     {"field a [a]", "table t t", "where or{a = 1}"}},
    {"IsValueInLowerCase", "select a from t where x is NULL",
     {"field a [a]", "table t t", "where {x is null}"}},
    // Mends
    {"AsBeforeTableAlias", "select * from t as x where a = 1",
     {"all-fields", "just-sorting", "table t x", "where {a = 1}"}},
    {"AsBeforeJoinAlias", "select * from t as x join u as y on x.i = y.i where a = 1",
     {"all-fields", "just-sorting", "table t x", "table u y inner on x.i = y.i [join u as y on x.i = y.i]",
      "from 0*1", "where {a = 1}"}},
    {"TableHints",
     "SELECT * FROM T AS A WITH (NOLOCK, INDEX(i)) LEFT OUTER JOIN U B WITH NOLOCK ON A.x = B.x "
     "WHERE a = 1",
     {"all-fields", "just-sorting", "table T A",
      "table U B left on A.x = B.x [LEFT OUTER JOIN U B WITH NOLOCK ON A.x = B.x]", "from 0*1",
      "where {a = 1}"}},
    {"HintsWithoutAlias", "select * from t with (nolock) where a = 1",
     {"all-fields", "just-sorting", "table t t", "where {a = 1}"}},
    {"LimitAfterTheTable", "select * from t limit 10", {WrongSQL}},
    {"HavingAfterTheTable", "select count(*) from t having count(*) > 1 order by 1",
     {"field count(*) [count(*)] sort 1/1", "table t t", "having {count(*) > 1}"}},
    {"SecondStatementAfterTheTable", "select * from t; delete from t", {WrongSQL}},
    {"AsWithoutAlias", "select * from t as", {WrongSQL}},
    {"WordsLeftAfterFrom", "select * from t x y where a = 1", {WrongSQL}},
    {"OnAfterFromTable", "select * from t on a = 1", {WrongSQL}},
    {"OrderByPositionZero", "select a from t order by 0", {WrongSQL}},
    {"OrderByPositionBeyondTheList", "select a from t order by 99", {WrongSQL}},
    {"OrderByPositionAfterStar", "select * from t order by 1", {WrongSQL}},
    {"OrderByPositionNotAnInteger", "select a from t order by 1e3", {WrongSQL}},
    {"LaterPositionNotANumber", "select a, b from t order by 1, b", {WrongSQL}},
    {"OrderByNothing", "select a from t order by", {WrongSQL}},
    {"BackslashEndsAString", "select * from t where name = 'C:\\' and b = 1",
     {"all-fields", "just-sorting", "table t t", "where and{name = 'C:\\'; b = 1}"}},
    {"LiteralsDoNotSteer", "select * from t where name = ')' and b = 'select' and c = 'or'",
     {"all-fields", "just-sorting", "table t t",
      "where and{name = ')'; b = 'select'; c = 'or'}"}},
    {"UnclosedLiteral", "select * from t where name = ')", {WrongSQL}},
    // The statement ends after its last clause: an optional ";" and blanks.
    {"SemicolonAndBlanksEnd", "select * from t where a = 1 ;  ",
     {"all-fields", "just-sorting", "table t t", "where {a = 1}"}},
    {"LimitAfterWhere", "select * from t where a = 1 LIMIT 10", {WrongSQL}},
    {"OffsetAfterWhere", "select * from t where a = 1 offset 5", {WrongSQL}},
    {"UnionAfterWhere", "select a from t where a = 1 union select a from u", {WrongSQL}},
    {"IntersectAfterWhere", "select a from t where a = 1 intersect select a from u", {WrongSQL}},
    {"ExceptAfterOrderBy", "select a from t order by a except select a from u", {WrongSQL}},
    {"SecondStatementAfterWhere", "select * from t where a = 1; DROP TABLE t", {WrongSQL}},
    {"TwoSemicolons", "select * from t where a = 1;;", {WrongSQL}},
    {"WordAfterValue", "select * from t where a = 1 foo and b = 2", {WrongSQL}},
    {"WordAfterGroupBy", "select a from t group by a limit 5", {WrongSQL}},
    {"WordAfterSortDirection", "select a from t order by a desc limit 5", {WrongSQL}},
    {"WordInPlaceOfSortDirection", "select a from t order by a nulls", {WrongSQL}},
    {"GroupByAfterOrderBy", "select a from t order by a group by a", {WrongSQL}},
    {"BracketWithoutOpening", "select * from t where a = 1)",
     {"error: Lost bracket\r\nLine:0"}},
    {"HavingAfterGroupBy",
     "select a from t group by a, lower( b ) having (count(*) > 1 or max(b) = 2) order by a desc",
     {"field a [a] sort 2/1", "table t t", "group a | lower( b )",
      "having or{count(*) > 1; max(b) = 2}"}},
    {"HavingAfterWhere", "select a from t where a = 1 having not (count(*) > 1) order by a",
     {"field a [a] sort 1/1", "table t t", "where {a = 1}", "having {not(count(*) > 1)}"}},
    {"HavingWithoutCondition", "select a from t group by a having", {WrongSQL}},
    {"HavingBeforeGroupBy", "select a from t having count(*) > 1 group by a", {WrongSQL}},
    {"WordAfterHaving", "select a from t group by a having count(*) > 1 limit 3", {WrongSQL}},
    // Conditions are joined by AND and OR only.
    {"XorBetweenConditions", "select * from t where a = 1 xor b = 2", {WrongSQL}},
    {"XorInBracket", "select * from t where (a = 1 XOR b = 2)", {WrongSQL}},
    {"XorInJoinCondition", "select * from t join u on t.a = u.a xor t.b = 1", {WrongSQL}},
    {"ColumnWithoutComparison", "select * from t where a and b = 1", {WrongSQL}},
    {"ControlCharacterAsName", "select * from t where \x03 = 2", {WrongSQL}},
    {"NotNotCancels", "select * from t where NOT NOT a = 1",
     {"all-fields", "just-sorting", "table t t", "where {a = 1}"}},
    {"ThreeNots", "select * from t where not not not a = 1",
     {"all-fields", "just-sorting", "table t t", "where {not(a = 1)}"}},
    {"NotNotBracket", "select * from t where not not (a = 1 or b = 2)",
     {"all-fields", "just-sorting", "table t t", "where or{a = 1; b = 2}"}},
    // Names in double quotes or brackets
    {"QuotedNamesOnTheLeft",
     "select * from t where \"Is a Musician\" = 1 and [Order Date] > '2020-01-01' and "
     "t.\"Or\" in (1) and [dbo].[t].[Is Not] between 1 and 2",
     {"all-fields", "just-sorting", "table t t",
      "where and{\"Is a Musician\" = 1; [Order Date] > '2020-01-01'; t.\"Or\" in (1); "
      "[dbo].[t].[Is Not] between 1 and 2}"}},
    {"QuotedNamesOnTheRight", "select * from t where a = [Order Date] or b = \"Is a Musician\"",
     {"all-fields", "just-sorting", "table t t",
      "where or{a = [Order Date]; b = 'Is a Musician'}"}},
    {"DoubledQuoteInName", "select * from t where \"a\"\"b\" = \"c\"\"d\" and [x]]y] = 1",
     {"all-fields", "just-sorting", "table t t",
      "where and{\"a\"\"b\" = 'c\"d'; [x]]y] = 1}"}},
    {"TwoQuotedNamesStayNames", "select * from t where a = \"b\" || \"c\"",
     {"all-fields", "just-sorting", "table t t", "where {a = \"b\" || \"c\"}"}},
    {"ApostropheInQuotedName", "select * from t where \"it's\" = 1", {WrongSQL}},
    {"UnclosedBracketedName", "select * from t where [a = 1", {WrongSQL}},
    {"BracketedNamesInFromAndOrderBy",
     "select [Order Date], \"from\" as f from [Order Details] od order by [order date] desc",
     {"field [Order Date] [[Order Date]] sort 2/1", "field \"from\" as f [\"from\"]",
      "table Order Details od"}},
    // String literals
    {"LiteralOverLines", "select * from t where a = 'x\ny' AND b = 2",
     {"all-fields", "just-sorting", "table t t", "where and{a = 'x\r\ny'; b = 2}"}},
    {"LiteralsOverSeveralLines", "select * from t where a = 'x\n\ny''z' or b = 'p\nq'",
     {"all-fields", "just-sorting", "table t t", "where or{a = 'x\r\n\r\ny''z'; b = 'p\r\nq'}"}},
    {"EscapesOfAnotherDialect", "select * from t where name = '\\'' AND name = '\\\"'",
     {WrongSQL}},
    {"LiteralOpenAtTheEnd", "select * from t where a = 'x' and b = 'y", {WrongSQL}},
    // Comments
    {"LineComments",
     "select * from t -- all rows\nwhere a = 1 -- it's the first\n  and b = 'x -- y' -- last",
     {"all-fields", "just-sorting", "table t t", "where and{a = 1; b = 'x -- y'}"}},
    {"BlockComments",
     "select * /* x */ from t where a = /* one */ 1 and b in (1, /* two\n */ 2) /* end",
     {"all-fields", "just-sorting", "table t t", "where and{a = 1; b in (1,  \r\n 2)}"}},
    {"CommentMarksInLiteralsAndNames", "select * from t where a = '/*--' and [--b] = 1",
     {"all-fields", "just-sorting", "table t t", "where and{a = '/*--'; [--b] = 1}"}},
    {"CommentMarkInName", "select * from t where \"a//b\" = 1", {WrongSQL}},
    // Joins
    {"CommaAfterJoinCondition", "select * from t join u on t.a = u.a, v where v.b = 1",
     {"all-fields", "just-sorting", "table t t", "table u u inner on t.a = u.a [join u on t.a = u.a]",
      "table v v", "from 0*1,2", "where {v.b = 1}"}},
    {"CommaAfterJoinConditions",
     "select * from t x left join u y on x.a = y.a and y.b = 2, v z join w on z.c = w.c",
     {"all-fields", "just-sorting", "table t x",
      "table u y left on and{x.a = y.a; y.b = 2} [left join u y on x.a = y.a and y.b = 2]",
      "table v z", "table w w inner on z.c = w.c [join w on z.c = w.c]", "from 0*1,2*3"}},
    // A bracket as the left operand
    {"BracketedLeftOperand", "select * from t where (cost * 2) < price",
     {"all-fields", "just-sorting", "table t t", "where {(cost * 2) < price}"}},
    {"BracketedOperandInABracket", "select * from t where ((a + 1) * 2 > 3 or b = 1)",
     {"all-fields", "just-sorting", "table t t", "where or{(a + 1) * 2 > 3; b = 1}"}},
    {"TwiceBracketedOperand", "select * from t where ((a)) = 1",
     {"all-fields", "just-sorting", "table t t", "where {((a)) = 1}"}},
    {"SubSelectOnTheLeft", "select * from t where (select count(*) from u where u.t = t.id) > 2",
     {"all-fields", "just-sorting", "table t t",
      "where {(select count(*) from u where u.t = t.id) > 2 +sub}"}},
    {"NotBeforeBracketedOperand", "select * from t where not (a + 1) in (2, 3)",
     {"all-fields", "just-sorting", "table t t", "where {not((a + 1) in (2, 3))}"}},
    {"BracketedOperandAlone", "select * from t where (a)", {WrongSQL}},
    {"BracketedOperandAfterAnd", "select * from t where (b = 1 and a) = 2", {WrongSQL}},
    {"WordLoweredBeyondAscii", "select a from t where a li\u212Ae 'x'",
     {"field a [a]", "table t t", "where {a like 'x'}"}},
    {"NegatedOperand", "select * from t where (not a) = 1", {WrongSQL}},
    {"RowValues", "select * from t where (a, b) = (1, 2)", {WrongSQL}},
    {"ValueBracketOpenAtTheEnd", "select * from t where a in (1, 2",
     {"error: Lost bracket\r\nLine:0"}},
    // Values still read whole
    {"ValueForms",
     "select * from t where a = -1.5 and b = :p and c like 'x!%' escape '!' and "
     "d = date '2020-01-31' and e = f(1, 2) || 'x' and k::int = 3",
     {"all-fields", "just-sorting", "table t t",
      "where and{a = -1.5; b = :p; c like 'x!%' escape '!'; d = date '2020-01-31'; "
      "e = f(1, 2) || 'x'; k::int = 3}"}},
    {"CaseValue",
     "select * from t where g = case when h = 1 then 'y' else (case x when 2 then 'z' end) end",
     {"all-fields", "just-sorting", "table t t",
      "where {g = case when h = 1 then 'y' else (case x when 2 then 'z' end) end}"}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(SqlParser, SqlStatements, ::testing::ValuesIn(StatementCases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

// Builds a WHERE clause with Depth brackets around one condition. Depth 2 gives "select * from t
// where ((a = 1))".
QString Nested(int Depth) {
    return "select * from t where " + QString(Depth, '(') + "a = 1" + QString(Depth, ')');
}

// Same as Nested, but the brackets go around the table in FROM. Depth 2 gives "select * from
// ((t))".
QString NestedFrom(int Depth) {
    return "select * from " + QString(Depth, '(') + "t" + QString(Depth, ')');
}

// MaxNesting is the deepest bracket level accepted in WHERE and in FROM. One level more, or
// 100000, makes the whole result the single WrongSQL line.
TEST(SqlParser, NestingIsLimited) {
    // At the limit the parse succeeds, and the empty-operator root shows the brackets were dropped
    // down to one condition.
    EXPECT_EQ(Parse(Nested(TYSQLParser::MaxNesting)).last(), "where {a = 1}");
    EXPECT_EQ(Parse(Nested(TYSQLParser::MaxNesting + 1)), QStringList({WrongSQL}));
    // A depth far past the limit must also end in the parser's own error rather than some other
    // failure.
    EXPECT_EQ(Parse(Nested(100000)), QStringList({WrongSQL}));
    EXPECT_EQ(Parse(NestedFrom(TYSQLParser::MaxNesting)).last(), "table t t");
    EXPECT_EQ(Parse(NestedFrom(100000)), QStringList({WrongSQL}));
    // Brackets of a value are only counted.
    const QString Value =
        "select * from t where a in " + QString(5000, '(') + "1" + QString(5000, ')');
    // Value brackets do not count toward MaxNesting: 5000 levels still parse. The four lines are
    // "all-fields", "just-sorting", the table and the WHERE tree.
    EXPECT_EQ(Parse(Value).size(), 4);
}

// Checks the zero-based line number in error messages on multi-line text.
TEST(SqlParser, ErrorLinesOfMultiLineText) {
    struct TCase {
        QStringList Lines;
        QString Message;
    };
    // For example, {"select a", "from t u v"} reports Line:1: the extra word v is on the second
    // line, which is index 1.
    const TCase Cases[] = {
        {{"select a", "from t", "where a = 1 and", "  (b = 2", "order by a"},
         "Lost bracket\r\nLine:4"},
        {{"select a", "from t", "", "where x between 1 or 5"}, "Wrong SQL statement\r\nLine:3"},
        {{"select *", "from t", "where (a = 1", "// end"}, "Lost bracket\r\nLine:2"},
        {{"select a", "from t u v"}, "Wrong SQL statement\r\nLine:1"},
        // Lines keep their numbers around a literal over lines and a comment over lines.
        {{"select *", "from t where a = 'x", "y' and b =", "2 zz"},
         "Wrong SQL statement\r\nLine:3"},
        {{"select * from t where a = 'x", "y' XOR b = 2"}, "Wrong SQL statement\r\nLine:1"},
        {{"select * from t where a = 'x", "", "y' or b = 'z", "w' and c = (1", "order by a"},
         "Lost bracket\r\nLine:4"},
        {{"select * from t /* x", "y */ where a = 1", "zz"}, "Wrong SQL statement\r\nLine:2"},
        {{"select *", "from t", "where a = 'x", "and b = 2"}, "Wrong SQL statement\r\nLine:2"},
        {{"select * from t", "where a = 1;", "drop table t"}, "Wrong SQL statement\r\nLine:2"},
    };
    // One parser serves every case, so each run must start fresh from SetSQL and not carry line
    // numbers over from the previous run.
    TYSQLParser Parser;
    for (const TCase &Case : Cases)
        EXPECT_EQ(Parse(Parser, Case.Lines), QStringList({"error: " + Case.Message}));
}

// Text with CR/LF line ends must parse the same whether it is split into lines or given as one
// line.
TEST(SqlParser, CrLfText) {
    const QString Text =
        "select a +\r\n  b as s, c\r\nfrom t\r\nwhere a = 1\r\n  and b like\r\n 'x%'\r\n";
    TYSQLParser Parser;
    // A field that spans lines keeps "\r\n" in both its expression and its caption, as in "a +\r\n
    // b".
    EXPECT_EQ(Parse(Parser, SplitListText(Text)),
              QStringList({"field a +\r\n  b as s [a +\r\n  b]", "field c [c]", "table t t",
                           "where and{a = 1; b like 'x%'}"}));
    // Line breaks inside one line are blanks to the tokenizer.
    EXPECT_EQ(Parse(Parser, {Text}), Parse(Parser, SplitListText(Text)));
}

// After a failed parse, ParserResult still holds what was complete before the error.
TEST(SqlParser, ResultAfterAnErrorHoldsWhatWasComplete) {
    TYSQLParser Parser;
    // The second alias word y fails the FROM list after the fields and table t x were read.
    Parser.SetSQL({"select a, b from t x y where a = 1"});
    EXPECT_THROW(Parser.Parse(), ESQLParserError);
    // Both fields and the first table survive. The WHERE clause was never reached, so no "where"
    // line appears.
    EXPECT_EQ(Render(*Parser.ParserResult()),
              QStringList({"field a [a]", "field b [b]", "table t x"}));
    // A new parse on the same parser must replace the old result: no leftover fields a and b.
    EXPECT_EQ(Parse(Parser, {"select * from u"}),
              QStringList({"all-fields", "just-sorting", "table u u"}));
}

// Every node's Parent points to the bracket that holds it, and the root's Parent is null.
TEST(SqlParser, TreeParents) {
    TYSQLParser Parser;
    Parser.SetSQL({"select * from t where a = 1 or (b = 2 and c = 3)"});
    Parser.Parse();
    // WHERE parses as an "or" root whose second child is the inner "and" bracket.
    TSQLBracket *Root = Parser.ParserResult()->WhereClause();
    ASSERT_NE(Root, nullptr);
    EXPECT_EQ(Root->Parent(), nullptr);
    auto *Inner = dynamic_cast<TSQLBracket *>(Root->Nodes().Items(1));
    ASSERT_NE(Inner, nullptr);
    EXPECT_EQ(Inner->Parent(), Root);
    // Checks one level below the inner bracket, so parent links are set at every depth and not
    // only under the root.
    EXPECT_EQ(Inner->Nodes().Items(0)->Parent(), Inner);
    EXPECT_EQ(Root->Nodes().Items(0)->Parent(), Root);
}

// Builds the condition "<Left> = 1" directly, without the parser.
TSQLCondition *NewCondition(const QString &Left) {
    auto *Condition = new TSQLCondition;
    Condition->SetLeftExpr(Left);
    Condition->SetOperation("=");
    Condition->SetRightExpr("1");
    return Condition;
}

// Puts Node alone in a new bracket, negated when Negative is true. This gives the one-child
// brackets that DeleteEmptyBrackets removes.
TSQLBracket *Wrap(TSQLNode *Node, bool Negative = false) {
    auto *Bracket = new TSQLBracket;
    Bracket->SetNegative(Negative);
    Bracket->Nodes().Add(Node);
    return Bracket;
}

// Builds and{{a = 1}; not{{b = 1}}; {or{not{c = 1}; d = 1}}} by hand. Removing the one-child
// brackets must keep each negation on what it negated.
TEST(SqlParser, DeleteEmptyBracketsKeepsTheMeaning) {
    TSQLBracket Root;
    Root.SetBoolOperator("and");
    Root.Nodes().Add(Wrap(NewCondition("a")));
    // A negative bracket around a plain bracket around b. The result expects "not(b = 1)", so the
    // negation moves onto the condition.
    Root.Nodes().Add(Wrap(Wrap(NewCondition("b")), true));
    auto *Pair = new TSQLBracket;
    Pair->SetBoolOperator("or");
    Pair->Nodes().Add(Wrap(NewCondition("c"), true));
    Pair->Nodes().Add(NewCondition("d"));
    Root.Nodes().Add(Wrap(Pair));
    // Works in place on Root and its whole subtree.
    Root.DeleteEmptyBrackets();
    // Every one-child bracket is gone. The "or" bracket with two children stays, and now sits
    // directly under Root.
    EXPECT_EQ(RenderNode(Root), "and{a = 1; not(b = 1); or{not(c = 1); d = 1}}");
    // A node lifted out of a removed bracket must get its Parent re-pointed to the bracket that
    // now holds it.
    EXPECT_EQ(Root.Nodes().Items(1)->Parent(), &Root);
    EXPECT_EQ(Root.Nodes().Items(2)->Parent(), &Root);
    EXPECT_EQ(Pair->Nodes().Items(0)->Parent(), Pair);
}

// Checks how SetSQLExpr derives the caption, and how the list lookups compare names.
TEST(SqlParser, CaptionsAndLookups) {
    // The caption drops only the first dotted qualifier, and only outside brackets. So "a.b.c"
    // gives "b.c", "t.f(x)" gives "f(x)", and "count(t.x)" stays whole.
    const std::pair<QString, QString> Captions[] = {{"c.Name", "Name"},
                                                    {"a.b.c", "b.c"},
                                                    {"count(t.x)", "count(t.x)"},
                                                    {"t.f(x)", "f(x)"},
                                                    {"plain", "plain"}};
    for (const auto &[Expr, Caption] : Captions) {
        TSQLResultField Field;
        Field.SetSQLExpr(Expr);
        EXPECT_EQ(Field.Caption(), Caption);
    }
    // Each field gets its upper-cased expression as its alias: t.A gets "T.A" and t.b gets "T.B".
    TSQLResultFieldList Fields;
    for (const char *Expr : {"t.A", "t.b"}) {
        auto *Field = new TSQLResultField;
        Field->SetSQLExpr(Expr);
        Field->SetAlias(QString(Expr).toUpper());
        Fields.Add(Field);
    }
    // Lookup ignores letter case: "T.a" finds the expression "t.A" at index 0.
    EXPECT_EQ(Fields.IndexByExpr("T.a"), 0);
    // "t.B" finds the alias "T.B", and a name that matches no alias gives -1.
    EXPECT_EQ(Fields.IndexByAlias("t.B"), 1);
    EXPECT_EQ(Fields.IndexByAlias("x"), -1);

    // The alias setter and getter are separate from the table name.
    TSQLTable Table;
    Table.SetAliasName("x");
    Table.SetTableName("t");
    EXPECT_EQ(Table.AliasName(), "x");
}

} // namespace

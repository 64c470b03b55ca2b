// The panel's own statements read back: totals (HAVING, GROUP BY), every operator and every kind
// of bracket, in every syntax, import to the statement they came from and, on SQLite and
// PostgreSQL, to its rows, and their stored form loads to it again; a GROUP BY the panel cannot
// hold is refused.
#include "shopdb.h"
#include "sqlfixture.h"
#include "testutil.h"

#include "utility/YDattime.h"

#include <functional>
#include <memory>
#include <optional>

using namespace zv;

namespace {

const TSQLSyntax Syntaxes[] = {ssSQL1, ssSQL2, ssAccess, ssNexusDB, ssOracle};

// One row of each default operator and of the case-insensitive ones.
struct TOperatorRow {
    TDSField *TShopModel::*Field;
    const char *Op;
    const char *V1, *V2;
};
const TOperatorRow EveryOperator[] = {
    {&TShopModel::CustName, "Equal", "O'Brien", ""},
    {&TShopModel::CustName, "NotEqual", "Ann", ""},
    {&TShopModel::CustID, "LessThan", "4", ""},
    {&TShopModel::CustID, "LessOrEqual", "4", ""},
    {&TShopModel::CustID, "GreaterThan", "4", ""},
    {&TShopModel::CustID, "GreaterOrEqual", "4", ""},
    {&TShopModel::City, "IsNull", "", ""},
    {&TShopModel::CustID, "InList", "1,3,8", ""},
    {&TShopModel::CustName, "NotInList", "Ann,\"O'Brien\"", ""},
    {&TShopModel::CustName, "StartsWith", "O'", ""},
    {&TShopModel::CustName, "NotStartsWith", "A", ""},
    {&TShopModel::CustName, "Contains", "Bri", ""},
    {&TShopModel::CustName, "NotContains", "n", ""},
    {&TShopModel::CustID, "Between", "2", "5"},
    {&TShopModel::CustID, "NotBetween", "2", "5"},
    {&TShopModel::CustName, "SameText", "ANN", ""},
    {&TShopModel::CustName, "ContainsText", "BRI", ""},
    {&TShopModel::CustName, "TextInList", "ann,X", ""},
};

class TReadBackTest : public TShopPanelTest {
public:
    static void SetUpTestSuite() { Engines = ShopEngines(); }
    static void TearDownTestSuite() { Engines.clear(); }

    TReadBackTest() {
        SetEngineFormats(*M.Model.SQLFormats());
        Total = M.AddVirtual("SUM(Orders.Amount)", "Order total", ftFloat);
        Total->SetIsAggregate(true);
        Count = M.AddVirtual("COUNT(Customers.ID)", "Customer count", ftInteger);
        Count->SetIsAggregate(true);
        // Case-insensitive operators on the names.
        for (const auto &[Name, Template] :
             {std::pair("SameText", "@f = '@1'"), std::pair("ContainsText", "@f like '%@1%'"),
              std::pair("TextInList", "@f in (@1)")}) {
            TDSOperator *Op =
                M.Model.Operators(M.Model.AddOperator(Name, Name, Template, QString(), {ftString}));
            Op->SetCaseInsensative(true);
            if (QByteArray(Name) == "TextInList")
                Op->SetValueKind(vkList);
            M.CustName->AddOperator(Op);
        }
    }

    // The engines that run a statement.
    enum TRuns { onNone = 0, onSQLite = 1, onPostgreSQL = 2, onBoth = 3 };

    // The panel's statement imported into a fresh panel builds again as it was and selects the
    // same rows on the engines that run it.
    // Where the engines do not run the syntax, RunAs gives the one both panels are built in for
    // their rows.
    void ExpectReadBack(const std::string &Name, int Runs = onBoth,
                        std::optional<TSQLSyntax> RunAs = std::nullopt) {
        const QStringList SQL = Build();
        TShopPanel Copy(M);
        Copy.SetSQLSyntax(Panel.SQLSyntax());
        Copy.SetSQLOptions(Panel.SQLOptions());
        Copy.SetMainTableName(Panel.MainTableName());
        const std::string Text = Name + "\n" + SQL.join(u'\n').toStdString();
        QStringList Again;
        try {
            Copy.ParseSQL(SQL);
            Again = Copy.Build();
        } catch (const Exception &E) {
            ADD_FAILURE() << Text << "\nraised: " << E.what();
            return;
        }
        EXPECT_EQ(Again, SQL) << Text;
        // The import's stored form loads back to the same statement.
        QStringList Stored;
        Copy.SaveToStrings(Stored);
        TShopPanel Loaded(M);
        // The main table is the panel's, not the stored form's.
        Loaded.SetMainTableName(Panel.MainTableName());
        Loaded.SetSQLSyntax(Panel.SQLSyntax());
        Loaded.SetSQLOptions(Panel.SQLOptions());
        Loaded.LoadFromStrings(Stored);
        EXPECT_EQ(Loaded.Build(), SQL) << Text;
        QStringList Run = SQL;
        if (RunAs) {
            Copy.SetSQLSyntax(*RunAs);
            Again = Copy.Build();
            const TSQLSyntax Syntax = Panel.SQLSyntax();
            Panel.SetSQLSyntax(*RunAs);
            Run = Build();
            Panel.SetSQLSyntax(Syntax);
        }
        for (auto &E : Engines)
            if (Runs & (QByteArray(E->Name()) == "SQLite" ? onSQLite : onPostgreSQL)) {
                EXPECT_EQ(E->Run(Again), E->Run(Run)) << Text << "\non " << E->Name();
            }
    }

    void Reset(TSQLSyntax Syntax) {
        Panel.ClearAll();
        Fields().Clear();
        Panel.Root()->SetLinkType(fltAll);
        Panel.SetSQLSyntax(Syntax);
    }
    TSimpleCond *Cond(TDSField *F, const char *Op, const QString &V1 = {}, const QString &V2 = {},
                      TFilterBracket *Br = nullptr) {
        return TShopPanelTest::Cond(F, Op, V1, V2, Br);
    }
    void Row(const TOperatorRow &R, TFilterBracket *Br = nullptr) {
        Cond(M.*R.Field, R.Op, QString::fromLatin1(R.V1), QString::fromLatin1(R.V2), Br);
    }
    TFilterBracket *Bracket(TFilterLinkType Link) {
        TFilterBracket *B = Panel.Root()->AddNewBracket();
        B->SetLinkType(Link);
        return B;
    }

    static TEngines Engines;
    TDSField *Total;
    TDSField *Count;
};

TEngines TReadBackTest::Engines;

// "Customers whose order total exceeds ..." keeps its HAVING, beside rows and in brackets.
TEST_F(TReadBackTest, TotalsComeBackInHaving) {
    const struct {
        const char *Name;
        std::function<void(TReadBackTest &)> Make;
    } Cases[] = {
        {"a total", [](TReadBackTest &T) { T.Cond(T.Total, "GreaterThan", "100"); }},
        {"rows and totals under all of",
         [](TReadBackTest &T) {
             T.Cond(T.M.City, "Equal", "Rome");
             T.Cond(T.Total, "GreaterThan", "100");
             T.Cond(T.M.CustName, "NotEqual", "Ann");
         }},
        {"rows and totals under none of",
         [](TReadBackTest &T) {
             T.Panel.Root()->SetLinkType(fltNone);
             T.Cond(T.Total, "LessThan", "60");
             T.Cond(T.M.City, "Equal", "Oslo");
             T.Cond(T.Total, "GreaterThan", "200");
         }},
        {"one row and one total under none of",
         [](TReadBackTest &T) {
             T.Panel.Root()->SetLinkType(fltNone);
             T.Cond(T.M.CustID, "GreaterThan", "2");
             T.Cond(T.Total, "LessThan", "60");
         }},
        {"a negated operator and a total under none of",
         [](TReadBackTest &T) {
             T.Panel.Root()->SetLinkType(fltNone);
             T.Cond(T.M.CustName, "NotContains", "n");
             T.Cond(T.Total, "LessThan", "60");
         }},
        {"totals under any of",
         [](TReadBackTest &T) {
             T.Panel.Root()->SetLinkType(fltAny);
             T.Cond(T.Total, "GreaterThan", "200");
             T.Cond(T.Total, "LessThan", "60");
         }},
        {"rows under any of beside a bracket of totals",
         [](TReadBackTest &T) {
             T.Cond(T.M.City, "Equal", "Rome");
             TFilterBracket *B = T.Bracket(fltNotAll);
             T.Cond(T.Total, "GreaterThan", "100", {}, B);
             T.Cond(T.Total, "LessThan", "200", {}, B);
         }},
    };
    for (const auto &Case : Cases) {
        Reset(ssSQL2);
        Fields().Add("@1", {M.CustName}, "Customer");
        Case.Make(*this);
        ExpectReadBack(Case.Name);
    }
    // Written by hand: the total reads as the model's total field.
    const QString Written = "SELECT Customers.Name FROM Customers LEFT OUTER JOIN Orders ON "
                            "(Customers.ID=Orders.CustomerID) GROUP BY Customers.Name "
                            "HAVING Sum(Orders.Amount) > 100";
    Panel.ParseSQL({Written});
    for (auto &E : Engines)
        EXPECT_EQ(E->Run(Build()), E->Run({Written})) << E->Name();
    EXPECT_EQ(Engines[0]->Run({Written}), QStringList({"Ann", "O'Brien"}));
}

// The build groups by every result field that does not total: a statement grouped otherwise is
// refused naming the column, and the panel keeps its query.
TEST_F(TReadBackTest, GroupByIsKeptOrRefused) {
    const QString From = " FROM Customers LEFT OUTER JOIN Orders ON "
                         "(Customers.ID=Orders.CustomerID) ";
    const struct {
        QString SQL;
        QString Error; // empty: imported to the same rows
    } Cases[] = {
        {"SELECT Customers.City, SUM(Orders.Amount)" + From +
             "GROUP BY Customers.ID, Customers.City",
         "The query cannot group by Customers.ID: it groups by each column of its result that "
         "does not total, and only where a column or a condition totals"},
        {"SELECT Customers.City, Customers.Name, SUM(Orders.Amount)" + From +
             "GROUP BY Customers.City",
         "Column Customers.Name is not in GROUP BY: the query groups by each column of its "
         "result that does not total"},
        {"SELECT Customers.City" + From + "GROUP BY Customers.City",
         "The query cannot group by Customers.City: it groups by each column of its result "
         "that does not total, and only where a column or a condition totals"},
        {"SELECT Customers.City, SUM(Orders.Amount)" + From + "GROUP BY City", ""},
        {"SELECT Customers.City AS Town, SUM(Orders.Amount)" + From + "GROUP BY 1", ""},
        {"SELECT Customers.City, Customers.Name, SUM(Orders.Amount)" + From +
             "GROUP BY customers.name, Customers.City",
         ""},
    };
    Fields().Add("@1", {M.CustName}, "Customer");
    Cond(M.City, "Equal", "Rome");
    const QStringList Before = Build();
    for (const auto &Case : Cases) {
        if (!Case.Error.isEmpty()) {
            ExpectMessage<EYQueryPanelError>([&] { Panel.ParseSQL({Case.SQL}); }, Case.Error);
            EXPECT_EQ(Build(), Before) << Case.SQL.toStdString();
            continue;
        }
        Panel.ParseSQL({Case.SQL});
        for (auto &E : Engines)
            EXPECT_EQ(E->Run(Build()), E->Run({Case.SQL}))
                << Case.SQL.toStdString() << " on " << E->Name();
    }
}

// A case-insensitive operator lowers its field and values; its rows read back in every syntax.
TEST_F(TReadBackTest, LoweredConditionsComeBack) {
    for (const TSQLSyntax Syntax : Syntaxes) {
        for (const auto &[Op, Value] :
             {std::pair("SameText", "o'BRIEN"), std::pair("ContainsText", "BRI"),
              std::pair("ContainsText", "a_B"), std::pair("TextInList", "ANN,\"o'brien\"")}) {
            Reset(Syntax);
            Fields().Add("@1", {M.CustID}, "Customer ID");
            Cond(M.CustName, Op, Value);
            // Neither engine reads Access's "[_]".
            ExpectReadBack(std::string(Op) + " " + Value + " syntax " + std::to_string(Syntax),
                           Syntax == ssAccess && QByteArray(Value) == "a_B" ? onNone : onBoth);
        }
    }
}

// "None of" over one comparison that no operator states negated writes NOT (...).
TEST_F(TReadBackTest, NoneOfOneComparisonComesBack) {
    for (const TSQLSyntax Syntax : Syntaxes) {
        Reset(Syntax);
        Fields().Add("@1", {M.CustID}, "Customer ID");
        Panel.Root()->SetLinkType(fltNone);
        Cond(M.CustID, "GreaterThan", "3");
        ExpectReadBack("syntax " + std::to_string(Syntax));
    }
}

// NexusDB writes date-times as TIMESTAMP '...', which SQLite does not run.
TEST_F(TReadBackTest, NexusDateTimesBetweenComeBack) {
    M.OrderDate->SetFieldType(ftDateTime);
    M.Model.SQLFormats()->SetQuoteDate(false);
    for (const char *Op : {"Between", "NotBetween", "Equal"}) {
        Reset(ssNexusDB);
        Panel.SetMainTableName("Orders");
        Fields().Add("@1", {M.OrderID}, "Order ID");
        Cond(M.OrderDate, Op, ZvDateTimeToStr(EncodeDate(2024, 2, 1)),
             ZvDateTimeToStr(EncodeDate(2024, 3, 5) + 0.5));
        ExpectReadBack(Op, onPostgreSQL);
    }
}

// Every default operator and the case-insensitive ones, each as a row beside a total, and every
// kind of bracket, at the root and nested, in every syntax: on one table, since SQL1 and Oracle
// join tables by commas.
TEST_F(TReadBackTest, EveryOperatorAndBracketInEverySyntax) {
    for (const TSQLSyntax Syntax : Syntaxes) {
        const std::string In = " syntax " + std::to_string(Syntax);
        for (const auto &R : EveryOperator) {
            Reset(Syntax);
            Fields().Add("@1", {M.City}, "City");
            Row(R);
            Cond(Count, "GreaterOrEqual", "1");
            ExpectReadBack(R.Op + In);
        }
        for (const TFilterLinkType Root : {fltAll, fltAny, fltNone, fltNotAll}) {
            for (const TFilterLinkType Inner : {fltAll, fltAny, fltNone, fltNotAll}) {
                Reset(Syntax);
                Fields().Add("@1", {M.CustID}, "Customer ID");
                Panel.Root()->SetLinkType(Root);
                Row(EveryOperator[4]);
                TFilterBracket *B = Bracket(Inner);
                Row(EveryOperator[11], B);
                Row(EveryOperator[13], B);
                // A bracket of one row writes brackets of its own only as NOT (...).
                if (Inner == fltNone || Inner == fltNotAll)
                    Row(EveryOperator[16], Bracket(Inner));
                ExpectReadBack("brackets " + std::to_string(Root) + "/" + std::to_string(Inner) +
                               In);
            }
        }
    }
}

// The panel's own statement over the outer link to the orders and the inner link to their items,
// with rows on each table, a bracket of every operator, totals in HAVING and their GROUP BY, in
// every syntax. The engines run SQL1's and Oracle's comma joins as SQL2 writes them, and NexusDB's
// DATE '...' on PostgreSQL only.
TEST_F(TReadBackTest, JoinsTotalsAndEveryOperatorInEverySyntax) {
    const QString Feb1 = ZvDateTimeToStr(EncodeDate(2024, 2, 1));
    const QString Mar5 = ZvDateTimeToStr(EncodeDate(2024, 3, 5));
    const TSQLOptions Options[] = {
        {soASCIIRFields, soSelectDistinct},
        {soQuoteAliases, soBracketJoins, soBracketConditions, soSortByNames}};
    for (const TSQLSyntax Syntax : Syntaxes) {
        for (const auto &[Link, Inner] :
             {std::pair(fltAll, fltAny), std::pair(fltNone, fltNotAll)}) {
            for (const TSQLOptions &Option : Options) {
                Reset(Syntax);
                Panel.SetSQLOptions(Option);
                // SQL1 writes no outer join: there the model's link to the orders is inner.
                M.CustOrders->SetLinkType(Syntax == ssSQL1 ? ltInner : ltOuterLeft);
                Fields().Add("@1", {M.CustName}, "Customer");
                Fields().Add("@1", {M.Product}, "Product");
                Fields().Add("@1", {Total}, "Order total");
                Panel.Root()->SetLinkType(Link);
                Cond(M.Amount, "GreaterThan", "30.5");
                Cond(M.OrderDate, "Between", Feb1, Mar5);
                Cond(M.OrderDate, "InList", Feb1 + "," + Mar5);
                Cond(M.Paid, "Equal", "1");
                Cond(M.Qty, "LessThan", "5");
                TFilterBracket *Bracketed = Bracket(Inner);
                for (const TOperatorRow &R : EveryOperator)
                    Row(R, Bracketed);
                Cond(M.OrderDate, "NotBetween", Feb1, Mar5, Bracketed);
                Cond(M.Product, "NotContains", "e", {}, Bracketed);
                Cond(Total, "LessThan", "1000");
                Cond(Count, "GreaterOrEqual", "1");
                Fields().RField(1)->SetSorting(stDescending);
                const bool Commas = Syntax == ssSQL1 || Syntax == ssOracle;
                ExpectReadBack("link " + std::to_string(Link) + " syntax " +
                                   std::to_string(Syntax) + " options " +
                                   std::to_string(&Option - Options),
                               Syntax == ssNexusDB ? onPostgreSQL : onBoth,
                               Commas ? std::optional(ssSQL2) : std::nullopt);
            }
        }
    }
}

} // namespace

// Built SQL imported again: panel -> SQL -> ParseSQL -> panel gives the same SQL and, on
// SQLite, the same rows; the stored form of an import loads back to the same statement. The known
// limits stand as rows with their outcome.
#include "shopdb.h"
#include "sqlfixture.h"
#include "testutil.h"

#include "querybuilder/yquerpnl_qry.h"

#include <functional>

using namespace zv;

namespace {

class TRoundTripTest : public TShopPanelTest {
protected:
    void SetUp() override {
        Panel.SetSQLSyntax(ssSQL2);
        Copy.SetSQLSyntax(ssSQL2);
    }

    TShopPanel Copy{M};
};

TEST_F(TRoundTripTest, BuiltStatementsImportToTheSameStatement) {
    TSqliteEngine Engine;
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
             C->SetValueIsParam(1, true);
         },
         true},
        {"brackets",
         [&] {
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
        {"limit: aliases, captions and the case of functions are not imported",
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
        {"limit: a case-insensitive operator",
         [&] {
             TDSOperator *Op = M.Model.Operators(
                 M.Model.AddOperator(QStringLiteral("SameText"), QStringLiteral("is like"),
                                     QStringLiteral("@f = '@1'"), QString(), {}));
             Op->SetCaseInsensative(true);
             M.CustName->AddOperator(Op);
             Panel.AddSimpleCond(Panel.Root(), M.CustName, Op, QStringLiteral("ann"), {});
         },
         false},
        // Last: the model's date format stays for the cases after.
        {"dates in the model's format",
         [&] {
             M.Model.SQLFormats()->SetDate(QStringLiteral("dd/mm/yyyy"));
             Cond(M.OrderDate, "Equal", QStringLiteral("45323"));
             Cond(M.OrderDate, "InList", QStringLiteral("45323,45355"));
         },
         true},
    };
    for (const auto &Case : Cases) {
        Panel.ClearAll();
        Fields().Clear();
        Fields().SetJustSorting(false);
        Panel.Root()->SetLinkType(fltAll);
        Case.Make();
        const QStringList SQL = Build();
        Copy.ParseSQL(SQL);
        QStringList Again;
        bool Raised = false;
        try {
            Again = Copy.Build();
        } catch (const Exception &E) {
            Again = QStringList{QStringLiteral("raised: ") + E.Message()};
            Raised = true;
        }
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
        TShopPanel Loaded(M);
        Loaded.SetSQLSyntax(ssSQL2);
        Loaded.LoadFromStrings(Stored);
        if (Case.Same) {
            EXPECT_EQ(Loaded.Build(), SQL) << Case.Name;
        }
    }
}

} // namespace

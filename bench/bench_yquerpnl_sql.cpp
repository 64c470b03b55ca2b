// SQL generation for panels of 10 to 10,000 conditions made from the shared where-N.sql clauses
// (rows made by walking the SQL parser's tree over a model of table t), against the parser on
// the same text.
#include "benchdata.h"
#include "querybuilder/yquerpnl_core.h"
#include "querybuilder/ysqlpars.h"

#include <QFile>
#include <QRegularExpression>

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace zv;

namespace {

// Table t with the columns of table-t.sql, the default operators and "IsNotNull".
class TBenchModel {
public:
    TBenchModel() {
        Model.SetDatabaseInfo(&Info);
        BuildTableTModel(Model);
    }
    TOfflineDBInfo Info;
    TYDBStructure Model;
};

// Strips one pair of enclosing single quotes and turns doubled quotes into one, e.g. 'O''Brien'
// gives O'Brien; the size check keeps a lone quote as it is, and unquoted text comes back trimmed.
QString Unquoted(const QString &Text) {
    const QString T = Text.trimmed();
    return T.startsWith(u'\'') && T.endsWith(u'\'') && T.size() >= 2
               ? T.mid(1, T.size() - 2).replace("''", "'")
               : T;
}

// The panel's rows for the parser's tree below Node.
void AddRows(TQueryPanelCore &Panel, TFilterBracket *Br, const TSQLBracket &Node) {
    TYCustomDBStructure &Model = *Panel.DbStruct();
    const bool Or = Node.BoolOperator() == "or";
    // NOT with OR gives fltNone, NOT with AND fltNotAll, OR alone fltAny and AND alone fltAll.
    Br->SetLinkType(Node.Negative() ? (Or ? fltNone : fltNotAll) : (Or ? fltAny : fltAll));
    for (const TSQLNode *Child : Node.Nodes()) {
        if (const auto *Inner = dynamic_cast<const TSQLBracket *>(Child)) {
            // A nested bracket gets its own bracket row and is filled recursively before the next
            // sibling is added.
            AddRows(Panel, Br->AddNewBracket(), *Inner);
            continue;
        }
        const auto &C = static_cast<const TSQLCondition &>(*Child);
        TDSField *Field = Model.FieldByName(fnFieldExpr, C.LeftExpr());
        const QString Op = C.Operation();
        QString V1 = Unquoted(C.RightExpr()), V2;
        const char *Name = "Equal";
        if (Op == "is") {
            Name = C.Negative() ? "IsNotNull" : "IsNull";
        } else if (Op == "like") {
            Name = "Contains";
            // Every % is removed, so '%abc%' becomes the Contains value abc.
            V1.remove(u'%');
        } else if (Op == "between") {
            Name = C.Negative() ? "NotBetween" : "Between";
            // The right side splits at " and ": '1' and '5' gives V1 = 1 and V2 = 5.
            V2 = Unquoted(C.RightExpr().section(" and ", 1));
            V1 = Unquoted(C.RightExpr().section(" and ", 0, 0));
        } else if (Op == "in") {
            Name = C.Negative() ? "NotInList" : "InList";
            // The parentheses are cut off and the items are joined by commas without their quotes,
            // e.g. ('a','b') gives a,b.
            QStringList Items = C.RightExpr().mid(1).chopped(1).split(u',');
            for (QString &Item : Items)
                Item = Unquoted(Item);
            V1 = Items.join(u',');
        } else if (Op == "<" || Op == "<=" || Op == ">" || Op == ">=") {
            Name = Op == "<"    ? "LessThan"
                   : Op == "<=" ? "LessOrEqual"
                   : Op == ">"  ? "GreaterThan"
                                : "GreaterOrEqual";
        } else if (Op == "!=" || Op == "<>") {
            Name = "NotEqual";
        }
        // Integer fields take TRUE and FALSE as 1 and 0.
        if (Field && Field->FieldType() == ftInteger && (V1 == "TRUE" || V1 == "FALSE"))
            V1 = V1 == "TRUE" ? "1" : "0";
        TDSOperator *Operator = Model.OperatorByName(QLatin1String(Name));
        // An unmatched field or operator stops the setup with an exception naming the condition's
        // SQL, instead of leaving the row out.
        if (!Field || !Operator)
            throw std::runtime_error("no field or operator for " + C.SQLExpr().toStdString());
        Panel.AddSimpleCond(Br, Field, Operator, V1, V2);
    }
}

struct TBenchPanel {
    explicit TBenchPanel(int Conditions) {
        Panel.SetDbStruct(&M.Model);
        Panel.SetActive(true);
        TYSQLParser Parser;
        Parser.SetSQL({WhereStatement(Conditions)});
        Parser.Parse();
        // Parsing and row building happen in the constructor, outside the timed loop, with every
        // row added between BeginUpdate and EndUpdate.
        Panel.BeginUpdate();
        AddRows(Panel, Panel.Root(), *Parser.ParserResult()->WhereClause());
        Panel.EndUpdate();
    }
    TBenchModel M;
    TQueryPanelCore Panel;
};

void BM_BuildQuery(benchmark::State &State) {
    TBenchPanel B(int(State.range(0)));
    for (auto _ : State) {
        B.Panel.BuildQuery();
        benchmark::DoNotOptimize(B.Panel.QResult()->SQL());
    }
    // A WHERE line is a bracket's "(" or "NOT (", its ")" with the logical word, or a condition.
    const QStringList &Where = B.Panel.QResult()->WhereClause();
    // Every other line counts as one condition, so a bracket of two conditions gives four lines,
    // two of them counted.
    const auto Conditions = std::count_if(Where.begin(), Where.end(), [](const QString &Line) {
        return Line != u"(" && Line != u"NOT (" && !Line.startsWith(u')');
    });
    // A count that differs from the clause's size marks the run as failed, not merely slow.
    if (Conditions != State.range(0))
        State.SkipWithError("the WHERE clause does not hold every condition");
    SetTimePerCondition(State);
}

} // namespace

BENCHMARK(BM_Parser)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildQuery)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv) {
    return RunBenchmarks(argc, argv);
}

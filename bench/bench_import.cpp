// The import of "SELECT * FROM t WHERE <clause>" (the shared where-N.sql clauses) into a panel
// over a model of table t, against the SQL parser alone on the same text.
#include "benchdata.h"
#include "querybuilder/yquerpnl_core.h"
#include "querybuilder/ysqlpars.h"

using namespace zv;

namespace {

// The columns of table t in the shared table-t.sql, with their types.
void BuildTableModel(TYCustomDBStructure &Model) {
    const struct {
        const char *Name;
        TFieldType Type;
    } Columns[] = {{"id", ftInteger},        {"age", ftInteger},       {"qty", ftInteger},
                   {"year", ftInteger},      {"price", ftFloat},       {"salary", ftFloat},
                   {"score", ftFloat},       {"discount", ftFloat},    {"name", ftString},
                   {"city", ftString},       {"country", ftString},    {"email", ftString},
                   {"status", ftString},     {"category", ftString},   {"title", ftString},
                   {"notes", ftString},      {"created_at", ftString}, {"updated_at", ftString},
                   {"birth_date", ftString}, {"active", ftInteger}};
    TDSTable *Table =
        Model.Tables()->Items(Model.AddTable(QStringLiteral("t"), QStringLiteral("t")));
    for (const auto &Column : Columns) {
        TDSField *Field = Model.Fields()->Items(Model.AddField(
            yfkData, QString::fromLatin1(Column.Name), QString::fromLatin1(Column.Name), Table));
        Field->SetFieldType(Column.Type);
        Field->AddAppliedOperators();
    }
}

void SetCounters(benchmark::State &State) {
    State.counters["time/cond"] =
        benchmark::Counter(double(State.range(0)), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

void BM_Parser(benchmark::State &State) {
    TYSQLParser Parser;
    Parser.SetSQL({WhereStatement(int(State.range(0)))});
    for (auto _ : State) {
        Parser.Parse();
        benchmark::DoNotOptimize(Parser.ParserResult()->WhereClause());
    }
    SetCounters(State);
}

void BM_ParseSQL(benchmark::State &State) {
    TOfflineDBInfo Info;
    TYDBStructure Model;
    Model.SetDatabaseInfo(&Info);
    BuildTableModel(Model);
    TQueryPanelCore Panel;
    Panel.SetDbStruct(&Model);
    const QStringList SQL{WhereStatement(int(State.range(0)))};
    for (auto _ : State) {
        Panel.ParseSQL(SQL);
        benchmark::DoNotOptimize(Panel.Root()->RowCount());
    }
    SetCounters(State);
}

} // namespace

BENCHMARK(BM_Parser)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseSQL)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv) {
    return RunBenchmarks(argc, argv);
}

// The import of "SELECT * FROM t WHERE <clause>" (the shared where-N.sql clauses) into a panel
// over a model of table t, against the SQL parser alone on the same text.
#include "benchdata.h"
#include "querybuilder/yquerpnl_core.h"
#include "querybuilder/ysqlpars.h"

using namespace zv;

namespace {

// The conditions of the panel, in brackets or not.
int CountConditions(const TQueryPanelCore &Panel) {
    int Count = 0;
    for (const TFilterRow *R = Panel.FirstRow(); R; R = TQueryPanelCore::NextInDisplay(R))
        Count += R->RowType() != frtBracket;
    return Count;
}

void BM_ParseSQL(benchmark::State &State) {
    TOfflineDBInfo Info;
    TYDBStructure Model;
    Model.SetDatabaseInfo(&Info);
    BuildTableTModel(Model);
    TQueryPanelCore Panel;
    Panel.SetDbStruct(&Model);
    const QStringList SQL{WhereStatement(int(State.range(0)))};
    for (auto _ : State) {
        Panel.ParseSQL(SQL);
        benchmark::DoNotOptimize(Panel.Root()->RowCount());
    }
    if (CountConditions(Panel) != State.range(0))
        State.SkipWithError("the panel does not hold every condition of the clause");
    SetTimePerCondition(State);
}

} // namespace

BENCHMARK(BM_Parser)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseSQL)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv) {
    return RunBenchmarks(argc, argv);
}

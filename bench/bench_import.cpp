// The import of "SELECT * FROM t WHERE <clause>" (the shared where-N.sql clauses) into a panel
// over a model of table t, against the SQL parser alone on the same text; the load of the stored
// form of the same conditions against that import; the import of a flat chain of OR terms,
// which grows to 100,000 conditions.
#include "benchdata.h"
#include "querybuilder/yquerpnl_core.h"
#include "querybuilder/ysqlpars.h"

#include <malloc.h>

using namespace zv;

namespace {

// The conditions of the panel, in brackets or not.
int CountConditions(const TQueryPanelCore &Panel) {
    int Count = 0;
    for (const TFilterRow *R = Panel.FirstRow(); R; R = TQueryPanelCore::NextInDisplay(R))
        Count += R->RowType() != frtBracket;
    return Count;
}

// A panel over table t.
struct TTableTPanel {
    TOfflineDBInfo Info;
    TYDBStructure Model;
    TQueryPanelCore Panel;

    TTableTPanel() {
        Model.SetDatabaseInfo(&Info);
        BuildTableTModel(Model);
        Panel.SetDbStruct(&Model);
    }
};

// The heap the rows of the panel hold, per condition: what clearing them frees.
void SetBytesPerCondition(benchmark::State &State, TQueryPanelCore &Panel) {
    const size_t Full = mallinfo2().uordblks;
    Panel.ClearAll();
    State.counters["bytes/cond"] = double(Full - mallinfo2().uordblks) / double(State.range(0));
}

// Imports SQL in every round; the panel must then hold as many conditions as the range names.
void RunImport(benchmark::State &State, const QStringList &SQL) {
    TTableTPanel T;
    for (auto _ : State) {
        T.Panel.ParseSQL(SQL);
        benchmark::DoNotOptimize(T.Panel.Root()->RowCount());
    }
    if (CountConditions(T.Panel) != State.range(0))
        State.SkipWithError("the panel does not hold every condition of the clause");
    SetBytesPerCondition(State, T.Panel);
    SetTimePerCondition(State);
}

void BM_ParseSQL(benchmark::State &State) {
    RunImport(State, {WhereStatement(int(State.range(0)))});
}

// The stored form of the panel that imported where-N.sql, loaded in every round.
void BM_LoadQry(benchmark::State &State) {
    TTableTPanel T;
    T.Panel.ParseSQL({WhereStatement(int(State.range(0)))});
    QStringList Form;
    T.Panel.SaveToStrings(Form);
    for (auto _ : State) {
        T.Panel.LoadFromStrings(Form);
        benchmark::DoNotOptimize(T.Panel.Root()->RowCount());
    }
    if (CountConditions(T.Panel) != State.range(0))
        State.SkipWithError("the panel does not hold every condition of the form");
    SetTimePerCondition(State);
}

// "SELECT * FROM t WHERE qty = 0 OR qty = 1 OR ...": N terms in one bracket.
void BM_ParseSQLOrChain(benchmark::State &State) {
    const int N = int(State.range(0));
    QString SQL = QStringLiteral("SELECT * FROM t WHERE qty = 0");
    for (int I = 1; I < N; ++I)
        SQL += QStringLiteral(" OR qty = %1").arg(I);
    RunImport(State, {SQL});
}

} // namespace

BENCHMARK(BM_Parser)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseSQL)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadQry)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseSQLOrChain)
    ->RangeMultiplier(10)
    ->Range(100, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

int main(int argc, char **argv) {
    return RunBenchmarks(argc, argv);
}

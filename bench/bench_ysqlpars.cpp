// The SQL parser on "SELECT * FROM t WHERE <clause>" for the shared where-N.sql clauses, against
// the tokenizer alone over the same text.
#include "benchdata.h"
#include "querybuilder/ysqlpars.h"

#include <QString>

#include <benchmark/benchmark.h>

using namespace zv;

namespace {

// Time per condition of the clause.
void SetCounters(benchmark::State &State) {
    State.counters["time/cond"] =
        benchmark::Counter(double(State.range(0)), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

void BM_Tokenizer(benchmark::State &State) {
    TYScanner Scanner;
    SetupSqlScanner(Scanner, WhereStatement(int(State.range(0))));
    for (auto _ : State)
        benchmark::DoNotOptimize(CountTokens(Scanner));
    SetCounters(State);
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

} // namespace

BENCHMARK(BM_Tokenizer)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Parser)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

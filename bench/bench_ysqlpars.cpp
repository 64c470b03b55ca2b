// The SQL parser on "SELECT * FROM t WHERE <clause>" for the shared where-N.sql clauses, against
// the tokenizer alone over the same text.
#include "benchdata.h"
#include "querybuilder/ysqlpars.h"

#include <QString>

#include <benchmark/benchmark.h>

using namespace zv;

namespace {

void BM_Tokenizer(benchmark::State &State) {
    TYScanner Scanner;
    SetupSqlScanner(Scanner, WhereStatement(int(State.range(0))));
    for (auto _ : State)
        benchmark::DoNotOptimize(CountTokens(Scanner));
    CheckConditionCount(State, Scanner);
    SetTimePerCondition(State);
}

} // namespace

BENCHMARK(BM_Tokenizer)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Parser)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

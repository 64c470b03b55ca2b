// The tokenizer in SQL style over a large WHERE clause, against a plain loop over the same text.
#include "benchdata.h"

#include <QString>

#include <benchmark/benchmark.h>

using namespace zv;

namespace {

void SetCounters(benchmark::State &State, const QString &Text) {
    // Bytes processed are iterations × characters × 2, since each QChar is two bytes; for example,
    // 1000 iterations over 500 characters gives 1,000,000 bytes.
    State.SetBytesProcessed(State.iterations() * Text.size() * qint64(sizeof(QChar)));
    State.counters["chars"] = double(Text.size());
}

// Baseline: one pass that classifies every character.
void BM_CharLoop(benchmark::State &State) {
    const QString Text = WhereStatement(int(State.range(0)));
    for (auto _ : State) {
        int Breaks = 0;
        for (const QChar Ch : Text)
            Breaks += Ch == u' ' || Ch == u'(' || Ch == u')' || Ch == u'\'' || Ch == u',';
        benchmark::DoNotOptimize(Breaks);
    }
    SetCounters(State, Text);
}

void BM_Scanner(benchmark::State &State) {
    const QString Text = WhereStatement(int(State.range(0)));
    TYScanner Scanner;
    // The scanner is set up once, outside the timed loop; CountTokens restarts it with FirstToken
    // on each run.
    SetupSqlScanner(Scanner, Text);
    int Tokens = 0;
    for (auto _ : State) {
        Tokens = CountTokens(Scanner);
        benchmark::DoNotOptimize(Tokens);
    }
    // This untimed rescan marks the run as an error when the count of comparison words differs
    // from the range.
    CheckConditionCount(State, Scanner);
    SetCounters(State, Text);
    State.counters["tokens"] = Tokens;
    // kIsRate with kInvert turns tokens × iterations into elapsed time per token.
    State.counters["time/token"] =
        benchmark::Counter(double(Tokens) * double(State.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

// RangeMultiplier 10 over 10 to 10000 runs the sizes 10, 100, 1000 and 10000, each naming a
// where-N.sql file.
BENCHMARK(BM_CharLoop)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Scanner)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

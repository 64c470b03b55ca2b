// The SQL parser on "SELECT * FROM t WHERE <clause>" for the shared where-N.sql clauses, against
// the tokenizer alone over the same text.
#include "querybuilder/ysqlpars.h"
#include "utility/YScanner.h"

#include <QFile>
#include <QString>

#include <benchmark/benchmark.h>

#include <stdexcept>

using namespace zv;

namespace {

QString Statement(int Conditions) {
    QFile File(QStringLiteral(ZV_BENCH_DATA "/where-%1.sql").arg(Conditions));
    if (!File.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing " + File.fileName().toStdString());
    return "SELECT * FROM t WHERE " + QString::fromUtf8(File.readAll()).trimmed();
}

// Time per condition of the clause.
void SetCounters(benchmark::State &State) {
    State.counters["time/cond"] =
        benchmark::Counter(double(State.range(0)), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

void BM_Tokenizer(benchmark::State &State) {
    TYScanner Scanner;
    Scanner.SetSourceStyle(ssSQL);
    Scanner.SetRWords({"select", "from", "join", "where", "order", "group", "by"});
    Scanner.SetSource({Statement(int(State.range(0)))});
    for (auto _ : State) {
        int Tokens = 0;
        for (Scanner.FirstToken(); !Scanner.EOS(); Scanner.NextToken())
            ++Tokens;
        benchmark::DoNotOptimize(Tokens);
    }
    SetCounters(State);
}

void BM_Parser(benchmark::State &State) {
    TYSQLParser Parser;
    Parser.SetSQL({Statement(int(State.range(0)))});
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

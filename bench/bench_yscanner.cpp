// The tokenizer in SQL style over a large WHERE clause, against a plain loop over the same text.
#include "utility/YScanner.h"

#include <QFile>
#include <QString>

#include <benchmark/benchmark.h>

#include <stdexcept>

using namespace zv;

namespace {

// "SELECT * FROM t WHERE " and the clause of where-N.sql.
QString Statement(int Conditions) {
    QFile File(QStringLiteral(ZV_BENCH_DATA "/where-%1.sql").arg(Conditions));
    if (!File.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing " + File.fileName().toStdString());
    return "SELECT * FROM t WHERE " + QString::fromUtf8(File.readAll()).trimmed();
}

void SetCounters(benchmark::State &State, const QString &Text) {
    State.SetBytesProcessed(State.iterations() * Text.size() * qint64(sizeof(QChar)));
    State.counters["chars"] = double(Text.size());
}

// Baseline: one pass that classifies every character.
void BM_CharLoop(benchmark::State &State) {
    const QString Text = Statement(int(State.range(0)));
    for (auto _ : State) {
        int Breaks = 0;
        for (const QChar Ch : Text)
            Breaks += Ch == u' ' || Ch == u'(' || Ch == u')' || Ch == u'\'' || Ch == u',';
        benchmark::DoNotOptimize(Breaks);
    }
    SetCounters(State, Text);
}

void BM_Scanner(benchmark::State &State) {
    const QString Text = Statement(int(State.range(0)));
    TYScanner Scanner;
    Scanner.SetSourceStyle(ssSQL);
    Scanner.SetRWords({"select", "from", "join", "where", "order", "group", "by"});
    Scanner.SetSource({Text});
    int Tokens = 0;
    for (auto _ : State) {
        Tokens = 0;
        for (Scanner.FirstToken(); !Scanner.EOS(); Scanner.NextToken())
            ++Tokens;
        benchmark::DoNotOptimize(Tokens);
    }
    SetCounters(State, Text);
    State.counters["tokens"] = Tokens;
    State.counters["time/token"] =
        benchmark::Counter(double(Tokens) * double(State.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_CharLoop)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Scanner)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

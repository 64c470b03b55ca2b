// The wizard's link search over tables of 20 fields answered from memory, against a plain loop
// over the same table pairs and field lists. Field names are unique per table but one shared by
// each group of ten tables, so links are few and the work is the per-pair match.
#include "wizard/UMFMainForm_search.h"

#include <benchmark/benchmark.h>

#include <QHash>

#include <memory>
#include <vector>

using namespace zv;

namespace {

constexpr int FieldCount = 20;

std::vector<std::vector<TDBFieldInfo>> MakeColumns(int TableCount) {
    std::vector<std::vector<TDBFieldInfo>> Columns(TableCount);
    for (int i = 0; i < TableCount; ++i) {
        for (int k = 0; k + 1 < FieldCount; ++k)
            Columns[i].emplace_back(QStringLiteral("T%1_F%2").arg(i).arg(k), 4, ftInteger);
        Columns[i].emplace_back(QStringLiteral("Ref%1").arg(i / 10), 4, ftInteger);
    }
    return Columns;
}

class TMemoryDBInfo : public TYDBInfo {
public:
    explicit TMemoryDBInfo(const std::vector<std::vector<TDBFieldInfo>> &Columns) {
        for (size_t i = 0; i < Columns.size(); ++i)
            FByName.insert(QStringLiteral("T%1").arg(i), &Columns[i]);
    }

protected:
    void FieldsByTable(const QString &TableName, TDBFieldList &FieldList) override {
        for (const TDBFieldInfo &Info : *FByName.value(TableName))
            FieldList.Add(new TDBFieldInfo(Info));
    }

private:
    QHash<QString, const std::vector<TDBFieldInfo> *> FByName;
};

void SetPairs(benchmark::State &State, int TableCount) {
    const double Pairs = double(TableCount) * (TableCount - 1) / 2;
    State.counters["per_pair"] = benchmark::Counter(
        Pairs, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_SearchLinks(benchmark::State &State) {
    const int TableCount = int(State.range(0));
    const auto Columns = MakeColumns(TableCount);
    TMemoryDBInfo Info(Columns);
    for (auto _ : State) {
        State.PauseTiming();
        auto Model = std::make_unique<TYDBStructure>();
        Model->SetDatabaseInfo(&Info);
        for (int i = 0; i < TableCount; ++i)
            Model->AddTable(QStringLiteral("T%1").arg(i), QString());
        State.ResumeTiming();
        SearchLinks(*Model, Info, [](int, const QString &) { return true; });
        benchmark::DoNotOptimize(Model->LinkCount());
        State.PauseTiming();
        Model.reset();
        State.ResumeTiming();
    }
    SetPairs(State, TableCount);
}

bool PairMatches(const std::vector<TDBFieldInfo> &T1, const std::vector<TDBFieldInfo> &T2) {
    for (const TDBFieldInfo &A : T1)
        for (const TDBFieldInfo &B : T2)
            if (A.FieldName == B.FieldName && A.FieldType == B.FieldType)
                return true;
    return false;
}

// Every pair, every field of the first table against every field of the second.
void BM_PlainPairLoop(benchmark::State &State) {
    const int TableCount = int(State.range(0));
    const auto Columns = MakeColumns(TableCount);
    for (auto _ : State) {
        int Matches = 0;
        for (int i = 0; i + 1 < TableCount; ++i)
            for (int j = i + 1; j < TableCount; ++j)
                Matches += PairMatches(Columns[i], Columns[j]);
        benchmark::DoNotOptimize(Matches);
    }
    SetPairs(State, TableCount);
}

} // namespace

BENCHMARK(BM_PlainPairLoop)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchLinks)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

// Work on a query panel by code at three sizes: adding N conditions, setting a value on each of
// N conditions and inserting N conditions before the last one, where the time per row
// (items_per_second) stays the same from 1,000 to 100,000 rows; and inserting conditions at
// the front and in the middle of N rows, beside the same inserts into a plain vector, where
// the time per insert grows with N as the vector's does.
#include "benchdata.h"
#include "datamodel/ydbstruc.h"
#include "querybuilder/yquerpnl.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace zv;

namespace {

// A model of one text field offering "Equal", whose values the panel notes as parameter lines.
struct TCodeModel {
    TCodeModel() {
        Field = Model.Fields()->Items(
            Model.AddField(yfkVirtual, QStringLiteral("t.name"), QStringLiteral("Name"), nullptr));
        Equal = Model.OperatorByName(QStringLiteral("Equal"));
    }
    TYDBStructure Model;
    TDSField *Field;
    TDSOperator *Equal;
};

std::unique_ptr<TYQueryPanel> MakePanel(TCodeModel &M) {
    auto Panel = std::make_unique<TYQueryPanel>(nullptr);
    Panel->resize(400, 300);
    Panel->SetDbStruct(&M.Model);
    Panel->SetActive(true);
    return Panel;
}

void BM_AddRows(benchmark::State &State) {
    TCodeModel M;
    for (auto _ : State) {
        State.PauseTiming();
        auto Panel = MakePanel(M);
        State.ResumeTiming();
        for (int I = 0; I < State.range(0); ++I)
            Panel->AddSimpleCond(Panel->Root(), M.Field, M.Equal, QString(), QString());
        State.PauseTiming();
        Panel.reset();
        FlushEvents();
        State.ResumeTiming();
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}

void BM_SetValues(benchmark::State &State) {
    TCodeModel M;
    auto Panel = MakePanel(M);
    for (int I = 0; I < State.range(0); ++I)
        Panel->AddSimpleCond(Panel->Root(), M.Field, M.Equal, QString(), QString());
    int Round = 0;
    for (auto _ : State) {
        ++Round;
        for (int I = 0; I < State.range(0); ++I)
            static_cast<TFilterCond *>(Panel->Root()->GetRow(I))
                ->SetValue(1, QStringLiteral("v%1-%2").arg(Round).arg(I));
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}

void BM_InsertRows(benchmark::State &State) {
    TCodeModel M;
    for (auto _ : State) {
        State.PauseTiming();
        auto Panel = MakePanel(M);
        Panel->AddCondition(Panel->Root(), M.Field);
        State.ResumeTiming();
        for (int I = 0; I < State.range(0); ++I)
            Panel->AddConditionNum(Panel->Root(), I + 1, M.Field);
        State.PauseTiming();
        Panel.reset();
        FlushEvents();
        State.ResumeTiming();
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}

// Where the inserts put their rows.
enum TInsertAt { iaFront, iaMiddle };

// The index of an insert among Count rows.
int InsertIndex(TInsertAt At, int Count) {
    return At == iaFront ? 0 : Count / 2;
}

constexpr int Inserts = 100;

void BM_InsertAmongRows(benchmark::State &State, TInsertAt At) {
    TCodeModel M;
    const int Count = int(State.range(0));
    for (auto _ : State) {
        State.PauseTiming();
        auto Panel = MakePanel(M);
        for (int I = 0; I < Count; ++I)
            Panel->AddSimpleCond(Panel->Root(), M.Field, M.Equal, QString(), QString());
        FlushEvents();
        State.ResumeTiming();
        // Row numbers start at 1 below the root.
        for (int I = 0; I < Inserts; ++I)
            Panel->AddConditionNum(Panel->Root(), InsertIndex(At, Count + I) + 1, M.Field);
        State.PauseTiming();
        Panel.reset();
        FlushEvents();
        State.ResumeTiming();
    }
    State.SetItemsProcessed(State.iterations() * Inserts);
}

// The baseline: the same inserts into a vector of owned objects.
void BM_VectorInsert(benchmark::State &State, TInsertAt At) {
    const int Count = int(State.range(0));
    for (auto _ : State) {
        State.PauseTiming();
        std::vector<std::unique_ptr<int>> Rows;
        for (int I = 0; I < Count; ++I)
            Rows.push_back(std::make_unique<int>(I));
        State.ResumeTiming();
        for (int I = 0; I < Inserts; ++I)
            Rows.insert(Rows.begin() + InsertIndex(At, Count + I), std::make_unique<int>(I));
        benchmark::DoNotOptimize(Rows.data());
    }
    State.SetItemsProcessed(State.iterations() * Inserts);
}

void Sizes(benchmark::internal::Benchmark *B) {
    B->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
}

BENCHMARK(BM_AddRows)->Apply(Sizes);
BENCHMARK(BM_SetValues)->Apply(Sizes);
BENCHMARK(BM_InsertRows)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_InsertAmongRows, Front, iaFront)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_VectorInsert, Front, iaFront)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_InsertAmongRows, Middle, iaMiddle)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_VectorInsert, Middle, iaMiddle)->Apply(Sizes);

} // namespace

int main(int argc, char **argv) {
    return RunBenchmarks<QApplication>(argc, argv);
}

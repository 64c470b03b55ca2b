// Work on a query panel by code at three sizes: adding N conditions, setting a value on each of
// N conditions and inserting N conditions before the last one. The time per row
// (items_per_second) stays the same from 1,000 to 100,000 rows.
#include "benchdata.h"
#include "datamodel/ydbstruc.h"
#include "querybuilder/yquerpnl.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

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

void Sizes(benchmark::internal::Benchmark *B) {
    B->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
}

BENCHMARK(BM_AddRows)->Apply(Sizes);
BENCHMARK(BM_SetValues)->Apply(Sizes);
BENCHMARK(BM_InsertRows)->Apply(Sizes);

} // namespace

int main(int argc, char **argv) {
    return RunBenchmarks<QApplication>(argc, argv);
}

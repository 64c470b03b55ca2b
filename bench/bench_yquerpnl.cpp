// A query panel of N conditions added in code: adding them, placing all rows, changing one
// condition and clearing the panel (its controls freed), against creating and freeing N plain
// labels on a widget (the baseline); and freeing a panel of N conditions. Three sizes show how
// the cost grows.
#include "benchdata.h"
#include "datamodel/ydbstruc.h"
#include "querybuilder/yquerpnl.h"

#include <QApplication>
#include <QLabel>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace zv;

namespace {

// A model of three virtual fields, each offering the model's operators for its type.
struct TBenchModel {
    TBenchModel() {
        for (const char *Name : {"t.name", "t.qty", "t.price"})
            Model.AddField(yfkVirtual, QString::fromLatin1(Name), QString::fromLatin1(Name),
                           nullptr);
    }
    TYDBStructure Model;
};

void BM_Labels(benchmark::State &State) {
    QWidget Host;
    Host.resize(400, 300);
    for (auto _ : State) {
        std::vector<QLabel *> Labels;
        Labels.reserve(State.range(0));
        for (int i = 0; i < State.range(0); ++i) {
            auto *L = new QLabel(QStringLiteral("Condition %1").arg(i), &Host);
            L->move(0, i * 20);
            Labels.push_back(L);
        }
        for (QLabel *L : Labels)
            L->deleteLater();
        FlushEvents();
    }
}

void BM_Panel(benchmark::State &State) {
    TBenchModel M;
    TYQueryPanel Panel;
    Panel.resize(400, 300);
    Panel.SetDbStruct(&M.Model);
    Panel.SetActive(true);
    for (auto _ : State) {
        for (int i = 0; i < State.range(0); ++i)
            Panel.AddCondition(Panel.Root());
        Panel.PlaceAllRows();
        auto *Middle =
            static_cast<TSimpleCond *>(Panel.Root()->GetRow(Panel.Root()->RowCount() / 2));
        Middle->SetValue(1, QStringLiteral("changed"));
        Panel.ClearAll();
        FlushEvents();
    }
}

// Freeing a panel that holds N conditions, as closing its form does.
void BM_FreePanel(benchmark::State &State) {
    TBenchModel M;
    for (auto _ : State) {
        State.PauseTiming();
        auto Panel = std::make_unique<TYQueryPanel>(nullptr);
        Panel->SetDbStruct(&M.Model);
        Panel->SetActive(true);
        for (int i = 0; i < State.range(0); ++i)
            Panel->AddCondition(Panel->Root());
        FlushEvents();
        State.ResumeTiming();
        Panel.reset();
        FlushEvents();
    }
}

void Sizes(benchmark::internal::Benchmark *B) {
    B->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Labels)->Apply(Sizes);
BENCHMARK(BM_Panel)->Apply(Sizes);
BENCHMARK(BM_FreePanel)->Apply(Sizes);

} // namespace

int main(int argc, char **argv) {
    return RunBenchmarks<QApplication>(argc, argv);
}

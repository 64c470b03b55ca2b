// Filling drop-down lists: AddItem and showing the floating list box, with N items spread over
// G groups, against appending the same captions to a QStringList (the baseline). Arguments:
// N, G. Time per item should stay flat as N grows.
#include "benchdata.h"
#include "querybuilder/DDLabel.h"

#include <QApplication>
#include <QStringList>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <vector>

using namespace zv;

namespace {

struct TItems {
    QStringList Groups, Values, Captions;
};

TItems MakeItems(int Count, int GroupCount) {
    TItems Items;
    for (int g = 0; g < GroupCount; ++g)
        Items.Groups << QString("Group %1").arg(g);
    for (int i = 0; i < Count; ++i) {
        Items.Values << QString::number(i);
        Items.Captions << QString("Field number %1").arg(i);
    }
    return Items;
}

// Item i joins group i mod G: every AddItem looks its group up.
void Fill(TDropDownList &List, const TItems &Items) {
    const int GroupCount = int(Items.Groups.size());
    for (int i = 0; i < Items.Captions.size(); ++i)
        List.AddItem(Items.Groups[i % GroupCount], Items.Values[i], Items.Captions[i]);
}

void SetCounters(benchmark::State &State) {
    State.SetItemsProcessed(State.iterations() * State.range(0));
}

void BM_AppendCaptions(benchmark::State &State) {
    const TItems Items = MakeItems(int(State.range(0)), int(State.range(1)));
    for (auto _ : State) {
        QStringList Captions;
        for (const QString &Caption : Items.Captions)
            Captions.append(Caption);
        benchmark::DoNotOptimize(Captions.size());
    }
    SetCounters(State);
}

void BM_AddItem(benchmark::State &State) {
    const TItems Items = MakeItems(int(State.range(0)), int(State.range(1)));
    TDropDownList List;
    for (auto _ : State) {
        List.ClearAll();
        Fill(List, Items);
        benchmark::DoNotOptimize(List.Groups().Count());
    }
    SetCounters(State);
}

// Dropping down fills the list box, measures the captions and places it; dropping up hides it.
void BM_FillListBox(benchmark::State &State) {
    const TItems Items = MakeItems(int(State.range(0)), int(State.range(1)));
    QWidget Window;
    Window.resize(800, 600);
    auto *Label = new TDropDownListBox(&Window);
    Label->move(20, 20);
    Fill(*Label, Items);
    Window.show();
    for (auto _ : State) {
        Label->DropDown();
        Label->DropUp(false);
    }
    SetCounters(State);
}

void Sizes(benchmark::internal::Benchmark *B) {
    for (int Groups : {10, 1000})
        for (int Count : {1000, 10000, 100000})
            B->Args({Count, Groups});
    B->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_AppendCaptions)->Apply(Sizes);
BENCHMARK(BM_AddItem)->Apply(Sizes);
BENCHMARK(BM_FillListBox)->Apply(Sizes);

int main(int argc, char **argv) {
    return RunBenchmarks<QApplication>(argc, argv);
}

// Rebuilding a result fields panel of N rows (Refresh: every row's controls freed and made and
// placed again) against creating and placing N plain labels in one scroll area (the baseline).
#include "benchdata.h"
#include "datamodel/ydbstruc.h"
#include "querybuilder/YRFldPnl.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>

#include <benchmark/benchmark.h>

#include <vector>

using namespace zv;

namespace {

void BM_Labels(benchmark::State &State) {
    QScrollArea Area;
    auto *Content = new QWidget;
    // The scroll area takes ownership of Content, so the labels, which are its children, are freed
    // along with the area.
    Area.setWidget(Content);
    Area.resize(400, 300);
    for (auto _ : State) {
        std::vector<QLabel *> Labels;
        Labels.reserve(State.range(0));
        for (int i = 0; i < State.range(0); ++i) {
            auto *L = new QLabel(QStringLiteral("SUM(Field %1)").arg(i), Content);
            L->setTextFormat(Qt::PlainText);
            // Each label is sized to its plain text and then placed 20 pixels below the one before
            // it.
            L->adjustSize();
            L->move(5, 5 + i * 20);
            Labels.push_back(L);
        }
        // The content is made tall enough for every label plus margins: for 10 labels it is 210
        // pixels high, and the last label starts at 185.
        Content->resize(400, 10 + int(State.range(0)) * 20);
        // deleteLater only queues each deletion, so the labels are not freed until events are
        // processed.
        for (QLabel *L : Labels)
            L->deleteLater();
        FlushEvents();
    }
}

void BM_RFPanelRefresh(benchmark::State &State) {
    TYDBStructure Model;
    std::vector<TDSField *> Fields;
    for (const char *Name : {"t.name", "t.qty", "t.price"})
        Fields.push_back(Model.Fields()->Items(Model.AddField(yfkVirtual, QString::fromLatin1(Name),
                                                              QString::fromLatin1(Name), nullptr)));
    TYResultFieldsPanel Panel;
    Panel.resize(400, 300);
    Panel.SetDBStruct(&Model);
    TRFieldList List(&Model);
    // Odd rows sum their field and even rows show it plain, with the field cycling by i % 3: F0 is
    // t.name, F1 SUM of t.qty, F2 t.price and F3 SUM of t.name.
    for (int i = 0; i < State.range(0); ++i)
        List.Add(i % 2 ? QStringLiteral("SUM(@1)") : QStringLiteral("@1"), {Fields[i % 3]},
                 QStringLiteral("F%1").arg(i));
    Panel.SetResultFields(List);
    // The fields are set before the panel is activated, so the timed loop measures only Refresh
    // and the events it leaves.
    Panel.SetActive(true);
    for (auto _ : State) {
        Panel.Refresh();
        FlushEvents();
    }
    if (Panel.Rows().Count() != State.range(0))
        State.SkipWithError("the panel does not show a row per result field");
}

void Sizes(benchmark::internal::Benchmark *B) {
    B->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Labels)->Apply(Sizes);
BENCHMARK(BM_RFPanelRefresh)->Apply(Sizes);

} // namespace

int main(int argc, char **argv) {
    // The widgets need a QApplication, so it is passed here, while the folder-store benchmark
    // calls RunBenchmarks without one.
    return RunBenchmarks<QApplication>(argc, argv);
}

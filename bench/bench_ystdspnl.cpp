// The design surface with N boxes of 10 fields (answered from memory) and one link per box:
// activating it and painting its content into a QImage, against painting N rectangles and N
// lines into a QImage of the same size (the baseline); and moving one box, which recomputes
// only that box's lines, at both sizes.
#include "benchdata.h"
#include "datamodel/ydbstruc.h"
#include "modeleditor/ystdspnl.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>

using namespace zv;

namespace {

constexpr int FieldsPerTable = 10;

// Every table has the same ten columns.
class TMemoryDBInfo : public TYDBInfo {
protected:
    bool GetConnected() const override { return true; }
    void FieldsByTable(const QString &, TDBFieldList &FieldList) override {
        for (int f = 0; f < FieldsPerTable; ++f)
            FieldList.Add(new TDBFieldInfo(QStringLiteral("Column%1").arg(f), 10, ftString));
    }
};

// N tables, table i linked to table i + 1 (the last to the first), on a shown surface whose
// width holds about as many rows as columns of boxes.
struct TBenchSurface {
    explicit TBenchSurface(int Tables) {
        Model.SetDatabaseInfo(&Info);
        for (int t = 0; t < Tables; ++t) {
            const QString Name = QStringLiteral("Table%1").arg(t);
            Model.AddTable(Name, Name);
        }
        for (int t = 0; t < Tables; ++t) {
            auto *Link = new TDSLink;
            Link->SetTable1(Model.Tables()->Items(t));
            Link->SetTable2(Model.Tables()->Items((t + 1) % Tables));
            Link->SetFields1({QStringLiteral("fld:Column%1").arg(t % FieldsPerTable)});
            Link->SetFields2({QStringLiteral("fld:Column0")});
            Model.AddLinkByRef(Link);
        }
        int Columns = 1;
        while (Columns * Columns < Tables)
            ++Columns;
        Panel.resize(12 + Columns * 150, 600);
        Panel.SetDBStruct(&Model);
        Panel.show();
    }
    // Activates once to learn the content's size.
    QSize ContentSize() {
        Panel.Activate();
        const QSize Size = Panel.DesignArea()->Content()->size();
        Panel.Deactivate();
        return Size;
    }

    TMemoryDBInfo Info;
    TYDBStructure Model;
    TYStructDesignPanel Panel;
};

// What an event loop would have done between two runs.
void Flush() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_ActivateAndPaint(benchmark::State &State) {
    TBenchSurface Surface(static_cast<int>(State.range(0)));
    QImage Image(Surface.ContentSize(), QImage::Format_ARGB32_Premultiplied);
    Image.fill(Qt::white);
    for (auto _ : State) {
        Surface.Panel.Activate();
        Surface.Panel.DesignArea()->Content()->render(&Image);
        State.PauseTiming();
        Surface.Panel.Deactivate();
        Flush();
        State.ResumeTiming();
    }
    State.counters["pixels"] = Image.width() * Image.height();
}

// Activation alone: boxes, fields, arrangement and lines, without painting.
void BM_Activate(benchmark::State &State) {
    TBenchSurface Surface(static_cast<int>(State.range(0)));
    for (auto _ : State) {
        Surface.Panel.Activate();
        State.PauseTiming();
        Surface.Panel.Deactivate();
        Flush();
        State.ResumeTiming();
    }
}

void BM_PaintRectanglesAndLines(benchmark::State &State) {
    const int Count = static_cast<int>(State.range(0));
    TBenchSurface Surface(Count);
    QImage Image(Surface.ContentSize(), QImage::Format_ARGB32_Premultiplied);
    Image.fill(Qt::white);
    int Columns = 1;
    while (Columns * Columns < Count)
        ++Columns;
    for (auto _ : State) {
        Image.fill(Qt::white);
        QPainter Painter(&Image);
        for (int i = 0; i < Count; ++i) {
            const QRect Box(12 + (i % Columns) * 150, 10 + (i / Columns) * 180, 110, 160);
            Painter.drawRect(Box);
            Painter.drawLine(Box.topRight(), Box.topRight() + QPoint(40, 20));
        }
    }
    State.counters["pixels"] = Image.width() * Image.height();
}

void BM_Paint(benchmark::State &State) {
    TBenchSurface Surface(static_cast<int>(State.range(0)));
    QImage Image(Surface.ContentSize(), QImage::Format_ARGB32_Premultiplied);
    Image.fill(Qt::white);
    Surface.Panel.Activate();
    for (auto _ : State)
        Surface.Panel.DesignArea()->Content()->render(&Image);
}

void BM_MoveOneBox(benchmark::State &State) {
    TBenchSurface Surface(static_cast<int>(State.range(0)));
    Surface.Panel.Activate();
    // Dragging by the title bar brings the box to the front first.
    TTableRep *Box = Surface.Panel.TablesRep().Items(0);
    Box->raise();
    const QPoint Home = Box->pos();
    int Step = 0;
    for (auto _ : State) {
        Box->PlaceAt(Home + QPoint(++Step % 2 * 7, 0));
        benchmark::DoNotOptimize(Box->LinkReps().front()->BoundingRect());
    }
}

BENCHMARK(BM_PaintRectanglesAndLines)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Activate)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ActivateAndPaint)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Paint)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveOneBox)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) {
    return RunBenchmarks<QApplication>(argc, argv);
}

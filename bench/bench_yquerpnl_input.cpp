// Keys and painting on a query panel of N conditions: one Down (and Up back) and one Ctrl+Up
// move (and Ctrl+Down back) sent through QTest, against a tree widget of N items moving its
// current item down and back; drawing the viewport, against the same tree widget. The per-step
// cost should not grow with N.
#include "benchdata.h"
#include "datamodel/ydbstruc.h"
#include "querybuilder/yquerpnl.h"

#include <QApplication>
#include <QTest>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <memory>

using namespace zv;

namespace {

struct TBenchPanel {
    explicit TBenchPanel(int Count) {
        for (const char *Name : {"t.name", "t.qty", "t.price"})
            Model.AddField(yfkVirtual, QString::fromLatin1(Name), QString::fromLatin1(Name),
                           nullptr);
        Panel.resize(400, 300);
        Panel.SetDbStruct(&Model);
        Panel.SetActive(true);
        Panel.BeginUpdate();
        for (int i = 0; i < Count; ++i)
            Panel.AddCondition(Panel.Root());
        Panel.EndUpdate();
        Panel.show();
        Panel.SetCurrentRow(Panel.Root()->GetRow(Count / 2));
        QCoreApplication::processEvents();
    }
    TYDBStructure Model;
    TYQueryPanel Panel;
};

// Two keys, then what the event loop would deliver before the next ones.
void Keys(QWidget *Target, Qt::Key First, Qt::Key Second, Qt::KeyboardModifiers Mods = {}) {
    QTest::keyClick(Target, First, Mods);
    QTest::keyClick(Target, Second, Mods);
    QCoreApplication::sendPostedEvents();
}

// A shown tree widget of N items, its current item in the middle.
struct TBenchTree {
    explicit TBenchTree(int Count) {
        Tree.resize(400, 300);
        for (int i = 0; i < Count; ++i)
            new QTreeWidgetItem(&Tree, {QStringLiteral("Condition %1").arg(i)});
        Tree.show();
        Tree.setCurrentItem(Tree.topLevelItem(Count / 2));
        QCoreApplication::processEvents();
    }
    QTreeWidget Tree;
};

// The baseline of the keys: the tree widget moves its current item down and back up.
void BM_KeyTree(benchmark::State &State) {
    TBenchTree B(static_cast<int>(State.range(0)));
    QTreeWidgetItem *Start = B.Tree.currentItem();
    QTest::keyClick(&B.Tree, Qt::Key_Down);
    if (B.Tree.currentItem() == Start)
        State.SkipWithError("Down did not step");
    QTest::keyClick(&B.Tree, Qt::Key_Up);
    for (auto _ : State)
        Keys(&B.Tree, Qt::Key_Down, Qt::Key_Up);
    if (B.Tree.currentItem() != Start)
        State.SkipWithError("the keys did not come back to the item");
}

void BM_KeyDownUp(benchmark::State &State) {
    TBenchPanel B(static_cast<int>(State.range(0)));
    TFilterRow *Start = B.Panel.CurrentRow();
    QTest::keyClick(&B.Panel, Qt::Key_Down);
    if (B.Panel.CurrentRow() == Start)
        State.SkipWithError("Down did not step");
    QTest::keyClick(&B.Panel, Qt::Key_Up);
    for (auto _ : State)
        Keys(&B.Panel, Qt::Key_Down, Qt::Key_Up);
    if (B.Panel.CurrentRow() != Start)
        State.SkipWithError("the keys did not come back to the row");
}

void BM_MoveUpDown(benchmark::State &State) {
    TBenchPanel B(static_cast<int>(State.range(0)));
    TFilterRow *Moved = B.Panel.CurrentRow();
    const int Index = Moved->RowIndex();
    QTest::keyClick(&B.Panel, Qt::Key_Up, Qt::ControlModifier);
    if (Moved->RowIndex() != Index - 1)
        State.SkipWithError("Ctrl+Up did not move the row");
    QTest::keyClick(&B.Panel, Qt::Key_Down, Qt::ControlModifier);
    if (Moved->RowIndex() != Index)
        State.SkipWithError("Ctrl+Down did not bring the row back");
    for (auto _ : State)
        Keys(&B.Panel, Qt::Key_Up, Qt::Key_Down, Qt::ControlModifier);
}

// Counts the paint events a widget receives.
class TPaintCounter : public QObject {
public:
    explicit TPaintCounter(QWidget *W) { W->installEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject *, QEvent *Event) override {
        Count += Event->type() == QEvent::Paint;
        return false;
    }
};

// Repaints what the viewport shows as the event loop does on screen: an update of the
// widget that fills the viewport (clipped to its visible part), then the window's update
// request draws the dirty region into its backing store. (grab() would also visit every
// child of the area for pending moves and polishing, whether drawn or not.)
void Repaint(benchmark::State &State, QWidget *Shown) {
    TPaintCounter Counter(Shown);
    for (auto _ : State) {
        Shown->update();
        QCoreApplication::sendPostedEvents();
    }
    if (Counter.Count < State.iterations())
        State.SkipWithError("the viewport was not painted");
}

void BM_RepaintPanel(benchmark::State &State) {
    TBenchPanel B(static_cast<int>(State.range(0)));
    Repaint(State, B.Panel.Canvas());
}

void BM_RepaintTree(benchmark::State &State) {
    TBenchTree B(static_cast<int>(State.range(0)));
    Repaint(State, B.Tree.viewport());
}

void Sizes(benchmark::internal::Benchmark *B) {
    B->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_KeyTree)->Apply(Sizes);
BENCHMARK(BM_KeyDownUp)->Apply(Sizes);
BENCHMARK(BM_MoveUpDown)->Apply(Sizes);
BENCHMARK(BM_RepaintTree)->Apply(Sizes);
BENCHMARK(BM_RepaintPanel)->Apply(Sizes);

} // namespace

int main(int argc, char **argv) {
    return RunBenchmarks<QApplication>(argc, argv);
}

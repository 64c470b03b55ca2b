// Opening the model editor (building it, binding a model and showing every page's lists) on N
// tables of 20 fields each, one field group per table; against filling a plain QTreeWidget
// with the same groups and fields and a QComboBox with the same table names (the baseline).
// The design surface's part of the opening is measured alone as well.
#include "benchdata.h"
#include "datamodel/ydbstruc.h"
#include "modeleditor/ydmdlg.h"

#include <QApplication>
#include <QComboBox>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <memory>

using namespace zv;

namespace {

constexpr int FieldsPerTable = 20;

QString ColumnName(int Index) {
    return QStringLiteral("Column%1").arg(Index);
}

// Every table has the same columns.
class TMemoryDBInfo : public TYDBInfo {
protected:
    bool GetConnected() const override { return true; }
    void FieldsByTable(const QString &, TDBFieldList &FieldList) override {
        for (int f = 0; f < FieldsPerTable; ++f)
            FieldList.Add(new TDBFieldInfo(ColumnName(f), 10, ftString));
    }
};

struct TBenchModel {
    explicit TBenchModel(int Tables) {
        Model.SetDatabaseInfo(&Info);
        for (int t = 0; t < Tables; ++t) {
            const QString Name = QStringLiteral("Table%1").arg(t);
            TDSTable *Table = Model.Tables()->Items(Model.AddTable(Name, Name));
            auto *Group = new TDSFieldGroup(&Model);
            Group->SetGroupName(Name);
            Model.FieldGroups()->Add(Group);
            for (int f = 0; f < FieldsPerTable; ++f)
                Group->Add(Model.Fields()->Items(
                    Model.AddField(yfkData, ColumnName(f), ColumnName(f), Table)));
        }
    }

    TMemoryDBInfo Info;
    TYDBStructure Model;
};

void Flush() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_OpenEditor(benchmark::State &State) {
    TBenchModel Bench(static_cast<int>(State.range(0)));
    for (auto _ : State) {
        auto Editor = std::make_unique<T_dlgDataModelEditor>();
        Editor->SetRegKeyPath(QString());
        Editor->Init(&Bench.Model);
        Editor->show();
        State.PauseTiming();
        Editor->hide();
        Editor.reset();
        Flush();
        State.ResumeTiming();
    }
}

// Rebuilding the Tables page's design surface of an open editor.
void BM_ActivateSurface(benchmark::State &State) {
    TBenchModel Bench(static_cast<int>(State.range(0)));
    T_dlgDataModelEditor Editor;
    Editor.SetRegKeyPath(QString());
    Editor.Init(&Bench.Model);
    Editor.show();
    for (auto _ : State) {
        State.PauseTiming();
        Editor.DesignPanel()->Deactivate();
        Flush();
        State.ResumeTiming();
        Editor.DesignPanel()->Activate();
    }
}

void BM_FillTreeAndCombo(benchmark::State &State) {
    TBenchModel Bench(static_cast<int>(State.range(0)));
    for (auto _ : State) {
        auto Tree = std::make_unique<QTreeWidget>();
        auto Combo = std::make_unique<QComboBox>();
        for (TDSFieldGroup *Group : *Bench.Model.FieldGroups()) {
            auto *Node = new QTreeWidgetItem(Tree.get(), QStringList{Group->GroupName()});
            for (TDSField *Field : *Group)
                new QTreeWidgetItem(Node, QStringList{Field->DisplayName()});
            Combo->addItem(Group->GroupName());
        }
        benchmark::DoNotOptimize(Tree->topLevelItemCount());
        State.PauseTiming();
        Tree.reset();
        Combo.reset();
        State.ResumeTiming();
    }
}

BENCHMARK(BM_FillTreeAndCombo)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenEditor)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ActivateSurface)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    return RunBenchmarks<QApplication>(argc, argv);
}

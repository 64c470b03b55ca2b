// A query panel of N conditions added in code: adding them, placing all rows, changing one
// condition and clearing the panel (its controls freed), against creating and freeing N plain
// labels on a widget (the baseline); and freeing a panel of N conditions. Three sizes show how
// the cost grows. A shown panel built by importing where-N.sql, against a shown tree widget of
// the same groups and conditions, filled from the statement parsed once or in each iteration.
#include "benchdata.h"
#include "datamodel/ydbstruc.h"
#include "querybuilder/yquerpnl.h"

#include <QApplication>
#include <QLabel>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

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

// A shown panel over a model of table t, built by importing the statement of where-N.sql, as a
// user's import does; against a shown tree widget holding the same groups and conditions. Run
// one size alone under /usr/bin/time -v for the peak memory of each.
void BM_ShownPanelParse(benchmark::State &State) {
    TOfflineDBInfo Info;
    TYDBStructure Model;
    Model.SetDatabaseInfo(&Info);
    BuildTableTModel(Model);
    TYQueryPanel Panel;
    Panel.resize(400, 300);
    Panel.SetDbStruct(&Model);
    Panel.SetActive(true);
    Panel.show();
    const QStringList SQL{WhereStatement(int(State.range(0)))};
    for (auto _ : State) {
        Panel.ParseSQL(SQL);
        QCoreApplication::processEvents();
        FlushEvents();
    }
    int Conditions = 0;
    for (const TFilterRow *R = Panel.FirstRow(); R; R = TQueryPanelCore::NextInDisplay(R))
        Conditions += R->RowType() != frtBracket;
    if (Conditions != State.range(0))
        State.SkipWithError("the panel does not hold every condition of the clause");
    SetTimePerCondition(State);
}

// The parser's tree below Bracket as items under Parent: a group shows its logical word, a
// condition its field, operation and value.
void AddTreeItems(QTreeWidgetItem *Parent, const TSQLBracket &Bracket) {
    for (const TSQLNode *Node : Bracket.Nodes()) {
        if (const auto *Inner = dynamic_cast<const TSQLBracket *>(Node)) {
            AddTreeItems(new QTreeWidgetItem(Parent, {Inner->BoolOperator()}), *Inner);
            continue;
        }
        const auto &C = static_cast<const TSQLCondition &>(*Node);
        new QTreeWidgetItem(Parent, {C.LeftExpr(), C.Operation(), C.RightExpr()});
    }
}

// The tree shows Where: its old items go, the groups and conditions come, all expanded.
void FillTree(QTreeWidget &Tree, const TSQLBracket &Where) {
    Tree.clear();
    auto *Root = new QTreeWidgetItem(&Tree, {Where.BoolOperator()});
    AddTreeItems(Root, Where);
    Tree.expandAll();
    QCoreApplication::processEvents();
    FlushEvents();
}

// A shown tree for the clause of where-N; the benchmark fails unless it holds every condition.
struct TShownTree {
    TShownTree() {
        Tree.setColumnCount(3);
        Tree.resize(400, 300);
        Tree.show();
    }
    void Check(benchmark::State &State) {
        // Items without children are the conditions.
        int Conditions = 0;
        for (QTreeWidgetItemIterator It(&Tree, QTreeWidgetItemIterator::NoChildren); *It; ++It)
            Conditions += (*It)->parent() != nullptr;
        if (Conditions != State.range(0))
            State.SkipWithError("the tree does not hold every condition of the clause");
        SetTimePerCondition(State);
    }
    QTreeWidget Tree;
};

// The statement parsed once, outside the timing.
void BM_ShownTreeOfWhere(benchmark::State &State) {
    TYSQLParser Parser;
    Parser.SetSQL({WhereStatement(int(State.range(0)))});
    Parser.Parse();
    const TSQLBracket &Where = *Parser.ParserResult()->WhereClause();
    TShownTree Shown;
    for (auto _ : State)
        FillTree(Shown.Tree, Where);
    Shown.Check(State);
}

// The statement parsed in each iteration, as the panel's import does.
void BM_ShownTreeParse(benchmark::State &State) {
    const QStringList SQL{WhereStatement(int(State.range(0)))};
    TShownTree Shown;
    for (auto _ : State) {
        TYSQLParser Parser;
        Parser.SetSQL(SQL);
        Parser.Parse();
        FillTree(Shown.Tree, *Parser.ParserResult()->WhereClause());
    }
    Shown.Check(State);
}

void WhereSizes(benchmark::internal::Benchmark *B) {
    B->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMillisecond);
}

void Sizes(benchmark::internal::Benchmark *B) {
    B->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Labels)->Apply(Sizes);
BENCHMARK(BM_Panel)->Apply(Sizes);
BENCHMARK(BM_FreePanel)->Apply(Sizes);
BENCHMARK(BM_ShownTreeOfWhere)->Apply(WhereSizes);
BENCHMARK(BM_ShownTreeParse)->Apply(WhereSizes);
BENCHMARK(BM_ShownPanelParse)->Apply(WhereSizes);

} // namespace

int main(int argc, char **argv) {
    return RunBenchmarks<QApplication>(argc, argv);
}

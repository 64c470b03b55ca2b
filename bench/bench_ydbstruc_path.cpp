// Join path search of the data model against a bare breadth-first walk over the same adjacency
// in the same flat layout. The target is a table without links, so both walk every table reachable
// from the start: the worst case of a search. Start and target are the first two tables, so finding
// them by alias costs next to nothing.
#include "benchdata.h"
#include "datamodel/ydbstruc.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <vector>

using namespace zv;

namespace {

// The tables' neighbours in link order as flat arrays (table i: Next[First[i]] to
// Next[First[i + 1] - 1]), with the walk's working lists kept from one walk to the next, as the
// model keeps its own.
struct TPlainGraph {
    std::vector<int> First;
    std::vector<int> Next;
    std::uint64_t Walk = 0;
    std::vector<std::uint64_t> Reached;
    std::vector<int> Parent;
    std::vector<int> Queue;
};

// Table 0 is the start, table 1 the unreachable target; the others hang on a random tree under
// the start, with two more random links each.
struct TBenchModel {
    explicit TBenchModel(int TableCount) {
        for (int i = 0; i < TableCount; ++i)
            Model.AddTable(QStringLiteral("T%1").arg(i), QString());
        std::vector<std::vector<int>> Adjacency(TableCount);
        std::mt19937 Random(42);
        const auto Link = [&](int From, int To) {
            auto *L = new TDSLink;
            L->SetTable1(Model.Tables()->Items(From));
            L->SetTable2(Model.Tables()->Items(To));
            Model.AddLinkByRef(L);
            Adjacency[From].push_back(To);
            Adjacency[To].push_back(From);
        };
        Link(2, 0);
        for (int i = 3; i < TableCount; ++i) {
            Link(i, std::uniform_int_distribution(2, i - 1)(Random));
            for (int Extra = 0; Extra < 2; ++Extra)
                Link(i, std::uniform_int_distribution(2, TableCount - 1)(Random));
        }
        for (const std::vector<int> &Others : Adjacency) {
            Graph.First.push_back(int(Graph.Next.size()));
            Graph.Next.insert(Graph.Next.end(), Others.begin(), Others.end());
        }
        Graph.First.push_back(int(Graph.Next.size()));
        Graph.Reached.assign(TableCount, 0);
        Graph.Parent.assign(TableCount, -1);
    }

    TYDBStructure Model;
    TPlainGraph Graph;
};

TBenchModel &ModelOf(int TableCount) {
    static std::map<int, std::unique_ptr<TBenchModel>> Models;
    auto &Slot = Models[TableCount];
    if (!Slot)
        Slot = std::make_unique<TBenchModel>(TableCount);
    return *Slot;
}

// Breadth first from From to To with parent links; the chain length, 0 when unreachable.
int PlainPath(TPlainGraph &G, int From, int To) {
    const std::uint64_t Walk = ++G.Walk;
    G.Reached[From] = Walk;
    G.Parent[From] = -1;
    G.Queue.assign(1, From);
    for (std::size_t Head = 0; Head < G.Queue.size(); ++Head) {
        const int Node = G.Queue[Head];
        for (int i = G.First[Node]; i < G.First[Node + 1]; ++i) {
            const int Other = G.Next[i];
            if (Other == To) {
                int Length = 1;
                for (int N = Node; N >= 0; N = G.Parent[N])
                    ++Length;
                return Length;
            }
            if (G.Reached[Other] != Walk) {
                G.Reached[Other] = Walk;
                G.Parent[Other] = Node;
                G.Queue.push_back(Other);
            }
        }
    }
    return 0;
}

void BM_PlainWalk(benchmark::State &State) {
    TBenchModel &M = ModelOf(static_cast<int>(State.range(0)));
    for (auto _ : State)
        benchmark::DoNotOptimize(PlainPath(M.Graph, 0, 1));
    if (PlainPath(M.Graph, 0, 1) != 0)
        State.SkipWithError("a path to a table without links");
    State.SetComplexityN(State.range(0));
}

void BM_GetPath(benchmark::State &State) {
    TBenchModel &M = ModelOf(static_cast<int>(State.range(0)));
    TDSPath *Path = nullptr;
    for (auto _ : State) {
        Path = M.Model.GetPath(QStringLiteral("T0"), QStringLiteral("T1"));
        benchmark::DoNotOptimize(Path);
    }
    if (Path)
        State.SkipWithError("a path to a table without links");
    State.SetComplexityN(State.range(0));
}

// A reachable target deep in the model, for the path building as well.
void BM_GetPathReachable(benchmark::State &State) {
    TBenchModel &M = ModelOf(static_cast<int>(State.range(0)));
    const int Last = static_cast<int>(State.range(0)) - 1;
    const QString LastName = QStringLiteral("T%1").arg(Last);
    TDSPath *Path = nullptr;
    for (auto _ : State) {
        Path = M.Model.GetPath(QStringLiteral("T0"), LastName);
        benchmark::DoNotOptimize(Path);
    }
    if (!Path || Path->TableCount() != PlainPath(M.Graph, 0, Last) ||
        Path->EndPoint() != M.Model.Tables()->Items(Last))
        State.SkipWithError("not the shortest path");
    State.SetComplexityN(State.range(0));
}

// The first search after the model changed, which brings the model's link index up to date.
// PauseTiming and ResumeTiming add to each timed iteration what BM_PauseAndResume takes.
void BM_GetPathAfterChange(benchmark::State &State) {
    TBenchModel &M = ModelOf(static_cast<int>(State.range(0)));
    TDSPath *Path = nullptr;
    for (auto _ : State) {
        State.PauseTiming();
        M.Model.DelTable(M.Model.AddTable(QStringLiteral("Extra"), QString()));
        State.ResumeTiming();
        Path = M.Model.GetPath(QStringLiteral("T0"), QStringLiteral("T1"));
        benchmark::DoNotOptimize(Path);
    }
    if (Path)
        State.SkipWithError("a path to a table without links");
    State.SetComplexityN(State.range(0));
}

// The timer's own share of BM_GetPathAfterChange: nothing but the pause around the change.
void BM_PauseAndResume(benchmark::State &State) {
    for (auto _ : State) {
        State.PauseTiming();
        State.ResumeTiming();
    }
}

BENCHMARK(BM_PlainWalk)->Arg(100)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);
BENCHMARK(BM_GetPath)->Arg(100)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);
BENCHMARK(BM_GetPathReachable)->Arg(100)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);
BENCHMARK(BM_GetPathAfterChange)->Arg(100)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);
BENCHMARK(BM_PauseAndResume);

} // namespace

int main(int argc, char **argv) {
    return RunBenchmarks(argc, argv);
}

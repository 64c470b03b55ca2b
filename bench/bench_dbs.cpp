// The model text (".dbs") of a model of N tables with 20 fields each, written to a file and read
// back, against reading the same file and splitting it into lines (the baseline). Three sizes
// show how the cost grows. The files are in the temporary directory (TMPDIR): where it is on a
// disk, a save also waits for the flush that keeps the old file safe, which the baseline, read
// from the page cache, does not; TMPDIR on a tmpfs such as /dev/shm measures the work alone.
#include "benchdata.h"
#include "platform/textfile.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using namespace zv;

namespace {

// The benchmark model of TableCount tables, written to a file.
struct TBenchFile {
    explicit TBenchFile(int TableCount) {
        TOfflineDBInfo Info;
        TYDBStructure Model;
        Model.SetDatabaseInfo(&Info);
        BuildBenchModel(Model, TableCount);
        FileName = Dir.filePath(QStringLiteral("model.dbs"));
        Model.SaveToFile(FileName);
    }

    QTemporaryDir Dir;
    QString FileName;
};

const TBenchFile &FileOf(int TableCount) {
    static std::map<int, std::unique_ptr<TBenchFile>> Files;
    auto &Slot = Files[TableCount];
    if (!Slot)
        Slot = std::make_unique<TBenchFile>(TableCount);
    return *Slot;
}

void BM_SplitLines(benchmark::State &State) {
    const TBenchFile &File = FileOf(static_cast<int>(State.range(0)));
    for (auto _ : State)
        benchmark::DoNotOptimize(LoadTextLines(File.FileName));
    State.SetComplexityN(State.range(0));
}

void BM_LoadFromFile(benchmark::State &State) {
    const int TableCount = static_cast<int>(State.range(0));
    const TBenchFile &File = FileOf(TableCount);
    TYDBStructure Model;
    for (auto _ : State)
        Model.LoadFromFile(File.FileName);
    if (Model.TableCount() != TableCount || Model.Fields()->Count() != TableCount * 20 ||
        Model.FieldGroups()->Count() != TableCount)
        State.SkipWithError("the load did not read every table, field and group");
    State.SetComplexityN(State.range(0));
}

void BM_SaveToFile(benchmark::State &State) {
    const TBenchFile &File = FileOf(static_cast<int>(State.range(0)));
    TYDBStructure Model;
    Model.LoadFromFile(File.FileName);
    const QString Copy = File.Dir.filePath(QStringLiteral("copy.dbs"));
    for (auto _ : State)
        Model.SaveToFile(Copy);
    if (LoadTextFile(Copy) != LoadTextFile(File.FileName))
        State.SkipWithError("the saved text differs from the text that was loaded");
    State.SetComplexityN(State.range(0));
}

// Three model sizes, so the growth shows.
void ModelSizes(benchmark::internal::Benchmark *B) {
    B->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

BENCHMARK(BM_SplitLines)->Apply(ModelSizes);
BENCHMARK(BM_LoadFromFile)->Apply(ModelSizes);
BENCHMARK(BM_SaveToFile)->Apply(ModelSizes);

} // namespace

int main(int argc, char **argv) {
    return RunBenchmarks(argc, argv);
}

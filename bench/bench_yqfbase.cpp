// The folder store's listing (ReadQueries through Open) over 100, 1,000 and 10,000 small ".qry"
// files, against reading the same files into lines with the text-file helpers.
#include "addons/yqfbase.h"
#include "benchdata.h"
#include "platform/textfile.h"

#include <QDir>
#include <QTemporaryDir>

#include <map>
#include <memory>

using namespace zv;

namespace {

// A folder of Count stored queries, made once per size.
QString Folder(int Count) {
    // Keyed by file count and static, so both benchmarks of one size share a folder whose files
    // are written only on the first call, before either timing loop; each QTemporaryDir deletes
    // its folder when the map is destroyed at exit.
    static std::map<int, std::unique_ptr<QTemporaryDir>> Folders;
    auto &Dir = Folders[Count];
    if (!Dir) {
        Dir = std::make_unique<QTemporaryDir>();
        // Each file holds six lines in three sections and is named q0.qry up to q<Count-1>.qry.
        for (int I = 0; I < Count; ++I)
            SaveTextLines(Dir->filePath(QStringLiteral("q%1.qry").arg(I)),
                          {QStringLiteral("[Main]"), QStringLiteral("QueryName=Query %1").arg(I),
                           QStringLiteral("[Description]"), QStringLiteral("Customers by city"),
                           QStringLiteral("[Conditions]"),
                           QStringLiteral("Row1=1,Customers.City,Equals,London")});
    }
    return Dir->path();
}

void BM_ReadLines(benchmark::State &State) {
    const QDir Dir(Folder(int(State.range(0))));
    for (auto _ : State) {
        qsizetype Lines = 0;
        // Only regular files matching *.qry are read; at six lines a file, a folder of 1,000 files
        // gives Lines = 6,000.
        for (const QString &Name : Dir.entryList({QStringLiteral("*.qry")}, QDir::Files))
            Lines += LoadTextLines(Dir.filePath(Name)).size();
        benchmark::DoNotOptimize(Lines);
    }
    // Items are files, so items_per_second compares files per second between the two benchmarks.
    State.SetItemsProcessed(State.iterations() * State.range(0));
}

void BM_ReadQueries(benchmark::State &State) {
    TYQueryFileBase Store;
    Store.SetWorkDir(Folder(int(State.range(0))));
    int Read = 0;
    for (auto _ : State) {
        Store.Open();
        // Read keeps only the last listing's count, which is checked once after the loop rather
        // than in each iteration.
        benchmark::DoNotOptimize(Read = Store.Count());
        Store.Close();
    }
    if (Read != State.range(0))
        State.SkipWithError("the store did not list every query of the folder");
    State.SetItemsProcessed(State.iterations() * State.range(0));
}

} // namespace

BENCHMARK(BM_ReadLines)->RangeMultiplier(10)->Range(100, 10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadQueries)->RangeMultiplier(10)->Range(100, 10000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    return RunBenchmarks(argc, argv);
}

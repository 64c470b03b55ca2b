// The folder store's listing (ReadQueries through Open) of a folder holding one ".qry" file of
// 1, 30 or 300 MB, for each kind of file whose header does not end the reading early, against a
// stored query of the same size whose rows follow its header. Reported: time per listing and
// the peak memory the listing added (the process's resident high-water mark, reset before).
// Kinds: 0 rows after the header (the baseline), 1 an older layout without "[Description]",
// 2 a damaged "[Main]", 3 no line breaks, 4 zero bytes.
#include "addons/yqfbase.h"
#include "benchdata.h"

#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <stdexcept>
#include <utility>

using namespace zv;

namespace {

enum TFileKind { fkRows, fkNoDescription, fkDamagedMain, fkNoLineBreaks, fkZeroBytes };

// The head of a file of the kind; the filler repeats after it up to the size.
std::pair<QByteArray, QByteArray> HeadAndFiller(TFileKind Kind) {
    switch (Kind) {
    case fkRows:
        return {"[Main]\r\nQueryName=Rows\r\nVersion=3.7\r\n\r\n[Description]\r\nd\r\n\r\n",
                "[Row1.]\r\nRowType=0\r\nFieldID=1\r\nOperator=Equal\r\nValue1=x\r\n\r\n"};
    case fkNoDescription:
        return {"[Main]\r\nQueryName=Older\r\nVersion=1.4\r\n\r\n[RFields]\r\n",
                "[RField1]\r\nExpr=Customers.Name\r\nCaption=Name\r\n\r\n"};
    case fkDamagedMain:
        return {"[Main\r\nQueryName=Damaged\r\n", "Value=xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\r\n"};
    case fkNoLineBreaks:
        return {"[Main]QueryName=Unbroken", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"};
    case fkZeroBytes:
        break;
    }
    return {QByteArray(), QByteArray(4096, '\0')};
}

// A folder holding one file of the kind and size; only the folder of the running case is kept,
// so the benchmark never holds more than one large file on disk.
QString Folder(TFileKind Kind, qint64 Megabytes) {
    static std::pair<int, qint64> Made{-1, 0};
    static std::unique_ptr<QTemporaryDir> Dir;
    if (Made != std::pair<int, qint64>(Kind, Megabytes)) {
        Dir.reset();
        Dir = std::make_unique<QTemporaryDir>();
        Made = {Kind, Megabytes};
        QFile File(Dir->filePath(QStringLiteral("query.qry")));
        if (!File.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the query file");
        const auto [Head, Filler] = HeadAndFiller(Kind);
        QByteArray First = Head;
        while (First.size() < 1024 * 1024)
            First += Filler;
        const QByteArray More = Filler.repeated(1024 * 1024 / Filler.size());
        for (qint64 Written = 0; Written < Megabytes * 1024 * 1024;) {
            const QByteArray &Block = Written == 0 ? First : More;
            if (File.write(Block) != Block.size())
                throw std::runtime_error("cannot write the query file");
            Written += Block.size();
        }
    }
    return Dir->path();
}

// A line of /proc/self/status in kilobytes ("VmHWM", "VmRSS").
qint64 StatusKilobytes(const char *Key) {
    QFile Status(QStringLiteral("/proc/self/status"));
    if (!Status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &Line : Status.readAll().split('\n'))
        if (Line.startsWith(Key))
            return Line.mid(qstrlen(Key) + 1).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Resets the resident high-water mark to the present resident size.
bool ResetPeak() {
    QFile ClearRefs(QStringLiteral("/proc/self/clear_refs"));
    return ClearRefs.open(QIODevice::WriteOnly) && ClearRefs.write("5") == 1;
}

void BM_ListOneFile(benchmark::State &State) {
    const auto Kind = TFileKind(State.range(0));
    TYQueryFileBase Store;
    Store.SetWorkDir(Folder(Kind, State.range(1)));
    if (!ResetPeak()) {
        State.SkipWithError("the peak memory cannot be reset");
        return;
    }
    const qint64 Before = StatusKilobytes("VmRSS:");
    int Listed = 0;
    for (auto _ : State) {
        Store.Open();
        benchmark::DoNotOptimize(Listed = Store.Count());
        Store.Close();
    }
    if (Listed != 1)
        State.SkipWithError("the store did not list the file");
    State.counters["peak_MB"] = double(StatusKilobytes("VmHWM:") - Before) / 1024;
}

} // namespace

BENCHMARK(BM_ListOneFile)
    ->ArgNames({"kind", "MB"})
    ->ArgsProduct({{fkRows, fkNoDescription, fkDamagedMain, fkNoLineBreaks, fkZeroBytes},
                   {1, 30, 300}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    return RunBenchmarks(argc, argv);
}

// LZY00 compression and decompression, QBuffer to QBuffer, against zlib called directly at
// levels 1 and 6 on the same bytes, each into a buffer allocated once. Throughput counts the
// uncompressed bytes in every case; "packed" is the output size.
#include "utility/ycompress.h"

#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <map>
#include <stdexcept>

using namespace zv;

namespace {

QByteArray SqlText() {
    QFile File(QStringLiteral(ZV_BENCH_DATA "/table-t.sql"));
    if (!File.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing " + File.fileName().toStdString());
    return File.readAll();
}

// SQL text in slices of 8 KB, each followed by a random block of 1 KB and a record repeated
// a few times; the same bytes for every run.
QByteArray BuildMixed(qsizetype Size) {
    const QByteArray Text = SqlText();
    QRandomGenerator Random(2024);
    QByteArray Result;
    Result.reserve(Size + 16 * 1024);
    for (qsizetype Slice = 0; Result.size() < Size; Slice = (Slice + 8192) % Text.size()) {
        Result += Text.mid(Slice, 8192);
        QByteArray Block(1024, '\0');
        Random.fillRange(reinterpret_cast<quint32 *>(Block.data()), Block.size() / 4);
        Result += Block;
        const QByteArray Record = "INSERT INTO t VALUES (" +
                                  QByteArray::number(Random.bounded(100000)) +
                                  ", 'customer', 12.50, '2024-01-01');\n";
        Result += Record.repeated(1 + int(Random.bounded(8)));
    }
    Result.truncate(Size);
    return Result;
}

const QByteArray &Mixed(qsizetype Size) {
    static std::map<qsizetype, QByteArray> Cache;
    auto It = Cache.find(Size);
    if (It == Cache.end())
        It = Cache.emplace(Size, BuildMixed(Size)).first;
    return It->second;
}

qsizetype InputSize(const benchmark::State &State) {
    return qsizetype(State.range(0)) * 1024 * 1024;
}

QByteArray Through(void (*Routine)(QIODevice *, QIODevice *, const TProgressEvent &),
                   const QByteArray &Data) {
    QBuffer Src;
    Src.setData(Data);
    Src.open(QIODevice::ReadOnly);
    QBuffer Dest;
    Dest.open(QIODevice::WriteOnly);
    Routine(&Src, &Dest, {});
    return Dest.data();
}

QByteArray LZYCompressed(const QByteArray &Data) {
    return Through(LZYCompressStream, Data);
}

// Runs Routine from Source into an emptied buffer each iteration; answers the output.
// The buffer is allocated once: growing it and faulting its pages in is not what is measured.
QByteArray RunStreams(benchmark::State &State, const QByteArray &Source, qsizetype OutputSize,
                      void (*Routine)(QIODevice *, QIODevice *, const TProgressEvent &)) {
    QBuffer Src;
    Src.setData(Source);
    Src.open(QIODevice::ReadOnly);
    QByteArray Out(OutputSize, '\0'); // touched once, kept across iterations
    QBuffer Dest(&Out);
    Dest.open(QIODevice::WriteOnly);
    for (auto _ : State) {
        Src.seek(0);
        Dest.seek(0);
        Out.resize(0);
        Routine(&Src, &Dest, {});
        benchmark::DoNotOptimize(Out.data());
    }
    return Out;
}

void SetCounters(benchmark::State &State, qsizetype Packed) {
    const qsizetype Size = InputSize(State);
    State.SetBytesProcessed(State.iterations() * Size);
    State.counters["packed"] = double(Packed);
    State.counters["ratio"] = double(Packed) / double(Size);
}

// The output must give the input back; else a compressor that dropped work would look fast.
void BM_LZYCompress(benchmark::State &State) {
    const QByteArray &Data = Mixed(InputSize(State));
    const QByteArray Packed =
        RunStreams(State, Data, Data.size() + Data.size() / 127 + 16, LZYCompressStream);
    if (Through(LZYDecompressStream, Packed) != Data)
        State.SkipWithError("LZY00 output does not decompress to the input");
    SetCounters(State, Packed.size());
}

void BM_LZYDecompress(benchmark::State &State) {
    const QByteArray &Data = Mixed(InputSize(State));
    const QByteArray Packed = LZYCompressed(Data);
    if (RunStreams(State, Packed, Data.size(), LZYDecompressStream) != Data)
        State.SkipWithError("LZY00 decompression does not give the input");
    SetCounters(State, Packed.size());
}

// zlib's one-call compression at Level into Out; the answer is a view of Out.
QByteArray ZlibCompressed(const QByteArray &Data, int Level, QByteArray &Out) {
    uLongf Size = uLongf(Out.size());
    if (compress2(reinterpret_cast<Bytef *>(Out.data()), &Size,
                  reinterpret_cast<const Bytef *>(Data.constData()), uLong(Data.size()),
                  Level) != Z_OK)
        throw std::runtime_error("zlib compression failed");
    return QByteArray::fromRawData(Out.constData(), qsizetype(Size));
}

void BM_ZlibCompress(benchmark::State &State) {
    const QByteArray &Data = Mixed(InputSize(State));
    QByteArray Out(qsizetype(compressBound(uLong(Data.size()))), '\0');
    qsizetype Packed = 0;
    for (auto _ : State) {
        Packed = ZlibCompressed(Data, int(State.range(1)), Out).size();
        benchmark::DoNotOptimize(Out.data());
    }
    SetCounters(State, Packed);
}

void BM_ZlibUncompress(benchmark::State &State) {
    const QByteArray &Data = Mixed(InputSize(State));
    QByteArray Buffer(qsizetype(compressBound(uLong(Data.size()))), '\0');
    const QByteArray Packed = ZlibCompressed(Data, int(State.range(1)), Buffer);
    QByteArray Out(Data.size(), '\0');
    for (auto _ : State) {
        uLongf Size = uLongf(Out.size());
        if (uncompress(reinterpret_cast<Bytef *>(Out.data()), &Size,
                       reinterpret_cast<const Bytef *>(Packed.constData()),
                       uLong(Packed.size())) != Z_OK)
            State.SkipWithError("zlib decompression failed");
        benchmark::DoNotOptimize(Out.data());
    }
    SetCounters(State, Packed.size());
}

} // namespace

// Sizes in MB; zlib's level second.
BENCHMARK(BM_LZYCompress)->Arg(1)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibCompress)->ArgsProduct({{1, 64}, {1, 6}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LZYDecompress)->Arg(1)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibUncompress)->ArgsProduct({{1, 64}, {1, 6}})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

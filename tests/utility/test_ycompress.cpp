/*
 * Tests the LZY byte-stream compressor through memory buffers, a sequential device, child
 * processes and files. Small inputs pin the exact compressed bytes after the nine-byte header, and
 * large seeded inputs pin size and SHA-256. Hand-built streams check the decoder's output or the
 * error it raises. Further tests cover starting at the device's current position, the signature
 * peek, progress calls, handler exceptions, and missing or failing devices. The file routines must
 * keep an existing destination and leave no extra file when they fail.
 */
#include "testutil.h"
#include "utility/ycompress.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <utility>
#include <vector>

// Failure messages show bytes in hex, long inputs cut short.
static void PrintTo(const QByteArray &Bytes, std::ostream *Os) {
    *Os << Bytes.left(48).toHex(' ').toStdString() << (Bytes.size() > 48 ? " ..." : "");
}

using namespace zv;

namespace {

// The index of the first byte where the two differ, -1 when equal.
qsizetype FirstDifference(const QByteArray &A, const QByteArray &B) {
    const qsizetype Common = std::min(A.size(), B.size());
    for (qsizetype I = 0; I < Common; ++I)
        if (A[I] != B[I])
            return I;
    // When one array is a prefix of the other, the difference lies at the length of the shorter
    // one.
    return A.size() == B.size() ? -1 : Common;
}

// The header is five signature bytes followed by four more. The decoder cases show that the last
// four may differ, while "LZY01" is rejected.
const QByteArray Header("LZY00\0\0\0\0", 9);
const QString WrongFormat = QStringLiteral("Wrong stream format");

// Builds bytes from ints, so values above 127 can be written as plain numbers.
QByteArray Bytes(std::initializer_list<int> Values) {
    QByteArray Result;
    for (int Value : Values)
        Result += static_cast<char>(Value);
    return Result;
}

// The bytes From, From + 1, ... (mod 256), Count of them.
QByteArray Sequence(int Count, int From = 0) {
    // The & 255 wraps, so Sequence(200) holds 0..199 and longer sequences start again from 0.
    QByteArray Result(Count, '\0');
    for (int I = 0; I < Count; ++I)
        Result[I] = static_cast<char>((From + I) & 255);
    return Result;
}

// Seeded, so the same bytes come out on every run; the pinned digests depend on this.
QByteArray RandomBytes(int Count, quint32 Seed) {
    QRandomGenerator Random(Seed);
    QByteArray Result(Count, '\0');
    for (char &Byte : Result)
        Byte = static_cast<char>(Random.bounded(256));
    return Result;
}

// Random words over a small alphabet: literals and matches of every length.
QByteArray Wordy(int Count, quint32 Seed) {
    // Each word is one of four letters repeated one to six times, followed by a blank, and the
    // result is cut to Count.
    QRandomGenerator Random(Seed);
    QByteArray Result;
    while (Result.size() < Count)
        Result += QByteArray(1 + int(Random.bounded(6)), char('a' + Random.bounded(4))) + ' ';
    return Result.left(Count);
}

// The 400 lines differ only in the number I * 7919, so most of each line repeats the one before.
QByteArray Text() {
    QByteArray Result;
    for (int I = 0; I < 400; ++I)
        Result += "SELECT name, total FROM orders WHERE id = " + QByteArray::number(I * 7919) +
                  " AND city LIKE 'Ber%';\r\n";
    return Result;
}

// A random block followed by itself at the given distance.
QByteArray RepeatAt(int Distance) {
    // The block is seeded with Distance, and its copy starts exactly Distance bytes after the
    // original.
    const QByteArray Block = RandomBytes(Distance, Distance);
    return Block + Block + Block.left(100);
}

using TRoutine = void (*)(QIODevice *, QIODevice *, const TProgressEvent &);

// Runs Routine from In (read from position 0) into a fresh buffer; answers its bytes.
QByteArray Through(TRoutine Routine, const QByteArray &In, const TProgressEvent &OnProgress = {}) {
    // The routines start at the current position, so opening Src at 0 hands them the whole input.
    QBuffer Src;
    Src.setData(In);
    Src.open(QIODevice::ReadOnly);
    QBuffer Dest;
    Dest.open(QIODevice::WriteOnly);
    Routine(&Src, &Dest, OnProgress);
    return Dest.data();
}

QByteArray Compress(const QByteArray &In) {
    return Through(LZYCompressStream, In);
}

QByteArray Decompress(const QByteArray &In) {
    return Through(LZYDecompressStream, In);
}

QString ErrorOf(const std::function<void()> &Action) {
    try {
        Action();
    } catch (const EYCompressError &E) {
        return E.Message();
    }
    return QStringLiteral("(no error)");
}

// A sequential device, as pipes and sockets are: it has no positions to seek to.
class TPipe : public QIODevice {
public:
    // The device opens itself so the routines can read from it at once.
    explicit TPipe(QByteArray Data) : FData(std::move(Data)) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    // Adds the bytes QIODevice already holds in its own buffer to those readData has not yet
    // handed out.
    qint64 bytesAvailable() const override {
        return FData.size() - FRead + QIODevice::bytesAvailable();
    }

protected:
    qint64 readData(char *Data, qint64 MaxSize) override {
        // Returns 0 once everything is read, which QIODevice takes as the end of data.
        const qint64 Count = std::min(MaxSize, FData.size() - FRead);
        std::copy_n(FData.constData() + FRead, Count, Data);
        FRead += Count;
        return Count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray FData;
    qint64 FRead = 0;
};

// A device whose reads and writes fail.
class TFailingDevice : public QIODevice {
public:
    // The error string is set after open, and the routines must report it as their error.
    TFailingDevice() {
        open(QIODevice::ReadWrite);
        setErrorString(QStringLiteral("disk on fire"));
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64) override { return -1; }
};

struct TLayoutCase {
    const char *Name;
    QByteArray Source;
    QByteArray Items; // the output after the header
};

class Layout : public ::testing::TestWithParam<TLayoutCase> {};

// The output must be the header followed by the expected items, and decoding must give back the
// source.
TEST_P(Layout, CompressedBytes) {
    const TLayoutCase &Case = GetParam();
    const QByteArray Out = Compress(Case.Source);
    EXPECT_EQ(Out, Header + Case.Items);
    EXPECT_EQ(Decompress(Out), Case.Source);
}

// A literal run begins with its length doubled, as LiteralItems builds it: 20 is a run of 10. Two
// hundred bytes need runs of 127 (254) and 73 (146), since no run holds more than 127.
const TLayoutCase LayoutCases[] = {
    {"Empty", {}, {}},
    {"TenDifferentBytes", Sequence(10, 65), Bytes({20}) + Sequence(10, 65)},
    {"TwoHundredDifferentBytes", Sequence(200),
     Bytes({254}) + Sequence(127) + Bytes({146}) + Sequence(73, 127)},
    // A literal "x", then offset 1 with 18 and with 11 bytes.
    {"ThirtyEqualBytes", QByteArray(30, 'x'), Bytes({0x02, 'x', 0x03, 0xF0, 0x03, 0x80})},
    // After the match of "abc", "ab" repeats but is too short for one.
    {"LastTwoBytesStayLiterals", "abcdabcab",
     Bytes({0x08, 'a', 'b', 'c', 'd', 0x09, 0x00, 0x04, 'a', 'b'})},
    // A match may run on into the bytes it produces.
    {"MatchRunsIntoItself", "abcabcab", Bytes({0x06, 'a', 'b', 'c', 0x07, 0x20})},
    // The longest run of literals is flushed before the 128th literal.
    {"LiteralRunFullBeforeMatch", Sequence(128) + Sequence(3),
     Bytes({254}) + Sequence(127) + Bytes({2, 127, 0x01, 0x01})},
};

INSTANTIATE_TEST_SUITE_P(LZY, Layout, ::testing::ValuesIn(LayoutCases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

// SQL text in slices, each followed by a random block and a record repeated a few times.
QByteArray Mixed(qsizetype Size) {
    // The generator's seed is fixed, so Mixed gives the same bytes on every run. Slices advance by
    // 8192 and wrap at the end of the SQL text.
    const QByteArray Sql = Text();
    QRandomGenerator Random(2024);
    QByteArray Result;
    for (qsizetype Slice = 0; Result.size() < Size; Slice = (Slice + 8192) % Sql.size()) {
        Result += Sql.mid(Slice, 8192) + RandomBytes(1024, Random.generate());
        const QByteArray Record = "INSERT INTO t VALUES (" +
                                  QByteArray::number(Random.bounded(100000)) +
                                  ", 'customer', 12.50, '2024-01-01');\n";
        Result += Record.repeated(1 + int(Random.bounded(8)));
    }
    return Result.left(Size);
}

struct TPinnedCase {
    const char *Name;
    QByteArray Source;
    qsizetype Size; // of the compressed stream
    const char *Sha256;
};

class Pinned : public ::testing::TestWithParam<TPinnedCase> {};

// Larger inputs, whose every match choice is fixed: any other choice changes the digest.
TEST_P(Pinned, CompressedBytes) {
    const TPinnedCase &Case = GetParam();
    const QByteArray Out = Compress(Case.Source);
    EXPECT_EQ(Out.size(), Case.Size);
    EXPECT_EQ(QCryptographicHash::hash(Out, QCryptographicHash::Sha256).toHex().toStdString(),
              Case.Sha256);
}

const TPinnedCase PinnedCases[] = {
    {"Mixed", Mixed(600 * 1024), 173139,
     "4647f0179c0871579e024f61a0fabfb8d8c5135308b4de089a8746bf5ea7643c"},
    {"Wordy", Wordy(200 * 1024, 11), 62345,
     "2d2f2cd7ecb8d2925cc88d56a77bcfa1721fd0afb2c3bbd09ab64ea13992fb44"},
    {"Zeros", QByteArray(70 * 1024, '\0'), 7977,
     "d6dd58f707c6f1c74ee9b0deb7ba24ae1c40e1e3b79edbacdc4ca6e7ed2a0754"},
};

INSTANTIATE_TEST_SUITE_P(LZY, Pinned, ::testing::ValuesIn(PinnedCases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

struct TDecodeCase {
    const char *Name;
    QByteArray Source; // a whole stream
    QByteArray Expected;
    QString Error;
};

class Decoder : public ::testing::TestWithParam<TDecodeCase> {};

// A case with an empty Error must decode without raising and give Expected; otherwise only the
// message is compared.
TEST_P(Decoder, OutputOrError) {
    const TDecodeCase &Case = GetParam();
    QByteArray Out;
    EXPECT_EQ(ErrorOf([&] { Out = Decompress(Case.Source); }),
              Case.Error.isEmpty() ? QStringLiteral("(no error)") : Case.Error);
    if (Case.Error.isEmpty()) {
        EXPECT_EQ(Out, Case.Expected);
    }
}

// Data as literal runs of up to 127 bytes.
QByteArray LiteralItems(const QByteArray &Data) {
    // Each run's first byte is its length shifted left by one, so the byte is always even.
    QByteArray Items;
    for (qsizetype I = 0; I < Data.size(); I += 127) {
        const QByteArray Run = Data.mid(I, 127);
        Items += char(Run.size() << 1) + Run;
    }
    return Items;
}

// 2047 seeded bytes, which LiteralItems packs as 16 runs of 127 and one of 15.
const QByteArray Far = RandomBytes(2047, 1);

// A zero-length literal run is skipped, and a header alone decodes to nothing. Every fault raises
// the same message: a zero offset, a match before any output or reaching past it, a match word cut
// short, a literal run longer than the bytes left, and a header that is wrong or cut short.
const TDecodeCase DecodeCases[] = {
    {"OverlappingMatch", Header + Bytes({0x02, 'a', 0x03, 0xF0}), QByteArray(19, 'a'), {}},
    // Offset 2047 and 18 bytes: the copy runs from the first byte output.
    {"OffsetPlusLengthBeyondWindow",
     Header + LiteralItems(Far) + Bytes({0xFF, 0xFF}),
     Far + Far.left(18),
     {}},
    {"EmptyLiteralRun", Header + Bytes({0x00, 0x02, 'z'}), "z", {}},
    {"OtherVersion", QByteArray("LZY00\x07\0\0\x80", 9) + Bytes({0x02, 'q'}), "q", {}},
    {"HeaderOnly", Header, {}, {}},
    {"OffsetZero", Header + Bytes({0x02, 'a', 0x01, 0x00}), {}, WrongFormat},
    {"MatchBeforeAnyOutput", Header + Bytes({0x03, 0x00}), {}, WrongFormat},
    {"OffsetBeyondOutput", Header + Bytes({0x04, 'a', 'b', 0x07, 0x00}), {}, WrongFormat},
    {"TruncatedMatchWord", Header + Bytes({0x02, 'a', 0x03}), {}, WrongFormat},
    {"ShortLiteralRun", Header + Bytes({0x06, 'a', 'b'}), {}, WrongFormat},
    {"WrongSignature", QByteArray("LZX00\0\0\0\0\x02q", 11), {}, WrongFormat},
    {"WrongFifthSignatureByte", QByteArray("LZY01\0\0\0\0\x02q", 11), {}, WrongFormat},
    {"HeaderCutInVersion", QByteArray("LZY00\0\0", 7), {}, WrongFormat},
    {"HeaderCutInSignature", "LZY", {}, WrongFormat},
    {"EmptySource", {}, {}, WrongFormat},
};

INSTANTIATE_TEST_SUITE_P(LZY, Decoder, ::testing::ValuesIn(DecodeCases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

// The decoder reads all five signature bytes before rejecting them, so the source stands at 5 and
// nothing is written.
TEST(LZYDecoder, WrongSignatureConsumesFiveBytes) {
    QBuffer Src;
    Src.setData("LZX00\0\0\0\0\x02q", 11);
    Src.open(QIODevice::ReadOnly);
    QBuffer Dest;
    Dest.open(QIODevice::WriteOnly);
    EXPECT_EQ(ErrorOf([&] { LZYDecompressStream(&Src, &Dest); }), WrongFormat);
    EXPECT_EQ(Src.pos(), 5);
    EXPECT_EQ(Dest.data(), QByteArray());
}

// The literal "ok" reaches the destination before the bad match raises.
TEST(LZYDecoder, OutputBeforeAFaultIsWritten) {
    QBuffer Src;
    Src.setData(Header + Bytes({0x04, 'o', 'k', 0x09, 0x00}));
    Src.open(QIODevice::ReadOnly);
    QBuffer Dest;
    Dest.open(QIODevice::WriteOnly);
    EXPECT_EQ(ErrorOf([&] { LZYDecompressStream(&Src, &Dest); }), WrongFormat);
    EXPECT_EQ(Dest.data(), "ok");
}

struct TRoundTripCase {
    const char *Name;
    QByteArray Data;
};

class RoundTrip : public ::testing::TestWithParam<TRoundTripCase> {};

// Written after a prefix and read back from there: both sides start at the current position.
TEST_P(RoundTrip, DecompressesToTheSource) {
    const QByteArray &Data = GetParam().Data;
    QBuffer Src;
    Src.setData("skip" + Data);
    Src.open(QIODevice::ReadOnly);
    // Skips the four-byte prefix, so compression starts at position 4.
    Src.seek(4);
    QBuffer Packed;
    Packed.open(QIODevice::ReadWrite);
    // Three bytes precede the stream, so decoding must start at position 3.
    Packed.write("pre");
    LZYCompressStream(&Src, &Packed);
    // Compression must read the source to its end.
    EXPECT_EQ(Src.pos(), Src.size());

    Packed.seek(3);
    // The peek must leave the position at 3 for the decoder that follows.
    EXPECT_TRUE(IsLZYCompressedStream(&Packed));
    EXPECT_EQ(Packed.pos(), 3);
    QBuffer Out;
    Out.open(QIODevice::WriteOnly);
    LZYDecompressStream(&Packed, &Out);
    EXPECT_EQ(FirstDifference(Out.data(), Data), -1);
}

// Sizes fall on both sides of 127, the longest literal run, and of 2047, the largest offset in the
// decoder cases. The RepeatAt cases place the repeat 2045 to 2047 bytes back.
const TRoundTripCase RoundTripCases[] = {
    {"Size0", Wordy(0, 1)},
    {"Size1", Wordy(1, 1)},
    {"Size2", Wordy(2, 1)},
    {"Size3", Wordy(3, 1)},
    {"Size127", Wordy(127, 1)},
    {"Size128", Wordy(128, 1)},
    {"Size2047", Wordy(2047, 1)},
    {"Size2048", Wordy(2048, 1)},
    {"Size2049", Wordy(2049, 1)},
    {"Size5000", Wordy(5000, 1)},
    {"Zeros100K", QByteArray(100 * 1024, '\0')},
    {"Random", RandomBytes(150 * 1024, 7)},
    {"WordyAcrossBlocks", Wordy(300 * 1024, 3)},
    {"Text", Text()},
    {"RepeatAt2045", RepeatAt(2045)},
    {"RepeatAt2046", RepeatAt(2046)},
    {"RepeatAt2047", RepeatAt(2047)},
};

INSTANTIATE_TEST_SUITE_P(LZY, RoundTrip, ::testing::ValuesIn(RoundTripCases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

// The full-stream routines ignore the current position. Src stands at 100, yet all of Data is
// compressed, and Packed is read from 0 although it stands at its end.
TEST(LZYRoundTrip, FullStreamRoutinesStartAtZero) {
    const QByteArray Data = Text();
    QBuffer Src;
    Src.setData(Data);
    Src.open(QIODevice::ReadOnly);
    Src.seek(100);
    QBuffer Packed;
    Packed.open(QIODevice::ReadWrite);
    LZYCompressFullStream(&Src, &Packed);
    QBuffer Out;
    Out.open(QIODevice::WriteOnly);
    LZYDecompressFullStream(&Packed, &Out); // Packed is at its end
    EXPECT_EQ(FirstDifference(Out.data(), Data), -1);
}

TEST(LZYRoundTrip, SequentialDevices) {
    const QByteArray Data = Wordy(100000, 5);
    // TPipe cannot seek, so the signature peek must work without seeking back.
    TPipe Src(Data);
    QBuffer Packed;
    Packed.open(QIODevice::WriteOnly);
    LZYCompressStream(&Src, &Packed);

    TPipe PackedIn(Packed.data());
    EXPECT_TRUE(IsLZYCompressedStream(&PackedIn));
    QBuffer Out;
    Out.open(QIODevice::WriteOnly);
    LZYDecompressStream(&PackedIn, &Out); // the peek above consumed nothing
    EXPECT_EQ(FirstDifference(Out.data(), Data), -1);
}

// A process answers its first read with nothing: the streams are read until it ends.
TEST(LZYRoundTrip, ProcessesThatAreSlowToWrite) {
    QTemporaryDir Dir;
    const QByteArray Data = Wordy(100000, 5);
    // The shell sleeps before cat writes the file named by $0. The first reads therefore find
    // nothing, and the routines must wait for more data instead of taking it as the end.
    const auto SlowCat = [&](const QByteArray &Bytes, QProcess &Process) {
        const QString Path = Dir.filePath(QString::number(Bytes.size()));
        QFile File(Path);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Bytes);
        File.close();
        Process.start("sh", {"-c", "sleep 0.3; cat \"$0\"", Path});
        ASSERT_TRUE(Process.waitForStarted());
    };
    QProcess Src;
    SlowCat(Data, Src);
    QBuffer Packed;
    Packed.open(QIODevice::WriteOnly);
    LZYCompressStream(&Src, &Packed);
    EXPECT_GT(Packed.size(), Header.size());

    QProcess PackedIn;
    SlowCat(Packed.data(), PackedIn);
    QBuffer Out;
    Out.open(QIODevice::WriteOnly);
    LZYDecompressStream(&PackedIn, &Out);
    EXPECT_EQ(FirstDifference(Out.data(), Data), -1);
    // Waits for both processes so that none is still running when its QProcess is destroyed.
    Src.waitForFinished();
    PackedIn.waitForFinished();
}

struct TSignatureCase {
    const char *Name;
    QByteArray Data;
    qint64 Position;
    bool Expected;
};

class Signature : public ::testing::TestWithParam<TSignatureCase> {};

// Only the five bytes "LZY00" at the current position count, and the position must not move
// whether or not they are there.
TEST_P(Signature, PeeksWithoutMoving) {
    const TSignatureCase &Case = GetParam();
    QBuffer Stream;
    Stream.setData(Case.Data);
    Stream.open(QIODevice::ReadOnly);
    Stream.seek(Case.Position);
    EXPECT_EQ(IsLZYCompressedStream(&Stream), Case.Expected);
    EXPECT_EQ(Stream.pos(), Case.Position);
}

const TSignatureCase SignatureCases[] = {
    {"Empty", {}, 0, false},
    {"FourBytes", "LZY0", 0, false},
    {"SignatureOnly", "LZY00", 0, true},
    {"WholeHeader", Header, 0, true},
    {"ShortAfterPosition", "xxLZY0", 2, false},
    {"AtPosition", "xxLZY00", 2, true},
    {"OtherBytes", "LZY01\0\0\0\0", 0, false},
    {"LowerCase", "lzy00", 0, false},
};

INSTANTIATE_TEST_SUITE_P(LZY, Signature, ::testing::ValuesIn(SignatureCases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

TEST(LZYSignature, NoStream) {
    EXPECT_FALSE(IsLZYCompressedStream(nullptr));
}

using TProgress = std::vector<std::pair<int, int>>;

// Position and size of the source after every item.
TProgress ProgressOf(TRoutine Routine, const QByteArray &In) {
    // The sender must be a TLZYCompressor when decoding as well as when encoding.
    TProgress Calls;
    Through(Routine, In, [&](TObject *Sender, int Position, int MaxValue) {
        EXPECT_NE(dynamic_cast<TLZYCompressor *>(Sender), nullptr);
        Calls.emplace_back(Position, MaxValue);
    });
    return Calls;
}

// Decoding the 30 'x' reads 15 bytes: the 9-byte header, a two-byte literal item and two two-byte
// matches, which give positions 11, 13 and 15.
TEST(LZYProgress, AfterEveryLiteralByteAndEveryMatch) {
    // Three items: a literal and two matches; the look-ahead holds the whole source.
    EXPECT_EQ(ProgressOf(LZYCompressStream, QByteArray(30, 'x')),
              TProgress({{30, 30}, {30, 30}, {30, 30}}));
    // One call per literal byte; the source has been read to the end of the look-ahead.
    TProgress Expected;
    for (int I = 0; I < 200; ++I)
        Expected.emplace_back(std::min(I + 127, 200), 200);
    EXPECT_EQ(ProgressOf(LZYCompressStream, Sequence(200)), Expected);
    // Decoding: after every item, with the header counted.
    EXPECT_EQ(ProgressOf(LZYDecompressStream, Compress(QByteArray(30, 'x'))),
              TProgress({{11, 15}, {13, 15}, {15, 15}}));
}

// The handler throws on its first call. The exception must pass unchanged out of both routines and
// stop them, so the handler runs only once.
TEST(LZYProgress, HandlerExceptionReachesTheCaller) {
    for (TRoutine Routine : {LZYCompressStream, LZYDecompressStream}) {
        int Calls = 0;
        const auto Throwing = [&](TObject *, int, int) {
            ++Calls;
            throw std::runtime_error("stop");
        };
        EXPECT_THROW(Through(Routine, Compress("abcabcabc"), Throwing), std::runtime_error);
        EXPECT_EQ(Calls, 1);
    }
}

struct TMissingCase {
    const char *Name;
    bool HasSrc;
    bool HasDest;
    const char *Expected;
};

class MissingStream : public ::testing::TestWithParam<TMissingCase> {};

// Each of the four routines checks the source first, so with neither stream the source message
// wins, and nothing is written.
TEST_P(MissingStream, RaisesBeforeWriting) {
    const TMissingCase &Case = GetParam();
    for (TRoutine Routine :
         {LZYCompressStream, LZYCompressFullStream, LZYDecompressStream, LZYDecompressFullStream}) {
        QBuffer Src;
        Src.setData(Compress("abc"));
        Src.open(QIODevice::ReadOnly);
        QBuffer Dest;
        Dest.open(QIODevice::WriteOnly);
        EXPECT_EQ(ErrorOf([&] {
                      Routine(Case.HasSrc ? &Src : nullptr, Case.HasDest ? &Dest : nullptr, {});
                  }),
                  QString::fromUtf8(Case.Expected));
        EXPECT_EQ(Dest.data(), QByteArray());
    }
}

const TMissingCase MissingCases[] = {
    {"Both", false, false, "Source stream is not defined"},
    {"Source", false, true, "Source stream is not defined"},
    {"Destination", true, false, "Destination stream is not defined"},
};

INSTANTIATE_TEST_SUITE_P(LZY, MissingStream, ::testing::ValuesIn(MissingCases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

// The failing device's own error string becomes the message, both when reading the source and when
// writing the destination.
TEST(LZYDevices, ReadAndWriteErrorsCarryTheDeviceText) {
    const QByteArray Packed = Compress(Text());
    for (TRoutine Routine : {LZYCompressStream, LZYDecompressStream}) {
        TFailingDevice Failing;
        QBuffer Good;
        Good.setData(Packed);
        Good.open(QIODevice::ReadWrite);
        EXPECT_EQ(ErrorOf([&] { Routine(&Failing, &Good, {}); }), "disk on fire");
        // Rewinds so Good is read from the start of the packed data, whatever the first call did
        // to its position.
        Good.seek(0);
        EXPECT_EQ(ErrorOf([&] { Routine(&Good, &Failing, {}); }), "disk on fire");
    }
}

// Small output stays in the file's buffer until the end; its failure must still be seen.
TEST(LZYDevices, FullDiskIsAnError) {
    // Runs one output small enough to stay buffered and one large enough to be written during the
    // run.
    for (const QByteArray &Data : {QByteArray("small"), RandomBytes(300000, 2)}) {
        // Writes to the Linux device /dev/full fail with no space left.
        QFile Full(QStringLiteral("/dev/full"));
        ASSERT_TRUE(Full.open(QIODevice::WriteOnly));
        QBuffer Src;
        Src.setData(Data);
        Src.open(QIODevice::ReadOnly);
        EXPECT_EQ(ErrorOf([&] { LZYCompressStream(&Src, &Full); }), "No space left on device");
    }
}

class LZYFiles : public ::testing::Test {
protected:
    QString Path(const char *Name) const { return Dir.filePath(QString::fromUtf8(Name)); }

    void Write(const char *Name, const QByteArray &Data) const {
        QFile File(Path(Name));
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Data);
    }

    QByteArray Read(const char *Name) const {
        QFile File(Path(Name));
        // A missing file reads as "(missing)", so a comparison fails instead of matching empty
        // data.
        return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("(missing)");
    }

    // Lists files only, so any leftover temporary file shows up in the list.
    QStringList Entries() const { return QDir(Dir.path()).entryList(QDir::Files); }

    QTemporaryDir Dir;
};

TEST_F(LZYFiles, RoundTripThroughFiles) {
    const QByteArray Data = Wordy(200000, 9) + RandomBytes(70000, 9);
    Write("a.txt", Data);
    LZYCompressFile(Path("a.txt"), Path("a.lzy"));
    // The file routine must write exactly what the stream routine gives for the same data.
    EXPECT_EQ(Read("a.lzy"), Compress(Data));
    LZYDecompressFile(Path("a.lzy"), Path("b.txt"));
    EXPECT_EQ(FirstDifference(Read("b.txt"), Data), -1);

    // Source and destination may be the same path, for both compression and decompression.
    LZYCompressFile(Path("b.txt"), Path("b.txt"));
    EXPECT_EQ(Read("b.txt"), Read("a.lzy"));
    LZYDecompressFile(Path("b.txt"), Path("b.txt"));
    EXPECT_EQ(FirstDifference(Read("b.txt"), Data), -1);
    // No temporary file may remain after the in-place runs.
    EXPECT_EQ(Entries(), QStringList({"a.lzy", "a.txt", "b.txt"}));
}

struct TFileFailureCase {
    const char *Name;
    bool InPlace;
    bool ThrowingProgress;
};

class LZYFileFailure : public LZYFiles, public ::testing::WithParamInterface<TFileFailureCase> {};

// A failed run leaves an existing destination byte for byte, and no temporary file behind.
TEST_P(LZYFileFailure, DestinationUntouched) {
    const TFileFailureCase &Case = GetParam();
    const QByteArray Plain = Text();
    Write("src", Plain);
    Write("dest", "keep me");
    // InPlace makes the source its own destination.
    const char *Dest = Case.InPlace ? "src" : "dest";
    const TProgressEvent Progress = [&](TObject *, int, int) {
        if (Case.ThrowingProgress)
            throw EYCompressError(QStringLiteral("cancelled"));
    };
    // Plain text has no signature, so decoding fails with the wrong-format message before any
    // progress call, even with the throwing handler.
    EXPECT_EQ(ErrorOf([&] { LZYDecompressFile(Path("src"), Path(Dest), Progress); }), WrongFormat);
    // Compression reaches the handler, whose exception cancels the run.
    if (Case.ThrowingProgress) {
        EXPECT_EQ(ErrorOf([&] { LZYCompressFile(Path("src"), Path(Dest), Progress); }),
                  "cancelled");
    }
    EXPECT_EQ(FirstDifference(Read("src"), Plain), -1);
    EXPECT_EQ(Read("dest"), "keep me");
    EXPECT_EQ(Entries(), QStringList({"dest", "src"}));
}

const TFileFailureCase FileFailureCases[] = {
    {"NotCompressed", false, false},
    {"NotCompressedInPlace", true, false},
    {"CancelledByProgress", false, true},
    {"CancelledByProgressInPlace", true, true},
};

INSTANTIATE_TEST_SUITE_P(LZY, LZYFileFailure, ::testing::ValuesIn(FileFailureCases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

TEST_F(LZYFiles, MissingSourceIsNamed) {
    Write("dest", "keep me");
    // The message quotes the path and adds the system's reason, and the destination stays as it
    // was.
    for (auto Routine : {LZYCompressFile, LZYDecompressFile}) {
        EXPECT_EQ(ErrorOf([&] { Routine(Path("none"), Path("dest"), {}); }),
                  "Cannot open file \"" + Path("none") + "\". No such file or directory");
        EXPECT_EQ(Read("dest"), "keep me");
    }
}

TEST_F(LZYFiles, UnwritableDestinationIsNamed) {
    Write("src", "abc");
    // The folder does not exist, so the destination cannot be created; only the start of the
    // message is fixed.
    const QString Dest = Path("no/such/folder");
    EXPECT_TRUE(ErrorOf([&] {
                    LZYCompressFile(Path("src"), Dest, {});
                }).startsWith("Cannot create file \"" + Dest + "\". "));
}

} // namespace

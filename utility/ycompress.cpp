#include "ycompress.h"

#include "YConsts.h"

#include <QFile>
#include <QFileDevice>
#include <QIODevice>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace zv {

namespace {

constexpr char Signature[] = "LZY00";
constexpr int SignatureSize = 5;
constexpr int VersionSize = 4;

constexpr int WindowSize = 2048;
constexpr int MaxLookAhead = 127; // also the longest literal run
constexpr int MinMatch = 3;
constexpr int MaxMatch = 18;
constexpr int GoodMatch = 8; // a longer match ends the search
constexpr int PositionsPerByte = 40;

// Devices are read and written in blocks of this size; only the window is kept between them.
constexpr int BlockSize = 64 * 1024;

[[noreturn]] void DeviceError(const QIODevice &Device) {
    throw EYCompressError(Device.errorString());
}

[[noreturn]] void WrongFormat() {
    throw EYCompressError(SWrongStreamFormat());
}

// Reads up to Size bytes; fewer only at the end of the device. A sequential device (a process,
// a socket) may have nothing yet without being at its end, so it is waited for until it has
// more or reports its end; read again after its end, it may answer -1.
qint64 ReadFull(QIODevice &Device, std::uint8_t *Data, qint64 Size) {
    qint64 Done = 0;
    while (Done < Size) {
        const qint64 Count = Device.read(reinterpret_cast<char *>(Data) + Done, Size - Done);
        if (Count > 0) {
            Done += Count;
            continue;
        }
        const bool Sequential = Device.isSequential();
        if (Count == 0 && Sequential && Device.waitForReadyRead(-1))
            continue;
        if (Count < 0 && !(Sequential && Device.atEnd()))
            DeviceError(Device);
        break;
    }
    return Done;
}

void WriteFull(QIODevice &Device, const std::uint8_t *Data, qint64 Size) {
    if (Device.write(reinterpret_cast<const char *>(Data), Size) != Size)
        DeviceError(Device);
}

// A file device keeps small writes in its buffer and reports their failure only when flushed.
void FlushDevice(QIODevice &Device) {
    auto *File = qobject_cast<QFileDevice *>(&Device);
    if (File && !File->flush())
        DeviceError(Device);
}

int ClampToInt(qint64 Value) {
    return static_cast<int>(std::clamp<qint64>(Value, 0, INT_MAX));
}

// The source read in blocks, one byte or run at a time.
class TInBuffer {
public:
    explicit TInBuffer(QIODevice &Device) : FDevice(Device), FStart(Device.pos()) {}

    // The next byte, or -1 at the end of the source.
    int Get() {
        if (FIndex == FLength && !Refill())
            return -1;
        return FData[FIndex++];
    }

    // Reads up to Size bytes into Dest; fewer only at the end of the source.
    int Read(std::uint8_t *Dest, int Size) {
        int Done = 0;
        while (Done < Size && (FIndex < FLength || Refill())) {
            const int Count = std::min(Size - Done, FLength - FIndex);
            std::memcpy(Dest + Done, FData.data() + FIndex, Count);
            FIndex += Count;
            Done += Count;
        }
        return Done;
    }

    // The source position of the next byte.
    qint64 Position() const { return FStart + FIndex; }

private:
    bool Refill() {
        FStart += FLength;
        FIndex = 0;
        FLength = static_cast<int>(ReadFull(FDevice, FData.data(), BlockSize));
        return FLength > 0;
    }

    QIODevice &FDevice;
    qint64 FStart; // source position of FData[0]
    int FIndex = 0;
    int FLength = 0;
    std::vector<std::uint8_t> FData = std::vector<std::uint8_t>(BlockSize);
};

// Output collected into blocks.
class TOutBuffer {
public:
    explicit TOutBuffer(QIODevice &Device) : FDevice(Device) {}

    void Put(std::uint8_t Byte) {
        if (FLength == BlockSize)
            Flush();
        FData[FLength++] = Byte;
    }

    void Put(const std::uint8_t *Data, int Size) {
        if (FLength + Size > BlockSize)
            Flush();
        std::memcpy(FData.data() + FLength, Data, Size);
        FLength += Size;
    }

    void Flush() {
        const int Length = std::exchange(FLength, 0);
        WriteFull(FDevice, FData.data(), Length);
    }

private:
    QIODevice &FDevice;
    int FLength = 0;
    std::vector<std::uint8_t> FData = std::vector<std::uint8_t>(BlockSize);
};

// Hands what was produced before a failure to the destination, then lets the failure go on.
template <class TOutput, class F> void FlushingOnFailure(TOutput &Out, F &&Body) {
    try {
        Body();
    } catch (...) {
        try {
            Out.Flush();
        } catch (...) {
            // The first failure is the one the caller sees.
        }
        throw;
    }
    Out.Flush();
}

// The positions where a match may start: for each byte value, its newest 40 occurrences. They
// are kept in chains, newest first, by a hash of the byte and the two bytes that follow it (its
// tag), so a search visits only the occurrences that can match three bytes or more.
class TLZDictionary {
public:
    TLZDictionary() { FHead.fill(-1); }

    void Add(std::uint8_t Byte, qint64 Position, std::uint16_t Tag) {
        const int Slot = SlotOf(Position);
        const std::uint32_t Key = KeyOf(Byte, Tag);
        FKey[Slot] = Key;
        FOccurrence[Slot] = FCount[Byte]++;
        qint64 &Head = FHead[ChainOf(Key)];
        FPrevious[Slot] = Head;
        Head = Position;
    }

    // Asks the processor for the head of the chain of Byte followed by Tag ahead of a walk.
    void Prefetch(std::uint8_t Byte, std::uint16_t Tag) const {
        __builtin_prefetch(&FHead[ChainOf(KeyOf(Byte, Tag))]);
    }

    // Calls Visit with the positions of Byte followed by Tag that are not older than Oldest, from
    // the newest to the oldest, while it answers true.
    template <class F>
    void Walk(std::uint8_t Byte, std::uint16_t Tag, qint64 Oldest, F &&Visit) const {
        const qint64 Kept = FCount[Byte] - PositionsPerByte; // the oldest occurrence kept
        const std::uint32_t Key = KeyOf(Byte, Tag);
        for (qint64 Position = FHead[ChainOf(Key)]; Position >= Oldest;) {
            const int Slot = SlotOf(Position);
            if (FKey[Slot] == Key) { // else another byte and tag of the same chain
                if (FOccurrence[Slot] < Kept || !Visit(Position))
                    return;
            }
            Position = FPrevious[Slot];
        }
    }

private:
    // Sixteen times as many chains as window positions: keys rarely share a chain, so a walk
    // seldom steps over another key's entries.
    static constexpr int ChainBits = 15;

    // Positions older than the window are never followed, so their slots can be reused.
    static int SlotOf(qint64 Position) { return static_cast<int>(Position & (WindowSize - 1)); }

    static std::uint32_t KeyOf(std::uint8_t Byte, std::uint16_t Tag) {
        return Byte | std::uint32_t(Tag) << 8;
    }

    static int ChainOf(std::uint32_t Key) {
        return static_cast<int>((Key * 0x9E3779B1u) >> (32 - ChainBits));
    }

    std::array<qint64, 1 << ChainBits> FHead;
    std::array<qint64, 256> FCount{};
    // For each slot of the window, in arrays of their own so that a walk's step from a position
    // to the next waits for one load only: the next older position of its chain, its number
    // among the occurrences of its byte, its byte and tag.
    std::array<qint64, WindowSize> FPrevious;
    std::array<qint64, WindowSize> FOccurrence;
    std::array<std::uint32_t, WindowSize> FKey;
};

struct TMatch {
    int Length = 0;
    int Offset = 0;
};

// The compressor's view of the source: the last 2048 bytes read form the window, whose last up
// to 127 bytes are the look-ahead still to be coded. Positions count from the first byte.
class TLZSlideWindow {
public:
    explicit TLZSlideWindow(QIODevice &Source)
        : FSource(Source), FData(BlockSize + WindowSize + TagPadding) {}

    // Reads until the look-ahead holds 127 bytes or the source ends; answers its length.
    int TopUp() {
        if (FEnd - FLookStart < MaxLookAhead && !FSourceEnded)
            ReadBlock();
        FLookAhead = static_cast<int>(std::min<qint64>(FEnd - FLookStart, MaxLookAhead));
        return FLookAhead;
    }

    // The position up to which the source counts as read: the end of the look-ahead.
    qint64 ReadPosition() const { return FLookStart + FLookAhead; }

    const std::uint8_t *At(qint64 Position) const { return FData.data() + (Position - FBase); }

    // The longest match for the look-ahead's start; the nearest among equal lengths.
    TMatch Search() const {
        TMatch Best;
        if (FLookAhead < MinMatch)
            return Best;
        const qint64 GlobalStart = std::max<qint64>(0, ReadPosition() - WindowSize);
        const std::uint8_t *Look = At(FLookStart);
        const int Longest = std::min(FLookAhead, MaxMatch);
        // The candidates share the look-ahead's first byte and its tag, so 3 bytes match.
        FDictionary->Walk(*Look, TagAt(FLookStart), GlobalStart, [&](qint64 Position) {
            const int Length = MatchLength(At(Position), Look, Longest);
            if (Length > Best.Length)
                Best = {Length, static_cast<int>(FLookStart - Position)};
            return Best.Length <= GoodMatch;
        });
        return Best;
    }

    // Moves the look-ahead's start past Count bytes, recording each in the dictionary. The chain
    // head that the next search reads first is asked for before, to arrive meanwhile.
    void Advance(int Count) {
        if (const qint64 Next = FLookStart + Count; Next < FEnd)
            FDictionary->Prefetch(*At(Next), TagAt(Next));
        for (const qint64 End = FLookStart + Count; FLookStart < End; ++FLookStart)
            FDictionary->Add(*At(FLookStart), FLookStart, TagAt(FLookStart));
        FLookAhead -= Count;
    }

    qint64 LookStart() const { return FLookStart; }

private:
    // The bytes from the fourth on that A and B have in common, up to Longest in all. A full
    // look-ahead is compared in two words of eight bytes (from the third byte, which is equal, to
    // the eighteenth, so no byte after it is read), both read without a branch between them.
    static int MatchLength(const std::uint8_t *A, const std::uint8_t *B, int Longest) {
        static_assert(MaxMatch == 18 && MinMatch == 3);
        if (Longest == MaxMatch) {
            const int First = EqualBytes(A + 2, B + 2);
            const int Second = EqualBytes(A + 10, B + 10);
            return 2 + First + (First == 8 ? Second : 0);
        }
        int Length = MinMatch;
        while (Length < Longest && A[Length] == B[Length])
            ++Length;
        return Length;
    }

    // How many of the eight bytes at A and B are equal before the first that differs.
    static int EqualBytes(const std::uint8_t *A, const std::uint8_t *B) {
        std::uint64_t WordA = 0, WordB = 0;
        std::memcpy(&WordA, A, 8);
        std::memcpy(&WordB, B, 8);
        const std::uint64_t Diff = WordA ^ WordB; // 0 when all are equal: 64 zero bits, 8 bytes
        if constexpr (std::endian::native == std::endian::little)
            return std::countr_zero(Diff) / 8;
        else
            return std::countl_zero(Diff) / 8;
    }

    // The two bytes after Position. Where the source ends before them, the zeros after it stand
    // in: no match can start at Position, as a search needs three bytes of look-ahead.
    std::uint16_t TagAt(qint64 Position) const {
        const std::uint8_t *Next = At(Position + 1);
        return static_cast<std::uint16_t>(Next[0] | Next[1] << 8);
    }

    // The zeros kept after the bytes read, for TagAt.
    static constexpr int TagPadding = 2;

    // Keeps the window and the look-ahead, and fills the rest of the buffer from the source.
    void ReadBlock() {
        const qint64 Keep = std::max(FBase, FLookStart - WindowSize);
        if (Keep > FBase) {
            std::memmove(FData.data(), At(Keep), FEnd - Keep);
            FBase = Keep;
        }
        const qint64 Free = static_cast<qint64>(FData.size()) - TagPadding - (FEnd - FBase);
        const qint64 Count = ReadFull(FSource, FData.data() + (FEnd - FBase), Free);
        FSourceEnded = Count < Free;
        FEnd += Count;
        std::fill_n(FData.data() + (FEnd - FBase), TagPadding, 0);
    }

    QIODevice &FSource;
    std::vector<std::uint8_t> FData;
    qint64 FBase = 0;      // position of FData[0]
    qint64 FEnd = 0;       // position after the last byte read
    qint64 FLookStart = 0; // position of the look-ahead's start
    int FLookAhead = 0;
    bool FSourceEnded = false;
    std::unique_ptr<TLZDictionary> FDictionary = std::make_unique<TLZDictionary>();
};

// The decompressor's output: written in blocks, with the last 2048 bytes kept before the write
// position as the window that matches copy from. The window starts zero-filled.
class TLZOutWindow {
public:
    explicit TLZOutWindow(QIODevice &Device) : FDevice(Device), FData(WindowSize + BlockSize) {}

    qint64 Total() const { return FTotal; }

    // Room for Size more bytes, at the returned address; Commit makes them output.
    std::uint8_t *Reserve(int Size) {
        if (FWrite + Size > static_cast<int>(FData.size())) {
            Flush();
            std::memmove(FData.data(), FData.data() + FWrite - WindowSize, WindowSize);
            FWrite = FFlushed = WindowSize;
        }
        return FData.data() + FWrite;
    }

    void Commit(int Size) {
        FWrite += Size;
        FTotal += Size;
    }

    // Offset lies in 1..2047 and within the output, so the source never leaves the window.
    void CopyMatch(int Offset, int Length) {
        std::uint8_t *Dest = Reserve(Length);
        const std::uint8_t *Source = Dest - Offset;
        for (int I = 0; I < Length; ++I) // byte by byte: an overlap repeats the last bytes
            Dest[I] = Source[I];
        Commit(Length);
    }

    void Flush() {
        WriteFull(FDevice, FData.data() + FFlushed, FWrite - FFlushed);
        FFlushed = FWrite;
    }

private:
    QIODevice &FDevice;
    std::vector<std::uint8_t> FData;
    int FWrite = WindowSize;
    int FFlushed = WindowSize;
    qint64 FTotal = 0;
};

} // namespace

TYCompressor::TYCompressor() = default;

TYCompressor::~TYCompressor() = default;

void TYCompressor::Compress() {
    if (!FSrcStream)
        throw EYCompressError(SSourceNotDefined());
    if (!FDestStream)
        throw EYCompressError(SDestNotDefined());
    WriteHeader();
    CompressSource();
    FlushDevice(*FDestStream);
}

void TYCompressor::Decompress() {
    if (!FSrcStream)
        throw EYCompressError(SSourceNotDefined());
    if (!FDestStream)
        throw EYCompressError(SDestNotDefined());
    ReadHeader();
    DecompressSource();
    FlushDevice(*FDestStream);
}

void TYCompressor::DoOnProgress(qint64 Position, qint64 MaxValue) {
    if (FOnProgress)
        FOnProgress(this, ClampToInt(Position), ClampToInt(MaxValue));
}

bool TLZYCompressor::CheckHeader(qint32 &Version) {
    std::uint8_t Header[SignatureSize + VersionSize];
    if (ReadFull(*SrcStream(), Header, SignatureSize) != SignatureSize ||
        std::memcmp(Header, Signature, SignatureSize) != 0)
        return false;
    if (ReadFull(*SrcStream(), Header + SignatureSize, VersionSize) != VersionSize)
        return false;
    const std::uint8_t *V = Header + SignatureSize;
    Version = static_cast<qint32>(std::uint32_t(V[0]) | std::uint32_t(V[1]) << 8 |
                                  std::uint32_t(V[2]) << 16 | std::uint32_t(V[3]) << 24);
    return true;
}

void TLZYCompressor::ReadHeader() {
    if (!CheckHeader(FVersion))
        WrongFormat();
}

void TLZYCompressor::WriteHeader() {
    const auto V = static_cast<std::uint32_t>(FVersion);
    const std::uint8_t Header[SignatureSize + VersionSize] = {'L',
                                                              'Z',
                                                              'Y',
                                                              '0',
                                                              '0',
                                                              std::uint8_t(V),
                                                              std::uint8_t(V >> 8),
                                                              std::uint8_t(V >> 16),
                                                              std::uint8_t(V >> 24)};
    WriteFull(*DestStream(), Header, sizeof Header);
}

void TLZYCompressor::CompressSource() {
    QIODevice &Source = *SrcStream();
    const qint64 Start = Source.pos();
    const qint64 Size = Source.size();
    TLZSlideWindow Window(Source);
    TOutBuffer Out(*DestStream());
    int Pending = 0; // literals not yet written: the bytes just before the look-ahead
    const auto WriteLiterals = [&] {
        Out.Put(static_cast<std::uint8_t>(Pending << 1));
        Out.Put(Window.At(Window.LookStart() - Pending), Pending);
        Pending = 0;
    };
    FlushingOnFailure(Out, [&] {
        while (Window.TopUp() > 0) {
            const qint64 Position = Start + Window.ReadPosition();
            const TMatch Match = Window.Search();
            if (Match.Length > 0) {
                if (Pending > 0)
                    WriteLiterals();
                const unsigned Word = 1 + Match.Offset * 2 + (Match.Length - MinMatch) * 4096;
                const std::uint8_t Item[2] = {static_cast<std::uint8_t>(Word),
                                              static_cast<std::uint8_t>(Word >> 8)};
                Out.Put(Item, 2);
                Window.Advance(Match.Length);
            } else {
                if (Pending == MaxLookAhead)
                    WriteLiterals();
                ++Pending;
                Window.Advance(1);
            }
            DoOnProgress(Position, std::max(Size, Position));
        }
        if (Pending > 0)
            WriteLiterals();
    });
}

void TLZYCompressor::DecompressSource() {
    QIODevice &Source = *SrcStream();
    const qint64 Size = Source.size();
    TInBuffer In(Source);
    TLZOutWindow Out(*DestStream());
    FlushingOnFailure(Out, [&] {
        for (int Byte = In.Get(); Byte >= 0; Byte = In.Get()) {
            if (Byte & 1) {
                const int High = In.Get();
                if (High < 0)
                    WrongFormat();
                const int Word = High << 8 | Byte;
                const int Offset = (Word >> 1) & (WindowSize - 1);
                if (Offset == 0 || Offset > Out.Total())
                    WrongFormat();
                Out.CopyMatch(Offset, (Word >> 12) + MinMatch);
            } else {
                const int Count = Byte >> 1;
                if (In.Read(Out.Reserve(Count), Count) != Count)
                    WrongFormat();
                Out.Commit(Count);
            }
            const qint64 Position = In.Position();
            DoOnProgress(Position, std::max(Size, Position));
        }
    });
}

namespace {

enum TDirection { dCompress, dDecompress };

void Run(TDirection Direction, QIODevice *Src, QIODevice *Dest, const TProgressEvent &OnProgress) {
    TLZYCompressor Compressor;
    Compressor.SetSrcStream(Src);
    Compressor.SetDestStream(Dest);
    Compressor.SetOnProgress(OnProgress);
    if (Direction == dCompress)
        Compressor.Compress();
    else
        Compressor.Decompress();
}

void RunFull(TDirection Direction, QIODevice *Src, QIODevice *Dest,
             const TProgressEvent &OnProgress) {
    if (Src)
        Src->seek(0);
    Run(Direction, Src, Dest, OnProgress);
}

// Streams from the source file into a temporary file that replaces the destination only when
// everything succeeded.
void RunFiles(TDirection Direction, const QString &SrcFileName, const QString &DestFileName,
              const TProgressEvent &OnProgress) {
    QFile Src(SrcFileName);
    if (!Src.open(QIODevice::ReadOnly))
        throw EYCompressError(Format(SCannotOpenFile(), {SrcFileName, Src.errorString()}));
    QSaveFile Dest(DestFileName);
    if (!Dest.open(QIODevice::WriteOnly))
        throw EYCompressError(Format(SCannotCreateFile(), {DestFileName, Dest.errorString()}));
    Run(Direction, &Src, &Dest, OnProgress);
    Src.close();
    if (!Dest.commit())
        throw EYCompressError(Format(SCannotCreateFile(), {DestFileName, Dest.errorString()}));
}

} // namespace

void LZYCompressStream(QIODevice *Src, QIODevice *Dest, const TProgressEvent &OnProgress) {
    Run(dCompress, Src, Dest, OnProgress);
}

void LZYCompressFullStream(QIODevice *Src, QIODevice *Dest, const TProgressEvent &OnProgress) {
    RunFull(dCompress, Src, Dest, OnProgress);
}

void LZYDecompressStream(QIODevice *Src, QIODevice *Dest, const TProgressEvent &OnProgress) {
    Run(dDecompress, Src, Dest, OnProgress);
}

void LZYDecompressFullStream(QIODevice *Src, QIODevice *Dest, const TProgressEvent &OnProgress) {
    RunFull(dDecompress, Src, Dest, OnProgress);
}

void LZYCompressFile(const QString &SrcFileName, const QString &DestFileName,
                     const TProgressEvent &OnProgress) {
    RunFiles(dCompress, SrcFileName, DestFileName, OnProgress);
}

void LZYDecompressFile(const QString &SrcFileName, const QString &DestFileName,
                       const TProgressEvent &OnProgress) {
    RunFiles(dDecompress, SrcFileName, DestFileName, OnProgress);
}

bool IsLZYCompressedStream(QIODevice *Stream) {
    return Stream && Stream->peek(SignatureSize) == QByteArray(Signature);
}

} // namespace zv

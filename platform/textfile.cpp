#include "textfile.h"

#include "strutils.h"
#include "sysutils.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <optional>

namespace zv {

QString DecodeWindows1252(const QByteArray &Bytes) {
    // 0x80..0x9F differ from Latin-1; the five unassigned codes map to themselves.
    static const char16_t High[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString Result(Bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < Bytes.size(); ++i) {
        const unsigned char B = static_cast<unsigned char>(Bytes[i]);
        Result[i] = QChar(B >= 0x80 && B < 0xA0 ? High[B - 0x80] : char16_t(B));
    }
    return Result;
}

namespace {

// Length of the well-formed UTF-8 sequence of two or more bytes at I, or 0 when there is none.
qsizetype MultiByteLength(const QByteArray &Bytes, qsizetype I) {
    const auto At = [&](qsizetype K) { return static_cast<unsigned char>(Bytes[K]); };
    const unsigned char B = At(I);
    qsizetype Length = 0;
    unsigned char Low = 0x80, High = 0xBF; // range of the second byte
    if (B >= 0xC2 && B <= 0xDF)
        Length = 2;
    else if (B >= 0xE0 && B <= 0xEF) {
        Length = 3;
        Low = B == 0xE0 ? 0xA0 : 0x80;
        High = B == 0xED ? 0x9F : 0xBF;
    } else if (B >= 0xF0 && B <= 0xF4) {
        Length = 4;
        Low = B == 0xF0 ? 0x90 : 0x80;
        High = B == 0xF4 ? 0x8F : 0xBF;
    }
    if (Length == 0 || I + Length > Bytes.size() || At(I + 1) < Low || At(I + 1) > High)
        return 0;
    for (qsizetype K = I + 2; K < I + Length; ++K)
        if (At(K) < 0x80 || At(K) > 0xBF)
            return 0;
    return Length;
}

int LineOf(const QByteArray &Bytes, qsizetype Position) {
    int Line = 1;
    for (qsizetype I = 0; I < Position; ++I)
        if (Bytes[I] == '\n' ||
            (Bytes[I] == '\r' && (I + 1 >= Bytes.size() || Bytes[I + 1] != '\n')))
            ++Line;
    return Line;
}

Exception CannotOpen(const QString &FileName, const QString &Reason) {
    return Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, Reason));
}

// A handle of the file opened for reading, raising unless it is a regular file: it is opened
// without blocking and checked before anything is read, as a FIFO or a device named as a text
// file would block for ever or never end.
int OpenRegularFile(const QString &FileName) {
    const int Handle =
        ::open(QFile::encodeName(FileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (Handle < 0)
        throw CannotOpen(FileName, qt_error_string(errno));
    struct stat Status {};
    if (::fstat(Handle, &Status) != 0 || !S_ISREG(Status.st_mode)) {
        ::close(Handle);
        throw CannotOpen(FileName, QStringLiteral("It is not a regular file."));
    }
    return Handle;
}

// What the blocks of a file decoded so far held, so that the next block decodes as part of
// the whole file would.
struct TDecoding {
    int Line = 1;                                     // the line the next block begins
    std::optional<QStringConverter::Encoding> Marked; // the encoding a byte-order mark gave
    bool MultiByte = false;                           // a UTF-8 multi-byte sequence was seen
    int FirstInvalidLine = 0; // the line of the first byte that is no UTF-8; 0 for none
};

// The text of Bytes, a block of whole lines following those that State describes.
QString DecodeBlock(const QByteArray &Bytes, TDecoding &State) {
    if (State.Line == 1 && (Bytes.startsWith("\xEF\xBB\xBF") || Bytes.startsWith("\xFF\xFE") ||
                            Bytes.startsWith("\xFE\xFF")))
        // Only a byte-order mark is trusted; data without one is checked as UTF-8 below.
        State.Marked = QStringConverter::encodingForData(Bytes);
    if (State.Marked) {
        QStringDecoder Decoder(*State.Marked, QStringConverter::Flag::ConvertInitialBom);
        QString Text = Decoder.decode(Bytes);
        if (State.Line == 1 && Text.startsWith(QChar(0xFEFF)))
            Text.remove(0, 1);
        return Text;
    }
    for (qsizetype I = 0; I < Bytes.size();) {
        if (static_cast<unsigned char>(Bytes[I]) < 0x80) {
            ++I;
        } else if (const qsizetype Length = MultiByteLength(Bytes, I)) {
            State.MultiByte = true;
            I += Length;
        } else {
            if (State.FirstInvalidLine == 0)
                State.FirstInvalidLine = State.Line - 1 + LineOf(Bytes, I);
            ++I;
        }
        // A file with both cannot be Windows-1252 text of an older installation nor UTF-8.
        if (State.MultiByte && State.FirstInvalidLine > 0)
            throw EConvertError(
                QStringLiteral("Invalid UTF-8 byte in line %1").arg(State.FirstInvalidLine));
    }
    return State.FirstInvalidLine > 0 ? DecodeWindows1252(Bytes) : QString::fromUtf8(Bytes);
}

} // namespace

QString DecodeText(const QByteArray &Bytes) {
    TDecoding State;
    return DecodeBlock(Bytes, State);
}

namespace {

void OpenForReading(QFile &File, const QString &FileName) {
    const int Handle = OpenRegularFile(FileName);
    if (!File.open(Handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(Handle);
        throw CannotOpen(FileName, File.errorString());
    }
}

QString DecodeFileText(const QByteArray &Bytes, const QString &FileName, TDecoding &State) {
    try {
        return DecodeBlock(Bytes, State);
    } catch (Exception &E) {
        E.AddFact(QStringLiteral("File"), FileName);
        throw;
    }
}

bool HasWideByteOrderMark(const QByteArray &Bytes) {
    return Bytes.startsWith("\xFF\xFE") || Bytes.startsWith("\xFE\xFF") ||
           Bytes.startsWith(QByteArray("\0\0\xFE\xFF", 4));
}

} // namespace

QString LoadTextFile(const QString &FileName) {
    QFile File;
    OpenForReading(File, FileName);
    TDecoding State;
    return DecodeFileText(File.readAll(), FileName, State);
}

bool ReadTextLines(const QString &FileName, const std::function<bool(const QString &Line)> &Take,
                   qint64 MaxBytes) {
    constexpr qint64 BlockSize = 64 * 1024;
    QFile File;
    OpenForReading(File, FileName);
    qint64 Left = MaxBytes < 0 ? std::numeric_limits<qint64>::max() : MaxBytes;
    QByteArray Pending;
    TDecoding State;
    bool Wide = false;
    for (bool AtEnd = false; !AtEnd;) {
        const bool First = File.pos() == 0;
        QByteArray Block = File.read(std::min(BlockSize, Left));
        if (First && HasWideByteOrderMark(Block)) {
            Wide = true;
            Block += MaxBytes < 0 ? File.readAll() : File.read(Left - Block.size());
        }
        Left -= Block.size();
        const bool Cut = Left == 0 && !File.atEnd();
        // A read that fails ends the text as reading it whole would.
        AtEnd = Block.isEmpty() || File.atEnd() || Cut;
        // Whole lines are decoded: a cut after a line feed splits no 8-bit character. Wide text
        // comes in one block; the line the limit cut leaves it after decoding.
        const qsizetype Break = Block.lastIndexOf('\n');
        Pending += Block;
        if (!AtEnd && Break < 0)
            continue;
        qsizetype End = Pending.size();
        if (Cut && !Wide)
            End = std::max(Pending.lastIndexOf('\n'), Pending.lastIndexOf('\r')) + 1;
        else if (!AtEnd)
            End = Pending.size() - Block.size() + Break + 1;
        QString Text = DecodeFileText(Pending.first(End), FileName, State);
        if (Cut)
            Text.truncate(std::max(Text.lastIndexOf(u'\n'), Text.lastIndexOf(u'\r')) + 1);
        const QStringList Lines = SplitListText(Text);
        State.Line += static_cast<int>(Lines.size());
        Pending.remove(0, End);
        for (const QString &Line : Lines)
            if (!Take(Line))
                return true;
        if (Cut)
            return false;
    }
    return true;
}

QStringList LoadTextLines(const QString &FileName) {
    return SplitListText(LoadTextFile(FileName));
}

void SaveTextFile(const QString &FileName, const QString &Text) {
    SaveTextPieces(FileName, [&Text](const std::function<void(QStringView)> &Add) { Add(Text); });
}

void SaveTextPieces(const QString &FileName,
                    const std::function<void(const std::function<void(QStringView)> &)> &Write) {
    QSaveFile File(FileName);
    const auto CannotCreate = [&] {
        return Exception(
            QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, File.errorString()));
    };
    if (!File.open(QIODevice::WriteOnly))
        throw CannotCreate();
    bool Written = true;
    Write([&](QStringView Piece) {
        if (Written) {
            const QByteArray Bytes = Piece.toUtf8();
            Written = File.write(Bytes) == Bytes.size();
        }
    });
    if (!Written || !File.commit())
        throw CannotCreate();
}

void SaveTextLines(const QString &FileName, const QStringList &Lines) {
    SaveTextFile(FileName, ListText(Lines));
}

} // namespace zv

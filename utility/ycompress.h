#pragma once

// The "LZY00" stream format and its compressor.
//
// A stream is the signature "LZY00", a little-endian 32-bit version (written as 0, not checked
// on reading) and a sequence of items up to the end of the stream:
// - a literal run: a byte L with bit 0 clear, then L >> 1 bytes output as they are;
// - a match: a little-endian word W with bit 0 set, copying (W >> 12) + 3 bytes one at a time
//   from ((W >> 1) & 2047) bytes before the end of the output; a short offset repeats bytes.
// The compressor looks for matches of 3 to 18 bytes in the last 2048 bytes.
//
// The format has neither an end marker nor a length: a stream cut exactly between two items
// decodes without error to a shorter output. An item cut in the middle, a match before the first
// byte output and a wrong or cut header raise EYCompressError "Wrong stream format".
#include "platform/sysutils.h"
#include "platform/zvexport.h"

#include <QString>

#include <functional>

class QIODevice;

namespace zv {

class ZV_EXPORT EYCompressError : public Exception {
public:
    using Exception::Exception;
};

// Called after every item with the source's position and size, both clamped to the 32-bit range.
using TProgressEvent = std::function<void(TObject *Sender, int Position, int MaxValue)>;

// Compresses SrcStream into DestStream or back. Streams are read from and written at their
// current positions to the source's end; read and write errors of a device raise
// EYCompressError with the device's error text.
class ZV_EXPORT TYCompressor : public TObject {
public:
    TYCompressor();
    ~TYCompressor() override;
    TYCompressor(const TYCompressor &) = delete;
    TYCompressor &operator=(const TYCompressor &) = delete;

    // Raise "Source stream is not defined", then "Destination stream is not defined", before
    // anything is read or written.
    void Compress();
    void Decompress();

    QIODevice *SrcStream() const { return FSrcStream; }
    void SetSrcStream(QIODevice *Value) { FSrcStream = Value; }
    QIODevice *DestStream() const { return FDestStream; }
    void SetDestStream(QIODevice *Value) { FDestStream = Value; }
    const TProgressEvent &OnProgress() const { return FOnProgress; }
    void SetOnProgress(TProgressEvent Value) { FOnProgress = std::move(Value); }

protected:
    virtual void ReadHeader() = 0;
    virtual void WriteHeader() = 0;
    virtual void CompressSource() = 0;
    virtual void DecompressSource() = 0;
    virtual void DoOnProgress(qint64 Position, qint64 MaxValue);

    // Written into the header and read from it.
    qint32 FVersion = 0;

private:
    QIODevice *FSrcStream = nullptr;
    QIODevice *FDestStream = nullptr;
    TProgressEvent FOnProgress;
};

class ZV_EXPORT TLZYCompressor : public TYCompressor {
public:
    // Reads the five signature bytes from the source; when they are "LZY00", reads the version
    // into Version and answers true. A header cut in its version answers false.
    bool CheckHeader(qint32 &Version);

protected:
    void ReadHeader() override;
    void WriteHeader() override;
    void CompressSource() override;
    void DecompressSource() override;
};

// From Src's current position to its end, written at Dest's current position.
ZV_EXPORT void LZYCompressStream(QIODevice *Src, QIODevice *Dest,
                                 const TProgressEvent &OnProgress = {});
// Src's position set to 0 first.
ZV_EXPORT void LZYCompressFullStream(QIODevice *Src, QIODevice *Dest,
                                     const TProgressEvent &OnProgress = {});
ZV_EXPORT void LZYDecompressStream(QIODevice *Src, QIODevice *Dest,
                                   const TProgressEvent &OnProgress = {});
ZV_EXPORT void LZYDecompressFullStream(QIODevice *Src, QIODevice *Dest,
                                       const TProgressEvent &OnProgress = {});
// The destination file is replaced only when the whole run succeeds; source and destination
// may be the same file.
ZV_EXPORT void LZYCompressFile(const QString &SrcFileName, const QString &DestFileName,
                               const TProgressEvent &OnProgress = {});
ZV_EXPORT void LZYDecompressFile(const QString &SrcFileName, const QString &DestFileName,
                                 const TProgressEvent &OnProgress = {});

// True when the next five bytes of Stream are the signature; Stream does not move.
ZV_EXPORT bool IsLZYCompressedStream(QIODevice *Stream);

} // namespace zv

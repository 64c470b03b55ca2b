// Compressing arbitrary bytes and decompressing the result gives them back; the result carries
// the signature and grows by at most one byte per 127 bytes after the 9-byte header.
// Seeds: tests/fixtures/lzy.
#include "utility/ycompress.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace zv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
    const QByteArray In =
        QByteArray::fromRawData(reinterpret_cast<const char *>(Data), static_cast<qsizetype>(Size));
    QBuffer Src;
    Src.setData(In);
    Src.open(QIODevice::ReadOnly);
    QBuffer Packed;
    Packed.open(QIODevice::ReadWrite);
    LZYCompressStream(&Src, &Packed);
    const qint64 Bound = 9 + In.size() + (In.size() + 126) / 127;
    Packed.seek(0);
    if (Packed.size() > Bound || !IsLZYCompressedStream(&Packed))
        std::abort();
    QBuffer Out;
    Out.open(QIODevice::WriteOnly);
    LZYDecompressStream(&Packed, &Out);
    if (Out.data() != In)
        std::abort();
    return 0;
}

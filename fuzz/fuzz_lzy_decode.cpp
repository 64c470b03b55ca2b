// The LZY00 decoder on arbitrary bytes: a stream decodes or raises EYCompressError, and the
// output never exceeds 9 bytes per input byte (an 18-byte match costs two bytes).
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
    QBuffer Dest;
    Dest.open(QIODevice::WriteOnly);
    try {
        LZYDecompressStream(&Src, &Dest);
    } catch (const EYCompressError &) {
    }
    if (Dest.size() > 9 * static_cast<qint64>(Size))
        std::abort();
    return 0;
}

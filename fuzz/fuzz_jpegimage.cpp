// The JPEG decoder on arbitrary bytes: an image or an empty one, never a crash.
// Seeds: resources/wizard/*.jpg and tests/fixtures/jpeg.
#include "platform/jpegimage.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
    const QImage Image =
        zv::DecodeJpeg(QByteArrayView(reinterpret_cast<const char *>(Data), qsizetype(Size)));
    if (!Image.isNull() && Image.format() != QImage::Format_RGB32)
        __builtin_trap();
    return 0;
}

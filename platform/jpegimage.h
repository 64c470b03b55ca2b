#pragma once

// JPEG pictures decoded with libjpeg.
#include "zvexport.h"

#include <QByteArrayView>
#include <QImage>

namespace zv {

// The picture as 32-bit RGB (grayscale too); an empty image for bytes that are no complete
// JPEG picture libjpeg can turn into RGB (truncated, corrupt, CMYK) or one larger than
// 8192 pixels a side. Nothing is printed.
ZV_EXPORT QImage DecodeJpeg(QByteArrayView Data);

} // namespace zv

// Code-page conversions on arbitrary bytes. The first byte chooses the code page. Windows-1252
// maps every byte both ways; after one round a conversion changes nothing; encoding never
// writes the converters' own substitute 0x1A for a character that is not U+001A.
#include "utility/YLocales.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

using namespace zv;

namespace {

constexpr std::uint32_t CodePages[] = {0,    874,  932,  936,  949,  950,  1250,  1251, 1252,
                                       1253, 1254, 1255, 1256, 1257, 1258, 65001, 437};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
    if (Size == 0)
        return 0;
    const std::uint32_t CodePage = CodePages[Data[0] % std::size(CodePages)];
    const QByteArray Bytes(reinterpret_cast<const char *>(Data) + 1,
                           static_cast<qsizetype>(Size - 1));

    const QString Text = StrToWideByCodePage(Bytes, CodePage);
    const QByteArray Encoded = WideToStrByCodePage(Text, CodePage);
    if (CodePage == 1252 && Encoded != Bytes)
        __builtin_trap();
    const QString Again = StrToWideByCodePage(Encoded, CodePage);
    if (WideToStrByCodePage(Again, CodePage) != Encoded)
        __builtin_trap();

    const QString Units =
        QString::fromUtf16(reinterpret_cast<const char16_t *>(Bytes.constData()), Bytes.size() / 2);
    if (WideToStrByCodePage(Units, CodePage).contains('\x1A') && !Units.contains(QChar(0x1A)))
        __builtin_trap();
    return 0;
}

// The declared-type reader of the catalogue on arbitrary text, as a database reports a column's
// type: it names a field type and gives a size only to character and decimal types, never a
// negative one. Seeds: tests/fixtures/declaredtypes.
#include "platform/db.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace zv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
    const QString Text =
        QString::fromUtf8(reinterpret_cast<const char *>(Data), static_cast<qsizetype>(Size));
    int FieldSize = -1;
    const TFieldType Type = DeclaredFieldType(Text, FieldSize);
    const bool Sized = Type == ftString || Type == ftFixedChar || Type == ftBCD;
    if (FieldSize < 0 || (!Sized && FieldSize != 0))
        std::abort();
    return 0;
}

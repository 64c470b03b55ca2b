// The declared-type readers of the catalogue on arbitrary text, as a database reports a column's
// type: each names a field type and gives a size only to character and decimal types, never a
// negative one. Seeds: tests/fixtures/declaredtypes.
#include "platform/db.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace zv;

namespace {

void Check(TFieldType Type, int FieldSize) {
    const bool Sized = Type == ftString || Type == ftFixedChar || Type == ftBCD;
    if (FieldSize < 0 || (!Sized && FieldSize != 0))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
    const QString Text =
        QString::fromUtf8(reinterpret_cast<const char *>(Data), static_cast<qsizetype>(Size));
    int FieldSize = -1;
    Check(DeclaredFieldType(Text, FieldSize), FieldSize);
    const TFieldType SQLite = SQLiteFieldType(Text, FieldSize);
    Check(SQLite, FieldSize);
    if (SQLite == ftUnknown)
        std::abort(); // every SQLite type has an affinity
    const QChar Category = Text.isEmpty() ? QChar() : Text.back();
    Check(PostgresFieldType(Text, Category, FieldSize), FieldSize);
    return 0;
}

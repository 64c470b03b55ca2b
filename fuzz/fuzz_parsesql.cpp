// The import of a SELECT statement on arbitrary text over a small model. A statement either
// imports or raises and leaves the panel as it was; what imported stores a form that loads to
// the same form. Seeds: tests/fixtures/sql.
#include "fuzz_querymodel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
    return zv::FuzzPanelFill(Data, Size, [](zv::TQueryPanelCore &Panel, const QStringList &SQL) {
        Panel.ParseSQL(SQL);
    });
}

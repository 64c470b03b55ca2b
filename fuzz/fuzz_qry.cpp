// The ".qry" reader on arbitrary text. A text either loads or raises and leaves the panel as
// it was; what loaded writes a text that loads to the same text. Seeds: tests/fixtures/qry.
#include "fuzz_querymodel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
    return zv::FuzzPanelFill(Data, Size, [](zv::TQueryPanelCore &Panel, const QStringList &Text) {
        Panel.LoadFromStrings(Text);
    });
}

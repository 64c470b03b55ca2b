// The ".qry" reader on arbitrary text. A text either loads or raises and leaves the panel as
// it was; what loaded writes a text that loads to the same text. Seeds: tests/fixtures/qry.
#include "fuzz_querymodel.h"

#include "platform/strutils.h"
#include "querybuilder/yquerpnl_core.h"

#include <cstddef>
#include <cstdint>

using namespace zv;

namespace {

QStringList Stored(TQueryPanelCore &Panel) {
    QStringList Lines;
    Panel.SaveToStrings(Lines);
    return Lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
    static const std::unique_ptr<TYDBStructure> Model = MakeFuzzModel();
    const QStringList Text = SplitListText(
        QString::fromUtf8(reinterpret_cast<const char *>(Data), static_cast<qsizetype>(Size)));
    TQueryPanelCore Panel;
    Panel.SetDbStruct(Model.get());
    Panel.SetActive(true);
    const QStringList Before = Stored(Panel);
    try {
        Panel.LoadFromStrings(Text);
    } catch (const Exception &) {
        if (Stored(Panel) != Before || !Panel.Active() || Panel.State() != stIdle)
            __builtin_trap();
        return 0;
    }
    const QStringList First = Stored(Panel);
    TQueryPanelCore Copy;
    Copy.SetDbStruct(Model.get());
    Copy.LoadFromStrings(First);
    if (Stored(Copy) != First)
        __builtin_trap();
    return 0;
}

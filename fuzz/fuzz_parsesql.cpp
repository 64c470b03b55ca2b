// The import of a SELECT statement on arbitrary text over a small model. A statement either
// imports or raises and leaves the panel as it was; what imported stores a form that loads to
// the same form. Seeds: tests/fixtures/sql.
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
    const QStringList SQL = SplitListText(
        QString::fromUtf8(reinterpret_cast<const char *>(Data), static_cast<qsizetype>(Size)));
    TQueryPanelCore Panel;
    Panel.SetDbStruct(Model.get());
    Panel.SetActive(true);
    const QStringList Before = Stored(Panel);
    try {
        Panel.ParseSQL(SQL);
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

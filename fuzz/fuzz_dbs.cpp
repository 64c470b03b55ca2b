// The model text reader on arbitrary text. A text either reads or raises and leaves the model
// as it was; what was read writes a text that reads back to the same text.
// Seeds: tests/fixtures/dbs.
#include "datamodel/ydbstruc.h"
#include "platform/strutils.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

using namespace zv;

namespace {

QStringList Rewritten(const QStringList &Text) {
    TYDBStructure Model;
    Model.LoadFromStrings(Text);
    QStringList Result;
    Model.SaveToStrings(Result);
    return Result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
    const QStringList Text = SplitListText(
        QString::fromUtf8(reinterpret_cast<const char *>(Data), static_cast<qsizetype>(Size)));

    TYDBStructure Model;
    QStringList Before;
    Model.SaveToStrings(Before);
    try {
        Model.LoadFromStrings(Text);
    } catch (const Exception &) {
        QStringList After;
        Model.SaveToStrings(After);
        if (After != Before)
            __builtin_trap();
        return 0;
    }
    QStringList First;
    Model.SaveToStrings(First);
    if (Rewritten(First) != First)
        __builtin_trap();
    return 0;
}

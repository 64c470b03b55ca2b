// The result field sections reader on arbitrary text. A text either reads or raises a
// conversion error that leaves the list as it was; what was read writes back, and reading that
// text again gives the same text. Seeds: tests/fixtures/rfields.
#include "platform/strutils.h"
#include "platform/textfile.h"
#include "querybuilder/yquerpnl_rfields.h"
#include "tests/offlinedbinfo.h"

#include <QByteArray>
#include <QStringList>

#include <cstddef>
#include <cstdint>

using namespace zv;

namespace {

void Check(bool Condition) {
    if (!Condition)
        __builtin_trap();
}

// Fields 1 to 5 of table t, one of them an aggregate.
struct TFuzzModel {
    TFuzzModel() {
        Model.SetDatabaseInfo(&Info);
        TDSTable *T = Model.Tables()->Items(Model.AddTable("t", "t"));
        for (const char *Name : {"a", "b", "c", "d"})
            Model.AddField(yfkData, Name, Name, T);
        Model.Fields()
            ->Items(Model.AddField(yfkVirtual, "sum(t.a)", "Total", nullptr))
            ->SetIsAggregate(true);
    }
    TOfflineDBInfo Info;
    TYDBStructure Model;
};

QStringList Saved(const TRFieldList &List) {
    QStringList Text;
    List.SaveToStrings(Text);
    return Text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
    static TFuzzModel M;

    const QByteArray Bytes(reinterpret_cast<const char *>(Data), static_cast<qsizetype>(Size));
    QStringList Source;
    try {
        Source = SplitListText(DecodeText(Bytes));
    } catch (const EConvertError &) {
        return 0;
    }

    TRFieldList List(&M.Model);
    List.Add("@1", {M.Model.Fields()->Items(0)}, "Kept");
    const QStringList Before = Saved(List);
    try {
        List.LoadFromStrings(Source);
    } catch (const EConvertError &) {
        Check(Saved(List) == Before);
        return 0;
    }
    for (const TResultField *F : List) {
        F->SQLExpr();
        F->SelectExpr();
        F->OrderName();
        F->Expression();
        F->Agregate();
    }
    const QStringList Once = Saved(List);
    TRFieldList Again(&M.Model);
    Again.LoadFromStrings(Once);
    Check(Saved(Again) == Once);
    return 0;
}

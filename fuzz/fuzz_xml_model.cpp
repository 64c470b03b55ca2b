// The XML model reader on arbitrary text, over a small model. A text either loads or raises
// and leaves the model as it was; what loaded writes a model text that reads back to the same
// text, unless an SQL text holds a line the model text cannot, which the writer refuses.
// Seeds: tests/fixtures/xml.
#include "datamodel/DMXmlFormat.h"
#include "datamodel/ydbstruc.h"
#include "platform/strutils.h"
#include "tests/offlinedbinfo.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

using namespace zv;

namespace {

void BuildSmallModel(TYCustomDBStructure &Model) {
    TDSTable *A = Model.Tables()->Items(Model.AddTable("A", "A"));
    TDSTable *B = Model.Tables()->Items(Model.AddTable("B", "B"));
    auto *Link = new TDSLink;
    Link->SetTable1(A);
    Link->SetTable2(B);
    Link->SetFields1({"fld:x"});
    Link->SetFields2({"fld:y"});
    Model.AddLinkByRef(Link);
    Model.Fields()->Items(Model.AddField(yfkData, "x", "X", A))->AddAppliedOperators();
    Model.Fields()->Items(Model.AddField(yfkVirtual, "B.y + 1", "Y", nullptr));
    Model.Description = "small";
}

struct TState {
    QStringList Text;
    QString Description;
    QString RootName;
};

TState StateOf(const TYCustomDBStructure &Model) {
    TState State;
    Model.SaveToStrings(State.Text);
    State.Description = Model.Description;
    State.RootName = Model.RootGroup()->GroupName();
    return State;
}

bool operator==(const TState &A, const TState &B) {
    return A.Text == B.Text && A.Description == B.Description && A.RootName == B.RootName;
}

bool HoldsSectionEndingLine(const TYCustomDBStructure &Model) {
    for (const TDSField *Field : *Model.Fields()) {
        const auto *SQL = dynamic_cast<const TDSSQLEditor *>(Field->ValueEditor());
        if (SQL && Field->EditType() == etSQL && SectionEndingLine(SQL->SQL))
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
    const QStringList Lines = SplitListText(
        QString::fromUtf8(reinterpret_cast<const char *>(Data), static_cast<qsizetype>(Size)));
    TOfflineDBInfo Info;
    TYDBStructure Model;
    Model.SetDatabaseInfo(&Info);
    BuildSmallModel(Model);
    const TState Before = StateOf(Model);
    try {
        LoadDMFromXml(Model, Lines);
    } catch (const Exception &) {
        if (!(StateOf(Model) == Before))
            __builtin_trap();
        return 0;
    }
    QStringList Text;
    try {
        Model.SaveToStrings(Text);
    } catch (const EYDBStructError &) {
        if (!HoldsSectionEndingLine(Model))
            __builtin_trap();
        return 0;
    }
    if (HoldsSectionEndingLine(Model))
        __builtin_trap();
    TYDBStructure Copy;
    Copy.SetDatabaseInfo(&Info);
    QStringList Again;
    try {
        Copy.LoadFromStrings(Text);
        Copy.SaveToStrings(Again);
    } catch (const Exception &) {
        __builtin_trap();
    }
    if (Again != Text)
        __builtin_trap();
    return 0;
}

// The texts a gate hands back, as the gate component splits and reads them: name lists, link
// lines, value lists and the field list text. Lines never hold a line break, joining and
// splitting them again changes nothing, a field list either reads or raises EConvertError,
// and every text goes back to the gate. Seeds: tests/fixtures/gate.
#include "editorapp/YDBGate.h"
#include "platform/strutils.h"

#include <QByteArray>

#include <dlfcn.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace zv;

namespace {

struct TFuzzGate {
    TFuzzGate() {
        Gate.SetDLLPath(QStringLiteral(ZV_FUZZ_GATE));
        Gate.LoadDLL();
        void *Handle = dlopen(ZV_FUZZ_GATE, RTLD_NOW | RTLD_NOLOAD);
        SetText = reinterpret_cast<void (*)(const char *)>(dlsym(Handle, "stubsettext"));
        Record = reinterpret_cast<const char *(*)()>(dlsym(Handle, "stubrecord"));
        dlclose(Handle);
    }
    TYDBGate Gate;
    void (*SetText)(const char *) = nullptr;
    const char *(*Record)() = nullptr;
};

void Check(bool Condition) {
    if (!Condition)
        std::abort();
}

void CheckLines(const QStringList &Lines) {
    for (const QString &Line : Lines)
        Check(!Line.contains(u'\r') && !Line.contains(u'\n'));
    Check(SplitListText(ListText(Lines)) == Lines);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
    static TFuzzGate Fuzz;
    // A gate's text ends at its first NUL.
    const QByteArray Text(reinterpret_cast<const char *>(Data), static_cast<qsizetype>(Size));
    Fuzz.SetText(Text.constData());

    QStringList Names, Tables, Links, Values, Captions;
    Fuzz.Gate.GetDatabaseNames(Names);
    Fuzz.Gate.GetTableNames(Tables);
    Fuzz.Gate.GetLinkList(Links);
    Fuzz.Gate.RunQuery(QStringLiteral("SELECT"), Values, Captions);
    for (const QStringList *Lines : {&Names, &Tables, &Links, &Values, &Captions})
        CheckLines(*Lines);
    Check(Names == Tables && Tables == Links && Values == Captions && Values == Names);

    Fuzz.Gate.Update();
    try {
        const TDBFieldList &Fields = Fuzz.Gate.GetFieldList(QStringLiteral("T"));
        Check(Fields.Count() >= 0);
    } catch (const EConvertError &) {
        // Malformed counts and sizes are refused.
    }
    Check(QByteArray(Fuzz.Record()).endsWith("outstanding=0"));
    return 0;
}

// The host side of the model wizard library: loading, the ten callbacks, the run.
#include "datamodel/ZVConsts.h"
#include "datamodel/ydbstruc.h"
#include "datamodel/ydbstruc_engine.h"
#include "platform/uiservices.h"

#include <QFileInfo>
#include <QLibrary>
#include <QPointer>
#include <QSet>

#include <cxxabi.h>
#include <dlfcn.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace zv {

namespace {

// The model the callbacks serve, set for the length of one run.
QPointer<TYCustomDBStructure> WizardStructure;
bool WizardRunning = false;
// A failure inside callback 1 or 2; the run then reports false.
std::exception_ptr WizardFailure;
// Callback 4's answer, readable until its next call or the end of the run.
QString WizardCurDbName;
QString WizardLibraryFile;

QString DefaultWizardLibrary() {
    Dl_info Info{};
    if (dladdr(reinterpret_cast<void *>(&CheckWizardDBInfo), &Info) == 0 || !Info.dli_fname)
        return {};
    const QFileInfo Core(QString::fromLocal8Bit(Info.dli_fname));
    if (!Core.isAbsolute())
        return {};
    return Core.absolutePath() + QStringLiteral("/libmodelforge.so");
}

QString ClassNameOf(const std::exception &E) {
    const char *Mangled = typeid(E).name();
    int Status = 0;
    std::unique_ptr<char, decltype(&std::free)> Demangled(
        abi::__cxa_demangle(Mangled, nullptr, nullptr, &Status), &std::free);
    const QString Name = QString::fromUtf8(Status == 0 && Demangled ? Demangled.get() : Mangled);
    const qsizetype Scope = Name.lastIndexOf(QLatin1String("::"));
    return Scope < 0 ? Name : Name.mid(Scope + 2);
}

TYDBInfo &WizardDBInfo() {
    CheckWizardDBInfo();
    return *WizardStructure->DatabaseInfo();
}

// Callbacks 3 to 9: a failure is shown and the callback answers Empty.
template <class R, class F> R Answer(R Empty, F &&Action) noexcept {
    try {
        return Action();
    } catch (const std::exception &E) {
        ShowWizardError(E);
    } catch (...) {
        ShowWizardError(Exception(QStringLiteral("Unknown exception")));
    }
    return Empty;
}

// Callbacks 1 and 2: a failure is kept for the end of the run.
template <class R, class F> R Record(R Empty, F &&Action) noexcept {
    try {
        if (!WizardStructure)
            throw EYDBStructError(SWizModelGone());
        return Action();
    } catch (...) {
        WizardFailure = std::current_exception();
    }
    return Empty;
}

extern "C" {

char *WizGetStructureText() {
    return Record<char *>(nullptr, [] { return WizardStructure->GetStructureAsText(); });
}

void WizSetStructureText(char *Text) {
    Record(0, [Text] {
        WizardStructure->SetStructureAsText(Text);
        return 0;
    });
}

char *WizGetDatabaseNames() {
    return Answer<char *>(nullptr, [] { return WizardDBInfo().GetDatabaseNamesAsText(); });
}

const char16_t *WizGetCurrentDbName() {
    return Answer<const char16_t *>(nullptr, [] {
        WizardCurDbName = WizardDBInfo().CurrentDBName();
        return reinterpret_cast<const char16_t *>(WizardCurDbName.utf16());
    });
}

void WizSetCurrentDbName(const char16_t *Name) {
    Answer(0, [Name] {
        SwitchDatabase(WizardDBInfo(), QString::fromUtf16(Name));
        return 0;
    });
}

char *WizGetTableNames() {
    return Answer<char *>(nullptr, [] { return WizardDBInfo().GetTableNamesAsText(); });
}

char *WizGetFields(const char *TableName) {
    return Answer<char *>(nullptr,
                          [TableName] { return WizardDBInfo().GetFieldsAsText(TableName); });
}

char *WizGetLinks() {
    return Answer<char *>(nullptr, [] { return WizardDBInfo().GetLinksAsText(); });
}

uint8_t WizGetConnected() {
    return Answer<uint8_t>(0, [] { return uint8_t(WizardDBInfo().Connected() ? 1 : 0); });
}

void WizFreeText(char *Text) {
    DisposeAnsiText(Text);
}

} // extern "C"

// Marks the run for its length; clears the run's state on every way out.
class TWizardRun {
public:
    explicit TWizardRun(TYCustomDBStructure *Model) {
        if (WizardRunning)
            throw EYDBStructError(SWizAlreadyRunning());
        WizardRunning = true;
        WizardStructure = Model;
        WizardFailure = nullptr;
    }
    ~TWizardRun() {
        WizardRunning = false;
        WizardStructure = nullptr;
        WizardFailure = nullptr;
        WizardCurDbName.clear();
    }
    TWizardRun(const TWizardRun &) = delete;
    TWizardRun &operator=(const TWizardRun &) = delete;
};

// A table by database and name, and a data field by its table and column name.
QString TableKey(const TDSTable &Table) {
    return Table.DatabaseName() + u'\n' + Table.TableName();
}

const TDSTable *DataFieldTable(const TDSField &Field) {
    return Field.FieldKind() == yfkData && Field.Tables()->Count() > 0 ? Field.Tables()->Items(0)
                                                                       : nullptr;
}

QString FieldKey(const TDSTable &Table, const TDSField &Field) {
    return TableKey(Table) + u'\n' + Field.FieldName();
}

// The tables and data fields of a model, so that those a wizard run adds can be told.
QSet<QString> ModelNames(const TYCustomDBStructure &Model) {
    QSet<QString> Names;
    for (const TDSTable *Table : *Model.Tables())
        Names.insert(TableKey(*Table));
    for (const TDSField *Field : *Model.Fields())
        if (const TDSTable *Table = DataFieldTable(*Field))
            Names.insert(FieldKey(*Table, *Field));
    return Names;
}

// The wizard reads the database through callbacks, which say nothing of its engine: the host
// applies the engine's rules to what the run added, as the model-from-database path does.
void FollowEngine(TYCustomDBStructure &Model, const QSet<QString> &Before) {
    const QString Driver = EngineDriverName(Model.DatabaseInfo());
    SetEngineBooleans(*Model.SQLFormats(), Driver);
    for (TDSTable *Table : *Model.Tables())
        if (!Before.contains(TableKey(*Table)) && EngineFoldsName(Driver, Table->TableName()))
            Table->SetQuoted(true);
    for (TDSField *Field : *Model.Fields()) {
        const TDSTable *Table = DataFieldTable(*Field);
        if (Table && !Before.contains(FieldKey(*Table, *Field)) &&
            EngineFoldsName(Driver, Field->FieldName()))
            Field->SetQuoted(true);
    }
}

template <class T> T Resolve(QLibrary &Library, const char *Name) {
    auto Function = reinterpret_cast<T>(Library.resolve(Name));
    if (!Function) {
        Library.unload();
        throw EYDBStructError(Format(SWizCantLoadFunction(), {QString::fromLatin1(Name)}));
    }
    return Function;
}

} // namespace

void CheckWizardDBInfo() {
    if (!WizardStructure || !WizardStructure->DatabaseInfo())
        throw EYDBStructError(SWizDbInfoNotSpecified());
}

void ShowWizardError(const std::exception &E) {
    try {
        const auto *Own = dynamic_cast<const Exception *>(&E);
        UIServices().ShowCaptionedError(ClassNameOf(E) + QStringLiteral(" exception"),
                                        Own ? Own->Message() : QString::fromUtf8(E.what()));
    } catch (...) {
        // Nothing may leave a callback; a report that fails is dropped.
    }
}

QString TYCustomDBStructure::WizardLibraryPath() {
    return WizardLibraryFile.isEmpty() ? DefaultWizardLibrary() : WizardLibraryFile;
}

void TYCustomDBStructure::SetWizardLibraryPath(const QString &FileName) {
    WizardLibraryFile = FileName.isEmpty() ? QString() : QFileInfo(FileName).absoluteFilePath();
}

bool TYCustomDBStructure::RunModelforge() {
    TWizardRun Run(this);
    CheckWizardDBInfo();

    const QString File = WizardLibraryFile.isEmpty() ? DefaultWizardLibrary() : WizardLibraryFile;
    // Code of the library stays mapped after unload, so nothing Qt keeps from it can dangle.
    QLibrary Library(File);
    Library.setLoadHints(QLibrary::PreventUnloadHint);
    if (File.isEmpty() || !Library.load())
        throw EYDBStructError(Format(SWizCantLoadLibrary(), {File}) + QLatin1Char('\n') +
                              Library.errorString());

    const auto Init = Resolve<TInitWizardFunc>(Library, "initwizard");
    const auto Done = Resolve<TWizardFunc>(Library, "donewizard");
    const auto RunWizard = Resolve<TWizardFunc>(Library, "runwizard");

    Init(WizGetStructureText, WizSetStructureText, WizGetDatabaseNames, WizGetCurrentDbName,
         WizSetCurrentDbName, WizGetTableNames, WizGetFields, WizGetLinks, WizGetConnected,
         WizFreeText);
    const QSet<QString> Before = ModelNames(*this);
    bool Result = false;
    try {
        Result = RunWizard() != 0;
    } catch (...) {
        // The library stays loaded: the exception may still need its code.
        Done();
        throw;
    }
    Done();
    Library.unload();
    Result = Result && !WizardFailure;
    if (Result)
        FollowEngine(*this, Before);
    return Result;
}

} // namespace zv

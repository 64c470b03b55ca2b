// The gate component against stand-in gate libraries loaded at run time.
#include "editorapp/YDBGate.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <functional>

using namespace zv;

namespace {

// Each variant is a separate build of the same library in its own directory; for example,
// "gate_full" resolves to ZV_STUBS_DIR/gate_full/libstubgate.so.
QString StubPath(const char *Variant) {
    return QStringLiteral(ZV_STUBS_DIR "/%1/libstubgate.so").arg(QLatin1String(Variant));
}

bool IsLoaded(const char *Variant) {
    // RTLD_NOLOAD only finds a library that is already resident and never loads one. A hit raises
    // the reference count, so it is closed again straight away to leave the residency under test
    // unchanged.
    void *Handle = dlopen(StubPath(Variant).toLocal8Bit().constData(), RTLD_NOW | RTLD_NOLOAD);
    if (Handle)
        dlclose(Handle);
    return Handle != nullptr;
}

// Holds the full stand-in loaded for the test's length, so its log outlives the component;
// declare it before the component.
class TStub {
public:
    // This reference keeps the library resident while the gate loads and unloads its own handle,
    // so the stub's log and its nil flag survive those cycles.
    TStub() : FHandle(dlopen(StubPath("gate_full").toLocal8Bit().constData(), RTLD_NOW)) {}
    ~TStub() { dlclose(FHandle); }
    TStub(const TStub &) = delete;
    TStub &operator=(const TStub &) = delete;

    // The calls since the last record, then the number of texts never handed back.
    QString Record() const {
        // The export returns a UTF-8 text such as "connectbase;disconnectbase;outstanding=0",
        // which reads back the calls since the previous read.
        const auto Fn = reinterpret_cast<const char *(*)()>(dlsym(FHandle, "stubrecord"));
        return QString::fromUtf8(Fn());
    }
    void SetNil(bool Value) const {
        // The flag crosses as a uint8_t of 1 or 0. While it is set, the stub's queries return nil,
        // which the records show as "dispose:nil".
        reinterpret_cast<void (*)(uint8_t)>(dlsym(FHandle, "stubsetnil"))(Value ? 1 : 0);
    }

private:
    void *FHandle;
};

QString GateError(const std::function<void()> &Action) {
    try {
        Action();
    } catch (const EYDBGateError &E) {
        return E.Message();
    }
    return QStringLiteral("<none>");
}

} // namespace

// Setting a path, asking Connected and loading an empty settings list all leave the library
// unloaded, so loading must happen only on demand.
TEST(YDBGate, CreatingAndReadingConnectedLoadsNothing) {
    TYDBGate Gate;
    Gate.SetDLLPath(StubPath("gate_full"));
    EXPECT_FALSE(Gate.Connected());
    QStringList Empty;
    Gate.LoadInfo(Empty);
    EXPECT_FALSE(Gate.DLLLoaded());
    EXPECT_FALSE(IsLoaded("gate_full"));
}

TEST(YDBGate, AMissingExportFailsTheBindingAndReleasesTheLibrary) {
    const struct {
        const char *Variant;
        const char *Missing;
    } Cases[] = {
        {"gate_norepaint", "repaintdbconnectdlg"},
        {"gate_nocurdb", "getcurrentdbname"},
        {"gate_noconnected", "getconnected"},
    };
    // Each stub variant lacks one export. Both calls must throw the same message, which shows that
    // a failed binding is retried rather than remembered, and the library is released after each
    // failure.
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Variant);
        TYDBGate Gate;
        Gate.SetDLLPath(StubPath(Case.Variant));
        const QString Expected = QStringLiteral("Can not load function \"%1\" from DLL")
                                     .arg(QLatin1String(Case.Missing));
        QStringList List;
        EXPECT_EQ(GateError([&] { Gate.GetTableNames(List); }), Expected);
        EXPECT_EQ(GateError([&] { Gate.Connect(); }), Expected);
        EXPECT_FALSE(Gate.DLLLoaded());
        EXPECT_FALSE(IsLoaded(Case.Variant));

        // With the binding failed, LoadInfo and SaveInfo must not throw and must leave the list
        // exactly as given.
        QStringList Info{QStringLiteral("A=1")};
        Gate.LoadInfo(Info);
        Gate.SaveInfo(Info);
        EXPECT_EQ(Info, QStringList{QStringLiteral("A=1")});
    }
}

TEST(YDBGate, AMissingLibraryNamesThePathAndTheReasonThenAFixedPathLoads) {
    TYDBGate Gate;
    Gate.SetDLLPath(QStringLiteral("/nonexistent/libgate.so"));
    // The message carries two lines: the path in quotes, then a nonempty system reason for the
    // load failure.
    const QStringList Lines = GateError([&] { Gate.Connect(); }).split(QLatin1Char('\n'));
    ASSERT_EQ(Lines.size(), 2);
    EXPECT_EQ(Lines[0], QStringLiteral("Can not load DLL \"/nonexistent/libgate.so\""));
    EXPECT_FALSE(Lines[1].isEmpty());
    // A second Connect retries the load and reports the same first line; the reason line is not
    // compared.
    EXPECT_EQ(GateError([&] { Gate.Connect(); }).section(QLatin1Char('\n'), 0, 0), Lines[0]);

    TStub Stub;
    Gate.SetDLLPath(StubPath("gate_full"));
    Gate.Connect();
    EXPECT_TRUE(Gate.Connected());
    Gate.Disconnect();
    // Connect then Disconnect log one call each, and no returned text is left unreleased.
    EXPECT_EQ(Stub.Record(), QStringLiteral("connectbase;disconnectbase;outstanding=0"));
}

// Each query: its answer, and the calls it made, every returned text handed back once.
TEST(YDBGate, QueriesConnectWhenNeededAndHandBackEveryText) {
    // In each Calls value, every text the stub returns is disposed exactly once. RunQuery receives
    // a values text and a captions text, hence two disposes. LoadInfo passes its lines to the
    // library joined with CRLF, so it has nothing to dispose.
    const struct {
        const char *Name;
        bool Nil;
        std::function<QString(TYDBGate &)> Query;
        QString Answer;
        QString Calls;
    } Cases[] = {
        {"tables", false,
         [](TYDBGate &G) {
             QStringList L;
             G.GetTableNames(L);
             return L.join('|');
         },
         "T1|T2|T3", "connectbase;tablesbydatabase;dispose;outstanding=0"},
        {"databases", false,
         [](TYDBGate &G) {
             QStringList L;
             G.GetDatabaseNames(L);
             return L.join('|');
         },
         "db1|db2", "connectbase;getdatabasenames;dispose;outstanding=0"},
        {"links", false,
         [](TYDBGate &G) {
             QStringList L;
             G.GetLinkList(L);
             return L.join('|');
         },
         "T1-T2:A=B", "connectbase;linksbydatabase;dispose;outstanding=0"},
        {"fields", false,
         [](TYDBGate &G) {
             const TDBFieldList &F = G.GetFieldList(QStringLiteral("T\u00e4"));
             return F.GetItem(0)->FieldName + QString::number(F.Count());
         },
         "ID1", "connectbase;fieldsbytable:T\u00e4;dispose;outstanding=0"},
        {"values", false,
         [](TYDBGate &G) {
             QStringList V, C;
             G.RunQuery(QStringLiteral("SELECT"), V, C);
             return V.join('|') + '/' + C.join('|');
         },
         "1|2/one|two", "connectbase;getsqlvalues:SELECT;dispose;dispose;outstanding=0"},
        {"save info", false,
         [](TYDBGate &G) {
             QStringList L{QStringLiteral("old")};
             G.SaveInfo(L);
             return L.join('|');
         },
         "A=1|B=2", "saveinfo;dispose;outstanding=0"},
        {"load info", false,
         [](TYDBGate &G) {
             QStringList L{QStringLiteral("A=1"), QStringLiteral("B=2")};
             G.LoadInfo(L);
             return L.join('|');
         },
         "A=1|B=2", "loadinfo:A=1\r\nB=2\r\n;outstanding=0"},
        {"current database", false, [](TYDBGate &G) { return G.CurrentDBName(); }, "db\u00e9",
         "connectbase;outstanding=0"},
        {"set current database", false,
         [](TYDBGate &G) {
             G.SetCurrentDBName(QStringLiteral("x\u00e9"));
             return QString();
         },
         "", "setcurrentdbname:x\u00e9;outstanding=0"},
        {"nil tables", true,
         [](TYDBGate &G) {
             QStringList L;
             G.GetTableNames(L);
             return QString::number(L.size());
         },
         "0", "connectbase;tablesbydatabase;dispose:nil;outstanding=0"},
        {"nil values", true,
         [](TYDBGate &G) {
             // Both lists start filled, so a count of 0 proves that a nil result clears them
             // rather than leaving the old items.
             QStringList V{"v"}, C{"c"};
             G.RunQuery(QStringLiteral("S"), V, C);
             return QString::number(V.size() + C.size());
         },
         "0", "connectbase;getsqlvalues:S;dispose:nil;dispose:nil;outstanding=0"},
        {"nil settings", true,
         [](TYDBGate &G) {
             QStringList L{QStringLiteral("old")};
             G.SaveInfo(L);
             return QString::number(L.size());
         },
         "0", "saveinfo;dispose:nil;outstanding=0"},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // A fresh stub and nil flag for each case; the flag must be set before the gate makes any
        // call.
        TStub Stub;
        Stub.SetNil(Case.Nil);
        {
            TYDBGate Gate;
            Gate.SetDLLPath(StubPath("gate_full"));
            EXPECT_EQ(Case.Query(Gate), Case.Answer);
            // The record is read while the gate is still alive, so its destruction's calls are not
            // in the expected text.
            EXPECT_EQ(Stub.Record(), Case.Calls);
        }
        // Drains whatever the gate's destruction logged, so it cannot reach the next case's
        // record.
        Stub.Record();
    }
}

TEST(YDBGate, AConnectedGateIsNotConnectedAgain) {
    TStub Stub;
    TYDBGate Gate;
    Gate.SetDLLPath(StubPath("gate_full"));
    Gate.Connect();
    QStringList L;
    Gate.GetTableNames(L);
    // An explicit Connect followed by a query yields only one connectbase, so an already connected
    // gate is not connected again.
    EXPECT_EQ(Stub.Record(), QStringLiteral("connectbase;tablesbydatabase;dispose;outstanding=0"));
}

TEST(YDBGate, TheSamePathKeepsTheLibraryAnotherUnloadsItWithoutDisconnecting) {
    TStub Stub;
    TYDBGate Gate;
    Gate.SetDLLPath(StubPath("gate_full"));
    Gate.Connect();
    // Setting the same path again keeps the library loaded and the connection open.
    Gate.SetDLLPath(StubPath("gate_full"));
    EXPECT_TRUE(Gate.DLLLoaded());
    Gate.SetDLLPath(StubPath("gate_norepaint"));
    EXPECT_FALSE(Gate.DLLLoaded());
    EXPECT_FALSE(Gate.Connected());
    // Switching to another path unloads the library without calling disconnectbase, and the gate
    // then reports itself not connected.
    EXPECT_EQ(Stub.Record(), QStringLiteral("connectbase;outstanding=0"));
}

TEST(YDBGate, DestructionDisconnectsOnlyAConnectedGate) {
    const struct {
        bool Connect;
        QString Calls;
    } Cases[] = {
        {true, "connectbase;disconnectbase;outstanding=0"},
        {false, "outstanding=0"},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Connect);
        TStub Stub;
        {
            TYDBGate Gate;
            Gate.SetDLLPath(StubPath("gate_full"));
            // Loading the library alone makes no call into it, so the unconnected case must record
            // nothing at all.
            Gate.LoadDLL();
            if (Case.Connect)
                Gate.Connect();
        }
        EXPECT_EQ(Stub.Record(), Case.Calls);
    }
}

// The wizard bridge against stand-in wizard libraries loaded at run time.
#include "modelfixture.h"
#include "platform/uiservices.h"
#include "testutil.h"

#include <QLibrary>

#include <functional>
#include <stdexcept>

#include <string>

using namespace zv;

namespace {

// Each variant is a separate build of libmodelforge.so, in its own directory under ZV_STUBS_DIR.
QString StubPath(const char *Variant) {
    return QStringLiteral(ZV_STUBS_DIR "/%1/libmodelforge.so").arg(QLatin1String(Variant));
}

// Database information with two databases whose table list can be made to fail.
class TWizardDBInfo : public TYDBInfo {
public:
    // Runs inside the table list request.
    std::function<void()> OnTables;

protected:
    // Always reports a connection, so a run never stops for lack of one.
    bool GetConnected() const override { return true; }
    void AvailableDatabases(QStringList &List) override {
        List << "db1"
             << "db2";
    }
    // OnTables runs before the list is filled, so an exception from it leaves the list empty.
    // Otherwise the list is "T" followed by the current database name.
    void TablesByDatabase(QStringList &List) override {
        if (OnTables)
            OnTables();
        List << "T" << CurrentDBName();
    }
    // The column's name tells the database it was asked in.
    void FieldsByTable(const QString &, TDBFieldList &FieldList) override {
        // The column name begins with the current database name, e.g. "db2Id" when asked in db2
        // and "Id" when no database is current.
        FieldList.Add(new TDBFieldInfo(CurrentDBName() + QStringLiteral("Id"), 4, ftInteger));
    }
    void LinksByDatabase(QStringList &List) override { List << "T-U:Id=Id"; }
};

class TErrorCapture : public TUIServices {
public:
    // Records each error as "Caption: Text" instead of displaying it.
    void ShowCaptionedError(const QString &Caption, const QString &Text) override {
        Shown << Caption + ": " + Text;
    }
    QStringList Shown;
};

// The stub's script and record, reached through its extra exports.
class TStub {
public:
    // PreventUnloadHint keeps the library mapped after the local QLibrary is destroyed, so the
    // resolved pointers stay callable. A failed load is reported, but the constructor goes on with
    // null pointers.
    explicit TStub(const char *Variant) {
        QLibrary Library(StubPath(Variant));
        Library.setLoadHints(QLibrary::PreventUnloadHint);
        EXPECT_TRUE(Library.load()) << Library.errorString().toStdString();
        FSetup = reinterpret_cast<decltype(FSetup)>(Library.resolve("stubsetup"));
        FRecord = reinterpret_cast<decltype(FRecord)>(Library.resolve("stubrecord"));
    }
    // Script tells the library what to do in the next run. NewText is the structure text it hands
    // back when it finishes.
    void Setup(const std::string &Script, const std::string &NewText = {}) {
        FSetup(Script.c_str(), NewText.c_str());
    }
    QString Record() { return QString::fromUtf8(FRecord()); }

private:
    // The library stays mapped (loaded with PreventUnloadHint).
    void (*FSetup)(const char *, const char *) = nullptr;
    const char *(*FRecord)() = nullptr;
};

// The text from GetStructureAsText is copied first and then released with DisposeAnsiText, the
// call that pairs with it.
std::string TextOf(const TYCustomDBStructure &Model) {
    char *Text = Model.GetStructureAsText();
    std::string Result(Text);
    DisposeAnsiText(Text);
    return Result;
}

class TWizardBridgeTest : public ::testing::Test {
protected:
    // Errors replaces the UI services for the life of each test. The destructor restores the
    // earlier services and the default library path, so other tests see neither change.
    TWizardBridgeTest() {
        FSaved = SetUIServices(&Errors);
        Model.SetDatabaseInfo(&DBInfo);
        Model.AddTable("Customers", "Customers");
        TYCustomDBStructure::SetWizardLibraryPath(StubPath("wizard"));
    }
    ~TWizardBridgeTest() override {
        TYCustomDBStructure::SetWizardLibraryPath(QString());
        SetUIServices(FSaved);
    }

    TErrorCapture Errors;
    TUIServices *FSaved = nullptr;
    TWizardDBInfo DBInfo;
    TYDBStructure Model;
};

} // namespace

TEST_F(TWizardBridgeTest, FailuresBeforeTheRun) {
    struct TCase {
        const char *Name;
        bool WithDBInfo;
        QString Library;
        QString Message;
    };
    const QString Missing = QStringLiteral("/nonexistent/libmodelforge.so");
    const TCase Cases[] = {
        {"no DatabaseInfo", false, Missing, "DatabaseInfo property is not specified"},
        {"no library", true, Missing, "Can not load \"" + Missing + "\""},
        {"no donewizard", true, StubPath("wizard_nodone"), "Can not load \"donewizard\" function"},
    };
    // The library without donewizard is loaded and scripted beforehand, so an empty record at the
    // end shows that none of its entries were called.
    TStub NoDone("wizard_nodone");
    NoDone.Setup("finish");
    const std::string Before = TextOf(Model);
    for (const TCase &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Model.SetDatabaseInfo(Case.WithDBInfo ? &DBInfo : nullptr);
        TYCustomDBStructure::SetWizardLibraryPath(Case.Library);
        try {
            Model.RunModelforge();
            ADD_FAILURE() << "no exception";
        } catch (const EYDBStructError &E) {
            // Every failure here carries code 0, and the model text is unchanged after each one.
            EXPECT_EQ(E.ErrorCode(), 0);
            // A library that does not load adds the loader's reason on a second line.
            EXPECT_EQ(E.Message().section('\n', 0, 0), Case.Message);
        }
        EXPECT_EQ(TextOf(Model), Before);
    }
    EXPECT_EQ(NoDone.Record(), "");
}

TEST_F(TWizardBridgeTest, RunsOfTheScriptedLibrary) {
    TYDBStructure Other;
    Other.AddTable("Orders", "Orders");
    const std::string Changed = TextOf(Other);
    const std::string Before = TextOf(Model);
    const struct {
        const char *Script;
        bool Result;
        std::string After;
    } Cases[] = {
        {"finish", true, Changed},
        {"cancel", false, Before},
        // Text that does not load: the failure inside the callback ends as false.
        {"finish-bad", false, Before},
    };
    TStub Stub("wizard");
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Script);
        const std::string Original = TextOf(Model);
        // "finish-bad" makes the library finish with a text whose FieldCount promises fields that
        // are not there, so loading that text fails.
        Stub.Setup(Case.Script == std::string("finish-bad") ? "finish" : Case.Script,
                   Case.Script == std::string("finish-bad")
                       ? "[Main]\r\nVersion=3.6\r\nFieldCount=99\r\n"
                       : Changed);
        EXPECT_EQ(Model.RunModelforge(), Case.Result);
        EXPECT_EQ(TextOf(Model), Case.After);
        // Every run, whether accepted or not, calls init and run, hands over the current text and
        // ends with done.
        EXPECT_EQ(Stub.Record(),
                  "init\nrun\ntext:" + QString::fromStdString(Original) + "\ndone\n");
        // The model is put back so that each case starts from the same text.
        Model.SetStructureAsText(Before.c_str());
    }
    // A text that fails to load is not shown as an error.
    EXPECT_EQ(Errors.Shown, QStringList());
}

TEST_F(TWizardBridgeTest, DatabaseCallbacks) {
    TStub Stub("wizard");
    Stub.Setup("query");
    // The query script makes its requests and does not finish, so the run returns false.
    EXPECT_FALSE(Model.RunModelforge());
    // The empty current name comes as "", not nil; callback 5 kept a copy of its argument and
    // dropped the cached columns of "T", which came from the other database.
    const QString Fields = "fields:Count=1\r\nF1Name=%1Id\r\nF1Size=4\r\nF1Type=ftInteger\r\n\n";
    EXPECT_EQ(Stub.Record(), "init\nrun\ndbs:db1\r\ndb2\r\n\ncur:\n" + Fields.arg("") +
                                 "cur:db2\ntables:T\r\ndb2\r\n\n" + Fields.arg("db2") +
                                 "links:T-U:Id=Id\r\n\nconnected:1\ndone\n");
    EXPECT_EQ(Errors.Shown, QStringList());
}

TEST_F(TWizardBridgeTest, FailingDatabaseCallbackIsShownAndTheRunGoesOn) {
    const struct {
        const char *Name;
        std::function<void()> Fail;
        QString Shown;
    } Cases[] = {
        {"own exception", [] { throw EYDBInfoError(QStringLiteral("no tables today")); },
         "EYDBInfoError exception: no tables today"},
        {"standard exception", [] { throw std::runtime_error("broken"); },
         "runtime_error exception: broken"},
        {"a second run", [this] { Model.RunModelforge(); },
         "EYDBStructError exception: The model wizard is already running"},
    };
    TStub Stub("wizard");
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Errors.Shown.clear();
        // Each case makes the table list request fail in its own way; the third starts a second
        // run while one is already running.
        DBInfo.OnTables = Case.Fail;
        Stub.Setup("query");
        EXPECT_FALSE(Model.RunModelforge());
        EXPECT_EQ(Errors.Shown, QStringList{Case.Shown});
        // The failed request answers nil, and the run still goes on to ask for the columns and the
        // connection state.
        EXPECT_TRUE(Stub.Record().contains("\ntables:<nil>\nfields:Count=1\r\nF1Name=db2Id"));
        EXPECT_TRUE(Stub.Record().endsWith("connected:1\ndone\n"));
    }
}

TEST(WizardLibrary, DefaultIsBesideTheCoreLibrary) {
    // An empty path selects the default beside the core library; the last line restores it for
    // later tests.
    TYCustomDBStructure::SetWizardLibraryPath(QString());
    EXPECT_EQ(TYCustomDBStructure::WizardLibraryPath(),
              QStringLiteral(ZV_CORE_LIB_DIR "/libmodelforge.so"));
    TYCustomDBStructure::SetWizardLibraryPath(QStringLiteral("/opt/x/libmodelforge.so"));
    EXPECT_EQ(TYCustomDBStructure::WizardLibraryPath(), "/opt/x/libmodelforge.so");
    TYCustomDBStructure::SetWizardLibraryPath(QString());
}

TEST(WizardErrors, CaptionIsTheClassNameWithoutNamespace) {
    TErrorCapture Errors;
    const TServicesGuard Services(&Errors);
    ShowWizardError(EYDBStructError(QStringLiteral("m1")));
    ShowWizardError(std::bad_alloc());
    // The caption is the exception's class name without namespace, and the text is its message or
    // what().
    EXPECT_EQ(Errors.Shown, (QStringList{"EYDBStructError exception: m1",
                                         "bad_alloc exception: std::bad_alloc"}));
}

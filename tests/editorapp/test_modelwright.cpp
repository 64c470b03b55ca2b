// The program's start-up and shutdown, its settings and its connect events.
#include "common/sqlitedbinfo.h"
#include "editorapp/Modelwright.h"
#include "modeleditor/ydmdlgfixture.h"
#include "modeleditor/ystdspnl.h"
#include "platform/textfile.h"
#include "utility/YUtils.h"

#include <QDir>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <dlfcn.h>

using namespace zv;

namespace {

// The registry key under which the program keeps its settings.
const QString Key = QStringLiteral("Software\\Yendal\\Modelwright");

QString StubPath() {
    return QStringLiteral(ZV_STUBS_DIR "/gate_full/libstubgate.so");
}

// The gate library the program uses when no gate is set, in the dbgates folder beside the
// executable.
QString DefaultGate() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/dbgates/libHalvane.so");
}

bool GateLoaded(const QString &Path) {
    // RTLD_NOLOAD only looks for an already loaded library and never loads it. The dlclose drops
    // the reference this lookup added.
    void *Handle = dlopen(Path.toLocal8Bit().constData(), RTLD_NOW | RTLD_NOLOAD);
    if (Handle)
        dlclose(Handle);
    return Handle != nullptr;
}

// Starts with the given settings (an absent value is not written) and shuts down at the end.
class Program : public ::testing::Test {
protected:
    // A test may already have shut the program down, so shutdown runs only while a dialog exists.
    // The parent key is removed so that each test starts with no settings.
    void TearDown() override {
        if (Modelwright().Dialog)
            ShutdownModelwright();
        DelRegKey(QStringLiteral("Software\\Yendal"));
    }

    static void Write(const QString &Name, const QString &Value) {
        TYRegistry Reg;
        ASSERT_TRUE(Reg.OpenKey(Key, true));
        Reg.WriteString(Name, Value);
    }
    // Returns each value as "name=value" in the order the registry reports them, or nothing when
    // the key is missing.
    static QStringList Settings() {
        TYRegistry Reg;
        if (!Reg.OpenKey(Key, false))
            return {};
        QStringList Lines;
        for (const QString &Name : Reg.GetValueNames())
            Lines << Name + u'=' + Reg.ReadString(Name);
        return Lines;
    }
    // The sample model and its database, made from its script, in Dir.
    static void CopySample(const QTemporaryDir &Dir) {
        ASSERT_TRUE(Dir.isValid());
        CreateDatabase(Dir.filePath("shop.db"),
                       ScriptStatements(QStringLiteral(ZV_SAMPLES "/shop.sql")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZV_SAMPLES "/shop.dbs"), Dir.filePath("shop.dbs")));
    }
    static void ClickConnect() {
        Control<QToolButton>(Modelwright().Dialog.get(), "sbConnect")->click();
    }

    // Records the errors and messages shown and answers file choosers with OpenName and SaveName.
    TScriptedUIServices Services;
};

} // namespace

TEST_F(Program, ReadsItsSettingsAndWritesTheWorkingFolderBack) {
    const QString Cwd = QDir::currentPath();
    const struct {
        const char *Name;
        const char *GateValue; // nullptr: not written
        const char *WorkValue;
        QString Gate;
        QString WorkDir;
    } Cases[] = {
        {"no key", nullptr, nullptr, DefaultGate(), Cwd},
        {"empty values", "", "", DefaultGate(), Cwd},
        {"absolute gate", "/opt/gates/libg.so", "/tmp/models", "/opt/gates/libg.so", "/tmp/models"},
        {"relative gate", "gates/libg.so", nullptr,
         QCoreApplication::applicationDirPath() + "/gates/libg.so", Cwd},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        if (Case.GateValue)
            Write(QStringLiteral("DBGateDLL"), QString::fromUtf8(Case.GateValue));
        if (Case.WorkValue)
            Write(QStringLiteral("WorkDir"), QString::fromUtf8(Case.WorkValue));
        StartModelwright();
        EXPECT_EQ(Modelwright().Gate->DLLPath(), Case.Gate);
        EXPECT_EQ(Modelwright().Dialog->DefaultPath(), Case.WorkDir);
        EXPECT_EQ(Modelwright().Dialog->InternalDbInfo(), Modelwright().Gate.get());
        EXPECT_TRUE(Modelwright().Dialog->SeparateApp());
        // A folder set before shutdown is what the program writes back.
        Modelwright().Dialog->SetDefaultPath(QStringLiteral("/tmp/closed"));
        ShutdownModelwright();

        // Shutdown writes WorkDir every time but never writes DBGateDLL, so the gate value appears
        // only when the case wrote it.
        QStringList Expected;
        if (Case.GateValue)
            Expected << QStringLiteral("DBGateDLL=") + Case.GateValue;
        Expected << QStringLiteral("WorkDir=/tmp/closed");
        EXPECT_EQ(Settings(), Expected);
        // Clears the settings between cases so that each case starts from its own values.
        DelRegKey(QStringLiteral("Software\\Yendal"));
    }
}

TEST_F(Program, StartAndCloseNeverLoadTheGate) {
    StartModelwright();
    Modelwright().Dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Modelwright().Dialog.get()));
    // The program has no help to offer.
    EXPECT_FALSE(Control<QWidget>(Modelwright().Dialog.get(), "sbHelp")->isVisible());
    Modelwright().Dialog->close();
    // Showing and closing the editor must not load the gate library; the dlopen check after
    // shutdown confirms it was never mapped.
    EXPECT_FALSE(Modelwright().Gate->DLLLoaded());
    ShutdownModelwright();
    EXPECT_FALSE(GateLoaded(DefaultGate()));
}

TEST_F(Program, AConnectClickOpensTheGateDialogAndConnectsThenExitDisconnectsOnce) {
    // Holding the stand-in keeps its log past the program's shutdown.
    void *Stub = dlopen(StubPath().toLocal8Bit().constData(), RTLD_NOW);
    ASSERT_NE(Stub, nullptr);
    // Reads the call log that the gate library keeps.
    const auto Record = reinterpret_cast<const char *(*)()>(dlsym(Stub, "stubrecord"));
    Write(QStringLiteral("DBGateDLL"), StubPath());
    StartModelwright();
    ClickConnect();
    // One click runs the gate's connect dialog and then connects twice.
    EXPECT_EQ(QString::fromUtf8(Record()),
              QStringLiteral("dbconnectdlg;connectbase;connectbase;outstanding=0"));
    ShutdownModelwright();
    // The second read holds only the shutdown's calls: one disconnect.
    EXPECT_EQ(QString::fromUtf8(Record()), QStringLiteral("disconnectbase;outstanding=0"));
    EXPECT_TRUE(Services.Errors.isEmpty());
    dlclose(Stub);
}

TEST_F(Program, AMissingGateIsReportedOnAConnectClick) {
    Write(QStringLiteral("DBGateDLL"), QStringLiteral("/nonexistent/libgate.so"));
    StartModelwright();
    ClickConnect();
    ASSERT_EQ(Services.Errors.size(), 1);
    // Only the first line of the error is compared.
    EXPECT_EQ(Services.Errors[0].section(u'\n', 0, 0),
              QStringLiteral("Can not load DLL \"/nonexistent/libgate.so\""));
}

TEST_F(Program, LoadsTheSampleModelAndConnectsThroughTheShippedGate) {
    QTemporaryDir Dir;
    ASSERT_NO_FATAL_FAILURE(CopySample(Dir));
    // The program runs from another folder than the sample's: its "Database=shop.db" is the
    // model file's neighbour all the same.
    ASSERT_NE(QDir::currentPath(), Dir.path());

    StartModelwright();
    T_dlgDataModelEditor &Dialog = *Modelwright().Dialog;
    const QSize Screen = Dialog.screen()->availableGeometry().size();
    // The window opens at the program's size, shrunk to fit the screen's available area.
    EXPECT_EQ(Dialog.size(), ProgramWindowSize().boundedTo(Screen));
    // As the program opens on a screen that has room for it.
    Dialog.resize(ProgramWindowSize());
    Dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog));
    Services.OpenName = Dir.filePath("shop.dbs");
    Control<QToolButton>(&Dialog, "sbLoad")->click();
    // Lets the events queued by the load run before the results are checked.
    QApplication::processEvents();
    EXPECT_TRUE(Services.Errors.isEmpty()) << Services.Errors.join('\n').toStdString();
    EXPECT_TRUE(Services.Messages.isEmpty()) << Services.Messages.join('\n').toStdString();
    EXPECT_TRUE(Modelwright().Gate->Connected());

    const TYStructDesignPanel *Panel = Dialog.DesignPanel();
    // The sample model holds eight table boxes and seven links.
    ASSERT_EQ(Panel->TablesRep().Count(), 8);
    EXPECT_EQ(Panel->LinksRep().Count(), 7);
    // Each box lists the fields the database reports for its table.
    for (int i = 0; i < Panel->TablesRep().Count(); ++i) {
        const TTableRep *Box = Panel->TablesRep().Items(i);
        QStringList Listed, Reported;
        for (int j = 0; j < Box->FieldsLB()->count(); ++j)
            Listed << Box->FieldsLB()->item(j)->text();
        // The list in each box must equal what the gate reports for that box's table.
        Modelwright().Gate->GetFieldNamesByTable(Box->DSTable()->TableName(), Reported);
        EXPECT_EQ(Listed, Reported);
        EXPECT_FALSE(Listed.isEmpty());
        // The whole diagram shows, each title whole.
        EXPECT_TRUE(Panel->rect().contains(QRect(Box->mapTo(Panel, QPoint(0, 0)), Box->size())))
            << Box->Title().toStdString();
        // The title must fit inside the title bar's contents after the indent, with at least one
        // pixel to spare.
        EXPECT_LT(Box->TitleBar()->fontMetrics().horizontalAdvance(Box->Title()),
                  Box->TitleBar()->contentsRect().width() - Box->TitleBar()->indent())
            << Box->Title().toStdString();
    }
    EXPECT_TRUE(Dialog.grab().save(PicturePath(QStringLiteral("modelwright.png"))));
    Dialog.close();
    ShutdownModelwright();
    // The working folder written back is the folder of the model last loaded, and no gate value is
    // written.
    EXPECT_EQ(Settings(), QStringList{QStringLiteral("WorkDir=") + Dir.path()});
}

// A model saved into another folder keeps naming its database, through the shipped gate.
TEST_F(Program, ARelativeDatabaseNameFollowsTheModelIntoAnotherFolder) {
    QTemporaryDir Dir;
    ASSERT_NO_FATAL_FAILURE(CopySample(Dir));
    ASSERT_TRUE(QDir(Dir.path()).mkpath(QStringLiteral("copies/deep")));
    // A same-named file beside the copy must not be what it opens.
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(ZV_SAMPLES "/shop.sql"), Dir.filePath("copies/deep/shop.db")));
    StartModelwright();
    T_dlgDataModelEditor &Dialog = *Modelwright().Dialog;
    Services.OpenName = Dir.filePath("shop.dbs");
    Control<QToolButton>(&Dialog, "sbLoad")->click();
    const struct {
        const char *Saved;
        const char *Database;
    } Cases[] = {
        {"copies/deep/copy.dbs", "Database=../../shop.db"},
        {"again.dbs", "Database=shop.db"},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Saved);
        Services.SaveName = Dir.filePath(QString::fromUtf8(Case.Saved));
        Control<QToolButton>(&Dialog, "sbSave")->click();
        // The database setting is the last line of the saved model.
        EXPECT_EQ(LoadTextLines(Services.SaveName).last(), QString::fromUtf8(Case.Database));
    }
    Services.OpenName = Dir.filePath("copies/deep/copy.dbs");
    Control<QToolButton>(&Dialog, "sbLoad")->click();
    EXPECT_TRUE(Services.Messages.isEmpty()) << Services.Messages.join('\n').toStdString();
    // Reopening the deep copy must reach the real database through "../../shop.db" and not the
    // file beside it.
    EXPECT_TRUE(Modelwright().Gate->Connected());
    QStringList Fields;
    Modelwright().Gate->GetFieldNamesByTable(QStringLiteral("Products"), Fields);
    EXPECT_FALSE(Fields.isEmpty());
    EXPECT_TRUE(Services.Errors.isEmpty()) << Services.Errors.join('\n').toStdString();
}

// A database chosen in the model's folder is saved relative to it, so a copy of the folder
// opens its own database; a database elsewhere keeps its absolute name.
TEST_F(Program, ADatabaseBesideItsModelTravelsWithTheFolder) {
    QTemporaryDir Dir, Elsewhere, Copy;
    ASSERT_NO_FATAL_FAILURE(CopySample(Dir));
    ASSERT_TRUE(Elsewhere.isValid() && Copy.isValid());
    const QStringList Script = ScriptStatements(QStringLiteral(ZV_SAMPLES "/shop.sql"));
    ASSERT_TRUE(QDir(Dir.path()).mkpath(QStringLiteral("data")));
    ASSERT_TRUE(QDir(Copy.path()).mkpath(QStringLiteral("data")));
    CreateDatabase(Dir.filePath("data/shop.db"), Script);
    CreateDatabase(Elsewhere.filePath("shop.db"), Script);
    StartModelwright();
    T_dlgDataModelEditor &Dialog = *Modelwright().Dialog;
    Services.OpenName = Dir.filePath("shop.dbs");
    Control<QToolButton>(&Dialog, "sbLoad")->click();
    const struct {
        QString Chosen;
        const char *Saved;
        QString Database;
    } Cases[] = {
        {Elsewhere.filePath("shop.db"), "elsewhere.dbs",
         "Database=" + Elsewhere.filePath("shop.db")},
        {Dir.filePath("data/shop.db"), "beside.dbs", QStringLiteral("Database=data/shop.db")},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Saved);
        // The gate's chooser answers with an absolute name.
        Services.OpenName = Case.Chosen;
        ClickConnect();
        ASSERT_TRUE(Modelwright().Gate->Connected());
        Services.SaveName = Dir.filePath(QString::fromUtf8(Case.Saved));
        Control<QToolButton>(&Dialog, "sbSave")->click();
        EXPECT_EQ(LoadTextLines(Services.SaveName).last(), Case.Database);
    }
    ASSERT_TRUE(QFile::copy(Dir.filePath("beside.dbs"), Copy.filePath("beside.dbs")));
    // The database is moved rather than copied, so the original location no longer holds it and a
    // successful connect proves the copy resolved "data/shop.db" against its own folder.
    ASSERT_TRUE(QFile::rename(Dir.filePath("data/shop.db"), Copy.filePath("data/shop.db")));
    Services.OpenName = Copy.filePath("beside.dbs");
    Control<QToolButton>(&Dialog, "sbLoad")->click();
    EXPECT_TRUE(Services.Messages.isEmpty()) << Services.Messages.join('\n').toStdString();
    EXPECT_TRUE(Modelwright().Gate->Connected());
    EXPECT_TRUE(Services.Errors.isEmpty()) << Services.Errors.join('\n').toStdString();
}

// What the program saves it loads back to the same model: a second save is the first.
TEST_F(Program, SaveLoadSaveWritesTheSameText) {
    QTemporaryDir Dir;
    ASSERT_NO_FATAL_FAILURE(CopySample(Dir));
    StartModelwright();
    T_dlgDataModelEditor &Dialog = *Modelwright().Dialog;
    Services.OpenName = Dir.filePath("shop.dbs");
    // The first pass loads the sample and saves first.dbs; the second loads first.dbs and saves
    // second.dbs, so the comparison checks that loading and saving change nothing.
    for (const char *Saved : {"first.dbs", "second.dbs"}) {
        Control<QToolButton>(&Dialog, "sbLoad")->click();
        ASSERT_TRUE(Modelwright().Gate->Connected());
        Services.SaveName = Dir.filePath(QString::fromUtf8(Saved));
        Control<QToolButton>(&Dialog, "sbSave")->click();
        Services.OpenName = Services.SaveName;
    }
    EXPECT_EQ(LoadTextFile(Dir.filePath("second.dbs")), LoadTextFile(Dir.filePath("first.dbs")));
    EXPECT_TRUE(Services.Errors.isEmpty()) << Services.Errors.join('\n').toStdString();
}

// A failed connect says why and where, and the boxes say that nothing is connected.
TEST_F(Program, AFailedConnectSaysWhyAndWhere) {
    QTemporaryDir Dir;
    ASSERT_NO_FATAL_FAILURE(CopySample(Dir));
    QStringList Missing = LoadTextLines(QStringLiteral(ZV_SAMPLES "/shop.dbs"));
    // Points the model at a file that does not exist in the model's folder.
    Missing.last() = QStringLiteral("Database=gone.db");
    SaveTextLines(Dir.filePath("missing.dbs"), Missing);
    SaveTextFile(Dir.filePath("notes.db"), QStringLiteral("These are notes, not a database.\n"));

    StartModelwright();
    T_dlgDataModelEditor &Dialog = *Modelwright().Dialog;
    Dialog.resize(ProgramWindowSize());
    Dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog));
    // Collects the distinct row texts of all boxes, so a single "<Not connected>" line means every
    // box shows only that.
    const auto BoxLines = [&] {
        QStringList Lines;
        const TYStructDesignPanel *Panel = Dialog.DesignPanel();
        for (int i = 0; i < Panel->TablesRep().Count(); ++i)
            Lines << RowTexts(Panel->TablesRep().Items(i)->FieldsLB());
        Lines.removeDuplicates();
        return Lines;
    };
    Services.OpenName = Dir.filePath("missing.dbs");
    Control<QToolButton>(&Dialog, "sbLoad")->click();
    // A failed connect during a load is reported as a message. It names the database by its
    // absolute path in the model's folder and adds SQLite's reason.
    EXPECT_EQ(Services.Messages,
              QStringList{"Could not connect to the database.\nCan not open the database \"" +
                          Dir.filePath("gone.db") + "\": unable to open database file"});
    EXPECT_EQ(BoxLines(), QStringList{"<Not connected>"});

    Services.OpenName = Dir.filePath("shop.dbs");
    Control<QToolButton>(&Dialog, "sbLoad")->click();
    ASSERT_TRUE(Modelwright().Gate->Connected());
    // The real error box, pictured over the editor once the boxes are refilled.
    struct TRealError : TScriptedUIServices {
        // Records the error like the scripted services, then arms a picture of the next box over
        // the editor before the real handler shows it. Saved becomes true once the picture is
        // written.
        void HandleException(const std::exception &E) override {
            TScriptedUIServices::HandleException(E);
            PictureTheNextBox(Editor, QStringLiteral("modelwright-failed-connect.png"),
                              QMessageBox::Ok, Saved);
            TUIServices::HandleException(E);
        }
        QWidget *Editor = nullptr;
        bool Saved = false;
    } Real;
    Real.Editor = &Dialog;
    // The gate's connect dialog asks through the same services.
    Real.OpenName = Dir.filePath("notes.db");
    ClickConnect();
    // A failed connect from the connect button is reported as an error rather than a message,
    // again with the path and SQLite's reason.
    EXPECT_EQ(Real.Errors, QStringList{"Can not open the database \"" + Dir.filePath("notes.db") +
                                       "\": file is not a database"});
    // Even after the boxes had been filled by the previous successful load, a failed connect
    // empties them back to "<Not connected>".
    EXPECT_EQ(BoxLines(), QStringList{"<Not connected>"});
    EXPECT_TRUE(Real.Saved);
}

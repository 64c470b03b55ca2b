// The editor dialog as a whole: modal editing on a copy, the non-modal editor following its
// model, loading and saving, the settings and the stand-alone mode.
#include "ydmdlgfixture.h"

#include "platform/registry.h"
#include "platform/textfile.h"
#include "utility/YUtils.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

using namespace zv;

namespace {

// Each test starts with the editor's registry key removed and Model filled by FillModel; UI is
// declared before Model, so by the language's rule Model is destroyed before UI.
class EditorDialog : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        // Without this, sizes and pane widths stored by an earlier run or test would be read back,
        // and SettingsArePanesAndWindow checks only what it wrote itself.
        DelRegKey(QStringLiteral("Software\\Yendal\\DataModelEditor"));
        FillModel(Model);
    }

    // Selects the tree node of the field shown as Name.
    static void SelectField(T_dlgDataModelEditor &Dialog, const QString &Name) {
        // The search is exact and recursive, so a field node below its table node is found by its
        // shown text; when several nodes match, the first is taken. A failing ASSERT here returns
        // only from this helper, and the calling test goes on.
        auto *Tree = Control<QTreeWidget>(&Dialog, "tvEntities");
        const QList<QTreeWidgetItem *> Found =
            Tree->findItems(Name, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(Found.isEmpty()) << Name.toStdString();
        Tree->setCurrentItem(Found.first());
    }

    TScriptedUIServices UI;
    QTemporaryDir Dir;
    TYDBStructure Model;
};

// Three ways out without OK are tried: clicking btCancel, reject() as Escape does, and close().
// Each must return false and leave ModelText unchanged; then OK must bring the rename into Model.
TEST_F(EditorDialog, ModalCancelLeavesTheModelAndOkTakesTheCopy) {
    const QString Before = ModelText(Model);
    // "Escape" and "Close" are not object names: the lambda turns them into reject() and close()
    // calls, and only "btCancel" is clicked.
    for (const char *Button : {"btCancel", "Escape", "Close"}) {
        WhenModal([Button](T_dlgDataModelEditor *Dialog) {
            SelectField(*Dialog, QStringLiteral("Category"));
            Control<QLineEdit>(Dialog, "edFldDisplayName")->setText(QStringLiteral("Renamed"));
            if (QByteArray(Button) == "Escape")
                Dialog->reject();
            else if (QByteArray(Button) == "Close")
                Dialog->close();
            else
                Click(Dialog, Button);
        });
        EXPECT_FALSE(ShowModalDataModelEditor(&Model)) << Button;
        EXPECT_EQ(ModelText(Model), Before) << Button;
    }

    WhenModal([](T_dlgDataModelEditor *Dialog) {
        SelectField(*Dialog, QStringLiteral("Category"));
        Control<QLineEdit>(Dialog, "edFldDisplayName")->setText(QStringLiteral("Renamed"));
        Click(Dialog, "btOK");
    });
    // After OK the call is expected to return true and the model to hold a field shown as
    // "Renamed".
    EXPECT_TRUE(Model.EditStructure());
    EXPECT_NE(Model.FieldByName(fnDisplayName, QStringLiteral("Renamed")), nullptr);
    EXPECT_TRUE(UI.Errors.isEmpty());
}

// A field size of "12a" makes OK fail. One message reaches UI.Errors, the window stays visible,
// and Cancel still closes it with the model as before.
TEST_F(EditorDialog, WriteBackErrorKeepsTheWindowOpenButNeverBlocksCancel) {
    bool StayedOpen = false;
    WhenModal([&](T_dlgDataModelEditor *Dialog) {
        SelectField(*Dialog, QStringLiteral("Category"));
        Control<QLineEdit>(Dialog, "edFieldSize")->setText(QStringLiteral("12a"));
        Click(Dialog, "btOK");
        // Read before Cancel is clicked, while the failed OK has left the dialog in place.
        StayedOpen = Dialog->isVisible();
        Click(Dialog, "btCancel");
    });
    // Taken before the dialog opens, so it holds the model exactly as FillModel built it.
    const QString Before = ModelText(Model);
    EXPECT_FALSE(ShowModalDataModelEditor(&Model));
    EXPECT_TRUE(StayedOpen);
    EXPECT_EQ(UI.Errors.size(), 1);
    EXPECT_EQ(ModelText(Model), Before);
}

// The copy edited modally works on the same TRecordingDBInfo as the model. The object is never
// freed, stays attached and connected, and the copy starts with the model's empty exclusion
// operators.
TEST_F(EditorDialog, ModalCopySharesTheDatabaseInformation) {
    TRecordingDBInfo Info;
    Model.SetDatabaseInfo(&Info);
    Model.SetExOperators(TExOperators{});
    bool Freed = false;
    QObject::connect(&Info, &QObject::destroyed, [&] { Freed = true; });
    // Cleared after SetDatabaseInfo, so only the loads made during the modal session count toward
    // the three expected below.
    Info.Loads.clear();
    // Starting from xoContains makes the final check fail if the lambda never assigned it, because
    // the model's set is empty.
    TExOperators CopyOperators{xoContains};
    WhenModal([&](T_dlgDataModelEditor *Dialog) {
        EXPECT_EQ(Dialog->InternalDbInfo(), &Info);
        CopyOperators = Dialog->Model()->ExOperators();
        Click(Dialog, "btOK");
    });
    EXPECT_TRUE(ShowModalDataModelEditor(&Model));
    EXPECT_FALSE(Freed);
    EXPECT_EQ(Model.DatabaseInfo(), &Info);
    EXPECT_TRUE(Info.IsConnected);
    EXPECT_EQ(CopyOperators, TExOperators{});
    // The copy's empty settings when it takes the component, the text's settings when the copy
    // reads it, and the text's again when the model reads the copy back.
    EXPECT_EQ(Info.Loads.size(), 3);
}

// Showing the non-modal editor for a second model reuses the same window. The pending rename is
// written into Model, not Other, the current field is cleared, and the panel is rebuilt from
// Other's tables.
TEST_F(EditorDialog, NonModalRebindWritesBackIntoTheOldModel) {
    TYDBStructure Other;
    Other.LoadFromFile(QStringLiteral(ZV_SAMPLES "/shop.dbs"));
    // An empty button set is expected to hide the open/save panel, which is checked just below.
    Model.SetDMEButtons(TDMEButtons{});
    ShowDataModelEditor(&Model);
    T_dlgDataModelEditor *Editor = DataModelEditor();
    ASSERT_NE(Editor, nullptr);
    EXPECT_TRUE(Control<QWidget>(Editor, "pnlOpenSave")->isHidden());
    SelectField(*Editor, QStringLiteral("Category"));
    Control<QLineEdit>(Editor, "edFldDisplayName")->setText(QStringLiteral("Renamed"));
    ShowDataModelEditor(&Other);
    EXPECT_EQ(DataModelEditor(), Editor);
    EXPECT_EQ(Editor->Model(), &Other);
    EXPECT_NE(Model.FieldByName(fnDisplayName, QStringLiteral("Renamed")), nullptr);
    EXPECT_EQ(Other.FieldByName(fnDisplayName, QStringLiteral("Renamed")), nullptr);
    EXPECT_EQ(Editor->CurFld(), nullptr);
    EXPECT_EQ(Editor->DesignPanel()->TablesRep().Count(), Other.TableCount());
    Editor->close();
    // close() only schedules deletion; DataModelEditor() turns null once the posted DeferredDelete
    // events are delivered here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(DataModelEditor(), nullptr);
}

// Destroying the model while the editor shows it must hide the editor at once. The QPointer
// becomes null after deferred deletion, which a raw pointer could not reveal.
TEST_F(EditorDialog, NonModalEditorClosesWhenItsModelGoes) {
    auto Doomed = std::make_unique<TYDBStructure>();
    FillModel(*Doomed);
    ShowDataModelEditor(Doomed.get());
    QPointer<T_dlgDataModelEditor> Editor = DataModelEditor();
    SelectField(*Editor, QStringLiteral("Category"));
    Doomed.reset();
    EXPECT_TRUE(Editor->isHidden());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Editor.isNull());
}

// Loading new text into the model under the editor clears the current field and table at once. The
// panel is refilled only after the queued MetaCall events are delivered, when it shows the model's
// single new table.
TEST_F(EditorDialog, ModelReloadedUnderTheEditorRefills) {
    ShowDataModelEditor(&Model);
    T_dlgDataModelEditor *Editor = DataModelEditor();
    SelectField(*Editor, QStringLiteral("Category"));
    Editor->DesignPanel()->SetActiveTable(Editor->DesignPanel()->TablesRep().Items(0));
    TYDBStructure Small;
    AddTable(Small, QStringLiteral("Only"), QRect(0, 0, 100, 80));
    QStringList Text;
    Small.SaveToStrings(Text);
    Model.LoadFromStrings(Text);
    EXPECT_EQ(Editor->CurFld(), nullptr);
    EXPECT_EQ(Editor->CurTbl(), nullptr);
    QCoreApplication::sendPostedEvents(Editor, QEvent::MetaCall);
    QCoreApplication::processEvents();
    ASSERT_EQ(Editor->DesignPanel()->TablesRep().Count(), 1);
    EXPECT_EQ(Editor->DesignPanel()->TablesRep().Items(0)->DSTable(), Model.Tables()->Items(0));
    // Moves the pointer over the refilled surface before closing, so pointer handling runs against
    // the new boxes.
    Editor->DesignPanel()->MouseMoved(QPoint(20, 20));
    Editor->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// With Processed true, the handler's strings are loaded and no file chooser is asked. With
// Processed false, the chooser is asked once and the file named by UI.OpenName is read instead.
TEST_F(EditorDialog, LoadThroughTheHandlerOrTheFileChooser) {
    TYDBStructure Small;
    AddTable(Small, QStringLiteral("Only"), QRect(0, 0, 100, 80));
    QStringList SmallText;
    Small.SaveToStrings(SmallText);
    const QString File = Dir.filePath(QStringLiteral("model.dbs"));
    SaveTextLines(File, SmallText);
    struct TCase {
        bool Processed;
        int Chooser;
    };
    for (const TCase &Case : {TCase{true, 0}, TCase{false, 1}}) {
        // Refilled on each round, so a table count of 1 proves the load replaced the model's
        // contents.
        FillModel(Model);
        T_dlgDataModelEditor Dialog;
        Dialog.Init(&Model);
        UI.OpenDirs.clear();
        UI.OpenName = File;
        Dialog.SetOnLoadModel([&](TObject *, QStringList &Strings, bool &Processed) {
            Strings = SmallText;
            // Renaming the saved "Name=Only" line lets the handler's strings be told apart from
            // the file's.
            Strings.replace(Strings.indexOf(QStringLiteral("Name=Only")),
                            QStringLiteral("Name=FromHandler"));
            Processed = Case.Processed;
        });
        Click(&Dialog, "sbLoad");
        EXPECT_EQ(UI.OpenDirs.size(), Case.Chooser);
        ASSERT_EQ(Model.TableCount(), 1);
        EXPECT_EQ(Model.Tables()->Items(0)->TableName(),
                  Case.Processed ? QStringLiteral("FromHandler") : QStringLiteral("Only"));
        EXPECT_EQ(Dialog.DesignPanel()->TablesRep().Count(), 1);
    }
    // The XML reader reads another dialect than the writer writes: ".dbs" alone is offered.
    EXPECT_EQ(UI.Filters.last(), QStringLiteral("Data Structure format (.dbs) (*.dbs)"));
}

// TableCount "x" is not a number: one error is reported, the model keeps its tables, and both the
// design panel and the tables combo show that same count again.
TEST_F(EditorDialog, FailingLoadRefillsFromTheModel) {
    const QString File = Dir.filePath(QStringLiteral("broken.dbs"));
    SaveTextLines(File, {QStringLiteral("[Main]"), QStringLiteral("TableCount=x")});
    T_dlgDataModelEditor Dialog;
    Dialog.Init(&Model);
    Dialog.ShowStructure();
    const int Tables = Model.TableCount();
    UI.OpenName = File;
    Click(&Dialog, "sbLoad");
    EXPECT_EQ(UI.Errors.size(), 1);
    EXPECT_EQ(Model.TableCount(), Tables);
    EXPECT_EQ(Dialog.DesignPanel()->TablesRep().Count(), Tables);
    EXPECT_EQ(Control<QComboBox>(&Dialog, "cbTablesList")->count(), Tables);
}

// A name without an extension is written with ".dbs" added, and one ending in ".xml" gets XML
// text. Both move DefaultPath to the chosen folder. A save handler then receives the model's text
// instead: the chooser is still asked once, no file appears, and DefaultPath stays put although
// c.dbs lies in Dir.
TEST_F(EditorDialog, SaveMovesTheDefaultPathUnlessTheHandlerTakesTheText) {
    T_dlgDataModelEditor Dialog;
    Dialog.Init(&Model);
    QDir(Dir.path()).mkdir(QStringLiteral("elsewhere"));
    struct TCase {
        QString Name;
        QString Written;
    };
    for (const TCase &Case :
         {TCase{QStringLiteral("elsewhere/a"), QStringLiteral("elsewhere/a.dbs")},
          TCase{QStringLiteral("elsewhere/b.xml"), QStringLiteral("elsewhere/b.xml")}}) {
        UI.SaveName = Dir.filePath(Case.Name);
        Click(&Dialog, "sbSave");
        const QString Text = LoadTextFile(Dir.filePath(Case.Written));
        // XML output is recognised by its leading "<"; the .dbs text must not start with one.
        EXPECT_EQ(Text.startsWith(QStringLiteral("<")), Case.Written.endsWith(".xml"));
        EXPECT_EQ(Dialog.DefaultPath(), Dir.filePath(QStringLiteral("elsewhere")));
    }
    QStringList Taken;
    Dialog.SetOnSaveModel([&](TObject *, QStringList &Strings, bool &) { Taken = Strings; });
    UI.SaveName = Dir.filePath(QStringLiteral("c.dbs"));
    UI.SaveDirs.clear();
    Click(&Dialog, "sbSave");
    EXPECT_EQ(UI.SaveDirs.size(), 1);
    EXPECT_FALSE(QFile::exists(Dir.filePath(QStringLiteral("c.dbs"))));
    EXPECT_EQ(Taken.join(u'\n'), ModelText(Model));
    EXPECT_EQ(Dialog.DefaultPath(), Dir.filePath(QStringLiteral("elsewhere")));
}

// With no handler, DoConnect returns false and shows nothing. With one, it returns true, the info
// is visible while the handler runs and hidden afterwards, and the handler's exception never
// reaches UI.Errors.
TEST_F(EditorDialog, ConnectHandlers) {
    T_dlgDataModelEditor Dialog;
    Dialog.Init(&Model);
    EXPECT_FALSE(Dialog.DoConnect());
    EXPECT_FALSE(InfoIsShowing());
    bool ShownDuring = false;
    Dialog.SetOnConnect([&](TObject *) {
        ShownDuring = InfoIsShowing();
        throw Exception(QStringLiteral("no server"));
    });
    EXPECT_TRUE(Dialog.DoConnect());
    EXPECT_TRUE(ShownDuring);
    EXPECT_FALSE(InfoIsShowing());
    EXPECT_TRUE(UI.Errors.isEmpty());
}

TEST_F(EditorDialog, SettingsArePanesAndWindow) {
    // Reads the right-hand pane width of each of the three splitters, in the order used by the
    // checks below.
    const auto PaneWidths = [](T_dlgDataModelEditor &Dialog) {
        QList<int> Widths;
        for (const char *Name : {"tsEntities", "tsOperators", "tsConditions"})
            Widths << Control<QSplitter>(&Dialog, Name)->sizes().last();
        return Widths;
    };
    QSize Size;
    {
        T_dlgDataModelEditor Dialog;
        Dialog.Init(&Model);
        // At least 600x400 and 10 above the minimum hint in each direction, so the size read back
        // can only come from the stored value.
        Size = Dialog.minimumSizeHint().expandedTo(QSize(600, 400)) + QSize(10, 10);
        Dialog.resize(Size);
        Dialog.show();
        Control<QSplitter>(&Dialog, "tsEntities")->setSizes({400, 250});
        Control<QSplitter>(&Dialog, "tsConditions")->setSizes({450, 200});
        // Accepting stores the window and pane settings; the registry is read directly just after.
        Dialog.done(QDialog::Accepted);
    }
    TYRegistry Reg;
    ASSERT_TRUE(Reg.OpenKey(QStringLiteral("Software\\Yendal\\DataModelEditor"), false));
    EXPECT_EQ(Reg.ReadString(QStringLiteral("FieldProps")).split(u',').size(), 4);
    {
        T_dlgDataModelEditor Dialog;
        Dialog.Init(&Model);
        Dialog.show();
        const QList<int> Widths = PaneWidths(Dialog);
        // Only two splitters were set, yet all three widths are expected to be equal after the
        // restore.
        EXPECT_EQ(Widths[0], Widths[2]);
        EXPECT_EQ(Widths[1], Widths[2]);
        EXPECT_EQ(Dialog.size(), Size);
        Dialog.done(QDialog::Rejected);
    }
    // A malformed or off-screen value does not stop the editor from opening.
    Reg.WriteString(QStringLiteral("Form"), QStringLiteral("5000,5000,700,x"));
    // Form's height "x" is not a number, and FieldProps has two parts where four are written.
    Reg.WriteString(QStringLiteral("FieldProps"), QStringLiteral("1,2"));
    {
        T_dlgDataModelEditor Dialog;
        Dialog.Init(&Model);
        Dialog.show();
        EXPECT_TRUE(Dialog.isVisible());
        Dialog.done(QDialog::Rejected);
    }
    // A valid size placed far off screen; the check below expects the dialog to be pulled inside
    // the screen's available area.
    const QString OffScreen =
        QStringLiteral("5000,5000,%1,%2").arg(Size.width()).arg(Size.height());
    Reg.WriteString(QStringLiteral("Form"), OffScreen);
    {
        T_dlgDataModelEditor Dialog;
        Dialog.Init(&Model);
        Dialog.show();
        EXPECT_TRUE(Dialog.screen()->availableGeometry().contains(Dialog.geometry()));
        // With the key path emptied, the move to (3,3) is not written back, so Form still holds
        // OffScreen when read at the end.
        Dialog.SetRegKeyPath(QString());
        Dialog.move(3, 3);
        Dialog.done(QDialog::Rejected);
    }
    EXPECT_EQ(Reg.ReadString(QStringLiteral("Form")), OffScreen);
}

// Form holds a large stored size, but with the key path emptied before Init nothing is read, so
// the dialog keeps the size given by resize.
TEST_F(EditorDialog, EmptyKeyPathReadsNothing) {
    TYRegistry Reg;
    Reg.OpenKey(QStringLiteral("\\Software\\Yendal\\DataModelEditor"), true);
    Reg.WriteString(QStringLiteral("Form"), QStringLiteral("10,10,3000,2000"));
    T_dlgDataModelEditor Dialog;
    Dialog.SetRegKeyPath(QString());
    Dialog.Init(&Model);
    const QSize Size = Dialog.minimumSizeHint() + QSize(30, 30);
    Dialog.resize(Size);
    Dialog.show();
    EXPECT_EQ(Dialog.size(), Size);
    Dialog.done(QDialog::Rejected);
}

// Init(nullptr) gives the dialog its own model with StoreDBInfo on. Close is shown while OK and
// Cancel are hidden, and Connect stays hidden until a click handler is set and ShowStructure runs
// again.
TEST_F(EditorDialog, StandAloneMode) {
    TMemoryDBInfo Info;
    T_dlgDataModelEditor Dialog;
    Dialog.SetSeparateApp(true);
    Dialog.Init(nullptr);
    EXPECT_TRUE(Dialog.Model()->DMOptions()->StoreDBInfo());
    Dialog.SetInternalDbInfo(&Info);
    Dialog.show();
    EXPECT_FALSE(Control<QWidget>(&Dialog, "btClose")->isHidden());
    EXPECT_TRUE(Control<QWidget>(&Dialog, "btOK")->isHidden());
    EXPECT_TRUE(Control<QWidget>(&Dialog, "btCancel")->isHidden());
    EXPECT_TRUE(Control<QWidget>(&Dialog, "sbConnect")->isHidden());
    Dialog.SetOnConnectClick([](TObject *) {});
    Dialog.ShowStructure();
    EXPECT_FALSE(Control<QWidget>(&Dialog, "sbConnect")->isHidden());
    Dialog.done(QDialog::Rejected);
}

TEST_F(EditorDialog, PageToolsFollowTheTab) {
    T_dlgDataModelEditor Dialog;
    Dialog.Init(&Model);
    auto *Tabs = Control<QTabWidget>(&Dialog, "pcMain");
    auto *Tools = Control<QStackedWidget>(&Dialog, "pnlPageTools");
    const char *Expected[] = {"pnlTablesTools", "pnlFieldsTools", "pnlOperatorsTools",
                              "pnlConditionsTools"};
    // Visiting pages from last to first changes the page on every step, including the first, so
    // the tools stack must follow each switch.
    for (int Page = 3; Page >= 0; --Page) {
        Tabs->setCurrentIndex(Page);
        EXPECT_EQ(Tools->currentWidget()->objectName(), QLatin1String(Expected[Page]));
    }
    QStringList Captions;
    for (int Page = 0; Page < Tabs->count(); ++Page)
        Captions << Tabs->tabText(Page);
    EXPECT_EQ(Captions, (QStringList{"Tables", "Entities", "Operators", "Conditions"}));
}

// The help file opens first, with the context appended after "#". The handler then finds
// "editor.html#12" already recorded in UI.Helps.
TEST_F(EditorDialog, HelpOpensTheFileThenTheHandler) {
    T_dlgDataModelEditor Dialog;
    Dialog.Init(&Model);
    QStringList Order;
    Dialog.SetHelpFileName(QStringLiteral("editor.html"));
    Dialog.SetSEHelpContext(12);
    Dialog.SetOnHelpClick([&](TObject *) { Order << UI.Helps; });
    Click(&Dialog, "sbHelp");
    EXPECT_EQ(Order, QStringList{QStringLiteral("editor.html#12")});
}

// In both the modal and the non-modal editor, the help button is expected to be visible only when
// the model has a help file or a help handler.
TEST_F(EditorDialog, HelpIsOfferedOnlyWithAFileOrAHandler) {
    const struct {
        const char *Name;
        QString File;
        TNotifyEvent Handler;
        bool Offered;
    } Cases[] = {
        {"neither", {}, {}, false},
        {"file", QStringLiteral("editor.html"), {}, true},
        {"handler", {}, [](TObject *) {}, true},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Model.SetHelpFileName(Case.File);
        Model.SetOnSEHelpClick(Case.Handler);
        // Starts at the opposite of the expected value, so the check fails if the lambda never
        // ran.
        bool Shown = !Case.Offered;
        WhenModal([&](T_dlgDataModelEditor *Dialog) {
            Shown = Control<QWidget>(Dialog, "sbHelp")->isVisible();
            Click(Dialog, "btCancel");
        });
        ShowModalDataModelEditor(&Model);
        EXPECT_EQ(Shown, Case.Offered);
        ShowDataModelEditor(&Model);
        EXPECT_EQ(Control<QWidget>(DataModelEditor(), "sbHelp")->isVisible(), Case.Offered);
        DataModelEditor()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace

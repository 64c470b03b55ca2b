// The editor as a program runs it, through its own buttons, menus and keys: closing with
// unsaved changes, connecting, the file choosers' filters, the paths a user takes on each page.
#include "ydmdlgfixture.h"

#include "modeleditor/YEditLnk.h"
#include "modeleditor/YListPnl.h"
#include "platform/textfile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace zv;

namespace {

// Records the current folder whenever settings arrive.
class TFolderDBInfo : public TMemoryDBInfo {
public:
    // Appends the working directory at the moment the dialog hands settings over, then lets the
    // memory base class fill them, so a test can tell which folder was current during loading.
    void LoadInfo(QStringList &Info) override {
        Folders << QDir::currentPath();
        TMemoryDBInfo::LoadInfo(Info);
    }
    // One entry per LoadInfo call, in call order; RelativeDatabaseNames clears it right before the
    // load it measures.
    QStringList Folders;
};

// A stand-alone editor with its own model, database information answering from memory, and a
// model file of two linked tables, Customers(ID, NAME) and Orders(ID, CUSTOMER_ID, NOTE).
class EditorInUse : public ::testing::Test {
protected:
    // Builds the model in memory only to write it to a file, and keeps its lines as the baseline:
    // each later check "file differs from ModelLines" means a save happened.
    void SetUp() override {
        // Every file of the fixture lives in this folder, so nothing below can run without it.
        ASSERT_TRUE(Dir.isValid());
        Info.Databases = QStringList{QStringLiteral("shop")};
        // Payments is known to the database but left out of the model, which gives the table
        // chooser something new to add.
        Info.TablesOf[QStringLiteral("shop")] = QStringList{"Customers", "Orders", "Payments"};
        Info.FieldsOf[QStringLiteral("Customers")] = QStringList{"ID", "NAME"};
        Info.FieldsOf[QStringLiteral("Orders")] = QStringList{"ID", "CUSTOMER_ID", "NOTE"};
        Info.FieldsOf[QStringLiteral("Payments")] = QStringList{"ID", "AMOUNT"};
        // Small exists only to produce the file; the dialog gets its own model by loading that
        // file through its Load button.
        TYDBStructure Small;
        Small.SetDatabaseInfo(&Info);
        TDSTable *Customers = AddTable(Small, QStringLiteral("Customers"), {12, 10, 150, 120});
        TDSTable *Orders = AddTable(Small, QStringLiteral("Orders"), {300, 10, 150, 120});
        // The one link of the model, Customers.ID to Orders.CUSTOMER_ID, which the link tests
        // reach as Links(0) and LinksRep().Items(0).
        AddLink(Small, Customers, Orders, {"ID"}, {"CUSTOMER_ID"});
        // Three data fields with their types: NAME a string, ID an integer, NOTE a blob, the one
        // that OperatorToAllAppropriateFields expects to be passed over.
        for (const auto &[Name, Type, Table] :
             {std::tuple{"NAME", ftString, Customers}, std::tuple{"ID", ftInteger, Orders},
              std::tuple{"NOTE", ftBlob, Orders}})
            Small.Fields()
                ->Items(Small.AddField(yfkData, QLatin1String(Name), QLatin1String(Name), Table))
                ->SetFieldType(Type);
        Small.SaveToStrings(ModelLines);
        SaveTextLines(ModelFile(), ModelLines);

        Dialog.SetRegKeyPath(QString());
        Dialog.SetSeparateApp(true);
        // No model is passed, so Model() below is the dialog's own, replaced by each load.
        Dialog.Init(nullptr);
        // Database questions such as tables, fields and connection state are answered from Info,
        // which the tests change while the dialog runs.
        Dialog.SetInternalDbInfo(&Info);
        // A fixed size keeps layout-dependent checks repeatable: splitter widths, the name box
        // size and the saved pictures.
        Dialog.resize(900, 600);
    }

    QString ModelFile() const { return Dir.filePath(QStringLiteral("small.dbs")); }
    // Dereferences without a check; valid once Init has run in SetUp.
    TYCustomDBStructure &Model() const { return *Dialog.Model(); }
    // The scripted services answer the open chooser with File, so the load runs through the same
    // button path a user takes.
    void Load(const QString &File) {
        UI.OpenName = File;
        Click(&Dialog, "sbLoad");
    }
    // Shows the window before loading so the load happens on a visible editor; callers assert the
    // result because key, mouse and picture checks need a mapped window.
    bool ShowLoaded() {
        Dialog.show();
        Load(ModelFile());
        return QTest::qWaitForWindowExposed(&Dialog);
    }
    // Row texts of the field list in the Box-th table box on the design surface; after a load, box
    // 0 holds Customers and box 1 Orders.
    QStringList BoxLines(int Box) const {
        return RowTexts(Dialog.DesignPanel()->TablesRep().Items(Box)->FieldsLB());
    }
    // setCurrentRow emits only the current-change signals, so itemClicked is emitted by hand to
    // reach the handler a mouse click would.
    void SelectRow(const char *List, int Row) const {
        auto *Widget = Control<QListWidget>(&Dialog, List);
        Widget->setCurrentRow(Row);
        emit Widget->itemClicked(Widget->item(Row));
    }

    // Members are built in this order and destroyed in reverse, so the dialog goes first while the
    // services, the folder and Info it points to still exist.
    TScriptedUIServices UI;
    QTemporaryDir Dir;
    TFolderDBInfo Info;
    QStringList ModelLines;
    T_dlgDataModelEditor Dialog;
};

// The first half shows that an unchanged model closes without any question.
TEST_F(EditorInUse, CloseAsksToSaveOnlyWhenTheModelChanged) {
    const QString Question = QStringLiteral("The data model has been changed. Save the changes?");
    ASSERT_TRUE(ShowLoaded());
    Dialog.close();
    EXPECT_TRUE(UI.Asked.isEmpty());
    EXPECT_FALSE(Dialog.isVisible());

    // Three edits of different kinds; each must mark the model changed on its own.
    const struct {
        const char *Name;
        std::function<void(T_dlgDataModelEditor &)> Change;
    } Changes[] = {
        {"a new operator", [](T_dlgDataModelEditor &D) { Click(&D, "sbAddOperator"); }},
        {"a moved box",
         [](T_dlgDataModelEditor &D) {
             // Ctrl+Right with the key going to the Customers box's field list is the keyboard way
             // of moving that box.
             QTest::keyClick(D.DesignPanel()->TablesRep().Items(0)->FieldsLB(), Qt::Key_Right,
                             Qt::ControlModifier);
         }},
        {"a new condition", [](T_dlgDataModelEditor &D) { Click(&D, "sbAddCondition"); }},
    };
    // For each answer to the save question: whether the window stays open and whether the file on
    // disk changed.
    const struct {
        TSaveChangesAnswer Answer;
        bool Open;
        bool Saved;
    } Answers[] = {{scaCancel, true, false}, {scaDiscard, false, false}, {scaSave, false, true}};
    // Three changes times three answers gives nine rounds, each starting from a freshly written
    // file.
    for (const auto &Change : Changes)
        for (const auto &Answer : Answers) {
            SCOPED_TRACE(Change.Name);
            SCOPED_TRACE(Answer.Answer);
            // Rewrites the baseline, because a round answered with Save leaves a changed file that
            // would make the next round look saved.
            SaveTextLines(ModelFile(), ModelLines);
            ASSERT_TRUE(ShowLoaded());
            Change.Change(Dialog);
            // Only the question asked by the close itself is counted, not anything the load or the
            // change asked.
            UI.Asked.clear();
            UI.SaveAnswer = Answer.Answer;
            // The save chooser is answered with the model file, so a Save answer overwrites the
            // file the comparison reads.
            UI.SaveName = ModelFile();
            Click(&Dialog, "btClose");
            EXPECT_EQ(UI.Asked, QStringList{Question});
            EXPECT_EQ(Dialog.isVisible(), Answer.Open);
            // The added operator, moved box or condition always changes the written lines, so a
            // difference from the baseline means exactly that Save ran.
            EXPECT_EQ(LoadTextLines(ModelFile()) != ModelLines, Answer.Saved);
            // After Cancel the window is still open; hiding it lets the next ShowLoaded start from
            // a hidden window in every round.
            Dialog.hide();
        }
    // Saving asked for and cancelled in the file chooser keeps the window open.
    ASSERT_TRUE(ShowLoaded());
    Click(&Dialog, "sbAddOperator");
    UI.SaveAnswer = scaSave;
    UI.SaveName.clear();
    // The window's own close, not the Close button, must take the same question path.
    Dialog.close();
    EXPECT_TRUE(Dialog.isVisible());
}

// Whatever replaces the model asks first, as closing does, and only when it changed.
TEST_F(EditorInUse, LoadAndClearAskBeforeDroppingEdits) {
    const QString Question = QStringLiteral("The data model has been changed. Save the changes?");
    const QString Other = Dir.filePath(QStringLiteral("other.dbs"));
    // A file with only its main section: loading it leaves no tables, which is what TableCount()
    // == 0 marks as "replaced" below.
    SaveTextLines(Other, QStringList{"[Main]", "Version=3.6"});
    // Clearing first asks its own confirmation and only then the save question; loading asks just
    // the save question.
    const struct {
        const char *Name;
        std::function<void()> Replace;
        QStringList Asked;
    } Actions[] = {
        {"load", [&] { Load(Other); }, {Question}},
        {"clear", [&] { Click(&Dialog, "sbClear"); }, {"Clear Structure?", Question}},
    };
    // For each answer: whether the model was replaced and whether the old one was written to its
    // file.
    const struct {
        TSaveChangesAnswer Answer;
        bool Replaced;
        bool Saved;
    } Answers[] = {{scaCancel, false, false}, {scaDiscard, true, false}, {scaSave, true, true}};
    for (const auto &Action : Actions)
        for (const auto &Answer : Answers) {
            SCOPED_TRACE(Action.Name);
            SCOPED_TRACE(Answer.Answer);
            SaveTextLines(ModelFile(), ModelLines);
            // A cleared model is no saved one: the previous round's is dropped.
            UI.SaveAnswer = scaDiscard;
            // Any save question left from the previous round's cleared or edited model is answered
            // Discard here, so this load always goes through.
            Load(ModelFile());
            UI.Asked.clear();
            Action.Replace();
            // Unedited, the model is replaced without the save question; clearing still asks its
            // own confirmation.
            EXPECT_TRUE(UI.Asked.isEmpty() || UI.Asked == QStringList{"Clear Structure?"});
            EXPECT_EQ(Model().TableCount(), 0) << "replaced without edits";

            Load(ModelFile());
            Click(&Dialog, "sbAddOperator");
            // Remembered so that an untouched model can be told from a replaced one below.
            const int Operators = Model().OperatCount();
            UI.Asked.clear();
            UI.SaveAnswer = Answer.Answer;
            UI.SaveName = ModelFile();
            Action.Replace();
            EXPECT_EQ(UI.Asked, Action.Asked);
            // Cancel keeps the two loaded tables; Discard and Save both end with the empty model
            // of other.dbs or the cleared one.
            EXPECT_EQ(Model().TableCount() == 0, Answer.Replaced);
            EXPECT_EQ(Model().OperatCount() == Operators, !Answer.Replaced);
            EXPECT_EQ(LoadTextLines(ModelFile()) != ModelLines, Answer.Saved);
        }
}

// The question as the user sees it, over the editor.
TEST_F(EditorInUse, PictureOfLoadAskingAboutUnsavedEdits) {
    ASSERT_TRUE(ShowLoaded());
    Click(&Dialog, "sbAddOperator");
    // The real question box, closed with Cancel once it is pictured.
    struct TRealQuestion : TScriptedUIServices {
        TSaveChangesAnswer AskSaveChanges(const QString &Caption, const QString &Text) override {
            Asked << Text;
            PictureTheNextBox(Editor, QStringLiteral("editor-load-asks.png"), QMessageBox::Cancel,
                              Saved);
            // The base TUIServices call shows the real question, which PictureTheNextBox closes
            // with Cancel after taking the picture.
            return TUIServices::AskSaveChanges(Caption, Text);
        }
        QWidget *Editor = nullptr;
        // Handed to PictureTheNextBox by reference; the test expects it true, meaning the picture
        // was written.
        bool Saved = false;
    } Real;
    Real.Editor = &Dialog;
    Real.OpenName = ModelFile();
    Click(&Dialog, "sbLoad");
    EXPECT_EQ(Real.Asked,
              QStringList{QStringLiteral("The data model has been changed. Save the changes?")});
    EXPECT_TRUE(Real.Saved);
    // Cancel kept the edited model: still changed and still showing both table boxes.
    EXPECT_TRUE(Dialog.Modified());
    EXPECT_EQ(Dialog.DesignPanel()->TablesRep().Count(), 2);
}

// No reader reads the XML form back: saving it leaves the model unsaved, and says so.
TEST_F(EditorInUse, AnXmlSaveIsAnExport) {
    ASSERT_TRUE(ShowLoaded());
    Click(&Dialog, "sbAddOperator");
    // The chosen filter, not the file name, selects the XML form.
    UI.SaveFilter = QStringLiteral("Data model (.xml) (*.xml)");
    UI.SaveName = Dir.filePath(QStringLiteral("export.xml"));
    Click(&Dialog, "sbSave");
    EXPECT_TRUE(QFile::exists(UI.SaveName));
    // Exactly one message, and it must call the save an export.
    ASSERT_EQ(UI.Messages.size(), 1);
    EXPECT_TRUE(UI.Messages[0].contains(QStringLiteral("export"))) << UI.Messages[0].toStdString();
    // The XML file exists, yet the model still counts as changed, so closing asks again.
    EXPECT_TRUE(Dialog.Modified());
    UI.SaveAnswer = scaCancel;
    Dialog.close();
    EXPECT_EQ(UI.Asked,
              QStringList{QStringLiteral("The data model has been changed. Save the changes?")});
    EXPECT_TRUE(Dialog.isVisible());
    // Saved as ".dbs", it is saved.
    UI.SaveFilter.clear();
    UI.SaveName = ModelFile();
    Click(&Dialog, "sbSave");
    EXPECT_FALSE(Dialog.Modified());
}

TEST_F(EditorInUse, ConnectShowsTheDatabaseAndAFailedConnectionSaysWhy) {
    // Starts unconnected with a connect handler that does nothing, so the connection attempt made
    // during the load fails and says why.
    Info.IsConnected = false;
    Dialog.SetOnConnect([](TObject *) {});
    ASSERT_TRUE(ShowLoaded());
    EXPECT_EQ(UI.Messages, QStringList{QStringLiteral(
                               "Could not connect to the database.\nNo database is chosen.")});
    // An unconnected table box shows a single placeholder row instead of its fields.
    EXPECT_EQ(BoxLines(0), QStringList{QStringLiteral("<Not connected>")});

    // The Connect button goes through this handler, which makes Info report a connection.
    Dialog.SetOnConnectClick([&](TObject *) { Info.IsConnected = true; });
    Click(&Dialog, "sbConnect");
    EXPECT_EQ(BoxLines(0), (QStringList{"ID", "NAME"}));
    EXPECT_EQ(BoxLines(1), (QStringList{"ID", "CUSTOMER_ID", "NOTE"}));
    // The line ends at the linked rows, not at the boxes' tops.
    const TLinkRep *Line = Dialog.DesignPanel()->LinksRep().Items(0);
    const TTableRep *Orders = Dialog.DesignPanel()->TablesRep().Items(1);
    // The end of the line at Orders lies more than 10 pixels below the box's top, at the
    // CUSTOMER_ID row rather than the title.
    EXPECT_GT(Line->LinkNodes2().LinkNodes(0).Y, Orders->y() + 10);
    // A successful connection adds no message to the one from the load.
    EXPECT_EQ(UI.Messages.size(), 1);
    // A disconnect shows it as well.
    Dialog.SetOnDisconnect([&](TObject *) { Info.IsConnected = false; });
    EXPECT_TRUE(Dialog.DoDisconnect());
    EXPECT_EQ(BoxLines(0), QStringList{QStringLiteral("<Not connected>")});
    // Connected again, so the next failure can only come from the thrown exception, not from the
    // missing database.
    Info.IsConnected = true;

    // The exception's text becomes the second line of the error, after the fixed first line.
    Dialog.SetOnConnect([](TObject *) { throw Exception(QStringLiteral("no server")); });
    Click(&Dialog, "sbConnect");
    EXPECT_EQ(UI.Messages.last(), QStringLiteral("Could not connect to the database.\nno server"));
}

TEST_F(EditorInUse, RelativeDatabaseNamesAreTheModelFilesNeighbours) {
    ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("models")));
    const QString Folder = Dir.filePath(QStringLiteral("models"));
    // A model whose database name is relative to nothing but its own folder.
    SaveTextLines(Folder + QStringLiteral("/withdb.dbs"),
                  ModelLines + QStringList{"[DBSpecInfo]", "Database=shop.db"});
    QStringList ConnectedIn;
    // Records the working directory at the moment the dialog connects.
    Dialog.SetOnConnect([&](TObject *) { ConnectedIn << QDir::currentPath(); });
    const QString Before = QDir::currentPath();
    Info.Folders.clear();
    Load(Folder + QStringLiteral("/withdb.dbs"));
    // Both the settings and the connection see the model's folder as current, so a relative name
    // resolves beside the model file.
    EXPECT_EQ(Info.Folders, QStringList{Folder});
    EXPECT_EQ(ConnectedIn, QStringList{Folder});
    // The working directory is put back once loading ends.
    EXPECT_EQ(QDir::currentPath(), Before);
}

TEST_F(EditorInUse, TheSaveChoosersFilterDecidesTheForm) {
    Load(ModelFile());
    const struct {
        QString Filter;
        QString Name;
        QString Written;
        // Whether the written file starts with '<', the mark of the XML form.
        bool Xml;
    } Cases[] = {
        {QStringLiteral("Data model (.xml) (*.xml)"), QStringLiteral("a"), QStringLiteral("a.xml"),
         true},
        {QStringLiteral("Data Structure format (.dbs) (*.dbs)"), QStringLiteral("b"),
         QStringLiteral("b.dbs"), false},
    };
    for (const auto &Case : Cases) {
        UI.SaveFilter = Case.Filter;
        UI.SaveName = Dir.filePath(Case.Name);
        Click(&Dialog, "sbSave");
        ASSERT_TRUE(QFile::exists(Dir.filePath(Case.Written))) << Case.Written.toStdString();
        EXPECT_EQ(LoadTextFile(Dir.filePath(Case.Written)).startsWith(u'<'), Case.Xml);
    }
    // The first chooser, the open chooser of the load above, offers only the .dbs form; the save
    // chooser offers .dbs first and XML second.
    EXPECT_EQ(UI.Filters.first(), QStringLiteral("Data Structure format (.dbs) (*.dbs)"));
    EXPECT_EQ(UI.Filters.last(),
              QStringLiteral("Data Structure format (.dbs) (*.dbs);;Data model (.xml) (*.xml)"));
}

TEST_F(EditorInUse, CtrlEAddsAnEntityAsTheMenuShows) {
    ASSERT_TRUE(ShowLoaded());
    // Page 1 is the entities page holding tvEntities.
    Control<QTabWidget>(&Dialog, "pcMain")->setCurrentIndex(1);
    auto *Tree = Control<QTreeWidget>(&Dialog, "tvEntities");
    Tree->setFocus();
    // Keyboard shortcuts only fire in the active window, so the key presses below wait for
    // activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Dialog));
    const int Groups = Model().FieldGroups()->Count();
    QTest::keyClick(Tree, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(Model().FieldGroups()->Count(), Groups + 1);
    // The tree's own Ctrl+G still adds one, once.
    QTest::keyClick(Tree, Qt::Key_G, Qt::ControlModifier);
    // Ctrl+G adds exactly one group, not one from the tree and another from the menu.
    EXPECT_EQ(Model().FieldGroups()->Count(), Groups + 2);
}

TEST_F(EditorInUse, TheConditionsListFollowsTheDisplayFormat) {
    Load(ModelFile());
    auto *List = Control<QListWidget>(&Dialog, "lbConditions");
    auto *Format = Control<QLineEdit>(&Dialog, "edDisplayFormat");
    const QStringList Formats{"Price over @", "Name starts with @"};
    for (const QString &Text : Formats) {
        Click(&Dialog, "sbAddCondition");
        Format->clear();
        QTest::keyClicks(Format, Text);
        // Typing does not end the edit, so editingFinished is emitted by hand to write the format
        // into the condition.
        emit Format->editingFinished();
    }
    ASSERT_EQ(List->count(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(List->item(i)->text(), Model().Conditions()->Items(i)->Caption());
        // chopped(2) drops the trailing " @": "Price over @" gives "Price over", which the caption
        // must start with.
        EXPECT_TRUE(List->item(i)->text().startsWith(Formats[i].chopped(2))) << i;
    }
}

TEST_F(EditorInUse, ThePropertyPanesShareOneWidth) {
    ASSERT_TRUE(ShowLoaded());
    QList<int> Widths;
    const char *Splitters[] = {"tsEntities", "tsOperators", "tsConditions"};
    // Pages 1 to 3 are entities, operators and conditions, matching the order of Splitters.
    for (int Page = 1; Page <= 3; ++Page) {
        Control<QTabWidget>(&Dialog, "pcMain")->setCurrentIndex(Page);
        // Lets the newly shown page lay out before its splitter sizes are read.
        QCoreApplication::processEvents();
        // The last pane of each splitter is the property pane.
        Widths << Control<QSplitter>(&Dialog, Splitters[Page - 1])->sizes().last();
    }
    // Every page's pane must equal the first page's width.
    EXPECT_EQ(Widths, QList<int>(3, Widths.first()));
    // The entity name box shows whole.
    Control<QTabWidget>(&Dialog, "pcMain")->setCurrentIndex(1);
    Click(&Dialog, "sbAddEntity");
    QCoreApplication::processEvents();
    auto *Name = Control<QLineEdit>(&Dialog, "edEntName");
    EXPECT_TRUE(Dialog.grab().save(PicturePath(QStringLiteral("editor-entities-group.png"))));
    // Both width and height at least the size hint, so the text is not cut.
    EXPECT_GE(Name->width(), Name->sizeHint().width());
    EXPECT_GE(Name->height(), Name->sizeHint().height());
}

// ---- the paths of each page, through the page's own buttons ----

TEST_F(EditorInUse, ClearEmptiesTheModelAfterAsking) {
    Load(ModelFile());
    Click(&Dialog, "sbClear");
    // Only the clear confirmation is asked; the model was unchanged, so no save question follows.
    EXPECT_EQ(UI.Asked, QStringList{QStringLiteral("Clear Structure?")});
    // Model, design surface, table combo and entity tree must all be emptied together.
    EXPECT_EQ(Model().TableCount(), 0);
    EXPECT_EQ(Model().LinkCount(), 0);
    EXPECT_EQ(Dialog.DesignPanel()->TablesRep().Count(), 0);
    EXPECT_EQ(Control<QComboBox>(&Dialog, "cbTablesList")->count(), 0);
    EXPECT_EQ(Control<QTreeWidget>(&Dialog, "tvEntities")->topLevelItemCount(), 0);
}

TEST_F(EditorInUse, AddTableThroughTheTableChooser) {
    Load(ModelFile());
    // The handler runs on the next modal TdlgListPnl while its exec is under way, as a user would
    // work it.
    WhenModal<TdlgListPnl>([](TdlgListPnl *Chooser) {
        Chooser->cbGroups()->setCurrentText(QStringLiteral("shop"));
        // Fills the list for the chosen database before it is searched for Payments.
        Chooser->DatabaseChanged();
        const QList<QListWidgetItem *> Found =
            Chooser->lbList()->findItems(QStringLiteral("Payments"), Qt::MatchExactly);
        // On failure the message lists the rows that were offered.
        ASSERT_EQ(Found.size(), 1) << RowTexts(Chooser->lbList()).join(u',').toStdString();
        // Only Payments stays selected, so exactly one table is added.
        Chooser->lbList()->clearSelection();
        Found[0]->setSelected(true);
        // With automatic fields the new table brings its fields and an entity of the same name.
        Chooser->chbAutoAddFields()->setChecked(true);
        Chooser->OK()->click();
    });
    Click(&Dialog, "sbAddTable");
    // Appended after Customers and Orders, at index 2.
    ASSERT_EQ(Model().TableCount(), 3);
    EXPECT_EQ(Model().Tables()->Items(2)->TableName(), QStringLiteral("Payments"));
    EXPECT_EQ(Dialog.DesignPanel()->TablesRep().Count(), 3);
    EXPECT_EQ(BoxLines(2), (QStringList{"ID", "AMOUNT"}));
    const TDSFieldGroup *Group = Model().FieldGroups()->FindByName(QStringLiteral("Payments"));
    ASSERT_NE(Group, nullptr);
    EXPECT_EQ(Group->Count(), 2);
    EXPECT_EQ(Control<QComboBox>(&Dialog, "cbTablesList")->count(), 3);
}

TEST_F(EditorInUse, OperatorToAllAppropriateFieldsAndTheDefaultOperators) {
    Load(ModelFile());
    Click(&Dialog, "sbAddOperator");
    // The operator just added is the current one, which the next button gives to fields.
    TDSOperator *New = Dialog.CurOp();
    ASSERT_NE(New, nullptr);
    Click(&Dialog, "sbAddOperatorToAllFields");
    // The fields of the common types get it; the blob does not.
    for (const char *Name : {"NAME", "ID", "NOTE"}) {
        const TDSField *Field = Model().FieldByName(fnDisplayName, QLatin1String(Name));
        // NAME is a string and ID an integer, so both get the operator; NOTE, the blob, does not.
        EXPECT_EQ(Field->IndexOfOperator(New) >= 0, QByteArray(Name) != "NOTE") << Name;
    }

    // The model is changed without going through the dialog, so ShowStructure redraws the lists
    // from it.
    Model().ClearOperators();
    Dialog.ShowStructure();
    ASSERT_EQ(Control<QListWidget>(&Dialog, "lbOperators")->count(), 0);
    Click(&Dialog, "sbAddDefOperators");
    EXPECT_GT(Model().OperatCount(), 0);
    // The operators list holds exactly one row per operator of the model.
    EXPECT_EQ(Control<QListWidget>(&Dialog, "lbOperators")->count(), Model().OperatCount());
}

TEST_F(EditorInUse, EditAndDeleteTheLinkFromTheTablesPage) {
    ASSERT_TRUE(ShowLoaded());
    // The edit and delete buttons act on the active link, which a load with one link must provide.
    ASSERT_NE(Dialog.DesignPanel()->ActiveLink(), nullptr);
    WhenModal<TdlgEditLink>([](TdlgEditLink *Editor) {
        // The editor's pairs are emptied and replaced by one pair, NAME <> CUSTOMER_ID.
        Editor->pbClearClick();
        Editor->AddLink(QStringLiteral("NAME"), QStringLiteral("CUSTOMER_ID"),
                        QStringLiteral("<>"));
        // Updates the editor's enabled states for the new pair before OK is clicked.
        Editor->CheckEnabled();
        Editor->bbOK()->click();
    });
    Click(&Dialog, "sbEditLink");
    const TDSLink *Link = Model().Links(0);
    EXPECT_EQ(Link->Fields1(), QStringList{QStringLiteral("NAME")});
    EXPECT_EQ(Link->Operators(), QStringList{QStringLiteral("<>")});
    // The links list shows the edited link under its display name, once.
    EXPECT_EQ(RowTexts(Control<QListWidget>(&Dialog, "lbTableLinks")),
              QStringList{Link->DisplayName()});

    Click(&Dialog, "sbDelLink");
    // The confirmation names both tables of the link.
    EXPECT_EQ(UI.Asked, QStringList{QStringLiteral(
                            "Delete Link between tables \"Customers\" and \"Orders\"?")});
    EXPECT_EQ(Model().LinkCount(), 0);
    EXPECT_EQ(Dialog.DesignPanel()->LinksRep().Count(), 0);
    EXPECT_EQ(Control<QListWidget>(&Dialog, "lbTableLinks")->count(), 0);
}

TEST_F(EditorInUse, DoubleClickOnALineOpensTheLinkEditor) {
    ASSERT_TRUE(ShowLoaded());
    const TLinkRep *Line = Dialog.DesignPanel()->LinksRep().Items(0);
    // The middle of the connecting segment between the two junctions.
    const TLinkNode &From = Line->LinkNodes1().LinkNodes(0);
    const TLinkNode &To = Line->LinkNodes2().LinkNodes(0);
    // Each junction is pushed LinkStub outward on its box's side; the average of the two stub ends
    // is the middle. With From at X 162, sign +1, To at X 300, sign -1 and a stub of 10, x is
    // (162+10+300-10)/2 = 231.
    const QPoint Middle((From.X + LinkStub * From.MarginSign + To.X + LinkStub * To.MarginSign) / 2,
                        (From.Y + To.Y) / 2);
    QWidget *Content = Dialog.DesignPanel()->DesignArea()->Content();
    // The pointer arrives at the point before the double click, as a real mouse would.
    SendMouse(Content, QEvent::MouseMove, Middle);
    QStringList Edited;
    WhenModal<TdlgEditLink>([&](TdlgEditLink *Editor) {
        Edited << Editor->windowTitle();
        Editor->bbCancel()->click();
    });
    SendMouse(Content, QEvent::MouseButtonDblClick, Middle, Qt::LeftButton, Qt::LeftButton);
    // Exactly one link editor opened; cancelling it leaves the one link in place.
    EXPECT_EQ(Edited.size(), 1);
    EXPECT_EQ(Model().LinkCount(), 1);
}

} // namespace

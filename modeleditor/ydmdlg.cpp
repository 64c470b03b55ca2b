/*
 * The data model editor's dialog: the tool bar and page set-up, binding to a model, the model-wide
 * commands (load, save, clear, connect, help), and the entry points that open it modally on a copy
 * or non-modally on a model itself. The dialog holds one model pointer and, for each page,
 * pointers to the current objects. It listens to the model's ObjectRemoving and destroyed signals
 * so those pointers are dropped before they dangle. Controls are written back with SaveAll before
 * any step that reads, replaces or compares the model. A text snapshot taken at each load or save
 * tells whether unsaved edits exist.
 */
#include "modeleditor/ydmdlg.h"

#include "datamodel/DMXmlFormat.h"
#include "modeleditor/YListPnl_names.h"
#include "modeleditor/ydmdlg_parts.h"
#include "modeleditor/ydmdlg_rules.h"
#include "modeleditor/ydmdlg_tree.h"
#include "platform/textfile.h"
#include "platform/uiservices.h"
#include "utility/YStrings.h"
#include "utility/YUtils.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zv {

namespace {

// One slot for the non-modal editor; the QPointer turns null by itself when the dialog is deleted,
// so an editor deleted on close is not reused.
QPointer<T_dlgDataModelEditor> &NonModalEditor() {
    static QPointer<T_dlgDataModelEditor> Editor;
    return Editor;
}

// The editor answers the model's EditStructure from the moment the library is loaded.
const bool EditorRegistered = (SetEditStructureHook(&ShowModalDataModelEditor), true);

constexpr quint32 HelpContextCommand = 1;
// Floor for the property panes' shared width; SetPaneWidths raises it further to the widest pane's
// minimum.
constexpr int MinPaneWidth = 400;

// Makes Folder the process's current folder for its lifetime; an empty Folder changes nothing.
class TCurrentFolder {
public:
    // FPrevious is set before this body runs, because members are initialised first, so it holds
    // the folder before the change. FSaved is set only when the change succeeded, and only then
    // does the destructor go back.
    explicit TCurrentFolder(const QString &Folder) {
        if (!Folder.isEmpty() && QDir::setCurrent(Folder))
            FSaved = FPrevious;
    }
    ~TCurrentFolder() {
        if (!FSaved.isEmpty())
            QDir::setCurrent(FSaved);
    }
    // Not copyable: a copy would restore the folder a second time.
    TCurrentFolder(const TCurrentFolder &) = delete;
    TCurrentFolder &operator=(const TCurrentFolder &) = delete;

private:
    const QString FPrevious = QDir::currentPath();
    QString FSaved;
};

} // namespace

// A flat tool button that never takes the focus, added to Parent's layout when Parent has one;
// Parent owns it.
QToolButton *MakeSpeedButton(QWidget *Parent, const char *Name, const QString &Text,
                             const QString &Hint) {
    auto *Button = new QToolButton(Parent);
    Button->setObjectName(QLatin1String(Name));
    Button->setText(Text);
    Button->setToolTip(Hint);
    Button->setAutoRaise(true);
    Button->setFocusPolicy(Qt::NoFocus);
    if (Parent->layout())
        Parent->layout()->addWidget(Button);
    return Button;
}

// A tight horizontal row, with no margins and 1 pixel spacing, for grouping tool buttons.
QWidget *MakePanel(QWidget *Parent, const char *Name) {
    auto *Panel = new QWidget(Parent);
    Panel->setObjectName(QLatin1String(Name));
    auto *Layout = new QHBoxLayout(Panel);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(1);
    return Panel;
}

// Radio buttons in Columns columns, filled top to bottom; each button's id in Group is its index
// in Items. Rows is the rounded-up quotient: 5 items in 2 columns give 3 rows, items 0 to 2 in
// column 0 and 3 to 4 in column 1. Group is an out parameter, owned by the box; empty Items give 0
// rows and no buttons.
QGroupBox *MakeRadioGroup(QWidget *Parent, const char *Name, const QString &Caption,
                          const QStringList &Items, int Columns, QButtonGroup *&Group) {
    auto *Box = new QGroupBox(Caption, Parent);
    Box->setObjectName(QLatin1String(Name));
    auto *Grid = new QGridLayout(Box);
    Group = new QButtonGroup(Box);
    const int Rows = (static_cast<int>(Items.size()) + Columns - 1) / Columns;
    for (int i = 0; i < Items.size(); ++i) {
        auto *Button = new QRadioButton(Items[i], Box);
        Group->addButton(Button, i);
        Grid->addWidget(Button, i % Rows, i / Rows);
    }
    return Box;
}

// The object stored on a line by AddObjectLine; nullptr for a row with no item or with no stored
// pointer.
TObject *ObjectAt(const QListWidget *List, int Row) {
    const QListWidgetItem *Item = List->item(Row);
    return Item ? reinterpret_cast<TObject *>(Item->data(Qt::UserRole).value<quintptr>()) : nullptr;
}

// Linear search by pointer; -1 when no line holds Object.
int RowOfObject(const QListWidget *List, const TObject *Object) {
    for (int Row = 0; Row < List->count(); ++Row)
        if (ObjectAt(List, Row) == Object)
            return Row;
    return -1;
}

// Stores the pointer itself as an integer in UserRole; the list does not own Object.
void AddObjectLine(QListWidget *List, const QString &Text, TObject *Object) {
    auto *Item = new QListWidgetItem(Text, List);
    Item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(Object)));
}

// pnlPageTools exists before BuildToolbar because the tool bar puts it into its layout. The tab
// signal is connected only after all pages are built, so adding them runs no PageChanged.
// SetPaneWidths comes last because it reads the three splitters.
T_dlgDataModelEditor::T_dlgDataModelEditor(QWidget *AParent) : QDialog(AParent) {
    Q_UNUSED(EditorRegistered);
    setObjectName(QStringLiteral("_dlgDataModelEditor"));
    setWindowTitle(QStringLiteral("Data Model Editor"));
    resize(579, 420);
    setSizeGripEnabled(true);
    auto *Main = new QVBoxLayout(this);
    Main->setContentsMargins(2, 2, 2, 2);
    pnlToolbar = MakePanel(this, "pnlToolbar");
    Main->addWidget(pnlToolbar);
    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    Main->addWidget(pcMain, 1);
    pnlPageTools = new QStackedWidget(pnlToolbar);
    pnlPageTools->setObjectName(QStringLiteral("pnlPageTools"));
    BuildToolbar();
    BuildTablesPage();
    BuildEntitiesPage();
    BuildOperatorsPage();
    BuildConditionsPage();
    connect(pcMain, &QTabWidget::currentChanged, this,
            [this](int Index) { Guarded([&] { PageChanged(Index); }); });
    ResetCurrentObjects();
    // The open dialog starts with the default filter; SaveModel builds its own with
    // ModelFileFilter(true).
    FOpenFilter = ModelFileFilter(false);
    SetPaneWidths(0);
}

void T_dlgDataModelEditor::SetPaneWidths(int Width) {
    // One width for the three property panes, enough for the widest (parts of the panes are
    // hidden until something is shown); the lists take what the window gains or loses.
    const std::initializer_list<QSplitter *> Splitters{splEntities, splOperators, splConditions};
    // Example: Width 0 becomes 400; pane hints of 350, 450 and 420 then raise it to 450.
    Width = std::max(Width, MinPaneWidth);
    for (QSplitter *Splitter : Splitters)
        Width = std::max(Width, Splitter->widget(1)->minimumSizeHint().width());
    for (QSplitter *Splitter : Splitters) {
        // Stretch 0 on the pane: resizing the window changes only the list side.
        Splitter->setStretchFactor(1, 0);
        // Total leaves at least 200 pixels for the list while the splitter is not yet laid out: a
        // 579-wide splitter with Width 450 gets Total 650 and sizes {200, 450}.
        const int Total = std::max(Splitter->width(), Width + 200);
        Splitter->setSizes({Total - Width, Width});
    }
}

T_dlgDataModelEditor::~T_dlgDataModelEditor() {
    // An edit with the focus ends its editing while the base class destroys it.
    for (QLineEdit *Edit : findChildren<QLineEdit *>())
        Edit->disconnect(this);
    // The model may outlive the dialog; its signals must no longer reach it.
    disconnect(FRemovingConnection);
    disconnect(FDestroyedConnection);
    // The surface goes first: it must not outlive the model the dialog may own.
    delete FDesignPanel;
    FDesignPanel = nullptr;
}

// Tool bar from left to right: load and save, clear, connect, the page tools (taking the spare
// width), then OK, Cancel, Close and Help. Close and Help start hidden; SetSeparateApp, setVisible
// and UpdateHelpButton decide them later.
void T_dlgDataModelEditor::BuildToolbar() {
    auto *Common = MakePanel(pnlToolbar, "pnlCommonTools");
    pnlOpenSave = MakePanel(Common, "pnlOpenSave");
    Common->layout()->addWidget(pnlOpenSave);
    sbLoad = MakeSpeedButton(pnlOpenSave, "sbLoad", QStringLiteral("Load"),
                             QStringLiteral("Load data model..."));
    sbSave = MakeSpeedButton(pnlOpenSave, "sbSave", QStringLiteral("Save"),
                             QStringLiteral("Save data model..."));
    auto *DMControl = MakePanel(Common, "pnlDMControl");
    Common->layout()->addWidget(DMControl);
    sbClear = MakeSpeedButton(DMControl, "sbClear", QStringLiteral("Clear"),
                              QStringLiteral("Clear data model"));
    auto *Connection = MakePanel(Common, "pnlDBConnection");
    Common->layout()->addWidget(Connection);
    sbConnect = MakeSpeedButton(Connection, "sbConnect", QStringLiteral("Connect"),
                                QStringLiteral("Connect to database..."));
    pnlToolbar->layout()->addWidget(Common);
    pnlToolbar->layout()->addWidget(pnlPageTools);
    static_cast<QHBoxLayout *>(pnlToolbar->layout())->setStretchFactor(pnlPageTools, 1);
    auto *Close = MakePanel(pnlToolbar, "pnlClose");
    pnlToolbar->layout()->addWidget(Close);
    btOK = MakeSpeedButton(Close, "btOK", QStringLiteral("&OK"), QString());
    btCancel = MakeSpeedButton(Close, "btCancel", QStringLiteral("&Cancel"), QString());
    btClose = MakeSpeedButton(Close, "btClose", QStringLiteral("&Close"), QString());
    sbHelp = MakeSpeedButton(Close, "sbHelp", QStringLiteral("Help"), QStringLiteral("Help"));
    btClose->hide();
    sbHelp->hide();
    BindButton(sbLoad, &T_dlgDataModelEditor::LoadModel);
    BindButton(sbSave, &T_dlgDataModelEditor::SaveModel);
    BindButton(sbClear, &T_dlgDataModelEditor::ClearModel);
    BindButton(sbConnect, &T_dlgDataModelEditor::ConnectClick);
    BindButton(sbHelp, &T_dlgDataModelEditor::HelpClick);
    // OK and Cancel go through done(), which writes the pages back and may refuse to close.
    connect(btOK, &QToolButton::clicked, this, [this] { Guarded([&] { accept(); }); });
    connect(btCancel, &QToolButton::clicked, this, [this] { Guarded([&] { reject(); }); });
    connect(btClose, &QToolButton::clicked, this, [this] { Guarded([&] { close(); }); });
}

void T_dlgDataModelEditor::PageChanged(int Index) {
    // Tools of the page: 1 Entities, 2 Operators, 3 Conditions, any other Tables.
    pnlPageTools->setCurrentIndex(Index >= 1 && Index <= 3 ? Index : 0);
    // Going to Entities with a field selected refills that field's operator list.
    if (Index == 1 && FCurFld)
        FillFieldOperators();
}

// Every page's current-object pointer goes back to none, together with the condition value index
// and the display-format flag. Callers do this before the model's content is replaced, so nothing
// points into it.
void T_dlgDataModelEditor::ResetCurrentObjects() {
    FCurTbl = nullptr;
    FCurFld = nullptr;
    FCurOp = nullptr;
    FCurGrp = nullptr;
    FCurCond = nullptr;
    FCurCondValueIndex = -1;
    FCondDFModified = false;
}

void T_dlgDataModelEditor::Init(TYCustomDBStructure *DBStructure) {
    if (DBStructure) {
        FOwnStructure.reset();
        AdoptModel(DBStructure);
    } else {
        auto Own = std::make_unique<TYCustomDBStructure>();
        // A stand-alone editor's own model stores its database information.
        if (FSeparateApp)
            Own->DMOptions()->SetStoreDBInfo(true);
        // Adopted before the move: assigning FOwnStructure destroys any previous own model only
        // after AdoptModel has cut its destroyed connection, so that deletion does not reach
        // ModelDestroyed.
        AdoptModel(Own.get());
        FOwnStructure = std::move(Own);
    }
    // The freshly bound model is the baseline for Modified.
    MarkUnmodified();
    pcMain->setCurrentIndex(0);
    // Called directly because setCurrentIndex emits nothing when page 0 is already current.
    PageChanged(0);
}

// Only one model is watched at a time: the old model's connections go before the new ones are
// made. Removal is handled directly, destruction through Guarded.
void T_dlgDataModelEditor::AdoptModel(TYCustomDBStructure *Model) {
    disconnect(FRemovingConnection);
    disconnect(FDestroyedConnection);
    FInternalStructure = Model;
    FRemovingConnection = connect(Model, &TYCustomDBStructure::ObjectRemoving, this,
                                  [this](TObject *AObject) { ObjectRemoving(AObject); });
    FDestroyedConnection =
        connect(Model, &QObject::destroyed, this, [this] { Guarded([&] { ModelDestroyed(); }); });
}

void T_dlgDataModelEditor::ObjectRemoving(TObject *AObject) {
    // The object leaves without write-back; the pages are refilled once, later.
    bool Current = true;
    // An object can be at most one kind of current object, so the first match ends the search.
    if (AObject == FCurTbl)
        FCurTbl = nullptr;
    else if (AObject == FCurFld)
        FCurFld = nullptr;
    else if (AObject == FCurOp)
        FCurOp = nullptr;
    else if (AObject == FCurGrp)
        FCurGrp = nullptr;
    else if (AObject == FCurCond) {
        FCurCond = nullptr;
        FCurCondValueIndex = -1;
    } else
        Current = false;
    // Removing an object that is not on show needs no refill.
    if (Current)
        ScheduleRefill();
}

// Coalesces: any number of removals before the event loop runs give one refill. The flag is
// cleared before RefillPages, so a removal during the refill schedules another one.
void T_dlgDataModelEditor::ScheduleRefill() {
    if (FRefillPending)
        return;
    FRefillPending = true;
    QTimer::singleShot(0, this, [this] {
        Guarded([&] {
            FRefillPending = false;
            RefillPages();
        });
    });
}

// Controls are written back first so their edits survive the refill; without a model nothing
// happens.
void T_dlgDataModelEditor::RefillPages() {
    if (!FInternalStructure)
        return;
    SaveAll();
    ShowStructure();
}

QStringList T_dlgDataModelEditor::EditedText() const {
    // The database settings are no edit of the user's, and asking the database information
    // for them may load its library.
    struct TWithoutSettings {
        TDMOptions &Options;
        // Store reads the option when Guard is made, since Options is declared first; the
        // destructor puts it back even when SaveToStrings raises.
        const bool Store = Options.StoreDBInfo();
        ~TWithoutSettings() { Options.SetStoreDBInfo(Store); }
    } Guard{*FInternalStructure->DMOptions()};
    Guard.Options.SetStoreDBInfo(false);
    QStringList Text;
    FInternalStructure->SaveToStrings(Text);
    return Text;
}

void T_dlgDataModelEditor::MarkUnmodified() {
    FSavedText = EditedText();
}

// Compares whole text snapshots, so an edit undone by hand counts as no change; without a model
// nothing is modified.
bool T_dlgDataModelEditor::Modified() const {
    return FInternalStructure && EditedText() != FSavedText;
}

// Only a stand-alone editor that has changes asks the user.
bool T_dlgDataModelEditor::MayDropEdits() {
    if (!FSeparateApp || !Modified())
        return true;
    switch (UIServices().AskSaveChanges(windowTitle(),
                                        QStringLiteral("The data model has been changed. Save "
                                                       "the changes?"))) {
    case scaSave:
        SaveModel();
        // After Save the changes count as kept only if the model now matches its saved text. A
        // cancelled save dialog or an XML export leaves it modified, and the caller stops.
        return !Modified();
    case scaDiscard:
        return true;
    case scaCancel:
        break;
    }
    return false;
}

void T_dlgDataModelEditor::ModelDestroyed() {
    // The model's objects are gone: nothing of it may be touched any more.
    FInternalStructure = nullptr;
    ResetCurrentObjects();
    hide();
    // deleteLater rather than delete: this runs inside the model's destroyed signal.
    deleteLater();
}

// Settings go across directly and the content goes through AStruct's text; Own is the dialog's
// model, not AStruct.
void T_dlgDataModelEditor::LoadStructure(TYCustomDBStructure *AStruct) {
    THourglass Wait;
    TYCustomDBStructure *Own = FInternalStructure;
    Own->SetDatabaseInfo(AStruct->DatabaseInfo());
    Own->SetAutoAddFields(AStruct->AutoAddFields());
    Own->SetDefOperators(AStruct->DefOperators());
    Own->SetExOperators(AStruct->ExOperators());
    Own->SetDMOptions(*AStruct->DMOptions());
    Own->SetSQLFormats(*AStruct->SQLFormats());
    QStringList Text;
    AStruct->SaveToStrings(Text);
    Own->LoadFromStrings(Text);
}

void T_dlgDataModelEditor::SaveStructure(TYCustomDBStructure *AStruct) {
    QStringList Text;
    FInternalStructure->SaveToStrings(Text);
    AStruct->LoadFromStrings(Text);
}

// Order: Tables, Entities, Operators, Conditions. The operator is written only while a line is
// selected; without a model nothing is written.
void T_dlgDataModelEditor::SaveAll() {
    if (!FInternalStructure)
        return;
    SaveTable();
    SaveField();
    if (!lbOperators->selectedItems().isEmpty())
        SaveOperator();
    SaveCondition();
}

void T_dlgDataModelEditor::ShowStructure() {
    FillTablesCombo();
    // The surface is deactivated while its model is swapped in, then activated again.
    FDesignPanel->Deactivate();
    FDesignPanel->SetDBStruct(FInternalStructure);
    FDesignPanel->Activate();
    // The tree and the operator and condition lists are rebuilt, so their current objects are
    // dropped; the table and group pointers stay.
    FCurFld = nullptr;
    FCurOp = nullptr;
    FCurCond = nullptr;
    FCurCondValueIndex = -1;
    FillGroupsCombo();
    {
        // Blocked so that clearing and filling run no selection handlers, which would write
        // controls back.
        QSignalBlocker Block(tvEntities);
        tvEntities->clear();
        FieldsToTreeView(*FInternalStructure, tvEntities, false, false);
        MakeNodesEditable(tvEntities);
    }
    ShowField();
    {
        QSignalBlocker Block(lbOperators);
        lbOperators->clear();
        TObjectStrings<TDSOperator> Names;
        FInternalStructure->GetOperatorNames(Names);
        lbOperators->addItems(Names.Lines());
    }
    // The property panes stay hidden until a line is selected.
    pnlOperatorProps->hide();
    {
        QSignalBlocker Block(lbConditions);
        lbConditions->clear();
        QStringList Captions;
        FInternalStructure->GetConditionCaptions(Captions);
        lbConditions->addItems(Captions);
    }
    pnlCondProps->hide();
    chbRootFirst->setChecked(FInternalStructure->RootFieldsFirst());
    EnableTablesControls();
    EnableOperatorsControls();
    EnableConditionsControls();
    UpdateConnectButton();
    FDesignPanel->InvalidateLinks();
}

// Each list is cleared with its signals blocked; a widget that is neither a combo box nor a tree
// is taken as a QListWidget. The value list held for the value grid is emptied too.
void T_dlgDataModelEditor::ClearPageLists() {
    for (QWidget *List :
         std::initializer_list<QWidget *>{cbTablesList, lbTableLinks, tvEntities, lbOperators,
                                          lbConditions, lbCondValues, lbFldOps}) {
        QSignalBlocker Block(List);
        if (auto *Combo = qobject_cast<QComboBox *>(List))
            Combo->clear();
        else if (auto *Tree = qobject_cast<QTreeWidget *>(List))
            Tree->clear();
        else
            static_cast<QListWidget *>(List)->clear();
    }
    FInternalValues.Clear();
}

// A stand-alone editor offers Close in place of OK and Cancel; setting the same value again does
// nothing.
void T_dlgDataModelEditor::SetSeparateApp(bool Value) {
    if (Value == FSeparateApp)
        return;
    FSeparateApp = Value;
    btClose->setVisible(Value);
    btOK->setVisible(!Value);
    btCancel->setVisible(!Value);
}

TYDBInfo *T_dlgDataModelEditor::InternalDbInfo() const {
    if (!FInternalStructure)
        throw Exception(QStringLiteral("The editor has no data model"));
    return FInternalStructure->DatabaseInfo();
}

void T_dlgDataModelEditor::SetInternalDbInfo(TYDBInfo *Value) {
    if (!FInternalStructure)
        throw Exception(QStringLiteral("The editor has no data model"));
    FInternalStructure->SetDatabaseInfo(Value);
    UpdateConnectButton();
}

// Processed starts true, so a handler that leaves it has supplied Strings; setting it false falls
// back to the file dialog. Without a handler the result is false.
bool T_dlgDataModelEditor::DoLoadModel(QStringList &Strings) {
    bool Processed = true;
    if (!FOnLoadModel)
        return false;
    FOnLoadModel(this, Strings, Processed);
    return Processed;
}

// The same for saving: true means the handler kept Strings itself, and no file is written.
bool T_dlgDataModelEditor::DoSaveModel(QStringList &Strings) {
    bool Processed = true;
    if (!FOnSaveModel)
        return false;
    FOnSaveModel(this, Strings, Processed);
    return Processed;
}

namespace {

// Runs Event with the information window showing Text; the message of what it raised, else
// empty.
QString RunWithInfo(const TNotifyEvent &Event, TObject *Sender, const QString &Text) {
    ShowInfo(Text);
    QString Error;
    try {
        Event(Sender);
    } catch (const std::exception &E) {
        Error = ExceptionMessage(E);
    } catch (...) {
        Error = QStringLiteral("Unknown exception");
    }
    // Reached whatever Event does, since both catches end normally, so the information window is
    // hidden again.
    HideInfo();
    return Error;
}

bool RunExtFormat(const TExtModelFormatIOEvent &Event, TObject *Sender, TYCustomDBStructure *DM,
                  QStringList &Strings) {
    if (!Event)
        return false;
    // Accept starts true: a handler that leaves it has read or written Strings itself; false hands
    // the work back to the editor's own formats.
    bool Accept = true;
    Event(Sender, DM, Strings, Accept);
    return Accept;
}

} // namespace

// True whenever a handler ran, also when it failed; the failure is reported to the user, not
// raised.
bool T_dlgDataModelEditor::DoConnect() {
    if (!FOnConnect)
        return false;
    ReportConnection(RunWithInfo(FOnConnect, this, QStringLiteral("Connecting to database...")));
    return true;
}

// Failures are dropped; the pages are refilled so the boxes show the state after disconnecting.
bool T_dlgDataModelEditor::DoDisconnect() {
    if (!FOnDisconnect)
        return false;
    RunWithInfo(FOnDisconnect, this, QStringLiteral("Disconnecting from database..."));
    RefillPages();
    return true;
}

// Silent after success: no error, and the database information, if there is one, is connected.
// Example: no error, not connected and no stored settings give the first sentence plus No database
// is chosen.
void T_dlgDataModelEditor::ReportConnection(const QString &Error) {
    TYDBInfo *Info = FInternalStructure ? FInternalStructure->DatabaseInfo() : nullptr;
    if (Error.isEmpty() && (!Info || Info->Connected()))
        return;
    QString Text = QStringLiteral("Could not connect to the database.");
    if (!Error.isEmpty()) {
        Text += u'\n' + Error;
    } else {
        QStringList Settings;
        Info->SaveInfo(Settings);
        Text += Settings.isEmpty()
                    ? QStringLiteral("\nNo database is chosen.")
                    : QStringLiteral("\nSettings: ") + Settings.join(QStringLiteral("; "));
    }
    UIServices().ShowMessage(Text);
}

bool T_dlgDataModelEditor::DoExtModelFormatLoad(TYCustomDBStructure *DM, QStringList &Strings) {
    return RunExtFormat(FOnExtModelFormatLoad, this, DM, Strings);
}

bool T_dlgDataModelEditor::DoExtModelFormatSave(TYCustomDBStructure *DM, QStringList &Strings) {
    return RunExtFormat(FOnExtModelFormatSave, this, DM, Strings);
}

void T_dlgDataModelEditor::LoadModel() {
    // Controls first, so MayDropEdits sees their edits.
    SaveAll();
    if (!MayDropEdits())
        return;
    QStringList Strings;
    bool Xml = false;
    QString Folder;
    // A handler's text has no folder: Folder stays empty and the current folder is kept.
    if (!DoLoadModel(Strings)) {
        QString Selected;
        const QString FileName = UIServices().OpenFileName(
            this, QStringLiteral("Load Database Structure"), FDefaultPath, FOpenFilter, &Selected);
        if (FileName.isEmpty())
            return;
        // The file type decides the reader below: XML or the editor's own text.
        Xml = ChosenModelFileType(FOpenFilter, Selected, FileName) == mftXml;
        Folder = QFileInfo(FileName).absolutePath();
        FDefaultPath = Folder;
        Strings = LoadTextLines(FileName);
    }
    // Nothing may point into the content the load replaces.
    ResetCurrentObjects();
    FDesignPanel->Deactivate();
    ClearPageLists();
    // Runs after success and after failure alike, so the pages show what the model holds after the
    // attempt.
    const auto Refill = [this] {
        pcFieldProps->hide();
        pnlGroupProps->hide();
        ShowStructure();
    };
    try {
        // Relative names in the model's database settings are the model file's neighbours.
        const TCurrentFolder InFolder(Folder);
        if (!DoExtModelFormatLoad(FInternalStructure, Strings)) {
            if (Xml)
                LoadDMFromXml(*FInternalStructure, Strings);
            else
                FInternalStructure->LoadFromStrings(Strings);
        }
        // Connecting still happens inside the model's folder, so relative settings resolve there;
        // its failures are reported, not raised.
        DoConnect();
    } catch (...) {
        Refill();
        throw;
    }
    Refill();
    // Only a successful load moves the folder used for relative names.
    FSettingsFolder = Folder;
    // After the refill: boxes placed for tables without a stored place are no user's edit.
    MarkUnmodified();
}

void T_dlgDataModelEditor::SaveModel() {
    QStringList Strings;
    SaveAll();
    const QString Filter = ModelFileFilter(true);
    QString Selected;
    QString FileName = UIServices().SaveFileName(this, QStringLiteral("Save Database structure"),
                                                 FDefaultPath, Filter, &Selected);
    if (FileName.isEmpty())
        return;
    // The type comes from the chosen filter or the name; the suffix is added to match it.
    const TModelFileType Type = ChosenModelFileType(Filter, Selected, FileName);
    FileName = WithModelSuffix(FileName, Type);
    const QString Folder = QFileInfo(FileName).absolutePath();
    // Own: no external-format handler took the text, so the editor writes it itself.
    const bool Own = !DoExtModelFormatSave(FInternalStructure, Strings);
    const bool Exported = Own && Type == mftXml;
    if (Exported)
        SaveDMToXml(*FInternalStructure, Strings);
    else if (Own)
        FInternalStructure->SaveToStrings(Strings);
    if (!DoSaveModel(Strings)) {
        // Only the file written here sits in Folder; a handler keeps the text elsewhere.
        if (Own && !Exported)
            RebaseDatabaseName(
                Strings, FSettingsFolder.isEmpty() ? QDir::currentPath() : FSettingsFolder, Folder);
        SaveTextLines(FileName, Strings);
        FDefaultPath = Folder;
    }
    // No reader of this system reads the XML form: the model is still unsaved.
    if (Exported)
        UIServices().ShowMessage(
            QStringLiteral("The data model was exported as XML. The XML form is an export that "
                           "cannot be loaded again: save it as .dbs to keep it."));
    else
        MarkUnmodified();
}

// Confirmation first, then the write-back and the unsaved-changes check. The surface and the lists
// are emptied before the model, so nothing shows objects that have been removed.
void T_dlgDataModelEditor::ClearModel() {
    if (Ask(QStringLiteral("Clear Structure?")) != idYes)
        return;
    SaveAll();
    if (!MayDropEdits())
        return;
    FDesignPanel->Clear();
    ResetCurrentObjects();
    ClearPageLists();
    FInternalStructure->ClearStructure();
    ShowStructure();
}

void T_dlgDataModelEditor::ConnectClick() {
    // The boxes list the fields of the database now connected, or say that none is: also
    // when the click's handler fails.
    try {
        Fire(FOnConnectClick, this);
    } catch (...) {
        RefillPages();
        throw;
    }
    DoConnect();
    RefillPages();
}

// When both a help file and a handler are set, both are used.
void T_dlgDataModelEditor::HelpClick() {
    if (!FHelpFileName.isEmpty())
        UIServices().ShowHelp(FHelpFileName, HelpContextCommand,
                              static_cast<quint32>(FSEHelpContext));
    Fire(FOnHelpClick, this);
}

void T_dlgDataModelEditor::SetHelpFileName(const QString &Value) {
    FHelpFileName = Value;
    UpdateHelpButton();
}

void T_dlgDataModelEditor::SetOnHelpClick(TNotifyEvent Value) {
    FOnHelpClick = std::move(Value);
    UpdateHelpButton();
}

// Shown when there is a help file or a handler.
void T_dlgDataModelEditor::UpdateHelpButton() {
    sbHelp->setVisible(!FHelpFileName.isEmpty() || FOnHelpClick);
}

// Without a model or its database information the button keeps its visibility.
void T_dlgDataModelEditor::UpdateConnectButton() {
    if (FInternalStructure && FInternalStructure->DatabaseInfo())
        sbConnect->setVisible(static_cast<bool>(FOnConnectClick));
}

QString T_dlgDataModelEditor::SettingsKey() const {
    return ConcPath(FRegKeyPath, QStringLiteral("DataModelEditor"));
}

// False without a key path or a stored key; otherwise true only when a stored form geometry was
// applied.
bool T_dlgDataModelEditor::ReadSettings() {
    if (FRegKeyPath.isEmpty())
        return false;
    TYRegistry Reg;
    if (!Reg.OpenKey(SettingsKey(), false))
        return false;
    // The stored geometry is pulled onto the available screen area when that area is known.
    const QRect Screen = screen() ? screen()->availableGeometry() : QRect();
    const auto Form = ParsePositionText(ReadRegStr(Reg, QStringLiteral("Form"), QString()));
    if (Form)
        setGeometry(Screen.isEmpty() ? *Form : KeepOnScreen(*Form, Screen));
    // The panes are the splitters' second parts; only the stored width applies.
    if (const auto Pane =
            ParsePositionText(ReadRegStr(Reg, QStringLiteral("FieldProps"), QString())))
        SetPaneWidths(Pane->width());
    return Form.has_value();
}

void T_dlgDataModelEditor::FitToDiagram() {
    constexpr int Margin = 16;
    QRect Diagram;
    // The diagram's extent is the union of the table boxes; a null rectangle joined with a box
    // gives the box.
    for (int i = 0; i < FDesignPanel->TablesRep().Count(); ++i)
        Diagram |= FDesignPanel->TablesRep().Items(i)->geometry();
    if (Diagram.isEmpty() || !screen())
        return;
    const QWidget *View = FDesignPanel->DesignArea()->viewport();
    // How much more room the view needs: the last box ending at x 900, a margin of 16 and a
    // 700-wide viewport make the window 216 wider; a dimension that already fits adds 0.
    const QSize Missing(std::max(Diagram.right() + Margin - View->width(), 0),
                        std::max(Diagram.bottom() + Margin - View->height(), 0));
    // Frame size minus client size is the title bar and borders; they are added for KeepOnScreen
    // and taken off again for resize, which sets the client size.
    const QSize Chrome = frameGeometry().size() - size();
    const QRect Frame =
        KeepOnScreen(QRect(pos(), size() + Missing + Chrome), screen()->availableGeometry());
    move(Frame.topLeft());
    resize(Frame.size() - Chrome);
}

// All three panes are written under one value name, matching the single width ReadSettings applies
// to all of them.
void T_dlgDataModelEditor::WriteSettings() {
    if (FRegKeyPath.isEmpty())
        return;
    const QString Key = SettingsKey();
    SaveControlPosReg(this, Key, QStringLiteral("Form"));
    for (QWidget *Pane :
         {static_cast<QWidget *>(gbFieldGroupProps), static_cast<QWidget *>(gbOperatorProps),
          static_cast<QWidget *>(gbCondProps)})
        SaveControlPosReg(Pane, Key, QStringLiteral("FieldProps"));
}

void T_dlgDataModelEditor::setVisible(bool Visible) {
    // Showing: the buttons of the mode, the settings and the pages, before the window appears
    // (a window placed while it appears may keep its first geometry).
    if (Visible && isHidden())
        Guarded([&] {
            btOK->setVisible(FModalMode);
            btCancel->setVisible(FModalMode);
            btClose->setVisible(!FModalMode);
            // A modal editor fits itself to the diagram only when no stored geometry was applied.
            FFitDiagram = !ReadSettings() && FModalMode;
            if (FInternalStructure)
                ShowStructure();
        });
    QDialog::setVisible(Visible);
}

// The boxes and the view have their sizes once the window is laid out for showing.
void T_dlgDataModelEditor::showEvent(QShowEvent *Event) {
    QDialog::showEvent(Event);
    // exchange clears the flag, so the fit runs once for each showing.
    if (std::exchange(FFitDiagram, false))
        Guarded([this] { FitToDiagram(); });
}

void T_dlgDataModelEditor::closeEvent(QCloseEvent *Event) {
    Guarded([&] { QDialog::closeEvent(Event); });
}

void T_dlgDataModelEditor::changeEvent(QEvent *Event) {
    QDialog::changeEvent(Event);
    // The links of an active surface are invalidated when the window gains or loses activation.
    if (Event->type() == QEvent::ActivationChange && FDesignPanel->Active())
        FDesignPanel->InvalidateLinks();
}

void T_dlgDataModelEditor::done(int Result) {
    Guarded([&] {
        // A cancelled modal editor discards its copy: nothing to write, nothing to fail.
        if (!(FModalMode && Result == QDialog::Rejected))
            SaveAll();
        // Unsaved stand-alone changes may stop the close; the settings are written only for a
        // close that goes ahead.
        if (!MayDropEdits())
            return;
        WriteSettings();
        QDialog::done(Result);
    });
}

// Nothing happens for the model already bound. Otherwise the old content is written back and let
// go before Init binds the new model.
void T_dlgDataModelEditor::Rebind(TYCustomDBStructure *Struct) {
    if (Struct != FInternalStructure) {
        SaveAll();
        ResetCurrentObjects();
        FDesignPanel->Deactivate();
        ClearPageLists();
        Init(Struct);
        ShowStructure();
    }
}

void T_dlgDataModelEditor::TakeModelSettings(TYCustomDBStructure *Struct) {
    FDefaultPath = Struct->InitialSEPath();
    FHelpFileName = Struct->HelpFileName();
    FSEHelpContext = Struct->SEHelpContext();
    FOnHelpClick = Struct->OnSEHelpClick();
    UpdateHelpButton();
    FOnLoadModel = Struct->OnLoadModel();
    FOnSaveModel = Struct->OnSaveModel();
    pnlOpenSave->setVisible(Struct->DMEButtons().Contains(dmbOpenSave));
}

// Reuses the open editor when there is one, else makes one that deletes itself on close. Either
// way it runs non-modally with Struct's settings and is brought to the front.
void ShowDataModelEditor(TYCustomDBStructure *Struct) {
    QPointer<T_dlgDataModelEditor> &Editor = NonModalEditor();
    if (Editor) {
        Editor->Rebind(Struct);
    } else {
        Editor = new T_dlgDataModelEditor();
        Editor->setAttribute(Qt::WA_DeleteOnClose);
        Editor->Init(Struct);
    }
    Editor->SetModalMode(false);
    Editor->TakeModelSettings(Struct);
    Editor->show();
    Editor->raise();
    Editor->activateWindow();
}

T_dlgDataModelEditor *DataModelEditor() {
    return NonModalEditor();
}

// The editor owns a model of its own, made by Init(nullptr), and gets Struct's content copied in;
// only OK copies it back. The dialog is deleted on return by the unique_ptr.
bool ShowModalDataModelEditor(TYCustomDBStructure *Struct) {
    const auto Editor = std::make_unique<T_dlgDataModelEditor>();
    Editor->SetModalMode(true);
    Editor->Init(nullptr);
    Editor->TakeModelSettings(Struct);
    Editor->SetOnConnectClick(Struct->OnConnectClick());
    Editor->LoadStructure(Struct);
    if (Editor->exec() != QDialog::Accepted)
        return false;
    Editor->SaveStructure(Struct);
    return true;
}

// The member pointer is captured by value, so one helper serves every command button.
void T_dlgDataModelEditor::BindButton(QToolButton *Button, void (T_dlgDataModelEditor::*Action)()) {
    connect(Button, &QToolButton::clicked, this,
            [this, Action] { Guarded([&] { (this->*Action)(); }); });
}

} // namespace zv

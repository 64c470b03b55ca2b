#pragma once

// The data model editor: a tool bar with the model-wide commands over four pages (Tables with
// the design surface, Entities, Operators, Conditions). It edits a copy of a model modally
// (OK copies back), a model itself non-modally, or serves as a program's main window.
#include "datamodel/ydbstruc.h"
#include "modeleditor/ystdspnl.h"
#include "platform/component.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QStackedWidget;
class QTableWidget;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace zv {

// (Sender, the model, its text, Accept preset to true): reads or writes a model text of the
// application's own format.
using TExtModelFormatIOEvent = std::function<void(TObject *Sender, TYCustomDBStructure *DM,
                                                  QStringList &Strings, bool &Accept)>;

// The table-and-fields chooser and the operators chooser as the Entities page calls them;
// replaceable, so a host or a test can answer without a modal dialog. The operators chooser
// gets the names on offer and returns the chosen ones in list order.
using TAddFieldsRunner = std::function<bool(TYCustomDBStructure *DBStruct, QStringList &Fields,
                                            QString &TableName, const TListPanelOptions &Options)>;
using TChooseOperatorsRunner =
    std::function<bool(QWidget *Parent, const QStringList &Offered, QStringList &Chosen)>;

class ZV_EXPORT T_dlgDataModelEditor : public QDialog, public TObject {
    Q_OBJECT

public:
    explicit T_dlgDataModelEditor(QWidget *AParent = nullptr);
    ~T_dlgDataModelEditor() override;

    // Binds the dialog to a model; nullptr makes a model of its own (with StoreDBInfo in
    // stand-alone mode).
    void Init(TYCustomDBStructure *DBStructure);
    // Fills the dialog's model from AStruct: DatabaseInfo (shared), AutoAddFields,
    // DefOperators, ExOperators, DMOptions and SQLFormats directly, the rest through the text.
    void LoadStructure(TYCustomDBStructure *AStruct);
    // Replaces AStruct's content by the dialog's model through the text.
    void SaveStructure(TYCustomDBStructure *AStruct);
    // Takes the editor settings the model carries: DefaultPath, help, the load and save
    // events and whether the load and save buttons show.
    void TakeModelSettings(TYCustomDBStructure *Struct);
    // Writes the controls of all pages back: Tables, Entities, Operators, Conditions.
    void SaveAll();
    // Fills the pages from the model.
    void ShowStructure();
    // Whether the model differs from what was last loaded or saved (call SaveAll first to
    // count the controls' edits); database settings do not count.
    bool Modified() const;

    TYCustomDBStructure *Model() const { return FInternalStructure; }
    bool ModalMode() const { return FModalMode; }
    void SetModalMode(bool Value) { FModalMode = Value; }

    const QString &RegKeyPath() const { return FRegKeyPath; }
    void SetRegKeyPath(const QString &Value) { FRegKeyPath = Value; }
    // The open dialog's filters (Qt's form): ".dbs" alone by default; a second filter, when an
    // application adds one, is read as XML.
    const QString &OpenFilter() const { return FOpenFilter; }
    void SetOpenFilter(const QString &Value) { FOpenFilter = Value; }
    const QString &DefaultPath() const { return FDefaultPath; }
    void SetDefaultPath(const QString &Value) { FDefaultPath = Value; }
    TYStructDesignPanel *DesignPanel() const { return FDesignPanel; }
    const QString &HelpFileName() const { return FHelpFileName; }
    // The Help button is offered only with a help file or a help handler.
    void SetHelpFileName(const QString &Value);
    std::int32_t SEHelpContext() const { return FSEHelpContext; }
    void SetSEHelpContext(std::int32_t Value) { FSEHelpContext = Value; }
    bool SeparateApp() const { return FSeparateApp; }
    void SetSeparateApp(bool Value);
    // The model's DatabaseInfo; raises before Init.
    TYDBInfo *InternalDbInfo() const;
    void SetInternalDbInfo(TYDBInfo *Value);

    const TNotifyEvent &OnConnectClick() const { return FOnConnectClick; }
    void SetOnConnectClick(TNotifyEvent Value) { FOnConnectClick = std::move(Value); }
    const TNotifyEvent &OnConnect() const { return FOnConnect; }
    void SetOnConnect(TNotifyEvent Value) { FOnConnect = std::move(Value); }
    const TNotifyEvent &OnDisconnect() const { return FOnDisconnect; }
    void SetOnDisconnect(TNotifyEvent Value) { FOnDisconnect = std::move(Value); }
    const TNotifyEvent &OnHelpClick() const { return FOnHelpClick; }
    void SetOnHelpClick(TNotifyEvent Value);
    const TInOutModelEvent &OnLoadModel() const { return FOnLoadModel; }
    void SetOnLoadModel(TInOutModelEvent Value) { FOnLoadModel = std::move(Value); }
    const TInOutModelEvent &OnSaveModel() const { return FOnSaveModel; }
    void SetOnSaveModel(TInOutModelEvent Value) { FOnSaveModel = std::move(Value); }
    const TExtModelFormatIOEvent &OnExtModelFormatLoad() const { return FOnExtModelFormatLoad; }
    void SetOnExtModelFormatLoad(TExtModelFormatIOEvent Value) {
        FOnExtModelFormatLoad = std::move(Value);
    }
    const TExtModelFormatIOEvent &OnExtModelFormatSave() const { return FOnExtModelFormatSave; }
    void SetOnExtModelFormatSave(TExtModelFormatIOEvent Value) {
        FOnExtModelFormatSave = std::move(Value);
    }

    virtual bool DoLoadModel(QStringList &Strings);
    virtual bool DoSaveModel(QStringList &Strings);
    // Runs OnConnect (OnDisconnect) with the information window shown, swallowing its
    // exceptions; false without a handler.
    virtual bool DoConnect();
    virtual bool DoDisconnect();
    bool DoExtModelFormatLoad(TYCustomDBStructure *DM, QStringList &Strings);
    bool DoExtModelFormatSave(TYCustomDBStructure *DM, QStringList &Strings);

    // Closing: writes the pages back and the settings; a write-back error keeps the window
    // open, except when a modal editor is cancelled.
    void done(int Result) override;
    // Showing fills the pages and applies the settings.
    void setVisible(bool Visible) override;
    void showEvent(QShowEvent *Event) override;

    // The tool bar commands.
    void LoadModel();
    void SaveModel();
    void ClearModel();
    void ConnectClick();
    void HelpClick();

    // Current objects of the pages.
    TDSTable *CurTbl() const { return FCurTbl; }
    TDSField *CurFld() const { return FCurFld; }
    TDSOperator *CurOp() const { return FCurOp; }
    TDSFieldGroup *CurGrp() const { return FCurGrp; }
    TDSCondition *CurCond() const { return FCurCond; }
    int CurCondValueIndex() const { return FCurCondValueIndex; }
    bool CondDFModified() const { return FCondDFModified; }

    // Tables page.
    void ShowTable();
    void AddTable();
    void DelTable();
    void AddLink();
    void EditLink();
    void DelLink();
    void AddGroupWithFields(TDSTable *Table);
    void EnableTablesControls();
    // Operators page.
    void ShowOperator();
    void AddOperator();
    void DeleteOperator();
    void AddOperatorToAllFields();
    void AddDefOperators();
    void EnableOperatorsControls();
    // Conditions page.
    void ShowCondition();
    void ShowCondValue();
    void SaveCurCondValue();
    void UpdateCondValuesLB(bool SelectFirst);
    void ChangeValueList();
    void AddCondition();
    void DeleteCondition();
    void EnableConditionsControls();
    // Entities page.
    void ShowField();
    void FillGroupsCombo();
    void AddField();
    void AddVirtualField();
    void DeleteField();
    void AddFieldGroup();
    void DeleteFieldGroup();
    void OrderAttributes();
    // A node for a new field under the selected group (or the selected field's group), made
    // the selection.
    void AddFieldNode(TDSField *Field);
    // Where new fields go: the group whose node they go under (NewFieldGroup).
    TDSFieldGroup &TargetGroup() const;
    // Drag and drop in the tree (see DropNode); false when refused.
    bool FieldsDrop(QTreeWidgetItem *Dragged, QTreeWidgetItem *Target);
    void AddFieldOperators();
    void DeleteFieldOperator();
    void DelAllFieldOperators();
    void MoveFieldOperator(int From, int To);
    // The value grid: text typed into a row, Ctrl+Del on a row, a row moved.
    void GridTextEdited(int Row);
    void DeleteGridRow(int Row);
    void MoveGridRow(int From, int To);
    // Handles the tree's keys; true when the key was consumed.
    bool EntitiesKey(int Key, Qt::KeyboardModifiers Modifiers);

    const TAddFieldsRunner &AddFieldsRunner() const { return FAddFieldsRunner; }
    void SetAddFieldsRunner(TAddFieldsRunner Value) { FAddFieldsRunner = std::move(Value); }
    const TChooseOperatorsRunner &ChooseOperatorsRunner() const { return FChooseOperatorsRunner; }
    void SetChooseOperatorsRunner(TChooseOperatorsRunner Value) {
        FChooseOperatorsRunner = std::move(Value);
    }

protected:
    void closeEvent(QCloseEvent *Event) override;
    void changeEvent(QEvent *Event) override;

private:
    friend ZV_EXPORT void ShowDataModelEditor(TYCustomDBStructure *Struct);

    void BuildToolbar();
    // A click on the button runs Action, guarded.
    void BindButton(QToolButton *Button, void (T_dlgDataModelEditor::*Action)());
    void BuildTablesPage();
    void BuildEntitiesPage();
    void BuildOperatorsPage();
    void BuildConditionsPage();
    void PageChanged(int Index);
    void ResetCurrentObjects();
    void ClearPageLists();
    void UpdateConnectButton();
    void UpdateHelpButton();
    // Whether a stored window geometry was applied.
    bool ReadSettings();
    // A modal editor without a stored size grows, within the screen, to show the whole diagram.
    void FitToDiagram();
    // Gives the three property panes one width, at least Width.
    void SetPaneWidths(int Width);
    void WriteSettings();
    QString SettingsKey() const;
    void AdoptModel(TYCustomDBStructure *Model);
    void ObjectRemoving(TObject *AObject);
    void ModelDestroyed();
    void ScheduleRefill();
    // Writes the pages back and fills them again.
    void RefillPages();
    // The model's text without database settings, and its state at the last load or save.
    QStringList EditedText() const;
    void MarkUnmodified();
    // Before closing or replacing the model (Load, Clear): in stand-alone mode unsaved changes
    // are saved or dropped at the user's word; false keeps them.
    bool MayDropEdits();
    // Tells the user why a connection failed: Error (what the handler raised), else what the
    // database information reports.
    void ReportConnection(const QString &Error);
    // Re-binds an open editor to another model.
    void Rebind(TYCustomDBStructure *Struct);
    // Writes the current table's controls back.
    void SaveTable();
    void FillTablesCombo();
    void FillTableLinks();
    void EdTblAliasExit();
    void SaveOperator();
    void SaveCondition();
    // The current condition takes the display format edited, and its line the caption that
    // follows from it.
    void ApplyDisplayFormat();
    void SaveField();
    void FillFieldOperators();
    void EnableFieldsControls();
    void EnableFieldOps();
    void ResetValuePages();
    void ShowValueEditor();
    void SaveValueEditor();
    void ShowEditorKindPanels();
    void SetGridRowCount(int Rows);
    void RenumberGrid();
    void FieldTypeChosen();
    void GroupChosen(int Index);
    void FieldNodeRenamed(QTreeWidgetItem *Node);
    // Gives the current entity the name unless another entity has it; the tree node, the
    // name edit and the entity combo then show the name it has.
    void GroupRenamed(const QString &Name);
    void SelectNode(QTreeWidgetItem *Node);
    void AddTableNodes(TDSTable *Table, QTreeWidgetItem *GroupNode);

    bool FModalMode = false;
    bool FFitDiagram = false; // at the next show
    TYStructDesignPanel *FDesignPanel = nullptr;
    TYCustomDBStructure *FInternalStructure = nullptr;
    std::unique_ptr<TYCustomDBStructure> FOwnStructure;
    QMetaObject::Connection FRemovingConnection;
    QMetaObject::Connection FDestroyedConnection;
    TDSValueList FInternalValues;
    TDSTable *FCurTbl = nullptr;
    TDSField *FCurFld = nullptr;
    TDSOperator *FCurOp = nullptr;
    TDSFieldGroup *FCurGrp = nullptr;
    TDSCondition *FCurCond = nullptr;
    int FCurCondValueIndex = -1;
    bool FCondDFModified = false;
    bool FRefillPending = false;
    QStringList FSavedText;
    // The folder that relative names in the model's database settings are taken from: the
    // folder of the model file loaded last; empty: the current folder.
    QString FSettingsFolder;
    QString FRegKeyPath = QStringLiteral("Software\\Yendal");
    QString FDefaultPath;
    QString FOpenFilter;
    QString FHelpFileName;
    std::int32_t FSEHelpContext = 0;
    bool FSeparateApp = false;
    TNotifyEvent FOnConnectClick;
    TNotifyEvent FOnHelpClick;
    TInOutModelEvent FOnLoadModel;
    TInOutModelEvent FOnSaveModel;
    TExtModelFormatIOEvent FOnExtModelFormatSave;
    TExtModelFormatIOEvent FOnExtModelFormatLoad;
    TNotifyEvent FOnConnect;
    TNotifyEvent FOnDisconnect;

    // Tool bar.
    QWidget *pnlToolbar = nullptr;
    QWidget *pnlOpenSave = nullptr;
    QToolButton *sbLoad = nullptr;
    QToolButton *sbSave = nullptr;
    QToolButton *sbClear = nullptr;
    QToolButton *sbConnect = nullptr;
    QStackedWidget *pnlPageTools = nullptr;
    QToolButton *btOK = nullptr;
    QToolButton *btCancel = nullptr;
    QToolButton *btClose = nullptr;
    QToolButton *sbHelp = nullptr;
    QTabWidget *pcMain = nullptr;
    QSplitter *splEntities = nullptr;
    QSplitter *splOperators = nullptr;
    QSplitter *splConditions = nullptr;
    // Tables page.
    QToolButton *sbAddTable = nullptr;
    QToolButton *sbDelTable = nullptr;
    QToolButton *sbAddLink = nullptr;
    QToolButton *sbEditLink = nullptr;
    QToolButton *sbDelLink = nullptr;
    QToolButton *sbRearrangeTables = nullptr;
    QComboBox *cbTablesList = nullptr;
    QLineEdit *edTblAlias = nullptr;
    QComboBox *edTblHints = nullptr;
    QCheckBox *cbQuotedTable = nullptr;
    QCheckBox *cbDefaultMain = nullptr;
    QListWidget *lbTableLinks = nullptr;
    QMenu *pmTables = nullptr;
    QList<QAction *> FTablesActions;
    // Entities page.
    QTreeWidget *tvEntities = nullptr;
    QCheckBox *chbRootFirst = nullptr;
    QGroupBox *gbFieldGroupProps = nullptr;
    QWidget *pnlGroupProps = nullptr;
    QLineEdit *edEntName = nullptr;
    QTabWidget *pcFieldProps = nullptr;
    QLineEdit *edFldDisplayName = nullptr;
    QComboBox *cbGroups = nullptr;
    QCheckBox *cbUseInConditions = nullptr;
    QCheckBox *cbUseInResult = nullptr;
    QComboBox *cbFieldType = nullptr;
    QLineEdit *edFieldSize = nullptr;
    QLineEdit *edFldUserData = nullptr;
    QGroupBox *gbDataAttrParams = nullptr;
    QGroupBox *gbVirtAttrParams = nullptr;
    QLabel *lbTableName = nullptr;
    QLabel *lbFieldName = nullptr;
    QCheckBox *cbQuotedField = nullptr;
    QPlainTextEdit *memEntExpr = nullptr;
    QListWidget *lbFldOps = nullptr;
    QComboBox *cbValueEditorType = nullptr;
    QWidget *pnlFieldsTools = nullptr;
    QWidget *pnlFieldsButtons = nullptr;
    QToolButton *sbAddDataAttr = nullptr;
    QToolButton *sbDeleteAttr = nullptr;
    QToolButton *sbAddVirtualAttr = nullptr;
    QToolButton *sbAddEntity = nullptr;
    QToolButton *sbDeleteEntity = nullptr;
    QMenu *pmEntities = nullptr;
    QAction *miAddEntity = nullptr;
    QAction *miDeleteEntity = nullptr;
    QAction *miAddDataAttr = nullptr;
    QAction *miAddVirtualAttr = nullptr;
    QAction *miDeleteAttr = nullptr;
    QAction *miOrderAttributes = nullptr;
    QToolButton *btAddFieldOperator = nullptr;
    QToolButton *btDeleteFieldOperator = nullptr;
    QToolButton *btDeleteAllFieldOperators = nullptr;
    QStackedWidget *nbValueEditor = nullptr;
    QGroupBox *rgEditorKind = nullptr;
    QButtonGroup *FEditorKindGroup = nullptr;
    QLineEdit *edDefValue = nullptr;
    QCheckBox *cbAutoUpperCase = nullptr;
    QCheckBox *cbAutoLowerCase = nullptr;
    QWidget *pnlSimpleParams = nullptr;
    QComboBox *cbValueType = nullptr;
    QWidget *pnlMaskParams = nullptr;
    QLineEdit *edMask = nullptr;
    QCheckBox *cbUseFormattedValue = nullptr;
    QTableWidget *sgEditorValues = nullptr;
    QPlainTextEdit *memCustomData = nullptr;
    QPlainTextEdit *mSQL = nullptr;
    TAddFieldsRunner FAddFieldsRunner;
    TChooseOperatorsRunner FChooseOperatorsRunner;
    // Operators page.
    QListWidget *lbOperators = nullptr;
    QToolButton *sbAddOperator = nullptr;
    QToolButton *sbDeleteOperator = nullptr;
    QToolButton *sbAddOperatorToAllFields = nullptr;
    QToolButton *sbAddDefOperators = nullptr;
    QGroupBox *gbOperatorProps = nullptr;
    QWidget *pnlOperatorProps = nullptr;
    QLineEdit *edOpName = nullptr;
    QLineEdit *edOpDisplayName = nullptr;
    QLineEdit *edOpSQLExpr = nullptr;
    QLineEdit *edValFormat = nullptr;
    QComboBox *cbOpExprType = nullptr;
    QComboBox *cbOpValueKind = nullptr;
    QCheckBox *cbOpCaseInsensative = nullptr;
    QList<QCheckBox *> clbTypes;
    // Conditions page.
    QListWidget *lbConditions = nullptr;
    QToolButton *sbAddCondition = nullptr;
    QToolButton *sbDeleteCondition = nullptr;
    QMenu *pmConditions = nullptr;
    QAction *miDeleteCondition = nullptr;
    QGroupBox *gbCondProps = nullptr;
    QWidget *pnlCondProps = nullptr;
    QLineEdit *edDisplayFormat = nullptr;
    QLineEdit *edCondSQLExpr = nullptr;
    QListWidget *lbCondValues = nullptr;
    QWidget *pnlCondValue = nullptr;
    QComboBox *cbCondValType = nullptr;
    QGroupBox *rgCondValueDataKind = nullptr;
    QButtonGroup *FCondKindGroup = nullptr;
};

// Opens (or re-binds) the one non-modal editor on Struct itself.
ZV_EXPORT void ShowDataModelEditor(TYCustomDBStructure *Struct);
// The non-modal editor, nullptr when none is open.
ZV_EXPORT T_dlgDataModelEditor *DataModelEditor();
// Runs a modal editor on a copy of Struct; true when the user confirmed and Struct holds the
// copy's content. Model editing (EditStructure) calls it.
ZV_EXPORT bool ShowModalDataModelEditor(TYCustomDBStructure *Struct);

} // namespace zv

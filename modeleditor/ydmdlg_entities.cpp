// The Entities page: the tree of field groups and fields, the group pane and the three field
// pages (general properties, operators, value editor).
#include "modeleditor/ydmdlg.h"

#include "datamodel/ZVConsts.h"
#include "datamodel/zvglobal.h"
#include "modeleditor/YListPnl.h"
#include "modeleditor/ydmdlg_parts.h"
#include "modeleditor/ydmdlg_rules.h"
#include "modeleditor/ydmdlg_tree.h"
#include "platform/numtext.h"
#include "utility/YUtils.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace zv {

namespace {

// The tree hands its drops, keys and right clicks to the page.
class TEntitiesTree : public QTreeWidget {
public:
    // Keeps the editor and menu pointers as given; the tree deletes neither.
    TEntitiesTree(QWidget *Parent, T_dlgDataModelEditor *Editor, QMenu *Menu)
        : QTreeWidget(Parent), FEditor(Editor), FMenu(Menu) {}

protected:
    bool event(QEvent *Event) override {
        // The tree's own keys win over the menu's shortcuts attached to it.
        if (Event->type() == QEvent::ShortcutOverride) {
            const auto *Key = static_cast<QKeyEvent *>(Event);
            // When FieldTreeKeyAction maps the key to an action for the current node, the override
            // is accepted. The key then arrives as a normal key press, goes to EntitiesKey, and
            // the menu shortcut bound to it does not fire.
            if (FieldTreeKeyAction(Key->key(), Key->modifiers(), currentItem()) != fkaNone) {
                Event->accept();
                return true;
            }
        }
        return QTreeWidget::event(Event);
    }
    void dragMoveEvent(QDragMoveEvent *Event) override {
        // The base class runs first for its drop indicator. A drag from another widget, or a move
        // CanDropNode refuses for the current node onto the node under the cursor, is then
        // refused.
        QTreeWidget::dragMoveEvent(Event);
        if (Event->source() != this ||
            !CanDropNode(currentItem(), itemAt(Event->position().toPoint())))
            Event->ignore();
    }
    // The model and node move is done by FieldsDrop. The base drop handler is not called, and
    // IgnoreAction is reported so the view does not also move the dragged row itself.
    void dropEvent(QDropEvent *Event) override {
        Guarded([&] {
            if (Event->source() == this)
                FEditor->FieldsDrop(currentItem(), itemAt(Event->position().toPoint()));
        });
        Event->setDropAction(Qt::IgnoreAction);
        Event->accept();
    }
    void keyPressEvent(QKeyEvent *Event) override {
        bool Consumed = false;
        // EntitiesKey returns true for keys it handled. Any other key gets the tree's default
        // handling, such as arrow navigation.
        Guarded([&] { Consumed = FEditor->EntitiesKey(Event->key(), Event->modifiers()); });
        if (!Consumed)
            QTreeWidget::keyPressEvent(Event);
    }
    // A right click makes the node under the cursor current before the menu opens, so the menu's
    // actions work on that node. On empty space no node is current. Other buttons keep the default
    // handling.
    void mousePressEvent(QMouseEvent *Event) override {
        if (Event->button() != Qt::RightButton) {
            QTreeWidget::mousePressEvent(Event);
            return;
        }
        QTreeWidgetItem *Node = itemAt(Event->position().toPoint());
        if (Node)
            setCurrentItem(Node);
        else
            setCurrentItem(nullptr);
        FMenu->popup(Event->globalPosition().toPoint());
    }

private:
    T_dlgDataModelEditor *FEditor;
    QMenu *FMenu;
};

// Field operators reordered by dragging; the page moves them.
class TFieldOpsList : public QListWidget {
public:
    TFieldOpsList(QWidget *Parent, T_dlgDataModelEditor *Editor)
        : QListWidget(Parent), FEditor(Editor) {}

protected:
    // Hands the reorder to MoveFieldOperator, which moves both the field's operator and the row. A
    // drop below the last row targets the last row. For example, dragging row 0 of 3 into empty
    // space calls MoveFieldOperator(0, 2).
    void dropEvent(QDropEvent *Event) override {
        Guarded([&] {
            if (Event->source() == this) {
                const QListWidgetItem *Target = itemAt(Event->position().toPoint());
                FEditor->MoveFieldOperator(currentRow(), Target ? row(Target) : count() - 1);
            }
        });
        Event->setDropAction(Qt::IgnoreAction);
        Event->accept();
    }

private:
    T_dlgDataModelEditor *FEditor;
};

// The value grid hands its control keys to the page.
class TValueGrid : public QTableWidget {
public:
    using QTableWidget::QTableWidget;
    // Returns true when it handled the key. When it is unset or returns false, the table's own key
    // handling runs.
    std::function<bool(const QKeyEvent *Event)> OnKey;

protected:
    void keyPressEvent(QKeyEvent *Event) override {
        if (!OnKey || !OnKey(Event))
            QTableWidget::keyPressEvent(Event);
    }
};

QCheckBox *AddCheck(QWidget *Parent, QFormLayout *Form, const char *Name, const QString &Text) {
    auto *Check = new QCheckBox(Text, Parent);
    Check->setObjectName(QLatin1String(Name));
    Form->addRow(Check);
    return Check;
}

QLineEdit *AddLine(QWidget *Parent, QFormLayout *Form, const char *Name, const QString &Label) {
    auto *Edit = new QLineEdit(Parent);
    Edit->setObjectName(QLatin1String(Name));
    Form->addRow(Label, Edit);
    return Edit;
}

QPlainTextEdit *AddMemo(QWidget *Parent, const char *Name) {
    auto *Memo = new QPlainTextEdit(Parent);
    Memo->setObjectName(QLatin1String(Name));
    // Parent must already have a layout; the memo is appended to it.
    Parent->layout()->addWidget(Memo);
    return Memo;
}

QString CellText(const QTableWidget *Grid, int Row, int Col) {
    const QTableWidgetItem *Item = Grid->item(Row, Col);
    return Item ? Item->text() : QString();
}

// Creates a missing cell before setting its text. Cells in row 0 (the column titles) and column 0
// (the row numbers) are made read-only, and only when they are created.
void SetCell(QTableWidget *Grid, int Row, int Col, const QString &Text) {
    QTableWidgetItem *Item = Grid->item(Row, Col);
    if (!Item) {
        Item = new QTableWidgetItem;
        if (Row == 0 || Col == 0)
            Item->setFlags(Item->flags() & ~Qt::ItemIsEditable);
        Grid->setItem(Row, Col, Item);
    }
    Item->setText(Text);
}

// Row numbers are ignored: a row is empty when both its value and caption cells are empty.
bool RowEmpty(const QTableWidget *Grid, int Row) {
    return CellText(Grid, Row, 1).isEmpty() && CellText(Grid, Row, 2).isEmpty();
}

// Gives the entity the name unless another entity has it, which is refused with a message.
bool RenameGroup(const TYCustomDBStructure &Model, TDSFieldGroup *Group, const QString &Name) {
    // Keeping the same name is always accepted.
    if (Name == Group->GroupName())
        return true;
    if (GroupNameTaken(Model, Group, Name)) {
        UIServices().ShowMessage(QStringLiteral("Another entity has the name \"%1\".").arg(Name));
        return false;
    }
    Group->SetGroupName(Name);
    return true;
}

} // namespace

// Builds the Entities page: the tool panel, the tree beside the property pane, the group name
// pane, and the three field tabs. It then adds the tree's popup menu and connects every control to
// the page's methods.
void T_dlgDataModelEditor::BuildEntitiesPage() {
    pnlFieldsTools = MakePanel(pnlPageTools, "pnlFieldsTools");
    pnlPageTools->addWidget(pnlFieldsTools);
    // The buttons hide with the selection; the page of the tool bar stays.
    pnlFieldsButtons = MakePanel(pnlFieldsTools, "pnlFieldsButtons");
    pnlFieldsTools->layout()->addWidget(pnlFieldsButtons);
    sbAddDataAttr = MakeSpeedButton(pnlFieldsButtons, "sbAddDataAttr", QStringLiteral("Data"),
                                    QStringLiteral("Add data attribute"));
    sbDeleteAttr = MakeSpeedButton(pnlFieldsButtons, "sbDeleteAttr", QStringLiteral("Del"),
                                   QStringLiteral("Delete attribute"));
    sbAddVirtualAttr =
        MakeSpeedButton(pnlFieldsButtons, "sbAddVirtualAttr", QStringLiteral("Virtual"),
                        QStringLiteral("Add virtual attribute"));
    sbAddEntity = MakeSpeedButton(pnlFieldsButtons, "sbAddEntity", QStringLiteral("Entity"),
                                  QStringLiteral("Add entity"));
    sbDeleteEntity = MakeSpeedButton(pnlFieldsButtons, "sbDeleteEntity",
                                     QStringLiteral("Del entity"), QStringLiteral("Delete entity"));
    static_cast<QHBoxLayout *>(pnlFieldsTools->layout())->addStretch();

    splEntities = new QSplitter(pcMain);
    splEntities->setObjectName(QStringLiteral("tsEntities"));
    pcMain->addTab(splEntities, QStringLiteral("Entities"));
    auto *Left = new QWidget(splEntities);
    auto *LeftLayout = new QVBoxLayout(Left);
    LeftLayout->setContentsMargins(0, 0, 0, 0);
    pmEntities = new QMenu(this);
    pmEntities->setObjectName(QStringLiteral("pmEntities"));
    // The tree gets the popup menu so its right clicks can open it.
    tvEntities = new TEntitiesTree(Left, this, pmEntities);
    tvEntities->setObjectName(QStringLiteral("tvEntities"));
    tvEntities->setHeaderHidden(true);
    // Drags stay inside the tree. The moves themselves go through TEntitiesTree::dropEvent and
    // FieldsDrop.
    tvEntities->setDragDropMode(QAbstractItemView::InternalMove);
    // Clicking an already selected node starts an inline rename, and its result arrives through
    // itemChanged in FieldNodeRenamed.
    tvEntities->setEditTriggers(QAbstractItemView::SelectedClicked);
    LeftLayout->addWidget(tvEntities);
    chbRootFirst = new QCheckBox(QStringLiteral("Show root attributes first"), Left);
    chbRootFirst->setObjectName(QStringLiteral("chbRootFirst"));
    LeftLayout->addWidget(chbRootFirst);

    gbFieldGroupProps = new QGroupBox(QStringLiteral("Entity/Attribute properties"), splEntities);
    gbFieldGroupProps->setObjectName(QStringLiteral("gbFieldGroupProps"));
    auto *PaneLayout = new QVBoxLayout(gbFieldGroupProps);
    pnlGroupProps = new QWidget(gbFieldGroupProps);
    pnlGroupProps->setObjectName(QStringLiteral("pnlGroupProps"));
    auto *GroupForm = new QFormLayout(pnlGroupProps);
    edEntName = AddLine(pnlGroupProps, GroupForm, "edEntName", QStringLiteral("&Entity name"));
    PaneLayout->addWidget(pnlGroupProps);
    pcFieldProps = new QTabWidget(gbFieldGroupProps);
    pcFieldProps->setObjectName(QStringLiteral("pcFieldProps"));
    PaneLayout->addWidget(pcFieldProps, 1);
    PaneLayout->addStretch();
    splEntities->setStretchFactor(0, 1);

    // General page.
    auto *General = new QWidget(pcFieldProps);
    General->setObjectName(QStringLiteral("tsGeneral"));
    pcFieldProps->addTab(General, QStringLiteral("General"));
    auto *Form = new QFormLayout(General);
    edFldDisplayName = AddLine(General, Form, "edFldDisplayName", QStringLiteral("Display name"));
    cbGroups = new QComboBox(General);
    cbGroups->setObjectName(QStringLiteral("cbGroups"));
    Form->addRow(QStringLiteral("Entity"), cbGroups);
    cbUseInConditions =
        AddCheck(General, Form, "cbUseInConditions", QStringLiteral("Use in conditions"));
    // These defaults hold until ShowField loads a field's own flags.
    cbUseInConditions->setChecked(true);
    cbUseInResult = AddCheck(General, Form, "cbUseInResult", QStringLiteral("Use in result"));
    cbUseInResult->setChecked(true);
    cbFieldType = MakeTypeCombo(General, "cbFieldType");
    Form->addRow(QStringLiteral("Data type"), cbFieldType);
    edFieldSize = AddLine(General, Form, "edFieldSize", QStringLiteral("Data size"));
    // SaveField reads the size back through StrToInt.
    edFieldSize->setText(QStringLiteral("0"));
    edFldUserData = AddLine(General, Form, "edFldUserData", QStringLiteral("User data"));
    gbDataAttrParams = new QGroupBox(QStringLiteral("Data attribute parameters"), General);
    gbDataAttrParams->setObjectName(QStringLiteral("gbDataAttrParams"));
    auto *DataForm = new QFormLayout(gbDataAttrParams);
    lbTableName = new QLabel(gbDataAttrParams);
    lbTableName->setObjectName(QStringLiteral("lbTableName"));
    // Plain text, so table and field names are never read as markup.
    lbTableName->setTextFormat(Qt::PlainText);
    // A QLabel reads "&&" as one literal ampersand rather than a shortcut marker.
    DataForm->addRow(QStringLiteral("Table name && alias:"), lbTableName);
    lbFieldName = new QLabel(gbDataAttrParams);
    lbFieldName->setObjectName(QStringLiteral("lbFieldName"));
    lbFieldName->setTextFormat(Qt::PlainText);
    DataForm->addRow(QStringLiteral("Field name:"), lbFieldName);
    cbQuotedField = AddCheck(gbDataAttrParams, DataForm, "cbQuotedField",
                             QStringLiteral("Quote field name in SQL"));
    Form->addRow(gbDataAttrParams);
    gbVirtAttrParams = new QGroupBox(QStringLiteral("Virtual attribute parameters"), General);
    gbVirtAttrParams->setObjectName(QStringLiteral("gbVirtAttrParams"));
    auto *VirtLayout = new QVBoxLayout(gbVirtAttrParams);
    VirtLayout->addWidget(new QLabel(QStringLiteral("Expression"), gbVirtAttrParams));
    memEntExpr = AddMemo(gbVirtAttrParams, "memEntExpr");
    Form->addRow(gbVirtAttrParams);
    // ShowField shows one of the two parameter boxes, depending on the field kind.
    gbVirtAttrParams->hide();

    // Operators page.
    auto *Ops = new QWidget(pcFieldProps);
    Ops->setObjectName(QStringLiteral("tsFldOperators"));
    pcFieldProps->addTab(Ops, QStringLiteral("Operators"));
    auto *OpsLayout = new QHBoxLayout(Ops);
    lbFldOps = new TFieldOpsList(Ops, this);
    lbFldOps->setObjectName(QStringLiteral("lbFldOps"));
    lbFldOps->setDragDropMode(QAbstractItemView::InternalMove);
    OpsLayout->addWidget(lbFldOps, 1);
    auto *OpButtons = new QWidget(Ops);
    OpButtons->setLayout(new QVBoxLayout);
    btAddFieldOperator =
        MakeSpeedButton(OpButtons, "btAddFieldOperator", QStringLiteral("&Add..."), QString());
    btDeleteFieldOperator =
        MakeSpeedButton(OpButtons, "btDeleteFieldOperator", QStringLiteral("&Delete"), QString());
    btDeleteAllFieldOperators = MakeSpeedButton(OpButtons, "btDeleteAllFieldOperators",
                                                QStringLiteral("Cl&ear"), QString());
    static_cast<QVBoxLayout *>(OpButtons->layout())->addStretch();
    OpsLayout->addWidget(OpButtons);

    // Value editor page.
    auto *Values = new QWidget(pcFieldProps);
    Values->setObjectName(QStringLiteral("tsValueEditor"));
    pcFieldProps->addTab(Values, QStringLiteral("Value Editor"));
    auto *ValuesLayout = new QVBoxLayout(Values);
    auto *TypeRow = new QFormLayout;
    cbValueEditorType = new QComboBox(Values);
    cbValueEditorType->setObjectName(QStringLiteral("cbValueEditorType"));
    // The item index is the TDSEditType that SaveField and ShowField cast to and from. It is also
    // the nbValueEditor page index, so these five items must keep the order in which the pages are
    // added below: blank, Edit, grid, Custom, SQL.
    cbValueEditorType->addItems({QStringLiteral("Auto"), QStringLiteral("Edit"),
                                 QStringLiteral("List"), QStringLiteral("Custom"),
                                 QStringLiteral("SQL")});
    TypeRow->addRow(QStringLiteral("Editor type"), cbValueEditorType);
    ValuesLayout->addLayout(TypeRow);
    nbValueEditor = new QStackedWidget(Values);
    nbValueEditor->setObjectName(QStringLiteral("nbValueEditor"));
    ValuesLayout->addWidget(nbValueEditor, 1);
    // A blank page for the first item.
    nbValueEditor->addWidget(new QWidget(nbValueEditor));
    auto *Edit = new QWidget(nbValueEditor);
    auto *EditForm = new QFormLayout(Edit);
    // FEditorKindGroup's checked id is read as a TTextEditorKind in SaveValueEditor and
    // ShowEditorKindPanels.
    rgEditorKind = MakeRadioGroup(Edit, "rgEditorKind", QStringLiteral("Kind"),
                                  {QStringLiteral("Simple"), QStringLiteral("Mask"),
                                   QStringLiteral("Date"), QStringLiteral("Time")},
                                  4, FEditorKindGroup);
    EditForm->addRow(rgEditorKind);
    edDefValue = AddLine(Edit, EditForm, "edDefValue", QStringLiteral("Default value:"));
    cbAutoUpperCase = AddCheck(Edit, EditForm, "cbAutoUpperCase",
                               QStringLiteral("Automatically convert to upper case"));
    cbAutoLowerCase = AddCheck(Edit, EditForm, "cbAutoLowerCase",
                               QStringLiteral("Automatically convert to lower case"));
    pnlSimpleParams = new QWidget(Edit);
    pnlSimpleParams->setObjectName(QStringLiteral("pnlSimpleParams"));
    auto *SimpleForm = new QFormLayout(pnlSimpleParams);
    cbValueType = new QComboBox(pnlSimpleParams);
    cbValueType->setObjectName(QStringLiteral("cbValueType"));
    cbValueType->addItems(
        {QStringLiteral("String"), QStringLiteral("Integer"), QStringLiteral("Float")});
    SimpleForm->addRow(QStringLiteral("Type:"), cbValueType);
    EditForm->addRow(pnlSimpleParams);
    pnlMaskParams = new QWidget(Edit);
    pnlMaskParams->setObjectName(QStringLiteral("pnlMaskParams"));
    auto *MaskForm = new QFormLayout(pnlMaskParams);
    edMask = AddLine(pnlMaskParams, MaskForm, "edMask", QStringLiteral("Mask:"));
    cbUseFormattedValue = AddCheck(pnlMaskParams, MaskForm, "cbUseFormattedValue",
                                   QStringLiteral("Use formatted value"));
    EditForm->addRow(pnlMaskParams);
    nbValueEditor->addWidget(Edit);
    sgEditorValues = new TValueGrid(nbValueEditor);
    sgEditorValues->setObjectName(QStringLiteral("sgEditorValues"));
    // Column 0 holds row numbers, column 1 holds values and column 2 holds captions. Row 0 holds
    // the titles, and the last row is an empty entry row. Two rows are the header plus that entry
    // row.
    sgEditorValues->setColumnCount(3);
    sgEditorValues->horizontalHeader()->hide();
    sgEditorValues->verticalHeader()->hide();
    sgEditorValues->horizontalHeader()->setDefaultSectionSize(96);
    sgEditorValues->verticalHeader()->setDefaultSectionSize(18);
    SetGridRowCount(2);
    SetCell(sgEditorValues, 0, 1, QStringLiteral("Values"));
    SetCell(sgEditorValues, 0, 2, QStringLiteral("Captions"));
    SetCell(sgEditorValues, 1, 0, QStringLiteral("1"));
    nbValueEditor->addWidget(sgEditorValues);
    auto *Custom = new QGroupBox(QStringLiteral("Custom Data"), nbValueEditor);
    Custom->setLayout(new QVBoxLayout);
    memCustomData = AddMemo(Custom, "memCustomData");
    nbValueEditor->addWidget(Custom);
    auto *Sql = new QWidget(nbValueEditor);
    Sql->setLayout(new QVBoxLayout);
    auto *SqlLabel = new QLabel(
        QStringLiteral("Enter SQL statement to get the list of available values for this "
                       "field. (First column of result set - values; second column - captions)."),
        Sql);
    SqlLabel->setWordWrap(true);
    Sql->layout()->addWidget(SqlLabel);
    mSQL = AddMemo(Sql, "mSQL");
    nbValueEditor->addWidget(Sql);
    // Both panes stay hidden until ShowField finds a selected node.
    pnlGroupProps->hide();
    pcFieldProps->hide();

    // The popup menu; its shortcuts act in the tree, where the tree's own keys (EntitiesKey)
    // come first.
    const auto AddItem = [this](const QString &Caption, QKeySequence Key,
                                void (T_dlgDataModelEditor::*Action)()) {
        QAction *Item = pmEntities->addAction(Caption);
        Item->setShortcut(Key);
        Item->setShortcutContext(Qt::WidgetShortcut);
        tvEntities->addAction(Item);
        connect(Item, &QAction::triggered, this,
                [this, Action] { Guarded([&] { (this->*Action)(); }); });
        return Item;
    };
    miAddEntity = AddItem(QStringLiteral("Add &Entity"), QKeySequence(Qt::CTRL | Qt::Key_E),
                          &T_dlgDataModelEditor::AddFieldGroup);
    // The two delete items start with no key; EnableFieldsControls gives Ctrl+Del to one of them.
    miDeleteEntity = AddItem(QStringLiteral("De&lete Entity"), QKeySequence(),
                             &T_dlgDataModelEditor::DeleteFieldGroup);
    miAddDataAttr = AddItem(QStringLiteral("&Add Data Attribute"), QKeySequence(Qt::Key_Insert),
                            &T_dlgDataModelEditor::AddField);
    miAddVirtualAttr =
        AddItem(QStringLiteral("Add &Virtual Attribute"), QKeySequence(Qt::ALT | Qt::Key_Insert),
                &T_dlgDataModelEditor::AddVirtualField);
    miDeleteAttr = AddItem(QStringLiteral("&Delete Attribute"), QKeySequence(),
                           &T_dlgDataModelEditor::DeleteField);
    miOrderAttributes = AddItem(QStringLiteral("Order Attributes"), QKeySequence(),
                                &T_dlgDataModelEditor::OrderAttributes);

    BindButton(sbAddDataAttr, &T_dlgDataModelEditor::AddField);
    BindButton(sbDeleteAttr, &T_dlgDataModelEditor::DeleteField);
    BindButton(sbAddVirtualAttr, &T_dlgDataModelEditor::AddVirtualField);
    BindButton(sbAddEntity, &T_dlgDataModelEditor::AddFieldGroup);
    BindButton(sbDeleteEntity, &T_dlgDataModelEditor::DeleteFieldGroup);
    BindButton(btAddFieldOperator, &T_dlgDataModelEditor::AddFieldOperators);
    BindButton(btDeleteFieldOperator, &T_dlgDataModelEditor::DeleteFieldOperator);
    BindButton(btDeleteAllFieldOperators, &T_dlgDataModelEditor::DelAllFieldOperators);
    // The selection, not the current node: a tree gaining the focus makes a node current
    // without selecting it, and the click that follows then only selects.
    connect(tvEntities, &QTreeWidget::itemSelectionChanged, this,
            [this] { Guarded([&] { ShowField(); }); });
    // itemChanged also fires on programmatic setText. The handlers below block the tree's signals
    // when they retitle a node, so this runs only for inline renames.
    connect(tvEntities, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem *Node) { Guarded([&] { FieldNodeRenamed(Node); }); });
    // clicked comes only from the user, and writes the flag straight into the model.
    connect(chbRootFirst, &QCheckBox::clicked, this, [this](bool Checked) {
        if (FInternalStructure)
            FInternalStructure->SetRootFieldsFirst(Checked);
    });
    // Mirrors the name into the group's node while it is typed, with tree signals blocked so
    // FieldNodeRenamed does not run on each keystroke. The model is renamed only when the edit
    // ends.
    connect(edEntName, &QLineEdit::textEdited, this, [this](const QString &Text) {
        QTreeWidgetItem *Node = tvEntities->currentItem();
        if (Node && FieldTreeGroup(Node)) {
            QSignalBlocker Block(tvEntities);
            Node->setText(0, Text);
        }
    });
    // A taken name is refused as soon as its edit ends (Return, Tab, another control).
    connect(edEntName, &QLineEdit::editingFinished, this, [this] {
        Guarded([&] {
            // The refusal's message takes the focus: that ends no second edit.
            const QSignalBlocker Block(edEntName);
            if (FCurGrp && edEntName->text() != FCurGrp->GroupName())
                GroupRenamed(edEntName->text());
        });
    });
    // The node shows the display name live, and SaveField stores it in the field.
    connect(edFldDisplayName, &QLineEdit::textEdited, this, [this](const QString &Text) {
        QTreeWidgetItem *Node = tvEntities->currentItem();
        if (Node && FieldTreeField(Node)) {
            QSignalBlocker Block(tvEntities);
            Node->setText(0, Text);
        }
    });
    // activated comes only from a user choice, so ShowField's setCurrentIndex never moves a field.
    connect(cbGroups, &QComboBox::activated, this,
            [this](int Index) { Guarded([&] { GroupChosen(Index); }); });
    connect(cbFieldType, &QComboBox::activated, this,
            [this] { Guarded([&] { FieldTypeChosen(); }); });
    connect(cbValueEditorType, &QComboBox::activated, this,
            [this](int Index) { nbValueEditor->setCurrentIndex(Index); });
    connect(FEditorKindGroup, &QButtonGroup::idClicked, this, [this] { ShowEditorKindPanels(); });
    connect(lbFldOps, &QListWidget::itemSelectionChanged, this, [this] { EnableFieldOps(); });
    connect(sgEditorValues, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem *Item) { Guarded([&] { GridTextEdited(Item->row()); }); });
    // The grid's keys: Ctrl+Del deletes the current row, Ctrl+Up and Ctrl+Down move it.
    static_cast<TValueGrid *>(sgEditorValues)->OnKey = [this](const QKeyEvent *Event) {
        if (!(Event->modifiers() & Qt::ControlModifier))
            return false;
        const int Row = sgEditorValues->currentRow();
        // Step is -1 for Up, 1 for Down and 0 for any other key.
        const int Step = Event->key() == Qt::Key_Up ? -1 : Event->key() == Qt::Key_Down ? 1 : 0;
        if (Event->key() == Qt::Key_Delete) {
            Guarded([&] { DeleteGridRow(Row); });
            return true;
        }
        if (Step == 0)
            return false;
        Guarded([&] {
            MoveGridRow(Row, Row + Step);
            // The current cell follows the moved row, clamped to the data rows. For example, with
            // 4 rows (Last 3), Ctrl+Down on row 2 is clamped in MoveGridRow and the cell stays on
            // row 2. Ctrl+Up on row 1 is refused, and the cell stays on row 1.
            const int Last = sgEditorValues->rowCount() - 1;
            if (Row >= 1 && Row < Last)
                sgEditorValues->setCurrentCell(std::clamp(Row + Step, 1, Last - 1),
                                               sgEditorValues->currentColumn());
        });
        return true;
    };
}

// Item 0 is the root level, and item i+1 is FieldGroups item i. ShowField and GroupChosen rely on
// that offset of one.
void T_dlgDataModelEditor::FillGroupsCombo() {
    QSignalBlocker Block(cbGroups);
    cbGroups->clear();
    if (!FInternalStructure)
        return;
    cbGroups->addItem(QStringLiteral("<Root level>"));
    const TDSFieldGroupList &Groups = *FInternalStructure->FieldGroups();
    for (TDSFieldGroup *Group : Groups)
        cbGroups->addItem(Group->GroupName());
    // The root, or no group, selects item 0. A name findText misses gives -1, which is clamped to
    // 0.
    cbGroups->setCurrentIndex(
        FCurGrp && FCurGrp != FInternalStructure->RootGroup()
            ? std::max(0, cbGroups->findText(FCurGrp->GroupName(), Qt::MatchExactly))
            : 0);
}

// The rows mirror FCurFld's operators in order, so a row number is an operator index in
// DeleteFieldOperator and MoveFieldOperator.
void T_dlgDataModelEditor::FillFieldOperators() {
    QSignalBlocker Block(lbFldOps);
    lbFldOps->clear();
    if (FCurFld)
        for (int i = 0; i < FCurFld->OperatCount(); ++i)
            lbFldOps->addItem(FCurFld->Operators(i)->Name());
    EnableFieldOps();
}

// Delete and clear need a selected operator. Adding needs a field to be shown.
void T_dlgDataModelEditor::EnableFieldOps() {
    const bool Selected = !lbFldOps->selectedItems().isEmpty();
    btDeleteFieldOperator->setEnabled(Selected);
    btDeleteAllFieldOperators->setEnabled(Selected);
    btAddFieldOperator->setEnabled(FCurFld != nullptr);
}

// Writes the shown field's controls into FCurFld, then applies a name typed for FCurGrp. ShowField
// calls it before every switch, so edits are kept when the selection changes.
void T_dlgDataModelEditor::SaveField() {
    if (FCurFld) {
        TDSField *Field = FCurFld;
        Field->SetDisplayName(edFldDisplayName->text());
        Field->SetEditType(
            static_cast<TDSEditType>(std::max(0, cbValueEditorType->currentIndex())));
        Field->SetFieldType(TypeOfLine(cbFieldType->currentText(), Field->FieldType()));
        Field->SetFieldSize(StrToInt(edFieldSize->text()));
        Field->SetQuoted(cbQuotedField->isChecked());
        Field->SetUseInConditions(cbUseInConditions->isChecked());
        Field->SetUseInResult(cbUseInResult->isChecked());
        Field->SetUserData(edFldUserData->text());
        if (Field->FieldKind() == yfkVirtual) {
            // One line: the model text cannot hold a line break inside a value.
            const QString Expr = MemoLines(memEntExpr->toPlainText()).join(u' ');
            if (Expr != Field->SQLExpr())
                Field->SetSQLExpr(Expr);
        }
        // Must stay inside this branch, because SaveValueEditor dereferences FCurFld.
        SaveValueEditor();
    }
    // The root group is never renamed. When RenameGroup refuses a name, both the edit and the tree
    // node get the group's kept name back. For example, typing A into entity B's name, with entity
    // A present, restores B.
    if (FCurGrp && FCurGrp != FInternalStructure->RootGroup() &&
        !RenameGroup(*FInternalStructure, FCurGrp, edEntName->text())) {
        edEntName->setText(FCurGrp->GroupName());
        if (QTreeWidgetItem *Node = GroupNodeOf(tvEntities, FCurGrp)) {
            QSignalBlocker Block(tvEntities);
            Node->setText(0, FCurGrp->GroupName());
        }
    }
}

// Picks the branch by the field's editor type and reads back the page ShowValueEditor filled for
// it.
void T_dlgDataModelEditor::SaveValueEditor() {
    TDSValueEditor *Editor = FCurFld->ValueEditor();
    if (auto *Sql = dynamic_cast<TDSSQLEditor *>(Editor)) {
        QStringList SQL = MemoLines(mSQL->toPlainText());
        // Said once, when such a line comes in: the model file cannot be saved with it.
        if (SQL != Sql->SQL)
            if (const std::optional<QString> Line = SectionEndingLine(SQL))
                UIServices().ShowMessage(Format(SDBSESQLLineEndsSection(), {*Line}));
        Sql->SQL = std::move(SQL);
        Sql->SetOpened(false);
    } else if (auto *List = dynamic_cast<TDSListEditor *>(Editor)) {
        // Only rows 1 through rowCount-2 are saved, which skips the title row and the trailing
        // entry row. For example, 4 rows store rows 1 and 2.
        List->ClearList();
        for (int Row = 1; Row < sgEditorValues->rowCount() - 1; ++Row) {
            List->Values << CellText(sgEditorValues, Row, 1);
            List->Items << CellText(sgEditorValues, Row, 2);
        }
    } else if (auto *Text = dynamic_cast<TDSTextEditor *>(Editor)) {
        Text->DefaultValue = edDefValue->text();
        Text->ValueType = static_cast<std::uint8_t>(std::max(0, cbValueType->currentIndex()));
        // An unchecked group gives -1, which is clamped to 0.
        Text->Kind = static_cast<TTextEditorKind>(std::max(0, FEditorKindGroup->checkedId()));
        Text->EditMask = edMask->text();
        Text->UseFormattedValue = cbUseFormattedValue->isChecked();
        Text->SetAutoUpperCase(cbAutoUpperCase->isChecked());
        if (!cbAutoUpperCase->isChecked() || cbAutoLowerCase->isChecked())
            Text->SetAutoLowerCase(cbAutoLowerCase->isChecked());
    } else if (auto *Custom = dynamic_cast<TDSCustomEditor *>(Editor)) {
        Custom->SetData(MemoLines(memCustomData->toPlainText()));
    }
}

// Clears every value page. ShowValueEditor then fills only the page of the new field's editor, so
// the other pages never show the previous field's data.
void T_dlgDataModelEditor::ResetValuePages() {
    edDefValue->clear();
    edMask->clear();
    FEditorKindGroup->button(tekSimple)->setChecked(true);
    cbAutoUpperCase->setChecked(false);
    cbAutoLowerCase->setChecked(false);
    cbValueType->setCurrentIndex(0);
    cbUseFormattedValue->setChecked(false);
    // Back to the title row plus one entry row.
    SetGridRowCount(2);
    QSignalBlocker Block(sgEditorValues);
    EmptyGridRow(sgEditorValues, 1);
    memCustomData->clear();
    mSQL->clear();
}

// Rows added here get all three cells created, so their number cells are read-only. Signals are
// blocked so that GridTextEdited does not run on the new cells.
void T_dlgDataModelEditor::SetGridRowCount(int Rows) {
    QSignalBlocker Block(sgEditorValues);
    const int Old = sgEditorValues->rowCount();
    sgEditorValues->setRowCount(Rows);
    for (int Row = Old; Row < Rows; ++Row)
        for (int Col = 0; Col < 3; ++Col)
            SetCell(sgEditorValues, Row, Col, QString());
}

// Fills the page that matches the field's editor type, then shows the panels for the checked kind.
void T_dlgDataModelEditor::ShowValueEditor() {
    const TDSValueEditor *Editor = FCurFld->ValueEditor();
    if (const auto *Sql = dynamic_cast<const TDSSQLEditor *>(Editor)) {
        mSQL->setPlainText(Sql->SQL.join(u'\n'));
    } else if (const auto *List = dynamic_cast<const TDSListEditor *>(Editor)) {
        const int Count = static_cast<int>(List->Values.size());
        // Count values need Count+2 rows: the title row, the data rows and the entry row. For
        // example, 3 values give 5 rows, with data in rows 1 to 3 and row 4 empty.
        SetGridRowCount(Count + 2);
        QSignalBlocker Block(sgEditorValues);
        for (int i = 0; i < Count; ++i) {
            SetCell(sgEditorValues, i + 1, 0, QString::number(i + 1));
            SetCell(sgEditorValues, i + 1, 1, List->Values[i]);
            // A caption list shorter than the values gives empty captions.
            SetCell(sgEditorValues, i + 1, 2, i < List->Items.size() ? List->Items[i] : QString());
        }
        EmptyGridRow(sgEditorValues, Count + 1);
    } else if (const auto *Text = dynamic_cast<const TDSTextEditor *>(Editor)) {
        edDefValue->setText(Text->DefaultValue);
        edMask->setText(Text->EditMask);
        cbValueType->setCurrentIndex(Text->ValueType);
        cbUseFormattedValue->setChecked(Text->UseFormattedValue);
        cbAutoUpperCase->setChecked(Text->AutoUpperCase());
        cbAutoLowerCase->setChecked(Text->AutoLowerCase());
        // A Simple editor with a mask is shown as the Mask kind.
        const TTextEditorKind Kind =
            Text->Kind == tekSimple && !Text->EditMask.isEmpty() ? tekMask : Text->Kind;
        FEditorKindGroup->button(Kind)->setChecked(true);
    } else if (const auto *Custom = dynamic_cast<const TDSCustomEditor *>(Editor)) {
        memCustomData->setPlainText(Custom->Data().join(u'\n'));
    }
    ShowEditorKindPanels();
}

// The simple parameters show for the Simple id and the mask parameters for the Mask id. Both case
// boxes show for either of these. Any other id hides all of them.
void T_dlgDataModelEditor::ShowEditorKindPanels() {
    const int Kind = FEditorKindGroup->checkedId();
    pnlSimpleParams->setVisible(Kind == tekSimple);
    pnlMaskParams->setVisible(Kind == tekMask);
    cbAutoUpperCase->setVisible(Kind == tekSimple || Kind == tekMask);
    cbAutoLowerCase->setVisible(Kind == tekSimple || Kind == tekMask);
}

void T_dlgDataModelEditor::ShowField() {
    // Disabled until a field is loaded below.
    btAddFieldOperator->setEnabled(false);
    // Saves the field or group shown before, ahead of loading the selected node.
    SaveField();
    QTreeWidgetItem *Node = SelectedNode(tvEntities);
    if (TDSField *Field = FieldTreeField(Node)) {
        pnlFieldsButtons->show();
        FCurFld = Field;
        FCurGrp = Field->Group();
        ShowTypeLine(cbFieldType, Field->FieldType());
        edFieldSize->setText(QString::number(Field->FieldSize()));
        edFldDisplayName->setText(Field->DisplayName());
        cbUseInConditions->setChecked(Field->UseInConditions());
        cbUseInResult->setChecked(Field->UseInResult());
        edEntName->setText(FCurGrp ? FCurGrp->GroupName() : QString());
        edFldUserData->setText(Field->UserData());
        cbQuotedField->setChecked(Field->Quoted());
        const bool Data = Field->FieldKind() == yfkData;
        gbDataAttrParams->setVisible(Data);
        gbVirtAttrParams->setVisible(!Data);
        if (Data) {
            lbTableName->setText(Field->Tables()->Count() > 0
                                     ? Field->Tables()->Items(0)->CompoundName()
                                     : QString());
            lbFieldName->setText(Field->FieldExpr());
        } else {
            memEntExpr->setPlainText(Field->SQLExpr());
        }
        // The combo row is the holder's index plus one. A field found in no group list selects row
        // 0, the root level.
        int Index = -1;
        const TDSFieldGroup *Holder = FInternalStructure->FieldGroups()->FindByField(Field, Index);
        cbGroups->setCurrentIndex(Holder ? FInternalStructure->FieldGroups()->IndexOf(Holder) + 1
                                         : 0);
        // Both are set, because setCurrentIndex emits no activated to turn the page.
        cbValueEditorType->setCurrentIndex(Field->EditType());
        nbValueEditor->setCurrentIndex(Field->EditType());
        FillFieldOperators();
        btAddFieldOperator->setEnabled(true);
        // Clears the value pages first, so that ShowValueEditor leaves no stale data on the other
        // pages.
        ResetValuePages();
        ShowValueEditor();
        pnlGroupProps->hide();
        pcFieldProps->show();
    } else if (TDSFieldGroup *Group = FieldTreeGroup(Node)) {
        pnlFieldsButtons->show();
        pcFieldProps->hide();
        pnlGroupProps->show();
        FCurFld = nullptr;
        FCurGrp = Group;
        edEntName->setText(Group->GroupName());
    } else {
        pnlFieldsButtons->hide();
        pnlGroupProps->hide();
        pcFieldProps->hide();
        FCurFld = nullptr;
        FCurGrp = nullptr;
    }
    EnableFieldsControls();
}

void T_dlgDataModelEditor::EnableFieldsControls() {
    QTreeWidgetItem *Node = SelectedNode(tvEntities);
    const bool FieldNode = FieldTreeField(Node) != nullptr;
    const bool GroupNode = FieldTreeGroup(Node) != nullptr;
    // Adding data attributes needs the model's DatabaseInfo.
    const bool CanAdd = FInternalStructure && FInternalStructure->DatabaseInfo();
    sbAddDataAttr->setEnabled(CanAdd);
    miAddDataAttr->setEnabled(CanAdd);
    sbDeleteAttr->setEnabled(FieldNode);
    miDeleteAttr->setEnabled(FieldNode);
    sbDeleteEntity->setEnabled(GroupNode);
    miDeleteEntity->setEnabled(GroupNode);
    miOrderAttributes->setEnabled(GroupNode);
    // Ctrl+Del names the field's deletion while a field is selected, the group's otherwise.
    const QKeySequence CtrlDel(Qt::CTRL | Qt::Key_Delete);
    miDeleteAttr->setShortcut(FieldNode ? CtrlDel : QKeySequence());
    miDeleteEntity->setShortcut(FieldNode ? QKeySequence() : CtrlDel);
}

// Makes Node current and the only selection while the tree is silent, then calls ShowField once
// directly. A null node leaves nothing selected, and ShowField hides the panes.
void T_dlgDataModelEditor::SelectNode(QTreeWidgetItem *Node) {
    {
        QSignalBlocker Block(tvEntities);
        tvEntities->clearSelection();
        tvEntities->setCurrentItem(Node);
    }
    ShowField();
}

void T_dlgDataModelEditor::AddFieldNode(TDSField *Field) {
    // zv::AddFieldNode builds the node, and this member then selects it.
    SelectNode(zv::AddFieldNode(tvEntities, Field));
    // The display name takes the focus only while the General tab is showing.
    if (pcFieldProps->currentIndex() == 0)
        edFldDisplayName->setFocus();
}

// Gets field names from FAddFieldsRunner when one is set, otherwise from AddFieldsDlg. The active
// table in the design panel is offered first. Nothing is added when the choice is cancelled.
void T_dlgDataModelEditor::AddField() {
    QStringList Names;
    QString TableName;
    if (TTableRep *Box = FDesignPanel->ActiveTable())
        TableName = Box->DSTable()->CompoundName();
    const TListPanelOptions Options{lpoMultiSelect};
    const bool Chosen = FAddFieldsRunner
                            ? FAddFieldsRunner(FInternalStructure, Names, TableName, Options)
                            : AddFieldsDlg(FInternalStructure, Names, TableName, Options);
    if (!Chosen)
        return;
    // The table is looked up by the compound name that the choice returned.
    TDSTable *Table = FInternalStructure->TableByName(tnCompoundName, TableName);
    SaveField();
    const std::vector<TDSField *> Fields =
        AddDataFieldsTo(*FInternalStructure, TargetGroup(), Table, Names);
    // Each new field is selected in turn, so the last one stays shown.
    for (std::size_t i = 0; i < Fields.size(); ++i) {
        if (i > 0)
            SaveField(); // what the field shown last holds
        AddFieldNode(Fields[i]);
    }
}

void T_dlgDataModelEditor::AddVirtualField() {
    SaveField();
    AddFieldNode(AddVirtualFieldTo(*FInternalStructure, TargetGroup()));
}

TDSFieldGroup &T_dlgDataModelEditor::TargetGroup() const {
    return *NewFieldGroup(*FInternalStructure, tvEntities);
}

// Deletes only when the tree's current node is the field being shown and that field is still in
// the model's list.
void T_dlgDataModelEditor::DeleteField() {
    QTreeWidgetItem *Node = tvEntities->currentItem();
    TDSField *Field = FieldTreeField(Node);
    if (!Field || Field != FCurFld || FInternalStructure->Fields()->IndexOf(Field) < 0)
        return;
    if (Ask(QStringLiteral("Delete field?")) != idYes)
        return;
    // Cleared before the deletion so that the SaveField inside SelectNode writes nothing into the
    // removed field.
    FCurFld = nullptr;
    FInternalStructure->DelField(FInternalStructure->Fields()->IndexOf(Field));
    // DeleteNode returns the node to select next.
    SelectNode(DeleteNode(tvEntities, Node));
}

void T_dlgDataModelEditor::DeleteFieldGroup() {
    QTreeWidgetItem *Node = SelectedNode(tvEntities);
    TDSFieldGroup *Group = FieldTreeGroup(Node);
    if (!Group)
        return;
    const int Count = Group->Count();
    // Gives, for example, "and its 1 attribute" or "and its 3 attributes".
    const QString Question =
        Count == 0
            ? QStringLiteral("Delete entity \"%1\"? It has no attributes.").arg(Group->GroupName())
            : QStringLiteral("Delete entity \"%1\" and its %2 %3?")
                  .arg(Group->GroupName())
                  .arg(Count)
                  .arg(Count == 1 ? QStringLiteral("attribute") : QStringLiteral("attributes"));
    if (Ask(Question) != idYes)
        return;
    // Both pointers stop referring to what is removed, so a later SaveField touches neither.
    FCurFld = nullptr;
    if (FCurGrp == Group)
        FCurGrp = nullptr;
    DeleteGroupWithFields(*FInternalStructure, Group);
    // The combo is refilled so the deleted entity's name leaves it.
    FillGroupsCombo();
    SelectNode(DeleteNode(tvEntities, Node));
}

void T_dlgDataModelEditor::AddFieldGroup() {
    SaveField();
    auto *Group = new TDSFieldGroup(FInternalStructure);
    // UniqueGroupName derives a name that no other entity already uses.
    Group->SetGroupName(UniqueGroupName(*FInternalStructure, QStringLiteral("New Group")));
    FInternalStructure->FieldGroups()->Add(Group);
    QTreeWidgetItem *Node = AddGroupNode(tvEntities, Group);
    // Already saved at the top. They are cleared so the SaveField inside SelectNode writes nothing
    // a second time.
    FCurGrp = nullptr;
    FCurFld = nullptr;
    SelectNode(Node);
    // Refilled after SelectNode, once FCurGrp is the new group, so the combo picks it.
    FillGroupsCombo();
    edEntName->setFocus();
}

void T_dlgDataModelEditor::OrderAttributes() {
    QTreeWidgetItem *Node = SelectedNode(tvEntities);
    if (!FieldTreeGroup(Node))
        return;
    SaveField();
    OrderGroupNode(tvEntities, Node);
}

// Saves the shown field, then lets DropNode move the model and the nodes while the tree is silent.
// A completed move reselects the dragged node. Returns whether anything moved.
bool T_dlgDataModelEditor::FieldsDrop(QTreeWidgetItem *Dragged, QTreeWidgetItem *Target) {
    SaveField();
    bool Moved = false;
    {
        QSignalBlocker Block(tvEntities);
        Moved = DropNode(*FInternalStructure, tvEntities, Dragged, Target);
    }
    if (Moved) {
        // Already saved, so they are cleared and SelectNode's SaveField writes nothing.
        FCurFld = nullptr;
        FCurGrp = nullptr;
        SelectNode(Dragged);
    }
    return Moved;
}

void T_dlgDataModelEditor::GroupChosen(int Index) {
    if (!FCurFld || Index < 0)
        return;
    // Item 0 is the root level, and item i is FieldGroups item i-1, following FillGroupsCombo.
    TDSFieldGroup *Target = Index == 0 ? FInternalStructure->RootGroup()
                                       : FInternalStructure->FieldGroups()->Items(Index - 1);
    TDSField *Field = FCurFld;
    SaveField();
    Target->Add(Field);
    QTreeWidgetItem *Old = tvEntities->currentItem();
    // The field gets a new node under its new group, or at the top level for the root, and its old
    // node is deleted.
    QTreeWidgetItem *Node = NewFieldNode(Field);
    QSignalBlocker Block(tvEntities);
    if (QTreeWidgetItem *Parent = Index > 0 ? GroupNodeOf(tvEntities, Target) : nullptr)
        Parent->addChild(Node);
    else
        tvEntities->addTopLevelItem(Node);
    delete Old;
    // Already saved above. They are cleared so SelectNode's SaveField writes nothing.
    FCurFld = nullptr;
    FCurGrp = nullptr;
    // Unblocked before SelectNode, which runs ShowField to load the moved field.
    Block.unblock();
    SelectNode(Node);
}

void T_dlgDataModelEditor::FieldTypeChosen() {
    if (!FCurFld)
        return;
    // The type is applied at once, rather than waiting for SaveField, because the operator list is
    // refilled from the field straight after.
    FCurFld->SetFieldType(TypeOfLine(cbFieldType->currentText(), FCurFld->FieldType()));
    FCurFld->AddAppliedOperators();
    FillFieldOperators();
}

// Handles an inline rename in the tree. A field node renames the shown field. A group node goes
// through GroupRenamed, which can refuse the name. Nodes that are not shown are ignored.
void T_dlgDataModelEditor::FieldNodeRenamed(QTreeWidgetItem *Node) {
    if (FieldTreeField(Node) && FieldTreeField(Node) == FCurFld) {
        FCurFld->SetDisplayName(Node->text(0));
        edFldDisplayName->setText(Node->text(0));
    } else if (FieldTreeGroup(Node) && FieldTreeGroup(Node) == FCurGrp) {
        GroupRenamed(Node->text(0));
    }
}

// Whether RenameGroup accepts or refuses, the node, the name edit and the combo all end up showing
// the name the group holds. The root group is left alone.
void T_dlgDataModelEditor::GroupRenamed(const QString &Name) {
    if (!FCurGrp || FCurGrp == FInternalStructure->RootGroup())
        return;
    RenameGroup(*FInternalStructure, FCurGrp, Name);
    if (QTreeWidgetItem *Node = GroupNodeOf(tvEntities, FCurGrp)) {
        QSignalBlocker Block(tvEntities);
        Node->setText(0, FCurGrp->GroupName());
    }
    edEntName->setText(FCurGrp->GroupName());
    FillGroupsCombo();
}

// FInternalStructure must be set. Every mapped key counts as handled, even when adding is not
// possible, so it never reaches the tree's default handling.
bool T_dlgDataModelEditor::EntitiesKey(int Key, Qt::KeyboardModifiers Modifiers) {
    QTreeWidgetItem *Node = SelectedNode(tvEntities);
    const bool CanAdd = FInternalStructure->DatabaseInfo() != nullptr;
    switch (FieldTreeKeyAction(Key, Modifiers, Node)) {
    case fkaNone:
        return false;
    case fkaEditGroup:
        // An edit already running keeps its editor.
        tvEntities->editItem(Node);
        break;
    case fkaAddDataField:
        if (CanAdd)
            AddField();
        break;
    case fkaAddVirtualField:
        if (CanAdd)
            AddVirtualField();
        break;
    case fkaDeleteField:
        DeleteField();
        break;
    case fkaDeleteGroup:
        DeleteFieldGroup();
        break;
    case fkaAddGroup:
        AddFieldGroup();
        break;
    }
    return true;
}

// Offers only the model's operators that the field lacks. Each chosen name is added to the field
// and appended to the list in the same order. Confirmation comes from FChooseOperatorsRunner when
// set, otherwise from a list dialog.
void T_dlgDataModelEditor::AddFieldOperators() {
    if (!FCurFld)
        return;
    TObjectStrings<TDSOperator> Names;
    FInternalStructure->GetOperatorNames(Names);
    QStringList Offered;
    for (int i = 0; i < Names.Count(); ++i)
        if (FCurFld->IndexOfOperator(Names.Objects(i)) < 0)
            Offered << Names.Strings(i);
    QStringList Chosen;
    const bool Confirmed =
        FChooseOperatorsRunner ? FChooseOperatorsRunner(this, Offered, Chosen) : [&] {
            TdlgListPnl Chooser(this);
            Chooser.setWindowTitle(QStringLiteral("Operators list"));
            Chooser.pnlGroups()->hide();
            Chooser.SetListItems(Offered);
            Chooser.SetMultiSelect(true);
            if (Chooser.exec() != QDialog::Accepted)
                return false;
            Chosen = Chooser.SelectedItems();
            return true;
        }();
    if (Confirmed)
        for (const QString &Name : Chosen) {
            FCurFld->AddOperatorByName(Name);
            lbFldOps->addItem(Name);
        }
    EnableFieldOps();
}

// The row is the operator index. After the removal the same row is current, or the new last one.
void T_dlgDataModelEditor::DeleteFieldOperator() {
    const int Row = lbFldOps->currentRow();
    if (!FCurFld || Row < 0 || Row >= FCurFld->OperatCount())
        return;
    FCurFld->DelOperator(Row);
    QSignalBlocker Block(lbFldOps);
    delete lbFldOps->takeItem(Row);
    if (lbFldOps->count() > 0)
        lbFldOps->setCurrentRow(std::min(Row, lbFldOps->count() - 1));
    Block.unblock();
    EnableFieldOps();
}

void T_dlgDataModelEditor::DelAllFieldOperators() {
    if (FCurFld && Ask(QStringLiteral("Delete all operators?")) == idYes) {
        while (FCurFld->OperatCount() > 0)
            FCurFld->DelOperator(0);
        lbFldOps->clear();
    }
    EnableFieldOps();
}

// Both indices must be valid operator indices. The row moves the same way; for example, moving 0
// to 2 turns a, b, c into b, c, a.
void T_dlgDataModelEditor::MoveFieldOperator(int From, int To) {
    if (!FCurFld || From < 0 || To < 0 || From >= FCurFld->OperatCount() ||
        To >= FCurFld->OperatCount())
        return;
    FCurFld->MoveOperat(From, To);
    QSignalBlocker Block(lbFldOps);
    lbFldOps->insertItem(To, lbFldOps->takeItem(From));
    lbFldOps->setCurrentRow(To);
}

// Keeps exactly one empty entry row at the bottom. For example, typing into entry row 2 (Last 2)
// numbers it 2 and adds row 3 as the new entry row. With Last 4, emptying row 3 while row 4 is
// empty drops row 4 and blanks row 3's number.
void T_dlgDataModelEditor::GridTextEdited(int Row) {
    const int Last = sgEditorValues->rowCount() - 1;
    QSignalBlocker Block(sgEditorValues);
    if (Row == Last && !RowEmpty(sgEditorValues, Row)) {
        SetCell(sgEditorValues, Row, 0, QString::number(Row));
        // SetGridRowCount sets up its own blocker for the rows it adds.
        Block.unblock();
        SetGridRowCount(Last + 2);
    } else if (Row == Last - 1 && Row > 1 && RowEmpty(sgEditorValues, Row) &&
               RowEmpty(sgEditorValues, Last)) {
        sgEditorValues->setRowCount(Last);
        SetCell(sgEditorValues, Row, 0, QString());
    }
}

// Only data rows can go, never the title row or the entry row. The remaining rows are then
// renumbered.
void T_dlgDataModelEditor::DeleteGridRow(int Row) {
    const int Last = sgEditorValues->rowCount() - 1;
    if (sgEditorValues->rowCount() <= 2 || Row < 1 || Row >= Last)
        return;
    QSignalBlocker Block(sgEditorValues);
    sgEditorValues->removeRow(Row);
    RenumberGrid();
}

// Shifts the rows between From and To by one, then puts the moved row at To. For example, From 1
// To 3 moves rows 2 and 3 up and places the old row 1 at row 3.
void T_dlgDataModelEditor::MoveGridRow(int From, int To) {
    const int Last = sgEditorValues->rowCount() - 1;
    if (From < 1 || From >= Last || To < 1)
        return;
    // The empty entry row stays last: a row moved below it lands before it.
    To = std::min(To, Last - 1);
    QSignalBlocker Block(sgEditorValues);
    const QString Value = CellText(sgEditorValues, From, 1);
    const QString Caption = CellText(sgEditorValues, From, 2);
    const int Step = To > From ? 1 : -1;
    for (int Row = From; Row != To; Row += Step) {
        SetCell(sgEditorValues, Row, 1, CellText(sgEditorValues, Row + Step, 1));
        SetCell(sgEditorValues, Row, 2, CellText(sgEditorValues, Row + Step, 2));
    }
    SetCell(sgEditorValues, To, 1, Value);
    SetCell(sgEditorValues, To, 2, Caption);
    RenumberGrid();
}

// Numbers the data rows 1 to Last-1 and leaves the entry row's number blank.
void T_dlgDataModelEditor::RenumberGrid() {
    const int Last = sgEditorValues->rowCount() - 1;
    for (int Row = 1; Row <= Last; ++Row) {
        if (!sgEditorValues->item(Row, 0))
            SetCell(sgEditorValues, Row, 0, QString());
        SetCell(sgEditorValues, Row, 0, Row < Last ? QString::number(Row) : QString());
    }
}

} // namespace zv

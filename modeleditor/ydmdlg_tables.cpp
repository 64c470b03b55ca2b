// The Tables page: the design surface with the active table's properties and links.
#include "modeleditor/ydmdlg.h"

#include "modeleditor/ydmdlg_parts.h"
#include "modeleditor/ydmdlg_rules.h"
#include "modeleditor/ydmdlg_tree.h"
#include "platform/uiservices.h"
#include "utility/YUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zv {

// Builds the Tables page: tool buttons, an active-table combo above the design panel, a
// fixed-width properties column and a context menu whose actions repeat the buttons. The panel's
// callbacks keep the combo, the link list and the link button in step with what the panel selects.
void T_dlgDataModelEditor::BuildTablesPage() {
    auto *Tools = MakePanel(pnlPageTools, "pnlTablesTools");
    pnlPageTools->addWidget(Tools);
    sbAddTable =
        MakeSpeedButton(Tools, "sbAddTable", QStringLiteral("Add"), QStringLiteral("Add table"));
    sbDelTable =
        MakeSpeedButton(Tools, "sbDelTable", QStringLiteral("Del"), QStringLiteral("Delete table"));
    sbAddLink =
        MakeSpeedButton(Tools, "sbAddLink", QStringLiteral("Link"), QStringLiteral("Add link"));
    // Checkable so it shows link-adding mode; the panel callbacks below set its state with its
    // signals blocked.
    sbAddLink->setCheckable(true);
    sbEditLink =
        MakeSpeedButton(Tools, "sbEditLink", QStringLiteral("Edit"), QStringLiteral("Edit link"));
    sbDelLink = MakeSpeedButton(Tools, "sbDelLink", QStringLiteral("Unlink"),
                                QStringLiteral("Delete link"));
    sbRearrangeTables = MakeSpeedButton(Tools, "sbRearrangeTables", QStringLiteral("Arrange"),
                                        QStringLiteral("Rearrange tables"));
    static_cast<QHBoxLayout *>(Tools->layout())->addStretch();

    auto *Page = new QWidget(pcMain);
    Page->setObjectName(QStringLiteral("tsTables"));
    pcMain->addTab(Page, QStringLiteral("Tables"));
    auto *Layout = new QHBoxLayout(Page);
    auto *Main = new QWidget(Page);
    Main->setObjectName(QStringLiteral("pnlTablesMain"));
    auto *MainLayout = new QVBoxLayout(Main);
    MainLayout->setContentsMargins(0, 0, 0, 0);
    auto *ComboRow = new QHBoxLayout;
    ComboRow->addWidget(new QLabel(QStringLiteral("Active Table:"), Main));
    cbTablesList = new QComboBox(Main);
    cbTablesList->setObjectName(QStringLiteral("cbTablesList"));
    ComboRow->addWidget(cbTablesList, 1);
    MainLayout->addLayout(ComboRow);
    FDesignPanel = new TYStructDesignPanel(Main);
    FDesignPanel->SetShowFullScreenButton(true);
    FDesignPanel->SetShowActionHints(true);
    MainLayout->addWidget(FDesignPanel, 1);
    Layout->addWidget(Main, 1);

    auto *Props = new QWidget(Page);
    Props->setObjectName(QStringLiteral("pnlTableProps"));
    auto *Form = new QFormLayout(Props);
    Form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    edTblAlias = new QLineEdit(Props);
    edTblAlias->setObjectName(QStringLiteral("edTblAlias"));
    Form->addRow(QStringLiteral("Table alias"), edTblAlias);
    edTblHints = new QComboBox(Props);
    edTblHints->setObjectName(QStringLiteral("edTblHints"));
    edTblHints->setEditable(true);
    // Typed hints stay as current text only and are never added to the list.
    edTblHints->setInsertPolicy(QComboBox::NoInsert);
    edTblHints->addItems({"NOLOCK", "HOLDLOCK", "PAGLOCK ", "READCOMMITTED ", "READPAST ",
                          "READUNCOMMITTED ", "REPEATABLEREAD ", "ROWLOCK ", "SERIALIZABLE ",
                          "TABLOCK ", "TABLOCKX ", "UPDLOCK ", "XLOCK "});
    // No hint is preselected.
    edTblHints->setCurrentIndex(-1);
    Form->addRow(QStringLiteral("Table hint(s)"), edTblHints);
    cbQuotedTable = new QCheckBox(QStringLiteral("Quote table name"), Props);
    cbQuotedTable->setObjectName(QStringLiteral("cbQuotedTable"));
    Form->addRow(cbQuotedTable);
    cbDefaultMain = new QCheckBox(QStringLiteral("Default main"), Props);
    cbDefaultMain->setObjectName(QStringLiteral("cbDefaultMain"));
    Form->addRow(cbDefaultMain);
    auto *Links = new QGroupBox(QStringLiteral("Table Links "), Props);
    auto *LinksLayout = new QVBoxLayout(Links);
    lbTableLinks = new QListWidget(Links);
    lbTableLinks->setObjectName(QStringLiteral("lbTableLinks"));
    LinksLayout->addWidget(lbTableLinks);
    Form->addRow(Links);
    Props->setFixedWidth(180);
    Layout->addWidget(Props);

    pmTables = new QMenu(this);
    pmTables->setObjectName(QStringLiteral("pmTables"));
    // Each action is added to FDesignPanel with WidgetWithChildrenShortcut, so its shortcut works
    // only with focus inside the panel. FTablesActions keeps call order, and EnableTablesControls
    // pairs actions 0 to 4 with its button array, so these calls must stay in the same order as
    // that array.
    const auto AddItem = [&](const QString &Caption, QKeySequence Key,
                             void (T_dlgDataModelEditor::*Action)()) {
        QAction *Item = pmTables->addAction(Caption);
        Item->setShortcut(Key);
        Item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        FDesignPanel->addAction(Item);
        connect(Item, &QAction::triggered, this,
                [this, Action] { Guarded([&] { (this->*Action)(); }); });
        FTablesActions << Item;
    };
    AddItem(QStringLiteral("Add new table"), QKeySequence(Qt::Key_Insert),
            &T_dlgDataModelEditor::AddTable);
    AddItem(QStringLiteral("Delete active table "), QKeySequence(Qt::CTRL | Qt::Key_Delete),
            &T_dlgDataModelEditor::DelTable);
    AddItem(QStringLiteral("Add new link"), QKeySequence(Qt::CTRL | Qt::Key_L),
            &T_dlgDataModelEditor::AddLink);
    AddItem(QStringLiteral("Edit active link"), QKeySequence(Qt::CTRL | Qt::Key_E),
            &T_dlgDataModelEditor::EditLink);
    AddItem(QStringLiteral("Delete active link"), QKeySequence(Qt::CTRL | Qt::Key_D),
            &T_dlgDataModelEditor::DelLink);
    FDesignPanel->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu pops up where the panel was right-clicked, mapped to screen coordinates.
    connect(FDesignPanel, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &Pos) { pmTables->popup(FDesignPanel->mapToGlobal(Pos)); });

    BindButton(sbAddTable, &T_dlgDataModelEditor::AddTable);
    BindButton(sbDelTable, &T_dlgDataModelEditor::DelTable);
    BindButton(sbAddLink, &T_dlgDataModelEditor::AddLink);
    BindButton(sbEditLink, &T_dlgDataModelEditor::EditLink);
    BindButton(sbDelLink, &T_dlgDataModelEditor::DelLink);
    connect(sbRearrangeTables, &QToolButton::clicked, this,
            [this] { Guarded([&] { FDesignPanel->RearrangeTables(); }); });
    // activated fires only on a user choice. The line's data is the TDSTable pointer that
    // FillTablesCombo stored as quintptr.
    connect(cbTablesList, &QComboBox::activated, this, [this](int Index) {
        Guarded([&] {
            TTableRep *Box = nullptr;
            if (Index >= 0)
                Box = FDesignPanel->FindTblRepByDSTable(
                    reinterpret_cast<TDSTable *>(cbTablesList->itemData(Index).value<quintptr>()));
            FDesignPanel->SetActiveTable(Box);
        });
    });
    connect(edTblAlias, &QLineEdit::editingFinished, this,
            [this] { Guarded([&] { EdTblAliasExit(); }); });
    // The line's object is the TDSLink that FillTableLinks attached with AddObjectLine.
    connect(lbTableLinks, &QListWidget::itemClicked, this, [this](QListWidgetItem *Item) {
        Guarded([&] {
            const auto *Link =
                static_cast<TDSLink *>(ObjectAt(lbTableLinks, lbTableLinks->row(Item)));
            FDesignPanel->SetActiveLink(FDesignPanel->FindLinkRepByDSLink(Link));
        });
    });
    connect(lbTableLinks, &QListWidget::itemDoubleClicked, this,
            [this] { Guarded([&] { EditLink(); }); });

    FDesignPanel->SetOnSelectTable([this](TObject *) { ShowTable(); });
    // Mirrors the panel's active link in the list with list signals blocked; a link without a line
    // clears the selection.
    FDesignPanel->SetOnSelectLink([this](TObject *) {
        QSignalBlocker Block(lbTableLinks);
        const TLinkRep *Line = FDesignPanel->ActiveLink();
        lbTableLinks->setCurrentRow(Line ? RowOfObject(lbTableLinks, Line->DSLink()) : -1);
        EnableTablesControls();
    });
    FDesignPanel->SetOnAddLinkStart([this](TObject *) {
        QSignalBlocker Block(sbAddLink);
        sbAddLink->setChecked(true);
        EnableTablesControls();
    });
    // Refills the list so the finished link appears, and unchecks the link button.
    FDesignPanel->SetOnAddLinkFinish([this](TObject *, TLinkRep *) {
        QSignalBlocker Block(sbAddLink);
        sbAddLink->setChecked(false);
        FillTableLinks();
        EnableTablesControls();
    });
}

namespace {

TDSTable *ActiveDSTable(const TYStructDesignPanel *Panel) {
    return Panel->ActiveTable() ? Panel->ActiveTable()->DSTable() : nullptr;
}

// Why Table cannot take Alias: it is empty or another table's (ASCII case ignored); empty
// when it can.
QString AliasRefusal(const TDSTable *Table, const QString &Alias) {
    if (Alias.isEmpty())
        return QStringLiteral("A table needs an alias.");
    // Spaces are turned into underscores before the comparison, so "order lines" clashes with an
    // existing "Order_Lines", case ignored.
    QString Stored = Alias;
    Stored.replace(u' ', u'_');
    for (TDSTable *Other : *Table->DBStruct()->Tables())
        if (Other != Table && Other->TableAlias().compare(Stored, Qt::CaseInsensitive) == 0)
            return QStringLiteral("Another table has the alias \"%1\".").arg(Alias);
    return {};
}

int ComboRowOf(const QComboBox *Combo, const TDSTable *Table) {
    // -1 when no line carries Table.
    return Combo->findData(QVariant::fromValue(reinterpret_cast<quintptr>(Table)));
}

} // namespace

void T_dlgDataModelEditor::FillTablesCombo() {
    QSignalBlocker Block(cbTablesList);
    cbTablesList->clear();
    TObjectStrings<TDSTable> Names;
    FInternalStructure->GetTableNames(tnCompoundName, Names);
    // An index permutation is sorted rather than Names itself, keeping each name with its table
    // pointer; stable_sort keeps identical names in model order.
    std::vector<int> Order(Names.Count());
    for (int i = 0; i < Names.Count(); ++i)
        Order[i] = i;
    std::stable_sort(Order.begin(), Order.end(),
                     [&](int A, int B) { return NameLess(Names.Strings(A), Names.Strings(B)); });
    for (int i : Order)
        cbTablesList->addItem(Names.Strings(i),
                              QVariant::fromValue(reinterpret_cast<quintptr>(Names.Objects(i))));
    // No table is shown as current until ShowTable sets one.
    cbTablesList->setCurrentIndex(-1);
}

void T_dlgDataModelEditor::FillTableLinks() {
    QSignalBlocker Block(lbTableLinks);
    lbTableLinks->clear();
    // Without a current table the list stays empty.
    if (!FCurTbl)
        return;
    for (int i = 0; i < FCurTbl->LinkCount(); ++i)
        AddObjectLine(lbTableLinks, FCurTbl->Links(i)->DisplayName(), FCurTbl->Links(i));
    const TLinkRep *Line = FDesignPanel->ActiveLink();
    lbTableLinks->setCurrentRow(Line ? RowOfObject(lbTableLinks, Line->DSLink()) : -1);
}

void T_dlgDataModelEditor::SaveTable() {
    if (!FCurTbl)
        return;
    // An alias AliasRefusal rejects is dropped silently here; EdTblAliasExit is where the user is
    // told.
    if (AliasRefusal(FCurTbl, edTblAlias->text()).isEmpty())
        FCurTbl->SetTableAlias(edTblAlias->text());
    FCurTbl->SetTableHints(edTblHints->currentText());
    FCurTbl->SetQuoted(cbQuotedTable->isChecked());
    // Unchecking clears the model's default only when this table holds it, so another table's
    // default is kept.
    if (cbDefaultMain->isChecked())
        FInternalStructure->SetDefaultMainTable(FCurTbl);
    else if (FInternalStructure->DefaultMainTable() == FCurTbl)
        FInternalStructure->SetDefaultMainTable(nullptr);
}

void T_dlgDataModelEditor::ShowTable() {
    // Saves the previous table while the controls still show it. When the panel has no active
    // table, FCurTbl and the controls are left as they were.
    SaveTable();
    if (TDSTable *Table = ActiveDSTable(FDesignPanel)) {
        FCurTbl = Table;
        QSignalBlocker Block(cbTablesList);
        cbTablesList->setCurrentIndex(ComboRowOf(cbTablesList, Table));
        edTblAlias->setText(Table->TableAlias());
        cbQuotedTable->setChecked(Table->Quoted());
        cbDefaultMain->setChecked(FInternalStructure->DefaultMainTable() == Table);
        edTblHints->setCurrentText(Table->TableHints());
        FillTableLinks();
    }
    EnableTablesControls();
}

void T_dlgDataModelEditor::EnableTablesControls() {
    const bool HasInfo = FInternalStructure && FInternalStructure->DatabaseInfo();
    const bool Adding = FDesignPanel->AddingLink();
    const bool HasLink = FDesignPanel->ActiveLink() != nullptr;
    // States lines up with Buttons and FTablesActions. Adding a table needs database info,
    // deleting one needs an active table outside link adding, linking needs info and at least two
    // tables, and editing or deleting a link needs an active link.
    const bool States[] = {HasInfo, FDesignPanel->ActiveTable() && !Adding,
                           HasInfo && FInternalStructure->TableCount() > 1, HasLink, HasLink};
    QToolButton *Buttons[] = {sbAddTable, sbDelTable, sbAddLink, sbEditLink, sbDelLink};
    for (int i = 0; i < 5; ++i) {
        Buttons[i]->setEnabled(States[i]);
        FTablesActions[i]->setEnabled(States[i]);
    }
    // No current table: no stale properties or links.
    if (!FCurTbl) {
        QSignalBlocker Block(lbTableLinks);
        lbTableLinks->clear();
        edTblAlias->clear();
        edTblHints->setCurrentText(QString());
        cbQuotedTable->setChecked(false);
        cbDefaultMain->setChecked(false);
    }
}

void T_dlgDataModelEditor::EdTblAliasExit() {
    // An unchanged alias does nothing, so leaving the field without typing raises no message.
    if (!FCurTbl || edTblAlias->text() == FCurTbl->TableAlias())
        return;
    if (const QString Refusal = AliasRefusal(FCurTbl, edTblAlias->text()); !Refusal.isEmpty()) {
        UIServices().ShowMessage(Refusal);
        edTblAlias->setText(FCurTbl->TableAlias());
        return;
    }
    FCurTbl->SetTableAlias(edTblAlias->text());
    // Reread from the model, so the edit shows the alias as the model stored it.
    edTblAlias->setText(FCurTbl->TableAlias());
    const int Row = cbTablesList->currentIndex();
    if (Row >= 0) {
        // The combo line and the table's box both show the compound name, which includes the
        // alias.
        cbTablesList->setItemText(Row, FCurTbl->CompoundName());
        if (TTableRep *Box = FDesignPanel->FindTblRepByDSTable(FCurTbl))
            Box->SetTitle(FCurTbl->CompoundName());
    }
}

void T_dlgDataModelEditor::AddTable() {
    TPointerList<TDSTable> NewTables;
    // The dialog receives AutoAdd by reference; only when it comes back true does each new table
    // get an entity with its fields.
    bool AutoAdd = true;
    if (!FDesignPanel->AddTablesDlg(&NewTables, AutoAdd))
        return;
    FillTablesCombo();
    if (TDSTable *Active = ActiveDSTable(FDesignPanel))
        cbTablesList->setCurrentIndex(ComboRowOf(cbTablesList, Active));
    edTblAlias->setFocus();
    if (AutoAdd)
        for (int i = 0; i < NewTables.Count(); ++i)
            AddGroupWithFields(NewTables.Items(i));
    EnableTablesControls();
}

void T_dlgDataModelEditor::AddGroupWithFields(TDSTable *Table) {
    auto *Group = new TDSFieldGroup(FInternalStructure);
    Group->SetGroupName(UniqueGroupName(*FInternalStructure, TableEntityName(*Table)));
    FInternalStructure->FieldGroups()->Add(Group);
    FillGroupsCombo();
    QTreeWidgetItem *Node = NewGroupNode(Group);
    const int After = NodeAfterGroupedFields(tvEntities);
    // The node goes right after the grouped fields' nodes, unless root-first is checked or
    // NodeAfterGroupedFields returns a negative value; then it goes at the end.
    const int Index =
        !chbRootFirst->isChecked() && After >= 0 ? After : tvEntities->topLevelItemCount();
    {
        QSignalBlocker Block(tvEntities);
        tvEntities->insertTopLevelItem(Index, Node);
    }
    AddTableNodes(Table, Node);
}

void T_dlgDataModelEditor::AddTableNodes(TDSTable *Table, QTreeWidgetItem *GroupNode) {
    auto *Group = FieldTreeGroup(GroupNode);
    QStringList Names;
    // Without database info, Names stays empty and the entity gets no fields.
    if (TYDBInfo *Info = FInternalStructure->DatabaseInfo())
        Info->GetFieldNamesByTable(Table->TableName(), Names);
    QSignalBlocker Block(tvEntities);
    for (const QString &Name : Names) {
        // Each column becomes a data field of Table, takes its applied operators, joins the group
        // and gets a tree node.
        TDSField *Field = FInternalStructure->Fields()->Items(
            FInternalStructure->AddField(yfkData, Name, Name, Table));
        Field->AddAppliedOperators();
        Group->Add(Field);
        GroupNode->addChild(NewFieldNode(Field));
    }
}

void T_dlgDataModelEditor::DelTable() {
    const TDSTable *Table = ActiveDSTable(FDesignPanel);
    // Refused while a link is being added.
    if (!Table || FDesignPanel->AddLinkStage() != alsIdle)
        return;
    if (Ask(DeleteTableQuestion(*FInternalStructure, *Table)) != idYes)
        return;
    // Pending edits of every page reach the model before the pages are refilled.
    SaveAll();
    // The deletion can remove the current field and group, so both are dropped; ShowStructure then
    // refills the pages.
    FCurFld = nullptr;
    FCurGrp = nullptr;
    if (FCurTbl == Table)
        FCurTbl = nullptr;
    // Collected before the panel deletes the table; each group is then erased by its index in the
    // model's list.
    const std::vector<TDSFieldGroup *> Emptied = GroupsLeftEmpty(*FInternalStructure, *Table);
    FDesignPanel->DeleteActiveTable();
    TDSFieldGroupList &Groups = *FInternalStructure->FieldGroups();
    for (TDSFieldGroup *Group : Emptied)
        Groups.Erase(Groups.IndexOf(Group));
    ShowStructure();
    EnableTablesControls();
}

void T_dlgDataModelEditor::AddLink() {
    if (FDesignPanel->AddLinkStage() != alsIdle)
        FDesignPanel->CancelAddLink();
    else
        FDesignPanel->StartAddLink();
    QSignalBlocker Block(sbAddLink);
    // Read back from the panel, so the button shows whether adding actually started or was
    // cancelled.
    sbAddLink->setChecked(FDesignPanel->AddLinkStage() != alsIdle);
    EnableTablesControls();
}

void T_dlgDataModelEditor::EditLink() {
    TLinkRep *Line = FDesignPanel->ActiveLink();
    if (!Line)
        return;
    FDesignPanel->EditActiveLink();
    // If editing left another link active, the list line is not updated.
    if (FDesignPanel->ActiveLink() != Line)
        return;
    const int Row = RowOfObject(lbTableLinks, Line->DSLink());
    if (Row >= 0)
        lbTableLinks->item(Row)->setText(Line->DSLink()->DisplayName());
}

void T_dlgDataModelEditor::DelLink() {
    const TLinkRep *Line = FDesignPanel->ActiveLink();
    if (!Line)
        return;
    if (Ask(QStringLiteral("Delete Link between tables \"%1\" and \"%2\"?")
                .arg(Line->TableRep1()->DSTable()->TableName(),
                     Line->TableRep2()->DSTable()->TableName())) != idYes)
        return;
    // The row is looked up through Line before the panel deletes the link.
    const int Row = RowOfObject(lbTableLinks, Line->DSLink());
    if (Row >= 0) {
        QSignalBlocker Block(lbTableLinks);
        delete lbTableLinks->takeItem(Row);
    }
    FDesignPanel->DeleteActiveLink();
    EnableTablesControls();
}

} // namespace zv

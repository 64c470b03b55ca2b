/*
 * A dialog that edits a copy of a result field list. It shows a tree of the model's fields, a grid
 * of result fields (number, caption, expression) and a grid of sorted fields. Load copies a list
 * into the owned FRFields and Save copies it back, so the caller's list changes only on Save.
 * After each change, RenderAll or a Fill/Show method redraws the grids from FRFields. FSortFields
 * holds the sorted fields in ORDER BY position, and RenumberSortFields writes that position back
 * as SortOrder. Menus, keys and header drags all lead to the same add, delete, sort and move
 * methods.
 */
#include "querybuilder/rfldedit.h"

#include "datamodel/ydbstruc_widgets.h"
#include "platform/uiservices.h"
#include "querybuilder/yquerpnl.h"

#include <QAction>
#include <QActionGroup>
#include <QBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTreeWidget>

#include <algorithm>

namespace zv {

namespace {

constexpr quint32 HELP_CONTEXT = 1;

// The expression cell: shows "=" and the expression, edits the raw formula.
class TExprItem : public QTableWidgetItem {
public:
    explicit TExprItem(TResultField *AField) : FField(AField) {}

    // Display shows "=" plus the field's Expression. Edit gives the raw Formula, so the editor
    // opens on the formula text with its @n references.
    QVariant data(int Role) const override {
        if (Role == Qt::DisplayRole)
            return QString(u'=' + FField->Expression());
        if (Role == Qt::EditRole)
            return FField->Formula();
        return QTableWidgetItem::data(Role);
    }
    // Edit and display writes both set the field's formula; the item does not store the text.
    void setData(int Role, const QVariant &Value) override {
        if (Role != Qt::EditRole && Role != Qt::DisplayRole) {
            QTableWidgetItem::setData(Role, Value);
            return;
        }
        FField->SetFormula(Value.toString());
        // Tells the table that the cell changed.
        QTableWidgetItem::setData(Qt::UserRole, QTableWidgetItem::data(Qt::UserRole).toInt() + 1);
    }

private:
    TResultField *FField;
};

QTableWidgetItem *PlainItem(const QString &Text, bool Editable) {
    auto *Item = new QTableWidgetItem(Text);
    if (!Editable)
        Item->setFlags(Item->flags() & ~Qt::ItemIsEditable);
    return Item;
}

QLabel *HeaderLabel(QWidget *Parent, const char *Name) {
    auto *L = new QLabel(Parent);
    L->setObjectName(QLatin1String(Name));
    L->setTextFormat(Qt::PlainText);
    L->setAutoFillBackground(true);
    // Gray background and white text; autoFillBackground is needed for the Window colour to be
    // painted at all.
    QPalette Pal = L->palette();
    Pal.setColor(QPalette::Window, Qt::gray);
    Pal.setColor(QPalette::WindowText, Qt::white);
    L->setPalette(Pal);
    return L;
}

QTableWidget *Grid(QWidget *Parent, const char *Name, int RowHeight) {
    auto *G = new QTableWidget(0, 3, Parent);
    G->setObjectName(QLatin1String(Name));
    G->setColumnWidth(0, 20);
    G->setColumnWidth(1, 118);
    G->horizontalHeader()->setStretchLastSection(true);
    // Every row gets this fixed height: 18 in the result grid and 16 in the sort grid.
    G->verticalHeader()->setDefaultSectionSize(RowHeight);
    // The vertical header is the handle that moves rows.
    G->verticalHeader()->setSectionsMovable(true);
    G->verticalHeader()->setMinimumWidth(10);
    G->setSelectionMode(QAbstractItemView::SingleSelection);
    // Right clicks emit customContextMenuRequested, which opens OpenRFieldMenu or OpenSortMenu.
    G->setContextMenuPolicy(Qt::CustomContextMenu);
    return G;
}

// Puts a moved section back: the rows follow the data, not the header.
void ResetHeader(QHeaderView *Header, int From, int To) {
    // Blocking signals keeps the reverse move from emitting sectionMoved again and re-entering the
    // move handlers.
    const QSignalBlocker Block(Header);
    Header->moveSection(To, From);
}

QString SortTitle(TSortingType Sorting, const QString &Asc, const QString &Desc) {
    // Any value other than ascending shows the descending text.
    return Sorting == stAscending ? Asc : Desc;
}

} // namespace

TdlgRFieldsEditor::TdlgRFieldsEditor(QWidget *Parent)
    : TComponentT<QDialog>(Parent), FRFields(std::make_unique<TRFieldList>(nullptr)) {
    setObjectName(QStringLiteral("dlgRFieldsEditor"));
    setWindowTitle(QStringLiteral("Result Fields Editor"));
    // In just-sorting mode the result grid stays empty. AddOneField and NewResultField turn the
    // mode off.
    FRFields->SetJustSorting(true);
    BuildWidgets();
    BuildMenus();
    // ApplyOptions needs the result and sort areas that BuildWidgets creates.
    ApplyOptions();
    resize(587, 361);
}

TdlgRFieldsEditor::~TdlgRFieldsEditor() {
    BeginDestroy();
}

template <class F> void TdlgRFieldsEditor::OnTrigger(QAction *A, F Action) {
    // Action is captured by value, so it outlives the lambda that called OnTrigger.
    connect(A, &QAction::triggered, this, [Action] { Guarded([&] { Action(); }); });
}

void TdlgRFieldsEditor::BuildWidgets() {
    auto *Main = new QVBoxLayout(this);
    FSplitter = new QSplitter(Qt::Horizontal, this);
    // Neither side of the splitter can be dragged to zero width.
    FSplitter->setChildrenCollapsible(false);
    Main->addWidget(FSplitter, 1);

    auto *Left = new QWidget(FSplitter);
    auto *LeftBox = new QVBoxLayout(Left);
    LeftBox->setContentsMargins(0, 0, 0, 0);
    FFieldsLabel = HeaderLabel(Left, "lblFields");
    FFieldsLabel->setText(QStringLiteral(" &Available fields"));
    FTree = new QTreeWidget(Left);
    FTree->setObjectName(QStringLiteral("tvAllFields"));
    FTree->setHeaderHidden(true);
    FTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The filter lets eventFilter take Space on the tree, Space on the sort grid and Ctrl+Delete
    // on the result grid.
    FTree->installEventFilter(this);
    FFieldsLabel->setBuddy(FTree); // Alt+A goes to the field tree
    FAddBtn = new QPushButton(QStringLiteral("&Add"), Left);
    FAddBtn->setObjectName(QStringLiteral("btAddResultField"));
    // Not auto-default, so it does not become the default button when focused, and Enter stays
    // with OK.
    FAddBtn->setAutoDefault(false);
    LeftBox->addWidget(FFieldsLabel);
    LeftBox->addWidget(FTree, 1);
    LeftBox->addWidget(FAddBtn, 0, Qt::AlignLeft);

    auto *Right = new QWidget(FSplitter);
    auto *RightBox = new QVBoxLayout(Right);
    RightBox->setContentsMargins(0, 0, 0, 0);
    FResultArea = new QWidget(Right);
    auto *ResultBox = new QVBoxLayout(FResultArea);
    ResultBox->setContentsMargins(0, 0, 0, 0);
    FRFieldsLabel = HeaderLabel(FResultArea, "lblResultFields");
    FRFieldsLabel->setText(QStringLiteral("&Result Fields"));
    FRGrid = Grid(FResultArea, "sgRFields", 18);
    FRGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Editing starts on a double click, the platform edit key or any typed key.
    FRGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    FRGrid->installEventFilter(this);
    ResultBox->addWidget(FRFieldsLabel);
    ResultBox->addWidget(FRGrid, 1);
    FSortArea = new QWidget(Right);
    auto *SortBox = new QVBoxLayout(FSortArea);
    SortBox->setContentsMargins(0, 0, 0, 0);
    FSortLabel = HeaderLabel(FSortArea, "lblSortedFields");
    FSortLabel->setText(QStringLiteral("&Sorted Fields"));
    FSortGrid = Grid(FSortArea, "sgSortOrder", 16);
    FSortGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Sort grid cells never edit; a direction changes only through the sort menu or Space.
    FSortGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FSortGrid->setMinimumHeight(80);
    FSortGrid->installEventFilter(this);
    SortBox->addWidget(FSortLabel);
    SortBox->addWidget(FSortGrid, 1);
    // When both areas show, the result area gets two thirds of the height and the sort area one
    // third.
    RightBox->addWidget(FResultArea, 2);
    RightBox->addWidget(FSortArea, 1);
    // The starting widths 249 and 338 add up to the dialog's starting width of 587.
    FSplitter->setSizes({249, 338});

    auto *Buttons = new QHBoxLayout;
    Buttons->addStretch(1);
    FOkBtn = new QPushButton(QStringLiteral("&OK"), this);
    FOkBtn->setObjectName(QStringLiteral("btOK"));
    FOkBtn->setDefault(true);
    FCancelBtn = new QPushButton(QStringLiteral("&Cancel"), this);
    FCancelBtn->setObjectName(QStringLiteral("btCancel"));
    FHelpBtn = new QPushButton(QStringLiteral("&Help"), this);
    FHelpBtn->setObjectName(QStringLiteral("btHelp"));
    FHelpBtn->setAutoDefault(false);
    for (QPushButton *B : {FOkBtn, FCancelBtn, FHelpBtn})
        Buttons->addWidget(B);
    Main->addLayout(Buttons);

    // OK and Cancel only close the dialog; the caller takes the list with Save.
    connect(FOkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(FCancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(FHelpBtn, &QPushButton::clicked, this, [this] { Guarded([this] { Help(); }); });
    connect(FAddBtn, &QPushButton::clicked, this,
            [this] { Guarded([this] { AddButtonClick(); }); });
    connect(FTree, &QTreeWidget::itemDoubleClicked, this,
            [this] { Guarded([this] { TreeActivated(); }); });
    connect(FTree, &QTreeWidget::currentItemChanged, this,
            [this] { Guarded([this] { EnableButtons(); }); });
    connect(FRGrid, &QTableWidget::cellChanged, this,
            [this](int Row, int Column) { Guarded([&] { RGridItemChanged(Row, Column); }); });
    connect(FRGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &Pos) { Guarded([&] { OpenRFieldMenu(Pos); }); });
    connect(FSortGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &Pos) { Guarded([&] { OpenSortMenu(Pos); }); });
    connect(FRGrid->verticalHeader(), &QHeaderView::sectionMoved, this,
            [this](int, int From, int To) { Guarded([&] { RGridRowMoved(From, To); }); });
    connect(FSortGrid->verticalHeader(), &QHeaderView::sectionMoved, this,
            [this](int, int From, int To) { Guarded([&] { SortGridRowMoved(From, To); }); });
}

void TdlgRFieldsEditor::BuildMenus() {
    FAddMenu = new QMenu(this);
    FAddMenu->setObjectName(QStringLiteral("pmAddField"));
    // Tags tagAdd to tagDiv extend the current result field with an operator. Every other tag adds
    // the selected tree field as a new result field.
    const auto AddItem = [this](const QString &Caption, int Tag) {
        QAction *A = FAddMenu->addAction(Caption);
        A->setData(Tag);
        if (Tag >= tagAdd && Tag <= tagDiv)
            OnTrigger(A, [this, Tag] { AddWithOperator(Tag); });
        else
            OnTrigger(A, [this, Tag] { AddOneField(Tag); });
    };
    AddItem(QStringLiteral("as is"), tagAsIs);
    FJustSortingAct = FAddMenu->addAction(QStringLiteral("just sorting"));
    // The just-sorting action is found by pointer, not by tag; AddAction skips it.
    FJustSortingAct->setData(-1);
    OnTrigger(FJustSortingAct, [this] { AddOnlySorting(); });
    FAddMenu->addSeparator();
    AddItem(QStringLiteral("SUM"), tagSum);
    AddItem(QStringLiteral("COUNT"), tagCount);
    AddItem(QStringLiteral("MIN"), tagMin);
    AddItem(QStringLiteral("MAX"), tagMax);
    AddItem(QStringLiteral("AVERAGE"), tagAverage);
    AddItem(QStringLiteral("LIST"), tagList);
    AddItem(QStringLiteral("COUNT DICTINCT"), tagCountDistinct);
    FOperatorLine = FAddMenu->addSeparator();
    AddItem(QStringLiteral("+"), tagAdd);
    AddItem(QStringLiteral("- "), tagSub);
    AddItem(QStringLiteral("*"), tagMul);
    AddItem(QStringLiteral("/"), tagDiv);
    // Just sorting can be chosen only while the list is in just-sorting mode; this is checked each
    // time the menu opens.
    connect(FAddMenu, &QMenu::aboutToShow, this,
            [this] { Guarded([this] { FJustSortingAct->setEnabled(FRFields->JustSorting()); }); });

    FSortMenu = new QMenu(this);
    FSortMenu->setObjectName(QStringLiteral("pmSort"));
    FSortGroup = new QActionGroup(FSortMenu);
    // The group is exclusive, so OpenSortMenu's check on one direction unchecks the others.
    FSortGroup->setExclusive(true);
    const auto SortItem = [this](const QString &Caption, TSortingType Direction) {
        QAction *A = FSortMenu->addAction(Caption);
        A->setCheckable(true);
        A->setData(int(Direction));
        FSortGroup->addAction(A);
        OnTrigger(A, [this, Direction] { SetSortDirection(Direction); });
        return A;
    };
    FNotSortedAct = SortItem(QStringLiteral("Not Sorted"), stNoSort);
    FSortMenu->addSeparator();
    FAscAct = SortItem(QStringLiteral("Ascending"), stAscending);
    FDescAct = SortItem(QStringLiteral("Descending"), stDescending);

    FRFieldMenu = new QMenu(this);
    FRFieldMenu->setObjectName(QStringLiteral("pmResultField"));
    FNewAct = FRFieldMenu->addAction(QStringLiteral("New result field"));
    FRFieldMenu->addSeparator();
    FDelAct = FRFieldMenu->addAction(QStringLiteral("Delete result field"));
    FSortAct = FRFieldMenu->addAction(QStringLiteral("Sort result field"));
    FRFieldMenu->addSeparator();
    FRemoveAllAct = FRFieldMenu->addAction(QStringLiteral("Remove all"));
    OnTrigger(FNewAct, [this] { NewResultField(); });
    OnTrigger(FDelAct, [this] { DelResultField(); });
    OnTrigger(FSortAct, [this] { SortResultField(); });
    OnTrigger(FRemoveAllAct, [this] { RemoveAll(); });
}

// Returns the add menu action with this tag, skipping separators and the just-sorting action, or
// nullptr when none has it.
QAction *TdlgRFieldsEditor::AddAction(int Tag) const {
    for (QAction *A : FAddMenu->actions())
        if (!A->isSeparator() && A != FJustSortingAct && A->data().toInt() == Tag)
            return A;
    return nullptr;
}

QString TdlgRFieldsEditor::Title(const char *Name) const {
    const QString Key = QLatin1String(Name);
    // Titles come from the owning query panel when one is set, else from the built-in table.
    return FPnl ? FPnl->GetTitle(Key) : GetTitle(DefTitlesArray(), Key);
}

void TdlgRFieldsEditor::SetDBStructure(TYCustomDBStructure *Value) {
    if (FDBStructure)
        FDBStructure->disconnect(this);
    FDBStructure = Value;
    // The sort list points into the old fields. It is cleared before the switch, and RenderAll
    // rebuilds it from FRFields.
    FSortFields.clear();
    FRFields->SetDBStruct(Value);
    if (Value) {
        FieldsToTreeView(*Value, FTree, true, Value->RootFieldsFirst());
        // ObjectRemoving comes while the object is still in the model; destroyed clears
        // everything.
        connect(Value, &TYCustomDBStructure::ObjectRemoving, this,
                [this](TObject *AObject) { Guarded([&] { ModelObjectRemoving(AObject); }); });
        connect(Value, &QObject::destroyed, this,
                [this] { Guarded([this] { ModelDestroyed(); }); });
    } else {
        FTree->clear();
    }
    RenderAll();
}

// The object is still listed in the model, so its node goes rather than the tree refilled.
void TdlgRFieldsEditor::ModelObjectRemoving(const TObject *AObject) {
    for (QTreeWidgetItemIterator It(FTree); *It; ++It)
        if ((*It)->data(0, FieldTreeObjectRole).value<void *>() == AObject) {
            // Deleting the item also deletes its children. The loop stops here because the
            // iterator cannot go on past a freed item.
            delete *It;
            break;
        }
    // The result list hears of the removal before the grids are rebuilt from it.
    FRFields->FieldRemoving(AObject);
    RenderAll();
}

void TdlgRFieldsEditor::ModelDestroyed() {
    // With the model gone there is nothing to disconnect. The list is cleared before its model is
    // reset.
    FDBStructure = nullptr;
    FSortFields.clear();
    FRFields->Clear();
    FRFields->SetDBStruct(nullptr);
    FTree->clear();
    RenderAll();
}

void TdlgRFieldsEditor::SetMaxFieldCount(int Value) {
    FMaxFieldCount = Value;
    EnableButtons();
}

bool TdlgRFieldsEditor::EnableAddition() const {
    // Example: a maximum of 0 or 1 never blocks (with 1, AddRField replaces the only field). A
    // maximum of 3 blocks once 3 fields exist.
    return FMaxFieldCount < 2 || FRFields->Count() < FMaxFieldCount;
}

void TdlgRFieldsEditor::SetOptions(TRFDOptions Value) {
    // Only-sorting brings rfdShowSorting along before the comparison, so the sort grid shows
    // whenever the result grid is hidden.
    if (Value.Contains(rfdOnlySorting))
        Value.Include(rfdShowSorting);
    if (Value == FOptions)
        return;
    FOptions = Value;
    ApplyOptions();
    RenderAll();
}

void TdlgRFieldsEditor::Load(const TRFieldList &ResultFields) {
    FSortFields.clear();
    FRFields->Assign(ResultFields);
    // The alias flags are set from the source as well.
    FRFields->SetQuoteAliases(ResultFields.QuoteAliases());
    FRFields->SetAsciiAliases(ResultFields.AsciiAliases());
    RenderAll();
}

void TdlgRFieldsEditor::Save(TRFieldList &ResultFields) const {
    // Writes the edited copy back into the caller's list.
    ResultFields.Assign(*FRFields);
}

// Showing

void TdlgRFieldsEditor::showEvent(QShowEvent *Event) {
    QDialog::showEvent(Event);
    Guarded([this] {
        // Titles are applied at each show, so title changes made on the panel since the last show
        // appear.
        ApplyTitles();
        // Help that would do nothing is not offered.
        FHelpBtn->setVisible((FPnl && !FPnl->HelpFileName().isEmpty()) || FOnHelpClick);
        // Selects the first top-level node, so Add can act at once when that node gives a field.
        if (FTree->topLevelItemCount() > 0)
            FTree->setCurrentItem(FTree->topLevelItem(0));
        EnableButtons();
    });
}

void TdlgRFieldsEditor::ApplyTitles() {
    setWindowTitle(Title("ttlRFETitle"));
    FFieldsLabel->setText(Title("ttlFields"));
    FRFieldsLabel->setText(Title("ttlResFields"));
    FSortLabel->setText(Title("ttlSortCaption"));
    FNotSortedAct->setText(Title("ttlNotSorted"));
    FAscAct->setText(Title("ttlAscending"));
    FDescAct->setText(Title("ttlDescending"));
    const std::pair<int, const char *> Operators[] = {
        {tagAdd, "ttlAddRFldHint"},    {tagSub, "ttlSubRFldHint"},
        {tagMul, "ttlMulRFldHint"},    {tagDiv, "ttlDivRFldHint"},
        {tagAsIs, "ttlAsIs"},          {tagSum, "ttlSUMCaption"},
        {tagCount, "ttlCOUNTCaption"}, {tagMin, "ttlMINCaption"},
        {tagMax, "ttlMAXCaption"},     {tagAverage, "ttlAVERAGECaption"},
        {tagList, "ttlLISTCaption"},   {tagCountDistinct, "ttlCOUNTDISTINCTCaption"}};
    for (const auto &[Tag, Name] : Operators)
        AddAction(Tag)->setText(Title(Name));
    FNewAct->setText(Title("ttlNewFldHint"));
    FDelAct->setText(Title("ttlDelFldHint"));
    FSortAct->setText(Title("ttlSortRFldHint"));
    FRGrid->setHorizontalHeaderLabels(
        {QStringLiteral("#"), Title("ttlFieldNmColName"), Title("ttlFieldExprColName")});
    FSortGrid->setHorizontalHeaderLabels(
        {QStringLiteral("#"), Title("ttlFieldNmColName"), Title("ttlSortingColName")});
    FOkBtn->setText(Title("ttlOkBtnCaption"));
    FCancelBtn->setText(Title("ttlCancelBtnCaption"));
    FHelpBtn->setText(Title("ttlHelpBtnCaption"));
    FAddBtn->setText(Title("ttlAddBtnCaption"));
    FAddBtn->setToolTip(Qt::convertFromPlainText(Title("ttlAddBtnHint")));
    FJustSortingAct->setText(Title("ttlJustSorting"));
}

void TdlgRFieldsEditor::ApplyOptions() {
    FSortArea->setVisible(FOptions.Contains(rfdShowSorting));
    // Only-sorting hides the result grid; the sort grid stays, since SetOptions added
    // rfdShowSorting.
    FResultArea->setVisible(!FOptions.Contains(rfdOnlySorting));
}

void TdlgRFieldsEditor::EnableButtons() {
    const bool Has = HasFields();
    const bool Expr = !FOptions.Contains(rfdDisableExpressions);
    const bool Addition = EnableAddition();
    // Add needs the tree's current node to give a field.
    FAddBtn->setEnabled(SelectedField() != nullptr);
    for (int Tag : {tagAdd, tagSub, tagMul, tagDiv})
        AddAction(Tag)->setEnabled(Has && FAddBtn->isEnabled() && Expr);
    // As-is needs only room in the list; the aggregates also need expressions allowed.
    AddAction(tagAsIs)->setEnabled(Addition);
    for (int Tag : {tagSum, tagCount, tagMin, tagMax, tagAverage, tagList, tagCountDistinct})
        AddAction(Tag)->setEnabled(Addition && Expr);
    FNewAct->setEnabled(Addition && Expr);
    for (QAction *A : {FDelAct, FSortAct})
        A->setEnabled(Has);
    // LIST and COUNT DISTINCT show only when their options are on.
    AddAction(tagList)->setVisible(FOptions.Contains(rfdListFunc));
    AddAction(tagCountDistinct)->setVisible(FOptions.Contains(rfdCountDistinctFunc));
    // With a maximum of 1, OK needs one field; other maximums allow an empty list.
    FOkBtn->setEnabled(FMaxFieldCount != 1 || FRFields->Count() > 0);
}

// Selection

TDSField *TdlgRFieldsEditor::SelectedField() const {
    return FieldTreeField(FTree->currentItem());
}

void TdlgRFieldsEditor::SelectField(const TDSField *Field) {
    for (QTreeWidgetItemIterator It(FTree); *It; ++It)
        if (FieldTreeField(*It) == Field) {
            FTree->setCurrentItem(*It);
            return;
        }
}

bool TdlgRFieldsEditor::HasFields() const {
    // A just-sorting list counts as having no result fields. The result grid then shows nothing,
    // and delete, sort and operators stay off.
    return FRFields->Count() > 0 && !FRFields->JustSorting();
}

TResultField *TdlgRFieldsEditor::CurrentRField() const {
    const int Row = FRGrid->currentRow();
    // Null when the grid row lies outside the list or the list is in just-sorting mode.
    return HasFields() && Row >= 0 && Row < FRFields->Count() ? FRFields->RField(Row) : nullptr;
}

TResultField *TdlgRFieldsEditor::CurrentSortField() const {
    const int Row = FSortGrid->currentRow();
    return Row >= 0 && Row < int(FSortFields.size()) ? FSortFields[Row] : nullptr;
}

// Adding

void TdlgRFieldsEditor::AddButtonClick() {
    // In only-sorting mode Add sorts the field at once. Otherwise the add menu opens under the
    // button, only for a node without children.
    if (FOptions.Contains(rfdOnlySorting)) {
        AddOnlySorting();
        return;
    }
    const QTreeWidgetItem *Node = FTree->currentItem();
    if (Node && Node->childCount() == 0)
        FAddMenu->popup(FAddBtn->mapToGlobal(QPoint(0, FAddBtn->height())));
}

void TdlgRFieldsEditor::TreeActivated() {
    if (!SelectedField())
        return;
    // Double click or Space on a field sorts it in only-sorting mode, else adds it as is when
    // there is room.
    if (FOptions.Contains(rfdOnlySorting))
        AddOnlySorting();
    else if (EnableAddition())
        AddOneField(tagAsIs);
}

TResultField *TdlgRFieldsEditor::AddRField(const QString &Formula, const QString &Caption) {
    // The caller must have a field selected, since Field is used without a check; both callers
    // check SelectedField first.
    TDSField *Field = SelectedField();
    // With a maximum of one field, adding replaces the whole list.
    if (FMaxFieldCount == 1) {
        FSortFields.clear();
        FRFields->Clear();
    }
    QString Text = Caption;
    // Example: "@f List" with display name "Price" becomes "Price List". GetUniqCaption then makes
    // the caption unique in the list.
    Text.replace(QLatin1String("@f"), Field->DisplayName());
    return FRFields->Add(Formula, {Field}, FRFields->GetUniqCaption(Text));
}

void TdlgRFieldsEditor::AddOneField(int Tag) {
    if (!SelectedField() || !EnableAddition())
        return;
    // Indexed by tag, each row holds a formula template and a caption title. Rows without a
    // formula stand for tags this method does not add.
    static const std::pair<const char *, const char *> Kinds[] = {{"@1", nullptr},
                                                                  {nullptr, nullptr},
                                                                  {nullptr, nullptr},
                                                                  {nullptr, nullptr},
                                                                  {nullptr, nullptr},
                                                                  {"SUM(@1)", "ttlSUMCaption"},
                                                                  {"COUNT(@1)", "ttlCOUNTCaption"},
                                                                  {"MIN(@1)", "ttlMINCaption"},
                                                                  {"MAX(@1)", "ttlMAXCaption"},
                                                                  {"AVG(@1)", "ttlAVERAGECaption"},
                                                                  {"LIST(@1)", nullptr},
                                                                  {"COUNT(DISTINCT @1)", nullptr}};
    // Out-of-range tags and rows without a formula do nothing.
    if (Tag < 0 || Tag > tagCountDistinct || !Kinds[Tag].first)
        return;
    QString Caption = QStringLiteral("@f");
    // LIST and COUNT DISTINCT use fixed captions rather than titles.
    if (Tag == tagList)
        Caption = QStringLiteral("@f List");
    else if (Tag == tagCountDistinct)
        Caption = QStringLiteral("@f Distinct Count ");
    else if (Kinds[Tag].second)
        Caption = QStringLiteral("@f ") + Title(Kinds[Tag].second);
    // Just-sorting mode ends first, so the new field appears in the result grid.
    FRFields->SetJustSorting(false);
    // Example: SUM adds formula "SUM(@1)", with the selected field as field 1 and the caption "@f
    // " plus the SUM title.
    AddRField(QLatin1String(Kinds[Tag].first), Caption);
    RenderAll();
    SelectRGridRow(FRFields->Count() - 1);
}

void TdlgRFieldsEditor::AddOnlySorting() {
    if (!SelectedField())
        return;
    TResultField *Field = AddRField(QStringLiteral("@1"), QStringLiteral("@f"));
    // Added as a plain "@1" field, after which the list is put in just-sorting mode, so the field
    // shows only in the sort grid.
    FRFields->SetJustSorting(true);
    RenderAll();
    // Comes after RenderAll, since RenderAll rebuilds FSortFields from the fields' own sorting.
    // SortField then sorts the field ascending and puts it last.
    SortField(Field, stAscending);
}

void TdlgRFieldsEditor::AddWithOperator(int Tag) {
    TResultField *RField = CurrentRField();
    TDSField *Field = SelectedField();
    // Needs a current result field and a selected tree field; tags outside tagAdd to tagDiv do
    // nothing.
    if (!RField || !Field || Tag < tagAdd || Tag > tagDiv)
        return;
    static const char *const Signs[] = {"+", "-", "*", "/"};
    // The tree field joins the result field's fields, and the formula refers to it by the new
    // count. Example: "@1" with tag tagAdd becomes "@1 + @2".
    RField->DSFields()->Add(Field);
    RField->SetFormula(RField->Formula() + u' ' + QLatin1String(Signs[Tag - tagAdd]) +
                       QStringLiteral(" @") + QString::number(RField->DSFields()->Count()));
    // Only that row is redrawn; its expression cell reads the new formula.
    ShowRField(FRFields->IndexOf(RField));
    EnableButtons();
}

void TdlgRFieldsEditor::NewResultField() {
    // A new empty field needs room and expressions allowed.
    if (!EnableAddition() || FOptions.Contains(rfdDisableExpressions))
        return;
    if (FMaxFieldCount == 1) {
        FSortFields.clear();
        FRFields->Clear();
    }
    FRFields->SetJustSorting(false);
    // New(Count) adds the field at the end of the list.
    FRFields->New(FRFields->Count())->SetCaption(QStringLiteral("NewField"));
    RenderAll();
    SelectRGridRow(FRFields->Count() - 1);
}

// Deleting

void TdlgRFieldsEditor::DelResultField() {
    TResultField *Field = CurrentRField();
    if (!Field)
        return;
    // With FAskOnDelete set, the user is asked first; the first "%s" of the title becomes the
    // field's caption.
    if (FAskOnDelete) {
        // A title is text, never a format.
        QString Text = Title("ttlMgsDeleteField");
        if (const qsizetype At = Text.indexOf(QLatin1String("%s")); At >= 0)
            Text.replace(At, 2, Field->Caption());
        if (!UIServices().AskYesNo(windowTitle(), Text, false))
            return;
    }
    DelRField(Field);
}

void TdlgRFieldsEditor::DelRField(TResultField *Field) {
    const int Row = FRFields->IndexOf(Field);
    // A field not in the list leaves everything unchanged.
    if (Row < 0)
        return;
    // Taken out of the sort list before Erase, so FSortFields holds no pointer to a removed field.
    std::erase(FSortFields, Field);
    FRFields->Erase(Row);
    RenderAll();
    // Example: deleting row index 2 of 3 fields leaves 2 fields, and min(2, 1) selects index 1.
    SelectRGridRow(std::min(Row, FRFields->Count() - 1));
}

void TdlgRFieldsEditor::RemoveAll() {
    // Removing everything is always confirmed, whatever FAskOnDelete holds.
    if (!UIServices().AskYesNo(windowTitle(), QStringLiteral("Are you sure?"), false))
        return;
    FSortFields.clear();
    FRFields->Clear();
    RenderAll();
}

// Sorting

void TdlgRFieldsEditor::RenumberSortFields() {
    for (std::size_t I = 0; I < FSortFields.size(); ++I)
        FSortFields[I]->SetSortOrder(int(I) + 1);
}

void TdlgRFieldsEditor::SortField(TResultField *Field, TSortingType Direction) {
    Field->SetSorting(Direction);
    // An already sorted field keeps its place and only changes direction; a new one goes to the
    // end.
    if (std::find(FSortFields.begin(), FSortFields.end(), Field) == FSortFields.end())
        FSortFields.push_back(Field);
    RenumberSortFields();
    FillSortGrid();
    // Selects the last sort row.
    FSortGrid->setCurrentCell(int(FSortFields.size()) - 1, 0);
}

void TdlgRFieldsEditor::SortResultField() {
    // Only an unsorted field is added; a sorted one stays as it is.
    if (TResultField *Field = CurrentRField(); Field && Field->Sorting() == stNoSort)
        SortField(Field, stAscending);
}

void TdlgRFieldsEditor::SetSortDirection(TSortingType Direction) {
    TResultField *Field = CurrentSortField();
    if (!Field)
        return;
    const int Row = FSortGrid->currentRow();
    // A new direction keeps the field's place and redraws only its row.
    if (Direction != stNoSort) {
        Field->SetSorting(Direction);
        ShowSortField(Row);
        return;
    }
    // Not sorted: the field leaves the sort list and the orders close up. In just-sorting mode the
    // field is also deleted from the list, since it is there only for sorting.
    Field->SetSorting(stNoSort);
    Field->SetSortOrder(0);
    FSortFields.erase(FSortFields.begin() + Row);
    RenumberSortFields();
    if (FRFields->JustSorting())
        FRFields->Erase(FRFields->IndexOf(Field));
    FillSortGrid();
    FillRGrid();
    EnableButtons();
}

void TdlgRFieldsEditor::ToggleSortDirection() {
    if (TResultField *Field = CurrentSortField())
        SetSortDirection(Field->Sorting() == stAscending ? stDescending : stAscending);
}

void TdlgRFieldsEditor::OpenSortMenu(const QPoint &Pos) {
    const int Row = FSortGrid->rowAt(Pos.y());
    // Only a click on a row opens the menu. The row is selected first so that SetSortDirection
    // acts on it.
    if (Row < 0 || FSortFields.empty())
        return;
    FSortGrid->selectRow(Row);
    const TSortingType Sorting = FSortFields[Row]->Sorting();
    (Sorting == stAscending    ? FAscAct
     : Sorting == stDescending ? FDescAct
                               : FNotSortedAct)
        ->setChecked(true);
    FSortMenu->popup(FSortGrid->viewport()->mapToGlobal(Pos));
}

void TdlgRFieldsEditor::OpenRFieldMenu(const QPoint &Pos) {
    const QModelIndex Index = FRGrid->indexAt(Pos);
    // A click on a cell makes that cell current. On empty space the menu still opens, for New and
    // Remove all.
    if (Index.isValid())
        FRGrid->setCurrentCell(Index.row(), Index.column());
    FRFieldMenu->popup(FRGrid->viewport()->mapToGlobal(Pos));
}

// Grids

void TdlgRFieldsEditor::RenderAll() {
    // FillSortList must run before FillSortGrid, which shows FSortFields.
    FillSortList();
    FillRGrid();
    FillSortGrid();
    EnableButtons();
}

void TdlgRFieldsEditor::FillSortList() {
    // Rebuilt from each field's own sorting and SortOrder.
    FSortFields.clear();
    for (TResultField *F : *FRFields)
        if (F->Sorting() != stNoSort)
            FSortFields.push_back(F);
    // stable_sort keeps list order among equal orders.
    std::stable_sort(FSortFields.begin(), FSortFields.end(),
                     [](const TResultField *A, const TResultField *B) {
                         return A->SortOrder() < B->SortOrder();
                     });
    // The grid shows fields by position: orders with gaps (after deletes, from stored queries)
    // are closed up, which keeps the relative order ORDER BY depends on.
    RenumberSortFields();
}

void TdlgRFieldsEditor::FillRGrid() {
    // Set for this scope, so the cellChanged signals that setItem raises are ignored by
    // RGridItemChanged.
    const TFlagGuard Guard(FRendering, true);
    // In only-sorting or just-sorting mode the grid has no rows.
    const bool Show = !FOptions.Contains(rfdOnlySorting) && !FRFields->JustSorting();
    FRGrid->clearContents();
    FRGrid->setRowCount(Show ? FRFields->Count() : 0);
    for (int Row = 0; Row < FRGrid->rowCount(); ++Row)
        ShowRField(Row);
    // Empty vertical header labels: the header serves only as a drag handle, and the "#" column
    // numbers the rows.
    FRGrid->setVerticalHeaderLabels(QStringList(FRGrid->rowCount(), QString()));
}

void TdlgRFieldsEditor::ShowRField(int Row) {
    if (Row < 0 || Row >= FRGrid->rowCount())
        return;
    const TFlagGuard Guard(FRendering, true);
    TResultField *Field = FRFields->RField(Row);
    // The "#" cell is read-only and the caption is editable; the expression is editable unless
    // rfdDisableExpressions is set.
    FRGrid->setItem(Row, 0, PlainItem(QString::number(Row + 1), false));
    FRGrid->setItem(Row, 1, PlainItem(Field->Caption(), true));
    auto *Expr = new TExprItem(Field);
    if (FOptions.Contains(rfdDisableExpressions))
        Expr->setFlags(Expr->flags() & ~Qt::ItemIsEditable);
    FRGrid->setItem(Row, 2, Expr);
}

void TdlgRFieldsEditor::FillSortGrid() {
    FSortGrid->clearContents();
    FSortGrid->setRowCount(int(FSortFields.size()));
    for (int Row = 0; Row < FSortGrid->rowCount(); ++Row)
        ShowSortField(Row);
    FSortGrid->setVerticalHeaderLabels(QStringList(FSortGrid->rowCount(), QString()));
}

void TdlgRFieldsEditor::ShowSortField(int Row) {
    // Row must lie within FSortFields; callers pass rows of a grid sized from it.
    const TResultField *Field = FSortFields[Row];
    FSortGrid->setItem(Row, 0, PlainItem(QString::number(Row + 1), false));
    FSortGrid->setItem(Row, 1, PlainItem(Field->Caption(), false));
    FSortGrid->setItem(
        Row, 2,
        PlainItem(SortTitle(Field->Sorting(), Title("ttlAscending"), Title("ttlDescending")),
                  false));
}

void TdlgRFieldsEditor::SelectRGridRow(int Row) {
    // Column 1, so typing starts editing the caption.
    if (Row >= 0 && Row < FRGrid->rowCount())
        FRGrid->setCurrentCell(Row, 1);
}

void TdlgRFieldsEditor::RGridItemChanged(int Row, int Column) {
    // Skips the changes that FillRGrid and ShowRField make themselves.
    if (FRendering || Row < 0 || Row >= FRFields->Count())
        return;
    // The cell is inside its own change: it is not replaced, the expression cell redraws
    // from the field.
    if (Column == 1)
        FRFields->RField(Row)->SetCaption(FRGrid->item(Row, 1)->text());
    // Repaints so the expression cell shows the new Expression. The sort grid is refilled for a
    // changed caption.
    FRGrid->viewport()->update();
    FillSortGrid();
}

void TdlgRFieldsEditor::RGridRowMoved(int From, int To) {
    // The header move is undone first, then the list moves and the grid is refilled, so the rows
    // shown follow the list's order.
    ResetHeader(FRGrid->verticalHeader(), From, To);
    FRFields->Move(From, To);
    FillRGrid();
    SelectRGridRow(To);
}

void TdlgRFieldsEditor::SortGridRowMoved(int From, int To) {
    ResetHeader(FSortGrid->verticalHeader(), From, To);
    TResultField *Field = FSortFields[From];
    // Example: dragging row 2 to row 0 of three sorted fields gives that field order 1 and the
    // others 2 and 3.
    FSortFields.erase(FSortFields.begin() + From);
    FSortFields.insert(FSortFields.begin() + To, Field);
    RenumberSortFields();
    FillSortGrid();
    FSortGrid->selectRow(To);
}

// Keys and help

void TdlgRFieldsEditor::Help() {
    // The help file shows when the panel has one; OnHelpClick also runs when set, so both can run.
    if (FPnl && !FPnl->HelpFileName().isEmpty())
        UIServices().ShowHelp(FPnl->HelpFileName(), HELP_CONTEXT, quint32(FPnl->RFEHelpContext()));
    if (FOnHelpClick)
        FOnHelpClick(static_cast<TComponentBase *>(this));
}

void TdlgRFieldsEditor::keyPressEvent(QKeyEvent *Event) {
    if (Event->key() == Qt::Key_F1) {
        // F1 reaches here from any child that does not take the key itself.
        Guarded([this] { Help(); });
        return;
    }
    QDialog::keyPressEvent(Event);
}

bool TdlgRFieldsEditor::eventFilter(QObject *Watched, QEvent *Event) {
    // Only key presses are looked at.
    if (Event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(Watched, Event);
    const auto *Key = static_cast<QKeyEvent *>(Event);
    bool Handled = false;
    Guarded([&] {
        if (Watched == FTree && Key->key() == Qt::Key_Space) {
            TreeActivated();
            Handled = true;
        } else if (Watched == FSortGrid && Key->key() == Qt::Key_Space) {
            ToggleSortDirection();
            Handled = true;
        } else if (Watched == FRGrid && Key->key() == Qt::Key_Delete &&
                   Key->modifiers().testFlag(Qt::ControlModifier)) {
            // Ctrl+Delete calls DelRField directly, so it deletes without asking, even with
            // FAskOnDelete set.
            if (TResultField *Field = CurrentRField())
                DelRField(Field);
            Handled = true;
        }
    });
    // Handled keys stop here; others go on to the watched widget.
    return Handled || QDialog::eventFilter(Watched, Event);
}

} // namespace zv

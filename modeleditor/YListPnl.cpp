/*
 * The list chooser dialog and its two modal routines. AddTablesDlg and AddFieldsDlg each build a
 * TdlgListPnl and publish it in dlgListPnl while they run. They call a Prepare step that fills the
 * combo and the list and connects the combo's signals, run the modal loop, and on acceptance call
 * the matching Take step. The connected handlers (DatabaseChanged, GroupsLeft, TableChanged)
 * refill the list through SetListItems whenever the combo changes. The overridden done captures
 * the selection into FSelectedItems as the dialog closes, and the Take steps read it from there
 * after the loop ends.
 */
#include "YListPnl.h"

#include "datamodel/ZVConsts.h"
#include "datamodel/ydbstruc.h"
#include "platform/uiservices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <memory>

namespace zv {

TdlgListPnl *dlgListPnl = nullptr;

namespace {

void CheckDBInfo(const TYDBInfo *DBInfo) {
    if (!DBInfo)
        throw EYDBStructError(dbseDbInfoNotSpecified, SDBSEDbInfoNotSpecified());
}

// Holds the dialog in the module variable while a routine runs.
auto Current(TdlgListPnl *Dialog) {
    // The returned guard resets dlgListPnl to nullptr when the caller's local goes out of scope,
    // including when Prepare or the modal loop throws.
    dlgListPnl = Dialog;
    return qScopeGuard([] { dlgListPnl = nullptr; });
}

} // namespace

// The pointer is stored as void* via TObject*, so ComboTable must cast back through TObject* the
// same way; its dynamic_cast then yields nullptr for data that is not a TDSTable.
QVariant TableItemData(TDSTable *Table) {
    return QVariant::fromValue(static_cast<void *>(static_cast<TObject *>(Table)));
}

TDSTable *ComboTable(const QComboBox *Combo) {
    // The index is -1 when the combo is empty or when findText matched no line during Prepare.
    if (Combo->currentIndex() < 0)
        return nullptr;
    return dynamic_cast<TDSTable *>(static_cast<TObject *>(Combo->currentData().value<void *>()));
}

TdlgListPnl::TdlgListPnl(QWidget *AParent) : QDialog(AParent) {
    setObjectName(QStringLiteral("dlgListPnl"));
    setWindowTitle(QStringLiteral("Tables list"));

    FpnlGroups = new QWidget(this);
    FpnlGroups->setObjectName(QStringLiteral("pnlGroups"));
    FlblGroups = new QLabel(FpnlGroups);
    FlblGroups->setObjectName(QStringLiteral("lblGroups"));
    FlblGroups->setTextFormat(Qt::PlainText);
    FcbGroups = new QComboBox(FpnlGroups);
    FcbGroups->setObjectName(QStringLiteral("cbGroups"));
    auto *GroupsLayout = new QHBoxLayout(FpnlGroups);
    GroupsLayout->setContentsMargins(0, 0, 0, 0);
    GroupsLayout->addWidget(FlblGroups);
    GroupsLayout->addWidget(FcbGroups, 1);

    FgbItems = new QGroupBox(this);
    FgbItems->setObjectName(QStringLiteral("gbItems"));
    FlbList = new QListWidget(FgbItems);
    FlbList->setObjectName(QStringLiteral("lbList"));
    FmemList = new QPlainTextEdit(FgbItems);
    FmemList->setObjectName(QStringLiteral("memList"));
    FmemList->hide();
    auto *ItemsLayout = new QVBoxLayout(FgbItems);
    ItemsLayout->addWidget(FlbList);
    ItemsLayout->addWidget(FmemList);

    FpnlAutoAddFields = new QWidget(this);
    FpnlAutoAddFields->setObjectName(QStringLiteral("pnlAutoAddFields"));
    FchbAutoAddFields =
        new QCheckBox(QStringLiteral("Automatically add fields"), FpnlAutoAddFields);
    FchbAutoAddFields->setObjectName(QStringLiteral("chbAutoAddFields"));
    auto *AutoLayout = new QHBoxLayout(FpnlAutoAddFields);
    AutoLayout->setContentsMargins(0, 0, 0, 0);
    AutoLayout->addWidget(FchbAutoAddFields);
    FpnlAutoAddFields->hide();

    FOK = new QPushButton(QStringLiteral("OK"), this);
    FOK->setObjectName(QStringLiteral("OK"));
    FOK->setDefault(true);
    FpbCancel = new QPushButton(QStringLiteral("Cancel"), this);
    FpbCancel->setObjectName(QStringLiteral("pbCancel"));
    auto *Buttons = new QHBoxLayout;
    Buttons->addStretch();
    Buttons->addWidget(FOK);
    Buttons->addWidget(FpbCancel);

    auto *Layout = new QVBoxLayout(this);
    Layout->addWidget(FpnlGroups);
    Layout->addWidget(FgbItems, 1);
    Layout->addWidget(FpnlAutoAddFields);
    Layout->addLayout(Buttons);
    resize(300, 380);

    // All three close through accept or reject, which call the overridden done, so the selection
    // is captured however the dialog closes.
    connect(FOK, &QPushButton::clicked, this, [this] { Guarded([this] { accept(); }); });
    connect(FpbCancel, &QPushButton::clicked, this, [this] { Guarded([this] { reject(); }); });
    connect(FlbList, &QListWidget::itemDoubleClicked, this,
            [this] { Guarded([this] { accept(); }); });
}

TdlgListPnl::~TdlgListPnl() {
    // The base class destroys the controls, which may still signal (the combo's edit loses
    // the focus); this part is gone by then.
    for (QObject *Child : findChildren<QObject *>())
        Child->disconnect(this);
}

void TdlgListPnl::SetListItems(const QStringList &Names) {
    FlbList->clear();
    FlbList->addItems(SortNames(Names));
}

void TdlgListPnl::SetMultiSelect(bool MultiSelect) {
    FlbList->setSelectionMode(MultiSelect ? QAbstractItemView::ExtendedSelection
                                          : QAbstractItemView::SingleSelection);
    // The guard keeps an empty list from being given a current row.
    if (FlbList->count() > 0)
        FlbList->setCurrentRow(0);
}

// Exactly one of the list and the memo is visible; FillSelectedItemsList uses the list's hidden
// state to pick where the items come from.
void TdlgListPnl::SetConnectedLook(bool Connected) {
    FlbList->setHidden(!Connected);
    FmemList->setHidden(Connected);
}

void TdlgListPnl::PrepareAddTables(TYDBInfo *ADBInfo, const TListPanelOptions &Options) {
    CheckDBInfo(ADBInfo);
    FDBInfo = ADBInfo;
    FlblGroups->setText(SDatabases());
    FgbItems->setTitle(STablesViewsList());
    setWindowTitle(STablesViewsList());

    // An editable combo with NoInsert lets the user type a database name without adding it to the
    // lines. The activated signal covers a picked line, and editingFinished covers typed text when
    // the edit is left.
    FcbGroups->setEditable(true);
    FcbGroups->setInsertPolicy(QComboBox::NoInsert);
    connect(FcbGroups, &QComboBox::activated, this,
            [this] { Guarded([this] { DatabaseChanged(); }); });
    connect(FcbGroups->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { Guarded([this] { GroupsLeft(); }); });

    // When not connected, the combo gets no lines and the list stays empty, so the memo alone
    // takes the names.
    const bool Connected = FDBInfo->Connected();
    FpnlAutoAddFields->setHidden(!(Connected && Options.Contains(lpoShowAddFieldsCheckBox)));
    FchbAutoAddFields->setChecked(Connected && Options.Contains(lpoAutoAddFields));
    if (Connected) {
        QStringList Databases;
        FDBInfo->GetDatabaseNames(Databases);
        FcbGroups->addItems(SortNames(Databases));
        QStringList Tables;
        FDBInfo->GetTableNames(Tables);
        SetListItems(Tables);
    }
    // A name that matches no line, say "Sales" with only "Main" listed, leaves index -1.
    // setEditText still shows "Sales", and currentText returns it, so TakeAddTables reports the
    // typed or current name.
    FListedDatabase = FDBInfo->CurrentDBName();
    FcbGroups->setCurrentIndex(
        FcbGroups->findText(FListedDatabase, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    FcbGroups->setEditText(FListedDatabase);
    // The database panel shows only when connected and at least one database was listed.
    FpnlGroups->setHidden(!(Connected && FcbGroups->count() > 0));
    SetConnectedLook(Connected);
    SetMultiSelect(Options.Contains(lpoMultiSelect));
}

void TdlgListPnl::TakeAddTables(QStringList &Tables, QString &DatabaseName,
                                TListPanelOptions &Options) const {
    // Only the lpoAutoAddFields member of the caller's Options is written; the others keep their
    // values.
    if (FchbAutoAddFields->isChecked())
        Options.Include(lpoAutoAddFields);
    else
        Options.Exclude(lpoAutoAddFields);
    DatabaseName = FcbGroups->currentText();
    Tables = FSelectedItems;
}

void TdlgListPnl::PrepareAddFields(TYCustomDBStructure *DBStruct, const QString &TableName,
                                   const TListPanelOptions &Options) {
    FDBInfo = DBStruct ? DBStruct->DatabaseInfo() : nullptr;
    CheckDBInfo(FDBInfo);
    FlblGroups->setText(QStringLiteral("Tables/Views list"));
    FgbItems->setTitle(SFields());
    setWindowTitle(SFields());

    FcbGroups->setEditable(false);
    FpnlAutoAddFields->hide();
    TObjectStrings<TDSTable> Tables;
    DBStruct->GetTableNames(3, Tables);
    // Indexes are sorted instead of the names so that each name keeps its table object.
    // stable_sort leaves names that CompareNames finds equal in the model's order.
    std::vector<int> Order(Tables.Count());
    for (int i = 0; i < Tables.Count(); ++i)
        Order[i] = i;
    std::stable_sort(Order.begin(), Order.end(), [&Tables](int A, int B) {
        return CompareNames(Tables.Strings(A), Tables.Strings(B)) < 0;
    });
    for (int i : Order)
        FcbGroups->addItem(Tables.Strings(i), TableItemData(Tables.Objects(i)));
    // When TableName matches no line, no line is current, ComboTable gives nullptr, and
    // TableChanged falls back to the combo's text.
    FcbGroups->setCurrentIndex(
        FcbGroups->findText(TableName, Qt::MatchFixedString | Qt::MatchCaseSensitive));

    const bool Connected = FDBInfo->Connected();
    // TableChanged is connected and run once only when connected; otherwise the memo is shown and
    // a change of table does not touch it.
    if (Connected) {
        connect(FcbGroups, &QComboBox::activated, this,
                [this] { Guarded([this] { TableChanged(); }); });
        TableChanged();
    }
    SetConnectedLook(Connected);
    SetMultiSelect(Options.Contains(lpoMultiSelect));
}

void TdlgListPnl::TakeAddFields(QStringList &Fields, QString &TableName) const {
    TableName = FcbGroups->currentText();
    Fields = FSelectedItems;
}

void TdlgListPnl::DatabaseChanged() {
    // The Wait object lives until the list is refilled.
    const THourglass Wait;
    FlbList->clear();
    // The listed name is set before the switch, so GroupsLeft with the same text does not list the
    // database a second time after activated has already done so.
    FListedDatabase = FcbGroups->currentText();
    SwitchDatabase(*FDBInfo, FListedDatabase);
    QStringList Tables;
    FDBInfo->GetTableNames(Tables);
    SetListItems(Tables);
}

// Leaving the combo lists another database only when its text names one.
void TdlgListPnl::GroupsLeft() {
    // editingFinished can fire for text the activated handler has already listed; comparing with
    // FListedDatabase skips that repeat.
    if (FcbGroups->currentText() != FListedDatabase)
        DatabaseChanged();
}

void TdlgListPnl::TableChanged() {
    const THourglass Wait;
    FlbList->clear();
    const TDSTable *Table = ComboTable(FcbGroups);
    if (Table)
        UseTableDatabase(*FDBInfo, *Table); // a model may span several databases
    QStringList Fields;
    // A model table is looked up by its full name; without one, the combo's text is used as given.
    FDBInfo->GetFieldNamesByTable(Table ? Table->FullName() : FcbGroups->currentText(), Fields);
    SetListItems(Fields);
}

void TdlgListPnl::FillSelectedItemsList() {
    FSelectedItems.clear();
    // A hidden list means the database is not connected, so the items come from the memo's text.
    if (FlbList->isHidden()) {
        FSelectedItems = MemoItems(FmemList->toPlainText());
        return;
    }
    // Walking the rows keeps list order instead of the order in which lines were selected.
    for (int i = 0; i < FlbList->count(); ++i)
        if (FlbList->item(i)->isSelected())
            FSelectedItems << FlbList->item(i)->text();
}

void TdlgListPnl::done(int Result) {
    // This runs for accept and reject alike, before QDialog::done ends the modal loop that the
    // Take steps wait on.
    FillSelectedItemsList();
    QDialog::done(Result);
}

bool AddTablesDlg(TYDBInfo *DBInfo, QStringList &Tables, QString &DatabaseName,
                  TListPanelOptions &Options) {
    // The check comes before any dialog is built, so a missing DBInfo shows nothing.
    CheckDBInfo(DBInfo);
    auto Dialog = std::make_unique<TdlgListPnl>();
    // Release is declared after Dialog, so it is destroyed first and dlgListPnl is cleared before
    // the dialog is deleted.
    const auto Release = Current(Dialog.get());
    Dialog->PrepareAddTables(DBInfo, Options);
    if (Dialog->exec() != QDialog::Accepted)
        return false;
    Dialog->TakeAddTables(Tables, DatabaseName, Options);
    return true;
}

bool AddFieldsDlg(TYCustomDBStructure *DBStruct, QStringList &Fields, QString &TableName,
                  const TListPanelOptions &Options, const QString &Title,
                  const QString &TablesLabel) {
    CheckDBInfo(DBStruct ? DBStruct->DatabaseInfo() : nullptr);
    auto Dialog = std::make_unique<TdlgListPnl>();
    const auto Release = Current(Dialog.get());
    Dialog->PrepareAddFields(DBStruct, TableName, Options);
    // Title and TablesLabel are applied after Prepare, which sets its own title and label and
    // would otherwise overwrite them.
    if (!Title.isEmpty())
        Dialog->setWindowTitle(Title);
    if (!TablesLabel.isEmpty())
        Dialog->lblGroups()->setText(TablesLabel);
    if (UIServices().ExecDialog(*Dialog) != QDialog::Accepted)
        return false;
    Dialog->TakeAddFields(Fields, TableName);
    return true;
}

} // namespace zv

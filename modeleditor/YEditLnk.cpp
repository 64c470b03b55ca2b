/*
 * Edits one link between two tables as parallel lists of left operands, right operands and
 * operators, each operand stored with a "fld:" (field) or "val:" (value) prefix. EditLinkDlg
 * builds the dialog, Setup copies the link into Fields1, Fields2 and Operators and fills the field
 * lists, and Apply writes them back only when the dialog is accepted. Add, Delete, Clear and Auto
 * change the three lists and the joined-fields list row for row, so row i shows pair i. Each
 * change ends in CheckEnabled, which keeps the buttons in step with the lists and the operand
 * controls.
 */
#include "YEditLnk.h"

#include "YListPnl.h"
#include "datamodel/ZVConsts.h"
#include "datamodel/ydbstruc.h"
#include "platform/uiservices.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <memory>

namespace zv {

// Points to the dialog only while EditLinkDlg runs; it is null at every other time.
TdlgEditLink *dlgEditLink = nullptr;

// TRadioGroup

TRadioGroup::TRadioGroup(const QString &Caption, const QStringList &Items, int Columns,
                         QWidget *AParent)
    : QGroupBox(Caption, AParent), FButtons(new QButtonGroup(this)) {
    // Item i goes to row i % Rows and column i / Rows, so Columns must be positive.
    auto *Grid = new QGridLayout(this);
    // Rows is the item count divided by Columns, rounded up: the four join types in two columns
    // give two rows, with Inner and Outer Left in column 0.
    const int Rows = (static_cast<int>(Items.size()) + Columns - 1) / Columns;
    for (int i = 0; i < Items.size(); ++i) {
        auto *Button = new QRadioButton(Items[i], this);
        FButtons->addButton(Button, i);
        Grid->addWidget(Button, i % Rows, i / Rows);
    }
}

// Button ids equal item positions, so this is the checked item's position, or -1 when none is
// checked.
int TRadioGroup::ItemIndex() const {
    return FButtons->checkedId();
}

void TRadioGroup::SetItemIndex(int Index) {
    // An index that has no button leaves the current check as it is.
    if (QAbstractButton *Button = FButtons->button(Index))
        Button->setChecked(true);
}

QRadioButton *TRadioGroup::Button(int Index) const {
    return static_cast<QRadioButton *>(FButtons->button(Index));
}

namespace {

// Runs a button's action at the Qt entry point.
template <class F> void OnClick(QPushButton *Button, QObject *Context, F Action) {
    // Every slot in this file runs its action inside Guarded, this one included.
    QObject::connect(Button, &QPushButton::clicked, Context, [Action] { Guarded(Action); });
}

QStringList ItemTexts(const QListWidget *List) {
    QStringList Texts;
    for (int i = 0; i < List->count(); ++i)
        Texts << List->item(i)->text();
    return Texts;
}

QString SelectedText(const QListWidget *List) {
    const QList<QListWidgetItem *> Items = List->selectedItems();
    return Items.isEmpty() ? QString() : Items.first()->text();
}

void InsertSorted(QListWidget *List, const QString &Name) {
    // Clear uses this to give names taken by Auto back to their field list.
    List->insertItem(SortedInsertIndex(ItemTexts(List), Name), Name);
}

// The operand without a leading "fld:" or "val:", whatever its case.
QString WithoutPrefix(const QString &Operand) {
    // "Fld:id" and "VAL:3" lose their prefix like "fld:id" does; an operand shorter than four
    // characters comes back unchanged.
    const QString Prefix = Operand.left(4);
    if (Prefix.compare(QLatin1String("fld:"), Qt::CaseInsensitive) == 0 ||
        Prefix.compare(QLatin1String("val:"), Qt::CaseInsensitive) == 0)
        return Operand.mid(4);
    return Operand;
}

QString FieldsCaption(const TDSTable &Table) {
    return u'[' + Table.CompoundName() + QLatin1String("] fields");
}

// A label over a control, in a column.
QVBoxLayout *Captioned(QWidget *Control, const QString &Caption, QWidget *Parent) {
    auto *Label = new QLabel(Caption, Parent);
    Label->setBuddy(Control);
    auto *Column = new QVBoxLayout;
    Column->addWidget(Label);
    Column->addWidget(Control);
    return Column;
}

} // namespace

// TdlgEditLink

TdlgEditLink::TdlgEditLink(QWidget *AParent) : QDialog(AParent) {
    setObjectName(QStringLiteral("dlgEditLink"));

    FpnlTop = new QWidget(this);
    FpnlTop->setObjectName(QStringLiteral("pnlTop"));
    FcbTables2 = new QComboBox(FpnlTop);
    FcbTables2->setObjectName(QStringLiteral("cbTables2"));
    FpbAuto = new QPushButton(QStringLiteral("A&uto"), FpnlTop);
    FpbAuto->setObjectName(QStringLiteral("pbAuto"));
    FpbAuto->setToolTip(QStringLiteral("Find and add all links\nfor chosen tables"));
    auto *Top = new QHBoxLayout(FpnlTop);
    Top->setContentsMargins(0, 0, 0, 0);
    Top->addLayout(Captioned(FcbTables2, QStringLiteral("Table2"), FpnlTop), 1);
    Top->addWidget(FpbAuto, 0, Qt::AlignBottom);

    // Label and List are filled through reference parameters, so the field pointers exist before
    // the selection signals are connected further down.
    FpnlFields1 = NewFieldsPanel(FlblFields1, FlbFields1, QStringLiteral("1"));
    FpnlFields2 = NewFieldsPanel(FlblFields2, FlbFields2, QStringLiteral("2"));
    const QStringList Sides{QStringLiteral("Field"), QStringLiteral("Expression")};
    FrgLeftSide = new TRadioGroup(QStringLiteral("Left Side"), Sides, 1, this);
    FrgLeftSide->setObjectName(QStringLiteral("rgLeftSide"));
    FrgRightSide = new TRadioGroup(QStringLiteral("Right Side"), Sides, 1, this);
    FrgRightSide->setObjectName(QStringLiteral("rgRightSide"));
    for (TRadioGroup *Side : {FrgLeftSide, FrgRightSide}) {
        Side->SetItemIndex(0);
        Side->hide();
    }
    FedExpression1 = new QLineEdit(this);
    FedExpression1->setObjectName(QStringLiteral("edExpression1"));
    FedExpression2 = new QLineEdit(this);
    FedExpression2->setObjectName(QStringLiteral("edExpression2"));
    FlbOperators = new QListWidget(this);
    FlbOperators->setObjectName(QStringLiteral("lbOperators"));
    FlbOperators->addItems({QStringLiteral("="), QStringLiteral("<>"), QStringLiteral(">"),
                            QStringLiteral(">="), QStringLiteral("<"), QStringLiteral("<=")});
    FpbAdd = new QPushButton(QStringLiteral("&Add"), this);
    FpbAdd->setObjectName(QStringLiteral("pbAdd"));
    FpbAdd->setToolTip(QStringLiteral("Add link"));
    FpbAdd->setEnabled(false);

    auto *Side1 = new QVBoxLayout;
    Side1->addWidget(FpnlFields1, 1);
    Side1->addWidget(FrgLeftSide);
    Side1->addLayout(Captioned(FedExpression1, QStringLiteral("Expression"), this));
    auto *Middle = Captioned(FlbOperators, QStringLiteral("Operator"), this);
    Middle->addWidget(FpbAdd);
    auto *Side2 = new QVBoxLayout;
    Side2->addWidget(FpnlFields2, 1);
    Side2->addWidget(FrgRightSide);
    Side2->addLayout(Captioned(FedExpression2, QStringLiteral("Expression"), this));
    auto *Operands = new QHBoxLayout;
    Operands->addLayout(Side1, 2);
    Operands->addLayout(Middle, 1);
    Operands->addLayout(Side2, 2);

    FlbJoinedFields = new QListWidget(this);
    FlbJoinedFields->setObjectName(QStringLiteral("lbJoinedFields"));
    FpbDelete = new QPushButton(QStringLiteral("&Delete"), this);
    FpbDelete->setObjectName(QStringLiteral("pbDelete"));
    FpbClear = new QPushButton(QStringLiteral("C&lear"), this);
    FpbClear->setObjectName(QStringLiteral("pbClear"));
    FcbQuoteFields = new QCheckBox(QStringLiteral("Quote field names"), this);
    FcbQuoteFields->setObjectName(QStringLiteral("cbQuoteFields"));
    FrbJoinType = new TRadioGroup(QStringLiteral("Join &Type"),
                                  {QStringLiteral("Inner"), QStringLiteral("Outer Left "),
                                   QStringLiteral("Outer Right"), QStringLiteral("Outer Full")},
                                  2, this);
    FrbJoinType->setObjectName(QStringLiteral("rbJoinType"));
    FrbJoinType->SetItemIndex(0);
    auto *PairButtons = new QVBoxLayout;
    PairButtons->addWidget(FpbDelete);
    PairButtons->addWidget(FpbClear);
    PairButtons->addStretch();
    PairButtons->addWidget(FcbQuoteFields);
    auto *Pairs = new QHBoxLayout;
    Pairs->addLayout(Captioned(FlbJoinedFields, QStringLiteral("&Joined fields"), this), 1);
    Pairs->addLayout(PairButtons);

    FbbOK = new QPushButton(QStringLiteral("&OK"), this);
    FbbOK->setObjectName(QStringLiteral("bbOK"));
    FbbOK->setDefault(true);
    FbbCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    FbbCancel->setObjectName(QStringLiteral("bbCancel"));
    auto *Buttons = new QHBoxLayout;
    Buttons->addWidget(FrbJoinType, 1);
    Buttons->addWidget(FbbOK, 0, Qt::AlignBottom);
    Buttons->addWidget(FbbCancel, 0, Qt::AlignBottom);

    auto *Layout = new QVBoxLayout(this);
    Layout->addWidget(FpnlTop);
    Layout->addLayout(Operands, 3);
    Layout->addLayout(Pairs, 2);
    Layout->addLayout(Buttons);
    adjustSize();

    OnClick(FbbOK, this, [this] { accept(); });
    OnClick(FbbCancel, this, [this] { reject(); });
    OnClick(FpbAdd, this, [this] { pbAddClick(); });
    OnClick(FpbDelete, this, [this] { pbDeleteClick(); });
    OnClick(FpbClear, this, [this] { pbClearClick(); });
    OnClick(FpbAuto, this, [this] { pbAutoClick(); });
    // Only a user's choice raises activated, not setCurrentIndex, so Setup calls cbTables2Change
    // itself when it fixes the table.
    connect(FcbTables2, &QComboBox::activated, this,
            [this] { Guarded([this] { cbTables2Change(); }); });
    // Selecting a field or typing an expression re-runs CheckEnabled, so Add follows both operands
    // as they change.
    for (QListWidget *List : {FlbFields1, FlbFields2, FlbJoinedFields})
        connect(List, &QListWidget::itemSelectionChanged, this,
                [this] { Guarded([this] { CheckEnabled(); }); });
    for (QLineEdit *Edit : {FedExpression1, FedExpression2})
        connect(Edit, &QLineEdit::textChanged, this,
                [this] { Guarded([this] { CheckEnabled(); }); });
}

TdlgEditLink::~TdlgEditLink() {
    // The base class destroys the controls, which may still signal; this part is gone by then.
    for (QObject *Child : findChildren<QObject *>())
        Child->disconnect(this);
}

QWidget *TdlgEditLink::NewFieldsPanel(QLabel *&Label, QListWidget *&List, const QString &Name) {
    auto *Panel = new QWidget(this);
    Panel->setObjectName(QStringLiteral("pnlFields") + Name);
    Label = new QLabel(Panel);
    Label->setObjectName(QStringLiteral("lblFields") + Name);
    Label->setTextFormat(Qt::PlainText);
    List = new QListWidget(Panel);
    List->setObjectName(QStringLiteral("lbFields") + Name);
    auto *Layout = new QVBoxLayout(Panel);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(Label);
    Layout->addWidget(List);
    return Panel;
}

bool TdlgEditLink::Connected() const {
    return DBInfo && DBInfo->Connected();
}

void TdlgEditLink::ListFields(const TDSTable &Table, QListWidget *List) const {
    // The table's database is chosen before its field names are read; enabling the list undoes an
    // earlier failure that disabled it.
    UseTableDatabase(*DBInfo, Table);
    QStringList Names;
    DBInfo->GetFieldNamesByTable(Table.TableName(), Names);
    List->clear();
    List->addItems(SortNames(Names));
    List->setEnabled(true);
}

void TdlgEditLink::Setup(TYCustomDBStructure *ADBStruct, TDSLink *ALink) {
    // This throws before any state changes. ALink must not be null, because its tables are read
    // straight away.
    if (!ADBStruct || !ADBStruct->DatabaseInfo())
        throw EYDBStructError(dbseDbInfoNotSpecified, SDBSEDbInfoNotSpecified());
    DBInfo = ADBStruct->DatabaseInfo();
    TDSTable *Table1 = ALink->Table1();
    TDSTable *Table2 = ALink->Table2();
    setWindowTitle(SEditLink() + QLatin1String(" : ") + (Table1 ? Table1->TableName() : QString()) +
                   QLatin1String(" <-> ") + (Table2 ? Table2->TableName() : QString()));

    // Connected, table 1's fields are listed, and a failure shows its message as the list's only
    // item in a disabled list. Without a connection the field panels are hidden, and the radio
    // groups decide whether typed text is a field or a value.
    if (Connected()) {
        if (Table1) {
            try {
                ListFields(*Table1, FlbFields1);
            } catch (const std::exception &E) {
                FlbFields1->clear();
                FlbFields1->addItem(ExceptionMessage(E));
                FlbFields1->setEnabled(false);
            }
        }
    } else {
        FpnlFields1->hide();
        FpnlFields2->hide();
        FrgLeftSide->show();
        FrgRightSide->show();
    }
    if (Table1)
        FlblFields1->setText(FieldsCaption(*Table1));

    FcbTables2->clear();
    // A link that already has a second table keeps it: the combo holds only that table, and the
    // top panel is hidden with the dialog shrunk by the panel's height.
    if (Table2) {
        FcbTables2->addItem(Table2->CompoundName(), TableItemData(Table2));
        FcbTables2->setCurrentIndex(0);
        cbTables2Change();
        const int TopHeight = FpnlTop->height();
        FpnlTop->hide();
        resize(width(), height() - TopHeight);
    } else {
        // Otherwise the combo offers each table other than Table1 that Table1 has no link to yet,
        // and nothing is chosen until the user picks one.
        for (TDSTable *Table : *ADBStruct->Tables())
            if (Table && Table != Table1 && !(Table1 && Table1->LinkByTable(Table)))
                FcbTables2->addItem(Table->CompoundName(), TableItemData(Table));
        FcbTables2->setCurrentIndex(-1);
    }

    // Pairs that are not parallel would be read past their end: the operators follow the first
    // list's length, "=" filling up.
    Fields1 = ALink->Fields1();
    Fields2 = ALink->Fields2();
    // With three pairs and the single operator "<>", Operators becomes "<>", "=", "="; with five
    // operators it keeps the first three.
    Operators = ALink->Operators().mid(0, Fields1.size());
    while (Operators.size() < Fields1.size())
        Operators << QStringLiteral("=");
    FcbQuoteFields->setChecked(ALink->QuoteFields());
    // A link type with no matching button leaves Inner checked from the constructor.
    FrbJoinType->SetItemIndex(ALink->LinkType());

    FlbOperators->setCurrentRow(0);
    FlbJoinedFields->clear();
    for (int i = 0; i < Fields1.size(); ++i)
        FlbJoinedFields->addItem(GetJoinExpr(i));
    CheckEnabled();
}

void TdlgEditLink::Apply(TDSLink *ALink) const {
    ALink->SetFields1(Fields1);
    ALink->SetFields2(Fields2);
    ALink->SetOperators(Operators);
    ALink->SetQuoteFields(FcbQuoteFields->isChecked());
    // When no table was chosen in the combo, the link keeps its second table.
    if (TDSTable *Table2 = ComboTable(FcbTables2))
        ALink->SetTable2(Table2);
    // An unchecked join type, -1, is stored as 0.
    ALink->SetLinkType(static_cast<TDSLinkType>(std::max(0, FrbJoinType->ItemIndex())));
}

QString TdlgEditLink::GetJoinExpr(int Index) const {
    // value() returns an empty string past the end, so a Fields2 shorter than Fields1 shows "a = "
    // for the missing operand instead of reading past the list.
    return WithoutPrefix(Fields1.value(Index)) + u' ' + Operators.value(Index) + u' ' +
           WithoutPrefix(Fields2.value(Index));
}

void TdlgEditLink::AddLink(const QString &Left, const QString &Right, const QString &Operator) {
    // A space in either operand turns quoting on; removing the pair later does not turn it off.
    if (Left.contains(u' ') || Right.contains(u' '))
        FcbQuoteFields->setChecked(true);
    Fields1 << Left;
    Fields2 << Right;
    Operators << Operator;
    // All three lists grow together, so the new row's index is also the new pair's index.
    FlbJoinedFields->addItem(GetJoinExpr(static_cast<int>(Fields1.size()) - 1));
}

void TdlgEditLink::CheckEnabled() {
    const auto HasOperand = [](const QListWidget *List, const QLineEdit *Edit) {
        return !List->selectedItems().isEmpty() || !Edit->text().isEmpty();
    };
    // Once pairs exist the second table is locked, because the pairs refer to its fields; OK needs
    // at least one pair.
    const bool HasPairs = !Fields1.isEmpty();
    FpbAdd->setEnabled(HasOperand(FlbFields1, FedExpression1) &&
                       HasOperand(FlbFields2, FedExpression2));
    FcbTables2->setEnabled(!HasPairs);
    FpbClear->setEnabled(HasPairs);
    FpbDelete->setEnabled(!FlbJoinedFields->selectedItems().isEmpty());
    // Auto only needs the second list to have items.
    FpbAuto->setEnabled(FlbFields2->count() > 0);
    FbbOK->setEnabled(HasPairs);
}

void TdlgEditLink::cbTables2Change() {
    TDSTable *Table = ComboTable(FcbTables2);
    // Nothing happens until a table is chosen in the combo.
    if (!Table)
        return;
    if (Connected()) {
        try {
            ListFields(*Table, FlbFields2);
        } catch (const std::exception &) {
            FlbFields2->clear();
            FlbFields2->addItem(SDatabaseNotConnected());
            FlbFields2->setEnabled(false);
        }
        FlbFields2->clearSelection();
    }
    FlblFields2->setText(FieldsCaption(*Table));
    CheckEnabled();
}

QString TdlgEditLink::Operand(QLineEdit *Edit, QListWidget *List, TRadioGroup *Side) const {
    const QString Typed = Edit->text();
    // Without a connection, "Expression" (index 1) makes "val:x" from a typed x and "Field" makes
    // "fld:x", even when x is empty.
    if (!Connected())
        return (Side->ItemIndex() == 1 ? QLatin1String("val:") : QLatin1String("fld:")) + Typed;
    // Connected, typed text wins as a value; otherwise the selected field is used, or a bare
    // "fld:" when no field is selected.
    if (!Typed.isEmpty())
        return QLatin1String("val:") + Typed;
    return QLatin1String("fld:") + SelectedText(List);
}

void TdlgEditLink::pbAddClick() {
    const QString Left = Operand(FedExpression1, FlbFields1, FrgLeftSide);
    const QString Right = Operand(FedExpression2, FlbFields2, FrgRightSide);
    // The edits are read before being cleared, so the next pair starts from empty edits; with no
    // operator selected, "=" is used.
    FedExpression1->clear();
    FedExpression2->clear();
    const QString Operator = SelectedText(FlbOperators);
    AddLink(Left, Right, Operator.isEmpty() ? QStringLiteral("=") : Operator);
    CheckEnabled();
}

void TdlgEditLink::pbDeleteClick() {
    const int Index = FlbJoinedFields->currentRow();
    // The current row must be a pair; Fields2 is checked on its own because Setup lets it be
    // shorter than Fields1.
    if (Index < 0 || Index >= Fields1.size())
        return;
    Fields1.removeAt(Index);
    if (Index < Fields2.size())
        Fields2.removeAt(Index);
    Operators.removeAt(Index);
    delete FlbJoinedFields->takeItem(Index);
    // The selection moves to the same row, or to the last row when the deleted one was last.
    if (FlbJoinedFields->count() > 0)
        FlbJoinedFields->setCurrentRow(std::min(Index, FlbJoinedFields->count() - 1));
    CheckEnabled();
}

void TdlgEditLink::pbClearClick() {
    // Only names that Auto took out of the field lists go back in; pairs added by hand never
    // removed anything from them.
    for (const QString &Name : std::as_const(FAutoTaken1))
        InsertSorted(FlbFields1, Name);
    for (const QString &Name : std::as_const(FAutoTaken2))
        InsertSorted(FlbFields2, Name);
    FAutoTaken1.clear();
    FAutoTaken2.clear();
    Fields1.clear();
    Fields2.clear();
    Operators.clear();
    FlbJoinedFields->clear();
    CheckEnabled();
}

void TdlgEditLink::pbAutoClick() {
    int Start = 0;
    for (;;) {
        int Row1 = -1;
        int Row2 = -1;
        // Each pass finds the first row of list 1 from Start whose name equals some row of list 2,
        // ignoring case, and stops its search at that match.
        for (int i = Start; i < FlbFields1->count() && Row2 < 0; ++i) {
            const QString Name = FlbFields1->item(i)->text();
            for (int j = 0; j < FlbFields2->count(); ++j) {
                if (Name.compare(FlbFields2->item(j)->text(), Qt::CaseInsensitive) == 0) {
                    Row1 = i;
                    Row2 = j;
                    break;
                }
            }
        }
        if (Row2 < 0)
            break;
        // Taking row Row1 moves the next item up into Row1, and the rows above it have no match,
        // so the next pass starts there.
        Start = Row1;
        const QString Name1 = FlbFields1->item(Row1)->text();
        const QString Name2 = FlbFields2->item(Row2)->text();
        // With list 1 ID, Name, X and list 2 id, name, this adds ID = id and Name = name and
        // leaves X in list 1.
        AddLink(QLatin1String("fld:") + Name1, QLatin1String("fld:") + Name2, QStringLiteral("="));
        delete FlbFields1->takeItem(Row1);
        delete FlbFields2->takeItem(Row2);
        FAutoTaken1 << Name1;
        FAutoTaken2 << Name2;
    }
    CheckEnabled();
}

bool EditLinkDlg(TYCustomDBStructure *ADBStruct, TDSLink *ALink) {
    // This is the same check Setup makes, done before any dialog is built.
    if (!ADBStruct || !ADBStruct->DatabaseInfo())
        throw EYDBStructError(dbseDbInfoNotSpecified, SDBSEDbInfoNotSpecified());
    auto Dialog = std::make_unique<TdlgEditLink>();
    dlgEditLink = Dialog.get();
    // The guard clears dlgEditLink on every way out, including a throw from Setup.
    const auto Release = qScopeGuard([] { dlgEditLink = nullptr; });
    Dialog->Setup(ADBStruct, ALink);
    // Cancel leaves ALink untouched; true is returned only after Apply has run.
    if (Dialog->exec() != QDialog::Accepted)
        return false;
    Dialog->Apply(ALink);
    return true;
}

} // namespace zv

// The Operators page: the model's operators with their templates and applied types.
#include "modeleditor/ydmdlg.h"

#include "modeleditor/ydmdlg_parts.h"
#include "modeleditor/ydmdlg_rules.h"
#include "platform/uiservices.h"
#include "utility/YUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zv {

namespace {

// Creates a line edit parented to the form's widget and adds it as a labelled row; the object name
// makes it findable by name, and the returned pointer is kept in a member of the dialog.
QLineEdit *AddEdit(QFormLayout *Form, const char *Name, const QString &Label) {
    auto *Edit = new QLineEdit(Form->parentWidget());
    Edit->setObjectName(QLatin1String(Name));
    Form->addRow(Label, Edit);
    return Edit;
}

// Selects the line whose text names Type; none when the list lacks it.
void ShowType(QComboBox *Combo, TFieldType Type) {
    Combo->setCurrentIndex(Combo->findText(FldTypeToStr(Type)));
}

// Stored queries name their operators, so a new name or a deletion is asked for first.
QString StoredQueriesNote(const QString &Name) {
    return QStringLiteral("Stored queries that use \"%1\" will no longer find it.").arg(Name);
}

} // namespace

// Line i holds the name of EditorTypes()[i]. Callers that insert extra lines shift this match, so
// types are read back by text rather than by row.
QComboBox *MakeTypeCombo(QWidget *Parent, const char *Name) {
    auto *Combo = new QComboBox(Parent);
    Combo->setObjectName(QLatin1String(Name));
    for (TFieldType Type : EditorTypes())
        Combo->addItem(FldTypeToStr(Type));
    return Combo;
}

// Lets other pages share the by-text lookup of ShowType; a type missing from the combo leaves it
// with no current line (index -1).
void ShowTypeLine(QComboBox *Combo, TFieldType Type) {
    ShowType(Combo, Type);
}

void T_dlgDataModelEditor::BuildOperatorsPage() {
    auto *Tools = MakePanel(pnlPageTools, "pnlOperatorsTools");
    pnlPageTools->addWidget(Tools);
    sbAddOperator = MakeSpeedButton(Tools, "sbAddOperator", QStringLiteral("Add"),
                                    QStringLiteral("Add operator"));
    sbDeleteOperator = MakeSpeedButton(Tools, "sbDeleteOperator", QStringLiteral("Del"),
                                       QStringLiteral("Delete operator"));
    sbAddOperatorToAllFields =
        MakeSpeedButton(Tools, "sbAddOperatorToAllFields", QStringLiteral("To all"),
                        QStringLiteral("Add operator to all appropriate fields"));
    sbAddDefOperators = MakeSpeedButton(Tools, "sbAddDefOperators", QStringLiteral("Defaults"),
                                        QStringLiteral("Add/Update default operators "));
    // The cast assumes MakePanel gives the panel a horizontal layout; the stretch keeps the
    // buttons packed at the left.
    static_cast<QHBoxLayout *>(Tools->layout())->addStretch();

    splOperators = new QSplitter(pcMain);
    splOperators->setObjectName(QStringLiteral("tsOperators"));
    pcMain->addTab(splOperators, QStringLiteral("Operators"));
    lbOperators = new QListWidget(splOperators);
    lbOperators->setObjectName(QStringLiteral("lbOperators"));
    gbOperatorProps = new QGroupBox(QStringLiteral("Operator Properties"), splOperators);
    gbOperatorProps->setObjectName(QStringLiteral("gbOperatorProps"));
    auto *PaneLayout = new QVBoxLayout(gbOperatorProps);
    pnlOperatorProps = new QWidget(gbOperatorProps);
    pnlOperatorProps->setObjectName(QStringLiteral("pnlOperatorProps"));
    PaneLayout->addWidget(pnlOperatorProps);
    auto *Form = new QFormLayout(pnlOperatorProps);
    edOpName = AddEdit(Form, "edOpName", QStringLiteral("Operator name"));
    edOpDisplayName = AddEdit(Form, "edOpDisplayName", QStringLiteral("Display name"));
    edOpSQLExpr = AddEdit(Form, "edOpSQLExpr", QStringLiteral("SQL expression"));
    edValFormat = AddEdit(Form, "edValFormat", QStringLiteral("Values format"));
    cbOpExprType = MakeTypeCombo(pnlOperatorProps, "cbOpExprType");
    // Row 0 now stands for ftUnknown, as SaveOperator and ShowOperator read it, and every type
    // line moves down by one.
    cbOpExprType->insertItem(0, QStringLiteral("Same as field type"));
    Form->addRow(QStringLiteral("Type of expression"), cbOpExprType);
    cbOpValueKind = new QComboBox(pnlOperatorProps);
    cbOpValueKind->setObjectName(QStringLiteral("cbOpValueKind"));
    // SaveOperator casts the row index straight to TValueKind, and ShowOperator uses the kind as a
    // row, so these lines must follow the enumeration's order.
    cbOpValueKind->addItems(
        {QStringLiteral("Scalar"), QStringLiteral("List"), QStringLiteral("Query")});
    Form->addRow(QStringLiteral("Value kind"), cbOpValueKind);
    cbOpCaseInsensative = new QCheckBox(QStringLiteral("Case Insensitive"), pnlOperatorProps);
    cbOpCaseInsensative->setObjectName(QStringLiteral("cbOpCaseInsensative"));
    cbOpCaseInsensative->setChecked(true);
    Form->addRow(cbOpCaseInsensative);
    auto *Types = new QGroupBox(QStringLiteral("Apply to types"), pnlOperatorProps);
    Types->setObjectName(QStringLiteral("clbTypes"));
    auto *Grid = new QGridLayout(Types);
    // Four columns filled top to bottom. With 18 types, Rows = (18 + 3) / 4 = 5, so check 7 goes
    // to row 7 % 5 = 2, column 7 / 5 = 1, and the columns hold 5, 5, 5 and 3 checks.
    const int Rows = (static_cast<int>(EditorTypes().size()) + 3) / 4;
    for (TFieldType Type : EditorTypes()) {
        auto *Check = new QCheckBox(FldTypeToStr(Type), Types);
        // clbTypes.size() before the append is this check's index, so clbTypes[i] matches
        // EditorTypes()[i]; SaveOperator and ShowOperator depend on that pairing.
        Grid->addWidget(Check, static_cast<int>(clbTypes.size()) % Rows,
                        static_cast<int>(clbTypes.size()) / Rows);
        clbTypes << Check;
    }
    Form->addRow(Types);
    // Stays hidden until ShowOperator loads a selected operator.
    pnlOperatorProps->hide();
    splOperators->setStretchFactor(0, 1);

    BindButton(sbAddOperator, &T_dlgDataModelEditor::AddOperator);
    BindButton(sbDeleteOperator, &T_dlgDataModelEditor::DeleteOperator);
    BindButton(sbAddOperatorToAllFields, &T_dlgDataModelEditor::AddOperatorToAllFields);
    BindButton(sbAddDefOperators, &T_dlgDataModelEditor::AddDefOperators);
    connect(lbOperators, &QListWidget::itemClicked, this,
            [this] { Guarded([&] { ShowOperator(); }); });
    // textEdited fires only on user typing, not on setText, so the list line mirrors the typed
    // name at once, while the model's name changes only after SaveOperator's confirmation.
    connect(edOpName, &QLineEdit::textEdited, this, [this](const QString &Text) {
        if (QListWidgetItem *Item = lbOperators->currentItem(); Item && Item->text() != Text)
            Item->setText(Text);
    });
}

// Writes the panel back into FCurOp and does nothing when no operator is loaded. A refused rename
// restores both the edit and the list line that the textEdited handler had already changed. The
// line is found by the operator's position in the model, so list rows must follow the model's
// operator order.
void T_dlgDataModelEditor::SaveOperator() {
    if (!FCurOp)
        return;
    if (const QString Old = FCurOp->Name(); edOpName->text() != Old) {
        if (Ask(QStringLiteral("Rename operator \"%1\" to \"%2\"? ").arg(Old, edOpName->text()) +
                StoredQueriesNote(Old)) == idYes) {
            FCurOp->SetName(edOpName->text());
        } else {
            edOpName->setText(Old);
            for (int Row = 0; Row < FInternalStructure->OperatCount(); ++Row)
                if (FInternalStructure->Operators(Row) == FCurOp && Row < lbOperators->count())
                    lbOperators->item(Row)->setText(Old);
        }
    }
    FCurOp->SetDisplayName(edOpDisplayName->text());
    FCurOp->SetSQLExpr(edOpSQLExpr->text());
    FCurOp->SetValFormat(edValFormat->text());
    // Row 0 gives ftUnknown and any other row is mapped by its text. Row -1 (the stored type had
    // no line) matches neither branch and keeps the stored type.
    const int TypeRow = cbOpExprType->currentIndex();
    if (TypeRow == 0)
        FCurOp->SetExprType(ftUnknown);
    else if (TypeRow > 0)
        FCurOp->SetExprType(TypeOfLine(cbOpExprType->currentText(), FCurOp->ExprType()));
    // With no current line (-1), the first kind is stored.
    FCurOp->SetValueKind(static_cast<TValueKind>(std::max(0, cbOpValueKind->currentIndex())));
    FCurOp->SetCaseInsensative(cbOpCaseInsensative->isChecked());
    // Checked runs parallel to clbTypes and so to EditorTypes(); MergeAppliedTypes changes only
    // those types and keeps every other membership.
    std::vector<bool> Checked;
    for (const QCheckBox *Check : clbTypes)
        Checked.push_back(Check->isChecked());
    FCurOp->AppliedTypes = MergeAppliedTypes(FCurOp->AppliedTypes, Checked);
}

// Needs a current row that is also selected. SaveOperator runs before FCurOp moves, while the
// panel still shows the previous operator; in the other order, the new operator would take the old
// operator's values. The list row indexes the model's operators directly.
void T_dlgDataModelEditor::ShowOperator() {
    const int Row = lbOperators->currentRow();
    if (lbOperators->count() == 0 || Row < 0 || !lbOperators->item(Row)->isSelected())
        return;
    pnlOperatorProps->show();
    SaveOperator();
    FCurOp = FInternalStructure->Operators(Row);
    edOpName->setText(FCurOp->Name());
    edOpDisplayName->setText(FCurOp->DisplayName());
    edOpSQLExpr->setText(FCurOp->SQLExpr());
    edValFormat->setText(FCurOp->ValFormat());
    // ftUnknown shows as the "Same as field type" line. Any other type is found by text, and a
    // type not in the list leaves the combo at -1, which SaveOperator then treats as "keep
    // stored".
    if (FCurOp->ExprType() == ftUnknown)
        cbOpExprType->setCurrentIndex(0);
    else
        ShowType(cbOpExprType, FCurOp->ExprType());
    cbOpValueKind->setCurrentIndex(FCurOp->ValueKind());
    cbOpCaseInsensative->setChecked(FCurOp->CaseInsensative());
    // An operator with no applied types gets the defaults for its name written into the model
    // here, not only shown.
    if (FCurOp->AppliedTypes.Empty())
        FCurOp->AppliedTypes = DefaultAppliedTypes(FCurOp->Name());
    // i indexes both EditorTypes() and clbTypes, which the page builder filled in the same order.
    for (size_t i = 0; i < EditorTypes().size(); ++i)
        clbTypes[static_cast<int>(i)]->setChecked(FCurOp->AppliedTypes.Contains(EditorTypes()[i]));
    EnableOperatorsControls();
}

void T_dlgDataModelEditor::EnableOperatorsControls() {
    const bool Selected = !lbOperators->selectedItems().isEmpty();
    sbDeleteOperator->setEnabled(Selected);
    sbAddOperatorToAllFields->setEnabled(Selected);
}

// The model's index is used as the list row, so the new line must land at the same position.
// Selecting it makes ShowOperator's isSelected check pass, and ShowOperator saves the operator
// shown before.
void T_dlgDataModelEditor::AddOperator() {
    const int Index = FInternalStructure->AddOperator(
        QStringLiteral("New operator"), QStringLiteral("New operator"), {}, {}, TAppliedTypes());
    lbOperators->addItem(QStringLiteral("New operator"));
    lbOperators->setCurrentRow(Index);
    ShowOperator();
    edOpDisplayName->setFocus();
}

namespace {

// Selects the row that moved into the deleted place, or the new last row. With 3 rows, deleting
// row 2 leaves 2, and min(2, 1) selects row 1. An empty list gets no selection.
void SelectAfterDeletion(QListWidget *List, int Row) {
    if (List->count() > 0)
        List->setCurrentRow(std::min(Row, List->count() - 1));
}

} // namespace

void T_dlgDataModelEditor::DeleteOperator() {
    const int Row = lbOperators->currentRow();
    if (Row < 0)
        return;
    const QString Name = FInternalStructure->Operators(Row)->Name();
    if (Ask(QStringLiteral("Delete operator \"%1\"? ").arg(Name) + StoredQueriesNote(Name)) !=
        idYes)
        return;
    // Cleared before the model deletes the operator, so the SaveOperator inside ShowOperator below
    // writes nothing into it.
    FCurOp = nullptr;
    FInternalStructure->DelOperator(Row);
    {
        // Keeps the list's signals quiet while the line is removed and a neighbour selected; the
        // panel is then loaded once, explicitly.
        QSignalBlocker Block(lbOperators);
        delete lbOperators->takeItem(Row);
        SelectAfterDeletion(lbOperators, Row);
    }
    // Refills the current field's operator list from the model after the deletion.
    if (FCurFld)
        FillFieldOperators();
    ShowOperator();
    // ShowOperator returns early on an empty list, so without this the panel would keep the
    // deleted operator's values.
    if (lbOperators->count() == 0)
        pnlOperatorProps->hide();
    EnableOperatorsControls();
}

void T_dlgDataModelEditor::AddOperatorToAllFields() {
    if (!FCurOp)
        return;
    // Saves first so the applied-type checks just edited decide which fields get the operator.
    SaveOperator();
    for (TDSField *Field : *FInternalStructure->Fields())
        if (FCurOp->AppliedTypes.Contains(Field->FieldType()))
            Field->AddOperator(FCurOp);
    if (FCurFld)
        FillFieldOperators();
}

// Once the model has added or updated its default operators, ShowOperator reloads the panel and
// ShowStructure refreshes the other pages.
void T_dlgDataModelEditor::AddDefOperators() {
    // Every page's pending edits reach the model before the refill.
    SaveAll();
    FInternalStructure->AddDefOperators(true);
    // The panel takes the updated display name first. Otherwise the SaveOperator inside
    // ShowOperator would write the old panel text back over it.
    if (FCurOp)
        edOpDisplayName->setText(FCurOp->DisplayName());
    ShowOperator();
    ShowStructure();
}

} // namespace zv

// The Conditions page: predefined conditions with their SQL text and value slots.
#include "modeleditor/ydmdlg.h"

#include "modeleditor/ydmdlg_parts.h"
#include "modeleditor/ydmdlg_rules.h"
#include "utility/YUtils.h"

#include <QAbstractButton>
#include <QButtonGroup>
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
#include <QVBoxLayout>

namespace zv {

void T_dlgDataModelEditor::BuildConditionsPage() {
    auto *Tools = MakePanel(pnlPageTools, "pnlConditionsTools");
    pnlPageTools->addWidget(Tools);
    sbAddCondition = MakeSpeedButton(Tools, "sbAddCondition", QStringLiteral("Add"),
                                     QStringLiteral("Add condition"));
    sbDeleteCondition = MakeSpeedButton(Tools, "sbDeleteCondition", QStringLiteral("Del"),
                                        QStringLiteral("Delete condition"));
    static_cast<QHBoxLayout *>(Tools->layout())->addStretch();

    splConditions = new QSplitter(pcMain);
    splConditions->setObjectName(QStringLiteral("tsConditions"));
    pcMain->addTab(splConditions, QStringLiteral("Conditions"));
    lbConditions = new QListWidget(splConditions);
    lbConditions->setObjectName(QStringLiteral("lbConditions"));
    gbCondProps = new QGroupBox(QStringLiteral("Condition Properties"), splConditions);
    gbCondProps->setObjectName(QStringLiteral("gbCondProps"));
    auto *PaneLayout = new QVBoxLayout(gbCondProps);
    pnlCondProps = new QWidget(gbCondProps);
    pnlCondProps->setObjectName(QStringLiteral("pnlCondProps"));
    PaneLayout->addWidget(pnlCondProps);
    auto *Form = new QFormLayout(pnlCondProps);
    edDisplayFormat = new QLineEdit(pnlCondProps);
    edDisplayFormat->setObjectName(QStringLiteral("edDisplayFormat"));
    Form->addRow(QStringLiteral("Display Format"), edDisplayFormat);
    // An SQL expression is long: it takes the pane's whole width, under its label.
    edCondSQLExpr = new QLineEdit(pnlCondProps);
    edCondSQLExpr->setObjectName(QStringLiteral("edCondSQLExpr"));
    auto *SQLLabel = new QLabel(QStringLiteral("SQL Expression"), pnlCondProps);
    SQLLabel->setBuddy(edCondSQLExpr);
    Form->addRow(SQLLabel);
    Form->addRow(edCondSQLExpr);
    auto *Values = new QGroupBox(QStringLiteral("Values"), pnlCondProps);
    auto *ValuesLayout = new QHBoxLayout(Values);
    lbCondValues = new QListWidget(Values);
    lbCondValues->setObjectName(QStringLiteral("lbCondValues"));
    ValuesLayout->addWidget(lbCondValues);
    pnlCondValue = new QWidget(Values);
    pnlCondValue->setObjectName(QStringLiteral("pnlCondValue"));
    auto *ValueForm = new QFormLayout(pnlCondValue);
    cbCondValType = MakeTypeCombo(pnlCondValue, "cbCondValType");
    ValueForm->addRow(QStringLiteral("Data type"), cbCondValType);
    rgCondValueDataKind = MakeRadioGroup(
        pnlCondValue, "rgCondValueDataKind", QStringLiteral("Value kind"),
        {QStringLiteral("Scalar"), QStringLiteral("List"), QStringLiteral("Sub-query")}, 1,
        FCondKindGroup);
    ValueForm->addRow(rgCondValueDataKind);
    ValuesLayout->addWidget(pnlCondValue);
    Form->addRow(Values);
    pnlCondProps->hide();
    pnlCondValue->hide();
    splConditions->setStretchFactor(0, 1);

    pmConditions = new QMenu(this);
    pmConditions->setObjectName(QStringLiteral("pmConditions"));
    QAction *Add = pmConditions->addAction(QStringLiteral("Add Condition"));
    Add->setShortcut(QKeySequence(Qt::Key_Insert));
    miDeleteCondition = pmConditions->addAction(QStringLiteral("Delete Condition"));
    miDeleteCondition->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    for (QAction *Item : {Add, miDeleteCondition}) {
        Item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        lbConditions->addAction(Item);
    }
    lbConditions->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lbConditions, &QWidget::customContextMenuRequested, this, [this](const QPoint &Pos) {
        pmConditions->popup(lbConditions->viewport()->mapToGlobal(Pos));
    });
    connect(Add, &QAction::triggered, this, [this] { Guarded([&] { AddCondition(); }); });
    connect(miDeleteCondition, &QAction::triggered, this,
            [this] { Guarded([&] { DeleteCondition(); }); });
    connect(sbAddCondition, &QToolButton::clicked, this,
            [this] { Guarded([&] { AddCondition(); }); });
    connect(sbDeleteCondition, &QToolButton::clicked, this,
            [this] { Guarded([&] { DeleteCondition(); }); });
    connect(lbConditions, &QListWidget::itemClicked, this,
            [this] { Guarded([&] { ShowCondition(); }); });
    connect(lbCondValues, &QListWidget::itemClicked, this,
            [this] { Guarded([&] { ShowCondValue(); }); });
    connect(edDisplayFormat, &QLineEdit::textEdited, this, [this] {
        if (FCurCond)
            FCondDFModified = true;
    });
    connect(edDisplayFormat, &QLineEdit::editingFinished, this,
            [this] { Guarded([&] { ChangeValueList(); }); });
}

// Writes the shown pane back into FCurCond, with no effect when no condition is shown.
// SaveCurCondValue runs first so that the type and kind of the shown value slot reach its working
// copy before the copies are assigned back to the condition's own values.
void T_dlgDataModelEditor::SaveCondition() {
    if (!FCurCond)
        return;
    SaveCurCondValue();
    ApplyDisplayFormat();
    FCurCond->SetSQLExpr(edCondSQLExpr->text());
    TDSValueList &Values = *FCurCond->Values();
    // The loop stops at the shorter of the two lists, so neither list is read past its end when
    // their counts differ.
    for (int i = 0; i < Values.Count() && i < FInternalValues.Count(); ++i)
        Values.Items(i)->Assign(*FInternalValues.Items(i));
}

// FCurCond must be set here. The display format also sets the caption, so the list row of the
// condition is retitled to match.
void T_dlgDataModelEditor::ApplyDisplayFormat() {
    FCurCond->SetDisplayFormat(edDisplayFormat->text());
    // The list is in model order.
    if (QListWidgetItem *Line =
            lbConditions->item(FInternalStructure->Conditions()->IndexOf(FCurCond)))
        Line->setText(FCurCond->Caption());
}

// The previous condition is saved first, so moving to another condition keeps whatever was typed
// for the old one.
void T_dlgDataModelEditor::ShowCondition() {
    SaveCondition();
    const int Row = lbConditions->currentRow();
    // The current row can stay valid after a Ctrl+click removes its selection. That case counts as
    // no condition shown, and the pane hides.
    if (Row < 0 || !lbConditions->item(Row)->isSelected()) {
        FCurCond = nullptr;
        pnlCondProps->hide();
    } else {
        // The flag marks a display format edit of the previous condition. It is cleared here so
        // that ChangeValueList does not act on the condition being loaded.
        FCondDFModified = false;
        // List rows and the model's conditions share one order, so the row number is the
        // condition's index.
        FCurCond = FInternalStructure->Conditions()->Items(Row);
        pnlCondProps->show();
        edDisplayFormat->setText(FCurCond->DisplayFormat());
        edCondSQLExpr->setText(FCurCond->SQLExpr());
        // Rebuilds the working copies of the values and shows the first slot.
        UpdateCondValuesLB(true);
    }
    EnableConditionsControls();
}

// Delete, from both the button and the menu, needs a selected row.
void T_dlgDataModelEditor::EnableConditionsControls() {
    const bool Selected = !lbConditions->selectedItems().isEmpty();
    sbDeleteCondition->setEnabled(Selected);
    miDeleteCondition->setEnabled(Selected);
}

// Fills FInternalValues with copies of FCurCond's values, which must be set, and adds one list row
// per slot, titled "Value 1", "Value 2" and so on. The copies are edited, and SaveCondition or
// ChangeValueList write them back.
void T_dlgDataModelEditor::UpdateCondValuesLB(bool SelectFirst) {
    FInternalValues.Clear();
    // Keeps the list's signals quiet while it is emptied and refilled.
    QSignalBlocker Block(lbCondValues);
    lbCondValues->clear();
    const TDSValueList &Values = *FCurCond->Values();
    for (int i = 0; i < Values.Count(); ++i) {
        auto *Copy = new TDSValue;
        Copy->Assign(*Values.Items(i));
        FInternalValues.Add(Copy);
        lbCondValues->addItem(QStringLiteral("Value ") + QString::number(i + 1));
    }
    const int Count = lbCondValues->count();
    // Chooses the row to show. With SelectFirst it is row 0, or -1 for an empty list. Otherwise
    // the slot shown before is kept when it still exists, else the last slot is used. For example,
    // index 3 with 2 slots gives row 1, and no slots give -1.
    if (SelectFirst)
        lbCondValues->setCurrentRow(Count > 0 ? 0 : -1);
    else
        lbCondValues->setCurrentRow(
            FCurCondValueIndex >= 0 && FCurCondValueIndex < Count ? FCurCondValueIndex : Count - 1);
    // The index is cleared before ShowCondValue. Its SaveCurCondValue then writes nothing into the
    // new copies, and the new row always differs from -1 and is loaded. With no rows, Row is also
    // -1 and the value pane stays hidden.
    FCurCondValueIndex = -1;
    ShowCondValue();
}

// Writes the type combo and the kind radio buttons into the working copy at FCurCondValueIndex. An
// index of -1 or past the copies writes nothing.
void T_dlgDataModelEditor::SaveCurCondValue() {
    if (FCurCondValueIndex < 0 || FCurCondValueIndex >= FInternalValues.Count())
        return;
    TDSValue *Value = FInternalValues.Items(FCurCondValueIndex);
    Value->SetDataType(TypeOfLine(cbCondValType->currentText(), Value->DataType()));
    // checkedId is -1 when no button is checked. That is clamped to 0, the first kind. The group's
    // ids are read as TValueKind values.
    Value->SetDataKind(static_cast<TValueKind>(std::max(0, FCondKindGroup->checkedId())));
}

// The old slot is saved before the switch, then the controls are loaded from the slot of the
// current row.
void T_dlgDataModelEditor::ShowCondValue() {
    SaveCurCondValue();
    pnlCondValue->setVisible(FCurCondValueIndex != -1);
    const int Row = lbCondValues->currentRow();
    // Clicking the slot already shown reloads nothing, so the controls keep their unsaved state.
    if (Row == FCurCondValueIndex)
        return;
    FCurCondValueIndex = Row;
    // A row outside the copies is recorded as the index, but no controls are loaded for it.
    if (Row < 0 || Row >= FInternalValues.Count())
        return;
    pnlCondValue->show();
    const TDSValue *Value = FInternalValues.Items(Row);
    ShowTypeLine(cbCondValType, Value->DataType());
    // button() gives null for an id with no button, and then the check state is left as it was.
    if (QAbstractButton *Button = FCondKindGroup->button(Value->DataKind()))
        Button->setChecked(true);
}

// Runs when the display format edit ends, and does nothing unless the user actually typed into it
// for a shown condition.
void T_dlgDataModelEditor::ChangeValueList() {
    if (!FCurCond || !FCondDFModified)
        return;
    // The slots keep their type and kind by index, as the working copies hold them.
    SaveCurCondValue();
    // Keeps the shown slot, so that UpdateCondValuesLB(false) can reselect it, or the last slot if
    // there are now fewer.
    const int Kept = FCurCondValueIndex;
    ApplyDisplayFormat();
    TDSValueList &Values = *FCurCond->Values();
    // Only the type and kind go back to the condition. The remaining state of the working copies
    // is assigned in SaveCondition.
    for (int i = 0; i < Values.Count() && i < FInternalValues.Count(); ++i) {
        Values.Items(i)->SetDataType(FInternalValues.Items(i)->DataType());
        Values.Items(i)->SetDataKind(FInternalValues.Items(i)->DataKind());
    }
    // Cleared so a second editingFinished, such as focus leaving after Return, does nothing.
    FCondDFModified = false;
    FCurCondValueIndex = Kept;
    UpdateCondValuesLB(false);
}

// Appends a condition with a placeholder display format and SQL text, then shows it with the focus
// on its display format.
void T_dlgDataModelEditor::AddCondition() {
    auto *Condition = new TDSCondition(FInternalStructure);
    Condition->SetDisplayFormat(QStringLiteral("New condition @"));
    Condition->SetSQLExpr(QStringLiteral("Put your SQL expression here '@1'"));
    FInternalStructure->Conditions()->Add(Condition);
    // Applies a pending display format edit while FCurCond still points at the condition that was
    // being edited.
    ChangeValueList();
    lbConditions->addItem(Condition->Caption());
    // setCurrentRow emits no itemClicked, so ShowCondition is called directly. It saves the
    // previous condition and loads the new one.
    lbConditions->setCurrentRow(lbConditions->count() - 1);
    ShowCondition();
    edDisplayFormat->setFocus();
}

// Removes the condition at the current row after a confirmation. There is no effect when no row is
// current.
void T_dlgDataModelEditor::DeleteCondition() {
    const int Row = lbConditions->currentRow();
    if (Row < 0)
        return;
    if (Ask(QStringLiteral("Delete condition?")) != idYes)
        return;
    // Both are cleared before the erase, so the SaveCondition inside ShowCondition writes nothing
    // into the condition being removed.
    FCurCond = nullptr;
    FCurCondValueIndex = -1;
    FInternalStructure->Conditions()->Erase(Row);
    {
        // The list stays silent while the row goes. The same row then stays current, or the new
        // last one. For example, deleting row 2 of 3 makes row 1 current.
        QSignalBlocker Block(lbConditions);
        delete lbConditions->takeItem(Row);
        if (lbConditions->count() > 0)
            lbConditions->setCurrentRow(std::min(Row, lbConditions->count() - 1));
    }
    // Loads whichever condition is now current, or hides the pane when none is selected.
    ShowCondition();
}

} // namespace zv

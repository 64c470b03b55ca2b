/*
 * Shows a list of result fields as rows of controls on a scrolled canvas and edits them. The panel
 * owns a TRFieldList bound to its model, and keeps one TResultFieldRow per list entry at the same
 * index; moves exchange both together so the two stay aligned. Each row has a number button that
 * opens a menu (delete, move up or down), labels for the formula text around the field, a
 * drop-down for the field, a sort drop-down and a small sort-place number. SetDBStruct creates the
 * list, and SetActive(true) builds the menu, the rows and the "click to add" label. Every user
 * edit updates the list first, then refreshes the sort places, re-places the affected rows and
 * fires OnChange through Changed.
 */
#include "querybuilder/YRFldPnl.h"

#include "datamodel/zvglobal_widgets.h"
#include "platform/uiservices.h"
#include "querybuilder/DDLabel.h"
#include "querybuilder/titledit.h"
#include "querybuilder/titledit_merge.h"
#include "querybuilder/yquerpnl_appearance.h"
#include "querybuilder/yquerpnl_core.h"

#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>

namespace zv {

namespace {

QString SERRDbStructNotDefined() {
    return QStringLiteral("DBStructure is not specified");
}

// When ColorToQColor gives an invalid colour, the palette's text colour is left as it was.
void SetTextColor(QWidget *W, TColor Color) {
    QPalette Pal = W->palette();
    const QColor C = ColorToQColor(Color, W->palette());
    if (C.isValid())
        Pal.setColor(QPalette::WindowText, C);
    W->setPalette(Pal);
}

QFont Underlined(QFont F) {
    F.setUnderline(true);
    return F;
}

// A missing control gives an empty size, so PlaceRFRow can lay out rows that lack some parts.
QSize SizeOf(const QWidget *W) {
    return W ? W->size() : QSize();
}

void MoveTo(QWidget *W, const QRect &R) {
    if (W)
        W->move(R.topLeft());
}

} // namespace

// Built-in "name=value" titles; the panel's own titles start as a copy of them and are merged over
// them.
const QStringList &RFPanelDefTitles() {
    static const QStringList Lines{
        QStringLiteral("ttlDelField=Delete current field"),
        QStringLiteral("ttlMoveUp=Move Up"),
        QStringLiteral("ttlMoveDown=Move Down"),
        QStringLiteral("ttlNotSorted=Not Sorted"),
        QStringLiteral("ttlAscending=Ascending"),
        QStringLiteral("ttlDescending=Descending"),
        QStringLiteral("ttlClickToAdd=Click to add new field"),
    };
    return Lines;
}

// TResultFieldRow

TResultFieldRow::TResultFieldRow(TResultFieldRows *AList) : FList(AList) {
    // Throws before making any control when the panel has no model.
    TYResultFieldsPanel *Panel = AList->Panel();
    if (!Panel->DBStruct())
        throw ERFPanelError(SERRDbStructNotDefined());
    const TRFPAppearance &A = Panel->Appearance();
    QWidget *Canvas = Panel->Canvas();
    FButton = new TRFRowButton(this, Canvas);
    FButton->setObjectName(QStringLiteral("rowButton"));
    FButton->setFont(Panel->font());
    FButton->SetAutoSize(true);
    FButton->SetFlat(A.Options.Contains(TRFPAppearanceOption::aoFlatButtons));
    FButton->SetRounded(A.Options.Contains(TRFPAppearanceOption::aoRoundButtons));
    FButton->SetOnClick([this](TObject *) { RFPanel()->RowButtonClick(this); });
    FButton->hide();

    FSortLabel = new TDropDownPopup(Canvas);
    FSortLabel->setObjectName(QStringLiteral("sortLabel"));
    FSortLabel->setFont(Underlined(Panel->font()));
    SetTextColor(FSortLabel, A.SortColor);
    FSortLabel->setCursor(Qt::PointingHandCursor);
    // The values "0", "1" and "2" follow the item order, so Sorting() reads back the item index;
    // choosing Descending gives value "2" and sorting 2.
    FSortLabel->SetValues({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
    FSortLabel->SetItems({Panel->GetTitle(QStringLiteral("ttlNotSorted")),
                          Panel->GetTitle(QStringLiteral("ttlAscending")),
                          Panel->GetTitle(QStringLiteral("ttlDescending"))});
    FSortLabel->SetItemIndex(0);
    // Closing the sort word and closing the field list both go to LabelClosed, and from there to
    // the panel's RowEdited.
    FSortLabel->SetAfterDropUp([this](TObject *, bool Accepted) { LabelClosed(Accepted); });
    FSortLabel->hide();

    FSortPlaceLabel = new QLabel(Canvas);
    FSortPlaceLabel->setObjectName(QStringLiteral("sortPlace"));
    QFont Small = Panel->font();
    // A font set in pixels reports no point size, so its pixel size is scaled instead: 12 points
    // become 9, and 16 pixels become 12.
    if (Small.pointSizeF() > 0)
        Small.setPointSizeF(Small.pointSizeF() * 0.75);
    else
        Small.setPixelSize(Small.pixelSize() * 3 / 4);
    FSortPlaceLabel->setFont(Small);
    SetTextColor(FSortPlaceLabel, A.SortColor);
    FSortPlaceLabel->hide();
}

TResultFieldRow::~TResultFieldRow() {
    // The formula-dependent controls go first; every control is freed through the panel, which
    // defers the delete while a row event is running.
    ReleaseElements();
    RFPanel()->Dispose(FButton);
    RFPanel()->Dispose(FSortLabel);
    RFPanel()->Dispose(FSortPlaceLabel);
}

TYResultFieldsPanel *TResultFieldRow::RFPanel() const {
    return FList->Panel();
}

void TResultFieldRow::SetRField(TResultField *Value) {
    FRField = Value;
    Build();
    Place();
}

int TResultFieldRow::Sorting() const {
    return FSortLabel->Value().toInt();
}

void TResultFieldRow::SetSorting(int Value) {
    // Sets by item index, which matches the value because of the order set in the constructor.
    FSortLabel->SetItemIndex(Value);
}

bool TResultFieldRow::SetSortPlace(int Value) {
    // Places of 0 or less show nothing. The return value is true only when the text changed, for
    // example from "" to "2", so the caller re-places just those rows.
    const QString Text = Value > 0 ? QString::number(Value) : QString();
    if (Text == FSortPlaceLabel->text())
        return false;
    FSortPlaceLabel->setText(Text);
    FSortPlaceLabel->adjustSize();
    FSortPlaceLabel->setVisible(FVisible && Value > 0);
    return true;
}

void TResultFieldRow::SetVisible(bool Value) {
    FVisible = Value;
    // The text and field labels may be null when the formula has no such part.
    for (QWidget *W : std::initializer_list<QWidget *>{FButton, FTextLabel1, FFieldLabel,
                                                       FTextLabel2, FSortLabel})
        if (W)
            W->setVisible(Value);
    // The sort place stays hidden while it has no number, even on a visible row.
    FSortPlaceLabel->setVisible(Value && !FSortPlaceLabel->text().isEmpty());
}

void TResultFieldRow::ReleaseElements() {
    TYResultFieldsPanel *Panel = RFPanel();
    Panel->Dispose(FTextLabel1);
    Panel->Dispose(FTextLabel2);
    Panel->Dispose(FFieldLabel);
    // The pointers are nulled, so SetVisible, Place and SizeOf skip these controls until Build
    // makes new ones.
    FTextLabel1 = nullptr;
    FTextLabel2 = nullptr;
    FFieldLabel = nullptr;
}

void TResultFieldRow::MakeTextLabels(const TRFFormulaParts &Parts) {
    QWidget *Canvas = RFPanel()->Canvas();
    const auto Make = [&](const QString &Text, const char *Name) -> QLabel * {
        // An empty part of the formula gets no label at all.
        if (Text.isEmpty())
            return nullptr;
        auto *L = new QLabel(Canvas);
        L->setObjectName(QLatin1String(Name));
        L->setTextFormat(Qt::PlainText);
        L->setFont(RFPanel()->font());
        L->setText(Text);
        L->adjustSize();
        L->setVisible(FVisible);
        return L;
    };
    FTextLabel1 = Make(Parts.Before, "textLabel1");
    FTextLabel2 = Make(Parts.After, "textLabel2");
}

void TResultFieldRow::MakeFieldLabel() {
    TYResultFieldsPanel *Panel = RFPanel();
    const TRFPAppearance &A = Panel->Appearance();
    QWidget *Canvas = Panel->Canvas();
    TDropDownList *L = nullptr;
    // aoPopupField chooses a popup over a list box for picking the field.
    if (A.Options.Contains(TRFPAppearanceOption::aoPopupField))
        L = new TDropDownPopup(Canvas);
    else
        L = new TDropDownListBox(Canvas);
    L->setObjectName(QStringLiteral("fieldLabel"));
    L->setFont(Underlined(Panel->font()));
    SetTextColor(L, A.FieldColor);
    L->setCursor(Qt::PointingHandCursor);
    const TYCustomDBStructure &Model = *Panel->DBStruct();
    const auto AddGroup = [&](const TDSFieldGroup &Group) {
        // Only fields marked for use in results are offered, keyed by their ID as text and grouped
        // under their group's name.
        for (const TDSField *F : Group)
            if (F->UseInResult())
                L->AddItem(Group.GroupName(), QString::number(F->ID()), F->DisplayName());
    };
    for (const TDSFieldGroup *Group : Model.GroupsInListOrder(Model.RootFieldsFirst()))
        AddGroup(*Group);
    // The first item is preselected, then overridden below when the row has a field.
    if (!L->Values().isEmpty())
        L->SetItemIndex(0);
    // A list read without a model holds null fields.
    if (const TDSField *Field = FRField->DSFields()->First()) {
        L->SetValue(QString::number(Field->ID()));
        // aoShowGroupName chooses the compound name, joined with NameSeparator, over the display
        // name.
        L->SetCaption(A.Options.Contains(TRFPAppearanceOption::aoShowGroupName)
                          ? Field->GetCompoundName(A.NameSeparator)
                          : Field->DisplayName());
    }
    L->SetAfterDropUp([this](TObject *, bool Accepted) { LabelClosed(Accepted); });
    L->setVisible(FVisible);
    FFieldLabel = L;
}

void TResultFieldRow::Build() {
    if (!FRField)
        return;
    ReleaseElements();
    // Whether the formula has dataset fields decides both how it is split and whether a field
    // label is made.
    const bool HasFields = FRField->DSFields()->Count() > 0;
    MakeTextLabels(SplitRFFormula(FRField->Formula(), HasFields));
    if (HasFields)
        MakeFieldLabel();
}

void TResultFieldRow::Place() {
    if (!FRField)
        return;
    TYResultFieldsPanel *Panel = RFPanel();
    // The button shows the row number, and its height follows the panel's row height.
    FButton->SetCaption(RowNumStr());
    const int H = Panel->RowHeight();
    FButton->resize(FButton->width(), H);
    // The sizes go to PlaceRFRow in row order; a sort place without text passes an empty size, so
    // it takes no room.
    const TRFRowPlacement P =
        PlaceRFRow(Panel->Appearance().Margins(), RowIndex(), H,
                   {SizeOf(FButton), SizeOf(FTextLabel1), SizeOf(FFieldLabel), SizeOf(FTextLabel2),
                    SizeOf(FSortLabel),
                    FSortPlaceLabel->text().isEmpty() ? QSize() : SizeOf(FSortPlaceLabel)});
    FButton->setGeometry(P.Button);
    MoveTo(FTextLabel1, P.Text1);
    MoveTo(FFieldLabel, P.Field);
    MoveTo(FTextLabel2, P.Text2);
    MoveTo(FSortLabel, P.Sort);
    MoveTo(FSortPlaceLabel, P.SortPlace);
}

void TResultFieldRow::LabelClosed(bool Accepted) {
    // A drop-down closed without choosing changes nothing.
    if (Accepted)
        Guarded([this] { RFPanel()->RowEdited(this); });
}

// TResultFieldRows

TResultFieldRow *TResultFieldRows::Items(int Index) const {
    // Also serves as the bounds check of Delete and Exchange, which call it before touching the
    // vector.
    if (Index < 0 || Index >= Count())
        throw EListError::OutOfBounds(Index);
    return FRows[Index].get();
}

TResultFieldRow *TResultFieldRows::AddRow(TResultField *AField) {
    FRows.push_back(std::make_unique<TResultFieldRow>(this));
    TResultFieldRow *Row = FRows.back().get();
    // The index is set before SetRField, because SetRField builds and places the row at once.
    Row->FIndex = Count() - 1;
    Row->SetRField(AField);
    return Row;
}

void TResultFieldRows::Delete(int Index) {
    Items(Index);
    FRows.erase(FRows.begin() + Index);
    // Rows after the deleted one move down by one index.
    Renumber(Index);
}

void TResultFieldRows::Renumber(int From) {
    for (int I = From; I < Count(); ++I)
        FRows[I]->FIndex = I;
}

void TResultFieldRows::Exchange(int Index1, int Index2) {
    Items(Index1);
    Items(Index2);
    std::swap(FRows[Index1], FRows[Index2]);
    // After the swap, each row is given the index of the slot it now holds.
    FRows[Index1]->FIndex = Index1;
    FRows[Index2]->FIndex = Index2;
}

void TResultFieldRows::SetVisible(bool Value) {
    FVisible = Value;
    for (const auto &Row : FRows)
        Row->SetVisible(Value);
}

// TYResultFieldsPanel

TYResultFieldsPanel::TYResultFieldsPanel(QWidget *AOwner)
    : TComponentT<QScrollArea>(AOwner), FDefTitles(RFPanelDefTitles()), FCanvas(new QWidget) {
    // Until Loaded or SetTitles merges others in, the panel uses the built-in titles.
    FTitles = FDefTitles;
    setFocusPolicy(Qt::StrongFocus);
    // The canvas keeps its own size, which FitCanvas sets from the controls on it.
    setWidgetResizable(false);
    setWidget(FCanvas);
    FCanvas->setObjectName(QStringLiteral("canvas"));
    FCanvas->resize(viewport()->size());
    FAddRowLabel = new TWordLabel(FCanvas);
    FAddRowLabel->setObjectName(QStringLiteral("addRowLabel"));
    FAddRowLabel->setCursor(Qt::PointingHandCursor);
    SetTextColor(FAddRowLabel, clBlue);
    FAddRowLabel->SetOnClick([this](TObject *) { AddRowClick(); });
    FAddRowLabel->hide();
}

TYResultFieldsPanel::~TYResultFieldsPanel() {
    BeginDestroy();
    // Rows are freed before the menu; their controls are freed through Dispose while the panel
    // still exists.
    FreeRows();
    delete FRowPopup;
}

void TYResultFieldsPanel::Dispose(QWidget *W) {
    if (!W)
        return;
    // Qt searches its posted events for every object freed with a deferred delete pending,
    // so rebuilding many rows frees them at once where no row control is in an event.
    if (FInRowEvent) {
        W->hide();
        // Deferred, so the control whose signal is being handled outlives its own event.
        W->deleteLater();
    } else {
        delete W;
    }
}

void TYResultFieldsPanel::CheckModel() const {
    if (!FDBStruct)
        throw ERFPanelError(SERRDbStructNotDefined());
}

void TYResultFieldsPanel::FreeRows() {
    FCurrentRow = nullptr;
    FRows.Clear();
}

void TYResultFieldsPanel::SetDBStruct(TYCustomDBStructure *Value) {
    // Setting the same model again keeps the rows and the list.
    if (Value == FDBStruct)
        return;
    // The rows show fields of the list that goes.
    FAddRowLabel->hide();
    FreeRows();
    if (FDBStruct)
        FDBStruct->disconnect(this);
    FResultFields.reset();
    FDBStruct = Value;
    if (!Value)
        return;
    // A new, empty list is bound to the new model, so all earlier result fields are dropped.
    FResultFields = std::make_unique<TRFieldList>(Value);
    connect(Value, &TYCustomDBStructure::ObjectRemoving, this, [this](TObject *AObject) {
        if (FResultFields)
            FResultFields->FieldRemoving(AObject);
    });
    connect(Value, &QObject::destroyed, this, [this] { ModelDestroyed(); });
    // An inactive panel builds no rows until Activate.
    if (FActive)
        RebuildRows();
}

void TYResultFieldsPanel::ModelDestroyed() {
    // The model is gone, so the rows and the list are dropped without touching it, and the panel
    // becomes inactive.
    FActive = false;
    FAddRowLabel->hide();
    FreeRows();
    FResultFields.reset();
    FDBStruct = nullptr;
}

void TYResultFieldsPanel::SetResultFields(const TRFieldList &Value) {
    // Throws without a model; the values are copied into the panel's own list, then shown.
    CheckModel();
    FResultFields->Assign(Value);
    RebuildRows();
}

void TYResultFieldsPanel::SetActive(bool Value) {
    if (Value == FActive)
        return;
    if (Value)
        Activate();
    else
        Deactivate();
}

void TYResultFieldsPanel::Activate() {
    // A throw here leaves the panel inactive, with no menu built.
    CheckModel();
    BuildRowMenu();
    FActive = true;
    RebuildRows();
    FRows.SetVisible(true);
    PlaceAddLabel();
}

void TYResultFieldsPanel::Deactivate() {
    FActive = false;
    FRows.SetVisible(false);
    FAddRowLabel->hide();
}

namespace {

const std::array<const char *, 4> RFPOptionNames = {"aoFlatButtons", "aoRoundButtons",
                                                    "aoPopupField", "aoShowGroupName"};

} // namespace

// The published properties in their order; each is written when it differs from its default.
void TYResultFieldsPanel::DefineProperties(TFiler &Filer) {
    TComponentT<QScrollArea>::DefineProperties(Filer);
    // The model is written by reference and resolved in Loaded.
    FDBStructRef.Define(Filer, QStringLiteral("DBStruct"), FDBStruct);
    // Read as they stand: Loaded reads them over the built-in titles.
    Filer.DefineStrings(
        QStringLiteral("Titles.Strings"), [this] { return StreamedTitles(FTitles, FDefTitles); },
        [this](const QStringList &V) { FTitles = V; });
    const TRFPAppearance Default;
    TRFPAppearance &A = FAppearance;
    // Each margin is written only when it differs from a default-constructed appearance.
    for (const auto &[Name, Member] : {std::pair{"LeftMargin", &TRFPAppearance::LeftMargin},
                                       std::pair{"TopMargin", &TRFPAppearance::TopMargin},
                                       std::pair{"RowSpace", &TRFPAppearance::RowSpace},
                                       std::pair{"ElemSpace", &TRFPAppearance::ElemSpace}}) {
        // Structured bindings cannot be captured by every compiler we build with.
        const auto Field = Member;
        Filer.DefineInteger(
            QStringLiteral("Appearance.") + QLatin1String(Name), [&A, Field] { return A.*Field; },
            [&A, Field](qint64 V) { A.*Field = static_cast<int>(V); }, Default.*Field);
    }
    for (const auto &[Name, Member] : {std::pair{"FieldColor", &TRFPAppearance::FieldColor},
                                       std::pair{"SortColor", &TRFPAppearance::SortColor}}) {
        const auto Field = Member;
        // Colours and options pass an explicit "differs from default" flag in place of a default
        // value.
        DefineColor(
            Filer, QStringLiteral("Appearance.") + QLatin1String(Name), A.*Field,
            [&A, Field](TColor V) { A.*Field = V; }, A.*Field != Default.*Field);
    }
    DefineSet<TRFPAppearanceOption>(
        Filer, QStringLiteral("Appearance.Options"), RFPOptionNames, A.Options,
        [&A](TRFPAppearanceOptions V) { A.Options = V; }, A.Options != Default.Options);
    Filer.DefineString(
        QStringLiteral("Appearance.NameSeparator"), [&A] { return A.NameSeparator; },
        [&A](const QString &V) { A.NameSeparator = V; }, Default.NameSeparator);
}

void TYResultFieldsPanel::Loaded() {
    TComponentT<QScrollArea>::Loaded();
    if (FDBStructRef.Named())
        SetDBStruct(FDBStructRef.Resolve<TYCustomDBStructure>(this));
    // A copy is passed because LoadTitlesFromStrings writes FTitles while reading the value.
    SetTitles(QStringList(FTitles));
}

void TYResultFieldsPanel::SetTitles(const QStringList &Value) {
    LoadTitlesFromStrings(FDefTitles, FTitles, Value);
}

QString TYResultFieldsPanel::GetTitle(const QString &Name) const {
    return zv::GetTitle(FTitles, Name);
}

void TYResultFieldsPanel::SetTitle(const QString &Name, const QString &Value) {
    zv::SetTitle(FTitles, Name, Value);
}

bool TYResultFieldsPanel::EditTitles() {
    T_dlgTitlesEdit Dialog(this);
    Dialog.SetDefTitles(FDefTitles);
    Dialog.Init(FTitles);
    if (UIServices().ExecDialog(Dialog) != QDialog::Accepted)
        return false;
    QStringList Edited;
    Dialog.SaveToTitlesSections(Edited);
    // Blank lines from the dialog are dropped; a cancelled dialog leaves the titles as they were
    // and returns false.
    Edited.removeAll(QString());
    FTitles = Edited;
    return true;
}

TResultFieldRow *TYResultFieldsPanel::FirstRow() const {
    return FRows.Count() > 0 ? FRows.Items(0) : nullptr;
}

TResultFieldRow *TYResultFieldsPanel::LastRow() const {
    return FRows.Count() > 0 ? FRows.Items(FRows.Count() - 1) : nullptr;
}

int TYResultFieldsPanel::RowHeight() const {
    // Rows are as high as a line of text in the panel's font, plus one pixel.
    return zvTextHeight(this, font(), QStringLiteral("1")) + 1;
}

QAction *TYResultFieldsPanel::RowMenuAction(int Tag) const {
    // Actions are found by the tag stored in their data; without a menu the result is null.
    if (FRowPopup)
        for (QAction *A : FRowPopup->actions())
            if (!A->isSeparator() && A->data().toInt() == Tag)
                return A;
    return nullptr;
}

void TYResultFieldsPanel::BuildRowMenu() {
    // The menu is rebuilt on each Activate, so it takes up titles changed since.
    delete FRowPopup;
    FRowPopup = new QMenu(this);
    FRowPopup->setObjectName(QStringLiteral("rowMenu"));
    const auto Add = [this](const QString &Title, int Tag) {
        QAction *A = FRowPopup->addAction(GetTitle(Title));
        A->setData(Tag);
        connect(A, &QAction::triggered, this, [this, Tag] { Guarded([&] { RowMenuClick(Tag); }); });
    };
    Add(QStringLiteral("ttlDelField"), tagDelete);
    FRowPopup->addSeparator();
    Add(QStringLiteral("ttlMoveUp"), tagMoveUp);
    Add(QStringLiteral("ttlMoveDown"), tagMoveDown);
}

void TYResultFieldsPanel::RebuildRows() {
    if (FActive)
        FAddRowLabel->hide();
    {
        // FRefreshing stays set while the rows are remade, and drops back even when making a row
        // throws.
        TFlagGuard Guard(FRefreshing, true);
        FreeRows();
        if (FResultFields)
            for (TResultField *F : *FResultFields) {
                TResultFieldRow *Row = FRows.AddRow(F);
                Row->SetSorting(F->Sorting());
                // Rows built while inactive stay hidden until Activate shows them.
                Row->SetVisible(FActive);
            }
    }
    // Sort places are shown only once all rows exist, because they depend on the whole list.
    ShowSortPlaces();
    if (FActive)
        PlaceAddLabel();
    FitCanvas();
}

void TYResultFieldsPanel::Refresh() {
    RebuildRows();
    FCanvas->update();
}

void TYResultFieldsPanel::PlaceAddLabel() {
    FAddRowLabel->SetText(QStringLiteral("< ") + GetTitle(QStringLiteral("ttlClickToAdd")) +
                          QStringLiteral(" >"));
    FAddRowLabel->setFont(font());
    FAddRowLabel->resize(FAddRowLabel->sizeHint());
    const TResultFieldRow *Last = LastRow();
    // The label goes under the last row's button, or to the margins when there are no rows.
    FAddRowLabel->move(
        RFAddLinePos(FAppearance.Margins(), Last ? Last->Button()->geometry() : QRect()));
    FAddRowLabel->show();
    FitCanvas();
}

void TYResultFieldsPanel::FitCanvas() {
    QRect Used;
    // Only visible direct children count. For example, a right edge at 299 with a left margin of 8
    // asks for a width of 308, or the viewport's width if that is larger.
    for (const QWidget *W : FCanvas->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!W->isHidden())
            Used |= W->geometry();
    const QSize View = viewport()->size();
    FCanvas->resize(std::max(View.width(), Used.right() + 1 + FAppearance.LeftMargin),
                    std::max(View.height(), Used.bottom() + 1 + FAppearance.TopMargin));
}

void TYResultFieldsPanel::PlaceRowsFrom(int From) {
    FAddRowLabel->hide();
    // A negative start is treated as 0.
    for (int I = std::max(From, 0); I < FRows.Count(); ++I)
        FRows.Items(I)->Place();
    PlaceAddLabel();
}

void TYResultFieldsPanel::Changed() {
    // A handler that causes another change does not get called again from inside itself.
    if (FInsideEventHandler || !FOnChange)
        return;
    TFlagGuard Guard(FInsideEventHandler, true);
    FOnChange(static_cast<TComponentBase *>(this));
}

void TYResultFieldsPanel::FocusPanel() {
    if (!hasFocus() && focusPolicy() != Qt::NoFocus)
        setFocus();
}

void TYResultFieldsPanel::ClearAll() {
    FreeRows();
    if (FResultFields)
        FResultFields->Clear();
    PlaceAddLabel();
    Changed();
}

void TYResultFieldsPanel::AddRowClick() {
    CheckModel();
    // Adding needs a model that has fields; the new row takes the model's first result field.
    if (FDBStruct->Empty())
        throw ERFPanelError(QStringLiteral("Structure is empty"));
    FAddRowLabel->hide();
    TDSField *Field = FDBStruct->GetFirstResultField();
    TResultField *RField = FResultFields->Add(QStringLiteral("@1"), {Field}, Field->DisplayName());
    FResultFields->SetJustSorting(false);
    FRows.AddRow(RField)->SetVisible(true);
    PlaceAddLabel();
    // Scrolls to the bottom, so the new row and the add label are in view.
    if (verticalScrollBar()->maximum() > 0)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    Changed();
}

void TYResultFieldsPanel::RowButtonClick(TResultFieldRow *Row) {
    FCurrentRow = Row;
    // The menu is built here when Activate has not built it yet.
    if (!FRowPopup)
        BuildRowMenu();
    const int Index = Row->RowIndex();
    // Up is disabled on the first row and down on the last.
    RowMenuAction(tagMoveUp)->setEnabled(Index > 0);
    RowMenuAction(tagMoveDown)->setEnabled(Index < FRows.Count() - 1);
    const QRect B = Row->Button()->geometry();
    FRowPopup->popup(FCanvas->mapToGlobal(B.bottomLeft() + QPoint(0, 1)));
}

void TYResultFieldsPanel::RowMenuClick(int Tag) {
    if (!FCurrentRow)
        return;
    const int Index = FCurrentRow->RowIndex();
    if (Index < 0)
        return;
    switch (Tag) {
    case tagDelete: {
        // The current row is cleared before Delete destroys it. The list entry is then found by
        // its field, not by the row index.
        TResultField *RField = FCurrentRow->RField();
        FCurrentRow = nullptr;
        FRows.Delete(Index);
        FResultFields->Erase(FResultFields->IndexOf(RField));
        ShowSortPlaces();
        // Rows from the deleted index on move up, and the add label follows.
        PlaceRowsFrom(Index);
        Changed();
        break;
    }
    case tagMoveUp:
        if (Index > 0)
            MoveRow(Index, Index - 1);
        break;
    case tagMoveDown:
        if (Index < FRows.Count() - 1)
            MoveRow(Index, Index + 1);
        break;
    default:
        break;
    }
    FocusPanel();
}

void TYResultFieldsPanel::MoveRow(int Index, int NewIndex) {
    // Rows and list entries are exchanged at the same indices, so they stay aligned.
    FRows.Exchange(Index, NewIndex);
    FResultFields->Exchange(Index, NewIndex);
    // Equal sort orders go in list order.
    ShowSortPlaces();
    PlaceRowsFrom(std::min(Index, NewIndex));
    Changed();
}

void TYResultFieldsPanel::ShowSortPlaces() {
    if (!FResultFields)
        return;
    // The places follow list order, which matches row order, so Places[I] belongs to row I.
    const std::vector<int> Places = RFSortPlaces(*FResultFields);
    for (int I = 0; I < FRows.Count(); ++I)
        if (FRows.Items(I)->SetSortPlace(Places[I]))
            FRows.Items(I)->Place();
}

void TYResultFieldsPanel::RowEdited(TResultFieldRow *Row) {
    // The field label that closed is freed by building the row again.
    const TFlagGuard InEvent(FInRowEvent, true);
    TResultField *RField = Row->RField();
    if (!RField)
        return;
    if (TDropDownList *FieldLabel = Row->FieldLabel()) {
        bool Ok = false;
        // A value that is not a number, or an ID the model does not know, leaves the field
        // unchanged.
        const int ID = FieldLabel->Value().toInt(&Ok);
        // The label keeps its field when the sort word closed: only a new field renames.
        TDSField *Field = Ok ? FDBStruct->FieldByID(ID) : nullptr;
        if (Field && Field != RField->DSFields()->First()) {
            RField->DSFields()->SetItem(0, Field);
            // Only a bare "@1" takes the new field's name, so captions of formulas such as
            // "SUM(@1)" stay.
            if (RField->Formula() == QLatin1String("@1"))
                RField->SetCaption(Field->DisplayName());
        }
    }
    // The sort label's value 0 to 2 becomes the field's sorting type.
    RField->SetSorting(static_cast<TSortingType>(Row->Sorting()));
    ShowSortPlaces();
    // The handler may rebuild or clear the rows.
    const auto Alive = Row->Liveness();
    Changed();
    if (!Alive.expired()) {
        Row->Build();
        Row->Place();
    }
    FocusPanel();
}

void TYResultFieldsPanel::changeEvent(QEvent *Event) {
    QScrollArea::changeEvent(Event);
    Guarded([&] {
        // Only a font change on an active panel rebuilds; an inactive panel has no visible rows to
        // refit.
        if (Event->type() != QEvent::FontChange || !FActive)
            return;
        // The labels take the font when made.
        for (int I = 0; I < FRows.Count(); ++I)
            FRows.Items(I)->Build();
        PlaceRowsFrom(0);
    });
}

} // namespace zv

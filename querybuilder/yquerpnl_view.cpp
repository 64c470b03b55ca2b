// The widgets that show one row: check box, button and words, kept in step with the row's
// data and placed by the row geometry.
#include "querybuilder/yquerpnl.h"

#include "platform/uiservices.h"
#include "querybuilder/DDLabel.h"

#include <QFontMetrics>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyle>

#include <array>

namespace zv {

namespace {

// The words a row may have, and those of them that open an editor.
constexpr std::array WordSlots{wdField,     wdOperator, wdValue1, wdValue2,
                               wdSeparator, wdTail,     wdLogOp};
constexpr std::array EditedSlots{wdField, wdOperator, wdValue1, wdValue2, wdLogOp};

// Hides a control and frees it once control is back in the event loop: it may be inside one
// of its own events. A panel going away frees it at once, as its canvas would next: Qt
// searches the whole event queue for each object freed with a delete still queued. A hidden
// control freed marks its place on the band for repainting all the same: emptied, it marks
// nothing.
void Release(QWidget *W, bool Now = false) {
    if (!W)
        return;
    if (Now) {
        delete W;
        return;
    }
    W->hide();
    W->resize(0, 0);
    W->deleteLater();
}

TWordLabel *MakeWord(TWordKind Kind, QWidget *Parent) {
    switch (Kind) {
    case wkLabel:
        return new TWordLabel(Parent);
    case wkDropDown:
        return new TDropDownLabel(Parent);
    case wkPopup:
        return new TDropDownPopup(Parent);
    case wkListBox:
        return new TDropDownListBox(Parent);
    case wkCheckListBox:
        return new TDropDownCheckListBox(Parent);
    case wkEdit:
        return new TDropDownEdit(Parent);
    case wkMaskEdit:
        return new TDropDownMaskEdit(Parent);
    case wkDateTimeEdit:
        return new TDropDownDateTimeEdit(Parent);
    }
    return new TWordLabel(Parent);
}

// A word reads in Dir, and so do its editor and list. Rows are placed often: a word that
// already reads so is left alone.
void ApplyDirection(TWordLabel &Label, Qt::LayoutDirection Dir) {
    if (Label.layoutDirection() == Dir && Label.testAttribute(Qt::WA_SetLayoutDirection))
        return;
    Label.setLayoutDirection(Dir);
    if (auto *DD = qobject_cast<TDropDownLabel *>(&Label))
        DD->SetBiDiMode(Dir);
}

// A word's font with the underline it asks for. Qt redoes a widget's font even when it does not
// change, and words are synced often: an equal font is left alone.
void ApplyFont(QWidget &Label, QFont Font, bool Underline) {
    Font.setUnderline(Underline);
    if (!Label.testAttribute(Qt::WA_SetFont) || Label.font() != Font)
        Label.setFont(Font);
}

} // namespace

// The controls of a row in a wanted band, with what each word's control was made from.
struct TRowControls {
    QPointer<TYFlatCheckBox> CheckBox;
    QPointer<TFilterBtn> Btn;
    std::array<QPointer<TWordLabel>, wdCount> Words{};
    std::array<unsigned, wdCount> Generations{};
    std::array<TWordKind, wdCount> Kinds{};
    // The word's control came from the word (an application's control).
    std::array<bool, wdCount> Taken{};
    std::array<QMetaObject::Connection, wdCount> MenuConnections{};
};

// The view of a row: its controls exist only while the row's band is wanted (see
// TYQueryPanel::BandWanted); without them the row is placed from its words' data, and the view
// holds little more than where the row stands.
class TRowWidgets final : public TRowView {
public:
    TRowWidgets(TYQueryPanel &APanel, TFilterRow &ARow);
    ~TRowWidgets() override;

    void WordChanged(int Slot) override;
    void StateChanged() override;
    void Place() override;
    void Renumbered() override;
    void Repaint() override;
    QRect RowRect() const override;
    void CloseEdit(bool Accept) override;
    void DropDown(int Slot) override;
    QRect WordRect(int Slot) const override;
    QWidget *Control(int Slot) const override;

    // The row's band: where its controls stand.
    int Band() const { return std::max(FRow.RowNum(), 0) / TYQueryPanel::RowsPerBand; }
    bool HasControls() const { return FControls && FControls->Btn; }
    TFilterRow &Row() const { return FRow; }
    // A word of the row is in its editor.
    bool Editing() const;
    // The controls are made, showing the row's data as it is now.
    void MakeControls();
    // The controls are freed; an application's word control goes back to its word.
    void FreeControls();
    // The row is shown and its band wanted: it needs controls. A hidden row (the panel
    // inactive) makes none, as its words still change.
    bool Wanted() const {
        return FRow.Visible() && FRow.RowNum() >= 0 && FPanel.BandWanted(Band());
    }
    // The controls may go: the band is far, and no word of the row is dropped down or in an
    // editor. The root keeps its controls.
    bool Far() const;

private:
    TWordLabel *WordControl(int Slot) const {
        return FControls ? FControls->Words[Slot].data() : nullptr;
    }
    void MakeWordWidget(int Slot, TRowWord &W);
    // The word's control: freed, or given back to the word it was taken from (Keep).
    void ReleaseWord(int Slot, bool Keep);
    // The placing input from the controls' sizes, or without controls from the words' data.
    void MeasureControls(TRowPlaceInput &In);
    void MeasureData(TRowPlaceInput &In) const;
    // Where the row's parts go for In: the button's place is kept, the right edge noted.
    TRowPlacement Geometry(const TRowPlaceInput &In) const;
    QWidget *PlaceBand(const TRowPlacement &P);
    void MoveToBand(QWidget *Band);
    void SyncWord(int Slot, const TRowWord &W);
    void Wire(int Slot, TDropDownLabel &Label);
    bool WordVisible(int Slot) const;

    TYQueryPanel &FPanel;
    TFilterRow &FRow;
    std::unique_ptr<TRowControls> FControls;
    // Where the last placing put the button, on the canvas: the row's rectangle follows it.
    mutable QRect FButton;
    // The row moved without controls away from the wanted bands: FButton is placed when asked.
    mutable bool FGeometryDue = false;
    // The controls were made and wait for their first placing to show.
    bool FUnplaced = false;
    // The row was to be placed while hidden.
    bool FPlaceDue = false;
};

TRowWidgets::TRowWidgets(TYQueryPanel &APanel, TFilterRow &ARow) : FPanel(APanel), FRow(ARow) {
    FButton =
        QRect(APanel.HeaderLeft(), APanel.HeaderTop(), APanel.RowHeight(), APanel.RowHeight());
    if (ARow.IsRoot())
        MakeControls();
}

TRowWidgets::~TRowWidgets() {
    if (!FControls)
        return;
    FPanel.FShownViews.erase(this);
    const bool Now = FPanel.IsPanelDestroying();
    Release(FControls->CheckBox, Now);
    Release(FControls->Btn, Now);
    for (auto &W : FControls->Words)
        Release(W, Now);
}

void TRowWidgets::MakeControls() {
    if (HasControls())
        return;
    if (!FControls)
        FControls = std::make_unique<TRowControls>();
    TRowControls &C = *FControls;
    QWidget *Band = FPanel.RowBand(this->Band());
    const TQPAppearance &A = *FPanel.Appearance();
    C.CheckBox = new TYFlatCheckBox(Band);
    C.CheckBox->setChecked(true);
    C.CheckBox->hide();
    QObject::connect(C.CheckBox, &QCheckBox::clicked, C.CheckBox,
                     [this](bool Checked) { Guarded([&] { FRow.CheckBoxClick(Checked); }); });
    auto *Btn = new TFilterBtn(Band);
    C.Btn = Btn;
    Btn->SetFltrRow(&FRow);
    if (A.ButtonColor() != clNone)
        Btn->SetColor(A.ButtonColor());
    Btn->SetAutoSize(true);
    Btn->SetFlat(A.Options().Contains(aoFlatButtons));
    if (!Btn->Flat()) {
        Btn->SetAllowPress(true);
        Btn->SetPressedColor(Btn->Color());
    }
    Btn->SetRounded(A.Options().Contains(aoRoundButtons));
    Btn->hide();
    Btn->move(FPanel.HeaderLeft(), FPanel.HeaderTop());
    Btn->SetOnClick([this, Btn](TObject *) {
        if (FRow.IsRoot())
            FPanel.MainButtonClick(Btn);
        else
            FPanel.RowButtonClick(Btn);
    });
    FPanel.FShownViews.insert(this);
    for (int Slot = 1; Slot < wdCount; ++Slot)
        if (FRow.Word(Slot))
            WordChanged(Slot);
    StateChanged();
}

void TRowWidgets::FreeControls() {
    for (int Slot = 1; Slot < wdCount; ++Slot)
        ReleaseWord(Slot, true);
    Release(FControls->CheckBox);
    if (FControls->Btn)
        FControls->Btn->SetFltrRow(nullptr);
    Release(FControls->Btn);
    FControls.reset();
    FPanel.FShownViews.erase(this);
}

void TRowWidgets::ReleaseWord(int Slot, bool Keep) {
    if (!FControls)
        return;
    TRowControls &C = *FControls;
    TWordLabel *Label = C.Words[Slot];
    C.Words[Slot] = nullptr;
    if (!Label)
        return;
    QObject::disconnect(C.MenuConnections[Slot]);
    TRowWord *W = FRow.Word(Slot);
    if (Keep && C.Taken[Slot] && W && !W->Control && W->Generation == C.Generations[Slot]) {
        Label->hide();
        Label->setParent(nullptr);
        W->Control.reset(Label);
        return;
    }
    Release(Label);
}

bool TRowWidgets::Far() const {
    if (FRow.IsRoot() || !FPanel.BandFar(Band()))
        return false;
    for (int Slot = 1; Slot < wdCount; ++Slot)
        if (const auto *DD = qobject_cast<const TDropDownLabel *>(WordControl(Slot));
            DD && (DD->Dropped() || DD->EditMode()))
            return false;
    return true;
}

bool TRowWidgets::WordVisible(int Slot) const {
    const TRowWord *W = FRow.Word(Slot);
    return FRow.Visible() && W && (Slot != wdLogOp || W->Shown);
}

void TRowWidgets::MakeWordWidget(int Slot, TRowWord &W) {
    ReleaseWord(Slot, false);
    TRowControls &C = *FControls;
    TWordLabel *Label = qobject_cast<TWordLabel *>(W.Control.get());
    C.Taken[Slot] = Label != nullptr;
    if (Label) {
        W.Control.release();
        Label->setParent(C.Btn->parentWidget());
    } else {
        Label = MakeWord(W.Kind, C.Btn->parentWidget());
    }
    Label->hide();
    ApplyDirection(*Label, FPanel.layoutDirection());
    C.Words[Slot] = Label;
    C.Kinds[Slot] = W.Kind;
    C.Generations[Slot] = W.Generation;
    if (auto *DD = qobject_cast<TDropDownLabel *>(Label)) {
        DD->SetImages(FPanel.Images());
        Wire(Slot, *DD);
    }
}

void TRowWidgets::Wire(int Slot, TDropDownLabel &Label) {
    TFilterRow &Row = FRow;
    // A handler may have freed the row while its label still finishes an event.
    const std::weak_ptr<char> Alive = Row.Liveness();
    auto *List = qobject_cast<TDropDownList *>(&Label);
    if (Slot == wdLogOp) {
        Label.SetAfterDropUp([&Row, Alive, List](TObject *, bool Accepted) {
            if (!Alive.expired())
                Row.LogOpLabelDropUp(List ? List->ItemIndex() : -1, Accepted);
        });
        return;
    }
    Label.SetBeforeDropDown([&Row, Alive, Slot](TObject *) {
        if (!Alive.expired())
            Row.BeforeDropLabel(Slot);
    });
    QPointer<TDropDownLabel> Self(&Label);
    Label.SetAfterDropUp([&Row, Alive, Slot, Self, List](TObject *, bool Accepted) {
        if (Self && !Alive.expired())
            Row.AfterDropUpLabel(Slot, Accepted, Self->Value(), List ? List->ItemIndex() : -1);
    });
    if (Slot == wdField) {
        TYQueryPanel &Panel = FPanel;
        Label.SetOnGetGroupImageIndex(
            [&Panel](const QString &G, int &I) { Panel.GetGroupImageIndex(G, I); });
        Label.SetOnGetItemImageIndex([&Panel](const QString &G, const QString &N, int &I) {
            Panel.GetItemImageIndex(G, N, I);
        });
    }
    if (Row.RowType() == frtBracket || (Slot != wdValue1 && Slot != wdValue2))
        return;
    auto &Cond = static_cast<TFilterCond &>(Row);
    Label.SetOnAltClick([&Cond, Alive, Slot](TObject *) {
        if (!Alive.expired())
            Cond.ValueAltClick(Slot);
    });
    Label.SetOnDblClick([&Cond, Alive, Slot](TObject *) {
        if (!Alive.expired())
            Cond.ValueDblClick(Slot);
    });
    Label.SetOnRightClick([&Cond, Alive, Slot](TObject *) {
        if (!Alive.expired())
            Cond.ValueRightClick(Slot);
    });
    // The context menu event that follows the right press opens the value menu; a context
    // menu asked for by keyboard makes the word current first all the same.
    Label.setContextMenuPolicy(Qt::CustomContextMenu);
    TYQueryPanel &Panel = FPanel;
    FControls->MenuConnections[Slot] =
        QObject::connect(&Label, &QWidget::customContextMenuRequested, &Label,
                         [&Panel, &Label, &Cond, Alive, Slot](const QPoint &Pos) {
                             Guarded([&] {
                                 if (Alive.expired())
                                     return;
                                 Cond.ValueRightClick(Slot);
                                 Panel.ValueMenuPopup(Label.mapToGlobal(Pos));
                             });
                         });
    if (auto *Edit = qobject_cast<TDropDownCustomEdit *>(&Label))
        Edit->SetOnEditDblClick([&Cond, Alive, Slot](TObject *, QString &Value) {
            if (!Alive.expired())
                Cond.EditDblClick(Slot, Value);
        });
    if (FControls->Kinds[Slot] != wkDropDown)
        return;
    const bool SubQuery = Cond.GetValueKind(1) == vkSubQuery;
    Label.SetOnCustomDropDown(
        [&Cond, Alive, Slot, SubQuery](TObject *, QString &Value, bool &Accept) {
            if (Alive.expired())
                return;
            if (SubQuery)
                Cond.RunSubQueryEditor(Value, Accept);
            else
                Cond.CustomDropDownHandler(Slot, Value, Accept);
        });
}

void TRowWidgets::SyncWord(int Slot, const TRowWord &W) {
    TWordLabel *Label = FControls->Words[Slot];
    ApplyFont(*Label, FPanel.font(), W.Underline && W.IsDropDown());
    QPalette Pal = Label->palette();
    const QColor Color = ColorToQColor(W.Color, FPanel.palette());
    // The disabled colour stays the style's: a disabled row looks disabled.
    for (const QPalette::ColorGroup Group : {QPalette::Active, QPalette::Inactive})
        Pal.setColor(Group, QPalette::WindowText,
                     Color.isValid() ? Color : FPanel.palette().color(QPalette::WindowText));
    if (!Label->testAttribute(Qt::WA_SetPalette) || Label->palette() != Pal)
        Label->setPalette(Pal);
    if (Label->toolTip() != W.Hint)
        Label->setToolTip(W.Hint);
    Label->setEnabled(W.Enabled);
    auto *DD = qobject_cast<TDropDownLabel *>(Label);
    if (!DD) {
        Label->SetText(W.Caption);
        return;
    }
    DD->SetFixed(W.Fixed);
    if (auto *List = qobject_cast<TDropDownList *>(DD)) {
        FillDropDownList(*List, W);
        List->SetSortList(W.SortList);
        if (auto *Popup = qobject_cast<TDropDownPopup *>(List))
            Popup->SetMaxItemCount(W.MaxItemCount);
        if (auto *Box = qobject_cast<TDropDownCustomListBox *>(List))
            Box->SetUseForm(W.UseForm);
    }
    if (auto *Edit = qobject_cast<TDropDownCustomEdit *>(DD)) {
        Edit->SetValueType(W.EditValueType == 1   ? vtInteger
                           : W.EditValueType == 2 ? vtFloat
                                                  : vtString);
        Edit->SetListValue(W.ListValue);
        Edit->SetAutoUpperCase(W.AutoUpperCase);
        Edit->SetAutoLowerCase(W.AutoLowerCase);
        if (auto *Plain = qobject_cast<TDropDownEdit *>(Edit))
            Plain->SetMaxLength(W.MaxLength);
        if (auto *Mask = qobject_cast<TDropDownMaskEdit *>(Edit)) {
            Mask->SetEditMask(W.EditMask);
            Mask->SetUseFormattedValue(W.UseFormattedValue);
        }
        if (auto *Date = qobject_cast<TDropDownDateTimeEdit *>(Edit))
            Date->SetKind(W.TimeKind ? ekTime : ekDate);
    }
    DD->SetValue(W.Value);
    DD->SetCaption(W.Caption);
}

// A row without controls shows its words when it gets them.
void TRowWidgets::WordChanged(int Slot) {
    if (!FControls)
        return;
    TRowWord *W = FRow.Word(Slot);
    if (!W) {
        ReleaseWord(Slot, false);
        return;
    }
    TRowControls &C = *FControls;
    if (!C.Btn)
        return;
    if (!C.Words[Slot] || C.Generations[Slot] != W->Generation || C.Kinds[Slot] != W->Kind)
        MakeWordWidget(Slot, *W);
    SyncWord(Slot, *W);
    if (!FUnplaced)
        C.Words[Slot]->setVisible(WordVisible(Slot));
}

void TRowWidgets::StateChanged() {
    // A row shown is placed when it was asked to be while hidden, or needs controls.
    if (FRow.Visible() && FRow.RowNum() >= 0 && (FPlaceDue || (!HasControls() && Wanted())))
        Place();
    if (!HasControls())
        return;
    TRowControls &C = *FControls;
    const TQPAppearanceOptions Options = FPanel.Appearance()->Options();
    const bool Visible = FRow.Visible();
    // Controls waiting for their first placing stay hidden: see Place.
    const auto Show = [this](QWidget *W, bool Shown) {
        if (!FUnplaced)
            W->setVisible(Shown);
    };
    C.CheckBox->setChecked(FRow.Enabled());
    Show(C.CheckBox, Visible && Options.Contains(aoShowCheckBoxes) && !FRow.IsRoot());
    Show(C.Btn, Visible && !(Options.Contains(aoHideRowButtons) && !FRow.IsRoot()));
    for (int Slot = 1; Slot < wdCount; ++Slot)
        if (const TRowWord *W = FRow.Word(Slot); W && C.Words[Slot]) {
            C.Words[Slot]->setEnabled(W->Enabled);
            ApplyFont(*C.Words[Slot], C.Words[Slot]->font(), W->Underline && W->IsDropDown());
            Show(C.Words[Slot], WordVisible(Slot));
        }
}

// Placing follows the panel's reading direction, and so do the words made before a switch.
// A row entering a wanted band gets its controls here, a row far from them loses them. Made
// here, they show once they stand in place: a control shown where the mouse is gets Qt's
// enter and leave events, and a shown control moved repaints twice.
void TRowWidgets::Place() {
    // A hidden row is placed when it shows: the words of an inactive panel's rows change often.
    FPlaceDue = !FRow.Visible();
    if (FPlaceDue)
        return;
    if (!HasControls() && Wanted()) {
        FUnplaced = true;
        MakeControls();
    } else if (HasControls() && Far())
        FreeControls();
    TRowPlaceInput In = FRow.PlaceInput();
    if (HasControls())
        MeasureControls(In);
    else
        MeasureData(In);
    const TRowPlacement P = Geometry(In);
    if (!HasControls())
        return;
    QWidget *Band = PlaceBand(P);
    MoveToBand(Band);
    const QPoint Offset = -Band->pos();
    TRowControls &C = *FControls;
    C.Btn->setGeometry(P.Button.translated(Offset));
    C.CheckBox->setGeometry(P.CheckBox.translated(Offset));
    for (int Slot = 1; Slot < wdCount; ++Slot)
        if (C.Words[Slot] && In.WordWidth[Slot] >= 0)
            C.Words[Slot]->setGeometry(P.Words[Slot].translated(Offset));
    if (FUnplaced) {
        FUnplaced = false;
        StateChanged();
    }
}

// Rows inserted near the top renumber every row after them: only those with controls, or
// wanted, are placed now, so an insert costs what the viewport's rows cost.
void TRowWidgets::Renumbered() {
    if (HasControls() || Wanted() || !FRow.Visible())
        Place();
    else
        FGeometryDue = true;
}

TRowPlacement TRowWidgets::Geometry(const TRowPlaceInput &In) const {
    const TRowPlacement P = PlaceRowGeometry(In);
    FButton = P.Button;
    FGeometryDue = false;
    int Right = P.Button.right();
    for (int Slot = 1; Slot < wdCount; ++Slot)
        if (In.WordWidth[Slot] >= 0)
            Right = std::max(Right, P.Words[Slot].right());
    FPanel.NoteContentRight(Right);
    return P;
}

void TRowWidgets::MeasureControls(TRowPlaceInput &In) {
    TRowControls &C = *FControls;
    for (TWordLabel *W : C.Words)
        if (W)
            ApplyDirection(*W, FPanel.layoutDirection());
    const QString ID = FRow.RowID();
    C.Btn->SetCaption(ID.left(ID.size() - 1));
    if (FRow.IsRoot()) {
        const QString Main = FPanel.Appearance()->MainBtnCaption();
        C.Btn->SetAutoSize(!Main.isEmpty());
        if (!Main.isEmpty())
            C.Btn->SetCaption(Main);
        C.Btn->resize(Main.isEmpty() ? In.RowHeight : C.Btn->width(), In.RowHeight);
    }
    In.Button = C.Btn->size();
    for (int Slot = 1; Slot < wdCount; ++Slot)
        if (C.Words[Slot] && (Slot != wdLogOp || FRow.Word(Slot)->Shown))
            In.WordWidth[Slot] = C.Words[Slot]->sizeHint().width();
}

// The sizes the controls would take: a caption's width in the panel's font, and the row's
// height, which is the font's and one (the root always has its controls).
void TRowWidgets::MeasureData(TRowPlaceInput &In) const {
    const QString &ID = FRow.RowID();
    In.Button =
        RndBtnAutoSize(FPanel.TextWidth(QStringView(ID).left(ID.size() - 1)), In.RowHeight - 1);
    for (const int Slot : WordSlots) {
        const TRowWord *W = FRow.Word(Slot);
        if (!W || (Slot == wdLogOp && !W->Shown))
            continue;
        if (const auto *Own = qobject_cast<const QWidget *>(W->Control.get()))
            In.WordWidth[Slot] = Own->sizeHint().width();
        else
            In.WordWidth[Slot] = FPanel.TextWidth(W->ShownCaption());
    }
}

// A band holds RowsPerBand rows, a pitch each, cut halfway between two rows so that no
// row reaches into another band; the first band also covers the header. The root's pitch
// is its own, so it only places a band no other row placed.
QWidget *TRowWidgets::PlaceBand(const TRowPlacement &P) {
    const int Num = std::max(FRow.RowNum(), 0);
    const int PerBand = TYQueryPanel::RowsPerBand;
    QWidget *Band = FPanel.RowBand(Num / PerBand);
    if (FRow.IsRoot() && Band->height() > 0)
        return Band;
    const int Gap = P.Pitch - P.Button.height();
    int Top = P.Button.top() - (Gap + 1) / 2 - Num % PerBand * P.Pitch;
    const int Bottom = Top + PerBand * P.Pitch;
    if (Num < PerBand)
        Top = 0;
    const QRect Rect(0, Top, FPanel.Canvas()->width(), Bottom - Top);
    if (Band->geometry() != Rect)
        Band->setGeometry(Rect);
    return Band;
}

// A control taken to another parent is hidden there: it shows again as it did.
void TRowWidgets::MoveToBand(QWidget *Band) {
    TRowControls &C = *FControls;
    if (C.Btn->parentWidget() == Band)
        return;
    const auto Move = [Band](QWidget *W) {
        if (!W)
            return;
        const bool Shown = !W->isHidden();
        W->setParent(Band);
        W->setVisible(Shown);
    };
    Move(C.CheckBox);
    Move(C.Btn);
    for (const auto &W : C.Words)
        Move(W);
}

// The row's background and frame are the canvas's: its rectangle with the frame's margin. A
// hidden row paints nothing there (an import changes thousands of hidden rows).
void TRowWidgets::Repaint() {
    if (!FRow.Visible())
        return;
    FPanel.Canvas()->update(RowRect().adjusted(-3, -3, 3, 3));
}

void TRowWidgets::CloseEdit(bool Accept) {
    for (const int Slot : EditedSlots)
        if (auto *DD = qobject_cast<TDropDownLabel *>(WordControl(Slot)))
            DD->CloseEdit(Accept);
}

bool TRowWidgets::Editing() const {
    return std::any_of(EditedSlots.begin(), EditedSlots.end(), [this](int Slot) {
        const auto *DD = qobject_cast<const TDropDownLabel *>(WordControl(Slot));
        return DD && DD->EditMode();
    });
}

void TRowWidgets::DropDown(int Slot) {
    if (!HasControls())
        FPanel.ScrollIntoView(&FRow);
    if (auto *DD = qobject_cast<TDropDownLabel *>(WordControl(Slot)))
        DD->DropDown();
}

QRect TRowWidgets::WordRect(int Slot) const {
    const QWidget *W = Control(Slot);
    return W && !W->isHidden() ? FPanel.CanvasRect(W) : QRect();
}

QWidget *TRowWidgets::Control(int Slot) const {
    if (Slot == 0)
        return FControls ? FControls->Btn.data() : nullptr;
    return Slot > 0 && Slot < wdCount ? WordControl(Slot) : nullptr;
}

QRect TRowWidgets::RowRect() const {
    if (FGeometryDue) {
        TRowPlaceInput In = FRow.PlaceInput();
        MeasureData(In);
        Geometry(In);
    }
    const QRect &B = FButton;
    return QRect(0, B.top() - 2, FPanel.Canvas()->width(), B.height() + 4);
}

std::unique_ptr<TRowView> TYQueryPanel::CreateRowView(TFilterRow &Row) {
    return std::make_unique<TRowWidgets>(*this, Row);
}

// A closing editor may change the tree: the rows are visited by liveness.
void TYQueryPanel::CloseRowEditors(bool Accept) {
    std::vector<std::pair<std::weak_ptr<char>, TRowWidgets *>> Editing;
    for (TRowWidgets *View : FShownViews)
        if (View->Editing())
            Editing.emplace_back(View->Row().Liveness(), View);
    for (const auto &[Alive, View] : Editing)
        if (!Alive.expired())
            View->CloseEdit(Accept);
}

int TYQueryPanel::TextWidth(QStringView Text) const {
    const auto Advance = [this](QChar C) { return QFontMetrics(font()).horizontalAdvance(C); };
    int Width = 0;
    for (const QChar C : Text) {
        if (C.unicode() >= FCharWidths.size()) {
            Width += Advance(C);
            continue;
        }
        int &Known = FCharWidths[C.unicode()];
        if (Known < 0)
            Known = Advance(C);
        Width += Known;
    }
    return Width;
}

// The bands of one viewport above the visible rows to one below them are wanted.
void TYQueryPanel::UpdateBands() {
    TRowPlaceInput In;
    In.Button = QSize(RowHeight(), RowHeight());
    In.RowSpace = RowSpace();
    const int Pitch = std::max(PlaceRowGeometry(In).Pitch, 1);
    const int Top = verticalScrollBar()->value();
    const int Height = viewport()->height();
    const auto BandAt = [&](int Y) { return std::max((Y - HeaderTop()) / Pitch, 0) / RowsPerBand; };
    const int OldFirst = FWantedFirst;
    const int OldLast = FWantedLast;
    FWantedFirst = BandAt(Top - Height);
    FWantedLast = BandAt(Top + 2 * Height);
    std::vector<TRowWidgets *> Far;
    for (TRowWidgets *View : FShownViews)
        if (View->Far())
            Far.push_back(View);
    for (TRowWidgets *View : Far)
        View->FreeControls();
    if (FWantedFirst < OldFirst)
        ShowBands(FWantedFirst, std::min(OldFirst - 1, FWantedLast));
    if (FWantedLast > OldLast)
        ShowBands(std::max(OldLast + 1, FWantedFirst), FWantedLast);
}

void TYQueryPanel::ShowBands(int First, int Last) {
    HoldEmptyBands(First, Last);
    const auto Release = qScopeGuard([this] { ReleaseBands(); });
    const TFilterRow *LastRow = GetLastRow();
    const int End = std::min((Last + 1) * RowsPerBand - 1, LastRow ? LastRow->RowNum() : -1);
    for (int N = First * RowsPerBand; N <= End; ++N)
        if (TFilterRow *Row = GetRowByNum(N))
            Row->PlaceRow();
}

} // namespace zv

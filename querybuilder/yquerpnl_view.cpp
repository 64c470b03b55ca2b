// The widgets that show one row: check box, button and words, kept in step with the row's
// data and placed by the row geometry.
#include "querybuilder/yquerpnl.h"

#include "platform/uiservices.h"
#include "querybuilder/DDLabel.h"

#include <QStyle>

namespace zv {

namespace {

// Hides a control and frees it once control is back in the event loop: it may be inside one
// of its own events. A panel going away frees it at once, as its canvas would next: Qt
// searches the whole event queue for each object freed with a delete still queued.
void Release(QWidget *W, bool Now = false) {
    if (!W)
        return;
    if (Now) {
        delete W;
        return;
    }
    W->hide();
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

// A word reads in Dir, and so do its editor and list.
void ApplyDirection(TWordLabel &Label, Qt::LayoutDirection Dir) {
    Label.setLayoutDirection(Dir);
    if (auto *DD = qobject_cast<TDropDownLabel *>(&Label))
        DD->SetBiDiMode(Dir);
}

class TRowWidgets final : public TRowView {
public:
    TRowWidgets(TYQueryPanel &APanel, TFilterRow &ARow);
    ~TRowWidgets() override;

    void WordChanged(int Slot) override;
    void StateChanged() override;
    void Place() override;
    void Repaint() override;
    QRect RowRect() const override;
    void CloseEdit(bool Accept) override;
    void DropDown(int Slot) override;
    QRect WordRect(int Slot) const override;
    QWidget *Control(int Slot) const override;

private:
    void MakeWordWidget(int Slot, TRowWord &W);
    QWidget *PlaceBand(const TRowPlacement &P);
    void MoveToBand(QWidget *Band);
    void SyncWord(int Slot, const TRowWord &W);
    void Wire(int Slot, TDropDownLabel &Label);
    bool WordVisible(int Slot) const;

    TYQueryPanel &FPanel;
    TFilterRow &FRow;
    QPointer<TYFlatCheckBox> FCheckBox;
    QPointer<TFilterBtn> FBtn;
    std::array<QPointer<TWordLabel>, wdCount> FWords{};
    std::array<unsigned, wdCount> FGenerations{};
    std::array<TWordKind, wdCount> FKinds{};
};

TRowWidgets::TRowWidgets(TYQueryPanel &APanel, TFilterRow &ARow) : FPanel(APanel), FRow(ARow) {
    QWidget *Band = APanel.LastRowBand();
    const TQPAppearance &A = *APanel.Appearance();
    FCheckBox = new TYFlatCheckBox(Band);
    FCheckBox->setChecked(true);
    FCheckBox->hide();
    QObject::connect(FCheckBox, &QCheckBox::clicked, FCheckBox,
                     [this](bool Checked) { Guarded([&] { FRow.CheckBoxClick(Checked); }); });
    FBtn = new TFilterBtn(Band);
    FBtn->SetFltrRow(&ARow);
    if (A.ButtonColor() != clNone)
        FBtn->SetColor(A.ButtonColor());
    FBtn->SetAutoSize(true);
    FBtn->SetFlat(A.Options().Contains(aoFlatButtons));
    if (!FBtn->Flat()) {
        FBtn->SetAllowPress(true);
        FBtn->SetPressedColor(FBtn->Color());
    }
    FBtn->SetRounded(A.Options().Contains(aoRoundButtons));
    FBtn->hide();
    FBtn->move(APanel.HeaderLeft(), APanel.HeaderTop());
    FBtn->SetOnClick([this](TObject *) {
        if (FRow.IsRoot())
            FPanel.MainButtonClick(FBtn);
        else
            FPanel.RowButtonClick(FBtn);
    });
}

TRowWidgets::~TRowWidgets() {
    const bool Now = FPanel.IsPanelDestroying();
    Release(FCheckBox, Now);
    Release(FBtn, Now);
    for (auto &W : FWords)
        Release(W, Now);
}

bool TRowWidgets::WordVisible(int Slot) const {
    const TRowWord *W = FRow.Word(Slot);
    return FRow.Visible() && W && (Slot != wdLogOp || W->Shown);
}

void TRowWidgets::MakeWordWidget(int Slot, TRowWord &W) {
    Release(FWords[Slot]);
    TWordLabel *Label = qobject_cast<TWordLabel *>(W.Control.get());
    if (Label) {
        W.Control.release();
        Label->setParent(FBtn->parentWidget());
    } else {
        Label = MakeWord(W.Kind, FBtn->parentWidget());
    }
    Label->hide();
    ApplyDirection(*Label, FPanel.layoutDirection());
    FWords[Slot] = Label;
    FKinds[Slot] = W.Kind;
    FGenerations[Slot] = W.Generation;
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
    if (FKinds[Slot] != wkDropDown)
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
    TWordLabel *Label = FWords[Slot];
    QFont Font = FPanel.font();
    Font.setUnderline(W.Underline && W.IsDropDown());
    Label->setFont(Font);
    QPalette Pal = Label->palette();
    const QColor Color = ColorToQColor(W.Color, FPanel.palette());
    // The disabled colour stays the style's: a disabled row looks disabled.
    for (const QPalette::ColorGroup Group : {QPalette::Active, QPalette::Inactive})
        Pal.setColor(Group, QPalette::WindowText,
                     Color.isValid() ? Color : FPanel.palette().color(QPalette::WindowText));
    Label->setPalette(Pal);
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

void TRowWidgets::WordChanged(int Slot) {
    TRowWord *W = FRow.Word(Slot);
    if (!W) {
        Release(FWords[Slot]);
        FWords[Slot] = nullptr;
        return;
    }
    if (!FWords[Slot] || FGenerations[Slot] != W->Generation || FKinds[Slot] != W->Kind)
        MakeWordWidget(Slot, *W);
    SyncWord(Slot, *W);
    FWords[Slot]->setVisible(WordVisible(Slot));
}

void TRowWidgets::StateChanged() {
    const TQPAppearanceOptions Options = FPanel.Appearance()->Options();
    const bool Visible = FRow.Visible();
    FCheckBox->setChecked(FRow.Enabled());
    FCheckBox->setVisible(Visible && Options.Contains(aoShowCheckBoxes) && !FRow.IsRoot());
    FBtn->setVisible(Visible && !(Options.Contains(aoHideRowButtons) && !FRow.IsRoot()));
    for (int Slot = 1; Slot < wdCount; ++Slot)
        if (const TRowWord *W = FRow.Word(Slot); W && FWords[Slot]) {
            FWords[Slot]->setEnabled(W->Enabled);
            QFont Font = FWords[Slot]->font();
            Font.setUnderline(W->Underline && W->IsDropDown());
            FWords[Slot]->setFont(Font);
            FWords[Slot]->setVisible(WordVisible(Slot));
        }
}

// Placing follows the panel's reading direction, and so do the words made before a switch.
void TRowWidgets::Place() {
    for (TWordLabel *W : FWords)
        if (W)
            ApplyDirection(*W, FPanel.layoutDirection());
    TRowPlaceInput In = FRow.PlaceInput();
    const QString ID = FRow.RowID();
    FBtn->SetCaption(ID.left(ID.size() - 1));
    if (FRow.IsRoot()) {
        const QString Main = FPanel.Appearance()->MainBtnCaption();
        FBtn->SetAutoSize(!Main.isEmpty());
        if (!Main.isEmpty())
            FBtn->SetCaption(Main);
        FBtn->resize(Main.isEmpty() ? In.RowHeight : FBtn->width(), In.RowHeight);
    }
    In.Button = FBtn->size();
    for (int Slot = 1; Slot < wdCount; ++Slot)
        if (FWords[Slot] && (Slot != wdLogOp || FRow.Word(Slot)->Shown))
            In.WordWidth[Slot] = FWords[Slot]->sizeHint().width();
    const TRowPlacement P = PlaceRowGeometry(In);
    QWidget *Band = PlaceBand(P);
    MoveToBand(Band);
    const QPoint Offset = -Band->pos();
    FBtn->setGeometry(P.Button.translated(Offset));
    FCheckBox->setGeometry(P.CheckBox.translated(Offset));
    int Right = P.Button.right();
    for (int Slot = 1; Slot < wdCount; ++Slot)
        if (FWords[Slot] && In.WordWidth[Slot] >= 0) {
            FWords[Slot]->setGeometry(P.Words[Slot].translated(Offset));
            Right = std::max(Right, P.Words[Slot].right());
        }
    FPanel.NoteContentRight(Right);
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
    if (FBtn->parentWidget() == Band)
        return;
    const auto Move = [Band](QWidget *W) {
        if (!W)
            return;
        const bool Shown = !W->isHidden();
        W->setParent(Band);
        W->setVisible(Shown);
    };
    Move(FCheckBox);
    Move(FBtn);
    for (const auto &W : FWords)
        Move(W);
}

// The row's background and frame are the canvas's: its rectangle with the frame's margin.
void TRowWidgets::Repaint() {
    FPanel.Canvas()->update(RowRect().adjusted(-3, -3, 3, 3));
}

void TRowWidgets::CloseEdit(bool Accept) {
    for (const int Slot : {wdField, wdOperator, wdValue1, wdValue2, wdLogOp})
        if (auto *DD = qobject_cast<TDropDownLabel *>(FWords[Slot].data()))
            DD->CloseEdit(Accept);
}

void TRowWidgets::DropDown(int Slot) {
    if (auto *DD = qobject_cast<TDropDownLabel *>(FWords[Slot].data()))
        DD->DropDown();
}

QRect TRowWidgets::WordRect(int Slot) const {
    const QWidget *W = Control(Slot);
    return W && !W->isHidden() ? FPanel.CanvasRect(W) : QRect();
}

QWidget *TRowWidgets::Control(int Slot) const {
    if (Slot == 0)
        return FBtn;
    return Slot > 0 && Slot < wdCount ? FWords[Slot].data() : nullptr;
}

QRect TRowWidgets::RowRect() const {
    const QRect B = FPanel.CanvasRect(FBtn);
    return QRect(0, B.top() - 2, FPanel.Canvas()->width(), B.height() + 4);
}

} // namespace

std::unique_ptr<TRowView> TYQueryPanel::CreateRowView(TFilterRow &Row) {
    return std::make_unique<TRowWidgets>(*this, Row);
}

} // namespace zv

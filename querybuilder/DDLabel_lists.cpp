// The drop-down lists: items and groups, the popup menu, the floating list box and check list.
#include "DDLabel.h"

#include "datamodel/ZVConsts.h"
#include "platform/strutils.h"
#include "platform/uiservices.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QSet>
#include <QTextDocument>
#include <QToolTip>

#include <algorithm>
#include <climits>

namespace zv {

namespace {

// Menu texts take "&" as the accelerator mark; captions show it.
QString MenuText(QString Caption) {
    // Caption arrives by value, so only the copy changes; "R&D" becomes "R&&D" and the menu shows
    // "R&D" with no underlined letter.
    return Caption.replace(u'&', QLatin1String("&&"));
}

// A tooltip shows text that looks like markup as markup; captions are plain text.
QString PlainToolTip(const QString &Text) {
    // Plain captions pass through unchanged; WhiteSpaceNoWrap keeps the line whole, since a hint
    // is only shown for a line too wide for the list.
    return Qt::mightBeRichText(Text) ? Qt::convertFromPlainText(Text, Qt::WhiteSpaceNoWrap) : Text;
}

// Focus taken by a popup or by a window activation change leaves the list open; any other reason,
// such as a click elsewhere or Tab, closes it.
bool ClosesList(Qt::FocusReason Reason) {
    return Reason != Qt::PopupFocusReason && Reason != Qt::ActiveWindowFocusReason;
}

// The list of a single-choice box: a press closes it once the pressed line is selected.
class TDDListBox : public QListWidget {
public:
    TDDListBox(QWidget *Parent, std::function<void()> OnPressed)
        : QListWidget(Parent), FOnPressed(std::move(OnPressed)) {}

protected:
    // The base handler runs first, so the selection already holds the pressed line when the
    // callback reads it.
    void mousePressEvent(QMouseEvent *Event) override {
        QListWidget::mousePressEvent(Event);
        Guarded(FOnPressed);
    }

private:
    std::function<void()> FOnPressed;
};

} // namespace

// TDropDownList

TDropDownList::TDropDownList(QWidget *AParent) : TDropDownLabel(AParent) {}

TDropDownList::~TDropDownList() {
    BeginDestroy();
}

// FItems and FValues grow in step, so Index addresses both. FLastGroup caches the previous call's
// group, which spares the lookup for runs of one group. A group name seen before rejoins its
// group: adding to "A", "B", "A" gives A {0, 2} and B {1}. An unknown name starts a new group with
// this item as its first.
void TDropDownList::AddItem(const QString &GroupName, const QString &ValueName,
                            const QString &ItemName) {
    const int Index = static_cast<int>(FItems.size());
    FItems.append(ItemName);
    FValues.append(ValueName);
    if (!FLastGroup || FLastGroup->GroupName() != GroupName)
        FLastGroup = FGroups.FindByName(GroupName);
    if (FLastGroup)
        FLastGroup->Add(Index);
    else
        FLastGroup = FGroups.GetItem(FGroups.AddGroup(GroupName, Index));
}

void TDropDownList::AddItems(const QString &GroupName, const QStringList &AValues,
                             const QStringList &AItems) {
    // Values may outnumber items; the extra values are ignored. Too few values throw before any
    // item is added.
    if (AValues.size() < AItems.size())
        throw EListError::OutOfBounds(AValues.size());
    for (qsizetype i = 0; i < AItems.size(); ++i)
        AddItem(GroupName, AValues[i], AItems[i]);
}

// FLastGroup points into FGroups, so it must be cleared with it; a later AddItem would otherwise
// use a freed group. Caption and value are left as they are.
void TDropDownList::ClearAll() {
    FItemIndex = -1;
    FGroups.Clear();
    FLastGroup = nullptr;
    FItems.clear();
    FValues.clear();
}

// The reference points into FItems and holds only until the list changes.
const QString &TDropDownList::ItemCaption(int Index) const {
    if (Index < 0 || Index >= FItems.size())
        throw EListError::OutOfBounds(Index);
    return FItems[Index];
}

// Only -1 or a valid index is accepted. FItemIndex is set before SetValue, so ValueChanged, which
// compares FValues[FItemIndex] with FValue, finds them equal and returns. On -1 the caption is not
// touched here; ValueChanged empties it once the value is empty.
void TDropDownList::SetItemIndex(int Index) {
    if (Index == FItemIndex)
        return;
    if (Index != -1 && (Index < 0 || Index >= FValues.size()))
        throw EDDLabelError(SDDIndexOutOfBounds());
    if (Index >= 0)
        ItemCaption(Index); // raises before anything changes
    FItemIndex = Index;
    if (Index == -1) {
        SetValue(QString());
        return;
    }
    SetCaption(FItems[Index]);
    SetValue(FValues[Index]);
}

// indexOf takes the first match, so with duplicate values the earliest item wins. With values
// {"a", "b"} and FValue "b", index 1 is chosen and its caption shown.
void TDropDownList::ValueChanged() {
    if (FValue.isEmpty()) {
        SetItemIndex(-1);
        SetCaption(QString());
        return;
    }
    if (FItemIndex >= 0 && FItemIndex < FValues.size() && FValues[FItemIndex] == FValue)
        return;
    // Not found: with an item chosen the value empties too; without one it stays as it is.
    SetItemIndex(static_cast<int>(FValues.indexOf(FValue)));
}

// Runs only when there are items and no group at all. AddGroup puts item 0 in first, and the loop
// adds the rest. The empty name makes FillMenu place the items on the top level.
void TDropDownList::MakeDefaultGroup() {
    if (FValues.isEmpty() || FGroups.Count() > 0)
        return;
    TItemGroup *Group = FGroups.GetItem(FGroups.AddGroup(QString(), 0));
    for (int i = 1; i < FValues.size(); ++i)
        Group->Add(i);
}

void TDropDownList::ShowControl() {
    MakeDefaultGroup();
    TDropDownLabel::ShowControl();
}

// TDropDownPopup

TDropDownPopup::TDropDownPopup(QWidget *AParent) : TDropDownList(AParent) {}

TDropDownPopup::~TDropDownPopup() {
    BeginDestroy();
    DisposeControl(FMenu);
}

// Any previous menu is freed first; the new menu has no parent.
void TDropDownPopup::CreateControl() {
    DisposeControl(FMenu);
    FMenu = new TYPopupMenu();
}

// clear() removes the actions, but the submenus made by addMenu are children of FMenu and must be
// deleted here, or they would pile up with each opening. Fitting to the screen is used only when
// FMaxItemCount is zero. ImageIndex is declared once, so a handler that leaves it alone keeps the
// index of the previous group or item. A group named "-" becomes a top-level separator. An empty
// name puts its items straight on the top level, and any other name becomes a submenu.
void TDropDownPopup::FillMenu() {
    FMenu->clear();
    for (QMenu *Sub : FMenu->findChildren<QMenu *>(Qt::FindDirectChildrenOnly))
        delete Sub;
    FMenu->setLayoutDirection(BiDiMode());
    FMenu->SetFitToScreen(FMaxItemCount == 0);
    int ImageIndex = -1;
    // Named groups count towards the top level's columns, the items of each group towards
    // those of the level they stand on.
    TColumnCounter Groups(FMaxItemCount);
    // A true from Next() makes this entry start a new column with a bar.
    const auto Break = [](QAction *Item, TColumnCounter &Counter) {
        if (Counter.Next())
            SetMenuBreak(Item, mbBarBreak);
    };
    for (int g = 0; g < FGroups.Count(); ++g) {
        const TItemGroup *Group = FGroups.GetItem(g);
        const QString &Name = Group->GroupName();
        QMenu *Parent = FMenu;
        if (Name == QLatin1String("-")) {
            Break(FMenu->addSeparator(), Groups); // a separator line has no items to show
            continue;
        }
        if (!Name.isEmpty()) {
            Parent = FMenu->addMenu(MenuText(Name));
            Break(Parent->menuAction(), Groups);
            DoGetGroupImageIndex(Name, ImageIndex);
            if (Images())
                Parent->setIcon(Images()->Icon(ImageIndex));
        }
        TColumnCounter Items(FMaxItemCount);
        for (int k = 0; k < Group->Count(); ++k) {
            const int Item = Group->GetItem(k);
            const QString &Caption = ItemCaption(Item);
            if (Caption == QLatin1String("-")) {
                Break(Parent->addSeparator(), Items);
                continue;
            }
            QAction *Action = Parent->addAction(MenuText(Caption));
            Break(Action, Items);
            // The item index rides on the action and is read back in ShowControl.
            Action->setData(Item);
            DoGetItemImageIndex(Name, Caption, ImageIndex);
            if (Images())
                Action->setIcon(Images()->Icon(ImageIndex));
        }
    }
}

// The menu runs until it closes; the choice is taken after that, outside the menu's own
// events, so a handler may free the word.
void TDropDownPopup::ShowControl() {
    MakeDefaultGroup();
    EnsureControl();
    FillMenu();
    // The menu opens below the label, from its left edge or, right to left, from its right edge.
    const bool RightToLeft = BiDiMode() == Qt::RightToLeft;
    const QPoint Pos = mapToGlobal(QPoint(RightToLeft ? width() : 0, height()));
    // Popup runs its own event loop; if the label is destroyed meanwhile, the guard turns null and
    // no member is touched.
    const QPointer<TDropDownPopup> Self(this);
    QAction *Chosen = FMenu->Popup(Pos);
    if (!Self)
        return;
    if (Chosen) {
        SetItemIndex(Chosen->data().toInt());
        DropUp(true);
    } else if (Dropped()) {
        DropUp(false);
    }
}

// Closing ends the loop in Popup, which then returns no action, and ShowControl takes the
// no-choice branch.
void TDropDownPopup::HideControl() {
    if (FMenu)
        FMenu->ClosePopup();
}

// TDropDownCustomListBox

TDropDownCustomListBox::TDropDownCustomListBox(QWidget *AParent) : TDropDownList(AParent) {}

TDropDownCustomListBox::~TDropDownCustomListBox() {
    BeginDestroy();
    DisposeControl(FForm);
}

// Without FUseForm the list is placed in the label's top-level window. With it, a parentless,
// frameless, always-on-top tool window holds the list. An older form is freed first in both cases.
QWidget *TDropDownCustomListBox::CreateDesktop() {
    DisposeControl(FForm);
    if (!FUseForm)
        return window();
    FForm = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    return FForm;
}

// TDropDownListBox

TDropDownListBox::TDropDownListBox(QWidget *AParent) : TDropDownCustomListBox(AParent) {}

TDropDownListBox::~TDropDownListBox() {
    BeginDestroy();
    // The filter is removed before disposal, so no event reaches it while the list is torn down.
    if (FListBox)
        FListBox->removeEventFilter(this);
    DisposeControl(FListBox);
}

QListWidget *TDropDownListBox::MakeListBox(QWidget *Desktop) {
    // The guard makes a press after the label is gone do nothing.
    auto *List = new TDDListBox(Desktop, [Self = QPointer<TDropDownListBox>(this)] {
        if (Self)
            Self->ListBoxMouseDown();
    });
    // Tracking lets the viewport report moves with no button held, which the hint in
    // ListBoxMouseMove needs.
    List->setMouseTracking(true);
    return List;
}

void TDropDownListBox::CreateControl() {
    if (FListBox)
        FListBox->removeEventFilter(this);
    DisposeControl(FListBox);
    FListBox = MakeListBox(CreateDesktop());
    FListBox->hide();
    FListBox->setFrameShape(QFrame::Box);
    FListBox->setUniformItemSizes(true);
    FListBox->setLayoutDirection(BiDiMode());
    FListBox->resize(0, 0);
    // The list itself is filtered for focus and keys, its viewport for mouse moves.
    FListBox->installEventFilter(this);
    FListBox->viewport()->installEventFilter(this);
    // Reset so the first move over the new list shows its hint.
    FPrevMouseMoveIndex = -1;
}

bool TDropDownListBox::ControlValid() const {
    if (!FListBox)
        return false;
    // False when the list's parent is no longer the expected form or window, for example after the
    // label moved to another window.
    return UseForm() ? Form() && FListBox->parentWidget() == Form()
                     : FListBox->parentWidget() == window();
}

int TDropDownListBox::LineItem(const QListWidgetItem *Line) {
    // Each row's UserRole holds its item index, which stays correct after sorting.
    return Line->data(Qt::UserRole).toInt();
}

void TDropDownListBox::FillListBox() {
    FListBox->clear();
    // Rows are filled in FItems order; sorting, if asked for, follows in ShowControl.
    FListBox->setSortingEnabled(false);
    for (int i = 0; i < FItems.size(); ++i) {
        auto *Line = new QListWidgetItem(FItems[i]);
        Line->setData(Qt::UserRole, i);
        FListBox->addItem(Line);
    }
}

void TDropDownListBox::ShowControl() {
    MakeDefaultGroup();
    EnsureControl();
    FillListBox();
    // Sorting comes before placement, and placement before showing; the form is shown before the
    // list.
    SetListSorted(SortList());
    PlaceListBox();
    if (QWidget *Form = this->Form())
        Form->show();
    FListBox->show();
    FListBox->raise();
    // The list takes focus, so a later FocusOut can close it.
    FListBox->setFocus(Qt::OtherFocusReason);
}

void TDropDownListBox::PlaceListBox() {
    TListBoxPlacement P;
    P.TextHeight = QFontMetrics(font()).height();
    P.ItemHeight = GetListItemHeight();
    P.ItemCount = FListBox->count();
    // The list is at least as wide as the label.
    P.Width = GetLBWidth(width(), FItems);
    P.RightToLeft = BiDiMode() == Qt::RightToLeft;
    // With a form, positions are global and the height limit is the smallest height of all
    // screens. Without one, positions are relative to the window, which also bounds the list.
    P.UseForm = Form() != nullptr;
    if (P.UseForm) {
        P.Label = QRect(mapToGlobal(QPoint(0, 0)), size());
        P.Limit = INT_MAX;
        for (const QScreen *Screen : QGuiApplication::screens())
            P.Limit = std::min(P.Limit, Screen->geometry().height());
    } else {
        P.Label = QRect(mapTo(window(), QPoint(0, 0)), size());
        P.Limit = window()->height();
        P.ClientWidth = window()->width();
    }
    const QRect Bounds = zv::PlaceListBox(P);
    if (QWidget *Form = this->Form()) {
        Form->setGeometry(Bounds);
        // The form takes the computed bounds and the list fills it from its origin.
        FListBox->setGeometry(0, 0, Bounds.width(), Bounds.height());
    } else {
        FListBox->setGeometry(Bounds);
    }
}

void TDropDownListBox::HideControl() {
    if (FListBox)
        FListBox->hide();
    if (QWidget *Form = this->Form())
        Form->hide();
}

bool TDropDownListBox::IsEditMode() const {
    return FListBox && !FListBox->isHidden();
}

void TDropDownListBox::BiDiModeChanged() {
    if (FListBox)
        FListBox->setLayoutDirection(BiDiMode());
}

void TDropDownListBox::AcceptInput() {
    if (!IsEditMode())
        return;
    // Only the first selected line counts. No selection leaves the index unchanged.
    const QList<QListWidgetItem *> Selected = FListBox->selectedItems();
    if (!Selected.isEmpty())
        SetItemIndex(LineItem(Selected.front()));
}

// Takes the widest text or MinWidth, whichever is larger, plus 23 pixels: a label of 80 and a
// widest text of 120 give 143.
int TDropDownListBox::GetLBWidth(int MinWidth, const QStringList &Strings) const {
    const QFontMetrics Metrics(font());
    int Width = MinWidth;
    for (const QString &S : Strings)
        Width = std::max(Width, Metrics.horizontalAdvance(S));
    return Width + 23;
}

// False does nothing; the list stays in insertion order.
void TDropDownListBox::SetListSorted(bool Value) {
    if (Value)
        FListBox->sortItems();
}

// Falls back to the font height for an empty list or a row hint that is not positive.
int TDropDownListBox::GetListItemHeight() const {
    const int Row = FListBox->count() > 0 ? FListBox->sizeHintForRow(0) : -1;
    return Row > 0 ? Row : FListBox->fontMetrics().height();
}

void TDropDownListBox::ListBoxMouseDown() {
    DropUp(true);
}

// Work is done only when the pointer crosses to another row, or off all rows. The hint appears
// only when the text is wider than the viewport; an empty hint hides any tooltip shown.
void TDropDownListBox::ListBoxMouseMove(const QPoint &Pos, const QPoint &GlobalPos) {
    const QListWidgetItem *Line = FListBox->itemAt(Pos);
    const int Index = Line ? FListBox->row(Line) : -1;
    if (Index == FPrevMouseMoveIndex)
        return;
    FPrevMouseMoveIndex = Index;
    const bool Wider = Line && FListBox->fontMetrics().horizontalAdvance(Line->text()) >
                                   FListBox->viewport()->width();
    const QString Hint = Wider ? PlainToolTip(Line->text()) : QString();
    FListBox->setToolTip(Hint);
    QToolTip::showText(GlobalPos, Hint, FListBox);
}

// Closes with false, as Escape does.
void TDropDownListBox::ListBoxExit(Qt::FocusReason Reason) {
    if (ClosesList(Reason))
        DropUp(false);
}

bool TDropDownListBox::eventFilter(QObject *Watched, QEvent *Event) {
    if (!FListBox)
        return TDropDownList::eventFilter(Watched, Event);
    // Moves and focus changes are handled and still passed on.
    if (Watched == FListBox->viewport() && Event->type() == QEvent::MouseMove) {
        const auto *Move = static_cast<QMouseEvent *>(Event);
        Guarded([&] {
            ListBoxMouseMove(Move->position().toPoint(), Move->globalPosition().toPoint());
        });
        return false;
    }
    if (Watched != FListBox.data())
        return TDropDownList::eventFilter(Watched, Event);
    if (Event->type() == QEvent::FocusOut) {
        const Qt::FocusReason Reason = static_cast<QFocusEvent *>(Event)->reason();
        Guarded([&] { ListBoxExit(Reason); });
        return false;
    }
    if (Event->type() == QEvent::KeyPress) {
        const int Key = static_cast<QKeyEvent *>(Event)->key();
        const bool Enter = Key == Qt::Key_Return || Key == Qt::Key_Enter;
        if (!Enter && Key != Qt::Key_Escape)
            return false;
        // Enter and Escape are consumed so the list widget never sees them. Other keys pass on for
        // navigation.
        Guarded([&] { DropUp(Enter); });
        return true;
    }
    return false;
}

// TYCheckListBox

TYCheckListBox::TYCheckListBox(QWidget *Parent) : QListWidget(Parent) {
    // Several lines can be selected, so Space can flip them together.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

// Every selected line but the current one flips here, and the base flips the current one, so each
// selected line flips once.
void TYCheckListBox::keyPressEvent(QKeyEvent *Event) {
    if (Event->key() == Qt::Key_Space) {
        for (QListWidgetItem *Line : selectedItems())
            if (Line != currentItem())
                Line->setCheckState(Line->checkState() == Qt::Checked ? Qt::Unchecked
                                                                      : Qt::Checked);
    }
    QListWidget::keyPressEvent(Event); // toggles the current line
}

// TDropDownCheckListBox

QListWidget *TDropDownCheckListBox::MakeListBox(QWidget *Desktop) {
    // No press callback is attached, so a click toggles or selects without closing the list.
    return new TYCheckListBox(Desktop);
}

void TDropDownCheckListBox::FillListBox() {
    TDropDownListBox::FillListBox();
    // Lines whose item value is in the comma-split FValue start checked. FValues.value gives an
    // empty string for an index out of range.
    const QStringList Checked = SplitCommaText(FValue);
    const QSet<QString> CheckedValues(Checked.begin(), Checked.end());
    for (int Row = 0; Row < ListBox()->count(); ++Row) {
        QListWidgetItem *Line = ListBox()->item(Row);
        Line->setFlags(Line->flags() | Qt::ItemIsUserCheckable);
        Line->setCheckState(CheckedValues.contains(FValues.value(LineItem(Line))) ? Qt::Checked
                                                                                  : Qt::Unchecked);
    }
}

int TDropDownCheckListBox::GetLBWidth(int MinWidth, const QStringList &Strings) const {
    // The extra 20 pixels make room for the check box: 143 becomes 163.
    return TDropDownListBox::GetLBWidth(MinWidth, Strings) + 20;
}

// Unlike the single-choice list, losing focus keeps the checked set.
void TDropDownCheckListBox::ListBoxExit(Qt::FocusReason Reason) {
    if (ClosesList(Reason))
        DropUp(true);
}

void TDropDownCheckListBox::AcceptInput() {
    if (!IsEditMode())
        return;
    // Values and captions are collected in row order, which is sorted order when the list was
    // sorted.
    QStringList CheckedValues;
    QStringList Captions;
    for (int Row = 0; Row < ListBox()->count(); ++Row) {
        const QListWidgetItem *Line = ListBox()->item(Row);
        if (Line->checkState() != Qt::Checked)
            continue;
        CheckedValues << FValues.value(LineItem(Line));
        Captions << FItems.value(LineItem(Line));
    }
    SetValue(CommaText(CheckedValues));
    SetCaption(CommaText(Captions));
}

// Values without an item are dropped from the caption. FItemIndex is left untouched.
void TDropDownCheckListBox::ValueChanged() {
    QStringList Captions;
    for (const QString &V : SplitCommaText(FValue))
        if (const qsizetype Index = FValues.indexOf(V); Index >= 0)
            Captions << FItems.value(Index);
    SetCaption(CommaText(Captions));
}

// TYSystemMetrics

TYSystemMetrics::TYSystemMetrics() : FMenuFont(QApplication::font("QMenu")) {}

// Created on first use, which needs an application object for the menu font. qAddPostRoutine frees
// it when the application object is destroyed and clears the pointer, so a later call builds a new
// instance.
TYSystemMetrics &SystemMetrics() {
    static TYSystemMetrics *Instance = nullptr;
    if (!Instance) {
        Instance = new TYSystemMetrics();
        qAddPostRoutine([] {
            delete Instance;
            Instance = nullptr;
        });
    }
    return *Instance;
}

} // namespace zv

// The popup menu of the drop-down words and the popup that shows a menu in columns.
#include "DDLabel.h"

#include "platform/uiservices.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleOption>

#include <algorithm>

namespace zv {

namespace {

// The break type is kept as an int property on the action; an action without it reads as the enum
// value 0.
const char *const BreakProperty = "zvMenuBreak";

constexpr int Frame = 2;       // around the columns
constexpr int TextMargin = 8;  // before and after an item's text
constexpr int IconSize = 16;   // an item's image
constexpr int ArrowWidth = 12; // the submenu arrow
// Height of a separator row.
constexpr int SeparatorHeight = 7;
constexpr int BarWidth = 5; // the gap that holds a column's line

// Searches submenus too; one break anywhere sends the whole menu to the column popup, since exec
// does not use these breaks.
bool HasBreaks(const QMenu *Menu) {
    for (const QAction *Item : Menu->actions())
        if (MenuBreak(Item) != mbNone || (Item->menu() && HasBreaks(Item->menu())))
            return true;
    return false;
}

} // namespace

TMenuBreak MenuBreak(const QAction *Item) {
    return static_cast<TMenuBreak>(Item->property(BreakProperty).toInt());
}

void SetMenuBreak(QAction *Item, TMenuBreak Value) {
    Item->setProperty(BreakProperty, int(Value));
}

// TYPopupMenu

TYPopupMenu::TYPopupMenu(QWidget *Parent) : QMenu(Parent) {
    // Taken from the shared SystemMetrics instance.
    setFont(SystemMetrics().MenuFont());
}

// Every break on this level and on every submenu is cleared first, so breaks set before are
// replaced. Then FBreakType goes on the positions FitColumnBreaks returns.
void TYPopupMenu::FitLevel(QMenu *Menu, int PerColumn) {
    const QList<QAction *> Items = Menu->actions();
    for (QAction *Item : Items) {
        SetMenuBreak(Item, mbNone);
        if (Item->menu())
            FitLevel(Item->menu(), PerColumn);
    }
    for (const int At : FitColumnBreaks(int(Items.size()), PerColumn, FPopupSplitType))
        SetMenuBreak(Items[At], FBreakType);
}

QAction *TYPopupMenu::Popup(const QPoint &Pos) {
    if (FFitToScreen) {
        const QScreen *Screen = QGuiApplication::screenAt(Pos);
        if (!Screen)
            Screen = QGuiApplication::primaryScreen();
        // A line of the font, as the column popup's items stand.
        const int Line = QFontMetrics(font()).height() + 4;
        FitLevel(this, std::max(Screen->geometry().height() / Line, 1));
    }
    // Without breaks the plain QMenu runs.
    if (!HasBreaks(this))
        return exec(Pos);
    // The column popup lives on the stack for the length of Exec; FColumns lets ClosePopup reach
    // it meanwhile.
    TYColumnPopup Columns(this);
    FColumns = &Columns;
    return Columns.Exec(Pos);
}

// Closes whichever form is showing; either ends the running loop.
void TYPopupMenu::ClosePopup() {
    if (FColumns)
        FColumns->close();
    if (isVisible())
        close();
}

// TYColumnPopup

TYColumnPopup::TYColumnPopup(QMenu *Menu, TYColumnPopup *ParentPopup)
    : QWidget(ParentPopup, Qt::Popup | Qt::FramelessWindowHint), FMenu(Menu),
      FParentPopup(ParentPopup) {
    // Font, palette and direction come from the menu, so both look alike. Layout runs once, so
    // actions added later are not shown.
    setMouseTracking(true);
    setFont(Menu->font());
    setPalette(Menu->palette());
    setLayoutDirection(Menu->layoutDirection());
    Layout();
}

// Columns from left to right (mirrored right to left), each as wide as its widest item.
void TYColumnPopup::Layout() {
    const QFontMetrics Metrics(font());
    // Rows are two pixels taller than the font on each side.
    const int ItemHeight = Metrics.height() + 4;
    const QList<QAction *> Actions = FMenu->actions();
    bool Icons = false;
    bool Arrows = false;
    for (const QAction *A : Actions) {
        Icons = Icons || !A->icon().isNull();
        Arrows = Arrows || A->menu();
    }
    // One slot size for all columns: margins, plus an icon slot if any action has an icon, plus an
    // arrow if any has a submenu.
    const int Extra =
        2 * TextMargin + (Icons ? IconSize + TextMargin : 0) + (Arrows ? ArrowWidth : 0);
    FItems.clear();
    FBarLines.clear();
    std::vector<int> Widths;
    int Y = Frame;
    int Bottom = Frame;
    for (QAction *A : Actions) {
        // Hidden actions take no room and cannot be reached.
        if (!A->isVisible())
            continue;
        // A break starts a new column only when the current one already holds an item, so a break
        // on a column's first item is ignored. A bar break records the index of the new column.
        if (Widths.empty() || (MenuBreak(A) != mbNone && Y > Frame)) {
            if (!Widths.empty() && MenuBreak(A) == mbBarBreak)
                FBarLines.push_back(int(Widths.size()));
            Widths.push_back(0);
            Y = Frame;
        }
        const int H = A->isSeparator() ? SeparatorHeight : ItemHeight;
        const int Column = int(Widths.size()) - 1;
        FItems.push_back({A, QRect(0, Y, 0, H), Column});
        Widths.back() =
            std::max(Widths.back(), Metrics.size(Qt::TextShowMnemonic, A->text()).width() + Extra);
        Y += H;
        Bottom = std::max(Bottom, Y);
    }
    FColumnCount = int(Widths.size());
    std::vector<int> Lefts;
    int X = Frame;
    for (int C = 0; C < FColumnCount; ++C) {
        if (std::find(FBarLines.begin(), FBarLines.end(), C) != FBarLines.end())
            X += BarWidth;
        Lefts.push_back(X);
        X += Widths[C];
    }
    FSize = QSize(X + Frame, Bottom + Frame);
    for (TItem &Item : FItems) {
        Item.Rect.setLeft(Lefts[Item.Column]);
        Item.Rect.setWidth(Widths[Item.Column]);
        if (isRightToLeft())
            Item.Rect.moveLeft(FSize.width() - Item.Rect.right() - 1);
    }
    // The lines stand in the gaps, as x positions.
    for (int &Line : FBarLines) {
        // A column starting at 105 has its gap at 100..104 and its line at 102.
        const int At = Lefts[Line] - BarWidth / 2 - 1;
        Line = isRightToLeft() ? FSize.width() - At - 1 : At;
    }
    resize(FSize);
}

QRect TYColumnPopup::ActionRect(const QAction *Item) const {
    for (const TItem &I : FItems)
        if (I.Action == Item)
            return I.Rect;
    // An empty rectangle for an action not shown here.
    return {};
}

QAction *TYColumnPopup::ActiveAction() const {
    return FActive >= 0 ? FItems[FActive].Action : nullptr;
}

int TYColumnPopup::ItemAt(const QPoint &Pos) const {
    for (int i = 0; i < int(FItems.size()); ++i)
        if (FItems[i].Rect.contains(Pos))
            return i;
    // Gaps and the frame hit no item and give -1.
    return -1;
}

bool TYColumnPopup::Selectable(int Index) const {
    // Disabled items can still be made active; only separators are skipped.
    return Index >= 0 && !FItems[Index].Action->isSeparator();
}

TYColumnPopup *TYColumnPopup::Root() {
    return FParentPopup ? FParentPopup->Root() : this;
}

void TYColumnPopup::SetActive(int Index) {
    if (!Selectable(Index))
        Index = -1;
    if (Index == FActive)
        return;
    FActive = Index;
    // hover() emits the action's hovered signal.
    if (Index >= 0)
        FItems[Index].Action->hover();
    update();
}

void TYColumnPopup::Step(int Delta) {
    const int Count = int(FItems.size());
    // With nothing active, Down starts at the first item and Up at the last: with Count 5 and
    // Delta -1, Index becomes (5 - 1 + 5) % 5 = 4. At most Count steps are tried, so a level of
    // separators only stays unchanged, and an empty one never reaches the modulo.
    int Index = FActive < 0 ? (Delta > 0 ? -1 : Count) : FActive;
    for (int n = 0; n < Count; ++n) {
        Index = (Index + Delta + Count) % Count;
        if (Selectable(Index)) {
            SetActive(Index);
            return;
        }
    }
}

// Picks the selectable item in the next or previous column whose centre is vertically nearest; on
// a tie the first one found is kept. Returns -1 when nothing is active or no such item exists.
int TYColumnPopup::ItemBeside(int Direction) const {
    if (FActive < 0)
        return -1;
    const int Column = FItems[FActive].Column + Direction;
    const int Y = FItems[FActive].Rect.center().y();
    int Best = -1;
    for (int i = 0; i < int(FItems.size()); ++i)
        if (FItems[i].Column == Column && Selectable(i) &&
            (Best < 0 || std::abs(FItems[i].Rect.center().y() - Y) <
                             std::abs(FItems[Best].Rect.center().y() - Y)))
            Best = i;
    return Best;
}

void TYColumnPopup::ShowAt(const QPoint &Pos) {
    // Right to left, Pos is the popup's right edge.
    QPoint At = isRightToLeft() ? Pos - QPoint(FSize.width(), 0) : Pos;
    if (const QScreen *Screen = QGuiApplication::screenAt(Pos)) {
        const QRect Room = Screen->availableGeometry();
        // Kept inside the available area of the screen under Pos. A popup larger than the screen
        // sticks to the left or top edge. With no screen found it is not moved.
        At.setX(std::clamp(At.x(), Room.left(),
                           std::max(Room.left(), Room.right() + 1 - FSize.width())));
        At.setY(std::clamp(At.y(), Room.top(),
                           std::max(Room.top(), Room.bottom() + 1 - FSize.height())));
    }
    move(At);
    show();
    setFocus(Qt::PopupFocusReason);
}

void TYColumnPopup::OpenSub(bool ActivateFirst) {
    QMenu *SubMenu = FActive >= 0 ? FItems[FActive].Action->menu() : nullptr;
    // Pointing at the item of an open submenu leaves it open.
    if (FSub && FSub->Menu() == SubMenu)
        return;
    CloseSub();
    // Any open submenu is closed first, so moving to a plain or disabled item closes it.
    if (!SubMenu || !FItems[FActive].Action->isEnabled())
        return;
    FSub = new TYColumnPopup(SubMenu, this);
    const QRect Item = FItems[FActive].Rect;
    // Opens beside the item: one pixel past its right edge, or at its left edge right to left,
    // where ShowAt shifts it by its width.
    FSub->ShowAt(mapToGlobal(isRightToLeft() ? Item.topLeft() : Item.topRight() + QPoint(1, 0)));
    if (ActivateFirst)
        FSub->Step(1);
}

void TYColumnPopup::CloseSub() {
    if (!FSub)
        return;
    // The submenu may be in one of its own events.
    FSub->hide();
    FSub->deleteLater();
    FSub = nullptr;
}

TYColumnPopup *TYColumnPopup::PopupAt(const QPoint &GlobalPos) {
    // Walks from this popup to the root, innermost first. The events reach the innermost popup, so
    // this finds which popup of the chain is under the pointer.
    for (TYColumnPopup *P = this; P; P = P->FParentPopup)
        if (P->rect().contains(P->mapFromGlobal(GlobalPos)))
            return P;
    return nullptr;
}

std::pair<TYColumnPopup *, int> TYColumnPopup::ItemUnder(const QMouseEvent *Event) {
    const QPoint Global = Event->globalPosition().toPoint();
    TYColumnPopup *Target = PopupAt(Global);
    return {Target, Target ? Target->ItemAt(Target->mapFromGlobal(Global)) : -1};
}

// Only the root keeps the choice; closing it closes every submenu and ends the loop.
void TYColumnPopup::Choose(QAction *Item) {
    TYColumnPopup *R = Root();
    R->FChosen = Item;
    R->close();
}

// Triggers the action only after the loop has ended and every popup is hidden, so its handlers run
// with no popup open. Returns null when nothing was chosen.
QAction *TYColumnPopup::Exec(const QPoint &Pos) {
    FChosen = nullptr;
    QEventLoop Loop;
    FLoop = &Loop;
    ShowAt(Pos);
    Loop.exec();
    FLoop = nullptr;
    QAction *Chosen = FChosen;
    if (Chosen)
        Chosen->activate(QAction::Trigger);
    return Chosen;
}

void TYColumnPopup::hideEvent(QHideEvent *Event) {
    QWidget::hideEvent(Event);
    // Hiding cascades down the chain of submenus. Only the root has FLoop set.
    CloseSub();
    if (FLoop)
        FLoop->exit();
    // A submenu closed by Escape leaves its parent as the popup that takes the keys.
    if (FParentPopup && FParentPopup->FSub == this)
        FParentPopup->FSub = nullptr;
}

void TYColumnPopup::paintEvent(QPaintEvent *) {
    QPainter Painter(this);
    const QPalette &Pal = palette();
    Painter.fillRect(rect(), Pal.color(QPalette::Window));
    Painter.setPen(Pal.color(QPalette::Mid));
    Painter.drawRect(rect().adjusted(0, 0, -1, -1));
    for (const int X : FBarLines)
        Painter.drawLine(X, Frame, X, height() - Frame - 1);
    // Icons get their slot only if some item has an icon.
    const bool Icons = std::any_of(FItems.begin(), FItems.end(),
                                   [](const TItem &I) { return !I.Action->icon().isNull(); });
    for (int i = 0; i < int(FItems.size()); ++i) {
        const TItem &I = FItems[i];
        if (I.Action->isSeparator()) {
            const int Y = I.Rect.center().y();
            Painter.setPen(Pal.color(QPalette::Mid));
            Painter.drawLine(I.Rect.left() + 4, Y, I.Rect.right() - 4, Y);
            continue;
        }
        const bool Enabled = I.Action->isEnabled();
        // A disabled active item is not highlighted.
        if (i == FActive && Enabled)
            Painter.fillRect(I.Rect, Pal.color(QPalette::Highlight));
        QRect Text = I.Rect.adjusted(TextMargin, 0, -TextMargin, 0);
        if (Icons) {
            const QRect Icon =
                QStyle::alignedRect(layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter,
                                    QSize(IconSize, IconSize), Text);
            I.Action->icon().paint(&Painter, Icon, Qt::AlignCenter,
                                   Enabled ? QIcon::Normal : QIcon::Disabled);
            Text = isRightToLeft() ? Text.adjusted(0, 0, -(IconSize + TextMargin), 0)
                                   : Text.adjusted(IconSize + TextMargin, 0, 0, 0);
        }
        const QColor Color = !Enabled       ? Pal.color(QPalette::Disabled, QPalette::Text)
                             : i == FActive ? Pal.color(QPalette::HighlightedText)
                                            : Pal.color(QPalette::Text);
        Painter.setPen(Color);
        Painter.drawText(Text,
                         Qt::AlignVCenter | Qt::TextShowMnemonic |
                             (isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft),
                         I.Action->text());
        if (I.Action->menu()) {
            QStyleOption Arrow;
            Arrow.initFrom(this);
            Arrow.rect = QStyle::alignedRect(layoutDirection(), Qt::AlignRight | Qt::AlignVCenter,
                                             QSize(ArrowWidth - 4, ArrowWidth - 4), Text);
            Arrow.palette.setColor(QPalette::ButtonText, Color);
            style()->drawPrimitive(isRightToLeft() ? QStyle::PE_IndicatorArrowLeft
                                                   : QStyle::PE_IndicatorArrowRight,
                                   &Arrow, &Painter, this);
        }
    }
}

// Hovering in any popup of the chain makes that item active there and opens or closes its submenu.
void TYColumnPopup::mouseMoveEvent(QMouseEvent *Event) {
    const auto [Target, Index] = ItemUnder(Event);
    if (!Target || Index < 0)
        return;
    Target->SetActive(Index);
    Target->OpenSub(false);
}

// A press outside every popup of the chain closes them all.
void TYColumnPopup::mousePressEvent(QMouseEvent *Event) {
    // Pointer outside every popup of the chain.
    if (!PopupAt(Event->globalPosition().toPoint()))
        Root()->close();
}

// Only an enabled item without a submenu is chosen; a release over a submenu item leaves the
// submenu opened by the move.
void TYColumnPopup::mouseReleaseEvent(QMouseEvent *Event) {
    const auto [Target, Index] = ItemUnder(Event);
    if (!Target || !Target->Selectable(Index))
        return;
    QAction *Item = Target->FItems[Index].Action;
    if (Item->isEnabled() && !Item->menu())
        Choose(Item);
}

void TYColumnPopup::keyPressEvent(QKeyEvent *Event) {
    // Forward and back run with the reading direction.
    const int Key = Event->key();
    const bool Forward = Key == (isRightToLeft() ? Qt::Key_Left : Qt::Key_Right);
    const bool Back = Key == (isRightToLeft() ? Qt::Key_Right : Qt::Key_Left);
    if (Key == Qt::Key_Down || Key == Qt::Key_Up) {
        Step(Key == Qt::Key_Down ? 1 : -1);
    } else if (Forward) {
        if (FActive >= 0 && FItems[FActive].Action->menu())
            OpenSub(true);
        else if (const int Beside = ItemBeside(1); Beside >= 0)
            SetActive(Beside);
    } else if (Back) {
        // Back closes a submenu when no column lies on that side; on the root it does nothing.
        if (const int Beside = ItemBeside(-1); Beside >= 0)
            SetActive(Beside);
        else if (FParentPopup)
            close();
    } else if (Key == Qt::Key_Return || Key == Qt::Key_Enter || Key == Qt::Key_Space) {
        QAction *Item = ActiveAction();
        if (Item && Item->isEnabled())
            Item->menu() ? OpenSub(true) : Choose(Item);
    } else if (Key == Qt::Key_Escape) {
        // Closes only this level; on the root the loop ends with no choice.
        close();
    } else {
        QWidget::keyPressEvent(Event);
    }
}

} // namespace zv

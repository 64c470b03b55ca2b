// How an end user drives the query panel: its menus, the add-row label, the keyboard, the
// mouse on the canvas and the painting of the current row.
#include "querybuilder/yquerpnl.h"

#include "platform/uiservices.h"
#include "querybuilder/DDLabel.h"

#include <QActionGroup>
#include <QKeyEvent>
#include <QPainter>
#include <QSet>

namespace zv {

namespace {

enum : int {
    tagAddCond = 1,
    tagAddBracket = 2,
    tagAddCondInside = 3,
    tagAddBracketInside = 4,
    tagCustomCond = 5,
    tagMainAddCond = 11,
    tagMainAddBracket = 12,
    tagDelRow = 20,
    tagEnableDisable = 21,
    tagSepInside = 32,
    tagConstant = 1,
    tagParameter = 2
};

// The item starts without text because UpdateMenus sets every caption; the tag goes into the
// action's data, where MenuItemByTag and MenuItemClick read it back.
QAction *AddItem(QMenu *Menu, int Tag) {
    QAction *A = Menu->addAction(QString());
    A->setData(Tag);
    return A;
}

// The separator carries a tag so that MenuItemByTag can find it; the row menu shows or hides
// tagSepInside together with the "inside" items.
void AddSeparator(QMenu *Menu, int Tag) {
    Menu->addSeparator()->setData(Tag);
}

// A submenu of predefined conditions, tagged 5 and hidden until the model offers some.
QMenu *AddCondMenu(QMenu *Menu) {
    // The submenu is a child of Menu, so it goes when Menu goes. Its own items are added by
    // FillCustomConditions.
    auto *Sub = new QMenu(Menu);
    Menu->addMenu(Sub);
    Sub->menuAction()->setData(int(tagCustomCond));
    Sub->menuAction()->setVisible(false);
    return Sub;
}

// The position of a menu text's mnemonic "&"; -1 when it has none ("&&" writes an "&").
qsizetype MnemonicAt(const QString &Text) {
    // The loop stops one short of the end because a trailing "&" has no character to mark. For
    // "A&&B &Cut", the pair at 1 and 2 is skipped as one written "&", and the scan returns 5.
    for (qsizetype I = 0; I + 1 < Text.size(); ++I)
        if (Text[I] == u'&') {
            if (Text[I + 1] != u'&')
                return I;
            ++I;
        }
    return -1;
}

// An item whose mnemonic an earlier item of the menu has takes its first letter or digit that
// no item has yet (titles are the application's and may collide).
void MakeMnemonicsUnique(const QMenu *Menu) {
    // Holds the lower-cased mnemonic keys of earlier items. An item that has no mnemonic neither
    // takes a key nor gets one.
    QSet<QChar> Taken;
    for (QAction *A : Menu->actions()) {
        QString Text = A->text();
        const qsizetype At = MnemonicAt(Text);
        if (At < 0)
            continue;
        // The first item with a given key keeps it.
        if (const QChar Key = Text[At + 1].toLower(); !Taken.contains(Key)) {
            Taken.insert(Key);
            continue;
        }
        // Drops the clashing "&", then marks the first free letter or digit, passing over each
        // "&&" pair. "&Add" then "&Apply" gives "A&pply". When no character is free, the item ends
        // up with no mnemonic.
        Text.remove(At, 1);
        for (qsizetype I = 0; I < Text.size(); ++I) {
            if (Text[I] == u'&') {
                ++I;
            } else if (Text[I].isLetterOrNumber() && !Taken.contains(Text[I].toLower())) {
                Taken.insert(Text[I].toLower());
                Text.insert(I, QChar(u'&'));
                break;
            }
        }
        A->setText(Text);
    }
}

} // namespace

// Values decides how many entries there are. A Groups list that is shorter gives an empty group,
// and Items is read with value(i) so a shorter Items list is never indexed past its end.
void FillDropDownList(TDropDownList &List, const TRowWord &W) {
    List.ClearAll();
    for (qsizetype i = 0; i < W.Values.size(); ++i)
        List.AddItem(i < W.Groups.size() ? W.Groups[i] : QString(), W.Values[i], W.Items.value(i));
}

// Menus

void TYQueryPanel::BuildMenus() {
    // Separators 31, 33 and 34 carry numbers that no item uses, so MenuItemByTag never mistakes
    // them for an item.
    FMainPopup = new QMenu(this);
    AddItem(FMainPopup, tagMainAddCond);
    AddItem(FMainPopup, tagMainAddBracket);
    FMainCondMenu = AddCondMenu(FMainPopup);

    FRowPopup = new QMenu(this);
    AddItem(FRowPopup, tagAddCond);
    AddItem(FRowPopup, tagAddBracket);
    AddSeparator(FRowPopup, 31);
    AddItem(FRowPopup, tagAddCondInside);
    AddItem(FRowPopup, tagAddBracketInside);
    AddSeparator(FRowPopup, tagSepInside);
    FRowCondMenu = AddCondMenu(FRowPopup);
    AddSeparator(FRowPopup, 33);
    AddItem(FRowPopup, tagDelRow);
    AddSeparator(FRowPopup, 34);
    AddItem(FRowPopup, tagEnableDisable);
    // Only plain items are connected here. Separators and the submenu's own action are skipped,
    // and the predefined-condition items are connected as FillCustomConditions creates them.
    for (QMenu *Menu : {FMainPopup, FRowPopup})
        for (QAction *A : Menu->actions())
            if (!A->isSeparator() && !A->menu())
                connect(A, &QAction::triggered, this,
                        [this, A] { Guarded([&] { MenuItemClick(A); }); });
    // The items that work inside the current row show only for a bracket other than the root.
    // The predefined conditions are the model's of the moment.
    connect(FMainPopup, &QMenu::aboutToShow, this, [this] { FillCustomConditions(FMainCondMenu); });
    // Runs on every opening, so the visibility follows whichever row is current at that moment.
    connect(FRowPopup, &QMenu::aboutToShow, this, [this] {
        FillCustomConditions(FRowCondMenu);
        const TFilterRow *Row = CurrentRow();
        const bool Inside = Row && Row->RowType() == frtBracket && !Row->IsRoot();
        for (const int Tag : {tagAddCondInside, tagAddBracketInside, tagSepInside})
            MenuItemByTag(FRowPopup, Tag)->setVisible(Inside);
    });

    FValuePopup = new QMenu(this);
    // The group makes the constant and parameter items exclusive, so checking one unchecks the
    // other.
    auto *Group = new QActionGroup(FValuePopup);
    for (const int Tag : {tagConstant, tagParameter}) {
        QAction *A = AddItem(FValuePopup, Tag);
        A->setCheckable(true);
        Group->addAction(A);
        connect(A, &QAction::triggered, this, [this, A] { Guarded([&] { ValueItemClick(A); }); });
    }
    MenuItemByTag(FValuePopup, tagConstant)->setChecked(true);
    connect(FValuePopup, &QMenu::aboutToShow, this, [this] {
        auto *Cond = dynamic_cast<TFilterCond *>(CurrentRow());
        const int N = Cond ? Cond->CurrentControlIndex() : 0;
        // Control 5 reads the second value and any other control the first. The parameter item is
        // checked only while control 3 or 5 is current and that value is a parameter.
        const int Index = N == 5 ? 2 : 1;
        const bool Param = Cond && (N == 3 || N == 5) && Cond->GetValueIsParam(Index);
        MenuItemByTag(FValuePopup, Param ? tagParameter : tagConstant)->setChecked(true);
        // A list is never one parameter.
        MenuItemByTag(FValuePopup, tagParameter)
            ->setEnabled(!Cond || Cond->GetValueKind(Index) != vkList);
    });
}

// Returns the first action of Menu whose data equals Tag, or nullptr. The callers that dereference
// the result ask only for tags they added themselves.
QAction *TYQueryPanel::MenuItemByTag(const QMenu *Menu, int Tag) {
    for (QAction *A : Menu->actions())
        if (A->data().toInt() == Tag)
            return A;
    return nullptr;
}

void TYQueryPanel::UpdateMenus() {
    // Composed joins two titles as "First (Second)", for instance "Add condition (after current)".
    const auto Title = [this](const char *Name) { return GetTitle(QLatin1String(Name)); };
    const auto Composed = [&](const char *First, const char *Second) {
        return Title(First) + QStringLiteral(" (") + Title(Second) + u')';
    };
    const std::pair<int, QString> Captions[] = {
        {tagAddCond, Composed("ttlAddCond", "ttlAfterCurrent")},
        {tagAddBracket, Composed("ttlAddBracket", "ttlAfterCurrent")},
        {tagAddCondInside, Composed("ttlAddCond", "ttlInsideCurrent")},
        {tagAddBracketInside, Composed("ttlAddBracket", "ttlInsideCurrent")},
        {tagCustomCond, Title("ttlCustomCond")},
        {tagMainAddCond, Title("ttlAddCond")},
        {tagMainAddBracket, Title("ttlAddBracket")},
        {tagDelRow, Title("ttlDelRow")},
        {tagEnableDisable, Title("ttlEnableDisable")}};
    // Every caption is tried in both menus. A tag that a menu lacks, such as tagAddCond in the
    // main menu, gives nullptr and is skipped.
    for (QMenu *Menu : {FMainPopup, FRowPopup})
        for (const auto &[Tag, Caption] : Captions)
            if (QAction *A = MenuItemByTag(Menu, Tag))
                A->setText(Caption);
    // Runs after all captions are set, because mnemonics can clash only once the texts are known.
    for (const QMenu *Menu : {FMainPopup, FRowPopup})
        MakeMnemonicsUnique(Menu);
    MenuItemByTag(FValuePopup, tagConstant)->setText(Title("ttlConstant"));
    // Hidden rather than deleted, so it comes back with the option.
    QAction *Param = MenuItemByTag(FValuePopup, tagParameter);
    Param->setText(Title("ttlParameter"));
    Param->setVisible(Appearance()->Options().Contains(aoAllowParams));
    FillCustomConditions(FMainCondMenu);
    FillCustomConditions(FRowCondMenu);
}

void TYQueryPanel::FillCustomConditions(QMenu *Menu) {
    // clear deletes the actions that the menu owns, and their connections go with them, so
    // refilling never stacks up duplicate handlers.
    Menu->clear();
    const TDSConditionList *Conds = DbStruct() ? DbStruct()->Conditions() : nullptr;
    const int Count = Conds ? Conds->Count() : 0;
    Menu->menuAction()->setVisible(Count > 0);
    for (int i = 0; i < Count; ++i) {
        // Only the number is a mnemonic: every "&" of the caption shows as written.
        QString Caption = Conds->Items(i)->Caption();
        // A caption such as "R&D" becomes "R&&D", so "&3. R&&D" shows "3. R&D" with 3 as its
        // mnemonic.
        Caption.replace(u'&', QStringLiteral("&&"));
        // The tag is the condition's index in the model's list, which CustomCondClick reads back.
        QAction *A = AddItem(Menu, i);
        A->setText(QStringLiteral("&%1. %2").arg(i + 1).arg(Caption));
        connect(A, &QAction::triggered, this, [this, A] { Guarded([&] { CustomCondClick(A); }); });
    }
    // From the tenth item on, the mnemonic clashes: "&10. X" meets "&1." and becomes "1&0. X".
    MakeMnemonicsUnique(Menu);
}

void TYQueryPanel::PopupBelow(QMenu *Menu, const QRect &Anchor) {
    // Anchor is in canvas coordinates. Right to left, the menu's right edge lines up with the
    // anchor's; QRect::right() is left + width - 1, hence the +1. Bottom() + 1 puts the menu just
    // below the anchor.
    const int X = RightToLeft() ? Anchor.right() + 1 - Menu->sizeHint().width() : Anchor.left();
    Menu->popup(FCanvas->mapToGlobal(QPoint(X, Anchor.bottom() + 1)));
}

void TYQueryPanel::MainButtonClick(TYRndBtn *Sender) {
    if (!DbStruct())
        return;
    // No menu opens without a model, or when no field of the model offers an operator. The loop
    // stops at the first field that does.
    const TDSFieldList &Fields = *DbStruct()->Fields();
    bool AnyOperator = false;
    for (int i = 0; i < Fields.Count() && !AnyOperator; ++i)
        AnyOperator = Fields.Items(i)->OperatCount() > 0;
    if (!AnyOperator)
        return;
    // A sender that is not a TFilterBtn leaves the current row as it is.
    if (auto *Btn = qobject_cast<TFilterBtn *>(Sender))
        SetCurrentRow(Btn->FltrRow());
    PopupBelow(FMainPopup, CanvasRect(Sender));
}

void TYQueryPanel::RowButtonClick(TYRndBtn *Sender) {
    if (auto *Btn = qobject_cast<TFilterBtn *>(Sender))
        SetCurrentRow(Btn->FltrRow());
    PopupBelow(FRowPopup, CanvasRect(Sender));
}

void TYQueryPanel::DeleteCurrentRow() {
    TFilterRow *Row = CurrentRow();
    // The root is never deleted.
    if (!Row || Row->IsRoot())
        return;
    DeleteRow(Row);
    // A root left empty and disabled is enabled again.
    if (Root() && Root()->RowCount() == 0 && !Root()->Enabled())
        Root()->SetEnabled(true);
}

void TYQueryPanel::MenuItemClick(QAction *Sender) {
    if (!Root())
        return;
    TFilterRow *Row = CurrentRow();
    // Holding is the bracket that holds the current row, or the root when there is no current row
    // or the root is current. The "after current" items add their row there.
    TFilterBracket *Holding = !Row || Row->IsRoot() ? Root() : Row->ParentBracket();
    switch (Sender->data().toInt()) {
    case tagAddCond:
    case tagMainAddCond:
        AddCondition(Holding);
        break;
    case tagAddCondInside:
        AddCondition(GetCurrentBracket());
        break;
    case tagAddBracket:
    case tagMainAddBracket:
        AddBracket(Holding);
        break;
    case tagAddBracketInside:
        // Adds the bracket inside the current row only when that row is a bracket; otherwise the
        // item does nothing.
        if (Row && Row->RowType() == frtBracket)
            AddBracket(static_cast<TFilterBracket *>(Row));
        break;
    case tagDelRow:
        DeleteCurrentRow();
        break;
    case tagEnableDisable:
        if (Row)
            Row->SetEnabled(!Row->Enabled());
        break;
    default:
        break;
    }
    FocusPanel();
}

void TYQueryPanel::CustomCondClick(QAction *Sender) {
    const TDSConditionList *Conds = DbStruct() ? DbStruct()->Conditions() : nullptr;
    const int Index = Sender->data().toInt();
    // An index outside the model's list of the moment adds nothing.
    if (Root() && Conds && Index >= 0 && Index < Conds->Count())
        AddCustomCondition(GetCurrentBracket(), Conds->Items(Index));
    FocusPanel();
}

void TYQueryPanel::ValueItemClick(QAction *Sender) {
    auto *Cond = dynamic_cast<TFilterCond *>(CurrentRow());
    if (!Cond)
        return;
    // Alive lets the code tell whether the row still exists after FocusPanel and QueryChanged have
    // run; once it is gone, Cond is not touched again.
    const auto Alive = Cond->Liveness();
    // Control 3 sets the first value and any other control sets the second.
    Cond->SetValueIsParam(Cond->CurrentControlIndex() == 3 ? 1 : 2,
                          Sender->data().toInt() == tagParameter);
    FocusPanel();
    QueryChanged();
    if (Alive.expired())
        return;
    Cond->PlaceRow();
    Cond->Repaint();
}

void TYQueryPanel::ValueMenuPopup(const QPoint &Pos) {
    // Without the parameters option, no value menu opens at all.
    if (Appearance()->Options().Contains(aoAllowParams))
        FValuePopup->popup(Pos);
}

void TYQueryPanel::RefreshPanel() {
    // The captions are set again afterwards, because the titles may have changed.
    TQueryPanelCore::RefreshPanel();
    UpdateMenus();
}

// The add-row label

void TYQueryPanel::CreateAddRowLabel() {
    // The old label is hidden at once and deleted once control returns to the event loop, so a
    // rebuild started from the label's own handler does not destroy it while that handler runs.
    if (FAddRowLabel) {
        FAddRowLabel->hide();
        FAddRowLabel->deleteLater();
    }
    if (Appearance()->Options().Contains(aoFieldsMenuOnAdd)) {
        // With the fields-menu option, the label is a drop-down of fields, and choosing one adds a
        // row for that field.
        auto *List = new TDropDownPopup(FCanvas);
        List->SetMaxItemCount(MaxPopupItemCount());
        // Filled for the bracket that will receive the row, so its kind decides the fields.
        List->SetBeforeDropDown([this, List](TObject *) {
            TFilterRow *Row = CurrentRow();
            TRowWord Fields;
            FillFieldsList((!Row || Row->IsRoot() ? Root() : Row->ParentBracket())->KindForNewRow(),
                           Fields);
            FillDropDownList(*List, Fields);
        });
        List->SetAfterDropUp([this, List](TObject *, bool Accepted) {
            // A cancelled drop-down, or an ID that matches no field, adds nothing.
            if (Accepted)
                if (TDSField *Field = FieldByID(List->Value()))
                    ProcessAddRowClick(Field);
        });
        FAddRowLabel = List;
    } else {
        // Without the option, a click adds a row and the context menu opens the main menu. The
        // label is a child of the canvas, so its geometry is already in the canvas coordinates
        // that PopupBelow expects.
        FAddRowLabel = new TWordLabel(FCanvas);
        FAddRowLabel->SetOnClick([this](TObject *) {
            ProcessAddRowClick();
            FocusPanel();
        });
        FAddRowLabel->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(FAddRowLabel, &QWidget::customContextMenuRequested, this, [this] {
            Guarded([this] {
                PopupBelow(FMainPopup, FAddRowLabel->geometry());
                FocusPanel();
            });
        });
    }
    FAddRowLabel->setCursor(Qt::PointingHandCursor);
    // Stays hidden until the panel places it.
    FAddRowLabel->hide();
}

// Keyboard

bool TYQueryPanel::HandlesKey(const QKeyEvent *Event) const {
    // event and keyPressEvent both ask this, so the keys the panel keeps from shortcuts are
    // exactly the keys it acts on.
    if (!Active() || !Appearance()->Options().Contains(aoAllowKeyboard))
        return false;
    switch (Event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Insert:
    case Qt::Key_Delete:
        return true;
    default:
        return false;
    }
}

bool TYQueryPanel::event(QEvent *Event) {
    // A dialog around the panel does not act on the keys the panel takes.
    if (Event->type() == QEvent::ShortcutOverride && HandlesKey(static_cast<QKeyEvent *>(Event))) {
        // Accepting ShortcutOverride has Qt deliver the key as a key press instead of firing a
        // shortcut.
        Event->accept();
        return true;
    }
    // The current word's frame shows only while the panel has the focus.
    if ((Event->type() == QEvent::FocusIn || Event->type() == QEvent::FocusOut) && CurrentRow())
        CurrentRow()->Repaint();
    return TComponentT<QScrollArea>::event(Event);
}

void TYQueryPanel::keyPressEvent(QKeyEvent *Event) {
    if (!HandlesKey(Event)) {
        // Not the scroll area's handling: arrows never scroll the panel.
        QWidget::keyPressEvent(Event);
        return;
    }
    Event->accept();
    const int Key = Event->key();
    // The keypad modifier is removed, so keypad arrows and Enter count as plain keys.
    const Qt::KeyboardModifiers Mods = Event->modifiers() & ~Qt::KeypadModifier;
    const bool Plain = Mods == Qt::NoModifier;
    const bool Ctrl = Mods.testFlag(Qt::ControlModifier);
    TFilterRow *Row = CurrentRow();
    // Insert works without a current row; every other key needs a current row that is visible.
    if (Key != Qt::Key_Insert && (!Row || !Row->Visible()))
        return;
    Guarded([&] {
        switch (Key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Only a word on screen drops down (a hidden "and"/"or" word does not).
            if (const TRowWord *W = Row->CurrentControl();
                Plain && W && Row->View() && (W != Row->Word(wdLogOp) || W->Shown))
                Row->View()->DropDown(TFilterRow::SlotOfControl(Row->CurrentControlIndex()));
            break;
        case Qt::Key_Left:
        case Qt::Key_Right:
            if (Plain) {
                SetShowFrame(true);
                // The row repaints only when the current control actually moved.
                if (Row->CurrentControl() &&
                    (Key == Qt::Key_Left ? Row->PrevCurControl() : Row->NextCurControl()))
                    Row->Repaint();
            } else if (Ctrl) {
                Key == Qt::Key_Left ? MoveCurRowLeft() : MoveCurRowRight();
            }
            break;
        case Qt::Key_Up:
        case Qt::Key_Down:
            if (Plain)
                Key == Qt::Key_Up ? DecCurRow() : IncCurRow();
            else if (Ctrl)
                Key == Qt::Key_Up ? MoveCurRowUp() : MoveCurRowDown();
            break;
        case Qt::Key_Insert:
            // Alt+Insert opens a menu. Insert with any other modifiers, Ctrl or Shift included,
            // adds a condition just after the current row in the current bracket.
            if (Mods.testFlag(Qt::AltModifier)) {
                if (Row && Row->View()) {
                    // Below the row's first control: its button, else its first word.
                    QRect First = Row->View()->WordRect(0);
                    // A row whose first word rectangle is empty anchors the menu to its field word
                    // instead.
                    if (First.isEmpty())
                        First = Row->View()->WordRect(wdField);
                    PopupBelow(Row->IsRoot() ? FMainPopup : FRowPopup, First);
                }
            } else if (Root()) {
                // Without a current row the condition goes to the end of the root.
                if (Row)
                    AddConditionNum(GetCurrentBracket(), Row->RowNum() + 1);
                else
                    AddCondition(Root());
            }
            break;
        case Qt::Key_Delete:
            // Only Ctrl+Delete deletes. A plain Delete is taken from the dialog and does nothing.
            if (Ctrl)
                DeleteCurrentRow();
            break;
        default:
            break;
        }
    });
}

// Canvas: mouse and painting

bool TYQueryPanel::eventFilter(QObject *Watched, QEvent *Event) {
    // The current row is painted before the event goes on, so the canvas's child controls draw
    // over it. Every event is still passed to the base filter.
    if (Watched == FCanvas) {
        switch (Event->type()) {
        case QEvent::Paint:
            Guarded([this] { PaintCurrentRow(); });
            break;
        case QEvent::MouseButtonPress:
            Guarded([this] { CloseEdits(true); });
            break;
        case QEvent::MouseButtonRelease:
            Guarded([this] {
                FocusPanel();
                SetShowFrame(true);
                if (CurrentRow())
                    CurrentRow()->Repaint();
            });
            break;
        default:
            break;
        }
    }
    return TComponentT<QScrollArea>::eventFilter(Watched, Event);
}

// Drawn under the rows' controls: the current row's background, and a frame two pixels
// outside its current word unless a word is dropped down.
void TYQueryPanel::PaintCurrentRow() {
    TFilterRow *Row = CurrentRow();
    // Nothing is drawn unless the panel is active, keyboard use is allowed and the current row is
    // visible and has a view.
    if (!Active() || !Row || !Row->Visible() || !Row->View() ||
        !Appearance()->Options().Contains(aoAllowKeyboard))
        return;
    QPainter P(FCanvas);
    P.fillRect(Row->RowRect(), ColorToQColor(Appearance()->ActiveRowColor(), palette()));
    // Without the frame flag, focus or a current control, only the background is drawn.
    if (!ShowFrame() || !hasFocus() || !Row->CurrentControl())
        return;
    const QRect Word = Row->View()->WordRect(TFilterRow::SlotOfControl(Row->CurrentControlIndex()));
    // A word with no rectangle gets no frame.
    if (Word.isEmpty())
        return;
    P.setPen(ColorToQColor(Appearance()->ControlBorderColor(), palette()));
    P.setBrush(Qt::NoBrush);
    // drawRect's outline is one pixel wider and taller than the rectangle.
    P.drawRect(Word.adjusted(-2, -2, 1, 1));
}

} // namespace zv

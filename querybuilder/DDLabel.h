#pragma once

// The clickable words of the query panel: the plain word, the drop-down word with its
// in-place editors (text, mask, date or time), and the drop-down lists (popup menu, floating
// list box, check list).
//
// Protocol: a click drops a word down (DropDown opens its editor, menu or list, or asks the
// application for a value); closing drops it up (DropUp accepts or discards the input) and
// reports through AfterDropUp, once per close. Handlers run in the word's calls; an exception
// from a handler or from checking the input passes to the caller, and at a Qt entry point
// (click, key, focus loss) to the application exception handler. A handler may free the word:
// with deleteLater(), since the word may be inside its own event.
#include "DDLabel_input.h"
#include "DDLabel_items.h"

#include "platform/component.h"
#include "platform/imagelist.h"

#include <QFont>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

class QDateTimeEdit;
class QEventLoop;

namespace zv {

class TSilentEdit;

using TBeforeDropUpEvent = std::function<void(TObject *Sender, QString &Value, bool &Accept)>;
using TAfterDropUpEvent = std::function<void(TObject *Sender, bool Accepted)>;
using TAltClickEvent = std::function<void(TObject *Sender)>;
using TGetGroupImageIndexEvent = std::function<void(const QString &AGroupName, int &AImageIndex)>;
using TGetItemImageIndexEvent =
    std::function<void(const QString &AGroupName, const QString &AItemName, int &AImageIndex)>;
using TChangeValueEvent = std::function<void(TObject *Sender, QString &Value)>;

// What a word without value shows.
inline QString EmptyCaption() {
    return QStringLiteral("_____");
}

// A word: its text drawn as plain text ("&" shows, it never marks an accelerator) over the
// parent's background, in the palette's WindowText colour; exactly as wide as the text (0 when
// empty) and one line high. It takes no focus.
class ZV_EXPORT TWordLabel : public TComponentT<QWidget> {
    Q_OBJECT

public:
    explicit TWordLabel(QWidget *AParent = nullptr);
    ~TWordLabel() override;

    const QString &Text() const { return FText; }
    void SetText(const QString &Value);

    // A left click released over the word.
    const TNotifyEvent &OnClick() const { return FOnClick; }
    void SetOnClick(TNotifyEvent Value) { FOnClick = std::move(Value); }
    const TNotifyEvent &OnDblClick() const { return FOnDblClick; }
    void SetOnDblClick(TNotifyEvent Value) { FOnDblClick = std::move(Value); }

    QSize sizeHint() const override;

protected:
    // Fires OnClick.
    virtual void Click(Qt::KeyboardModifiers Modifiers);

    void paintEvent(QPaintEvent *Event) override;
    void changeEvent(QEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void mouseDoubleClickEvent(QMouseEvent *Event) override;

private:
    void AdjustBounds();

    QString FText;
    QSize FSizeHint;
    bool FPressed = false;
    TNotifyEvent FOnClick;
    TNotifyEvent FOnDblClick;
};

// A word that shows a value and drops down to change it. This class has no editor of its own:
// dropping down asks OnCustomDropDown for the value and drops up at once.
//
// The control that edits the value (editor, menu, list) is made at the first drop-down and
// again when the word has moved to another parent since; the word owns it wherever it stands.
class ZV_EXPORT TDropDownLabel : public TWordLabel {
    Q_OBJECT

public:
    explicit TDropDownLabel(QWidget *AParent = nullptr);
    ~TDropDownLabel() override;

    // Writing the empty text shows "_____"; any other text shows and reads back as written.
    QString Caption() const { return Text(); }
    void SetCaption(const QString &Value);
    const QString &Value() const { return FValue; }
    void SetValue(const QString &AValue);
    // Draws a one-pixel navy frame around the word.
    bool Focused() const { return FFocused; }
    void SetFocused(bool Value);
    // A fixed word does not drop down.
    bool Fixed() const { return FFixed; }
    void SetFixed(bool Value) { FFixed = Value; }
    bool Dropped() const { return FDropped; }
    TImageList *Images() const { return FImages; }
    void SetImages(TImageList *Value) { FImages = Value; }
    // The reading direction, handed on to the editor or list.
    Qt::LayoutDirection BiDiMode() const { return FBiDiMode; }
    void SetBiDiMode(Qt::LayoutDirection Value);
    bool EditMode() const { return IsEditMode(); }
    void SetEditMode(bool Value);

    void DropDown();
    // Runs the whole sequence even on a word that is not dropped.
    void DropUp(bool Accept);
    // DropUp, only in edit mode.
    void CloseEdit(bool Accept);

    // Index := -1, then the event when assigned.
    void DoGetGroupImageIndex(const QString &GroupName, int &Index);
    void DoGetItemImageIndex(const QString &GroupName, const QString &ItemName, int &Index);

    const TNotifyEvent &BeforeDropDown() const { return FBeforeDropDown; }
    void SetBeforeDropDown(TNotifyEvent Value) { FBeforeDropDown = std::move(Value); }
    const TNotifyEvent &AfterDropDown() const { return FAfterDropDown; }
    void SetAfterDropDown(TNotifyEvent Value) { FAfterDropDown = std::move(Value); }
    // May clear Accept; what it writes into Value is not used.
    const TBeforeDropUpEvent &BeforeDropUp() const { return FBeforeDropUp; }
    void SetBeforeDropUp(TBeforeDropUpEvent Value) { FBeforeDropUp = std::move(Value); }
    const TAfterDropUpEvent &AfterDropUp() const { return FAfterDropUp; }
    void SetAfterDropUp(TAfterDropUpEvent Value) { FAfterDropUp = std::move(Value); }
    // Receives the value to change; a non-empty result becomes the value when Accept stays.
    const TBeforeDropUpEvent &OnCustomDropDown() const { return FOnCustomDropDown; }
    void SetOnCustomDropDown(TBeforeDropUpEvent Value) { FOnCustomDropDown = std::move(Value); }
    // A click with Ctrl held: no drop-down.
    const TAltClickEvent &OnAltClick() const { return FOnAltClick; }
    void SetOnAltClick(TAltClickEvent Value) { FOnAltClick = std::move(Value); }
    const TNotifyEvent &OnRightClick() const { return FOnRightClick; }
    void SetOnRightClick(TNotifyEvent Value) { FOnRightClick = std::move(Value); }
    const TGetGroupImageIndexEvent &OnGetGroupImageIndex() const { return FOnGetGroupImageIndex; }
    void SetOnGetGroupImageIndex(TGetGroupImageIndexEvent Value) {
        FOnGetGroupImageIndex = std::move(Value);
    }
    const TGetItemImageIndexEvent &OnGetItemImageIndex() const { return FOnGetItemImageIndex; }
    void SetOnGetItemImageIndex(TGetItemImageIndexEvent Value) {
        FOnGetItemImageIndex = std::move(Value);
    }

protected:
    // Makes the control for the word's current place, replacing one made before.
    virtual void CreateControl() {}
    // Whether the control made before still serves the word's current place.
    virtual bool ControlValid() const { return true; }
    // Opens the control (here: the custom drop-down).
    virtual void ShowControl();
    virtual void HideControl() {}
    // Takes the control's input as the new value (here: the custom value unless empty).
    virtual void AcceptInput();
    // Runs when Value changed (here: the caption shows it).
    virtual void ValueChanged();
    virtual bool IsEditMode() const { return false; }
    virtual void BiDiModeChanged() {}
    virtual void DoBeforeDropUp(bool &Accept);
    virtual void DoAfterDropUp(bool Accepted);
    virtual void DoRightClick();

    void EnsureControl();
    // Hides a control the word made and frees it once control is back in the event loop, so
    // it may be inside one of its own events.
    static void DisposeControl(QWidget *Control);

    void Click(Qt::KeyboardModifiers Modifiers) override;
    void paintEvent(QPaintEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;

    QString FValue;
    QString FCustomValue;

private:
    bool FFocused = false;
    bool FFixed = false;
    bool FDropped = false;
    bool FDroppingUp = false; // absorbs the focus loss that hiding the editor sends
    QPointer<TImageList> FImages;
    Qt::LayoutDirection FBiDiMode = Qt::LeftToRight;
    TNotifyEvent FBeforeDropDown;
    TNotifyEvent FAfterDropDown;
    TBeforeDropUpEvent FBeforeDropUp;
    TAfterDropUpEvent FAfterDropUp;
    TBeforeDropUpEvent FOnCustomDropDown;
    TAltClickEvent FOnAltClick;
    TNotifyEvent FOnRightClick;
    TGetGroupImageIndexEvent FOnGetGroupImageIndex;
    TGetItemImageIndexEvent FOnGetItemImageIndex;
};

// A word edited in place: the word hides and an editor of its width-to-text takes its place on
// the word's parent. Enter accepts, Escape discards, focus moving to another widget accepts
// (the focus a menu or another window takes does not close it). Numeric value types filter
// the keys and check the whole text on accepting; their value is locale-free, the editor and
// the caption show it as the user's locale writes numbers.
class ZV_EXPORT TDropDownCustomEdit : public TDropDownLabel {
    Q_OBJECT

public:
    explicit TDropDownCustomEdit(QWidget *AParent = nullptr);
    ~TDropDownCustomEdit() override;

    TValueType ValueType() const { return FValueType; }
    void SetValueType(TValueType Value) { FValueType = Value; }
    // The accepted value in upper (or else lower) case of the user's locale.
    bool AutoUpperCase() const { return FOptions & 1; }
    void SetAutoUpperCase(bool Value) { SetOption(1, Value); }
    bool AutoLowerCase() const { return FOptions & 2; }
    void SetAutoLowerCase(bool Value) { SetOption(2, Value); }
    // A numeric value may be a list of several numbers (true at creation), else one number.
    bool ListValue() const { return !(FOptions & 4); }
    void SetListValue(bool Value) { SetOption(4, !Value); }
    // A double click in the editor: receives the editor's text and may change it.
    const TChangeValueEvent &OnEditDblClick() const { return FOnEditDblClick; }
    void SetOnEditDblClick(TChangeValueEvent Value) { FOnEditDblClick = std::move(Value); }

    // The editor; nullptr before the first drop-down.
    QWidget *EditControl() const { return FEditor; }

protected:
    virtual void EditExit(Qt::FocusReason Reason);
    virtual void EditDblClick();
    virtual void AdjustSizes();
    // Over the word (right to left: ending at its right edge), centred on it vertically.
    virtual void AdjustPosition();
    // Fills and shows the editor.
    virtual void ShowEditControl() = 0;
    virtual QString GetEditText() const = 0;
    virtual void SetEditText(const QString &Value) = 0;

    void AdjustPlacement();
    // Takes Editor as the editor, freeing the one before, and watches its keys and focus and,
    // with WatchDblClick, its double clicks.
    void SetEditor(QWidget *Editor, bool WatchDblClick);
    // A new edit box on the word's parent, growing with its text, taken as the editor.
    TSilentEdit *MakeLineEdit();
    // The value of the user's Text in the locale-free form; raises EConvertError unless Text
    // suits a numeric value type (and ListValue).
    QString ValueOfText(const QString &Text) const;
    // The value as the user reads and types it.
    QString UserText() const;

    bool ControlValid() const override;
    void ShowControl() override;
    void HideControl() override;
    void ValueChanged() override;
    bool IsEditMode() const override;
    void BiDiModeChanged() override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    // True when the key is handled here and goes no further.
    bool EditKeyPress(const QKeyEvent *Event);
    void SetOption(int Bit, bool On) { FOptions = On ? FOptions | Bit : FOptions & ~Bit; }

    QPointer<QWidget> FEditor;
    bool FWatchDblClick = false;
    TValueType FValueType = vtString;
    int FOptions = 0;
    TChangeValueEvent FOnEditDblClick;
};

// A one-line edit box that keeps Enter to itself (so no default button answers it), framed by
// a single line.
class ZV_EXPORT TSilentEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TSilentEdit(QWidget *Parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *Event) override;
    void paintEvent(QPaintEvent *Event) override;
};

class ZV_EXPORT TDropDownEdit : public TDropDownCustomEdit {
    Q_OBJECT

public:
    using TDropDownCustomEdit::TDropDownCustomEdit;

    // 0: no limit.
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int Value);
    QLineEdit *Edit() const;

protected:
    void CreateControl() override;
    void ShowEditControl() override;
    void AcceptInput() override;
    QString GetEditText() const override;
    void SetEditText(const QString &Value) override;

private:
    int FMaxLength = 0;
};

// Edits through an edit mask (see TranslateEditMask). The value is the plain or, with
// UseFormattedValue, the formatted text; the caption is always the formatted text.
class ZV_EXPORT TDropDownMaskEdit : public TDropDownCustomEdit {
    Q_OBJECT

public:
    using TDropDownCustomEdit::TDropDownCustomEdit;

    const QString &EditMask() const { return FEditMask; }
    void SetEditMask(const QString &Value) { FEditMask = Value; }
    bool UseFormattedValue() const { return FUseFormattedValue; }
    void SetUseFormattedValue(bool Value) { FUseFormattedValue = Value; }
    QLineEdit *Edit() const;

protected:
    void CreateControl() override;
    void ShowEditControl() override;
    // Raises EMaskError for input the mask does not accept; the word stays dropped.
    void AcceptInput() override;
    QString GetEditText() const override;
    void SetEditText(const QString &Value) override;

private:
    QString FEditMask;
    bool FUseFormattedValue = false;
    TEditMask FMask; // the translation of FEditMask at the last drop-down
};

// Edits a date or a time. The value is a date-time serial number in the user's number format
// (the date alone or the time of day alone); the caption is the user's short date or time.
class ZV_EXPORT TDropDownDateTimeEdit : public TDropDownCustomEdit {
    Q_OBJECT

public:
    explicit TDropDownDateTimeEdit(QWidget *AParent = nullptr);

    TDateTimeEditKind Kind() const { return FKind; }
    void SetKind(TDateTimeEditKind Value);
    QDateTimeEdit *Picker() const;

protected:
    void CreateControl() override;
    // An empty value shows today or now; a value that is no serial number raises.
    void ShowEditControl() override;
    void AcceptInput() override;
    void AdjustSizes() override;
    QString GetEditText() const override;
    // A serial number, or a date or time in the editor's format.
    void SetEditText(const QString &Value) override;

private:
    void ApplyKind();
    double CurrentValue() const;

    TDateTimeEditKind FKind = ekTime;
};

// A word whose value is chosen from items, each with a caption, a value and a group.
// Dropping down without a form of its own runs the custom drop-down.
class ZV_EXPORT TDropDownList : public TDropDownLabel {
    Q_OBJECT

public:
    explicit TDropDownList(QWidget *AParent = nullptr);
    ~TDropDownList() override;

    const QStringList &Items() const { return FItems; }
    void SetItems(const QStringList &Value) { FItems = Value; }
    const QStringList &Values() const { return FValues; }
    void SetValues(const QStringList &Value) { FValues = Value; }
    const TItemGroupList &Groups() const { return FGroups; }
    // -1: no item. Raises EDDLabelError "Index out of bounds" for another index outside the
    // values, changing nothing.
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int Index);
    // List boxes show the items sorted by caption.
    bool SortList() const { return FSortList; }
    void SetSortList(bool Value) { FSortList = Value; }

    // The item joins the group named GroupName (ignoring case), or a new group of that name.
    void AddItem(const QString &GroupName, const QString &ValueName, const QString &ItemName);
    void AddItems(const QString &GroupName, const QStringList &AValues, const QStringList &AItems);
    // Forgets the items and the choice; value and caption stay.
    void ClearAll();

protected:
    // Items set through Items and Values form one unnamed group.
    void MakeDefaultGroup();
    // The caption of an item; raises EListError beyond the captions.
    const QString &ItemCaption(int Index) const;

    void ShowControl() override;
    void ValueChanged() override;

    QStringList FItems;
    QStringList FValues;
    TItemGroupList FGroups;
    int FItemIndex = -1;

private:
    bool FSortList = false;
    TItemGroup *FLastGroup = nullptr; // where the last AddItem went: items come in runs
};

// The column break that an item of a menu carries: the item begins a new column, with a line
// before it for mbBarBreak.
ZV_EXPORT TMenuBreak MenuBreak(const QAction *Item);
ZV_EXPORT void SetMenuBreak(QAction *Item, TMenuBreak Value);

// The popup menu of the drop-down words, in the shared menu font. Fitted to the screen, every
// level of items is broken into columns that fit its height (PopupSplitType); otherwise the
// breaks its items carry stand. A menu with breaks shows as a TYColumnPopup, since QMenu
// has no column breaks; one without shows as itself.
class ZV_EXPORT TYPopupMenu : public QMenu {
    Q_OBJECT

public:
    explicit TYPopupMenu(QWidget *Parent = nullptr);

    // The break that fitting gives the first item of each new column.
    TMenuBreak BreakType() const { return FBreakType; }
    void SetBreakType(TMenuBreak Value) { FBreakType = Value; }
    TYPopupSplitType PopupSplitType() const { return FPopupSplitType; }
    void SetPopupSplitType(TYPopupSplitType Value) { FPopupSplitType = Value; }
    bool FitToScreen() const { return FFitToScreen; }
    void SetFitToScreen(bool Value) { FFitToScreen = Value; }

    // Shows the menu at the screen point until it closes: the chosen action, or nullptr.
    QAction *Popup(const QPoint &Pos);
    // Closes what Popup shows, the menu or its column popup.
    void ClosePopup();

private:
    // Breaks every level of Menu into columns of PerColumn items.
    void FitLevel(QMenu *Menu, int PerColumn);

    TMenuBreak FBreakType = mbBarBreak;
    TYPopupSplitType FPopupSplitType = pstBalanced;
    bool FFitToScreen = true;
    QPointer<QWidget> FColumns; // the column popup while it is shown
};

// A menu's items in columns, as their breaks ask, a submenu opening as another column popup
// beside its item. The mouse and the keys work as in a menu: a release on an item or Enter
// chooses it, arrows move (left and right between columns and into and out of submenus),
// Escape or a press outside closes.
class ZV_EXPORT TYColumnPopup : public QWidget {
    Q_OBJECT

public:
    // Shows the items of Menu; a submenu's popup is a child of its parent's.
    explicit TYColumnPopup(QMenu *Menu, TYColumnPopup *ParentPopup = nullptr);

    QMenu *Menu() const { return FMenu; }
    int ColumnCount() const { return FColumnCount; }
    // Where the item stands in the popup; empty when the popup does not show it.
    QRect ActionRect(const QAction *Item) const;
    QAction *ActiveAction() const;
    // The popup of the open submenu; nullptr when none is open.
    TYColumnPopup *SubPopup() const { return FSub; }

    // Shows the popup at Pos (its top left, right to left its top right) and waits until it
    // closes; the chosen action, triggered, or nullptr.
    QAction *Exec(const QPoint &Pos);

    QSize sizeHint() const override { return FSize; }

protected:
    void paintEvent(QPaintEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void hideEvent(QHideEvent *Event) override;

private:
    struct TItem {
        QAction *Action;
        QRect Rect;
        int Column;
    };

    void Layout();
    int ItemAt(const QPoint &Pos) const;
    bool Selectable(int Index) const;
    void SetActive(int Index);
    // Steps Delta selectable items on, round the popup.
    void Step(int Delta);
    // The item of the next or previous column nearest to the active item's height; -1 none.
    int ItemBeside(int Direction) const;
    void OpenSub(bool ActivateFirst);
    void CloseSub();
    void ShowAt(const QPoint &Pos);
    // The popup of the chain (this one and its parents) at a screen point; nullptr outside.
    TYColumnPopup *PopupAt(const QPoint &GlobalPos);
    // The popup of the chain under the mouse and its item there (-1 for none).
    std::pair<TYColumnPopup *, int> ItemUnder(const QMouseEvent *Event);
    void Choose(QAction *Item);
    TYColumnPopup *Root();

    QPointer<QMenu> FMenu;
    TYColumnPopup *FParentPopup;
    std::vector<TItem> FItems;
    std::vector<int> FBarLines; // x of the line before each column that asks for one
    int FColumnCount = 0;
    QSize FSize;
    int FActive = -1;
    QPointer<TYColumnPopup> FSub;
    QPointer<QAction> FChosen;
    QEventLoop *FLoop = nullptr;
};

// A list shown as a popup menu below the word: a submenu per named group, the unnamed group's
// items at the top level, "-" as separator lines. A choice drops the word up accepted, once;
// Escape or a click elsewhere drops it up not accepted.
class ZV_EXPORT TDropDownPopup : public TDropDownList {
    Q_OBJECT

public:
    explicit TDropDownPopup(QWidget *AParent = nullptr);
    ~TDropDownPopup() override;

    // At most this many items (named groups at the top) in a column; 0 fits the menu to the
    // screen instead.
    int MaxItemCount() const { return FMaxItemCount; }
    void SetMaxItemCount(int Value) { FMaxItemCount = Value; }
    // The menu; nullptr before the first drop-down.
    TYPopupMenu *Menu() const { return FMenu; }

protected:
    void CreateControl() override;
    bool ControlValid() const override { return FMenu != nullptr; }
    void ShowControl() override;
    void HideControl() override;
    void AcceptInput() override {}
    bool IsEditMode() const override { return Dropped(); }

private:
    void FillMenu();

    QPointer<TYPopupMenu> FMenu;
    int FMaxItemCount = 0;
};

// A list that floats over the word's window (or, with UseForm, on a stay-on-top form of its
// own) below or above the word, placed anew at every show.
class ZV_EXPORT TDropDownCustomListBox : public TDropDownList {
    Q_OBJECT

public:
    explicit TDropDownCustomListBox(QWidget *AParent = nullptr);
    ~TDropDownCustomListBox() override;

    bool UseForm() const { return FUseForm; }
    void SetUseForm(bool Value) { FUseForm = Value; }

protected:
    // The widget the list floats on: the word's window, or a new form of the word's own.
    virtual QWidget *CreateDesktop();
    // The form made for UseForm; nullptr without one.
    QWidget *Form() const { return FForm; }

private:
    QPointer<QWidget> FForm;
    bool FUseForm = false;
};

// A single choice from a floating list: a press on it or Enter accepts, Escape discards, and
// focus moving away discards.
class ZV_EXPORT TDropDownListBox : public TDropDownCustomListBox {
    Q_OBJECT

public:
    explicit TDropDownListBox(QWidget *AParent = nullptr);
    ~TDropDownListBox() override;

    // The list; nullptr before the first drop-down.
    QListWidget *ListBox() const { return FListBox; }

protected:
    // A new list widget of this form on Desktop.
    virtual QListWidget *MakeListBox(QWidget *Desktop);
    // Clears the list and adds every caption with its item index attached.
    virtual void FillListBox();
    // The widest caption in the word's font, at least MinWidth, with room for the frame.
    virtual int GetLBWidth(int MinWidth, const QStringList &Strings) const;
    virtual void SetListSorted(bool Value);
    virtual int GetListItemHeight() const;
    virtual void ListBoxExit(Qt::FocusReason Reason);
    void ListBoxMouseDown();
    void ListBoxMouseMove(const QPoint &Pos, const QPoint &GlobalPos);
    // The item index attached to a line of the list.
    static int LineItem(const QListWidgetItem *Line);

    void CreateControl() override;
    bool ControlValid() const override;
    void ShowControl() override;
    void HideControl() override;
    void AcceptInput() override;
    bool IsEditMode() const override;
    void BiDiModeChanged() override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void PlaceListBox();

    QPointer<QListWidget> FListBox;
    int FPrevMouseMoveIndex = -1;
};

// A list box whose lines carry check boxes; Space toggles every selected line.
class ZV_EXPORT TYCheckListBox : public QListWidget {
    Q_OBJECT

public:
    explicit TYCheckListBox(QWidget *Parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *Event) override;
};

// Several choices: the value is the comma text of the checked items' values, the caption that
// of their captions. Clicks check lines without closing; focus moving away accepts.
class ZV_EXPORT TDropDownCheckListBox : public TDropDownListBox {
    Q_OBJECT

public:
    using TDropDownListBox::TDropDownListBox;

protected:
    QListWidget *MakeListBox(QWidget *Desktop) override;
    // Lines checkable, checked where the value names the item's value.
    void FillListBox() override;
    int GetLBWidth(int MinWidth, const QStringList &Strings) const override;
    void ListBoxExit(Qt::FocusReason Reason) override;
    void AcceptInput() override;
    void ValueChanged() override;
};

// The shared menu font of the drop-down menus.
class ZV_EXPORT TYSystemMetrics {
public:
    const QFont &MenuFont() const { return FMenuFont; }

private:
    friend TYSystemMetrics &SystemMetrics();
    TYSystemMetrics();

    QFont FMenuFont;
};

// The one instance: made on first use (a font needs the application object) and freed when
// the application object goes.
ZV_EXPORT TYSystemMetrics &SystemMetrics();

} // namespace zv

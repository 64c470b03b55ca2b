#pragma once

// The condition row tree: rows, brackets, their words as data, and the view a panel gives a
// row to show those words.
#include "querybuilder/yquerpnl_appearance.h"

#include "datamodel/zvglobal.h"
#include "platform/sysutils.h"
#include "platform/zvexport.h"

#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace zv {

class TFilterBracket;
class TFilterCond;
class TFilterRow;
class TQueryPanelCore;
class TSimpleCond;
class TCustomCond;
class TDSCondition;
class TDSField;
class TDSOperator;

// Codes: 3 no model, 4 a filter title without "@", 5 a bracket title without "@".
class ZV_EXPORT EYQueryPanelError : public EYZelvoError {
public:
    using EYZelvoError::EYZelvoError;
};

enum TFilterRowType : std::uint8_t { frtSimpleCondition, frtBracket, frtCustomCondition };
enum TRowState : std::uint8_t { rsNormal, rsDestroying };

// The control that shows a word.
enum TWordKind : std::uint8_t {
    wkLabel,        // plain text
    wkDropDown,     // a word whose drop-down asks a handler (sub-query, custom editor)
    wkPopup,        // a popup menu of items
    wkListBox,      // a list box of items
    wkCheckListBox, // a list of items to tick (list operators)
    wkEdit,         // in-place line editor
    wkMaskEdit,     // in-place editor with an edit mask
    wkDateTimeEdit  // in-place date or time editor
};

// Numbers of a row's words (the words 7 and 8 do not exist).
enum : std::uint8_t {
    wdField = 1,
    wdOperator = 2,
    wdValue1 = 3,
    wdValue2 = 4,
    wdSeparator = 5,
    wdTail = 6, // a predefined condition's text after its last value
    wdLogOp = 9,
    wdCount = 10
};

// The items of a list word: values, captions and group names.
struct ZV_EXPORT TWordItems {
    QStringList Values;
    QStringList Items;
    QStringList Groups;

    bool operator==(const TWordItems &Other) const = default;
};

// One word of a row as data; the row's view shows it. Value words are made again when their
// control changes: Generation counts that.
struct ZV_EXPORT TRowWord {
    // (Members are ordered so that the small ones pack together.)
    TWordKind Kind = wkLabel;
    bool Fixed = false;
    bool Underline = false;
    bool Enabled = true;
    TColor Color = clNone;
    QString Caption;
    QString Value;
    QString Hint;
    // Items of a list word: values, captions and group names.
    QStringList Values;
    QStringList Items;
    QStringList Groups;
    // The log-op word shows only where the row's style asks for it.
    bool Shown = true;
    // Editor settings: 0 string, 1 integer, 2 float; edit mask; time rather than date.
    std::uint8_t EditValueType = 0;
    bool UseFormattedValue = false;
    bool AutoUpperCase = false;
    bool AutoLowerCase = false;
    bool TimeKind = false;
    bool SortList = false;
    bool UseForm = false;
    int MaxLength = 0;
    int MaxItemCount = 0;
    QString EditMask;
    // The word edits value 1 or 2 of a condition (0: not a value word).
    std::uint8_t ValueIndex = 0;
    // The value is comma text of several values (a list operator's), else one value.
    bool ListValue = false;
    unsigned Generation = 0;
    // A control an application made for the word (OnElementCreate): the row's view takes it
    // over in place of the control of Kind.
    std::unique_ptr<QObject> Control;

    bool IsDropDown() const { return Kind != wkLabel; }
    bool IsList() const { return Kind == wkPopup || Kind == wkListBox || Kind == wkCheckListBox; }
    // What the word shows: a drop-down word without caption shows "_____".
    QString ShownCaption() const;
    // Value := AValue; the caption follows: a list shows the item of the value (the value
    // itself when it has none), other words the value.
    void SetValue(const QString &AValue);
    void AddItem(const QString &AValue, const QString &ACaption, const QString &AGroup = QString());
    void ClearItems();
    void SetItems(const TWordItems &Value);
};

// What a row's "and"/"or" word is made of: the panel's items and colour when the row was made.
struct ZV_EXPORT TLogOpModel {
    TWordItems Items;
    TColor Color = clNone;
};

// Geometry of one row's controls, as PlaceRow places them.
struct ZV_EXPORT TRowPlaceInput {
    int RowNum = 0;
    int RowLevel = 0;
    bool IsRoot = false;
    bool FirstInBracket = false;
    bool HideRowButtons = false;
    TLogicalOperatorStyle LogOpStyle = losHidden;
    bool RightToLeft = false;
    int ClientWidth = 0;
    int HeaderLeft = 0;
    int HeaderTop = 0;
    int RowHeight = 0;
    int RowSpace = 0;
    int TabSpace = 0;
    int ElemSpace = 0;
    QSize Button;
    QSize CheckBox;
    // Widths of words 1 to 6 and 9; -1 for a missing word.
    std::array<int, wdCount> WordWidth{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

struct ZV_EXPORT TRowPlacement {
    // From the row's top to the next row's.
    int Pitch = 0;
    QRect Button;
    QRect CheckBox;
    std::array<QRect, wdCount> Words{};
};

// The row placing: the button, the log-op word before (or after) the row's words, then the
// words 1, 2, 3, 5, 4; right to left every step goes back from the client's right edge.
ZV_EXPORT TRowPlacement PlaceRowGeometry(const TRowPlaceInput &In);

// What shows a row: made by the panel for each row, owned by the row. The row tells it what
// changed; the view answers the words' widths for placing.
class ZV_EXPORT TRowView {
public:
    virtual ~TRowView() = default;
    // Word Slot changed its data (Generation differs: make its control again; absent: free).
    virtual void WordChanged(int Slot) = 0;
    // Visibility, enabled look, check box and button changed.
    virtual void StateChanged() = 0;
    virtual void Place() = 0;
    // The row's number or identifier changed, its words did not: a view may place it only
    // when it shows.
    virtual void Renumbered() { Place(); }
    virtual void Repaint() = 0;
    virtual QRect RowRect() const = 0;
    // Closes the open editors of the row's words, accepting their input or not.
    virtual void CloseEdit(bool) {}
    // Drops word Slot down.
    virtual void DropDown(int) {}
    // Where word Slot, or with 0 the button, stands (empty when it does not).
    virtual QRect WordRect(int) const { return {}; }
    // The control of word Slot, or with 0 the button; nullptr when there is none.
    virtual QWidget *Control(int) const { return nullptr; }
};

// Watches a row from the stack: Freed tells whether the row was freed since the watch began
// (a row checks it after firing an application event). Unlike Liveness it allocates nothing.
class ZV_EXPORT TRowWatch {
public:
    explicit TRowWatch(const TFilterRow &Row);
    ~TRowWatch();
    TRowWatch(const TRowWatch &) = delete;
    TRowWatch &operator=(const TRowWatch &) = delete;

    bool Freed() const { return !FRow; }

private:
    friend class TFilterRow;
    const TFilterRow *FRow;
    TRowWatch *FNext; // the row's watch made before this one
};

// A row of the tree: a bracket or a condition. Its words are data (Word); its view shows them.
class ZV_EXPORT TFilterRow : public TObject {
public:
    TFilterRow(TQueryPanelCore *AQuerPnl, TFilterBracket *AParentBracket, TFilterRowType AType);
    ~TFilterRow() override;
    TFilterRow(const TFilterRow &) = delete;
    TFilterRow &operator=(const TFilterRow &) = delete;

    TFilterRowType RowType() const { return FRowType; }
    TRowState RowState() const { return FRowState; }
    TQueryPanelCore *QueryPanel() const { return FQueryPanel; }
    TFilterBracket *ParentBracket() const { return FParentBracket; }
    // The bracket's identifier, the row's position from 1 and a dot, as the row took it when it
    // entered its place (made when first asked for), or what SetRowID gave it last.
    const QString &RowID() const;
    void SetRowID(const QString &Value);
    int RowNum() const { return FRowNum; }
    // Stores the number and places the row.
    void SetRowNum(int Value);
    int RowLevel() const;
    int RowIndex() const;
    bool Hidden() const { return FHidden; }
    void SetHidden(bool Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    // The check box was clicked to Value.
    void CheckBoxClick(bool Value);
    bool IsHavingRow() const { return GetIsHavingRow(); }
    int CurrentControlIndex() const { return FCurrentControlIndex; }
    void SetCurrentControlIndex(int Value) { FCurrentControlIndex = Value; }
    bool IsRoot() const { return !FParentBracket; }
    // Expires when the row is freed (made when first asked for).
    std::weak_ptr<char> Liveness() const;

    // Word Slot (1 to 6, 9); nullptr when the row has none. A const row hands out its words to
    // change, as a row of pointers to words would.
    TRowWord *Word(int Slot) const {
        if (Slot >= wdValue1 && Slot <= wdTail)
            return FValueWords[Slot - wdValue1].get();
        if (Slot == wdField || Slot == wdOperator) {
            const std::optional<TRowWord> &W = FFixedWords[Slot - wdField];
            return W ? const_cast<TRowWord *>(&*W) : nullptr;
        }
        return Slot == wdLogOp ? LogOpWord() : nullptr;
    }
    TRowView *View() const { return FView.get(); }
    // The panel gives a row its view when the row enters the tree, so the changes of its
    // construction reach the screen once.
    void EnsureView();
    QRect RowRect() const { return FView ? FView->RowRect() : QRect(); }
    int Left() const { return RowRect().left(); }
    int Top() const { return RowRect().top(); }
    int Height() const { return RowRect().height(); }
    // The row's button, else its first word's control; nullptr while the row has no view or
    // its view no controls (a panel makes them only for rows in or near its viewport).
    QWidget *FirstControl() const;
    // A hook for an outside wrapper: stored and returned, never used here.
    const std::shared_ptr<void> &OleObject() const { return FOleObject; }
    void SetOleObject(std::shared_ptr<void> Value) { FOleObject = std::move(Value); }

    // The geometry input of this row (without the word widths).
    TRowPlaceInput PlaceInput() const;
    void PlaceRow();
    void Repaint();
    virtual void EnabledChanged();
    virtual void UpdateLogOpLabel();
    virtual bool GetIsHavingRow() const { return false; }
    // The field lists of the row (of a bracket: of its rows) offer the fields of its bracket's
    // kind: filled again where that kind changed.
    virtual void FollowBracketKind() {}
    virtual void MoveUp();
    virtual void MoveDown();
    virtual void MoveLeft();
    virtual void MoveRight();
    // The captions of the words in screen order (1, 2, 3, 5, 4, then 9 where shown), each
    // after a blank; empty words are left out.
    QString RowText() const;

    // Words by number: 1 to 3 are words 1 to 3, 4 the separator, 5 the second value, 9 the
    // "and"/"or" word (numbers follow the screen order).
    static int SlotOfControl(int N);
    static int ControlOfSlot(int Slot);
    // The word of number N (nullptr when none); outside 1 to 10 the first word is made
    // current first.
    TRowWord *GetRowControl(int N);
    TRowWord *CurrentControl() { return GetRowControl(FCurrentControlIndex); }
    // The current word steps to the first, next or previous drop-down word (Next only to
    // visible ones); each gives whether it changed.
    bool FirstCurControl();
    bool NextCurControl();
    bool PrevCurControl();
    // The number of word W when it drops down; -1 otherwise.
    int GetControlIndex(const TRowWord *W) const;
    // Closes the open editors of the row (a bracket: of every row inside it too).
    virtual void CloseEdit(bool Accept);

    // The drop-down protocol of the words (the view calls them).
    void BeforeDropLabel(int Slot);
    void AfterDropUpLabel(int Slot, bool Accepted, const QString &AValue, int ItemIndex);
    void LogOpLabelDropUp(int ItemIndex, bool Accepted);

protected:
    // Word Slot is about to drop down: the last moment to fill it.
    virtual void WordDropping(int) {}
    // Creates or replaces word Slot and tells the view.
    TRowWord &SetWord(int Slot, TRowWord AWord);
    // As above with AWord given; frees word Slot with nullptr.
    TRowWord *SetWord(int Slot, std::unique_ptr<TRowWord> AWord);
    // A fixed word (field, operator) made anew in its place, to be filled before
    // WordChanged tells the view.
    TRowWord &NewFixedWord(int Slot);
    void WordChanged(int Slot);
    // This row entered its bracket, changed its field or (a bracket) lost a row: the kinds of
    // the brackets around it may have changed, and their field lists follow.
    void KindsChanged();
    // The bracket whose link type the log-op word shows; nullptr: the word is hidden.
    TFilterBracket *LogOpBracket() const;
    virtual void WordChosen(int Slot, const QString &AValue, int ItemIndex) = 0;

    TQueryPanelCore *const FQueryPanel;

private:
    friend class TFilterBracket;
    friend class TRowWatch;

    // The identifiers of the rows inside this one are made before its own changes.
    void KeepInnerIDs();
    // The row is about to leave its place: it keeps the identifier it took there (Freed: it is
    // freed, and needs none).
    void LeavePlace(bool Freed = false);
    // The "and"/"or" word, made when first asked for.
    TRowWord *LogOpWord() const;
    // Where fixed word Slot (field, operator) is held; nullptr for the other slots.
    std::optional<TRowWord> *FixedPlace(int Slot);
    // Where word Slot (a value, the separator, and/or) is held as a block of its own.
    std::unique_ptr<TRowWord> &BlockPlace(int Slot);

    TFilterRowType FRowType;
    // The field and operator words, which every row has and which are made here.
    std::array<std::optional<TRowWord>, 2> FFixedWords;
    // The "and"/"or" word is made from its model when first asked for: until then it is as
    // made, hidden and "and".
    const TLogOpModel *FLogOpModel;
    mutable std::unique_ptr<TRowWord> FLogOpWord;
    // The value words and the separator, each its own block: an application's OnElementCreate
    // handler is given a value word before the row takes it, and may keep it.
    std::array<std::unique_ptr<TRowWord>, 4> FValueWords;
    std::unique_ptr<TRowView> FView;
    mutable QString FRowID;
    // The row took the identifier of its place, which is still to be made.
    mutable bool FPlaceID = false;
    TFilterBracket *FParentBracket;
    int FRowNum = -1;
    bool FVisible = false;
    bool FHidden = false;
    bool FEnabled = true;
    int FCurrentControlIndex = 0;
    TRowState FRowState = rsNormal;
    int FIndex = 0; // position in the parent bracket
    mutable std::shared_ptr<char> FAlive;
    mutable TRowWatch *FWatches = nullptr; // the last watch made, which links to the others
    std::shared_ptr<void> FOleObject;
};

// A bracket: rows that apply all, any, none or not all.
class ZV_EXPORT TFilterBracket : public TFilterRow {
public:
    // Raises code 5 when the bracket title holds no "@".
    TFilterBracket(TQueryPanelCore *AQuerPnl, TFilterBracket *AParentBracket);
    ~TFilterBracket() override;

    int RowCount() const { return static_cast<int>(FRows.size()); }
    // Raises EListError outside the list.
    TFilterRow *GetRow(int Index) const;
    int IndexOf(const TFilterRow *ARow) const;
    TFilterLinkType LinkType() const { return FLinkType; }
    void SetLinkType(TFilterLinkType Value);
    // The words of the bracket from Title (text before and after "@"): the panel gives the
    // root its header sentence this way. Raises ErrCode when Title holds no "@".
    void SetTitle(const QString &Title, int ErrCode);
    // The trimmed texts before and after the "@" of Title; raises ErrCode when it holds none.
    static std::array<QString, 2> TitleWords(const QString &Title, int ErrCode);

    int InsertRow(int Index, std::unique_ptr<TFilterRow> ARow);
    int AddRow(std::unique_ptr<TFilterRow> ARow) { return InsertRow(RowCount(), std::move(ARow)); }
    TFilterBracket *InsertNewBracket(int Index);
    TFilterBracket *InsertNewBracketByNum(int RowNum);
    TFilterBracket *AddNewBracket() { return InsertNewBracket(RowCount()); }
    TSimpleCond *InsertSimpleCondByNum(int RowNum);
    // A condition of Field and Operator (nullptr: the first field of the list, its first
    // operator) after the last row.
    TSimpleCond *AddCond(TDSField *Field = nullptr, TDSOperator *Operator = nullptr);
    TCustomCond *InsertCustomCondByNum(int RowNum, TDSCondition *DSCondition);
    TCustomCond *AddCustomCond(TDSCondition *DSCondition);
    // -1 when RowNum lies inside the bracket but names none of its rows.
    int IndexForNewRow(int RowNum) const;
    // The identifier of the row at Index: the bracket's, the row's number and a dot.
    QString ChildRowID(int Index) const;

    void DeleteRow(int Index);
    void ClearRows();
    // Takes the row out of the list without freeing it.
    std::unique_ptr<TFilterRow> ExtractRow(int Index);
    TFilterRow *RowByID(const QString &ARowID) const;

    TFilterCond *GetFirstCondition() const;
    TFilterRow *FirstRow() const { return FRows.empty() ? nullptr : FRows.front().get(); }
    TFilterRow *LastRow() const { return FRows.empty() ? nullptr : FRows.back().get(); }
    int LastRowNum() const;
    void CheckIfAllDisabled();
    // 0 every field, 1 no aggregates, 2 only aggregates.
    int GetBracketKind() const { return KindOfRows(RowCount()); }
    // The kind the bracket has once a new row joins the rows it holds: theirs.
    int KindForNewRow() const { return KindOfRows(RowCount() + 1); }
    void FollowBracketKind() override;
    void RefreshValueEditors();
    void RefreshParamValueEditors(TFilterRow *Row, const QString &ParamName);

    void EnabledChanged() override;
    void UpdateLogOpLabel() override;
    bool GetIsHavingRow() const override;
    void CloseEdit(bool Accept) override;

protected:
    void WordChosen(int Slot, const QString &AValue, int ItemIndex) override;

private:
    friend class TFilterRow;
    friend class TQueryPanelCore;
    template <class T> T *InsertNew(int Index, std::unique_ptr<T> Row);
    std::unique_ptr<TFilterRow> TakeRow(int Index, bool Freed);
    void InternalDeleteRow(int Index);
    void FillLinkTypes();
    void SetTitleWords(const std::array<QString, 2> &Words);
    int KindOfRows(int Count) const;

    TFilterLinkType FLinkType = fltAll;
    bool FEnabledChanging = false;
    bool FProcessChildren = true;
    int FFieldsKind = -1; // the kind the field lists of the rows were last made to follow
    std::vector<std::unique_ptr<TFilterRow>> FRows;
};

} // namespace zv

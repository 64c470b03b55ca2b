#pragma once

// The result fields panel: a scroll area that edits a result field list row by row. Each row
// is a numbered button (its menu deletes or moves the row), the formula's text around its
// field, the field as a drop-down word and the sort direction as a drop-down word; a line
// under the last row adds a row.
#include "querybuilder/DDLabel.h"
#include "querybuilder/YRFldPnl_geometry.h"
#include "querybuilder/YRndBtn.h"
#include "querybuilder/yquerpnl_rfields.h"

#include "platform/component.h"
#include "platform/componentstream.h"
#include "platform/tcolor.h"
#include "platform/tset.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>

#include <memory>
#include <vector>

class QAction;
class QMenu;

namespace zv {

class TYResultFieldsPanel;
class TResultFieldRows;

class ZV_EXPORT ERFPanelError : public Exception {
public:
    using Exception::Exception;
};

// Scoped: the query panel's appearance options have the same names.
enum class TRFPAppearanceOption : std::uint8_t {
    aoFlatButtons,
    aoRoundButtons,
    aoPopupField,
    aoShowGroupName
};
using TRFPAppearanceOptions = TSet<TRFPAppearanceOption>;

// The panel's look. Setters only store: the rows show a change when built again.
class ZV_EXPORT TRFPAppearance {
public:
    int LeftMargin = 5;
    int TopMargin = 5;
    int RowSpace = 3;
    int ElemSpace = 5;
    TColor FieldColor = clBlue;
    TColor SortColor{0x008000};
    TRFPAppearanceOptions Options{TRFPAppearanceOption::aoFlatButtons,
                                  TRFPAppearanceOption::aoRoundButtons,
                                  TRFPAppearanceOption::aoPopupField};
    QString NameSeparator = QStringLiteral(".");

    TRFPMargins Margins() const { return {LeftMargin, TopMargin, RowSpace, ElemSpace}; }
};

class TResultFieldRow;

// The rounded button of a row.
class ZV_EXPORT TRFRowButton : public TYRndBtn {
    Q_OBJECT

public:
    explicit TRFRowButton(TResultFieldRow *ARow, QWidget *AParent)
        : TYRndBtn(AParent), FRow(ARow) {}
    TResultFieldRow *Row() const { return FRow; }

private:
    TResultFieldRow *FRow;
};

// One row's controls over one result field of the panel's list. The controls are released
// (hidden, freed later) with the row, since the row may go from inside one of their events.
class ZV_EXPORT TResultFieldRow {
public:
    explicit TResultFieldRow(TResultFieldRows *AList);
    ~TResultFieldRow();
    TResultFieldRow(const TResultFieldRow &) = delete;
    TResultFieldRow &operator=(const TResultFieldRow &) = delete;

    TYResultFieldsPanel *RFPanel() const;
    int RowIndex() const { return FIndex; }
    QString RowNumStr() const { return QString::number(RowIndex() + 1); }
    TResultField *RField() const { return FRField; }
    // Takes the field, builds and places the row.
    void SetRField(TResultField *Value);
    // The sort label's value: 0 not sorted, 1 ascending, 2 descending.
    int Sorting() const;
    void SetSorting(int Value);
    // The row's place in ORDER BY shown by its sort word; 0 shows none. Whether it changed.
    bool SetSortPlace(int Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    // Makes the formula's labels and the field label again: after a change of field,
    // formula or font.
    void Build();
    // Numbers the button and moves the controls to the row's position.
    void Place();
    // Expires when the row is freed: the panel checks it after firing the change event.
    std::weak_ptr<char> Liveness() const { return FAlive; }

    TRFRowButton *Button() const { return FButton; }
    QLabel *TextLabel1() const { return FTextLabel1; }
    QLabel *TextLabel2() const { return FTextLabel2; }
    TDropDownList *FieldLabel() const { return FFieldLabel; }
    TDropDownPopup *SortLabel() const { return FSortLabel; }
    QLabel *SortPlaceLabel() const { return FSortPlaceLabel; }

private:
    friend class TResultFieldRows;

    void MakeTextLabels(const TRFFormulaParts &Parts);
    void MakeFieldLabel();
    void ReleaseElements();
    void LabelClosed(bool Accepted);

    TResultFieldRows *FList;
    int FIndex = -1; // kept by the row list
    TResultField *FRField = nullptr;
    QPointer<TRFRowButton> FButton;
    QPointer<QLabel> FTextLabel1;
    QPointer<QLabel> FTextLabel2;
    QPointer<TDropDownList> FFieldLabel;
    QPointer<TDropDownPopup> FSortLabel;
    QPointer<QLabel> FSortPlaceLabel;
    bool FVisible = false;
    std::shared_ptr<char> FAlive = std::make_shared<char>();
};

// The rows, owned, in list order.
class ZV_EXPORT TResultFieldRows {
public:
    explicit TResultFieldRows(TYResultFieldsPanel *APanel) : FPanel(APanel) {}

    TYResultFieldsPanel *Panel() const { return FPanel; }
    int Count() const { return static_cast<int>(FRows.size()); }
    TResultFieldRow *Items(int Index) const;
    int IndexOf(const TResultFieldRow *Row) const { return Row ? Row->FIndex : -1; }
    TResultFieldRow *AddRow(TResultField *AField);
    void Delete(int Index);
    void Exchange(int Index1, int Index2);
    void Clear() { FRows.clear(); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);

private:
    void Renumber(int From);

    TYResultFieldsPanel *FPanel;
    std::vector<std::unique_ptr<TResultFieldRow>> FRows;
    bool FVisible = false;
};

using TRFPanelChangeEvent = TNotifyEvent;

class ZV_EXPORT TYResultFieldsPanel : public TComponentT<QScrollArea> {
    Q_OBJECT

public:
    // Row menu tags.
    enum { tagDelete = 2, tagMoveUp = 3, tagMoveDown = 4 };

    explicit TYResultFieldsPanel(QWidget *AOwner = nullptr);
    ~TYResultFieldsPanel() override;

    TYCustomDBStructure *DBStruct() const { return FDBStruct; }
    // Another model frees the rows and the list (rebuilt when active); nullptr leaves no list.
    void SetDBStruct(TYCustomDBStructure *Value);
    // nullptr without a model.
    TRFieldList *ResultFields() const { return FResultFields.get(); }
    // Copies Value and rebuilds the rows; raises ERFPanelError without a model.
    void SetResultFields(const TRFieldList &Value);
    bool Active() const { return FActive; }
    void SetActive(bool Value);
    bool Refreshing() const { return FRefreshing; }

    const QStringList &Titles() const { return FTitles; }
    // Read over the built-in titles.
    void SetTitles(const QStringList &Value);
    const QStringList &DefTitles() const { return FDefTitles; }
    QString GetTitle(const QString &Name) const;
    void SetTitle(const QString &Name, const QString &Value);
    bool EditTitles();

    const TRFPAppearance &Appearance() const { return FAppearance; }
    void SetAppearance(const TRFPAppearance &Value) { FAppearance = Value; }

    const TRFPanelChangeEvent &OnChange() const { return FOnChange; }
    void SetOnChange(TRFPanelChangeEvent Value) { FOnChange = std::move(Value); }

    TResultFieldRows &Rows() { return FRows; }
    TResultFieldRow *CurrentRow() const { return FCurrentRow; }
    TResultFieldRow *FirstRow() const;
    TResultFieldRow *LastRow() const;
    QWidget *Canvas() const { return FCanvas; }
    TWordLabel *AddRowLabel() const { return FAddRowLabel; }
    QMenu *RowMenu() const { return FRowPopup; }
    QAction *RowMenuAction(int Tag) const;
    // The height of one row: the text "1" in the panel's font plus 1.
    int RowHeight() const;

    void ClearAll();
    void Refresh();
    // What a click on the add line does; ERFPanelError "Structure is empty" on an empty model.
    void AddRowClick();
    // What a click on a row's button does: the row becomes current, the menu opens below it.
    void RowButtonClick(TResultFieldRow *Row);
    // A menu choice (tag) on the current row.
    void RowMenuClick(int Tag);
    // A row's drop-down word closed with a choice.
    void RowEdited(TResultFieldRow *Row);
    // Places rows From to the last and the add line after them.
    void PlaceRowsFrom(int From);
    // Frees a row's control; one inside its own event is hidden and freed once control is
    // back in the event loop.
    void Dispose(QWidget *W);

    // The model (by name), the titles and the appearance.
    void DefineProperties(TFiler &Filer) override;
    // Finds the model named in the stream; the titles it gave are read over the built-in ones.
    void Loaded() override;

protected:
    void changeEvent(QEvent *Event) override;

private:
    void Activate();
    void Deactivate();
    void BuildRowMenu();
    void RebuildRows();
    void PlaceAddLabel();
    void FitCanvas();
    void MoveRow(int Index, int NewIndex);
    // Shows each row's place in ORDER BY where more than one row is sorted.
    void ShowSortPlaces();
    void Changed();
    void FocusPanel();
    void CheckModel() const;
    void ModelDestroyed();
    void FreeRows();

    TResultFieldRows FRows{this};
    QStringList FTitles;
    QStringList FDefTitles;
    bool FActive = false;
    bool FRefreshing = false;
    TRFPAppearance FAppearance;
    QPointer<QMenu> FRowPopup;
    TResultFieldRow *FCurrentRow = nullptr;
    QWidget *FCanvas;
    TWordLabel *FAddRowLabel;
    QPointer<TYCustomDBStructure> FDBStruct;
    TComponentReference FDBStructRef; // the model named in the stream, found in Loaded
    std::unique_ptr<TRFieldList> FResultFields;
    bool FInsideEventHandler = false;
    bool FInRowEvent = false; // a row's control is inside its own event
    TRFPanelChangeEvent FOnChange;
};

// The built-in titles: 7 "name=text" lines.
ZV_EXPORT const QStringList &RFPanelDefTitles();

} // namespace zv

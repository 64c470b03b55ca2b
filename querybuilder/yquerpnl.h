#pragma once

// The query panel: the header applications include. Its declarations stand in part headers
// by responsibility; this one holds the panel widget and the small controls of its rows.
#include "yquerpnl_appearance.h"
#include "yquerpnl_conds.h"
#include "yquerpnl_core.h"
#include "yquerpnl_import.h"
#include "yquerpnl_params.h"
#include "yquerpnl_qry.h"
#include "yquerpnl_rfields.h"
#include "yquerpnl_rows.h"

#include "DDLabel.h"
#include "YRndBtn.h"
#include "platform/component.h"
#include "platform/componentstream.h"
#include "platform/imagelist.h"
#include "rfldedit.h"

#include <QCheckBox>
#include <QFont>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>

#include <algorithm>
#include <array>
#include <memory>
#include <unordered_set>
#include <vector>

namespace zv {

// A check box as large as the style's indicator; it reports clicks, not toggles.
class ZV_EXPORT TYFlatCheckBox : public QCheckBox {
    Q_OBJECT

public:
    explicit TYFlatCheckBox(QWidget *AParent = nullptr);
    QSize sizeHint() const override;
};

// The button of a row.
class ZV_EXPORT TFilterBtn : public TYRndBtn {
    Q_OBJECT

public:
    explicit TFilterBtn(QWidget *AParent = nullptr) : TYRndBtn(AParent) {}
    TFilterRow *FltrRow() const { return FFltrRow; }
    void SetFltrRow(TFilterRow *Value) { FFltrRow = Value; }

private:
    TFilterRow *FFltrRow = nullptr;
};

class TRowWidgets;

// Fills a drop-down list with the items of a list word.
ZV_EXPORT void FillDropDownList(TDropDownList &List, const TRowWord &W);

// The visual query builder: a scroll area whose canvas holds the rows' controls (the root
// row's header sentence among them) and the add-row label. The logic (tree, events, numbering) is
// the core it derives from; the panel gives each row a view of widgets.
class ZV_EXPORT TYQueryPanel : public TComponentT<QScrollArea>, public TQueryPanelCore {
    Q_OBJECT

public:
    explicit TYQueryPanel(QWidget *AOwner = nullptr);
    ~TYQueryPanel() override;

    // The content widget: it holds the row bands and the add-row label, and paints the
    // current row under them.
    QWidget *Canvas() const { return FCanvas; }
    // Rows' controls sit in bands of RowsPerBand rows across the canvas, so that painting
    // and pointing look at the controls of a few bands rather than of every row. Band
    // Index is made on first use; the rows place it.
    static constexpr int RowsPerBand = 32;
    QWidget *RowBand(int Index);
    // Only the bands in or near the viewport hold controls: a row of a wanted band gets its
    // controls when it is placed; a row far from the wanted bands loses them (its words stay
    // data). The root keeps its controls.
    bool BandWanted(int Index) const { return Index >= FWantedFirst && Index <= FWantedLast; }
    bool BandFar(int Index) const { return Index < FWantedFirst - 1 || Index > FWantedLast + 1; }
    // Text's width in the panel's font, summed from its characters' advances: what a word's
    // control measures but for kerning, and cheap enough for thousands of rows without controls.
    int TextWidth(QStringView Text) const;
    // The wanted bands follow the viewport: rows entering them get controls, rows far away
    // lose theirs.
    void UpdateBands();
    // Where W stands on the canvas.
    QRect CanvasRect(const QWidget *W) const;
    TWordLabel *AddRowLabel() const { return FAddRowLabel; }
    TImageList *Images() const { return FImages; }
    void SetImages(TImageList *Value);
    // The font of the sub-query dialog's panel.
    const QFont &SubQueryFont() const { return FSubQueryFont; }
    void SetSubQueryFont(const QFont &Value) { FSubQueryFont = Value; }
    // The version of the stored form: always "4.4".
    QString Version() const { return QStringLiteral("4.4"); }

    // Shows the titles editor through the UI services; true when its result was taken.
    bool EditTitles();
    // Adds a condition after the current row's bracket (the root when none).
    void ProcessAddRowClick(TDSField *Field = nullptr);

    // Help for the result fields dialog (the file and topic are the core's HelpFileName and
    // RFEHelpContext).
    const TNotifyEvent &OnRFEHelpClick() const { return FOnRFEHelpClick; }
    void SetOnRFEHelpClick(TNotifyEvent Value) { FOnRFEHelpClick = std::move(Value); }
    const TNotifyEvent &OnResultFieldsDlgClose() const { return FOnResultFieldsDlgClose; }
    void SetOnResultFieldsDlgClose(TNotifyEvent Value) {
        FOnResultFieldsDlgClose = std::move(Value);
    }

    // The result fields dialog, made at the first request and kept: modal (true on OK, the
    // result fields then replaced with one change event), or stay-on-top without waiting
    // (false when it cannot be shown; its close saves on OK and fires OnResultFieldsDlgClose).
    // Both raise code 3 without a model.
    bool ShowResultFieldsDlg(int MaxRFieldCount, TRFDOptions Options);
    bool ShowResultFieldsDlgAsync(int MaxRFieldCount, TRFDOptions Options);
    bool EditQResult() { return ShowResultFieldsDlg(0, {rfdShowSorting}); }
    void FreeResultFieldsDlg();
    // Runs the sub-query dialog on the stored form of a nested query; a stored one opens with
    // its Options, a new one with this panel's. On OK the inner query's options, stored form,
    // SQL text (lines joined by CR LF) and readable text are handed back, only once all of them
    // were made; true on OK. The inner panel continues this panel's parameter numbering; its
    // changes fire no change event here (the row that takes the result does). OK refuses a
    // result field that cannot be compared with the field of Row, a simple condition.
    bool EditSubQuery(QStringList &SubQuery, QString &SQLText, QString &QueryText,
                      TSQLOptions &Options, const TFilterCond *Row) override;
    // nullptr before the first request.
    TdlgRFieldsEditor *ResultFieldsDlg() const { return FRFieldsDlg.get(); }

    void DefineProperties(TFiler &Filer) override;
    // Finds the model, the query store and the image list named in the stream, and the main
    // table again.
    void Loaded() override;
    void Notification(QObject *AComponent, TOperation Operation) override;

    std::unique_ptr<TRowView> CreateRowView(TFilterRow &Row) override;
    // Only a row with controls can be in an editor: the shown views are asked, not the tree.
    void CloseRowEditors(bool Accept) override;
    int RowHeight() const override;
    int ClientWidth() const override;
    bool RightToLeft() const override { return layoutDirection() == Qt::RightToLeft; }
    QSize CheckBoxSize() const override;
    // The component: handlers may cast it to the panel.
    TObject *EventSender() override { return static_cast<TComponentBase *>(this); }
    void RepaintPanel() override;
    void ScrollIntoView(TFilterRow *Row) override;
    void RowsPlacing() override;
    void RowsPlaced() override;
    // A row's controls reach Right.
    void NoteContentRight(int Right) { FContentRight = std::max(FContentRight, Right); }
    void FocusPanel() override;
    void RefreshPanel() override;

    // Menus. Items are known by their tag (QAction::data()): main menu 11, 12 and the
    // submenu 5 of predefined conditions; row menu 1 to 5, 20, 21 and separators 31 to 34;
    // value menu 1 (constant) and 2 (parameter).
    QMenu *MainPopup() const { return FMainPopup; }
    QMenu *RowPopup() const { return FRowPopup; }
    QMenu *ValuePopup() const { return FValuePopup; }
    static QAction *MenuItemByTag(const QMenu *Menu, int Tag);
    void UpdateMenus() override;
    // The root's button: the main menu below it, when some field has an operator.
    virtual void MainButtonClick(TYRndBtn *Sender);
    // A row's button: the row becomes current, the row menu opens below the button.
    virtual void RowButtonClick(TYRndBtn *Sender);
    virtual void MenuItemClick(QAction *Sender);
    // Opens the value menu at Pos (screen) when values may be parameters.
    void ValueMenuPopup(const QPoint &Pos);

protected:
    void resizeEvent(QResizeEvent *Event) override;
    void changeEvent(QEvent *Event) override;
    bool event(QEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    // The canvas: the current row's background and frame, and the mouse on it.
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    friend class TRowWidgets;

    void PlaceAddRowLabel();
    void DirectionChanged();
    // Makes the add-row label of the kind the options ask for (a field list or a word).
    void CreateAddRowLabel();
    void BuildMenus();
    void PopupBelow(QMenu *Menu, const QRect &Anchor);
    void FillCustomConditions(QMenu *Menu);
    void CustomCondClick(QAction *Sender);
    void ValueItemClick(QAction *Sender);
    void DeleteCurrentRow();
    // The keys the panel takes while it is active with aoAllowKeyboard.
    bool HandlesKey(const QKeyEvent *Event) const;
    void PaintCurrentRow();
    // The rows of bands First to Last get their controls.
    void ShowBands(int First, int Last);
    // Rows are about to fill bands First to Last: those of them that show no control are
    // hidden meanwhile, so that the new controls show with their band at once rather than
    // each on its own (Qt seeks the widget under the mouse and marks the band for repainting
    // at each). Holds nest; the outermost ReleaseBands shows the bands again.
    void HoldEmptyBands(int First, int Last);
    void ReleaseBands();

    QMenu *FMainPopup = nullptr;
    QMenu *FRowPopup = nullptr;
    QMenu *FValuePopup = nullptr;
    QMenu *FMainCondMenu = nullptr;
    QMenu *FRowCondMenu = nullptr;
    TdlgRFieldsEditor &PrepareRFieldsDlg(int MaxRFieldCount, TRFDOptions Options);
    void SaveRFieldsDlg();
    void RFieldsDlgClosed(int Result);

    QWidget *FCanvas;
    std::vector<QWidget *> FBands; // children of the canvas
    // Measures of the panel's font, taken when first asked.
    mutable std::array<int, 256> FCharWidths; // of the first 256 characters; -1 unknown
    mutable int FRowHeight = -1;
    // The style's check box size, taken again in each placing of all rows.
    mutable QSize FCheckBoxSize;
    int FWantedFirst = 0;
    int FWantedLast = 0;
    // Bands hidden while rows fill them, how deep those fills nest, and whether the rows
    // being placed hold some (released when they are placed).
    std::vector<QWidget *> FHeldBands;
    int FHoldDepth = 0;
    bool FPlacingHolds = false;
    // The rows' views that hold controls now.
    std::unordered_set<TRowWidgets *> FShownViews;
    QPointer<TWordLabel> FAddRowLabel;
    QPointer<TImageList> FImages;
    // Components named in the stream, found in Loaded.
    TComponentReference FDbStructRef;
    TComponentReference FQueryBaseRef;
    TComponentReference FImagesRef;
    QFont FSubQueryFont;
    int FContentRight = 0; // the rightmost edge of the placed rows
    TNotifyEvent FOnRFEHelpClick;
    TNotifyEvent FOnResultFieldsDlgClose;
    std::unique_ptr<TdlgRFieldsEditor> FRFieldsDlg;
    bool FRFieldsDlgAsync = false; // the dialog is shown stay-on-top
};

} // namespace zv

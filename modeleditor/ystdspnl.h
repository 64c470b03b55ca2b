#pragma once

// The design surface: a model's tables as movable, resizable boxes listing their database
// fields and its links as lines between field rows, on a scrolling design area, with the
// two-click add-link interaction, full-screen mode and a line of action hints.
//
// Coordinates: boxes are children of the design area's content widget, so a box's position is
// its place in the content, which is what the tables' design positions hold; the content grows
// with the boxes.
#include "datamodel/ydbstruc.h"
#include "modeleditor/YListPnl.h"
#include "modeleditor/ystdspnl_geometry.h"
#include "modeleditor/ystdspnl_reps.h"
#include "platform/component.h"

#include <QPointer>
#include <QScrollArea>
#include <QWidget>

#include <cstdint>
#include <functional>

class QFrame;
class QLabel;
class QLayout;
class QToolButton;

namespace zv {

class TYStructDesignPanel;

// Errors of the surface.
class ZV_EXPORT EStructureDesignError : public Exception {
public:
    using Exception::Exception;
};

enum TAddLinkStage : std::uint8_t { alsIdle, alsSelField1, alsSelField2 };

using TAddLinkFinishEvent = std::function<void(TObject *Sender, TLinkRep *NewLink)>;
using TKeyPressEvent = std::function<void(TObject *Sender, QChar &Key)>;
// The link editor and the table chooser as the surface calls them; replaceable, so a host or a
// test can answer without a modal dialog.
using TEditLinkRunner = std::function<bool(TYCustomDBStructure *DBStruct, TDSLink *Link)>;
using TAddTablesRunner = std::function<bool(TYDBInfo *DBInfo, QStringList &Tables,
                                            QString &DatabaseName, TListPanelOptions &Options)>;

// The scrolling area of the surface; its content widget holds the boxes and paints the lines.
class ZV_EXPORT TYDesignArea : public QScrollArea {
    Q_OBJECT

public:
    explicit TYDesignArea(TYStructDesignPanel *APanel);

    TYStructDesignPanel *Panel() const { return FPanel; }
    QWidget *Content() const { return widget(); }
    // The layer over the boxes on which the lines are painted.
    QWidget *LinkLayer() const;
    // Grows the content so it holds Rect.
    void IncludeRect(const QRect &Rect);
    // Fits the content to the boxes (at least the visible area).
    void UpdateContentSize();

protected:
    void resizeEvent(QResizeEvent *Event) override;

private:
    TYStructDesignPanel *FPanel;
};

class ZV_EXPORT TYStructDesignPanel : public TComponentT<QWidget> {
    Q_OBJECT

public:
    explicit TYStructDesignPanel(QWidget *AParent = nullptr);
    ~TYStructDesignPanel() override;

    // "Name=Text" lines of the hint line: SelectTableHint, SelectLinkHint, IdleHint,
    // AddLinkStage1Hint, AddLinkStage2Hint.
    const QStringList &ActionHints() const { return FActionHints; }
    void SetActionHints(const QStringList &Value) { FActionHints = Value; }
    bool ShowFullScreenButton() const { return FShowFullScreenButton; }
    void SetShowFullScreenButton(bool Value);
    bool ShowActionHints() const { return FShowActionHints; }
    void SetShowActionHints(bool Value);
    // The model shown (not owned). Setting one does not activate the surface; none deactivates.
    TYCustomDBStructure *DBStruct() const { return FDBStruct; }
    void SetDBStruct(TYCustomDBStructure *Value);

    const TNotifyEvent &OnAddLinkStart() const { return FOnAddLinkStart; }
    void SetOnAddLinkStart(TNotifyEvent Value) { FOnAddLinkStart = std::move(Value); }
    // Fired with the new line, or nullptr after a cancel, while the stage is not yet idle.
    const TAddLinkFinishEvent &OnAddLinkFinish() const { return FOnAddLinkFinish; }
    void SetOnAddLinkFinish(TAddLinkFinishEvent Value) { FOnAddLinkFinish = std::move(Value); }
    // Kept for applications; the surface never fires it.
    const TKeyPressEvent &OnKeyPress() const { return FOnKeyPress; }
    void SetOnKeyPress(TKeyPressEvent Value) { FOnKeyPress = std::move(Value); }
    const TNotifyEvent &OnSelectTable() const { return FOnSelectTable; }
    void SetOnSelectTable(TNotifyEvent Value) { FOnSelectTable = std::move(Value); }
    const TNotifyEvent &OnSelectLink() const { return FOnSelectLink; }
    void SetOnSelectLink(TNotifyEvent Value) { FOnSelectLink = std::move(Value); }

    bool Active() const { return FActive; }
    TTableRep *ActiveTable() const { return FActiveTable; }
    void SetActiveTable(TTableRep *Value);
    TLinkRep *ActiveLink() const { return FActiveLink; }
    void SetActiveLink(TLinkRep *Value);
    TAddLinkStage AddLinkStage() const { return FAddLinkStage; }
    // Whether the add-link interaction runs and is not ending (OnAddLinkFinish sees it ending).
    bool AddingLink() const { return FAddLinkStage != alsIdle && !FFinishing; }
    // The model's database-information component; raises without a model or without one.
    TYDBInfo *DBInfo() const;
    bool FullScreenMode() const { return FFullScreenMode; }
    void SetFullScreenMode(bool Value);

    // Builds the design area, a box per table and a line per link whose tables have boxes.
    void Activate();
    void Deactivate();
    // Frees every box and line; stays active.
    void Clear();
    // Lets the user choose database tables and adds them to the model, each with a box; true
    // when the chooser was confirmed. NewTables (when given) receives the new tables.
    bool AddTablesDlg(TPointerList<TDSTable> *NewTables, bool &AutoAddFields);
    void DeleteActiveTable();
    // Deletes the box, its lines, and its table from the model with the table's links.
    void DeleteTable(int Index);
    void DeleteActiveLink();
    // Deletes the line and its link from the model.
    void DeleteLink(int Index);
    // The add-link interaction: a field in the first table, then one in the second, then the
    // link editor. Starting while one runs does nothing.
    void StartAddLink();
    void CancelAddLink();
    void EditActiveLink();
    TTableRep *FindTblRepByDSTable(const TDSTable *DSTable) const;
    TLinkRep *FindLinkRepByDSLink(const TDSLink *DSLink) const;
    // Lays every box out in rows, in list order.
    void ArrangeTables();
    // Arranges the boxes by ArrangeLinkedBoxes, starting from their order by position; the list
    // takes the order of LinkedOrder.
    void RearrangeTables();
    void InvalidateLinks();
    // A new box for the table, appended; its index (-1 while the surface is inactive).
    int AddTableRep(TDSTable *DSTable);
    // Places a box that is not yet in the list beside those that are.
    void ArrangeNewTableRep(TTableRep *TableRep);

    const TTableRepList &TablesRep() const { return FTablesRep; }
    const TLinkRepList &LinksRep() const { return FLinksRep; }
    TYDesignArea *DesignArea() const { return FDesignArea; }
    // The line being added, while the interaction runs.
    TLinkRep *NewLink() const { return FNewLink; }
    // The line under the pointer at the last idle mouse move.
    TLinkRep *CurrentLink() const { return FCurrentLink; }
    QLabel *HintLine() const { return FStaticText; }
    QFrame *FullScreenButtonFrame() const { return FMaxPanel; }
    QToolButton *FullScreenButton() const { return FMaxButton; }
    QWidget *FullScreenForm() const { return FMaxForm; }

    const TEditLinkRunner &EditLinkRunner() const { return FEditLinkRunner; }
    void SetEditLinkRunner(TEditLinkRunner Value);
    const TAddTablesRunner &AddTablesRunner() const { return FAddTablesRunner; }
    void SetAddTablesRunner(TAddTablesRunner Value);

    // Mouse input of the design area, the boxes and their lists, in content coordinates.
    void MouseMoved(QPoint Pos);
    void AreaClicked(QPoint Pos);
    void AreaDoubleClicked(QPoint Pos);
    // A box moved or was resized: its lines follow and the content grows.
    void TableRepPlaced(TTableRep *TableRep);
    // Paints the lines that cross Area.
    void PaintLinks(QPainter &Painter, const QRect &Area) const;

    void Notification(QObject *AComponent, TOperation Operation) override;

private:
    friend class TFullScreenForm;

    void ObjectRemoving(TObject *AObject);
    // Removes a box (not its table): the next or previous box becomes active, its lines go.
    void RemoveTableRep(int Index);
    void RemoveLinkRep(int Index);
    int ClientWidth() const;
    // The design area's height inside its frame, scroll bars included.
    int ClientHeight() const;
    std::vector<QRect> BoxRects() const;
    void AddLinkReps();
    void SetHint(const QString &Name);
    void UpdateFullScreenButton();
    void FullScreenFormGone();
    void LeaveFullScreen();
    void SetInteraction(bool On, const TNotifyEvent &ClickInside);
    void ChooseFirstField(TTableRep *Box);
    void ChooseSecondField(TTableRep *Box);
    void FinishAddLink(TLinkRep *Line);
    bool EditLink(TDSLink *Link);
    void FreeDesignArea();

    TYCustomDBStructure *FDBStruct = nullptr;
    QMetaObject::Connection FRemovingConnection;
    bool FActive = false;
    TYDesignArea *FDesignArea = nullptr;
    QFrame *FMaxPanel = nullptr;
    TTableRepList FTablesRep;
    TLinkRepList FLinksRep;
    TLinkRep *FCurrentLink = nullptr;
    TTableRep *FActiveTable = nullptr;
    QToolButton *FMaxButton = nullptr;
    bool FShowFullScreenButton = false;
    bool FFullScreenMode = false;
    QStringList FActionHints;
    TLinkRep *FNewLink = nullptr;
    TDSLink *FNewDSLink = nullptr;
    TAddLinkStage FAddLinkStage = alsIdle;
    bool FFinishing = false;
    TArrangeMetrics FArrange;
    // Where the surface stood before full-screen mode.
    QPointer<QWidget> FOldParent;
    bool FOldWasWindow = false;
    QPointer<QLayout> FOldLayout;
    int FOldIndex = -1;
    QRect FOldGeometry;
    QWidget *FMaxForm = nullptr;
    TKeyPressEvent FOnKeyPress;
    QLabel *FStaticText = nullptr;
    TAddLinkFinishEvent FOnAddLinkFinish;
    TNotifyEvent FOnAddLinkStart;
    TLinkRep *FActiveLink = nullptr;
    TNotifyEvent FOnSelectTable;
    TNotifyEvent FOnSelectLink;
    bool FShowActionHints = false;
    TEditLinkRunner FEditLinkRunner;
    TAddTablesRunner FAddTablesRunner;
    QPoint FMousePos;
};

} // namespace zv

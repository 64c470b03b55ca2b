#pragma once

// The pieces on the design area: a box per table (title bar and field list), moved by its title
// bar and sized at its borders, and a line per link joining the rows of the linked fields.
#include "modeleditor/ystdspnl_geometry.h"
#include "platform/sysutils.h"
#include "utility/YUtils.h"

#include <QFrame>
#include <QListWidget>

#include <vector>

class QLabel;
class QPainter;

namespace zv {

class TDSLink;
class TDSTable;
class TLinkRep;
class TTableRep;
class TYCustomDBStructure;
class TYStructDesignPanel;

// The field list of a box: rows of a fixed height, scrolled a row at a time, so the scroll
// value is the top row.
class ZV_EXPORT TTableRepListBox : public QListWidget {
    Q_OBJECT

public:
    static constexpr int RowHeight = 16;

    explicit TTableRepListBox(TTableRep *ABox);
    ~TTableRepListBox() override;

    int TopIndex() const;
    // The row of the field, case ignored; -1 when absent.
    int IndexOfField(const QString &FieldName) const;
    // While a link is being added: the hand-point cursor, the row under the pointer
    // highlighted, the selection dropped on leaving.
    bool AddLinkMode() const { return FAddLinkMode; }
    void SetAddLinkMode(bool Value);

protected:
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    // Ctrl+arrows place the box rather than move the current row.
    void keyPressEvent(QKeyEvent *Event) override;
    void leaveEvent(QEvent *Event) override;
    void focusInEvent(QFocusEvent *Event) override;
    void focusOutEvent(QFocusEvent *Event) override;

private:
    void SelectRowAt(QPoint Pos);

    TTableRep *FBox;
    bool FAddLinkMode = false;
};

// A box showing one table: its compound name in the title bar and the table's database fields.
// Its position and size go into the table's design position whenever it is placed.
class ZV_EXPORT TTableRep : public QFrame, public TObject {
    Q_OBJECT

public:
    static constexpr int TitleHeight = 18;
    static constexpr int DefaultWidth = 110;
    static constexpr int DefaultHeight = 160;
    static constexpr int MinWidth = 40;
    static constexpr int MinHeight = 50;
    // The widest a box is made to fit its title and field lines.
    static constexpr int MaxFittingWidth = 280;

    // A box of the surface's design area (AParent, the area's content widget).
    TTableRep(TYStructDesignPanel *APanel, QWidget *AParent);
    ~TTableRep() override;

    TDSTable *DSTable() const { return FDSTable; }
    // Shows the table: title, stored position and size, fields.
    void SetDSTable(TDSTable *Value);
    TYStructDesignPanel *DesignPanel() const { return FPanel; }
    TYCustomDBStructure *DBStruct() const;
    bool Active() const { return FActive; }
    void SetActive(bool Value);
    QString Title() const;
    void SetTitle(const QString &Value);
    const TNotifyEvent &OnClickInside() const { return FOnClickInside; }
    void SetOnClickInside(TNotifyEvent Value) { FOnClickInside = std::move(Value); }
    virtual void DoClickInside();

    // The edge facing the other box and the direction of the stubs.
    void GetXPosRelativeTo(const TTableRep *TableRep, int &XPos, int &XMarginSign) const;
    // The y of the field's row: its middle, or 10 below the box's top for a row absent or
    // scrolled out above, or 5 above the bottom for one below the visible part.
    int GetFieldYPosition(const QString &FldName) const;

    // Moves or sizes the box (never left of or above 0) and stores the design position.
    void PlaceAt(QPoint Pos);
    void SetBoxGeometry(const QRect &Rect);
    // Lists the table's fields, or the reason why not.
    void FillFieldList();
    // The width that shows the title and the listed lines whole: at least DefaultWidth, at
    // most MaxFittingWidth. A table without a stored width gets it.
    int FittingWidth() const;

    TTableRepListBox *FieldsLB() const { return FFieldsLB; }
    QLabel *TitleBar() const { return FTitleBar; }
    // The lines that end on this box.
    const std::vector<TLinkRep *> &LinkReps() const { return FLinkReps; }
    // Passes a mouse move at Pos (in Source's coordinates) on to the surface.
    void ForwardMouseMove(QWidget *Source, QPoint Pos);
    // Moves or sizes the box by a key (KeyedBoxRect); false for other keys and while dragging.
    bool KeyPlace(int Key, Qt::KeyboardModifiers Modifiers);

protected:
    void moveEvent(QMoveEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    // Escape during a drag puts the box back; Ctrl+arrows move and size it (KeyPlace).
    void keyPressEvent(QKeyEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    friend class TLinkRep;

    // Writes the position into the table and recomputes the box's lines.
    void Placed();
    void ArrangeChildren();
    void PaintTitle();
    void TitleMouse(QMouseEvent *Event);
    void BeginDrag(TBoxHit What, QPointF Start);
    void EndDrag();
    void Attach(TLinkRep *Line);
    void Detach(TLinkRep *Line);

    TYStructDesignPanel *FPanel;
    TTableRepListBox *FFieldsLB;
    TDSTable *FDSTable = nullptr;
    bool FActive = false;
    QLabel *FTitleBar;
    TNotifyEvent FOnClickInside;
    std::vector<TLinkRep *> FLinkReps;
    // A drag in progress: what is dragged (bhClient: the whole box), from where.
    TBoxHit FDrag = bhNowhere;
    QPointF FDragStart;
    QRect FDragGeometry;
};

// A line between the rows of a link's fields on two boxes. No widget: the design area paints
// the lines on a layer above the boxes, and mouse input never stops at one.
class ZV_EXPORT TLinkRep : public TObject {
public:
    explicit TLinkRep(TYStructDesignPanel *APanel);
    ~TLinkRep() override;

    TDSLink *DSLink() const { return FLink; }
    TTableRep *TableRep1() const { return FTableRep1; }
    TTableRep *TableRep2() const { return FTableRep2; }
    bool Active() const { return FActive; }
    void SetActive(bool Value);

    // Binds the line to the link and its boxes and computes the end points.
    void Init(TDSLink *ALink, TTableRep *TblRep1, TTableRep *TblRep2);
    // Moves the second end to another box (adding a link).
    void SetTableRep2(TTableRep *Value);
    bool IsOver(int X, int Y) const;
    void RecalcPositions();
    // The first end point of the second side goes to Pos (content coordinates).
    void MoveNode2ToMouseCursor(QPoint Pos);
    // Shown on the design area; a line being added is not until its first field is chosen.
    bool Placed() const { return FPlaced; }
    void SetPlaced(bool Value);

    const TLinkNodes &LinkNodes1() const { return FLinkNodes1; }
    const TLinkNodes &LinkNodes2() const { return FLinkNodes2; }
    const std::vector<QLine> &Segments() const { return FSegments; }
    QRect BoundingRect() const { return FBounds; }
    void Paint(QPainter &Painter) const;

private:
    friend class TTableRep;

    void SetBoxes(TTableRep *Rep1, TTableRep *Rep2);
    // A box going away leaves the line without that end.
    void BoxGone(TTableRep *Box);
    // New segments; repaints where the line was and is.
    void Reshape();
    void Repaint(const QRect &Area) const;

    TYStructDesignPanel *FPanel;
    TDSLink *FLink = nullptr;
    TTableRep *FTableRep1 = nullptr;
    TTableRep *FTableRep2 = nullptr;
    TLinkNodes FLinkNodes1;
    TLinkNodes FLinkNodes2;
    std::vector<QLine> FSegments;
    QRect FBounds;
    bool FActive = false;
    bool FPlaced = true;
};

// The surface's boxes; owns them.
class ZV_EXPORT TTableRepList : public TYObjectListOf<TTableRep> {
public:
    int IndexByDSTable(const TDSTable *Table) const;
    TTableRep *FindByTable(const TDSTable *Table) const;
    // Whether a box holds the point, edges included.
    bool IsOverSomeTable(int X, int Y) const;
};

// The surface's lines; owns them.
class ZV_EXPORT TLinkRepList : public TYObjectListOf<TLinkRep> {
public:
    int IndexByDSLink(const TDSLink *Link) const;
    // The first line in list order over the point.
    bool IsOverSomeLink(int X, int Y, TLinkRep *&ALink) const;
};

// Screen cursor Index: 1 is the hand-grab cursor of the title bars, made on first use; any
// other index the arrow.
ZV_EXPORT QCursor ScreenCursor(int Index);

} // namespace zv

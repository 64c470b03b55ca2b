// Table boxes, their field lists, and link lines.
#include "ystdspnl.h"

#include "YListPnl_names.h"
#include "datamodel/ZVConsts.h"
#include "platform/uiservices.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>

namespace zv {

namespace {

// Rows of one fixed height, whatever the font.
class TFixedRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The width comes from the style, but every row is RowHeight (16) pixels high. With uniform
    // item sizes and per-item scrolling, this makes the vertical scroll value a row index.
    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override {
        return {QStyledItemDelegate::sizeHint(Option, Index).width(), TTableRepListBox::RowHeight};
    }
};

// PaintTitle puts black text on this grey for an inactive box, and white text on the dark blue
// below for the active box.
const QColor InactiveTitle(128, 128, 128);
const QColor ActiveTitle(0, 0, 128);

// A border hit maps to the resize cursor along the directions that border moves. bhTopLeft and
// bhBottomRight share the falling diagonal, and bhTopRight and bhBottomLeft share the rising one.
// Any other hit gets the arrow.
Qt::CursorShape BorderCursor(TBoxHit Hit) {
    switch (Hit) {
    case bhLeft:
    case bhRight:
        return Qt::SizeHorCursor;
    case bhTop:
    case bhBottom:
        return Qt::SizeVerCursor;
    case bhTopLeft:
    case bhBottomRight:
        return Qt::SizeFDiagCursor;
    case bhTopRight:
    case bhBottomLeft:
        return Qt::SizeBDiagCursor;
    default:
        return Qt::ArrowCursor;
    }
}

// Any hit other than bhNowhere and bhClient counts as a border, so a left press there starts a
// resize rather than reaching QFrame.
bool IsBorder(TBoxHit Hit) {
    return Hit != bhNowhere && Hit != bhClient;
}

// Whether Hit is one of Hits. mouseMoveEvent uses it to ask whether a drag moves a given side;
// bhTopLeft, for instance, moves both the left and the top.
bool Any(TBoxHit Hit, std::initializer_list<TBoxHit> Hits) {
    return std::find(Hits.begin(), Hits.end(), Hit) != Hits.end();
}

} // namespace

// Only index 1 has a cursor of its own; its hot spot is at (15, 15) of the pixmap.
QCursor ScreenCursor(int Index) {
    if (Index != 1)
        return Qt::ArrowCursor;
    // Made once a GUI application exists; kept for the program's lifetime.
    static const QCursor *HandGrab =
        new QCursor(QPixmap(QStringLiteral(":/modeleditor/HANDGRAB")), 15, 15);
    return *HandGrab;
}

// TTableRepListBox

TTableRepListBox::TTableRepListBox(TTableRep *ABox) : QListWidget(ABox), FBox(ABox) {
    setObjectName(QStringLiteral("FieldsLB"));
    setFrameShape(QFrame::NoFrame);
    setItemDelegate(new TFixedRowDelegate(this));
    // Uniform 16-pixel rows plus scrolling a row at a time keep TopIndex equal to the first
    // visible row, which GetFieldYPosition relies on.
    setUniformItemSizes(true);
    setVerticalScrollMode(ScrollPerItem);
    // Lines wider than the box are cut off, not scrolled. FittingWidth widens a box without a
    // stored width so its lines fit, up to MaxFittingWidth.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tracking on the viewport lets moves without a button reach mouseMoveEvent, which add-link
    // mode needs to highlight the row under the pointer.
    viewport()->setMouseTracking(true);
    // Scrolling changes where the visible rows sit, and so where link lines meet the box, so the
    // panel is told the box was placed again.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        Guarded([this] {
            if (FBox->DesignPanel())
                FBox->DesignPanel()->TableRepPlaced(FBox);
        });
    });
}

// The box is gone by the time the base class empties the list and its scroll bar moves.
TTableRepListBox::~TTableRepListBox() {
    verticalScrollBar()->disconnect(this);
}

int TTableRepListBox::TopIndex() const {
    return verticalScrollBar()->value();
}

// A linear, case-insensitive search where the first match wins, so "custno" finds a row "CustNo".
int TTableRepListBox::IndexOfField(const QString &FieldName) const {
    for (int i = 0; i < count(); ++i)
        if (item(i)->text().compare(FieldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The cursor is set on the viewport, the widget that receives the mouse over the rows.
void TTableRepListBox::SetAddLinkMode(bool Value) {
    FAddLinkMode = Value;
    if (Value)
        viewport()->setCursor(Qt::PointingHandCursor);
    else
        viewport()->unsetCursor();
}

// The row under Pos becomes current. Empty space below the last row only clears the selection.
void TTableRepListBox::SelectRowAt(QPoint Pos) {
    if (QListWidgetItem *Item = itemAt(Pos))
        setCurrentItem(Item);
    else
        clearSelection();
}

// In add-link mode a press only picks the row, bypassing QListWidget's own press handling. In both
// modes the panel then gets the pointer position, and only after that does the click-inside
// handler run.
void TTableRepListBox::mousePressEvent(QMouseEvent *Event) {
    Guarded([&] {
        const QPoint Pos = Event->position().toPoint();
        if (FAddLinkMode)
            SelectRowAt(Pos);
        else
            QListWidget::mousePressEvent(Event);
        FBox->ForwardMouseMove(viewport(), Pos);
        FBox->DoClickInside();
    });
}

void TTableRepListBox::mouseMoveEvent(QMouseEvent *Event) {
    Guarded([&] {
        const QPoint Pos = Event->position().toPoint();
        // In add-link mode, moving over an unfocused list activates its box: its title is
        // highlighted, focus moves to the list and the panel's active table changes. The row under
        // the pointer is highlighted without any button held.
        if (FAddLinkMode) {
            if (!hasFocus())
                FBox->SetActive(true);
            SelectRowAt(Pos);
        } else {
            QListWidget::mouseMoveEvent(Event);
        }
        // Every move, in either mode, reaches the panel in the design area's content coordinates.
        FBox->ForwardMouseMove(viewport(), Pos);
    });
}

// KeyPlace sees the key first. Only keys it leaves alone, and every key while a drag is in
// progress, move the current row.
void TTableRepListBox::keyPressEvent(QKeyEvent *Event) {
    bool Placed = false;
    Guarded([&] { Placed = FBox->KeyPlace(Event->key(), Event->modifiers()); });
    if (!Placed)
        QListWidget::keyPressEvent(Event);
}

// Leaving the list in add-link mode drops the highlighted row, so no field looks chosen.
void TTableRepListBox::leaveEvent(QEvent *Event) {
    QListWidget::leaveEvent(Event);
    if (FAddLinkMode)
        clearSelection();
}

// Focus reaching the list, by a click or by Tab, makes this box the panel's active table.
void TTableRepListBox::focusInEvent(QFocusEvent *Event) {
    QListWidget::focusInEvent(Event);
    Guarded([this] {
        if (FBox->DesignPanel())
            FBox->DesignPanel()->SetActiveTable(FBox);
    });
}

void TTableRepListBox::focusOutEvent(QFocusEvent *Event) {
    QListWidget::focusOutEvent(Event);
    if (FAddLinkMode)
        clearSelection();
}

// TTableRep

TTableRep::TTableRep(TYStructDesignPanel *APanel, QWidget *AParent)
    : QFrame(AParent), FPanel(APanel) {
    setObjectName(QStringLiteral("TableRep"));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    setMouseTracking(true);
    // A plain-text label whose filled background takes PaintTitle's palette colours.
    FTitleBar = new QLabel(this);
    FTitleBar->setObjectName(QStringLiteral("TitleBar"));
    FTitleBar->setTextFormat(Qt::PlainText);
    FTitleBar->setAutoFillBackground(true);
    FTitleBar->setBackgroundRole(QPalette::Window);
    FTitleBar->setForegroundRole(QPalette::WindowText);
    FTitleBar->setIndent(3);
    FTitleBar->setCursor(ScreenCursor(1));
    FTitleBar->setMouseTracking(true);
    // The box takes the label's mouse events (eventFilter), so dragging the title bar moves the
    // box.
    FTitleBar->installEventFilter(this);
    FFieldsLB = new TTableRepListBox(this);
    // Focus given to the box lands on the field list, so SetActive's setFocus triggers the list's
    // focusInEvent.
    setFocusProxy(FFieldsLB);
    resize(DefaultWidth, DefaultHeight);
    // A widget not yet shown gets its resize event later, so the children are laid out directly
    // here.
    ArrangeChildren();
    PaintTitle();
}

// Clearing the panel's active table keeps it from pointing at this box. Each line then drops its
// end on this box along with its end points.
TTableRep::~TTableRep() {
    if (FPanel && FPanel->ActiveTable() == this)
        FPanel->SetActiveTable(nullptr);
    for (TLinkRep *Line : std::vector<TLinkRep *>(FLinkReps))
        Line->BoxGone(this);
}

TYCustomDBStructure *TTableRep::DBStruct() const {
    return FDSTable ? FDSTable->DBStruct() : nullptr;
}

// The same table does nothing. A null table clears the pointer but leaves the title, rows and
// geometry as they were. Otherwise the stored left and top are used, and a stored width or height
// replaces the current one only when positive. A table stored at (30, 40) with width 0 and height
// 200 gets height 200 and, once its fields are listed, the fitting width.
void TTableRep::SetDSTable(TDSTable *Value) {
    if (Value == FDSTable)
        return;
    FDSTable = Value;
    if (!FDSTable)
        return;
    SetTitle(FDSTable->CompoundName());
    QRect Rect(FDSTable->DesignLeft(), FDSTable->DesignTop(), width(), height());
    const bool StoredWidth = FDSTable->DesignWidth() > 0;
    if (StoredWidth)
        Rect.setWidth(FDSTable->DesignWidth());
    if (FDSTable->DesignHeight() > 0)
        Rect.setHeight(FDSTable->DesignHeight());
    if (parentWidget())
        FillFieldList();
    if (!StoredWidth)
        Rect.setWidth(FittingWidth());
    SetBoxGeometry(Rect);
}

// The widest of the title (text plus indents plus 4) and each row (text plus scroll bar extent
// plus 8) is taken, then the borders are added, and the result is clamped into 110..280. A
// 70-pixel title over a 144-pixel widest row gives 144 + 2 * BoxBorder; a short title over an
// empty list gives 110.
int TTableRep::FittingWidth() const {
    // Room for the list's scroll bar and the rows' margins beside the text.
    const int ListMargins =
        FFieldsLB->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, FFieldsLB) + 8;
    int Text = FTitleBar->fontMetrics().horizontalAdvance(Title()) + 2 * FTitleBar->indent() + 4;
    const QFontMetrics Metrics = FFieldsLB->fontMetrics();
    for (int i = 0; i < FFieldsLB->count(); ++i)
        Text = std::max(Text, Metrics.horizontalAdvance(FFieldsLB->item(i)->text()) + ListMargins);
    return std::clamp(Text + 2 * BoxBorder, DefaultWidth, MaxFittingWidth);
}

void TTableRep::SetActive(bool Value) {
    if (Value == FActive)
        return;
    // FActive changes before setFocus and the panel call, so a SetActive(true) reached from them
    // returns at the first check. Deactivating only repaints the title; the panel is not told.
    FActive = Value;
    PaintTitle();
    if (!Value)
        return;
    setFocus();
    if (FPanel)
        FPanel->SetActiveTable(this);
}

QString TTableRep::Title() const {
    return FTitleBar->text();
}

void TTableRep::SetTitle(const QString &Value) {
    FTitleBar->setText(Value);
}

void TTableRep::DoClickInside() {
    // The handler may replace itself (the add-link interaction moves on), so a copy runs.
    const TNotifyEvent Handler = FOnClickInside;
    Fire(Handler, this);
}

void TTableRep::PaintTitle() {
    QPalette Palette = FTitleBar->palette();
    // The label's background and foreground roles are Window and WindowText, so these two palette
    // entries are what it shows.
    Palette.setColor(QPalette::Window, FActive ? ActiveTitle : InactiveTitle);
    Palette.setColor(QPalette::WindowText, FActive ? Qt::white : Qt::black);
    FTitleBar->setPalette(Palette);
}

void TTableRep::ArrangeChildren() {
    // The title bar is TitleHeight (18) high under the top border, and the list fills the rest. A
    // 110 x 160 box gives both children width 110 - 2 * BoxBorder and gives the list height 142 -
    // 2 * BoxBorder.
    const int Inner = width() - 2 * BoxBorder;
    FTitleBar->setGeometry(BoxBorder, BoxBorder, Inner, TitleHeight);
    FFieldsLB->setGeometry(BoxBorder, BoxBorder + TitleHeight, Inner,
                           height() - 2 * BoxBorder - TitleHeight);
}

// There are four outcomes. With no table the list is empty. With no database info, or with it
// disconnected, there is a single not-connected row. On success the field names appear in order,
// skipping null entries. On an exception there are two rows: an error label and the quoted
// message.
void TTableRep::FillFieldList() {
    FFieldsLB->clear();
    if (!FDSTable)
        return;
    const TYCustomDBStructure *Model = DBStruct();
    TYDBInfo *Info = Model ? Model->DatabaseInfo() : nullptr;
    try {
        if (!Info || !Info->Connected()) {
            FFieldsLB->addItem(SNotConnected());
            return;
        }
        UseTableDatabase(*Info, *FDSTable);
        const TDBFieldList &Fields = Info->GetFieldList(FDSTable->FullName());
        QStringList Names;
        for (int i = 0; i < Fields.Count(); ++i)
            if (const TDBFieldInfo *Field = Fields.Items(i))
                Names << Field->FieldName;
        FFieldsLB->addItems(Names);
        FFieldsLB->setEnabled(true);
    } catch (const std::exception &E) {
        // Clearing again leaves only the two error rows, whatever was added before the throw.
        FFieldsLB->clear();
        FFieldsLB->addItems({SError() + QLatin1String("! :"), u'"' + ExceptionMessage(E) + u'"'});
    }
}

// FacingEdge works from this box's x and width and the other box's x. It yields the x where the
// stubs start and the sign of their direction.
void TTableRep::GetXPosRelativeTo(const TTableRep *TableRep, int &XPos, int &XMarginSign) const {
    const TFacingEdge Edge = FacingEdge(x(), width(), TableRep->x());
    XPos = Edge.X;
    XMarginSign = Edge.MarginSign;
}

// An absent field gives row -1, which is below any TopIndex, so it falls into the first case too.
// Take 16-pixel rows and TopIndex 0 as an example. Row 3 spans 48..64 and is answered at its
// middle, 56, mapped out of the viewport. Row 10 ends at 176, past a 160-high box, and is answered
// at y() + 155.
int TTableRep::GetFieldYPosition(const QString &FldName) const {
    const int Row = FFieldsLB->IndexOfField(FldName);
    if (Row < FFieldsLB->TopIndex())
        return y() + 10;
    const QRect R = FFieldsLB->visualItemRect(FFieldsLB->item(Row));
    // The row's bottom in list coordinates against the box's height, as the system compares.
    const int Bottom = R.top() + R.height();
    if (height() < Bottom)
        return y() + height() - 5;
    const QPoint Middle(0, (R.top() + Bottom) / 2);
    // With a parent, the middle is mapped into the parent's coordinates. Without one, the
    // box-relative y is offset by y().
    return parentWidget() ? FFieldsLB->viewport()->mapTo(parentWidget(), Middle).y()
                          : y() + FFieldsLB->viewport()->mapTo(this, Middle).y();
}

void TTableRep::PlaceAt(QPoint Pos) {
    SetBoxGeometry(QRect(Pos, size()));
}

// A negative x or y becomes 0, while width and height are used as given. setGeometry may itself
// deliver move and resize events that call Placed too; repeated calls store the same values.
void TTableRep::SetBoxGeometry(const QRect &Rect) {
    setGeometry(QRect(std::max(0, Rect.x()), std::max(0, Rect.y()), Rect.width(), Rect.height()));
    ArrangeChildren();
    Placed();
}

void TTableRep::Placed() {
    // This covers moves made outside SetBoxGeometry. The move raises another moveEvent, which
    // calls Placed again with the corrected position.
    if (x() < 0 || y() < 0)
        move(std::max(0, x()), std::max(0, y()));
    if (FDSTable) {
        FDSTable->SetDesignLeft(x());
        FDSTable->SetDesignTop(y());
        FDSTable->SetDesignWidth(width());
        FDSTable->SetDesignHeight(height());
    }
    if (FPanel)
        FPanel->TableRepPlaced(this);
}

// Every move or resize, however caused, reaches the table and the panel.
void TTableRep::moveEvent(QMoveEvent *Event) {
    QFrame::moveEvent(Event);
    Guarded([this] { Placed(); });
}

void TTableRep::resizeEvent(QResizeEvent *Event) {
    QFrame::resizeEvent(Event);
    Guarded([this] {
        ArrangeChildren();
        Placed();
    });
}

void TTableRep::mousePressEvent(QMouseEvent *Event) {
    Guarded([&] {
        const QPoint Pos = Event->position().toPoint();
        const TBoxHit Hit = BoxHitTest(Pos.x(), Pos.y(), width(), height());
        // Presses inside the box and presses of other buttons go to QFrame. raise() keeps the box
        // being resized above its siblings.
        if (Event->button() != Qt::LeftButton || !IsBorder(Hit)) {
            QFrame::mousePressEvent(Event);
            return;
        }
        raise();
        BeginDrag(Hit, Event->globalPosition());
    });
}

void TTableRep::mouseMoveEvent(QMouseEvent *Event) {
    Guarded([&] {
        const QPoint Pos = Event->position().toPoint();
        // Each side is computed from the geometry at the press plus the total offset since then,
        // so nothing drifts. Take a box at (100, 50) sized 110 x 160, whose right edge is 210.
        // Dragging bhLeft by -30 gives left 70 and width 140. Dragging it by +150 is clamped to
        // 170, which is MinWidth 40 from the right.
        if (IsBorder(FDrag) && (Event->buttons() & Qt::LeftButton)) {
            const QPoint D = (Event->globalPosition() - FDragStart).toPoint();
            const QRect &G = FDragGeometry;
            int Left = G.left();
            int Top = G.top();
            int Right = G.left() + G.width();
            int Bottom = G.top() + G.height();
            if (Any(FDrag, {bhLeft, bhTopLeft, bhBottomLeft}))
                Left = std::clamp(Left + D.x(), 0, Right - MinWidth);
            if (Any(FDrag, {bhRight, bhTopRight, bhBottomRight}))
                Right = std::max(Left + MinWidth, Right + D.x());
            if (Any(FDrag, {bhTop, bhTopLeft, bhTopRight}))
                Top = std::clamp(Top + D.y(), 0, Bottom - MinHeight);
            if (Any(FDrag, {bhBottom, bhBottomLeft, bhBottomRight}))
                Bottom = std::max(Top + MinHeight, Bottom + D.y());
            SetBoxGeometry(QRect(Left, Top, Right - Left, Bottom - Top));
        } else {
            // Without a border drag, hovering only updates the cursor for whatever border lies
            // under the pointer.
            setCursor(BorderCursor(BoxHitTest(Pos.x(), Pos.y(), width(), height())));
        }
        ForwardMouseMove(this, Pos);
    });
}

// Any button's release ends a drag. The title bar's releases arrive through eventFilter instead.
void TTableRep::mouseReleaseEvent(QMouseEvent *Event) {
    EndDrag();
    QFrame::mouseReleaseEvent(Event);
}

// Later moves are offsets from this global start applied to this geometry, and Escape restores
// this geometry.
void TTableRep::BeginDrag(TBoxHit What, QPointF Start) {
    FDrag = What;
    FDragStart = Start;
    FDragGeometry = geometry();
    // Escape reaches the box wherever the focus is.
    grabKeyboard();
}

// The keyboard is released only when a drag was active, matching BeginDrag's grab.
void TTableRep::EndDrag() {
    if (FDrag == bhNowhere)
        return;
    FDrag = bhNowhere;
    releaseKeyboard();
}

void TTableRep::keyPressEvent(QKeyEvent *Event) {
    Guarded([&] {
        // While dragging, any other key falls through KeyPlace, which refuses during a drag, to
        // QFrame.
        if (FDrag != bhNowhere && Event->key() == Qt::Key_Escape) {
            // The box goes back where it was before the press.
            const QRect Before = FDragGeometry;
            EndDrag();
            SetBoxGeometry(Before);
        } else if (!KeyPlace(Event->key(), Event->modifiers())) {
            QFrame::keyPressEvent(Event);
        }
    });
}

bool TTableRep::KeyPlace(int Key, Qt::KeyboardModifiers Modifiers) {
    if (FDrag != bhNowhere)
        return false;
    // KeyedBoxRect gets the minimum size as well. An empty result means a key it does not handle.
    const auto Rect = KeyedBoxRect(geometry(), Key, Modifiers, QSize(MinWidth, MinHeight));
    if (!Rect)
        return false;
    SetBoxGeometry(*Rect);
    return true;
}

bool TTableRep::eventFilter(QObject *Watched, QEvent *Event) {
    // Only presses, moves and releases on the title bar are consumed, so the label never sees
    // them. Double-clicks and all other events go to QFrame.
    if (Watched == FTitleBar &&
        (Event->type() == QEvent::MouseButtonPress || Event->type() == QEvent::MouseMove ||
         Event->type() == QEvent::MouseButtonRelease)) {
        Guarded([&] { TitleMouse(static_cast<QMouseEvent *>(Event)); });
        return true;
    }
    return QFrame::eventFilter(Watched, Event);
}

// The title bar moves the box: a press brings it to the front and activates it.
void TTableRep::TitleMouse(QMouseEvent *Event) {
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
        // Take a press at global (500, 300) on a box at (100, 50): moving to (520, 290) places the
        // box at (120, 40), and PlaceAt turns any negative coordinate into 0.
        if (Event->button() != Qt::LeftButton)
            return;
        raise();
        SetActive(true);
        BeginDrag(bhClient, Event->globalPosition());
        return;
    case QEvent::MouseMove:
        if (FDrag == bhClient && (Event->buttons() & Qt::LeftButton))
            PlaceAt(FDragGeometry.topLeft() + (Event->globalPosition() - FDragStart).toPoint());
        ForwardMouseMove(FTitleBar, Event->position().toPoint());
        return;
    default:
        // Given the filter, only releases reach this branch.
        EndDrag();
    }
}

void TTableRep::ForwardMouseMove(QWidget *Source, QPoint Pos) {
    // Nothing is sent without a panel or a parent. The position goes out in the parent's
    // coordinates.
    if (FPanel && parentWidget())
        FPanel->MouseMoved(Source->mapTo(parentWidget(), Pos));
}

void TTableRep::Attach(TLinkRep *Line) {
    // Attach skips a line already listed, so a line with both ends on this box appears once.
    // Detach removes every entry.
    if (std::find(FLinkReps.begin(), FLinkReps.end(), Line) == FLinkReps.end())
        FLinkReps.push_back(Line);
}

void TTableRep::Detach(TLinkRep *Line) {
    std::erase(FLinkReps, Line);
}

// TLinkRep

TLinkRep::TLinkRep(TYStructDesignPanel *APanel) : FPanel(APanel) {}

TLinkRep::~TLinkRep() {
    // Detaching from both boxes removes this line from their lists. Repainting the last bounds
    // then erases it.
    SetBoxes(nullptr, nullptr);
    Repaint(FBounds);
}

void TLinkRep::SetActive(bool Value) {
    if (Value == FActive)
        return;
    FActive = Value;
    // Repainting redraws the line with the new pen width, 2 when active and 1 otherwise.
    // Deactivating does not tell the panel.
    Repaint(FBounds);
    if (Value && FPanel)
        FPanel->SetActiveLink(this);
}

void TLinkRep::Init(TDSLink *ALink, TTableRep *TblRep1, TTableRep *TblRep2) {
    FLink = ALink;
    // The boxes have to be set before RecalcPositions, which needs both of them.
    SetBoxes(TblRep1, TblRep2);
    RecalcPositions();
}

void TLinkRep::SetTableRep2(TTableRep *Value) {
    SetBoxes(FTableRep1, Value);
}

void TLinkRep::SetBoxes(TTableRep *Rep1, TTableRep *Rep2) {
    // Both old boxes are detached before the new ones are attached. If the same box stays at one
    // end, it ends up listed once again.
    for (TTableRep *Box : {FTableRep1, FTableRep2})
        if (Box)
            Box->Detach(this);
    FTableRep1 = Rep1;
    FTableRep2 = Rep2;
    for (TTableRep *Box : {FTableRep1, FTableRep2})
        if (Box)
            Box->Attach(this);
}

// The box is being destroyed and is iterating a copy of its list, so the pointer is only nulled,
// not detached. With an end gone, both sides' nodes are cleared and the line disappears.
void TLinkRep::BoxGone(TTableRep *Box) {
    if (FTableRep1 == Box)
        FTableRep1 = nullptr;
    if (FTableRep2 == Box)
        FTableRep2 = nullptr;
    FLinkNodes1.Clear();
    FLinkNodes2.Clear();
    Reshape();
}

bool TLinkRep::IsOver(int X, int Y) const {
    return IsOverLink(FLinkNodes1, FLinkNodes2, X, Y);
}

void TLinkRep::RecalcPositions() {
    // Each side uses the edge of its own box that faces the other box and the row height of each
    // of its fields. A missing link or box leaves no nodes and so no segments.
    if (FLink && FTableRep1 && FTableRep2) {
        const auto Side = [](TLinkNodes &Nodes, const QStringList &Fields, const TTableRep *Box,
                             const TTableRep *Other) {
            TFacingEdge Edge;
            Box->GetXPosRelativeTo(Other, Edge.X, Edge.MarginSign);
            CalcLinkSide(Nodes, Fields, Edge,
                         [Box](const QString &Name) { return Box->GetFieldYPosition(Name); });
        };
        Side(FLinkNodes1, FLink->Fields1(), FTableRep1, FTableRep2);
        Side(FLinkNodes2, FLink->Fields2(), FTableRep2, FTableRep1);
    } else {
        FLinkNodes1.Clear();
        FLinkNodes2.Clear();
    }
    Reshape();
}

void TLinkRep::MoveNode2ToMouseCursor(QPoint Pos) {
    // With no nodes on the second side nothing moves; otherwise only its first node does.
    if (FLinkNodes2.Count() == 0)
        return;
    TLinkNode &Node = FLinkNodes2.LinkNodes(0);
    Node.X = Pos.x();
    Node.Y = Pos.y();
    Reshape();
}

void TLinkRep::SetPlaced(bool Value) {
    // The line is repainted even when the value is unchanged.
    FPlaced = Value;
    Repaint(FBounds);
}

void TLinkRep::Reshape() {
    const QRect Old = FBounds;
    FSegments = LinkSegments(FLinkNodes1, FLinkNodes2);
    FBounds = LinkBounds(FSegments);
    // Repainting the union erases the old drawing and draws the new one. Moving from (10, 10, 50,
    // 20) to (40, 10, 50, 20) repaints (10, 10, 80, 20).
    Repaint(Old | FBounds);
}

void TLinkRep::Repaint(const QRect &Area) const {
    if (Area.isEmpty() || !FPanel || !FPanel->DesignArea())
        return;
    FPanel->DesignArea()->LinkLayer()->update(Area);
}

void TLinkRep::Paint(QPainter &Painter) const {
    Painter.setPen(QPen(Qt::black, FActive ? 2 : 1, Qt::SolidLine));
    for (const QLine &Segment : FSegments)
        Painter.drawLine(Segment);
}

// Lists

int TTableRepList::IndexByDSTable(const TDSTable *Table) const {
    // A linear search that skips null entries; the first match wins, and -1 means none.
    for (int i = 0; i < Count(); ++i)
        if (Items(i) && Items(i)->DSTable() == Table)
            return i;
    return -1;
}

TTableRep *TTableRepList::FindByTable(const TDSTable *Table) const {
    const int Index = IndexByDSTable(Table);
    return Index < 0 ? nullptr : Items(Index);
}

bool TTableRepList::IsOverSomeTable(int X, int Y) const {
    for (int i = 0; i < Count(); ++i) {
        const TTableRep *Box = Items(i);
        // Edges are inclusive, so a box at x 10 with width 110 covers x from 10 through 120.
        if (Box && Box->x() <= X && X <= Box->x() + Box->width() && Box->y() <= Y &&
            Y <= Box->y() + Box->height())
            return true;
    }
    return false;
}

int TLinkRepList::IndexByDSLink(const TDSLink *Link) const {
    for (int i = 0; i < Count(); ++i)
        if (Items(i) && Items(i)->DSLink() == Link)
            return i;
    return -1;
}

// ALink is always written: the first line over the point, or nullptr when none is.
bool TLinkRepList::IsOverSomeLink(int X, int Y, TLinkRep *&ALink) const {
    for (int i = 0; i < Count(); ++i) {
        if (Items(i) && Items(i)->IsOver(X, Y)) {
            ALink = Items(i);
            return true;
        }
    }
    ALink = nullptr;
    return false;
}

} // namespace zv

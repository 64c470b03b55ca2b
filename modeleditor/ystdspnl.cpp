// The design surface: activation, boxes and lines following the model, selection, mouse
// input, the hint line and full-screen mode.
#include "ystdspnl.h"

#include "YEditLnk.h"
#include "datamodel/ZVConsts.h"
#include "datamodel/ydbstruc_engine.h"
#include "platform/strutils.h"
#include "platform/uiservices.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QHash>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QToolButton>

#include <algorithm>
#include <utility>

namespace zv {

namespace {

// Makes Value the active box or line in Slot; a new active one is announced through OnSelect.
template <class T>
void SwitchActive(T *&Slot, T *Value, const TNotifyEvent &OnSelect, TObject *Sender) {
    // Re-selecting the active box or line does nothing, and fires no OnSelect.
    if (Value == Slot)
        return;
    T *Old = std::exchange(Slot, Value);
    // The old one is deactivated before the new one is activated. Passing null deactivates without
    // firing OnSelect.
    if (Old)
        Old->SetActive(false);
    if (!Value)
        return;
    Value->SetActive(true);
    Fire(OnSelect, Sender);
}

// The lines, painted above the boxes so that no box hides a line it does not join; mouse input
// passes through to what lies beneath.
class TLinkLayer : public QWidget {
public:
    TLinkLayer(TYStructDesignPanel *APanel, QWidget *AParent) : QWidget(AParent), FPanel(APanel) {
        setObjectName(QStringLiteral("LinkLayer"));
        // Clicks and moves fall through to the content and the boxes beneath it.
        // WA_NoSystemBackground keeps the layer from painting a background over the boxes.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent *Event) override {
        Guarded([&] {
            QPainter Painter(this);
            // Only the damaged rect is passed, so PaintLinks skips lines outside it.
            FPanel->PaintLinks(Painter, Event->rect());
        });
    }

private:
    TYStructDesignPanel *FPanel;
};

// The area's content: holds the boxes with the line layer over them all, and passes mouse
// input to the surface.
class TDesignContent : public QWidget {
public:
    explicit TDesignContent(TYStructDesignPanel *APanel) : FPanel(APanel) {
        setObjectName(QStringLiteral("DesignContent"));
        setMouseTracking(true);
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Base);
        // The layer is made before any box and is raised each time a widget child arrives.
        FLinkLayer = new TLinkLayer(APanel, this);
    }
    QWidget *LinkLayer() const { return FLinkLayer; }

protected:
    // A box added or brought to the front goes beneath the line layer again.
    bool event(QEvent *Event) override {
        // While the layer itself is being created, FLinkLayer is still null, so the layer's own
        // ChildAdded is skipped.
        if (Event->type() == QEvent::ChildAdded && FLinkLayer) {
            QObject *Child = static_cast<QChildEvent *>(Event)->child();
            if (Child != FLinkLayer && Child->isWidgetType()) {
                // The filter lets a box raised later (ZOrderChange) send the layer back on top.
                Child->installEventFilter(this);
                FLinkLayer->raise();
            }
        }
        return QWidget::event(Event);
    }
    bool eventFilter(QObject *Watched, QEvent *Event) override {
        if (Event->type() == QEvent::ZOrderChange && Watched != FLinkLayer)
            FLinkLayer->raise();
        return QWidget::eventFilter(Watched, Event);
    }
    void resizeEvent(QResizeEvent *Event) override {
        QWidget::resizeEvent(Event);
        // The layer always covers the whole content, following its size.
        FLinkLayer->setGeometry(rect());
    }
    void mouseMoveEvent(QMouseEvent *Event) override {
        // With mouse tracking on, moves arrive without any button held, which keeps the hint line
        // and the cursor current.
        Guarded([&] { FPanel->MouseMoved(Event->position().toPoint()); });
    }
    void mouseReleaseEvent(QMouseEvent *Event) override {
        // A click counts on release of the left button only.
        if (Event->button() == Qt::LeftButton)
            Guarded([&] { FPanel->AreaClicked(Event->position().toPoint()); });
    }
    void mouseDoubleClickEvent(QMouseEvent *Event) override {
        Guarded([&] { FPanel->AreaDoubleClicked(Event->position().toPoint()); });
    }

private:
    TYStructDesignPanel *FPanel;
    QWidget *FLinkLayer = nullptr;
};

QStringList DefaultActionHints() {
    // These are Name=Value entries. SetHint looks them up by name through ListValue.
    return {QStringLiteral("SelectTableHint=") + SSelectTableHint(),
            QStringLiteral("SelectLinkHint=") + SSelectLinkHint(),
            QStringLiteral("IdleHint=") + SIdleHint(),
            QStringLiteral("AddLinkStage1Hint=") + SAddLinkStage1Hint(),
            QStringLiteral("AddLinkStage2Hint=") + SAddLinkStage2Hint()};
}

// The box or line after Index in a list, else the one before it, else none.
template <class T, class L> T *Neighbour(const L &List, int Index) {
    // This is called while the item is still listed. Example: with 3 items, Index 2 gives item 1,
    // and Index 0 of a single item gives null.
    if (Index + 1 < List.Count())
        return List.Items(Index + 1);
    return Index > 0 ? List.Items(Index - 1) : nullptr;
}

} // namespace

// The borderless window of full-screen mode. Closing it leaves full-screen mode instead.
class TFullScreenForm : public QWidget {
public:
    TFullScreenForm(TYStructDesignPanel *APanel, QWidget *AParent)
        : QWidget(AParent, Qt::Window | Qt::FramelessWindowHint), FPanel(APanel) {
        setObjectName(QStringLiteral("MaxForm"));
        auto *Layout = new QVBoxLayout(this);
        Layout->setContentsMargins(0, 0, 0, 0);
    }
    ~TFullScreenForm() override {
        // After Release, FPanel is null, so a deletion started by LeaveFullScreen does not call
        // back. A form destroyed in any other way tells the surface.
        if (FPanel)
            FPanel->FullScreenFormGone();
    }
    // The surface no longer depends on this form.
    void Release() { FPanel = nullptr; }

protected:
    void closeEvent(QCloseEvent *Event) override {
        // The window stays open here. Leave reparents the surface back and deletes the form later.
        Event->ignore();
        Leave();
    }
    // Esc leaves full-screen mode as well.
    void keyPressEvent(QKeyEvent *Event) override {
        // Only plain Esc leaves. Esc with modifiers goes to the default handling.
        if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier)
            Leave();
        else
            QWidget::keyPressEvent(Event);
    }

private:
    void Leave() {
        Guarded([this] {
            if (FPanel)
                FPanel->SetFullScreenMode(false);
        });
    }

    TYStructDesignPanel *FPanel;
};

// TYDesignArea

TYDesignArea::TYDesignArea(TYStructDesignPanel *APanel) : QScrollArea(APanel), FPanel(APanel) {
    setObjectName(QStringLiteral("DesignArea"));
    setFrameShape(QFrame::NoFrame);
    // The content is sized by UpdateContentSize and IncludeRect, not by the area. Scroll bars
    // appear when boxes reach past the viewport.
    setWidgetResizable(false);
    setWidget(new TDesignContent(APanel));
}

QWidget *TYDesignArea::LinkLayer() const {
    // This relies on Content() being the TDesignContent set in the constructor.
    return static_cast<TDesignContent *>(Content())->LinkLayer();
}

// The content only grows here. Example: content 800x600 and rect (700, 500, 200, 150) give
// 900x650.
void TYDesignArea::IncludeRect(const QRect &Rect) {
    const QSize Size = Content()->size();
    const int Width = std::max(Size.width(), Rect.x() + Rect.width());
    const int Height = std::max(Size.height(), Rect.y() + Rect.height());
    if (Width != Size.width() || Height != Size.height())
        Content()->resize(Width, Height);
}

// The content is fitted to the far edges of the boxes, but never smaller than the viewport, so its
// background fills the area.
void TYDesignArea::UpdateContentSize() {
    int Width = viewport()->width();
    int Height = viewport()->height();
    const TTableRepList &Boxes = FPanel->TablesRep();
    for (int i = 0; i < Boxes.Count(); ++i) {
        const QRect Box = Boxes.Items(i)->geometry();
        Width = std::max(Width, Box.x() + Box.width());
        Height = std::max(Height, Box.y() + Box.height());
    }
    Content()->resize(Width, Height);
}

void TYDesignArea::resizeEvent(QResizeEvent *Event) {
    QScrollArea::resizeEvent(Event);
    Guarded([this] { UpdateContentSize(); });
}

// TYStructDesignPanel

TYStructDesignPanel::TYStructDesignPanel(QWidget *AParent)
    : TComponentT<QWidget>(AParent), FActionHints(DefaultActionHints()),
      FEditLinkRunner(&EditLinkDlg),
      FAddTablesRunner([](TYDBInfo *Info, QStringList &Tables, QString &DatabaseName,
                          TListPanelOptions &Options) {
          // The qualified name reaches the free function. The member AddTablesDlg would otherwise
          // hide it.
          return ::zv::AddTablesDlg(Info, Tables, DatabaseName, Options);
      }) {
    // Activate later inserts the area and then the button strip at index 0, so the strip ends up
    // above the area. The hint line is appended below both.
    auto *Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
}

TYStructDesignPanel::~TYStructDesignPanel() {
    // From here on, IsDestroying is true, so MouseMoved ignores input.
    BeginDestroy();
    Guarded([this] {
        // Once disconnected, model removals no longer reach ObjectRemoving while the surface is
        // torn down.
        QObject::disconnect(FRemovingConnection);
        // Hiding the button also leaves full-screen mode. Hiding the hints removes the label.
        SetShowFullScreenButton(false);
        SetShowActionHints(false);
        Deactivate();
    });
}

TYDBInfo *TYStructDesignPanel::DBInfo() const {
    // A missing model or missing database info throws rather than returning null.
    if (!FDBStruct)
        throw EStructureDesignError(SStructureNotSpecified());
    if (!FDBStruct->DatabaseInfo())
        throw EStructureDesignError(SDbInfoComponentNotSpecified());
    return FDBStruct->DatabaseInfo();
}

void TYStructDesignPanel::SetDBStruct(TYCustomDBStructure *Value) {
    if (Value == FDBStruct)
        return;
    // Boxes of another model would outlive its notifications.
    Deactivate();
    if (FDBStruct) {
        QObject::disconnect(FRemovingConnection);
        // The old model's removal announcements and its destruction notice stop reaching this
        // surface.
        RemoveFreeNotification(FDBStruct);
    }
    FDBStruct = Value;
    if (!FDBStruct)
        return;
    // This makes the model's destruction arrive in Notification.
    FreeNotification(FDBStruct);
    FRemovingConnection = connect(FDBStruct, &TYCustomDBStructure::ObjectRemoving, this,
                                  [this](TObject *Object) { ObjectRemoving(Object); });
}

void TYStructDesignPanel::Notification(QObject *AComponent, TOperation Operation) {
    TComponentT<QWidget>::Notification(AComponent, Operation);
    // Only the removal of the current model matters here.
    if (Operation != opRemove || AComponent != FDBStruct)
        return;
    // The model's objects are gone already: nothing below reads them.
    FDBStruct = nullptr;
    Deactivate();
}

// A table or link leaving the model takes its box or line with it.
void TYStructDesignPanel::ObjectRemoving(TObject *AObject) {
    // An inactive surface has no boxes or lines to remove.
    if (!FActive)
        return;
    if (auto *Table = dynamic_cast<TDSTable *>(AObject)) {
        // Any link being added is cancelled before a box or line goes.
        CancelAddLink();
        const int Index = FTablesRep.IndexByDSTable(Table);
        if (Index >= 0)
            RemoveTableRep(Index);
    } else if (auto *Link = dynamic_cast<TDSLink *>(AObject)) {
        CancelAddLink();
        const int Index = FLinksRep.IndexByDSLink(Link);
        if (Index >= 0)
            RemoveLinkRep(Index);
    }
}

void TYStructDesignPanel::Activate() {
    if (FActive)
        return;
    if (!FDBStruct)
        throw EStructureDesignError(SStructureNotSpecified());
    // Built hidden and shown at the end: boxes placed on a shown area would each repaint it.
    FDesignArea = new TYDesignArea(this);
    FDesignArea->hide();
    // The area takes all spare height (stretch 1).
    static_cast<QBoxLayout *>(layout())->insertWidget(0, FDesignArea, 1);

    // The button has a strip of its own above the boxes, so it covers none of them.
    FMaxPanel = new QFrame(this);
    FMaxPanel->setObjectName(QStringLiteral("MaxPanel"));
    FMaxPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // The strip is 24x24 and its button is 22x22 at (1, 1) inside it.
    FMaxPanel->setFixedSize(24, 24);
    FMaxPanel->hide();
    static_cast<QBoxLayout *>(layout())->insertWidget(0, FMaxPanel, 0, Qt::AlignLeft);
    FMaxButton = new QToolButton(FMaxPanel);
    FMaxButton->setObjectName(QStringLiteral("MaxButton"));
    FMaxButton->setAutoRaise(true);
    // The button takes no keyboard focus when clicked.
    FMaxButton->setFocusPolicy(Qt::NoFocus);
    FMaxButton->setGeometry(1, 1, 22, 22);
    connect(FMaxButton, &QToolButton::clicked, this,
            [this] { Guarded([this] { SetFullScreenMode(!FFullScreenMode); }); });
    UpdateFullScreenButton();

    // Boxes and lines are built from empty lists, with no active box or line.
    SetActiveTable(nullptr);
    SetActiveLink(nullptr);
    FCurrentLink = nullptr;
    FLinksRep.Clear();
    FTablesRep.Clear();

    bool DesignPositionsDefined = true;
    for (TDSTable *Table : *FDBStruct->Tables()) {
        if (!Table)
            continue;
        // If any table lacks a positive design size, every box is arranged anew, not just that
        // one.
        if (Table->DesignWidth() <= 0 || Table->DesignHeight() <= 0)
            DesignPositionsDefined = false;
        AddTableRep(Table);
    }
    if (!DesignPositionsDefined)
        ArrangeTables();
    // Lines are only built when the model has database info.
    if (FDBStruct->DatabaseInfo())
        AddLinkReps();
    // Making the first box and the first line active fires OnSelectTable and OnSelectLink.
    if (FTablesRep.Count() > 0)
        SetActiveTable(FTablesRep.Items(0));
    if (FLinksRep.Count() > 0)
        SetActiveLink(FLinksRep.Items(0));
    FMaxPanel->setVisible(FShowFullScreenButton);
    FMaxPanel->raise();
    // Boxes placed while building call TableRepPlaced, which returns early until FActive is set
    // here. The content is sized once below instead.
    FActive = true;
    FDesignArea->UpdateContentSize();
    FDesignArea->show();
}

// A line for each link whose two tables have boxes, in model order.
void TYStructDesignPanel::AddLinkReps() {
    QHash<const TDSTable *, TTableRep *> Boxes;
    // QHash::insert replaces an existing entry, so filling it backwards leaves the first box for a
    // table that has two.
    for (int i = FTablesRep.Count() - 1; i >= 0; --i)
        Boxes.insert(FTablesRep.Items(i)->DSTable(), FTablesRep.Items(i));
    for (int i = 0; i < FDBStruct->LinkCount(); ++i) {
        TDSLink *Link = FDBStruct->Links(i);
        // A null link, or a link with a table that has no box, gets no line.
        TTableRep *Box1 = Link ? Boxes.value(Link->Table1()) : nullptr;
        TTableRep *Box2 = Link ? Boxes.value(Link->Table2()) : nullptr;
        if (!Box1 || !Box2)
            continue;
        auto *Line = new TLinkRep(this);
        // The line is listed before Init joins it to its boxes.
        FLinksRep.Add(Line);
        Line->Init(Link, Box1, Box2);
    }
}

void TYStructDesignPanel::Deactivate() {
    if (!FActive)
        return;
    // FActive is cleared first, so ObjectRemoving and MouseMoved ignore whatever arrives during
    // tear-down.
    FActive = false;
    CancelAddLink();
    SetActiveTable(nullptr);
    SetActiveLink(nullptr);
    FCurrentLink = nullptr;
    FLinksRep.Clear();
    FTablesRep.Clear();
    FreeDesignArea();
}

void TYStructDesignPanel::FreeDesignArea() {
    // The widgets are hidden at once and deleted later by the event loop.
    for (QWidget *Widget : {static_cast<QWidget *>(FMaxPanel), static_cast<QWidget *>(FDesignArea)})
        if (Widget) {
            Widget->hide();
            Widget->deleteLater();
        }
    FMaxPanel = nullptr;
    FMaxButton = nullptr;
    FDesignArea = nullptr;
}

// Unlike Deactivate, this keeps the area and stays active, so the content is resized to the now
// empty surface.
void TYStructDesignPanel::Clear() {
    CancelAddLink();
    SetActiveTable(nullptr);
    SetActiveLink(nullptr);
    FCurrentLink = nullptr;
    FLinksRep.Clear();
    FTablesRep.Clear();
    if (FDesignArea)
        FDesignArea->UpdateContentSize();
}

void TYStructDesignPanel::SetActiveTable(TTableRep *Value) {
    SwitchActive(FActiveTable, Value, FOnSelectTable, this);
}

void TYStructDesignPanel::SetActiveLink(TLinkRep *Value) {
    SwitchActive(FActiveLink, Value, FOnSelectLink, this);
}

int TYStructDesignPanel::AddTableRep(TDSTable *DSTable) {
    // An inactive surface makes no box and returns -1. The box is not placed here.
    if (!FDesignArea)
        return -1;
    auto *Box = new TTableRep(this, FDesignArea->Content());
    const int Index = FTablesRep.Add(Box);
    Box->SetDSTable(DSTable);
    Box->show();
    return Index;
}

int TYStructDesignPanel::ClientWidth() const {
    // Boxes are arranged across the whole width of the surface.
    return width();
}

int TYStructDesignPanel::ClientHeight() const {
    // Without an area the surface's own height is used.
    return FDesignArea ? FDesignArea->contentsRect().height() : height();
}

std::vector<QRect> TYStructDesignPanel::BoxRects() const {
    std::vector<QRect> Rects;
    Rects.reserve(FTablesRep.Count());
    for (int i = 0; i < FTablesRep.Count(); ++i)
        Rects.push_back(FTablesRep.Items(i)->geometry());
    return Rects;
}

void TYStructDesignPanel::ArrangeTables() {
    std::vector<QSize> Sizes;
    Sizes.reserve(FTablesRep.Count());
    for (int i = 0; i < FTablesRep.Count(); ++i)
        Sizes.push_back(FTablesRep.Items(i)->size());
    // ArrangeBoxes returns one place per size, in the same order as the list.
    const std::vector<QPoint> Places = ArrangeBoxes(Sizes, ClientWidth(), FArrange);
    for (int i = 0; i < FTablesRep.Count(); ++i)
        FTablesRep.Items(i)->PlaceAt(Places[i]);
    if (FDesignArea)
        FDesignArea->UpdateContentSize();
}

void TYStructDesignPanel::ArrangeNewTableRep(TTableRep *TableRep) {
    // The new box is placed among the existing boxes' rects and is not listed here.
    TableRep->PlaceAt(PlaceNewBox(BoxRects(), TableRep->size(), ClientWidth(), FArrange));
}

void TYStructDesignPanel::RearrangeTables() {
    // Each box is mapped to its list index, so every line becomes a pair of indexes.
    QHash<const TTableRep *, int> Index;
    std::vector<QSize> Sizes;
    Sizes.reserve(FTablesRep.Count());
    for (int i = 0; i < FTablesRep.Count(); ++i) {
        Index.insert(FTablesRep.Items(i), i);
        Sizes.push_back(FTablesRep.Items(i)->size());
    }
    std::vector<std::pair<int, int>> Links;
    Links.reserve(FLinksRep.Count());
    for (int i = 0; i < FLinksRep.Count(); ++i) {
        const TLinkRep *Line = FLinksRep.Items(i);
        const auto Box1 = Index.find(Line->TableRep1());
        const auto Box2 = Index.find(Line->TableRep2());
        // A line whose box is not listed is left out of the arrangement.
        if (Box1 != Index.end() && Box2 != Index.end())
            Links.emplace_back(*Box1, *Box2);
    }
    // The current geometry decides where the arrangement starts.
    const std::vector<int> Start = RearrangeOrder(BoxRects());
    const std::vector<QPoint> Places =
        ArrangeLinkedBoxes(Sizes, Start, Links, QSize(ClientWidth(), ClientHeight()), FArrange);
    std::vector<TTableRep *> Boxes;
    Boxes.reserve(Places.size());
    // Each box is placed, and the list is then rewritten in LinkedOrder. This needs LinkedOrder to
    // name each index exactly once, so that Boxes holds Count entries.
    for (int i : LinkedOrder(Start, Links)) {
        FTablesRep.Items(i)->PlaceAt(Places[i]);
        Boxes.push_back(FTablesRep.Items(i));
    }
    for (int i = 0; i < FTablesRep.Count(); ++i)
        FTablesRep.SetItem(i, Boxes[i]);
    if (FDesignArea)
        FDesignArea->UpdateContentSize();
}

void TYStructDesignPanel::InvalidateLinks() {
    // Only the line layer is repainted, not the boxes.
    if (FDesignArea)
        FDesignArea->LinkLayer()->update();
}

TTableRep *TYStructDesignPanel::FindTblRepByDSTable(const TDSTable *DSTable) const {
    return FTablesRep.FindByTable(DSTable);
}

TLinkRep *TYStructDesignPanel::FindLinkRepByDSLink(const TDSLink *DSLink) const {
    const int Index = FLinksRep.IndexByDSLink(DSLink);
    return Index < 0 ? nullptr : FLinksRep.Items(Index);
}

bool TYStructDesignPanel::AddTablesDlg(TPointerList<TDSTable> *NewTables, bool &AutoAddFields) {
    if (!FDBStruct)
        throw EStructureDesignError(SStructureNotSpecified());
    // The dialog starts with the add-fields check box and multi-select. The auto-add state comes
    // from the model.
    TListPanelOptions Options{lpoShowAddFieldsCheckBox, lpoMultiSelect};
    if (FDBStruct->AutoAddFields())
        Options.Include(lpoAutoAddFields);
    QStringList Names;
    QString DatabaseName;
    if (!FAddTablesRunner ||
        !FAddTablesRunner(FDBStruct->DatabaseInfo(), Names, DatabaseName, Options))
        return false;
    // The dialog may change the check box, so its state is read back.
    AutoAddFields = Options.Contains(lpoAutoAddFields);
    for (const QString &Name : std::as_const(Names)) {
        TDSTable *Table = FDBStruct->Tables()->Items(FDBStruct->AddTable(Name, Name));
        Table->SetDatabaseName(DatabaseName);
        // The alias is made unique before any box shows the table.
        MakeTableAliasUnique(*Table);
        // The box is placed before it is listed, so BoxRects in ArrangeNewTableRep does not count
        // the box itself. Each new box becomes the active one.
        if (FActive) {
            auto *Box = new TTableRep(this, FDesignArea->Content());
            Box->SetDSTable(Table);
            ArrangeNewTableRep(Box);
            Box->show();
            FTablesRep.Add(Box);
            SetActiveTable(Box);
        }
        // New tables are reported whether or not the surface is active.
        if (NewTables)
            NewTables->Add(Table);
    }
    return true;
}

void TYStructDesignPanel::DeleteActiveTable() {
    // Nothing happens when no box is active, or when the active box is not listed.
    const int Index = FTablesRep.IndexOf(FActiveTable);
    if (Index >= 0)
        DeleteTable(Index);
}

void TYStructDesignPanel::DeleteTable(int Index) {
    TTableRep *Box = FTablesRep.Items(Index);
    CancelAddLink();
    // The neighbour is chosen while the box is still listed.
    if (Box == FActiveTable)
        SetActiveTable(Neighbour<TTableRep>(FTablesRep, Index));
    // The walk goes backwards, since DeleteLink erases line i and shifts only the lines after it.
    for (int i = FLinksRep.Count() - 1; i >= 0; --i) {
        const TLinkRep *Line = FLinksRep.Items(i);
        if (Line->TableRep1() == Box || Line->TableRep2() == Box)
            DeleteLink(i);
    }
    // The model announces the table, which takes the box with it.
    TDSTable *Table = Box->DSTable();
    // A table missing from the model is not deleted there, and its box is then removed below.
    const int ModelIndex = FDBStruct && Table ? FDBStruct->Tables()->IndexOf(Table) : -1;
    if (ModelIndex >= 0)
        FDBStruct->DelTable(ModelIndex);
    // The box is looked up again because the model's removal announcement may already have removed
    // it through ObjectRemoving.
    const int Left = FTablesRep.IndexOf(Box);
    if (Left >= 0)
        RemoveTableRep(Left);
}

void TYStructDesignPanel::RemoveTableRep(int Index) {
    TTableRep *Box = FTablesRep.Items(Index);
    if (Box == FActiveTable)
        SetActiveTable(Neighbour<TTableRep>(FTablesRep, Index));
    // The walk goes backwards, so erasing line i leaves the lines not yet visited at their
    // indexes.
    for (int i = FLinksRep.Count() - 1; i >= 0; --i) {
        const TLinkRep *Line = FLinksRep.Items(i);
        if (Line->TableRep1() == Box || Line->TableRep2() == Box)
            RemoveLinkRep(i);
    }
    FTablesRep.Erase(FTablesRep.IndexOf(Box));
}

void TYStructDesignPanel::DeleteActiveLink() {
    const int Index = FLinksRep.IndexOf(FActiveLink);
    if (Index >= 0)
        DeleteLink(Index);
}

void TYStructDesignPanel::DeleteLink(int Index) {
    TLinkRep *Line = FLinksRep.Items(Index);
    if (Line == FActiveLink)
        SetActiveLink(Neighbour<TLinkRep>(FLinksRep, Index));
    // Through the model, so its change event and removal announcement fire.
    if (FDBStruct) {
        // The model's link is found by identity, and only the first match is deleted.
        for (int i = 0; i < FDBStruct->LinkCount(); ++i) {
            if (FDBStruct->Links(i) == Line->DSLink()) {
                FDBStruct->DelLink(i);
                break;
            }
        }
    }
    // The line is looked up again because the model's removal announcement may already have
    // removed it.
    const int Left = FLinksRep.IndexOf(Line);
    if (Left >= 0)
        RemoveLinkRep(Left);
}

void TYStructDesignPanel::RemoveLinkRep(int Index) {
    TLinkRep *Line = FLinksRep.Items(Index);
    if (Line == FActiveLink)
        SetActiveLink(Neighbour<TLinkRep>(FLinksRep, Index));
    // This keeps hover and click handling from using a removed line.
    if (Line == FCurrentLink)
        FCurrentLink = nullptr;
    FLinksRep.Erase(FLinksRep.IndexOf(Line));
}

void TYStructDesignPanel::EditActiveLink() {
    // The line is recomputed only when the editor reports a change.
    if (FActiveLink && EditLink(FActiveLink->DSLink()))
        FActiveLink->RecalcPositions();
}

bool TYStructDesignPanel::EditLink(TDSLink *Link) {
    // With no runner set, no edit takes place and the result is false.
    return FEditLinkRunner && FEditLinkRunner(FDBStruct, Link);
}

void TYStructDesignPanel::SetEditLinkRunner(TEditLinkRunner Value) {
    FEditLinkRunner = std::move(Value);
}

void TYStructDesignPanel::SetAddTablesRunner(TAddTablesRunner Value) {
    FAddTablesRunner = std::move(Value);
}

// Mouse input

void TYStructDesignPanel::MouseMoved(QPoint Pos) {
    if (IsDestroying() || !FActive)
        return;
    FMousePos = Pos;
    switch (FAddLinkStage) {
    // While a link is being added, boxes and lines are not hit-tested. In the second stage the
    // line's loose end follows the mouse.
    case alsSelField1:
        SetHint(QStringLiteral("AddLinkStage1Hint"));
        return;
    case alsSelField2:
        if (FNewLink)
            FNewLink->MoveNode2ToMouseCursor(Pos);
        SetHint(QStringLiteral("AddLinkStage2Hint"));
        return;
    case alsIdle:
        break;
    }
    // A box takes the clicks on it, also where a line passes over it.
    const bool OverTable = FTablesRep.IsOverSomeTable(Pos.x(), Pos.y());
    // IsOverSomeLink fills FCurrentLink with the line under the point, if there is one.
    FCurrentLink = nullptr;
    if (!OverTable && FLinksRep.IsOverSomeLink(Pos.x(), Pos.y(), FCurrentLink)) {
        // FDesignArea exists here because the surface is active.
        FDesignArea->Content()->setCursor(Qt::PointingHandCursor);
        SetHint(QStringLiteral("SelectLinkHint"));
        return;
    }
    FDesignArea->Content()->unsetCursor();
    SetHint(OverTable ? QStringLiteral("SelectTableHint") : QStringLiteral("IdleHint"));
}

void TYStructDesignPanel::AreaClicked(QPoint Pos) {
    // The hover state is refreshed for the click position first, since a click can arrive without
    // a move before it. A click away from any line leaves the active line as it is.
    MouseMoved(Pos);
    if (FCurrentLink)
        SetActiveLink(FCurrentLink);
}

void TYStructDesignPanel::AreaDoubleClicked(QPoint Pos) {
    MouseMoved(Pos);
    // A double click on a line opens its editor, and the line is recomputed when the editor
    // reports a change.
    if (TLinkRep *Line = FCurrentLink; Line && EditLink(Line->DSLink()))
        Line->RecalcPositions();
}

void TYStructDesignPanel::TableRepPlaced(TTableRep *TableRep) {
    if (!FActive || !FDesignArea)
        return;
    // This iterates a copy of the box's line list.
    for (TLinkRep *Line : std::vector<TLinkRep *>(TableRep->LinkReps()))
        Line->RecalcPositions();
    // A box moved past the content's edge enlarges the content.
    FDesignArea->IncludeRect(TableRep->geometry());
}

void TYStructDesignPanel::PaintLinks(QPainter &Painter, const QRect &Area) const {
    for (int i = 0; i < FLinksRep.Count(); ++i)
        if (FLinksRep.Items(i)->BoundingRect().intersects(Area))
            FLinksRep.Items(i)->Paint(Painter);
    // The line being added is painted only once Placed() reports true.
    if (FNewLink && FNewLink->Placed() && FNewLink->BoundingRect().intersects(Area))
        FNewLink->Paint(Painter);
}

// Hint line

void TYStructDesignPanel::SetHint(const QString &Name) {
    // No label exists while hints are hidden. A name missing from the list gives whatever
    // ListValue returns for it.
    if (FStaticText)
        FStaticText->setText(ListValue(FActionHints, Name));
}

void TYStructDesignPanel::SetShowActionHints(bool Value) {
    if (Value == FShowActionHints)
        return;
    FShowActionHints = Value;
    if (Value) {
        FStaticText = new QLabel(this);
        FStaticText->setObjectName(QStringLiteral("HintLine"));
        FStaticText->setTextFormat(Qt::PlainText);
        FStaticText->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // The label goes last in the layout, below the design area.
        layout()->addWidget(FStaticText);
        FStaticText->show();
        SetHint(QStringLiteral("IdleHint"));
    } else {
        // FStaticText exists here because the flag was true.
        FStaticText->hide();
        FStaticText->deleteLater();
        FStaticText = nullptr;
    }
}

// Full-screen mode

void TYStructDesignPanel::UpdateFullScreenButton() {
    if (!FMaxButton)
        return;
    FMaxButton->setIcon(QIcon(FFullScreenMode ? QStringLiteral(":/modeleditor/RESTORE")
                                              : QStringLiteral(":/modeleditor/FULLSCREEN")));
    FMaxButton->setToolTip(FFullScreenMode ? SRestore() : SFullScreenMode());
}

void TYStructDesignPanel::SetShowFullScreenButton(bool Value) {
    if (Value == FShowFullScreenButton)
        return;
    FShowFullScreenButton = Value;
    // Hiding the button also leaves full-screen mode.
    if (!Value)
        LeaveFullScreen();
    // An inactive surface has no strip. Activate reads the flag when it builds one.
    if (FActive && FMaxPanel) {
        FMaxPanel->setVisible(Value);
        FMaxPanel->raise();
    }
}

void TYStructDesignPanel::SetFullScreenMode(bool Value) {
    if (Value == FFullScreenMode)
        return;
    if (!Value) {
        LeaveFullScreen();
        return;
    }
    // A window of the surface's window family: it goes with the host and a modal host does
    // not block it.
    QWidget *Host = window();
    // When the surface is itself a window, the form has no parent.
    auto *Form = new TFullScreenForm(this, Host == this ? nullptr : Host);
    const QScreen *Screen = screen();
    Form->setWindowTitle(QStringLiteral("Design panel full screen mode ") +
                         QString::number(Screen->geometry().height()));
    Form->setGeometry(Screen->availableGeometry());
    // These remember where the surface was (parent, layout, place in the layout and geometry) so
    // that LeaveFullScreen can put it back.
    FOldParent = parentWidget();
    FOldWasWindow = !FOldParent;
    FOldLayout = FOldParent ? FOldParent->layout() : nullptr;
    FOldIndex = FOldLayout ? FOldLayout->indexOf(this) : -1;
    FOldGeometry = geometry();
    setParent(Form);
    Form->layout()->addWidget(this);
    // setParent hides a widget, so it is shown again.
    show();
    FMaxForm = Form;
    FFullScreenMode = true;
    UpdateFullScreenButton();
    Form->show();
    InvalidateLinks();
}

void TYStructDesignPanel::LeaveFullScreen() {
    if (!FFullScreenMode)
        return;
    // Only TFullScreenForm objects are stored in FMaxForm.
    auto *Form = static_cast<TFullScreenForm *>(FMaxForm);
    FMaxForm = nullptr;
    FFullScreenMode = false;
    setParent(FOldParent);
    auto *Box = qobject_cast<QBoxLayout *>(FOldLayout.data());
    // The index is clamped to the layout's present size. Example: with FOldIndex 3 and two items,
    // the surface goes in at index 2.
    if (Box && FOldIndex >= 0)
        Box->insertWidget(std::min(FOldIndex, Box->count()), this);
    else if (FOldLayout)
        FOldLayout->addWidget(this);
    else
        setGeometry(FOldGeometry);
    if (FOldParent || FOldWasWindow)
        show();
    UpdateFullScreenButton();
    // Release comes before the deletion, so the form's destructor does not call
    // FullScreenFormGone.
    Form->Release();
    Form->hide();
    Form->deleteLater();
    InvalidateLinks();
}

void TYStructDesignPanel::FullScreenFormGone() {
    // Only the mode flags are reset here. Nothing is reparented and no button is updated.
    FMaxForm = nullptr;
    FFullScreenMode = false;
}

} // namespace zv

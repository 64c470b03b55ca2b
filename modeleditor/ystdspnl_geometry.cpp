#include "ystdspnl_geometry.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <tuple>
#include <unordered_map>

namespace zv {

TBoxHit BoxHitTest(int X, int Y, int W, int H, int B, int A) {
    if (X < 0 || Y < 0 || X >= W || Y >= H)
        return bhNowhere;
    if (X <= B - 1)
        return Y <= A ? bhTopLeft : Y >= H - A - 1 ? bhBottomLeft : bhLeft;
    if (Y <= B - 1)
        return X <= A ? bhTopLeft : X >= W - A - 1 ? bhTopRight : bhTop;
    if (Y >= H - B - 1)
        return X <= A ? bhBottomLeft : X >= W - A - 1 ? bhBottomRight : bhBottom;
    if (X >= W - B - 1)
        return Y <= A ? bhTopRight : Y >= H - A - 1 ? bhBottomRight : bhRight;
    return bhClient;
}

std::optional<QRect> KeyedBoxRect(const QRect &Box, int Key, Qt::KeyboardModifiers Modifiers,
                                  QSize MinSize) {
    if (!(Modifiers & Qt::ControlModifier))
        return std::nullopt;
    QPoint Step;
    switch (Key) {
    case Qt::Key_Left:
        Step = {-KeyStep, 0};
        break;
    case Qt::Key_Right:
        Step = {KeyStep, 0};
        break;
    case Qt::Key_Up:
        Step = {0, -KeyStep};
        break;
    case Qt::Key_Down:
        Step = {0, KeyStep};
        break;
    default:
        return std::nullopt;
    }
    if (!(Modifiers & Qt::ShiftModifier))
        return Box.translated(Step);
    return QRect(Box.topLeft(), (Box.size() + QSize(Step.x(), Step.y())).expandedTo(MinSize));
}

std::vector<QPoint> ArrangeBoxes(const std::vector<QSize> &Sizes, int ClientWidth,
                                 const TArrangeMetrics &Metrics) {
    std::vector<QPoint> Places;
    Places.reserve(Sizes.size());
    int X = Metrics.XStart;
    int Y = Metrics.YStart;
    int RowStep = 0;
    for (const QSize &Size : Sizes) {
        if (!Places.empty() && ClientWidth < X + Size.width() + Metrics.XMargin) {
            X = Metrics.XStart;
            Y += RowStep + Metrics.YMargin;
        }
        Places.emplace_back(X, Y);
        RowStep = std::max(RowStep, Size.height());
        X += Size.width() + Metrics.XMargin;
    }
    return Places;
}

QPoint PlaceNewBox(const std::vector<QRect> &Placed, QSize Size, int ClientWidth,
                   const TArrangeMetrics &Metrics) {
    int Right = 0;
    int Top = 0;
    int Bottom = 0;
    for (const QRect &Box : Placed) {
        Right = std::max(Right, Box.left() + Box.width());
        Top = std::max(Top, Box.top());
        Bottom = std::max(Bottom, Box.top() + Box.height());
    }
    if (ClientWidth < Right + Size.width() + Metrics.XMargin)
        return {Metrics.XStart, Bottom + Metrics.YMargin};
    return {Right + Metrics.XMargin, Top};
}

namespace {

int CompareBoxes(const QRect &A, const QRect &B) {
    if (std::abs(A.top() - B.top()) > A.height())
        return A.top() - B.top();
    return A.left() - B.left();
}

// Sorts Order[First, Last) through Work; every index read lies inside the two halves, whatever
// the comparison answers.
void MergeSort(std::vector<int> &Order, std::vector<int> &Work, std::size_t First, std::size_t Last,
               const std::vector<QRect> &Boxes) {
    if (Last - First < 2)
        return;
    const std::size_t Middle = First + (Last - First) / 2;
    MergeSort(Order, Work, First, Middle, Boxes);
    MergeSort(Order, Work, Middle, Last, Boxes);
    std::size_t Left = First;
    std::size_t Right = Middle;
    std::size_t Out = First;
    while (Left < Middle && Right < Last)
        Work[Out++] = CompareBoxes(Boxes[Order[Right]], Boxes[Order[Left]]) < 0 ? Order[Right++]
                                                                                : Order[Left++];
    while (Left < Middle)
        Work[Out++] = Order[Left++];
    while (Right < Last)
        Work[Out++] = Order[Right++];
    std::copy(Work.begin() + First, Work.begin() + Last, Order.begin() + First);
}

} // namespace

std::vector<int> RearrangeOrder(const std::vector<QRect> &Boxes) {
    std::vector<int> Order(Boxes.size());
    std::iota(Order.begin(), Order.end(), 0);
    std::vector<int> Work(Boxes.size());
    MergeSort(Order, Work, 0, Order.size(), Boxes);
    return Order;
}

namespace {

// A box of a linked group, its distance in links from the group's first box, and the one box
// it is linked to when it is linked to one box only (-1 otherwise and for the first box).
struct TGroupMember {
    int Box;
    int Depth;
    int OnlyPartner = -1;
};

// The groups of linked boxes (a box without links is a group of its own), each walked breadth
// first from its first box in Start, a box's partners in Start's order; the groups follow
// Start's order too.
std::vector<std::vector<TGroupMember>> LinkedGroups(const std::vector<int> &Start,
                                                    const std::vector<std::pair<int, int>> &Links) {
    const std::size_t Count = Start.size();
    std::vector<std::size_t> Rank(Count);
    for (std::size_t i = 0; i < Count; ++i)
        Rank[Start[i]] = i;
    std::vector<std::vector<int>> Partners(Count);
    for (const auto &[A, B] : Links) {
        Partners[A].push_back(B);
        Partners[B].push_back(A);
    }
    for (std::vector<int> &List : Partners)
        std::sort(List.begin(), List.end(), [&](int A, int B) { return Rank[A] < Rank[B]; });
    std::vector<std::vector<TGroupMember>> Groups;
    std::vector<bool> Placed(Count, false);
    for (const int First : Start) {
        if (Placed[First])
            continue;
        Placed[First] = true;
        std::vector<TGroupMember> &Group = Groups.emplace_back();
        Group.push_back({First, 0});
        // The group itself is the queue of the walk.
        for (std::size_t Next = 0; Next < Group.size(); ++Next) {
            const TGroupMember Member = Group[Next];
            for (const int Partner : Partners[Member.Box])
                if (!Placed[Partner]) {
                    Placed[Partner] = true;
                    Group.push_back({Partner, Member.Depth + 1});
                }
        }
        for (std::size_t i = 1; i < Group.size(); ++i) {
            const std::vector<int> &List = Partners[Group[i].Box];
            if (std::all_of(List.begin(), List.end(), [&](int Box) { return Box == List.front(); }))
                Group[i].OnlyPartner = List.front();
        }
    }
    return Groups;
}

// The left edge of column Column (Width wide) after column Column - 1 at Left[Column - 1] in
// direction Dir (+1 rightwards, -1 leftwards); nothing when it would pass 0 or MaxWidth.
std::optional<int> NextColumnLeft(const std::vector<int> &Left, const std::vector<int> &Width,
                                  int Column, int Dir, int MaxWidth, int Margin) {
    const int Previous = Column - 1;
    const int X = Dir > 0 ? Left[Previous] + Width[Previous] + Margin
                          : Left[Previous] - Margin - Width[Column];
    if (X < 0 || X + Width[Column] > MaxWidth)
        return std::nullopt;
    return X;
}

// The left edge of column Column where the snake turns into a band below: beside column
// Column - 1 on the side the new band runs to, so that the lines between the two run down the
// gutter beside that column (Margin wide, so clear of the boxes across it), each at a slant of
// its own; under the column when there is no room.
int TurnLeft(const std::vector<int> &Left, const std::vector<int> &Width, int Column, int Dir,
             int MaxWidth, int Margin) {
    const int Previous = Column - 1;
    const int Beside = Dir > 0 ? Left[Previous] - Margin - Width[Column]
                               : Left[Previous] + Width[Previous] + Margin;
    if (Beside >= 0 && Beside + Width[Column] <= MaxWidth)
        return Beside;
    return std::max(0, std::min(Left[Previous], MaxWidth - Width[Column]));
}

// Places the group's boxes in columns by depth, each column's boxes from the top in walk order;
// the depths run from 0 without gaps. Columns that would pass MaxWidth turn back in a band
// below, as a snake does (TurnLeft). A column's boxes line up on the side that faces the column
// before it, where their lines to it end. Returns the boxes in Group's order, relative to the
// group's top left corner.
std::vector<QRect> PlaceColumns(const std::vector<TGroupMember> &Group,
                                const std::vector<QSize> &Sizes, const TArrangeMetrics &Metrics,
                                int MaxWidth) {
    const int Columns = Group.back().Depth + 1;
    std::vector<int> Width(Columns, 0);
    for (const TGroupMember &Member : Group)
        Width[Member.Depth] = std::max(Width[Member.Depth], Sizes[Member.Box].width());
    std::vector<int> Left(Columns, 0);
    std::vector<int> BandTop(Columns, 0);
    std::vector<int> ColumnBottom(Columns, 0);
    for (const TGroupMember &Member : Group)
        ColumnBottom[Member.Depth] += Sizes[Member.Box].height() + Metrics.YMargin;
    std::vector<int> Facing(Columns, 1); // the band's direction: +1 left edges, -1 right edges
    int Dir = 1;
    int BandBottom = ColumnBottom[0];
    for (int Column = 1; Column < Columns; ++Column) {
        const std::optional<int> X =
            NextColumnLeft(Left, Width, Column, Dir, MaxWidth, Metrics.XMargin);
        if (X) {
            Left[Column] = *X;
            BandTop[Column] = BandTop[Column - 1];
        } else {
            // The gutter the turn's lines run down takes the room left at the band's end.
            const int Previous = Column - 1;
            const int Room = Dir > 0 ? MaxWidth - Left[Previous] - Width[Previous] : Left[Previous];
            const int Shift = std::clamp(Room, 0, Metrics.XMargin);
            Left[Previous] += Dir * Shift;
            Left[Column] = TurnLeft(Left, Width, Column, Dir, MaxWidth, Metrics.XMargin + Shift);
            BandTop[Column] = BandBottom;
            Dir = -Dir;
        }
        Facing[Column] = Dir;
        BandBottom = std::max(BandBottom, BandTop[Column] + ColumnBottom[Column]);
    }
    std::vector<int> Top(BandTop);
    std::vector<QRect> Boxes;
    Boxes.reserve(Group.size());
    for (const TGroupMember &Member : Group) {
        const QSize Size = Sizes[Member.Box];
        const int Column = Member.Depth;
        const int X =
            Facing[Column] > 0 ? Left[Column] : Left[Column] + Width[Column] - Size.width();
        Boxes.emplace_back(QPoint(X, Top[Column]), Size);
        Top[Column] += Size.height() + Metrics.YMargin;
    }
    return Boxes;
}

int BottomOf(const std::vector<QRect> &Boxes) {
    int Result = 0;
    for (const QRect &Box : Boxes)
        Result = std::max(Result, Box.top() + Box.height());
    return Result;
}

// The room a line to a box placed by its only partner runs in; Down when it runs straight down
// beside the partner's column.
struct TLane {
    QRect Rect;
    bool Down = false;
};

// What a box placed by its only partner keeps clear of: the boxes, and the lanes of the lines
// to such boxes (a line may cross a line, never a box).
struct TObstacles {
    std::vector<QRect> Boxes;
    std::vector<TLane> Lanes;
};

bool Overlaps(const QRect &Rect, int Left, int Right) {
    return Rect.left() < Right && Left < Rect.left() + Rect.width();
}

// The least top for a box over [Left, Right): below every box that reaches within Margin of
// it, so that their lines pass it too, and below every lane over it; YMargin apart.
int FreeTop(const TObstacles &Obstacles, int Left, int Right, int Margin, int YMargin) {
    int Top = 0;
    const auto Below = [&](const QRect &Rect) {
        Top = std::max(Top, Rect.top() + Rect.height() + YMargin);
    };
    for (const QRect &Box : Obstacles.Boxes)
        if (Overlaps(Box, Left - Margin, Right + Margin))
            Below(Box);
    for (const TLane &Lane : Obstacles.Lanes)
        if (Overlaps(Lane.Rect, Left, Right))
            Below(Lane.Rect);
    return Top;
}

struct TPlaceByPartner {
    QRect Box;
    TLane Lane;
};

// The place of a box of Size linked to Partner only: under Partner, or left of the gutter on
// Partner's left; its line runs down that gutter from Partner's left edge to the box's left
// or right edge (FacingEdge). Preferred: a place inside Room, then a line that shares no
// stretch with another one running down there, then the higher place, then the first.
// Nothing when each line would cross a box.
std::optional<TPlaceByPartner> PlaceByPartner(const TObstacles &Obstacles, const QRect &Partner,
                                              QSize Size, QSize Room,
                                              const TArrangeMetrics &Metrics) {
    std::optional<TPlaceByPartner> Best;
    std::tuple<bool, bool, int> BestRank;
    for (const int Left : {Partner.left(), Partner.left() - Metrics.XMargin - Size.width()}) {
        if (Left < 0 || Left + Size.width() > Room.width())
            continue;
        const int Top =
            FreeTop(Obstacles, Left, Left + Size.width(), Metrics.XMargin, Metrics.YMargin);
        const QRect Box(QPoint(Left, Top), Size);
        const bool Down = Left == Partner.left();
        const int LaneLeft = Down ? Partner.left() - LinkStub - 1 : Left + Size.width();
        const TLane Lane{
            QRect(QPoint(LaneLeft, std::min(Partner.top(), Box.top())),
                  QPoint(Partner.left() - 1, std::max(Partner.bottom(), Box.bottom()))),
            Down};
        if (std::any_of(Obstacles.Boxes.begin(), Obstacles.Boxes.end(),
                        [&](const QRect &Other) { return Other.intersects(Lane.Rect); }))
            continue;
        const bool Shared =
            Down &&
            std::any_of(Obstacles.Lanes.begin(), Obstacles.Lanes.end(), [&](const TLane &Other) {
                return Other.Down && Other.Rect.intersects(Lane.Rect);
            });
        const std::tuple<bool, bool, int> Rank(Box.top() + Box.height() <= Room.height(), !Shared,
                                               -Box.bottom());
        if (!Best || Rank > BestRank) {
            Best = TPlaceByPartner{Box, Lane};
            BestRank = Rank;
        }
    }
    return Best;
}

// The group in columns (PlaceColumns). When they pass Room's bottom, the boxes linked to one box
// only leave the columns and take a place by that box (PlaceByPartner), where that ends higher.
std::vector<QRect> PlaceGroup(const std::vector<TGroupMember> &Group,
                              const std::vector<QSize> &Sizes, const TArrangeMetrics &Metrics,
                              int MaxWidth, QSize Room) {
    std::vector<QRect> Columns = PlaceColumns(Group, Sizes, Metrics, MaxWidth);
    if (BottomOf(Columns) <= Room.height())
        return Columns;
    std::vector<TGroupMember> Core;
    std::vector<std::size_t> CoreIndex;
    for (std::size_t i = 0; i < Group.size(); ++i)
        if (Group[i].OnlyPartner < 0) {
            Core.push_back(Group[i]);
            CoreIndex.push_back(i);
        }
    if (Core.size() == Group.size())
        return Columns;
    TObstacles Obstacles;
    Obstacles.Boxes = PlaceColumns(Core, Sizes, Metrics, MaxWidth);
    std::vector<QRect> Boxes(Group.size());
    std::unordered_map<int, QRect> CoreBoxes;
    for (std::size_t i = 0; i < Core.size(); ++i) {
        Boxes[CoreIndex[i]] = Obstacles.Boxes[i];
        CoreBoxes.emplace(Core[i].Box, Obstacles.Boxes[i]);
    }
    // A box linked to one box only is linked to a box of the core.
    for (std::size_t i = 0; i < Group.size(); ++i) {
        if (Group[i].OnlyPartner < 0)
            continue;
        const std::optional<TPlaceByPartner> Place = PlaceByPartner(
            Obstacles, CoreBoxes.at(Group[i].OnlyPartner), Sizes[Group[i].Box], Room, Metrics);
        if (!Place)
            return Columns;
        Boxes[i] = Place->Box;
        Obstacles.Boxes.push_back(Place->Box);
        Obstacles.Lanes.push_back(Place->Lane);
    }
    return BottomOf(Boxes) < BottomOf(Columns) ? Boxes : Columns;
}

} // namespace

std::vector<int> LinkedOrder(const std::vector<int> &Start,
                             const std::vector<std::pair<int, int>> &Links) {
    std::vector<int> Order;
    Order.reserve(Start.size());
    for (const std::vector<TGroupMember> &Group : LinkedGroups(Start, Links))
        for (const TGroupMember &Member : Group)
            Order.push_back(Member.Box);
    return Order;
}

std::vector<QPoint> ArrangeLinkedBoxes(const std::vector<QSize> &Sizes,
                                       const std::vector<int> &Start,
                                       const std::vector<std::pair<int, int>> &Links, QSize Client,
                                       const TArrangeMetrics &Metrics) {
    std::vector<QPoint> Places(Sizes.size());
    // As wide as a row of boxes may be.
    const int MaxWidth = Client.width() - Metrics.XStart - Metrics.XMargin;
    const QSize Room(Client.width() - Metrics.XStart, Client.height() - Metrics.YStart);
    std::vector<const std::vector<TGroupMember> *> Linked;
    std::vector<std::vector<QRect>> LinkedBoxes;
    std::vector<QSize> LinkedSizes;
    std::vector<int> Single;
    std::vector<QSize> SingleSizes;
    const std::vector<std::vector<TGroupMember>> Groups = LinkedGroups(Start, Links);
    for (const std::vector<TGroupMember> &Group : Groups)
        if (Group.size() > 1) {
            Linked.push_back(&Group);
            const std::vector<QRect> &Boxes =
                LinkedBoxes.emplace_back(PlaceGroup(Group, Sizes, Metrics, MaxWidth, Room));
            QSize Size;
            for (const QRect &Box : Boxes)
                Size = Size.expandedTo(QSize(Box.left() + Box.width(), Box.top() + Box.height()));
            LinkedSizes.push_back(Size);
        } else {
            Single.push_back(Group.front().Box);
            SingleSizes.push_back(Sizes[Group.front().Box]);
        }
    // The groups are laid out in rows as boxes are, and the boxes without links below them.
    const std::vector<QPoint> Corners = ArrangeBoxes(LinkedSizes, Client.width(), Metrics);
    int Bottom = 0;
    for (std::size_t i = 0; i < Linked.size(); ++i) {
        for (std::size_t j = 0; j < Linked[i]->size(); ++j)
            Places[(*Linked[i])[j].Box] = LinkedBoxes[i][j].topLeft() + Corners[i];
        Bottom = std::max(Bottom, Corners[i].y() + LinkedSizes[i].height());
    }
    const QPoint Below(0, Linked.empty() ? 0 : Bottom + Metrics.YMargin - Metrics.YStart);
    const std::vector<QPoint> SinglePlaces = ArrangeBoxes(SingleSizes, Client.width(), Metrics);
    for (std::size_t i = 0; i < Single.size(); ++i)
        Places[Single[i]] = SinglePlaces[i] + Below;
    return Places;
}

TFacingEdge FacingEdge(int Left, int Width, int OtherLeft) {
    if (Left + Width < OtherLeft)
        return {Left + Width + 1, 1};
    return {Left - 1, -1};
}

// TLinkNodes

int TLinkNodes::IndexByFieldName(const QString &FieldName) const {
    for (int i = 0; i < Count(); ++i)
        if (FNodes[i].FieldName.compare(FieldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TLinkNodes::Add(const TLinkNode &Node) {
    FNodes.push_back(Node);
    return Count() - 1;
}

void CalcLinkSide(TLinkNodes &Nodes, const QStringList &Fields, TFacingEdge Edge,
                  const std::function<int(const QString &FieldName)> &FieldY) {
    Nodes.Clear();
    for (const QString &Entry : Fields) {
        if (Entry.startsWith(QLatin1String("val:")))
            continue;
        const QString Name = Entry.startsWith(QLatin1String("fld:")) ? Entry.mid(4) : Entry;
        int Index = Nodes.IndexByFieldName(Name);
        if (Index < 0)
            Index = Nodes.Add({0, 0, -1, Name});
        TLinkNode &Node = Nodes.LinkNodes(Index);
        Node.X = Edge.X;
        Node.MarginSign = Edge.MarginSign;
        Node.Y = FieldY(Name);
    }
}

namespace {

// The x where a side's stubs meet.
int Junction(const TLinkNode &Node) {
    return Node.X + LinkStub * Node.MarginSign;
}

// Stubs of the nodes after the first, each joined to the bar at x = Bar up to the first's row.
void AddFurtherStubs(const TLinkNodes &Side, int Bar, std::vector<QLine> &Segments) {
    const int FirstY = Side.LinkNodes(0).Y;
    for (int i = 1; i < Side.Count(); ++i) {
        const TLinkNode &Node = Side.LinkNodes(i);
        Segments.emplace_back(Node.X, Node.Y, Bar, Node.Y);
        Segments.emplace_back(Bar, Node.Y, Bar, FirstY);
    }
}

bool Between(std::int64_t Value, std::int64_t A, std::int64_t B) {
    return std::min(A, B) <= Value && Value <= std::max(A, B);
}

bool Near(std::int64_t Value, std::int64_t Target) {
    return Target - LinkTolerance < Value && Value < Target + LinkTolerance;
}

} // namespace

std::vector<QLine> LinkSegments(const TLinkNodes &Side1, const TLinkNodes &Side2) {
    std::vector<QLine> Segments;
    if (Side1.Count() == 0)
        return Segments;
    const TLinkNode &First1 = Side1.LinkNodes(0);
    const int D = Junction(First1);
    Segments.emplace_back(First1.X, First1.Y, D, First1.Y);
    AddFurtherStubs(Side1, D, Segments);
    if (Side2.Count() == 0)
        return Segments;
    const TLinkNode &First2 = Side2.LinkNodes(0);
    const int G = Junction(First2);
    Segments.emplace_back(D, First1.Y, G, First2.Y);
    Segments.emplace_back(G, First2.Y, First2.X, First2.Y);
    AddFurtherStubs(Side2, G, Segments);
    return Segments;
}

bool IsOverLink(const TLinkNodes &Side1, const TLinkNodes &Side2, int X, int Y) {
    const int Common = std::min(Side1.Count(), Side2.Count());
    for (int i = 0; i < Common; ++i) {
        const std::int64_t A = Junction(Side1.LinkNodes(i));
        const std::int64_t B = Side1.LinkNodes(i).Y;
        const std::int64_t C = Junction(Side2.LinkNodes(i));
        const std::int64_t D = Side2.LinkNodes(i).Y;
        if ((A != C && !Between(X, A, C)) || (B != D && !Between(Y, B, D)))
            continue;
        if (A != C && Near(Y, B + (D - B) * (X - A) / (C - A)))
            return true;
        if (B != D && Near(X, A + (C - A) * (Y - B) / (D - B)))
            return true;
    }
    return false;
}

QRect LinkBounds(const std::vector<QLine> &Segments) {
    QRect Bounds;
    for (const QLine &Line : Segments)
        Bounds |= QRect(Line.p1(), Line.p2()).normalized();
    if (Bounds.isNull())
        return {};
    return Bounds.adjusted(-LinkTolerance, -LinkTolerance, LinkTolerance, LinkTolerance);
}

} // namespace zv

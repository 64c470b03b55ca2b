#pragma once

// The arithmetic of the design surface without widgets: where a box's border is hit, where the
// boxes go, which edge of a box faces another, and the end points, segments and hit test of a
// link line. Everything is in design-area content coordinates.
#include "platform/zvexport.h"

#include <QLine>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace zv {

// What a point of a box is over; the numbers are the system's hit-test codes.
enum TBoxHit : int {
    bhNowhere = 0,
    bhClient = 1,
    bhLeft = 10,
    bhRight = 11,
    bhTop = 12,
    bhTopLeft = 13,
    bhTopRight = 14,
    bhBottom = 15,
    bhBottomLeft = 16,
    bhBottomRight = 17
};

// Bevel width 2 plus 3.
constexpr int BoxBorder = 5;
constexpr int BoxCorner = 10;

// The border rule of a W x H box for the point (X, Y) in box coordinates: left, top, bottom
// and right border tested in this order; the left and top borders are B wide, the bottom and
// right ones B + 1; A is the corner length.
ZV_EXPORT TBoxHit BoxHitTest(int X, int Y, int W, int H, int B = BoxBorder, int A = BoxCorner);

// The box rectangle after a key: Ctrl+arrow moves it by KeyStep, Ctrl+Shift+arrow moves its
// right or bottom edge (never below MinSize); nothing for any other key. The result may lie
// left of or above 0: placing a box stops it there.
constexpr int KeyStep = 8;
ZV_EXPORT std::optional<QRect> KeyedBoxRect(const QRect &Box, int Key,
                                            Qt::KeyboardModifiers Modifiers, QSize MinSize);

// Start and gaps of an arrangement.
struct TArrangeMetrics {
    int XStart = 12;
    int YStart = 10;
    int XMargin = 40;
    int YMargin = 20;
};

// Positions of boxes of the given sizes laid out in rows, in order: a row ends when the next box
// would pass ClientWidth (never before the second box); rows step by the tallest box so far.
ZV_EXPORT std::vector<QPoint> ArrangeBoxes(const std::vector<QSize> &Sizes, int ClientWidth,
                                           const TArrangeMetrics &Metrics = {});
// The place of a new box beside the boxes already placed: right of the rightmost edge at the
// largest top, or at the start of a new row below the lowest bottom when it would not fit.
ZV_EXPORT QPoint PlaceNewBox(const std::vector<QRect> &Placed, QSize Size, int ClientWidth,
                             const TArrangeMetrics &Metrics = {});
// The order in which rearranging lays boxes out: by top when two boxes' tops lie further apart
// than the first one's height, else by left. The comparison is not consistent for every
// layout, so a merge sort that never leaves its ranges applies it; ties keep their order.
ZV_EXPORT std::vector<int> RearrangeOrder(const std::vector<QRect> &Boxes);

// Arranging boxes so that linked boxes come close. Start lists every box index once (e.g.
// RearrangeOrder); Links are pairs of box indexes. A group of linked boxes is walked breadth
// first from its first box in Start, a box's partners in Start's order; groups follow Start's
// order too.
// The box indexes group by group, each in walk order.
ZV_EXPORT std::vector<int> LinkedOrder(const std::vector<int> &Start,
                                       const std::vector<std::pair<int, int>> &Links);
// Positions per box index: each group of linked boxes in columns by its boxes' distance in
// links from the group's first box, so that a line runs between neighbouring columns or beside
// one column; columns that would pass Client's width turn back in a band below the group's
// boxes so far. Where the columns pass Client's height, a box linked to one box only goes under
// that box or left of the gutter beside it, if the group then ends higher. The groups laid out
// in rows as ArrangeBoxes lays out boxes, and the boxes without links laid out so below them.
ZV_EXPORT std::vector<QPoint> ArrangeLinkedBoxes(const std::vector<QSize> &Sizes,
                                                 const std::vector<int> &Start,
                                                 const std::vector<std::pair<int, int>> &Links,
                                                 QSize Client, const TArrangeMetrics &Metrics = {});

// The x of the edge of a box (Left, Width) that faces another box starting at OtherLeft, and
// the direction of the stubs out of it: +1 right, -1 left.
struct TFacingEdge {
    int X = 0;
    int MarginSign = -1;
};
ZV_EXPORT TFacingEdge FacingEdge(int Left, int Width, int OtherLeft);

// Stub length of a line end and the hit tolerance of a line (exclusive).
constexpr int LinkStub = 8;
constexpr int LinkTolerance = 4;

// One end point of a line at one field of one box.
struct TLinkNode {
    int X = 0;
    int Y = 0;
    int MarginSign = -1;
    QString FieldName;
};

// The end points of one side of a line, one per field.
class ZV_EXPORT TLinkNodes {
public:
    int Count() const { return static_cast<int>(FNodes.size()); }
    const TLinkNode &LinkNodes(int Index) const { return FNodes.at(Index); }
    TLinkNode &LinkNodes(int Index) { return FNodes.at(Index); }
    // The first node of that field, case ignored; -1 when none.
    int IndexByFieldName(const QString &FieldName) const;
    int Add(const TLinkNode &Node);
    void Clear() { FNodes.clear(); }

private:
    std::vector<TLinkNode> FNodes;
};

// Fills Nodes from one side's operands: "val:" operands have no end point, "fld:" is dropped,
// and a field used in several pairs has one node, at Edge and at FieldY of its name.
ZV_EXPORT void CalcLinkSide(TLinkNodes &Nodes, const QStringList &Fields, TFacingEdge Edge,
                            const std::function<int(const QString &FieldName)> &FieldY);

// The segments of a line: stubs out of every end point joined by a bar at each side's first
// end point, and one line between the two bars. Nothing without an end point on side 1.
ZV_EXPORT std::vector<QLine> LinkSegments(const TLinkNodes &Side1, const TLinkNodes &Side2);
// Whether (X, Y) lies on the line between the junctions of the i-th end points of both sides,
// for each i both sides have (closer than LinkTolerance across it).
ZV_EXPORT bool IsOverLink(const TLinkNodes &Side1, const TLinkNodes &Side2, int X, int Y);
// The rectangle that holds every segment, grown by the hit tolerance; empty without segments.
ZV_EXPORT QRect LinkBounds(const std::vector<QLine> &Segments);

} // namespace zv

// The design surface's arithmetic, without widgets.
#include "modeleditor/ystdspnl_geometry.h"

#include "testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

using namespace zv;

namespace {

// Adds the listed nodes in order, so a test can write a whole link side as one brace list.
TLinkNodes Nodes(std::initializer_list<TLinkNode> List) {
    TLinkNodes Result;
    for (const TLinkNode &Node : List)
        Result.Add(Node);
    return Result;
}

// "x,y,sign,name" per node.
QStringList Describe(const TLinkNodes &Nodes) {
    // Turning each node into text lets one EXPECT_EQ compare a whole side in index order and print
    // it readably when it fails.
    QStringList Result;
    for (int i = 0; i < Nodes.Count(); ++i) {
        const TLinkNode &N = Nodes.LinkNodes(i);
        Result
            << QStringLiteral("%1,%2,%3,%4").arg(N.X).arg(N.Y).arg(N.MarginSign).arg(N.FieldName);
    }
    return Result;
}

} // namespace

TEST(BoxHitTest, BordersCornersAndInside) {
    struct TCase {
        int X, Y;
        TBoxHit Expected;
    };
    // W = 110, H = 160, border 5, corner 10; right and bottom borders are 6 wide.
    const TCase Cases[] = {
        {-1, 5, bhNowhere},
        {110, 5, bhNowhere},
        {5, 160, bhNowhere},
        {0, 0, bhTopLeft},
        {4, 80, bhLeft},
        {5, 80, bhClient},
        {50, 4, bhTop},
        {50, 5, bhClient},
        {104, 50, bhRight},
        {103, 50, bhClient},
        {50, 154, bhBottom},
        {50, 153, bhClient},
        {109, 159, bhBottomRight},
        {0, 149, bhBottomLeft},
        {0, 148, bhLeft},
        {99, 0, bhTopRight},
        {98, 0, bhTop},
        {10, 4, bhTopLeft},
        {109, 10, bhTopRight},
        {10, 159, bhBottomLeft},
    };
    // Each corner zone runs 11 pixels along both of its edges. So (10, 4) and (109, 10) are still
    // corners, while (98, 0) and (0, 148) are plain borders. Points with x outside 0..109 or y
    // outside 0..159 hit nothing.
    for (const TCase &C : Cases)
        EXPECT_EQ(BoxHitTest(C.X, C.Y, 110, 160), C.Expected) << C.X << "," << C.Y;
}

// Boxes start at (12, 10) and step right by their width plus 40. At width 400 the third box would
// end at 312 + 110 = 422, so it wraps. Each row starts 20 below the tallest box so far: 10 + 160 +
// 20 = 190, then 370. With a 300-high first box the rows fall at 330 and 650, because that box
// stays the tallest. The first box of a row is placed even when it is wider than the client, and
// no sizes give no points.
TEST(ArrangeBoxes, RowsStepByTheTallestBoxSoFar) {
    struct TCase {
        const char *Name;
        std::vector<QSize> Sizes;
        int Width;
        std::vector<QPoint> Expected;
    };
    const QSize Box(110, 160);
    const TCase Cases[] = {
        {"five at 400",
         {Box, Box, Box, Box, Box},
         400,
         {{12, 10}, {162, 10}, {12, 190}, {162, 190}, {12, 370}}},
        {"tall first box",
         {QSize(110, 300), Box, Box, Box, Box},
         400,
         {{12, 10}, {162, 10}, {12, 330}, {162, 330}, {12, 650}}},
        {"first box never wraps", {QSize(500, 100), Box}, 100, {{12, 10}, {12, 130}}},
        {"none", {}, 400, {}},
    };
    for (const TCase &C : Cases)
        EXPECT_EQ(ArrangeBoxes(C.Sizes, C.Width), C.Expected) << C.Name;
}

TEST(PlaceNewBox, BesideTheRightmostOrBelowTheLowest) {
    // Right edges 272 and 122, tops 10 and 40, bottoms 170 and 240.
    const std::vector<QRect> Placed{{162, 10, 110, 160}, {12, 40, 110, 200}};
    struct TCase {
        int Width;
        QPoint Expected;
    };
    const TCase Cases[] = {{422, {312, 40}}, {421, {12, 260}}};
    // Beside the rightmost box means x = 272 + 40 = 312 at the larger top, 40. The new box then
    // ends at 422, which a width of 422 still holds and 421 does not. Otherwise it goes to x = 12
    // under the lowest bottom, at 240 + 20 = 260.
    for (const TCase &C : Cases)
        EXPECT_EQ(PlaceNewBox(Placed, QSize(110, 160), C.Width), C.Expected) << C.Width;
    // With no boxes placed, the new one goes to (40, 0), not to the (12, 10) origin that
    // ArrangeBoxes uses.
    EXPECT_EQ(PlaceNewBox({}, QSize(110, 160), 400), QPoint(40, 0));
}

TEST(RearrangeOrder, RowMajorOnAConsistentLayout) {
    // Two rows, given out of order; boxes of a row differ in top by less than their height.
    const std::vector<QRect> Boxes{
        {300, 205, 110, 160}, {20, 12, 110, 160}, {10, 200, 110, 160}, {160, 8, 110, 160}};
    // Box 3 has the smallest top, 8, yet it follows box 1. Both share the first row, and within a
    // row the left edge decides. The result lists indices into the input.
    EXPECT_EQ(RearrangeOrder(Boxes), (std::vector<int>{1, 3, 2, 0}));
}

TEST(RearrangeOrder, InconsistentComparisonKeepsEveryBox) {
    // Heights differ so that A before B, B before C and C before A all hold.
    std::vector<QRect> Boxes;
    for (int i = 0; i < 200; ++i)
        Boxes.emplace_back((i * 37) % 500, (i * 53) % 400, 20 + (i * 7) % 300, 10 + (i * 11) % 250);
    // Sorting the returned indices and matching them with 0..199 checks that each box comes back
    // exactly once, with none lost or repeated, despite the cyclic comparison.
    std::vector<int> Order = RearrangeOrder(Boxes);
    std::sort(Order.begin(), Order.end());
    std::vector<int> All(Boxes.size());
    std::iota(All.begin(), All.end(), 0);
    EXPECT_EQ(Order, All);
}

TEST(LinkedOrder, LinkedBoxesFollowEachOther) {
    const struct {
        const char *Name;
        std::vector<int> Start;
        std::vector<std::pair<int, int>> Links;
        std::vector<int> Expected;
    } Cases[] = {
        {"no links: the start order", {2, 0, 1}, {}, {2, 0, 1}},
        {"a box's partners follow it", {0, 1, 2, 3, 4}, {{0, 3}, {3, 1}}, {0, 3, 1, 2, 4}},
        {"breadth first, partners in start order",
         {0, 1, 2, 3, 4, 5},
         {{5, 0}, {0, 4}, {4, 1}, {5, 2}},
         {0, 4, 5, 1, 2, 3}},
        {"a group starts at its first box in start order", {3, 2, 1, 0}, {{0, 1}}, {3, 2, 1, 0}},
        {"cycles and repeated links place a box once",
         {0, 1, 2},
         {{0, 1}, {1, 2}, {2, 0}, {1, 0}},
         {0, 1, 2}},
    };
    // Links work both ways, and the order is breadth first from each group's first box. In the
    // third case 0 comes first, its partners 4 and 5 follow in start order, then 4's partner 1 and
    // 5's partner 2, and the unlinked 3 comes last. In the fourth case 1 leads its group because
    // it precedes 0 in the start order.
    for (const auto &Case : Cases)
        EXPECT_EQ(LinkedOrder(Case.Start, Case.Links), Case.Expected) << Case.Name;
}

TEST(ArrangeLinkedBoxes, ColumnsByLinksThenBoxesWithoutLinks) {
    const QSize Box(110, 160);
    const QSize Wide(150, 160);
    const QSize Low(110, 100);
    const struct {
        const char *Name;
        std::vector<QSize> Sizes;
        std::vector<int> Start;
        std::vector<std::pair<int, int>> Links;
        QSize Client;
        std::vector<QPoint> Expected;
    } Cases[] = {
        {"no links: rows in start order",
         {Box, Box, Box},
         {2, 0, 1},
         {},
         {400, 1000},
         {{162, 10}, {12, 190}, {12, 10}}},
        {"a column per link distance, as wide as its widest box; an unlinked box below",
         {Box, Box, Wide, Box, Box},
         {0, 1, 2, 3, 4},
         {{0, 1}, {2, 0}, {2, 3}},
         {1000, 1000},
         {{12, 10}, {162, 10}, {162, 190}, {352, 10}, {12, 370}}},
        {"groups side by side while they fit",
         {Box, Box, Box, Box},
         {0, 1, 2, 3},
         {{0, 1}, {2, 3}},
         {1000, 1000},
         {{12, 10}, {162, 10}, {312, 10}, {462, 10}}},
        {"a chain wider than the client turns back below as a snake, beside the column before "
         "the turn, whose gutter takes the room left at the band's end",
         {Box, Box, Box, Box, Box, Box},
         {0, 1, 2, 3, 4, 5},
         {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}},
         {500, 1000},
         {{12, 10}, {162, 10}, {350, 10}, {162, 190}, {12, 190}, {162, 370}}},
        {"a column that would pass the client's bottom: the boxes linked to one box only go "
         "under it, then left of the gutter beside it",
         {Low, Low, Low, Low, Low, Low},
         {0, 1, 2, 3, 4, 5},
         {{0, 1}, {1, 2}, {1, 3}, {1, 4}, {4, 5}},
         {700, 300},
         {{12, 10}, {162, 10}, {162, 130}, {12, 130}, {312, 10}, {312, 130}}},
        {"a box that would fit under its partner goes left of the gutter where its line would "
         "otherwise run down with another one",
         {Low, Low, Low, Low, Low, Low, Low},
         {0, 1, 2, 3, 4, 5, 6},
         {{0, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {5, 6}},
         {700, 400},
         {{12, 10}, {162, 10}, {162, 130}, {12, 130}, {12, 250}, {312, 10}, {312, 130}}},
        {"a group that does not fit starts a new row",
         {Box, Box, Box, Box},
         {0, 1, 2, 3},
         {{0, 1}, {2, 3}},
         {500, 1000},
         {{12, 10}, {162, 10}, {12, 190}, {162, 190}}},
    };
    // Without links the boxes form rows in start order, so box 2 lands at (12, 10). In the second
    // case box 0 starts column 12, and boxes 1 and 2, one link away, share column 162. Because
    // Wide is 150, box 3's column starts at 162 + 150 + 40 = 352, and the unlinked box 4 drops to
    // 10 + 2 × 180 = 370. In the snake case box 2 sits at 350 rather than 312. At client width 500
    // the second group starts a new row at 190.
    for (const auto &Case : Cases)
        EXPECT_EQ(ArrangeLinkedBoxes(Case.Sizes, Case.Start, Case.Links, Case.Client),
                  Case.Expected)
            << Case.Name;
}

TEST(FacingEdge, StubsPointAtTheOtherBox) {
    struct TCase {
        int Left, Width, OtherLeft, X, Sign;
    };
    const TCase Cases[] = {
        {12, 110, 300, 123, 1},  // A left of B
        {300, 110, 12, 299, -1}, // B right of A
        {12, 110, 122, 11, -1},  // touching: not left of the other
        {12, 110, 100, 11, -1},  // overlapping boxes both point left
        {100, 110, 12, 99, -1},
    };
    // A box faces right only when the other box starts past its right edge (OtherLeft > Left +
    // Width). Then X is one pixel beyond that edge, 12 + 110 + 1 = 123, with sign 1. Otherwise X
    // is Left - 1 with sign -1, so touching or overlapping boxes both put their stubs on the left.
    for (const TCase &C : Cases) {
        const TFacingEdge Edge = FacingEdge(C.Left, C.Width, C.OtherLeft);
        EXPECT_EQ(Edge.X, C.X) << C.Left << "/" << C.OtherLeft;
        EXPECT_EQ(Edge.MarginSign, C.Sign) << C.Left << "/" << C.OtherLeft;
    }
}

TEST(CalcLinkSide, OneNodePerFieldAndNoneForValues) {
    // Gives the row for a field name: 40 for x, 56 for y and 99 for anything else. CalcLinkSide
    // takes each node's Y from it.
    const auto Y = [](const QString &Name) { return Name == "x" ? 40 : Name == "y" ? 56 : 99; };
    struct TCase {
        const char *Name;
        QStringList Fields;
        QStringList Expected;
    };
    // Repeated field names, including ones that differ only in case, give one node that keeps the
    // first spelling. Entries with the val: prefix give no node, and a name without a prefix
    // counts as a field.
    const TCase Cases[] = {
        {"a=x, a=y: first side", {"fld:a", "fld:a"}, {"123,99,1,a"}},
        {"a=x, a=y: second side", {"fld:x", "fld:y"}, {"123,40,1,x", "123,56,1,y"}},
        {"case ignored", {"fld:X", "x"}, {"123,40,1,X"}},
        {"values only", {"val:1", "val:'a'"}, {}},
        {"mixed", {"val:1", "y"}, {"123,56,1,y"}},
    };
    for (const TCase &C : Cases) {
        // The side starts with an "old" node that no expected list holds, so CalcLinkSide replaces
        // the side's contents rather than appending to them.
        TLinkNodes Side = Nodes({{1, 1, 1, "old"}});
        // {123, 1} is the facing edge: every node takes X 123 and margin sign 1 from it.
        CalcLinkSide(Side, C.Fields, {123, 1}, Y);
        EXPECT_EQ(Describe(Side), C.Expected) << C.Name;
    }
}

TEST(LinkSegments, StubsBarsAndTheConnectingLine) {
    const TLinkNodes One = Nodes({{123, 40, 1, "a"}});
    const TLinkNodes Two = Nodes({{299, 50, -1, "x"}, {299, 70, -1, "y"}});
    const TLinkNodes OtherOne = Nodes({{299, 50, -1, "x"}});
    const TLinkNodes None;
    struct TCase {
        const char *Name;
        const TLinkNodes &Side1;
        const TLinkNodes &Side2;
        std::vector<QLine> Expected;
    };
    const TCase Cases[] = {
        {"1x1",
         One,
         OtherOne,
         {QLine(123, 40, 131, 40), QLine(131, 40, 291, 50), QLine(291, 50, 299, 50)}},
        {"1x2",
         One,
         Two,
         {QLine(123, 40, 131, 40), QLine(131, 40, 291, 50), QLine(291, 50, 299, 50),
          QLine(299, 70, 291, 70), QLine(291, 70, 291, 50)}},
        {"2x1",
         Two,
         One,
         {QLine(299, 50, 291, 50), QLine(299, 70, 291, 70), QLine(291, 70, 291, 50),
          QLine(291, 50, 131, 40), QLine(131, 40, 123, 40)}},
        {"side 2 without nodes", One, None, {QLine(123, 40, 131, 40)}},
        {"side 1 without nodes", None, Two, {}},
    };
    // Each node's stub runs 8 pixels from its X in the direction of its margin sign (123 to 131,
    // or 299 to 291) and ends at a junction. The joining line links the first junctions of the two
    // sides. Further nodes add their stubs plus a bar along the junction column back to the first
    // junction, from 70 up to 50. Segments come in the order side 1, joining line, side 2. An
    // empty side 2 leaves only side 1's stubs, and an empty side 1 leaves nothing.
    for (const TCase &C : Cases)
        EXPECT_EQ(LinkSegments(C.Side1, C.Side2), C.Expected) << C.Name;
}

TEST(IsOverLink, WithinThreePixelsAcrossTheLine) {
    // Junctions: horizontal from (20, 50) to (100, 50); vertical from (50, 20) to (50, 100);
    // sloped from (0, 0) to (40, 20); zero length at (30, 30).
    const TLinkNodes H1 = Nodes({{12, 50, 1, "a"}}), H2 = Nodes({{108, 50, -1, "b"}});
    const TLinkNodes V1 = Nodes({{42, 20, 1, "a"}}), V2 = Nodes({{42, 100, 1, "b"}});
    const TLinkNodes S1 = Nodes({{-8, 0, 1, "a"}}), S2 = Nodes({{48, 20, -1, "b"}});
    const TLinkNodes Z1 = Nodes({{22, 30, 1, "a"}}), Z2 = Nodes({{38, 30, -1, "b"}});
    struct TCase {
        const char *Name;
        const TLinkNodes &Side1;
        const TLinkNodes &Side2;
        int X, Y;
        bool Expected;
    };
    const TCase Cases[] = {
        {"horizontal, 3 below", H1, H2, 60, 53, true},
        {"horizontal, 3 above", H1, H2, 60, 47, true},
        {"horizontal, 4 below", H1, H2, 60, 54, false},
        {"horizontal, beyond its end", H1, H2, 101, 50, false},
        {"horizontal, on its end", H1, H2, 100, 50, true},
        {"vertical, 3 right", V1, V2, 53, 60, true},
        {"vertical, 4 left", V1, V2, 46, 60, false},
        {"vertical, beyond its end", V1, V2, 50, 101, false},
        {"sloped, on it", S1, S2, 20, 10, true},
        {"sloped, 3 off", S1, S2, 20, 13, true},
        {"sloped, 4 off", S1, S2, 20, 14, false},
        {"zero length", Z1, Z2, 30, 30, false},
    };
    // A junction sits 8 pixels past the node's X in its sign's direction, so (12, 50) with sign 1
    // gives (20, 50). A hit needs the point within 3 pixels across the line and not past its ends.
    // At (20, 13) the sloped line is 3 × 2 / √5 ≈ 2.7 away, and at (20, 14) about 3.6. A
    // zero-length line is never hit, even on its point.
    for (const TCase &C : Cases)
        EXPECT_EQ(IsOverLink(C.Side1, C.Side2, C.X, C.Y), C.Expected) << C.Name;
}

TEST(IsOverLink, OnlyIndexesBothSidesHave) {
    // The second nodes' junctions (20, 80) and (100, 80) are joined by no drawn segment, yet
    // that segment is hit; side 1's third node has no partner and is never tested.
    const TLinkNodes Side1 = Nodes({{12, 10, 1, "a"}, {12, 80, 1, "b"}, {12, 200, 1, "c"}});
    const TLinkNodes Side2 = Nodes({{108, 10, -1, "x"}, {108, 80, -1, "y"}});
    // Nodes pair by index, and each pair's junctions form a line tested like the first. Here (60,
    // 81) is 1 pixel from the second pair's line.
    EXPECT_TRUE(IsOverLink(Side1, Side2, 60, 81));
    EXPECT_FALSE(IsOverLink(Side1, Side2, 60, 200));
    // An empty side 2 leaves no pairs, so nothing can be hit.
    EXPECT_FALSE(IsOverLink(Side1, TLinkNodes(), 20, 10));
}

TEST(LinkBounds, HoldsEverySegmentWithTheTolerance) {
    // The segments span x 10..30 and y 20..60. Growing each side by 4 gives left 6, top 16, and
    // right and bottom edges 34 and 64, which is width 29 and height 49 in QRect's inclusive
    // terms.
    EXPECT_EQ(LinkBounds({QLine(10, 20, 30, 20), QLine(30, 20, 30, 60)}), QRect(6, 16, 29, 49));
    EXPECT_TRUE(LinkBounds({}).isEmpty());
}

TEST(KeyedBoxRect, CtrlArrowsMoveAndShiftSizesDownToTheMinimum) {
    const QRect Box(10, 10, 50, 60);
    const QSize Min(45, 60);
    // Ctrl with an arrow moves the box by 8, so Down takes the top from 10 to 18. Ctrl with Shift
    // sizes the box instead: Left narrows the width from 50 but stops at the minimum 45. Up leaves
    // the height at its minimum of 60 yet still returns a rectangle. With no modifier, or with a
    // non-arrow key such as Home, nothing is returned.
    EXPECT_EQ(KeyedBoxRect(Box, Qt::Key_Down, Qt::ControlModifier, Min), QRect(10, 18, 50, 60));
    EXPECT_EQ(KeyedBoxRect(Box, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier, Min),
              QRect(10, 10, 45, 60));
    EXPECT_EQ(KeyedBoxRect(Box, Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier, Min),
              QRect(10, 10, 50, 60));
    EXPECT_EQ(KeyedBoxRect(Box, Qt::Key_Left, Qt::NoModifier, Min), std::nullopt);
    EXPECT_EQ(KeyedBoxRect(Box, Qt::Key_Home, Qt::ControlModifier, Min), std::nullopt);
}

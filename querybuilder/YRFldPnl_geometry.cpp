/*
 * Helpers that turn plain values into the result fields panel's layout and text. Each takes
 * formula text, margins and sizes, or a field list, and returns text parts, rectangles, a point or
 * place numbers. They keep no state, so the panel can call them in any order while it builds and
 * places rows.
 */
#include "querybuilder/YRFldPnl_geometry.h"

#include "querybuilder/yquerpnl_rfields.h"

#include <algorithm>

namespace zv {

TRFFormulaParts SplitRFFormula(const QString &Formula, bool HasFields) {
    // HasFields false takes the default span, and a formula without placeholder 1 is found with a
    // negative Start; both put the whole formula in Before.
    const TPlaceholderSpan At = HasFields ? FindPlaceholder(Formula, 1) : TPlaceholderSpan();
    if (At.Start < 0)
        return {Formula.toUpper(), QString()};
    // Example: a span with Start 4 and Length 2 in "sum(@1)" gives Before "SUM(" and After ")".
    return {Formula.left(At.Start).toUpper(), Formula.mid(At.Start + At.Length).toUpper()};
}

TRFRowPlacement PlaceRFRow(const TRFPMargins &M, int RowIndex, int RowHeight,
                           const TRFRowSizes &Sizes) {
    // Example: RowIndex 2, RowHeight 16, RowSpace 3 and TopMargin 5 give Top = 2 * 19 + 5 = 43.
    const int Top = RowIndex * (M.RowSpace + RowHeight) + M.TopMargin;
    int X = M.LeftMargin;
    const auto Next = [&](const QSize &Size) {
        if (Size.isEmpty())
            return QRect();
        const QRect R(QPoint(X, Top), Size);
        // QRect::right() is left + width - 1, so a control 20 wide at X 5 ends at 24 and the next
        // one starts at 24 + 1 + 5 = 30. An empty size returns a null rectangle and leaves X
        // unchanged, so a missing control leaves no gap.
        X = R.right() + 1 + M.ElemSpace;
        return R;
    };
    TRFRowPlacement P;
    P.Button = Next(Sizes.Button);
    P.Text1 = Next(Sizes.Text1);
    P.Field = Next(Sizes.Field);
    P.Text2 = Next(Sizes.Text2);
    P.Sort = Next(Sizes.Sort);
    if (!Sizes.SortPlace.isEmpty() && !P.Sort.isNull())
        P.SortPlace = QRect(QPoint(P.Sort.right() + 2, Top), Sizes.SortPlace);
    return P;
}

QPoint RFAddLinePos(const TRFPMargins &M, const QRect &LastButton) {
    if (LastButton.isNull())
        return {M.LeftMargin, M.TopMargin};
    // Example: a last button with top 43 and height 16, and RowSpace 3, put the add line at y = 43
    // + 16 + 3 + 2 = 64.
    return {LastButton.left(), LastButton.top() + LastButton.height() + M.RowSpace + 2};
}

std::vector<int> RFSortPlaces(const TRFieldList &List) {
    std::vector<int> Sorted;
    for (int I = 0; I < List.Count(); ++I)
        if (List.RField(I)->Sorting() != stNoSort)
            Sorted.push_back(I);
    std::vector<int> Places(List.Count(), 0);
    // With a single sorted field every place stays 0, so it shows no number.
    if (Sorted.size() < 2)
        return Places;
    // Example: sorted fields at indexes 0 and 3 with sort orders 2 and 1 get places 2 and 1. Equal
    // orders keep list order.
    std::stable_sort(Sorted.begin(), Sorted.end(), [&List](int A, int B) {
        return List.RField(A)->SortOrder() < List.RField(B)->SortOrder();
    });
    for (size_t Place = 0; Place < Sorted.size(); ++Place)
        Places[Sorted[Place]] = int(Place) + 1;
    return Places;
}

} // namespace zv

#include "querybuilder/YRFldPnl_geometry.h"

#include "querybuilder/yquerpnl_rfields.h"

namespace zv {

TRFFormulaParts SplitRFFormula(const QString &Formula, bool HasFields) {
    const TPlaceholderSpan At = HasFields ? FindPlaceholder(Formula, 1) : TPlaceholderSpan();
    if (At.Start < 0)
        return {Formula.toUpper(), QString()};
    return {Formula.left(At.Start).toUpper(), Formula.mid(At.Start + At.Length).toUpper()};
}

TRFRowPlacement PlaceRFRow(const TRFPMargins &M, int RowIndex, int RowHeight,
                           const TRFRowSizes &Sizes) {
    const int Top = RowIndex * (M.RowSpace + RowHeight) + M.TopMargin;
    int X = M.LeftMargin;
    const auto Next = [&](const QSize &Size) {
        if (Size.isEmpty())
            return QRect();
        const QRect R(QPoint(X, Top), Size);
        X = R.right() + 1 + M.ElemSpace;
        return R;
    };
    TRFRowPlacement P;
    P.Button = Next(Sizes.Button);
    P.Text1 = Next(Sizes.Text1);
    P.Field = Next(Sizes.Field);
    P.Text2 = Next(Sizes.Text2);
    P.Sort = Next(Sizes.Sort);
    return P;
}

QPoint RFAddLinePos(const TRFPMargins &M, const QRect &LastButton) {
    if (LastButton.isNull())
        return {M.LeftMargin, M.TopMargin};
    return {LastButton.left(), LastButton.top() + LastButton.height() + M.RowSpace + 2};
}

void RenumberSortOrders(TRFieldList &List) {
    int Order = 0;
    for (TResultField *F : List)
        if (F->Sorting() != stNoSort)
            F->SetSortOrder(++Order);
}

} // namespace zv

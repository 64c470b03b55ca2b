#pragma once

// The result fields panel's logic apart from widgets: how a row's formula splits around its
// field, where a row's controls and the add line stand, and each row's place in ORDER BY.
#include "platform/zvexport.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <vector>

namespace zv {

class TRFieldList;

// The formula's text before and after its first placeholder 1 (as the SQL replaces it),
// upper-cased; without model fields the whole formula stands before.
struct TRFFormulaParts {
    QString Before;
    QString After;
};
ZV_EXPORT TRFFormulaParts SplitRFFormula(const QString &Formula, bool HasFields);

struct TRFPMargins {
    int LeftMargin = 5;
    int TopMargin = 5;
    int RowSpace = 3;
    int ElemSpace = 5;
};

// The sizes of one row's controls; an empty size stands for a control the row lacks.
struct TRFRowSizes {
    QSize Button;
    QSize Text1;
    QSize Field;
    QSize Text2;
    QSize Sort;
    QSize SortPlace;
};

// Where the controls stand; a null rectangle for a control the row lacks.
struct TRFRowPlacement {
    QRect Button;
    QRect Text1;
    QRect Field;
    QRect Text2;
    QRect Sort;
    QRect SortPlace; // close to the sort word's right, at the row's top
};

// Row RowIndex (from 0) at RowIndex * (RowSpace + RowHeight) + TopMargin, left to right from
// LeftMargin, each control ElemSpace after the previous one's right edge.
ZV_EXPORT TRFRowPlacement PlaceRFRow(const TRFPMargins &M, int RowIndex, int RowHeight,
                                     const TRFRowSizes &Sizes);
// The add line: under the last row's button, or at the margins without rows (a null button).
ZV_EXPORT QPoint RFAddLinePos(const TRFPMargins &M, const QRect &LastButton);

// Each field's place in ORDER BY (by sort order, equal orders in list order), from 1; 0 for
// an unsorted field, and for every field when fewer than two are sorted.
ZV_EXPORT std::vector<int> RFSortPlaces(const TRFieldList &List);

} // namespace zv

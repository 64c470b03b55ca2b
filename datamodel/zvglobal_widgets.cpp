#include "zvglobal_widgets.h"

#include <QFontMetrics>
#include <QTableWidget>

namespace zv {

int zvTextWidth(const QWidget *Widget, const QFont &Font, const QString &Text) {
    return QFontMetrics(Font, Widget).horizontalAdvance(Text);
}

int zvTextHeight(const QWidget *Widget, const QFont &Font, const QString &Text) {
    Q_UNUSED(Text); // every line of the font is as high
    return QFontMetrics(Font, Widget).height();
}

// A cell without an item already reads as empty, so only existing items change.
void EmptyGridRow(QTableWidget *Grid, int Row) {
    for (int Col = 0; Col < Grid->columnCount(); ++Col)
        if (QTableWidgetItem *Item = Grid->item(Row, Col))
            Item->setText(QString());
}

} // namespace zv

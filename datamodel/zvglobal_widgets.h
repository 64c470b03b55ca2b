#pragma once

// The widgets part of the shared definitions: text measuring and grid helpers.
#include "zvglobal.h"

class QFont;
class QTableWidget;
class QWidget;

namespace zv {

// Text measured in the font on the widget's screen (the primary screen for a null widget).
ZV_EXPORT int zvTextWidth(const QWidget *Widget, const QFont &Font, const QString &Text);
ZV_EXPORT int zvTextHeight(const QWidget *Widget, const QFont &Font, const QString &Text);

// Sets every cell of the row to the empty text.
ZV_EXPORT void EmptyGridRow(QTableWidget *Grid, int Row);

} // namespace zv

#pragma once

// Building blocks the editor dialog's pages share.
#include <QString>

#include "platform/fieldtype.h"
#include "platform/uiservices.h"

class QButtonGroup;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QListWidget;
class QToolButton;
class QWidget;

namespace zv {

class TObject;

// A flat tool button that takes no focus, added to Parent's layout.
QToolButton *MakeSpeedButton(QWidget *Parent, const char *Name, const QString &Text,
                             const QString &Hint);
// A named widget with a tight horizontal layout.
QWidget *MakePanel(QWidget *Parent, const char *Name);
// A group box of radio buttons in Columns columns; the button group's ids are the item indexes.
QGroupBox *MakeRadioGroup(QWidget *Parent, const char *Name, const QString &Caption,
                          const QStringList &Items, int Columns, QButtonGroup *&Group);
// The object a list line carries, and the line carrying Object (-1 when none).
TObject *ObjectAt(const QListWidget *List, int Row);
int RowOfObject(const QListWidget *List, const TObject *Object);
void AddObjectLine(QListWidget *List, const QString &Text, TObject *Object);
// A combo of the editor's field types, and showing a type in one (no line for an unlisted one).
QComboBox *MakeTypeCombo(QWidget *Parent, const char *Name);
void ShowTypeLine(QComboBox *Combo, TFieldType Type);

} // namespace zv

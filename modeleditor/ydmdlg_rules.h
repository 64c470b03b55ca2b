#pragma once

// The editor dialog's rules that need no widget: memo lines, the stored window and pane
// positions, name order, file types of the load and save dialogs and the applied types of an
// operator.
#include "datamodel/ydbstruc.h"
#include "platform/zvexport.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zv {

// The lines of a memo's text as a line list has them: a trailing line break adds no empty line.
ZV_EXPORT QStringList MemoLines(const QString &Text);

// "l,t,w,h" as stored; nothing for a value that is not four integers or has no positive size.
ZV_EXPORT std::optional<QRect> ParsePositionText(const QString &Text);
// Rect moved (and shrunk where needed) so it lies on Screen.
ZV_EXPORT QRect KeepOnScreen(const QRect &Rect, const QRect &Screen);

// The fixed order of name lists: ASCII and Unicode case ignored, then code points.
ZV_EXPORT bool NameLess(const QString &A, const QString &B);
// Where Name goes in a list sorted by NameLess.
ZV_EXPORT int SortedPosition(const QStringList &Names, const QString &Name);

// Model file types of the load and save dialogs; the filter index counts from 1.
enum TModelFileType : int { mftDbs = 1, mftXml = 2 };
ZV_EXPORT QString ModelFileFilter(bool WithXml);
// The type a chosen file name stands for: ".xml" (case ignored) is XML, anything else ".dbs".
ZV_EXPORT TModelFileType ModelFileTypeOf(const QString &FileName);
// The type of the filter chosen among Filter's (the second stands for XML); when the chooser
// reports none, the type the name's suffix gives among the types offered.
ZV_EXPORT TModelFileType ChosenModelFileType(const QString &Filter, const QString &Selected,
                                             const QString &FileName);
// FileName with the type's suffix when it has none.
ZV_EXPORT QString WithModelSuffix(const QString &FileName, TModelFileType Type);

// A model text (".dbs") written into folder To whose database settings were read in folder
// From: a relative "Database" name there is made relative to To, so it names the same file
// (absolute when it cannot be relative); an absolute name of a file in To or below is made
// relative, so a copy of the folder opens its own copy of the database.
ZV_EXPORT void RebaseDatabaseName(QStringList &ModelText, const QString &From, const QString &To);

// The 18 field types the editor's type lists offer, in enumeration order.
ZV_EXPORT const std::vector<TFieldType> &EditorTypes();
// Applied types after the check list: each listed type is added when checked, removed when
// not; unlisted types keep their membership. Checked runs parallel to EditorTypes().
ZV_EXPORT TAppliedTypes MergeAppliedTypes(TAppliedTypes Types, const std::vector<bool> &Checked);
// The applied types a new operator named Name takes when it has none.
ZV_EXPORT TAppliedTypes DefaultAppliedTypes(const QString &Name);
// The type a combo line stands for; Stored when the line names none of the types.
ZV_EXPORT TFieldType TypeOfLine(const QString &Line, TFieldType Stored);

// Entity names: one name names one entity of a model (ASCII case ignored), since the query
// panel offers an entity's attributes under its name.
// Whether an entity other than Group has the name.
ZV_EXPORT bool GroupNameTaken(const TYCustomDBStructure &Model, const TDSFieldGroup *Group,
                              const QString &Name);
// Base when no entity has it, else Base followed by " 2", " 3", ...
ZV_EXPORT QString UniqueGroupName(const TYCustomDBStructure &Model, const QString &Base);
// The name of the entity that holds a table's fields: the table's name, or its alias when that
// is not the name's own (the table added a second time).
ZV_EXPORT QString TableEntityName(const TDSTable &Table);

// The entities that deleting Table leaves empty: every attribute of theirs goes with the table.
// They go with it too, as an empty entity offers users nothing.
ZV_EXPORT std::vector<TDSFieldGroup *> GroupsLeftEmpty(const TYCustomDBStructure &Model,
                                                       const TDSTable &Table);
// The question before deleting Table: its alias follows the name when another table has that
// name, and the entities that go with it are named.
ZV_EXPORT QString DeleteTableQuestion(const TYCustomDBStructure &Model, const TDSTable &Table);

} // namespace zv

#pragma once

// The widgets part of the data model module: functions that fill and read widgets. Declared
// over forward declarations, so including it needs no widget header.
#include "ydbstruc.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace zv {

// Field tree: the model's fields in a tree view, for choosing fields.

// Data of a field tree item: the TDSField or TDSFieldGroup it shows (as a TObject pointer),
// and its image index, 0 for a group and 1 for a field.
enum TFieldTreeRole : int { FieldTreeObjectRole = Qt::UserRole, FieldTreeImageRole };

// Fills the tree with one top-level item per field of the root group and per group, the
// groups' fields as their children; RootFirst puts the root fields before the groups.
// OnlyForResult leaves out fields not usable in results (their groups' items stay).
ZV_EXPORT void FieldsToTreeView(const TYCustomDBStructure &Model, QTreeWidget *TreeView,
                                bool OnlyForResult, bool RootFirst);
// Replaces the item's children by the group's fields.
ZV_EXPORT void UpdateGroupFields(const TDSFieldGroup &Group, QTreeWidgetItem *Node,
                                 bool OnlyForResult);
// The field or group of a field tree item; nullptr for an item of the other kind.
ZV_EXPORT TDSField *FieldTreeField(const QTreeWidgetItem *Node);
ZV_EXPORT TDSFieldGroup *FieldTreeGroup(const QTreeWidgetItem *Node);

} // namespace zv

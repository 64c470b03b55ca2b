#pragma once

// The rules of a tree of field groups and fields (as FieldsToTreeView builds it) that the model
// editor and the model wizard share: where new nodes go, which node is selected after a
// deletion, the tree's keys, and moving a node by drag and drop in the model and the tree alike.
#include "datamodel/ydbstruc.h"

#include <cstdint>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace zv {

// A new tree node for a group (image 0) or a field (image 1), not yet in a tree.
ZV_EXPORT QTreeWidgetItem *NewGroupNode(TDSFieldGroup *Group);
ZV_EXPORT QTreeWidgetItem *NewFieldNode(TDSField *Field);

// The top-level node of the group; none for a group without one (the root group).
ZV_EXPORT QTreeWidgetItem *GroupNodeOf(const QTreeWidget *Tree, const TDSFieldGroup *Group);

// Lets every node's text be edited in place.
ZV_EXPORT void MakeNodesEditable(QTreeWidget *Tree);

// The node's place in pre-order; -1 for none.
ZV_EXPORT int AbsoluteIndex(const QTreeWidget *Tree, const QTreeWidgetItem *Node);
ZV_EXPORT QTreeWidgetItem *NodeAtAbsoluteIndex(const QTreeWidget *Tree, int Index);
// After a deletion at Index: the node now there, else the one before, else none.
ZV_EXPORT QTreeWidgetItem *NodeAfterDeletion(const QTreeWidget *Tree, int Index);

// The top-level index just after the last group node that holds fields, when that is not the
// tree's end; -1 otherwise. New group nodes go there (else first, or last for a table's group).
ZV_EXPORT int NodeAfterGroupedFields(const QTreeWidget *Tree);

// The node the page shows: the current node when it is selected, none otherwise (a tree that
// gains the focus makes a node current without selecting it).
ZV_EXPORT QTreeWidgetItem *SelectedNode(const QTreeWidget *Tree);
// The group node new fields go under: the selected group node or the selected field node's
// parent; none (the root group's top level) otherwise.
ZV_EXPORT QTreeWidgetItem *NewFieldParent(const QTreeWidget *Tree);
// The group new fields join, so that they are stored where their nodes show them: the group of
// NewFieldParent, else the root group.
ZV_EXPORT TDSFieldGroup *NewFieldGroup(const TYCustomDBStructure &Model, const QTreeWidget *Tree);
// Adds a node for a new field under NewFieldParent (at the end of the top level for none) and
// returns it.
ZV_EXPORT QTreeWidgetItem *AddFieldNode(QTreeWidget *Tree, TDSField *Field);
// Adds a node for a new group where new groups go (NodeAfterGroupedFields, else first).
ZV_EXPORT QTreeWidgetItem *AddGroupNode(QTreeWidget *Tree, TDSFieldGroup *Group);
// Deletes the node and returns the one to select after it (NodeAfterDeletion).
ZV_EXPORT QTreeWidgetItem *DeleteNode(QTreeWidget *Tree, QTreeWidgetItem *Node);
// Adds a data field of the table per name (expression and display name alike) with its applied
// operators to the model and the end of Group; returns them in the names' order.
ZV_EXPORT std::vector<TDSField *> AddDataFieldsTo(TYCustomDBStructure &Model, TDSFieldGroup &Group,
                                                  TDSTable *Table, const QStringList &Names);
// Adds a virtual string field "New Field" with its applied operators to the model and the end
// of Group; returns it.
ZV_EXPORT TDSField *AddVirtualFieldTo(TYCustomDBStructure &Model, TDSFieldGroup &Group);
// Deletes the group's fields from the model, then the group.
ZV_EXPORT void DeleteGroupWithFields(TYCustomDBStructure &Model, TDSFieldGroup *Group);
// Sorts the fields of the group node's group by display name (NameLess), in the model and under
// the node.
ZV_EXPORT void OrderGroupNode(QTreeWidget *Tree, QTreeWidgetItem *Node);

// What a key does in the tree: F2 or Space edit a group node's text, Insert adds a data field,
// Alt+Insert a virtual one, Ctrl+Delete deletes the selected field or else the group, Ctrl+G
// adds a group. The tree's key handler alone acts on them, so none runs twice.
enum TFieldTreeKeyAction : std::uint8_t {
    fkaNone,
    fkaEditGroup,
    fkaAddDataField,
    fkaAddVirtualField,
    fkaDeleteField,
    fkaDeleteGroup,
    fkaAddGroup
};
ZV_EXPORT TFieldTreeKeyAction FieldTreeKeyAction(int Key, Qt::KeyboardModifiers Modifiers,
                                                 const QTreeWidgetItem *Selected);

// Whether Dragged may be dropped on Target (nullptr: empty space): never on itself or one of
// its descendants.
ZV_EXPORT bool CanDropNode(const QTreeWidgetItem *Dragged, const QTreeWidgetItem *Target);
// Moves the dragged field or group in the model and the tree alike. A field dropped on a field
// goes before it (into its group), on a group to the group's end, on empty space to the end of
// the root group. A group goes before the target's group, or with no target or a top-level
// field target before the run of top-level fields that ends the tree. False when nothing moved.
ZV_EXPORT bool DropNode(TYCustomDBStructure &Model, QTreeWidget *Tree, QTreeWidgetItem *Dragged,
                        QTreeWidgetItem *Target);

} // namespace zv

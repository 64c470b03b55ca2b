/*
 * Keeps a QTreeWidget of field groups and fields in step with the model. Each node carries its
 * object and an image index in item data roles, and group nodes sit at the top level with their
 * fields as children, while root-group fields are top-level nodes themselves. Edits such as adding
 * fields, deleting a group, sorting and drag and drop change the model first and then move or
 * rebuild the matching nodes. Tree changes are usually made under a QSignalBlocker, so the tree
 * emits no signals for them. The index helpers count nodes in pre-order, so a selection can be
 * kept across a deletion.
 */
#include "modeleditor/ydmdlg_tree.h"

#include "datamodel/ydbstruc_widgets.h"
#include "modeleditor/ydmdlg_rules.h"

#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <vector>

namespace zv {

namespace {

// The object goes in as an untyped pointer under FieldTreeObjectRole and the image index under
// FieldTreeImageRole. The editable flag lets the text be renamed in place.
QTreeWidgetItem *NewNode(const QString &Text, TObject *Object, int Image) {
    auto *Node = new QTreeWidgetItem(QStringList{Text});
    Node->setData(0, FieldTreeObjectRole, QVariant::fromValue(static_cast<void *>(Object)));
    Node->setData(0, FieldTreeImageRole, Image);
    Node->setFlags(Node->flags() | Qt::ItemIsEditable);
    return Node;
}

// Takes the node out of its parent or the top level.
void Detach(QTreeWidget *Tree, QTreeWidgetItem *Node) {
    // A top-level node is found by its index. For a node in no tree that index is -1, and
    // takeTopLevelItem then takes nothing.
    if (QTreeWidgetItem *Parent = Node->parent())
        Parent->removeChild(Node);
    else
        Tree->takeTopLevelItem(Tree->indexOfTopLevelItem(Node));
}

// Puts the node before Before (nullptr: at the end of Parent, or of the top level).
void PlaceBefore(QTreeWidget *Tree, QTreeWidgetItem *Node, QTreeWidgetItem *Parent,
                 QTreeWidgetItem *Before) {
    // Before must be a child of Parent, or top-level when Parent is null. Its index is read after
    // Detach, so it counts without the dragged node.
    if (Parent)
        Parent->insertChild(Before ? Parent->indexOfChild(Before) : Parent->childCount(), Node);
    else
        Tree->insertTopLevelItem(
            Before ? Tree->indexOfTopLevelItem(Before) : Tree->topLevelItemCount(), Node);
}

bool DropField(TYCustomDBStructure &Model, QTreeWidget *Tree, QTreeWidgetItem *Dragged,
               QTreeWidgetItem *Target) {
    // These defaults cover a drop on empty space, or on a node that is neither a field nor a
    // group: the end of the root group, and the end of the top level.
    TDSField *Field = FieldTreeField(Dragged);
    TDSFieldGroup *NewGroup = Model.RootGroup();
    int NewPos = NewGroup->Count();
    QTreeWidgetItem *Parent = nullptr;
    QTreeWidgetItem *Before = nullptr;
    if (TDSField *TargetField = FieldTreeField(Target)) {
        // A field with no group belongs to the root group, whose fields are top-level nodes.
        // Target->parent() is then null as well.
        NewGroup = TargetField->Group() ? TargetField->Group() : Model.RootGroup();
        // A negative index is clamped to 0 by the insert below.
        NewPos = NewGroup->IndexOf(TargetField);
        Parent = Target->parent();
        Before = Target;
    } else if (TDSFieldGroup *TargetGroup = FieldTreeGroup(Target)) {
        NewGroup = TargetGroup;
        NewPos = NewGroup->Count();
        // Before stays null, so the node is appended as the group node's last child, matching
        // NewPos = Count().
        Parent = Target;
    }
    // The group's insert takes the field out first: it lands right before the target.
    NewGroup->Insert(std::max(NewPos, 0), Field);
    // The node leaves its old place before it is inserted, since a QTreeWidgetItem has only one
    // parent.
    Detach(Tree, Dragged);
    PlaceBefore(Tree, Dragged, Parent, Before);
    return true;
}

bool DropGroup(TYCustomDBStructure &Model, QTreeWidget *Tree, QTreeWidgetItem *Dragged,
               QTreeWidgetItem *Target) {
    // The group that is dropped on is the target's parent when the target is a child node, or the
    // target itself when it is a top-level group node. A top-level field, or no target at all,
    // gives none.
    TDSFieldGroupList &Groups = *Model.FieldGroups();
    const int OldPos = Groups.IndexOf(FieldTreeGroup(Dragged));
    QTreeWidgetItem *TargetGroupNode = nullptr;
    if (Target && (Target->parent() || FieldTreeGroup(Target)))
        TargetGroupNode = Target->parent() ? Target->parent() : Target;
    // Dropping a group on itself or on one of its own fields moves nothing. Neither does dragging
    // a group missing from the list.
    if (TargetGroupNode == Dragged || OldPos < 0)
        return false;
    Detach(Tree, Dragged);
    // With no target group the group goes to the list's end. Count() - 1 is the last index once
    // the group has been taken out and put back.
    int NewPos = Groups.Count() - 1;
    QTreeWidgetItem *Before = nullptr;
    if (TargetGroupNode) {
        // Example: groups A, B, C, D with A dragged onto a field of C. OldPos is 0 and C's index 2
        // becomes 1, so the order ends as B, A, C, D.
        NewPos = Groups.IndexOf(FieldTreeGroup(TargetGroupNode));
        // Taken out first, the group lands right before the target group.
        if (OldPos < NewPos)
            --NewPos;
        Before = TargetGroupNode;
    } else {
        // Before the run of top-level fields that ends the tree.
        int First = Tree->topLevelItemCount();
        // This steps back from the end over top-level field nodes. With G1, G2, F1, F2 at the top
        // level, First ends at 2 and Before is F1. With no such fields, Before stays null and the
        // group goes last.
        while (First > 0 && FieldTreeField(Tree->topLevelItem(First - 1)))
            --First;
        if (First < Tree->topLevelItemCount())
            Before = Tree->topLevelItem(First);
    }
    // Dragged was detached before the count was read, so First and the top-level count exclude it.
    Groups.Move(OldPos, NewPos);
    PlaceBefore(Tree, Dragged, nullptr, Before);
    return true;
}

} // namespace

QTreeWidgetItem *NewGroupNode(TDSFieldGroup *Group) {
    return NewNode(Group->GroupName(), Group, 0);
}

QTreeWidgetItem *NewFieldNode(TDSField *Field) {
    return NewNode(Field->DisplayName(), Field, 1);
}

// Only top-level nodes are searched, since group nodes are never nested.
QTreeWidgetItem *GroupNodeOf(const QTreeWidget *Tree, const TDSFieldGroup *Group) {
    for (int i = 0; i < Tree->topLevelItemCount(); ++i)
        if (FieldTreeGroup(Tree->topLevelItem(i)) == Group)
            return Tree->topLevelItem(i);
    return nullptr;
}

void MakeNodesEditable(QTreeWidget *Tree) {
    // The iterator walks every node, children included.
    for (QTreeWidgetItemIterator It(Tree); *It; ++It)
        (*It)->setFlags((*It)->flags() | Qt::ItemIsEditable);
}

// Collapsed children count as well. The iterator needs a non-const tree, hence the const_cast.
int AbsoluteIndex(const QTreeWidget *Tree, const QTreeWidgetItem *Node) {
    int Index = 0;
    for (QTreeWidgetItemIterator It(const_cast<QTreeWidget *>(Tree)); *It; ++It, ++Index)
        if (*It == Node)
            return Index;
    return -1;
}

// Example: in a tree G1(F1), G2, index 0 is G1, index 1 is F1 and index 2 is G2. An index past the
// end leaves the iterator at null.
QTreeWidgetItem *NodeAtAbsoluteIndex(const QTreeWidget *Tree, int Index) {
    if (Index < 0)
        return nullptr;
    QTreeWidgetItemIterator It(const_cast<QTreeWidget *>(Tree));
    for (; *It && Index > 0; ++It)
        --Index;
    return *It;
}

QTreeWidgetItem *NodeAfterDeletion(const QTreeWidget *Tree, int Index) {
    if (QTreeWidgetItem *Node = NodeAtAbsoluteIndex(Tree, Index))
        return Node;
    // Example: deleting the last of six nodes leaves index 5 empty, so index 4 is returned. In an
    // emptied tree, index 0 falls back to -1, which gives null.
    return NodeAtAbsoluteIndex(Tree, Index - 1);
}

// Example: top level G1(F), G2(F), G3 (empty) returns 2. It returns -1 both when no node has
// children and when the last such node is the tree's final node.
int NodeAfterGroupedFields(const QTreeWidget *Tree) {
    for (int i = Tree->topLevelItemCount() - 1; i >= 0; --i)
        if (Tree->topLevelItem(i)->childCount() > 0)
            return i + 1 < Tree->topLevelItemCount() ? i + 1 : -1;
    return -1;
}

QTreeWidgetItem *SelectedNode(const QTreeWidget *Tree) {
    // The current item can be unselected, for example right after the tree gains the focus.
    QTreeWidgetItem *Node = Tree->currentItem();
    return Node && Node->isSelected() ? Node : nullptr;
}

QTreeWidgetItem *NewFieldParent(const QTreeWidget *Tree) {
    QTreeWidgetItem *Selected = SelectedNode(Tree);
    if (FieldTreeGroup(Selected))
        return Selected;
    // A top-level field has no parent, which gives null and so the root group.
    return FieldTreeField(Selected) ? Selected->parent() : nullptr;
}

TDSFieldGroup *NewFieldGroup(const TYCustomDBStructure &Model, const QTreeWidget *Tree) {
    TDSFieldGroup *Group = FieldTreeGroup(NewFieldParent(Tree));
    return Group ? Group : Model.RootGroup();
}

QTreeWidgetItem *AddFieldNode(QTreeWidget *Tree, TDSField *Field) {
    QTreeWidgetItem *Parent = NewFieldParent(Tree);
    QTreeWidgetItem *Node = NewFieldNode(Field);
    // The blocker lasts to the function's end, covering the insertion.
    const QSignalBlocker Block(Tree);
    if (Parent)
        Parent->addChild(Node);
    else
        Tree->addTopLevelItem(Node);
    return Node;
}

QTreeWidgetItem *AddGroupNode(QTreeWidget *Tree, TDSFieldGroup *Group) {
    QTreeWidgetItem *Node = NewGroupNode(Group);
    const int After = NodeAfterGroupedFields(Tree);
    const QSignalBlocker Block(Tree);
    // -1 is mapped to index 0, the top of the tree.
    Tree->insertTopLevelItem(After >= 0 ? After : 0, Node);
    return Node;
}

QTreeWidgetItem *DeleteNode(QTreeWidget *Tree, QTreeWidgetItem *Node) {
    // The index is taken before the deletion. The node now at that index is the one that followed,
    // because deleting a QTreeWidgetItem also removes its children.
    const int Index = AbsoluteIndex(Tree, Node);
    {
        const QSignalBlocker Block(Tree);
        delete Node;
    }
    return NodeAfterDeletion(Tree, Index);
}

std::vector<TDSField *> AddDataFieldsTo(TYCustomDBStructure &Model, TDSFieldGroup &Group,
                                        TDSTable *Table, const QStringList &Names) {
    std::vector<TDSField *> Fields;
    Fields.reserve(Names.size());
    for (const QString &Name : Names) {
        // AddField returns the new field's index in the model's field list, which is used here to
        // fetch the field.
        TDSField *Field = Model.Fields()->Items(Model.AddField(yfkData, Name, Name, Table));
        Field->AddAppliedOperators();
        Group.Add(Field);
        Fields.push_back(Field);
    }
    return Fields;
}

TDSField *AddVirtualFieldTo(TYCustomDBStructure &Model, TDSFieldGroup &Group) {
    TDSField *Field = Model.Fields()->Items(
        Model.AddField(yfkVirtual, QString(), QStringLiteral("New Field"), nullptr));
    Field->SetFieldType(ftString);
    Field->AddAppliedOperators();
    Group.Add(Field);
    return Field;
}

void DeleteGroupWithFields(TYCustomDBStructure &Model, TDSFieldGroup *Group) {
    // The loop ends only because each pass takes First out of the group, by SetGroup(nullptr) or
    // by DelField.
    while (Group->Count() > 0) {
        TDSField *Field = Group->First();
        Field->SetGroup(nullptr);
        Model.DelField(Model.Fields()->IndexOf(Field));
    }
    TDSFieldGroupList &Groups = *Model.FieldGroups();
    // The group is erased only after it holds no fields.
    Groups.Erase(Groups.IndexOf(Group));
}

void OrderGroupNode(QTreeWidget *Tree, QTreeWidgetItem *Node) {
    TDSFieldGroup *Group = FieldTreeGroup(Node);
    if (!Group)
        return;
    // The fields are copied out, since the Insert calls below reorder the group. stable_sort keeps
    // fields with equal names in their present order.
    std::vector<TDSField *> Fields(Group->begin(), Group->end());
    std::stable_sort(Fields.begin(), Fields.end(), [](const TDSField *A, const TDSField *B) {
        return NameLess(A->DisplayName(), B->DisplayName());
    });
    for (int i = 0; i < static_cast<int>(Fields.size()); ++i)
        Group->Insert(i, Fields[i]);
    const QSignalBlocker Block(Tree);
    UpdateGroupFields(*Group, Node, false);
    // The editable flag is set on every node again, including any nodes that UpdateGroupFields
    // made.
    MakeNodesEditable(Tree);
}

TFieldTreeKeyAction FieldTreeKeyAction(int Key, Qt::KeyboardModifiers Modifiers,
                                       const QTreeWidgetItem *Selected) {
    // F2 or Space on a field node, or with no selection, falls through to fkaNone.
    if ((Key == Qt::Key_F2 || Key == Qt::Key_Space) && FieldTreeGroup(Selected))
        return fkaEditGroup;
    if (Key == Qt::Key_Insert)
        return Modifiers & Qt::AltModifier ? fkaAddVirtualField : fkaAddDataField;
    if (Key == Qt::Key_Delete && (Modifiers & Qt::ControlModifier))
        return FieldTreeField(Selected) ? fkaDeleteField : fkaDeleteGroup;
    if (Key == Qt::Key_G && (Modifiers & Qt::ControlModifier))
        return fkaAddGroup;
    return fkaNone;
}

bool CanDropNode(const QTreeWidgetItem *Dragged, const QTreeWidgetItem *Target) {
    if (!Dragged)
        return false;
    // This walks from Target up through its ancestors. A null Target, meaning empty space, passes
    // at once.
    for (const QTreeWidgetItem *Node = Target; Node; Node = Node->parent())
        if (Node == Dragged)
            return false;
    return true;
}

bool DropNode(TYCustomDBStructure &Model, QTreeWidget *Tree, QTreeWidgetItem *Dragged,
              QTreeWidgetItem *Target) {
    if (!CanDropNode(Dragged, Target))
        return false;
    // A node is tested as a field before it is tested as a group.
    if (FieldTreeField(Dragged))
        return DropField(Model, Tree, Dragged, Target);
    if (FieldTreeGroup(Dragged))
        return DropGroup(Model, Tree, Dragged, Target);
    return false;
}

} // namespace zv

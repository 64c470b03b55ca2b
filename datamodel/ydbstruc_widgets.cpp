// The field tree: the model's fields in a tree view.
#include "ydbstruc_widgets.h"

#include "platform/uiservices.h"

#include <QTreeWidget>

namespace zv {

namespace {

// Stored under FieldTreeImageRole, with the same values the header gives: 0 for a group, 1 for a
// field.
enum : int { GroupImage = 0, FieldImage = 1 };

QTreeWidgetItem *NewNode(const QString &Text, TObject *Object, int Image) {
    auto *Node = new QTreeWidgetItem(QStringList{Text});
    // The object goes in as a plain void pointer, which QVariant holds without registering
    // TObject. NodeObject casts it back, and the item keeps only the pointer.
    Node->setData(0, FieldTreeObjectRole, QVariant::fromValue(static_cast<void *>(Object)));
    Node->setData(0, FieldTreeImageRole, Image);
    return Node;
}

// New nodes for the group's fields that are shown.
QList<QTreeWidgetItem *> FieldNodes(const TDSFieldGroup &Group, bool OnlyForResult) {
    QList<QTreeWidgetItem *> Nodes;
    // Null entries are skipped, and with OnlyForResult a field is shown only when UseInResult is
    // set.
    for (TDSField *Field : Group)
        if (Field && (!OnlyForResult || Field->UseInResult()))
            Nodes.append(NewNode(Field->DisplayName(), Field, FieldImage));
    return Nodes;
}

TObject *NodeObject(const QTreeWidgetItem *Node) {
    // An item without this role gives a null void pointer, so the result is nullptr, as for a null
    // Node.
    return Node ? static_cast<TObject *>(Node->data(0, FieldTreeObjectRole).value<void *>())
                : nullptr;
}

// Switches a widget's painting off for its lifetime.
class TUpdatesOff {
public:
    // The earlier state is restored rather than forced on, so nested use keeps an outer switch-off
    // in place.
    explicit TUpdatesOff(QWidget *Widget) : FWidget(Widget), FWasEnabled(Widget->updatesEnabled()) {
        FWidget->setUpdatesEnabled(false);
    }
    ~TUpdatesOff() { FWidget->setUpdatesEnabled(FWasEnabled); }
    TUpdatesOff(const TUpdatesOff &) = delete;
    TUpdatesOff &operator=(const TUpdatesOff &) = delete;

private:
    QWidget *FWidget;
    bool FWasEnabled;
};

} // namespace

void FieldsToTreeView(const TYCustomDBStructure &Model, QTreeWidget *TreeView, bool OnlyForResult,
                      bool RootFirst) {
    const THourglass Wait;
    // Destroyed before Wait, since locals go in reverse order, so painting resumes on a throw too.
    const TUpdatesOff Updates(TreeView);
    TreeView->clearSelection();
    TreeView->clear();

    // The root group's fields stand at the top level, each other group is a node.
    QList<QTreeWidgetItem *> Nodes;
    // The root group's fields are spliced in where that group falls in this order, so RootFirst
    // puts them first.
    for (TDSFieldGroup *Group : Model.GroupsInListOrder(RootFirst)) {
        if (Group == Model.RootGroup()) {
            Nodes += FieldNodes(*Group, OnlyForResult);
            continue;
        }
        QTreeWidgetItem *Node = NewNode(Group->GroupName(), Group, GroupImage);
        Node->addChildren(FieldNodes(*Group, OnlyForResult));
        Nodes.append(Node);
    }
    TreeView->addTopLevelItems(Nodes);
}

void UpdateGroupFields(const TDSFieldGroup &Group, QTreeWidgetItem *Node, bool OnlyForResult) {
    // takeChildren detaches the old items and no longer has the tree own them, so qDeleteAll must
    // free them.
    qDeleteAll(Node->takeChildren());
    Node->addChildren(FieldNodes(Group, OnlyForResult));
}

TDSField *FieldTreeField(const QTreeWidgetItem *Node) {
    // dynamic_cast gives nullptr when the stored object is a group, so each of these two functions
    // answers only for its own kind.
    return dynamic_cast<TDSField *>(NodeObject(Node));
}

TDSFieldGroup *FieldTreeGroup(const QTreeWidgetItem *Node) {
    return dynamic_cast<TDSFieldGroup *>(NodeObject(Node));
}

} // namespace zv

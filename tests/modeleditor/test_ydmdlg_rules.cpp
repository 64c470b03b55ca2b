// The editor dialog's rules without a window, and the field tree rules on a bare tree.
#include "editorfixture.h"
#include "modeleditor/ydmdlg_rules.h"
#include "modeleditor/ydmdlg_tree.h"

#include <QTreeWidget>

#include <algorithm>

using namespace zv;

namespace {

// Cases trace the split rule: empty text gives no lines rather than one empty line, a single
// trailing newline adds no line, and "a\n\n" keeps the blank line between the two newlines.
TEST(EditorRules, MemoLinesAsALineList) {
    const struct {
        QString Text;
        QStringList Lines;
    } Cases[] = {
        {QString(), {}},
        {QStringLiteral("a"), {"a"}},
        {QStringLiteral("a\n"), {"a"}},
        {QStringLiteral("a\n\n"), {"a", ""}},
        {QStringLiteral("\na"), {"", "a"}},
    };
    for (const auto &Case : Cases)
        EXPECT_EQ(MemoLines(Case.Text), Case.Lines) << Case.Text.toStdString();
}

TEST(EditorRules, StoredPositions) {
    const struct {
        QString Text;
        std::optional<QRect> Rect;
    } Cases[] = {
        {QStringLiteral("1,2,300,400"), QRect(1, 2, 300, 400)},
        {QStringLiteral(" -5, 2 ,300,400"), QRect(-5, 2, 300, 400)},
        {QStringLiteral("1,2,300"), std::nullopt},
        {QStringLiteral("1,2,300,4x"), std::nullopt},
        {QStringLiteral("1,2,0,400"), std::nullopt},
        {QString(), std::nullopt},
    };
    // A position is four comma separated integers with spaces allowed around them; three parts, a
    // non-number or a zero width all give nullopt.
    for (const auto &Case : Cases)
        EXPECT_EQ(ParsePositionText(Case.Text), Case.Rect) << Case.Text.toStdString();

    const QRect Screen(0, 0, 800, 600);
    // A rect past the screen is moved back inside: x 5000 becomes 800 - 300 = 500 and y 5000
    // becomes 600 - 200 = 400, keeping the size.
    EXPECT_EQ(KeepOnScreen(QRect(5000, 5000, 300, 200), Screen), QRect(500, 400, 300, 200));
    EXPECT_EQ(KeepOnScreen(QRect(-50, 10, 300, 200), Screen), QRect(0, 10, 300, 200));
    // A rect larger than the screen in both directions is cut down to the screen itself.
    EXPECT_EQ(KeepOnScreen(QRect(10, 10, 900, 700), Screen), Screen);
}

TEST(EditorRules, NamesSortTheSameUnderEveryLocale) {
    const TLocaleGuard Locale{QLocale(QLocale::English, QLocale::UnitedStates)};
    QStringList Names{"b", "_x", "C", "a", "Z9", "B"};
    // NameLess compares without case and breaks ties with upper case first ("B" before "b"); "_x"
    // sorts ahead of the letters, and the order must not follow the US English locale set above.
    std::sort(Names.begin(), Names.end(), NameLess);
    EXPECT_EQ(Names, (QStringList{"_x", "a", "B", "b", "C", "Z9"}));
    // "bb" falls after "b" at index 3 and before "C", so its insert position is 4.
    EXPECT_EQ(SortedPosition(Names, QStringLiteral("bb")), 4);
}

TEST(EditorRules, ModelFileTypes) {
    const struct {
        QString Chosen;
        TModelFileType Type;
        QString Written;
    } Cases[] = {
        {QStringLiteral("/d/model"), mftDbs, QStringLiteral("/d/model.dbs")},
        {QStringLiteral("/d/model.XML"), mftXml, QStringLiteral("/d/model.XML")},
        {QStringLiteral("/d.x/model"), mftDbs, QStringLiteral("/d.x/model.dbs")},
        {QStringLiteral("/d/model.txt"), mftDbs, QStringLiteral("/d/model.txt")},
    };
    for (const auto &Case : Cases) {
        // The type comes from the suffix, compared without case (".XML" is xml); a dot in a folder
        // name such as "/d.x" is not a suffix.
        EXPECT_EQ(ModelFileTypeOf(Case.Chosen), Case.Type);
        // ".dbs" is appended only when the name has no suffix at all, so "model.txt" is written as
        // chosen.
        EXPECT_EQ(WithModelSuffix(Case.Chosen, Case.Type), Case.Written);
    }
}

// The settings' relative "Database" names change so that they name the same files; absolute
// names of files in the model's folder or below become relative, others stay.
TEST(EditorRules, DatabaseNameRebasedIntoAnotherFolder) {
    // Traces: "shop.db" beside the model in /m names /m/shop.db, which seen from /m/copies/deep is
    // ../../shop.db; "/m/../n/shop.db" is normalised to /n/shop.db and so becomes "shop.db" in /n;
    // "/nn" is not under "/n", so matching is by whole folder names; the key matches without case,
    // and Host lines, empty values and ":memory:" stay.
    const struct {
        const char *Line;
        const char *To;
        const char *Written;
    } Cases[] = {
        {"Database=shop.db", "/m/copies/deep", "Database=../../shop.db"},
        {"database=data/shop.db", "/n", "database=../m/data/shop.db"},
        {"Database=shop.db", "/m/", "Database=shop.db"},
        {"Database=/d/shop.db", "/n", "Database=/d/shop.db"},
        {"Database=/n/shop.db", "/n", "Database=shop.db"},
        {"Database=/m/data/shop.db", "/m", "Database=data/shop.db"},
        {"Database=/m/../n/shop.db", "/n/", "Database=shop.db"},
        {"Database=/m/shop.db", "/m/copies", "Database=/m/shop.db"},
        {"Database=/nn/shop.db", "/n", "Database=/nn/shop.db"},
        {"Database=:memory:", "/n", "Database=:memory:"},
        {"Database=", "/n", "Database="},
        {"Host=shop.db", "/n", "Host=shop.db"},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Line);
        // The [Main] line also reads Database=, yet the expected text keeps it, so only the
        // [DBSpecInfo] line is rebased.
        QStringList Text{"[Main]", "Database=x.db", "[DBSpecInfo]", QString::fromUtf8(Case.Line)};
        RebaseDatabaseName(Text, QStringLiteral("/m"), QString::fromUtf8(Case.To));
        EXPECT_EQ(Text, (QStringList{"[Main]", "Database=x.db", "[DBSpecInfo]",
                                     QString::fromUtf8(Case.Written)}));
    }
}

TEST(EditorRules, AppliedTypes) {
    ASSERT_EQ(EditorTypes().size(), 18u);
    // Checked runs parallel to EditorTypes, one flag per editor type.
    std::vector<bool> Checked(18, false);
    Checked[0] = true; // ftString
    // The boxes replace the types they cover: ftInteger goes because its box is unchecked,
    // ftString comes in, and ftBlob stays although no box is checked for it.
    const TAppliedTypes Merged = MergeAppliedTypes(TAppliedTypes{ftInteger, ftBlob}, Checked);
    EXPECT_EQ(Merged, (TAppliedTypes{ftString, ftBlob}));
    // Operator names are matched without case, so "NOTSTARTSWITH" still gets the string types; an
    // unknown name falls back to the common types.
    EXPECT_EQ(DefaultAppliedTypes(QStringLiteral("contains")), ZVStringTypes);
    EXPECT_EQ(DefaultAppliedTypes(QStringLiteral("NOTSTARTSWITH")), ZVStringTypes);
    EXPECT_EQ(DefaultAppliedTypes(QStringLiteral("New operator")), ZVCommonTypes);
    EXPECT_EQ(TypeOfLine(QStringLiteral("ftDate"), ftBlob), ftDate);
    EXPECT_EQ(TypeOfLine(QString(), ftBlob), ftBlob);
    // An empty or unknown type name gives the fallback passed in rather than failing.
    EXPECT_EQ(TypeOfLine(QStringLiteral("nonsense"), ftBlob), ftBlob);
}

// A model of virtual fields: groups G1 [a b c d] and G2 [e], root fields r1 r2.
struct TFieldTree {
    // Built in this order the pre-order rows are G1 a b c d G2 e r1 r2, indices 0 to 8, which the
    // tests below count on.
    TFieldTree() {
        // Each group is added to the model before its fields, and fields are created through
        // NewField, so they are also in the model's field list.
        const auto Group = [&](const QString &Name, const QStringList &Fields) {
            auto *G = new TDSFieldGroup(&Model);
            G->SetGroupName(Name);
            Model.FieldGroups()->Add(G);
            for (const QString &F : Fields)
                G->Add(NewField(F));
        };
        Group(QStringLiteral("G1"), {"a", "b", "c", "d"});
        Group(QStringLiteral("G2"), {"e"});
        NewField(QStringLiteral("r1"));
        NewField(QStringLiteral("r2"));
        FieldsToTreeView(Model, &Tree, false, false);
    }

    TDSField *NewField(const QString &Name) {
        // AddField returns the new field's index, which Items turns back into the field.
        return Model.Fields()->Items(Model.AddField(yfkVirtual, Name, Name, nullptr));
    }
    QTreeWidgetItem *Node(const QString &Text) const {
        return Tree.findItems(Text, Qt::MatchExactly | Qt::MatchRecursive).value(0);
    }
    // The tree in pre-order, children indented.
    QString TreeText() const {
        QStringList Lines;
        for (int i = 0; i < Tree.topLevelItemCount(); ++i) {
            Lines << Tree.topLevelItem(i)->text(0);
            for (int j = 0; j < Tree.topLevelItem(i)->childCount(); ++j)
                Lines << u' ' + Tree.topLevelItem(i)->child(j)->text(0);
        }
        return Lines.join(u',');
    }
    // The model in the same form (the groups, then the root fields).
    QString ModelTextOrder() const {
        QStringList Lines;
        for (TDSFieldGroup *G : *Model.FieldGroups()) {
            Lines << G->GroupName();
            for (TDSField *F : *G)
                Lines << u' ' + F->DisplayName();
        }
        for (TDSField *F : *Model.RootGroup())
            Lines << F->DisplayName();
        return Lines.join(u',');
    }

    TYCustomDBStructure Model;
    QTreeWidget Tree;
};

TEST(FieldTree, AbsoluteIndexAndSelectionAfterDeletion) {
    TFieldTree T;
    const auto N = [&T](const char *Text) { return T.Node(QString::fromLatin1(Text)); };
    // The absolute index counts every visible row in pre-order: c is G1(0) a(1) b(2) c(3).
    EXPECT_EQ(AbsoluteIndex(&T.Tree, N("c")), 3);
    EXPECT_EQ(AbsoluteIndex(&T.Tree, N("r2")), 8);
    EXPECT_EQ(NodeAtAbsoluteIndex(&T.Tree, 6), N("e"));
    delete N("r2");
    // After r2 is gone index 8 is past the end, so the last node, r1, is chosen.
    EXPECT_EQ(NodeAfterDeletion(&T.Tree, 8), N("r1"));
    delete N("b");
    // With b deleted the rows move up and index 2 now holds c.
    EXPECT_EQ(NodeAfterDeletion(&T.Tree, 2), N("c"));
    T.Tree.clear();
    EXPECT_EQ(NodeAfterDeletion(&T.Tree, 0), nullptr);
}

TEST(FieldTree, NewGroupPlaces) {
    TFieldTree T;
    const auto N = [&T](const char *Text) { return T.Node(QString::fromLatin1(Text)); };
    // Returns the top-level index of the first root field: G1 and G2 take 0 and 1, so r1 is at 2;
    // with no root fields, or no nodes at all, it is -1.
    EXPECT_EQ(NodeAfterGroupedFields(&T.Tree), 2);
    delete N("r1");
    delete N("r2");
    EXPECT_EQ(NodeAfterGroupedFields(&T.Tree), -1);
    T.Tree.clear();
    EXPECT_EQ(NodeAfterGroupedFields(&T.Tree), -1);
}

// Rules the cases show: a field dropped on a field goes just before it, in that field's group or
// at the root; on a group it goes to the group's end; on nothing it goes to the end of the root
// fields; a group goes before the target's group, or after the last group when dropped on nothing
// or on a root field; a group dropped on its own field, or any node on itself, moves nothing.
TEST(FieldTree, Drops) {
    const struct {
        const char *Dragged;
        const char *Target;
        bool Moved;
        QString Order;
    } Cases[] = {
        {"a", "c", true, "G1, b, a, c, d,G2, e,r1,r2"},
        {"d", "b", true, "G1, a, d, b, c,G2, e,r1,r2"},
        {"a", "G2", true, "G1, b, c, d,G2, e, a,r1,r2"},
        {"b", nullptr, true, "G1, a, c, d,G2, e,r1,r2,b"},
        {"r1", "c", true, "G1, a, b, r1, c, d,G2, e,r2"},
        {"G2", "a", true, "G2, e,G1, a, b, c, d,r1,r2"},
        {"G1", nullptr, true, "G2, e,G1, a, b, c, d,r1,r2"},
        {"G2", "G1", true, "G2, e,G1, a, b, c, d,r1,r2"},
        {"G1", "r1", true, "G2, e,G1, a, b, c, d,r1,r2"},
        {"G1", "b", false, "G1, a, b, c, d,G2, e,r1,r2"},
        {"a", "a", false, "G1, a, b, c, d,G2, e,r1,r2"},
    };
    for (const auto &Case : Cases) {
        // A fresh tree per case, since every drop reorders both tree and model.
        TFieldTree T;
        const auto N = [&T](const char *Text) { return T.Node(QString::fromLatin1(Text)); };
        SCOPED_TRACE(std::string(Case.Dragged) + " on " + (Case.Target ? Case.Target : "-"));
        EXPECT_EQ(
            DropNode(T.Model, &T.Tree, N(Case.Dragged), Case.Target ? N(Case.Target) : nullptr),
            Case.Moved);
        EXPECT_EQ(T.TreeText(), Case.Order);
        // The model's order must follow the tree's, so the drop updates both.
        EXPECT_EQ(T.ModelTextOrder(), Case.Order);
    }
}

TEST(FieldTree, DragOverRefusesTheDraggedNodeAndItsDescendants) {
    TFieldTree T;
    const auto N = [&T](const char *Text) { return T.Node(QString::fromLatin1(Text)); };
    // Dropping a node on itself or on anything below it is refused, so a group is never put inside
    // itself.
    EXPECT_FALSE(CanDropNode(N("G1"), N("G1")));
    EXPECT_FALSE(CanDropNode(N("G1"), N("c")));
    EXPECT_TRUE(CanDropNode(N("G1"), N("e")));
    // A null target, a drop on empty space, is allowed; a null dragged node is not.
    EXPECT_TRUE(CanDropNode(N("c"), nullptr));
    EXPECT_FALSE(CanDropNode(nullptr, N("c")));
}

} // namespace

TEST(FieldTree, KeyActions) {
    TFieldTree T;
    QTreeWidgetItem *Group = T.Node("G1");
    QTreeWidgetItem *Field = T.Node("a");
    const struct {
        int Key;
        Qt::KeyboardModifiers Modifiers;
        QTreeWidgetItem *Selected;
        TFieldTreeKeyAction Expected;
    } Cases[] = {
        {Qt::Key_F2, Qt::NoModifier, Group, fkaEditGroup},
        {Qt::Key_Space, Qt::NoModifier, Group, fkaEditGroup},
        {Qt::Key_F2, Qt::NoModifier, Field, fkaNone},
        {Qt::Key_Insert, Qt::NoModifier, nullptr, fkaAddDataField},
        {Qt::Key_Insert, Qt::AltModifier, Field, fkaAddVirtualField},
        {Qt::Key_Delete, Qt::ControlModifier, Field, fkaDeleteField},
        {Qt::Key_Delete, Qt::ControlModifier, Group, fkaDeleteGroup},
        {Qt::Key_Delete, Qt::ControlModifier, nullptr, fkaDeleteGroup},
        {Qt::Key_Delete, Qt::NoModifier, Field, fkaNone},
        {Qt::Key_G, Qt::ControlModifier, nullptr, fkaAddGroup},
        {Qt::Key_G, Qt::NoModifier, Group, fkaNone},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(testing::Message()
                     << "key " << Case.Key << " on "
                     << (Case.Selected ? Case.Selected->text(0) : "nothing").toStdString());
        EXPECT_EQ(FieldTreeKeyAction(Case.Key, Case.Modifiers, Case.Selected), Case.Expected);
    }
}

TEST(FieldTree, NewNodesDeletionAndOrder) {
    TFieldTree T;
    T.Tree.setCurrentItem(nullptr);
    // AddFieldNode only adds the tree node; the field's group in the model is set beforehand, as
    // with "0" below.
    AddFieldNode(&T.Tree, T.NewField("r3"));
    T.Tree.setCurrentItem(T.Node("b"));
    TDSField *Zero = T.NewField("0");
    T.Model.FieldGroups()->Items(0)->Add(Zero);
    // With a field selected the new node joins that field's group at its end, after d, not next to
    // b.
    AddFieldNode(&T.Tree, Zero);
    T.Tree.setCurrentItem(T.Node("G2"));
    AddFieldNode(&T.Tree, T.NewField("f"));
    EXPECT_EQ(T.TreeText(), "G1, a, b, c, d, 0,G2, e, f,r1,r2,r3")
        << "beside a field, under a group, at the top level with nothing selected";

    auto *Group = new TDSFieldGroup(&T.Model);
    Group->SetGroupName("G3");
    T.Model.FieldGroups()->Add(Group);
    // A new group node goes after the last group and before the root fields.
    AddGroupNode(&T.Tree, Group);
    EXPECT_EQ(T.TreeText(), "G1, a, b, c, d, 0,G2, e, f,G3,r1,r2,r3");

    // The group's fields are sorted with NameLess, so "0" comes before the letters, in the tree
    // and in the model alike.
    OrderGroupNode(&T.Tree, T.Node("G1"));
    EXPECT_EQ(T.TreeText().section(u',', 0, 5), "G1, 0, a, b, c, d");
    EXPECT_EQ(T.ModelTextOrder().section(u',', 0, 5), "G1, 0, a, b, c, d");

    // Deleting returns the node to select: for the last row it is the one before, and for G3 it is
    // r1, which moves into its row.
    EXPECT_EQ(DeleteNode(&T.Tree, T.Node("r3")), T.Node("r2")) << "the last node: the one before";
    EXPECT_EQ(DeleteNode(&T.Tree, T.Node("G3")), T.Node("r1"));
    // G1 now holds a b c d 0; removing the group removes those fields too, leaving e f r1 r2 r3 of
    // the ten, and G2 and G3 as the two groups.
    DeleteGroupWithFields(T.Model, T.Model.FieldGroups()->Items(0));
    EXPECT_EQ(T.Model.FieldGroups()->Count(), 2);
    EXPECT_EQ(T.Model.Fields()->Count(), 5) << "the group's five fields went with it";
}

TEST(EditorRules, TheChosenFilterDecidesTheFileType) {
    const QString Both = ModelFileFilter(true);
    const QString Dbs = ModelFileFilter(false);
    const QString XmlFilter = QStringLiteral("Data model (.xml) (*.xml)");
    const struct {
        QString Filter;
        QString Selected;
        QString Name;
        TModelFileType Type;
    } Cases[] = {
        {Both, XmlFilter, QStringLiteral("/d/model"), mftXml},
        {Both, XmlFilter, QStringLiteral("/d/model.dbs"), mftXml},
        {Both, Dbs, QStringLiteral("/d/model.xml"), mftDbs},
        // A chooser that reports no filter leaves the decision to the suffix.
        {Both, QString(), QStringLiteral("/d/model.xml"), mftXml},
        {Dbs, QString(), QStringLiteral("/d/model.xml"), mftDbs},
    };
    // A reported filter decides over the suffix, so the xml filter turns "model.dbs" into xml;
    // with no filter reported the suffix decides, but only when the filter list offers xml.
    for (const auto &Case : Cases)
        EXPECT_EQ(ChosenModelFileType(Case.Filter, Case.Selected, Case.Name), Case.Type)
            << Case.Selected.toStdString() << " " << Case.Name.toStdString();
}

TEST(EditorRules, EntityNames) {
    TYDBStructure Model;
    const auto Table = [&Model](const QString &Name, const QString &Alias) {
        TDSTable *Added = Model.Tables()->Items(Model.AddTable(Name, Name));
        Added->SetTableAlias(Alias);
        return Added;
    };
    EXPECT_EQ(TableEntityName(*Table("Customers", "Customers")), "Customers");
    EXPECT_EQ(TableEntityName(*Table("Order Details", "Order Details")), "Order Details")
        << "the alias holds \"_\" for the blank and is still the name's own";
    // When the alias differs from the table name, as for a second Customers table, the alias is
    // the entity name.
    EXPECT_EQ(TableEntityName(*Table("Customers", "Customers_2")), "Customers_2");

    Model.FieldGroups()->AddGroup(QStringLiteral("new group"), nullptr);
    EXPECT_EQ(UniqueGroupName(Model, QStringLiteral("Orders")), "Orders");
    // Existing group names are compared without case, so "new group" blocks "New Group" and a
    // number is added starting at 2.
    EXPECT_EQ(UniqueGroupName(Model, QStringLiteral("New Group")), "New Group 2");
    Model.FieldGroups()->AddGroup(QStringLiteral("New Group 2"), nullptr);
    // With "New Group 2" taken too, the next free number, 3, is used.
    EXPECT_EQ(UniqueGroupName(Model, QStringLiteral("New Group")), "New Group 3");
}

// A query panel following a stored-query list: loading, renames, deletions and failed loads.
#include "common/querystore.h"
#include "queryfixture.h"
#include "widgettest.h"

#include "querybuilder/yquerpnl.h"
#include "querybuilder/yquerpnl_base.h"

using namespace zv;

namespace {

class TPanelBaseTest : public TWindowTest {
protected:
    void SetUp() override {
        TWindowTest::SetUp();
        Panel = new TYQueryPanel(Window.get());
        Panel->SetDbStruct(&M.Model);
        Panel->SetActive(true);
        // Each OnChange event bumps Changes, so tests can count how many events a load, rename or
        // description change produces.
        Panel->SetOnChange([this](TObject *) { ++Changes; });
        // Each query's content: a condition "Name Equal <its name in upper case>".
        Store.ContentOf = [this](const QString &Name) { return Stored(Name.toUpper()); };
        // The store is opened before any panel attaches, so attaching later has to load the
        // store's current query on its own.
        Store.Open();
    }
    // The cast reaches the in-memory item's Content and Saves, which the tests read and change
    // directly.
    TMemItem *Item(int Index) { return static_cast<TMemItem *>(Store.Queries(Index)); }
    // The stored form of a query with one condition Name Equal Value.
    QStringList Stored(const QString &Value) {
        // A separate core panel on the same model writes the expected stored text, so a test
        // compares against the panel's own serialised form; for example, Stored("B") is what item
        // b must still hold after another query is saved.
        TQueryPanelCore Source;
        Source.SetDbStruct(&M.Model);
        Source.SetActive(true);
        Source.AddSimpleCond(Source.Root(), M.Name, M.Equal, Value, QString());
        QStringList Lines;
        Source.SaveToStrings(Lines);
        return Lines;
    }
    // The rows as text: a root with one condition reads "all(Name Equal A)", and an empty root
    // reads "all()".
    QString Rows() const { return DescribeRows(Panel->Root(), M.Model); }
    static QString Condition(const char *Value) {
        return QStringLiteral("all(Name Equal %1)").arg(QLatin1String(Value));
    }

    TQueryModel M;
    QStringList Log;
    TMemStore Store{Log, {"a", "b", "c"}};
    TYQueryPanel *Panel = nullptr;
    int Changes = 0;
};

// The store's current query is a, whose content comes from ContentOf as Name Equal "A"; the load
// fires exactly one change and leaves the panel unmodified.
TEST_F(TPanelBaseTest, AttachingAndOpeningLoadTheCurrentQuery) {
    Panel->SetQueryBase(&Store); // open: its current query loads
    EXPECT_EQ(Rows(), Condition("A"));
    EXPECT_EQ(Panel->QueryName(), QString("a"));
    EXPECT_EQ(Changes, 1);
    EXPECT_FALSE(Panel->Modified());

    TMemStore Closed(Log, {"x", "y"});
    // Sharing ContentOf gives the second store's queries the same upper-case rule, so x loads as
    // Condition("X").
    Closed.ContentOf = Store.ContentOf;
    // Attaching to a store that is not open loads nothing; the event count stays at 1 until Open
    // makes x current.
    Panel->SetQueryBase(&Closed); // closed: the panel keeps its query
    EXPECT_EQ(Rows(), Condition("A"));
    EXPECT_EQ(Changes, 1);
    Closed.Open();
    EXPECT_EQ(Rows(), Condition("X"));
    EXPECT_EQ(Panel->QueryName(), QString("x"));
    EXPECT_EQ(Changes, 2);
    EXPECT_FALSE(Panel->Modified());
}

TEST_F(TPanelBaseTest, ChoiceLoadsAndRenameUpdates) {
    Panel->SetQueryBase(&Store);
    // Resets the count so that only events after the attach are counted.
    Changes = 0;
    Store.SetItemIndex(2);
    EXPECT_EQ(Rows(), Condition("C"));
    EXPECT_EQ(Panel->QueryName(), QString("c"));
    EXPECT_EQ(Changes, 1);
    EXPECT_FALSE(Panel->Modified());

    // The rename gives query 2 the name of query 0, yet the panel follows the item it loaded, not
    // a match by name.
    Store.Queries(2)->SetQueryName("A"); // the name of an earlier query: still this one
    Store.Queries(2)->SetDescription("first\r\nsecond\r\n");
    EXPECT_EQ(Panel->QueryName(), QString("A"));
    EXPECT_EQ(Panel->Description(), (QStringList{"first", "second"}));
    // Three events in all: one for loading c, one for the rename and one for the description. The
    // description is split on CRLF, with no empty trailing line.
    EXPECT_EQ(Changes, 3);
    Store.Queries(0)->SetQueryName("zzz"); // not the current query
    EXPECT_EQ(Panel->QueryName(), QString("A"));
    EXPECT_EQ(Rows(), Condition("C"));
}

TEST_F(TPanelBaseTest, DeletingTheCurrentQueryClearsThenLoadsTheNext) {
    Panel->SetQueryBase(&Store);
    Store.SetItemIndex(1);
    // The watcher is a second link, attached after the panel, so its OnCall shows the panel's
    // state at each notification.
    TLogLink Watcher(Log);
    Watcher.SetQueryBase(&Store);
    QStringList Seen; // what the panel shows when each later link is told
    Watcher.OnCall = [&] { Seen << Panel->QueryName() + ":" + Rows(); };
    Store.DeleteQuery(1);
    // Deleting b first reports a cleared panel (empty name, "all()"), then c, which has moved to
    // index 1, loaded.
    EXPECT_EQ(Seen, (QStringList{":all()", "c:" + Condition("C")}));
    EXPECT_EQ(Rows(), Condition("C"));

    Store.DeleteQuery(0);
    Store.DeleteQuery(0);
    // With every query deleted there is no current item, and the panel stays empty.
    EXPECT_EQ(Store.ItemIndex(), -1);
    EXPECT_EQ(Rows(), QString("all()"));
    EXPECT_EQ(Panel->QueryName(), QString());
}

TEST_F(TPanelBaseTest, DeletingAnEarlierQueryKeepsAnUnsavedEdit) {
    Panel->SetQueryBase(&Store);
    Store.SetItemIndex(2);
    Panel->AddSimpleCond(Panel->Root(), M.Qty, M.Equal, "7", QString());
    const QString Edited = Rows();
    Store.DeleteQuery(0);
    // Deleting query 0 only shifts c from index 2 to 1; c is not reloaded, so the added Qty
    // condition and the modified flag survive.
    EXPECT_EQ(Store.ItemIndex(), 1);
    EXPECT_EQ(Rows(), Edited);
    EXPECT_TRUE(Panel->Modified());
    EXPECT_TRUE(Store.CurrentQuery()->Save());
    EXPECT_EQ(Item(1)->QueryName(), QString("c"));
    // Two Value1= entries: c's own Name condition plus the added Qty condition.
    EXPECT_EQ(Item(1)->Content.join('\n').count("Value1="), 2); // the edit went into c
    EXPECT_EQ(Item(0)->Content, Stored("B"));                   // b is untouched
}

TEST_F(TPanelBaseTest, AFailedLoadLeavesThePanelClearedAndSavesNothing) {
    QStringList Malformed = Item(1)->Content;
    // A LinkType value of 9 makes item b's content unreadable, so loading it throws.
    for (QString &Line : Malformed)
        if (Line.startsWith("LinkType="))
            Line = "LinkType=9";
    Item(1)->Content = Malformed;
    Panel->SetQueryBase(&Store);
    EXPECT_THROW(Store.SetItemIndex(1), EConvertError);
    // The index still moves to 1 even though the load failed, while the panel is left cleared and
    // unmodified.
    EXPECT_EQ(Store.ItemIndex(), 1);
    EXPECT_EQ(Rows(), QString("all()"));
    EXPECT_EQ(Panel->QueryName(), QString());
    EXPECT_FALSE(Panel->Modified());
    Panel->AddSimpleCond(Panel->Root(), M.Qty, M.Equal, "7", QString());
    // After a failed load, Save refuses to write: the malformed content stays as it was and no
    // save is counted.
    EXPECT_FALSE(Store.CurrentQuery()->Save());
    EXPECT_EQ(Item(1)->Content, Malformed);
    EXPECT_EQ(Item(1)->Saves, 0);

    Store.SetItemIndex(0); // a load that succeeds: saving works again
    EXPECT_EQ(Rows(), Condition("A"));
    EXPECT_TRUE(Store.CurrentQuery()->Save());
    EXPECT_EQ(Item(0)->Saves, 1);
}

TEST_F(TPanelBaseTest, StoreOrPanelDestroyedFirst) {
    {
        TMemStore Short(Log, {"x"});
        Short.Open();
        // Short is destroyed at the end of the block while the panel is attached to it; the panel
        // must drop the pointer.
        Panel->SetQueryBase(&Short);
    }
    EXPECT_EQ(Panel->QueryBase(), nullptr);
    Panel->SetQueryBase(&Store);
    delete Panel;
    // The panel was deleted before Store; changing the index must not reach it, and a Load with no
    // panel attached returns false.
    Store.SetItemIndex(1); // no panel is told
    EXPECT_FALSE(Store.Queries(0)->Load());
}

} // namespace

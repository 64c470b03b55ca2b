// Query combo and list boxes under the offscreen platform: items and selection follow the
// store, a user's choice moves it, code never does.
#include "addons/yqrycomb.h"
#include "common/querystore.h"
#include "querybuilder/widgettest.h"

#include <QListWidget>

using namespace zv;

namespace {

// Fixture that puts a query combo and a query list on the test window, attaches both to one store,
// and reads back what each control shows.
class TQueryControlTest : public TWindowTest {
protected:
    void SetUp() override {
        TWindowTest::SetUp();
        Combo = new TYQueryCombo(Window.get());
        List = new TYQueryList(Window.get());
        Combo->resize(200, 30);
        // The list starts at y 40, below the 30-pixel combo, so a mouse click on a list row cannot
        // land on the combo.
        List->setGeometry(0, 40, 200, 120);
        Combo->show();
        List->show();
    }
    // Both controls share one store, so a choice made in one control must appear in the other
    // through the store.
    void Attach(TYQueryBase *Store) {
        Combo->SetQueryBase(Store);
        List->SetQueryBase(Store);
    }
    static QStringList Items(const QComboBox &Box) {
        QStringList Result;
        for (int i = 0; i < Box.count(); ++i)
            Result << Box.itemText(i);
        return Result;
    }
    static QStringList Items(const QListWidget &Box) {
        QStringList Result;
        for (int i = 0; i < Box.count(); ++i)
            Result << Box.item(i)->text();
        return Result;
    }
    // Both controls list Names and select Selected.
    void ExpectShown(const QStringList &Names, int Selected, const char *Case) {
        EXPECT_EQ(Items(*Combo), Names) << Case;
        EXPECT_EQ(Items(*List), Names) << Case;
        EXPECT_EQ(Combo->currentIndex(), Selected) << Case;
        EXPECT_EQ(List->currentRow(), Selected) << Case;
    }

    // Filled by each TMemStore's event handlers and by TLogLink; tests clear it before a step
    // whose events they count.
    QStringList Log;
    TYQueryCombo *Combo = nullptr;
    TYQueryList *List = nullptr;
};

TEST_F(TQueryControlTest, OpenStoreListedClosedStoreKeepsItems) {
    TMemStore Open(Log, {"a", "b"});
    Open.Open();
    // The index is set before Attach, so the controls must take the current query when they
    // attach, not only from later notifications.
    Open.SetItemIndex(1);
    Attach(&Open);
    ExpectShown({"a", "b"}, 1, "open");
    SavePicture(Window.get(), "query_controls");
    EXPECT_FALSE(Combo->isEditable());
    EXPECT_EQ(List->selectionMode(), QAbstractItemView::SingleSelection);

    TMemStore Closed(Log, {"x"});
    // A closed store leaves the old items in place with nothing selected (-1); once it opens, its
    // single item "x" is listed and selected.
    Attach(&Closed);
    ExpectShown({"a", "b"}, -1, "closed");
    EXPECT_EQ(Combo->QueryBase(), &Closed);
    Closed.Open();
    ExpectShown({"x"}, 0, "opened later");
}

TEST_F(TQueryControlTest, RenameRewritesTheItem) {
    TMemStore Store(Log, {"a", "b", "c"});
    Store.Open();
    Attach(&Store);
    Store.SetItemIndex(1);
    // Items follow the query's position, not its name: query 2 becomes "A" while row 0 keeps "a",
    // and the selection stays on row 1.
    Store.Queries(2)->SetQueryName("A"); // the name of an earlier query
    Store.Queries(1)->SetQueryName("B");
    ExpectShown({"a", "B", "A"}, 1, "rename");
    Store.AddItem(std::make_unique<TMemItem>("d"));
    ExpectShown({"a", "B", "A", "d"}, 1, "add");
}

TEST_F(TQueryControlTest, DeletionsReloadAndSelectTheStoreQuery) {
    // Each row deletes one query and expects the store's new index in both controls. For example,
    // "before current": current 2 ("c"), delete 0, leaving {"b","c"} with "c" now at 1.
    struct {
        const char *Name;
        int Current;
        int Deleted;
        QStringList Names;
        int Selected;
    } Cases[] = {
        {"current middle", 1, 1, {"a", "c"}, 1},
        {"current last", 2, 2, {"a", "b"}, 1},
        {"before current", 2, 0, {"b", "c"}, 1},
        {"after current", 0, 2, {"a", "b"}, 0},
    };
    for (const auto &Case : Cases) {
        TMemStore Store(Log, {"a", "b", "c"});
        Store.Open();
        Store.SetItemIndex(Case.Current);
        Attach(&Store);
        Store.DeleteQuery(Case.Deleted);
        ExpectShown(Case.Names, Case.Selected, Case.Name);
        EXPECT_EQ(Store.ItemIndex(), Case.Selected) << Case.Name;
    }
    TMemStore Single(Log, {"a"});
    Single.Open();
    Attach(&Single);
    // Deleting the only query leaves both controls empty with no selection.
    Single.DeleteQuery(0);
    ExpectShown({}, -1, "only item");
}

TEST_F(TQueryControlTest, UserChoiceMovesStoreAndOtherControlOnce) {
    TMemStore Store(Log, {"a", "b", "c"});
    Store.Open();
    Attach(&Store);
    QStringList Events;
    // Each event logs the store's index when it fires, which shows that the store has already
    // moved by the time the handler runs.
    Combo->SetOnChange([&](TObject *Sender) {
        Events << QStringLiteral("change %1").arg(Store.ItemIndex());
        EXPECT_EQ(Sender, static_cast<TObject *>(Combo));
    });
    List->SetOnClick(
        [&](TObject *) { Events << QStringLiteral("click %1").arg(Store.ItemIndex()); });

    Log.clear();
    QTest::keyClick(Combo, Qt::Key_Down); // a user's step in the closed drop-down list
    EXPECT_EQ(Store.ItemIndex(), 1);
    EXPECT_EQ(List->currentRow(), 1);
    // One choice gives one scroll pair: the other control following the store adds no second pair.
    EXPECT_EQ(Log, (QStringList{"BeforeScroll", "AfterScroll"}));

    Log.clear();
    const QRect Row = List->visualItemRect(List->item(2));
    QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, Row.center());
    EXPECT_EQ(Store.ItemIndex(), 2);
    EXPECT_EQ(Combo->currentIndex(), 2);
    EXPECT_EQ(Log, (QStringList{"BeforeScroll", "AfterScroll"}));
    // Each handler fired once: the combo's change at index 1, then the list's click at index 2.
    EXPECT_EQ(Events, (QStringList{"change 1", "click 2"}));

    // Code selects: neither the store nor the events move.
    Log.clear();
    // Selecting from code writes nothing to the store, so it stays at 2 and logs no events.
    Combo->setCurrentIndex(0);
    List->setCurrentRow(1);
    EXPECT_EQ(Store.ItemIndex(), 2);
    EXPECT_EQ(Log, QStringList());
    // A store move from code still moves the controls but raises no user events, so Events keeps
    // its two entries.
    Store.SetItemIndex(0);
    EXPECT_EQ(Log, (QStringList{"BeforeScroll", "AfterScroll"}));
    EXPECT_EQ(List->currentRow(), 0);
    EXPECT_EQ(Events.size(), 2);

    // A step with the keyboard is the user's.
    QTest::keyClick(List, Qt::Key_Down);
    EXPECT_EQ(Store.ItemIndex(), 1);
    EXPECT_EQ(Combo->currentIndex(), 1);
    EXPECT_EQ(Events.last(), QStringLiteral("click 1"));
    EXPECT_EQ(UI.Errors, QStringList());
}

TEST_F(TQueryControlTest, DestroyedStoreDetachesControls) {
    auto Store = std::make_unique<TMemStore>(Log, QStringList{"a", "b"});
    Store->Open();
    Attach(Store.get());
    // Destroying the store clears the store pointer in both controls.
    Store.reset();
    EXPECT_EQ(Combo->QueryBase(), nullptr);
    EXPECT_EQ(List->QueryBase(), nullptr);
    QTest::keyClick(Combo, Qt::Key_Down);
    // With no store, the key still steps the combo from row 0 to row 1.
    EXPECT_EQ(Combo->currentIndex(), 1); // the control still works on its own
    EXPECT_EQ(UI.Errors, QStringList());
}

TEST_F(TQueryControlTest, ControlDestroyedFirstLeavesTheStore) {
    TMemStore Store(Log, {"a", "b"});
    Store.Open();
    Attach(&Store);
    // The controls die before the store; the store must then call only the link that remains.
    delete Combo;
    delete List;
    Log.clear();
    TLogLink Link(Log); // the one link left
    Link.SetQueryBase(&Store);
    Store.SetItemIndex(1); // tells no link that is gone
    EXPECT_EQ(Store.ItemIndex(), 1);
    EXPECT_EQ(Store.Count(), 2);
    Store.Close();
    EXPECT_FALSE(Store.Active());
    // Only the new link is logged: the index notice sits between the scroll events, and Close
    // reports the list as Cleared with index -1 between the close events.
    EXPECT_EQ(Log, (QStringList{"BeforeScroll", "L:index(1)", "AfterScroll", "BeforeClose",
                                "L:list(Cleared,-1)", "AfterClose"}));
}

} // namespace

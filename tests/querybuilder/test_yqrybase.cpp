// The stored-query list without widgets: notification order, indexes, deletion, content and
// the lifetime of links and store.
#include "common/querystore.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace zv;

namespace {

// Store and link calls are logged into Log. Link, attached by Attach, logs with the prefix "L"; a
// second TLogLink built with "M" logs with "M".
class TQueryBaseTest : public ::testing::Test {
protected:
    void Attach(TYQueryBase &Store) { Link.SetQueryBase(&Store); }
    // Returns the entries logged so far and leaves Log empty, so each check sees only what one
    // action logged.
    QStringList TakeLog() { return std::exchange(Log, {}); }
    QString CurrentName(const TYQueryBase &Store) {
        // "-" marks a store with no current query, as after deleting its only item.
        return Store.CurrentQuery() ? Store.CurrentQuery()->QueryName() : QStringLiteral("-");
    }

    QStringList Log;
    TLogLink Link{Log};
};

// Each case opens a fresh store as specified, clears the log, runs one action and compares the
// log. An empty store opens without scrolling, and repeating an open, the current index or the
// same name logs nothing. A rename reports a change at the same index without moving the item.
// Saving asks the link to get and loading asks it to put; loading another item first makes it
// current.
TEST_F(TQueryBaseTest, NotificationOrder) {
    const auto Open = [](TMemStore &S) { S.Open(); };
    struct {
        const char *Name;
        QStringList Names; // the queries listed when the store opens
        bool Opened;       // the store is open before the action
        std::function<void(TMemStore &)> Action;
        QStringList Expected;
    } Cases[] = {
        {"open",
         {"a", "b"},
         false,
         Open,
         {"BeforeOpen", "L:list(Loaded,-1)", "BeforeScroll", "L:index(0)", "AfterScroll",
          "AfterOpen"}},
        {"open empty", {}, false, Open, {"BeforeOpen", "L:list(Loaded,-1)", "AfterOpen"}},
        {"open again", {"a"}, true, Open, {}},
        {"close",
         {"a"},
         true,
         [](TMemStore &S) { S.Close(); },
         {"BeforeClose", "L:list(Cleared,-1)", "AfterClose"}},
        {"item index",
         {"a", "b"},
         true,
         [](TMemStore &S) { S.SetItemIndex(1); },
         {"BeforeScroll", "L:index(1)", "AfterScroll"}},
        {"same item index", {"a", "b"}, true, [](TMemStore &S) { S.SetItemIndex(0); }, {}},
        {"add",
         {"a"},
         true,
         [](TMemStore &S) { S.AddItem(std::make_unique<TMemItem>("n")); },
         {"L:list(Added,1)", "L:changed(1)"}},
        {"rename",
         {"a", "b"},
         true,
         [](TMemStore &S) { S.Queries(1)->SetQueryName("c"); },
         {"L:changed(1)"}},
        {"rename to an earlier name",
         {"a", "b"},
         true,
         [](TMemStore &S) { S.Queries(1)->SetQueryName("A"); },
         {"L:changed(1)"}},
        {"same name", {"a", "b"}, true, [](TMemStore &S) { S.Queries(1)->SetQueryName("b"); }, {}},
        {"description",
         {"a", "b"},
         true,
         [](TMemStore &S) { S.Queries(0)->SetDescription("d\r\n"); },
         {"L:changed(0)"}},
        {"delete current",
         {"a", "b"},
         true,
         [](TMemStore &S) { S.DeleteQuery(0); },
         {"L:list(Deleted,0)", "BeforeScroll", "L:index(0)", "AfterScroll"}},
        {"save", {"a"}, true, [](TMemStore &S) { S.Queries(0)->Save(); }, {"L:get"}},
        {"load", {"a"}, true, [](TMemStore &S) { S.Queries(0)->Load(); }, {"L:put"}},
        {"updating",
         {"a"},
         true,
         [](TMemStore &S) {
             // While FBaseUpdating is set, the links receive no list, index or change notices,
             // though scroll events and the put still arrive. The rollback clears the flag when
             // the lambda ends.
             QScopedValueRollback<bool> Updating(S.FBaseUpdating, true);
             S.AddItem(std::make_unique<TMemItem>("n"));
             S.SetItemIndex(1);
             S.Queries(0)->Load();
         },
         {"BeforeScroll", "AfterScroll", "BeforeScroll", "AfterScroll", "L:put"}},
        {"load another",
         {"a", "b"},
         true,
         [](TMemStore &S) { S.Queries(1)->Load(); },
         {"BeforeScroll", "L:index(1)", "AfterScroll"}},
    };
    for (auto &Case : Cases) {
        // The store is new for each case but Link is shared. Attach rebinds it, and destroying the
        // store at the end of each case detaches it again.
        TMemStore Store(Log, Case.Names);
        Attach(Store);
        if (Case.Opened)
            Store.Open();
        TakeLog();
        Case.Action(Store);
        EXPECT_EQ(TakeLog(), Case.Expected) << Case.Name;
    }
}

// Open reads with FBaseUpdating set, clears it afterwards, and announces the read once as Loaded
// rather than as single additions. A read that throws leaves the store closed, empty and not
// updating, and a later Open succeeds.
TEST_F(TQueryBaseTest, ReadingIsSilentAndAFailedReadLeavesNothing) {
    TMemStore Store(Log, {"a", "b"});
    Attach(Store);
    Store.Open();
    EXPECT_TRUE(Store.UpdatingSeen);
    EXPECT_FALSE(Store.FBaseUpdating);
    EXPECT_EQ(Log.count("L:list(Loaded,-1)"), 1);
    EXPECT_FALSE(Log.join(' ').contains("Added"));

    TMemStore Failing(Log, {"a", "b"});
    Failing.FailRead = true;
    EXPECT_THROW(Failing.Open(), Exception);
    EXPECT_FALSE(Failing.Active());
    EXPECT_FALSE(Failing.FBaseUpdating);
    EXPECT_EQ(Failing.Count(), 0);
    Failing.FailRead = false;
    Failing.Open();
    EXPECT_EQ(Failing.Count(), 2);
}

// On a two-item store, -1 and 2 both raise EYQueryBaseError with code 0 and the index in the
// message, while Queries(2) raises EListError. Neither changes the count, the index or the log.
TEST_F(TQueryBaseTest, BadIndexesChangeNothing) {
    TMemStore Store(Log, {"a", "b"});
    Attach(Store);
    Store.Open();
    TakeLog();
    const std::function<void(int)> Actions[] = {[&](int I) { Store.SetItemIndex(I); },
                                                [&](int I) { Store.DeleteQuery(I); }};
    for (const auto &Action : Actions) {
        for (int Index : {-1, 2}) {
            try {
                Action(Index);
                ADD_FAILURE() << "no error for " << Index;
            } catch (const EYQueryBaseError &E) {
                EXPECT_EQ(E.ErrorCode(), 0);
                EXPECT_EQ(E.Message(), QStringLiteral("List index out of bounds (%1)").arg(Index));
            }
        }
    }
    EXPECT_THROW(Store.Queries(2), EListError);
    EXPECT_EQ(Store.Count(), 2);
    EXPECT_EQ(Store.ItemIndex(), 0);
    EXPECT_EQ(TakeLog(), QStringList());
}

// Worked cases: with c current at 2 and a deleted, the index drops to 1 and c stays current, yet
// the scroll is still announced. Deleting after the current item announces nothing. Deleting the
// only item leaves index -1 and no current query.
TEST_F(TQueryBaseTest, DeletionKeepsOrMovesTheCurrentQuery) {
    struct {
        const char *Name;
        QStringList Names;
        int Current;
        int Deleted;
        int Index;        // ItemIndex afterwards
        const char *Then; // the current query afterwards
        bool Announced;
    } Cases[] = {
        {"current first", {"a", "b", "c"}, 0, 0, 0, "b", true},
        {"current middle", {"a", "b", "c"}, 1, 1, 1, "c", true},
        {"current last", {"a", "b", "c"}, 2, 2, 1, "b", true},
        {"before current", {"a", "b", "c"}, 2, 0, 1, "c", true},
        {"after current", {"a", "b", "c"}, 0, 2, 0, "a", false},
        {"current of two", {"a", "b"}, 0, 0, 0, "b", true},
        {"only item", {"a"}, 0, 0, -1, "-", true},
    };
    for (const auto &Case : Cases) {
        TMemStore Store(Log, Case.Names);
        Attach(Store);
        Store.Open();
        Store.SetItemIndex(Case.Current);
        TakeLog();
        Store.EraseQuery(Case.Deleted);
        EXPECT_EQ(Store.ItemIndex(), Case.Index) << Case.Name;
        EXPECT_EQ(CurrentName(Store), QString(Case.Then)) << Case.Name;
        QStringList Expected{QStringLiteral("L:list(Deleted,%1)").arg(Case.Deleted)};
        if (Case.Announced)
            Expected << "BeforeScroll" << QStringLiteral("L:index(%1)").arg(Case.Index)
                     << "AfterScroll";
        EXPECT_EQ(TakeLog(), Expected) << Case.Name;
    }
}

// Save changes the content and counts a save only when some attached link supplies strings; links
// are asked in attach order, L then M.
TEST_F(TQueryBaseTest, SaveWritesOnlyWhatALinkSupplied) {
    TMemStore Store(Log, {"a"});
    Store.Open();
    auto *Item = static_cast<TMemItem *>(Store.Queries(0));
    EXPECT_FALSE(Item->Save()); // no link
    Attach(Store);
    TLogLink Second(Log, "M");
    Second.SetQueryBase(&Store);
    EXPECT_FALSE(Item->Save()); // links that supply nothing
    EXPECT_EQ(Item->Saves, 0);
    EXPECT_EQ(Item->Content, QStringList{"a"});

    Second.Supply = QStringList{"new"};
    TakeLog();
    EXPECT_TRUE(Item->Save());
    EXPECT_EQ(Item->Content, QStringList{"new"});
    EXPECT_EQ(TakeLog(), (QStringList{"L:get", "M:get"}));

    // Both links would take the content, but only L is asked, because the first taker ends the
    // load.
    Link.Take = Second.Take = true;
    EXPECT_TRUE(Item->Load());
    EXPECT_EQ(Link.Taken, QStringList{"new"});
    EXPECT_EQ(TakeLog(), QStringList{"L:put"}); // the first taker ends the request

    // An item that belongs to no store raises error code 1 for saving, loading and taking content.
    TMemItem Loose("loose");
    QStringList Strings;
    for (const std::function<void()> &Request : std::initializer_list<std::function<void()>>{
             [&] { Loose.Save(); }, [&] { Loose.Load(); }, [&] { Loose.TakeContent(Strings); }}) {
        try {
            Request();
            ADD_FAILURE() << "no error without a store";
        } catch (const EYQueryBaseError &E) {
            EXPECT_EQ(E.ErrorCode(), 1);
            EXPECT_EQ(E.Message(), QStringLiteral("Query base is not specified"));
        }
    }
}

// Matching ignores case, including non-ASCII letters, and returns the first match: index 0, not
// the "sales" at 2. It never matches a prefix.
TEST_F(TQueryBaseTest, IndexByNameIgnoresCase) {
    TMemStore Store(Log, {"Sales", "Über", "sales"});
    Store.Open();
    EXPECT_EQ(Store.IndexByName("SALES"), 0);
    EXPECT_EQ(Store.IndexByName("über"), 1);
    EXPECT_EQ(Store.IndexByName("Sale"), -1);
}

// Both links throw, yet M is still told and AfterScroll still fires. The first exception is the
// one rethrown, and the index has already changed.
TEST_F(TQueryBaseTest, EveryLinkIsToldWhenOneRaises) {
    TMemStore Store(Log, {"a", "b"});
    Store.Open();
    Attach(Store);
    TLogLink Second(Log, "M");
    Second.SetQueryBase(&Store);
    Link.OnCall = [] { throw std::runtime_error("first"); };
    Second.OnCall = [] { throw std::runtime_error("second"); };
    TakeLog();
    try {
        Store.SetItemIndex(1);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error &E) {
        EXPECT_STREQ(E.what(), "first");
    }
    EXPECT_EQ(TakeLog(), (QStringList{"BeforeScroll", "L:index(1)", "M:index(1)", "AfterScroll"}));
    EXPECT_EQ(Store.ItemIndex(), 1);
}

// L destroys M during the notice, so the store must skip the departed link rather than call it.
TEST_F(TQueryBaseTest, LinksMayLeaveWhileTold) {
    TMemStore Store(Log, {"a", "b"});
    Store.Open();
    auto Second = std::make_unique<TLogLink>(Log, "M");
    Attach(Store);
    Second->SetQueryBase(&Store);
    Link.OnCall = [&] { Second.reset(); };
    TakeLog();
    Store.SetItemIndex(1);
    EXPECT_EQ(TakeLog(), (QStringList{"BeforeScroll", "L:index(1)", "AfterScroll"}));
}

// Destroying the store clears the query base of every attached link, so resetting Other afterwards
// must not reach the freed store.
TEST_F(TQueryBaseTest, StoreDestroyedWithLinksAttached) {
    auto Store = std::make_unique<TMemStore>(Log, QStringList{"a"});
    Store->Open();
    auto Other = std::make_unique<TLogLink>(Log);
    Attach(*Store);
    Other->SetQueryBase(Store.get());
    TMemItem *Item = static_cast<TMemItem *>(Store->Queries(0));
    EXPECT_EQ(Item->QueryBase(), Store.get());
    Store.reset();
    EXPECT_EQ(Link.QueryBase(), nullptr);
    EXPECT_EQ(Other->QueryBase(), nullptr);
    Other.reset(); // leaves no store
}

// Close frees the items and clears the index and the current query; reopening reads the names
// again and selects the first.
TEST_F(TQueryBaseTest, CloseFreesTheItems) {
    TMemStore Store(Log, {"a", "b"});
    Store.Open();
    Store.SetItemIndex(1);
    Store.Close();
    EXPECT_FALSE(Store.Active());
    EXPECT_EQ(Store.Count(), 0);
    EXPECT_EQ(Store.ItemIndex(), -1);
    EXPECT_EQ(Store.CurrentQuery(), nullptr);
    Store.Open();
    EXPECT_EQ(Store.Count(), 2);
    EXPECT_EQ(CurrentName(Store), QString("a"));
}

} // namespace

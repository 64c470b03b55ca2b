/*
 * Tests the YUtils containers and text helpers by watching their side effects rather than their
 * internals. TCounted objects share one TLog: their destructors write 'F' and keep an alive count,
 * and Record attaches change and empty handlers that write 'C' and 'E' into the same text. The
 * order of letters therefore shows whether an event fired before or after an object was freed.
 * TWatchingList overrides Notify to see each addition and removal while the object still exists.
 * The comma-text and environment tests are table driven, and TEnvGuard sets variables for one test
 * and restores them when it ends.
 */
#include "testutil.h"
#include "utility/YUtils.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace zv;

namespace {

// What happened to the test objects and the list's events, in order.
struct TLog {
    // Letters in the order they happened: 'F' for a freed object, 'C' and 'E' for list events, '?'
    // for an event with the wrong sender.
    std::string Text;
    // Raised by each TCounted constructor and lowered by its destructor, so zero at the end of a
    // case means every object was freed exactly once.
    int Alive = 0;
};

// Counts itself alive and writes "F" when freed.
class TCounted : public TObject {
public:
    // Holds a reference to Log, so the log must outlive every object created with it.
    explicit TCounted(TLog &Log, char Name = 'x') : FLog(Log), FName(Name) { ++FLog.Alive; }
    ~TCounted() override {
        --FLog.Alive;
        FLog.Text += 'F';
    }
    char Name() const { return FName; }

private:
    TLog &FLog;
    char FName;
};

// Writes "C" and "E" for the events; "?" for a wrong sender.
void Record(TYObjectList &List, TLog &Log) {
    // Taken as a TObject pointer so it compares directly with the Sender the handlers receive.
    TObject *Self = &List;
    List.SetOnChange([&Log, Self](TObject *Sender) { Log.Text += Sender == Self ? 'C' : '?'; });
    List.SetOnEmpty([&Log, Self](TObject *Sender) { Log.Text += Sender == Self ? 'E' : '?'; });
}

// Reports additions and removals the way a list that tracks its items would see them.
class TWatchingList : public TYObjectListOf<TCounted> {
public:
    std::string Seen;

protected:
    void Notify(TObject *Ptr, TListNotification Action) override {
        // Indexed by the action value; the expected string below shows '+' for additions, 'x' for
        // Extract and '-' for replaced, deleted, erased or freed objects.
        static const char Sign[] = {'+', 'x', '-'};
        Seen += Sign[Action];
        // The cast assumes every pointer that reaches Notify is a TCounted; nullptr entries are
        // not reported.
        Seen += static_cast<TCounted *>(Ptr)->Name(); // reads the object: must be alive
        Seen += ' ';
    }
};

// Joins with CRLF and adds no trailing separator, so Lines({"", "x", ""}) is "\r\nx\r\n".
QString Lines(std::initializer_list<const char *> Items) {
    QStringList Result;
    for (const char *Item : Items)
        Result << QString::fromUtf8(Item);
    return Result.join(QStringLiteral("\r\n"));
}

} // namespace

TEST(YObjectList, EventsFollowTheChangeOnceAndFreeOnlyWhereOwned) {
    using TAct = std::function<void(std::unique_ptr<TYObjectList> &, TLog &)>;
    // CountAfter is -1 when the action destroys the list, because there is then no count to check.
    struct TCase {
        const char *Name;
        int Items;
        TAct Act;
        std::string Expected;
        int CountAfter;
    };
    // "F" marks an object being freed, so its place shows whether the list or the test freed it.
    const TCase Cases[] = {
        {"AddToEmpty", 0, [](auto &L, TLog &Log) { L->Add(new TCounted(Log)); }, "C", 1},
        {"AddToOne", 1, [](auto &L, TLog &Log) { L->Add(new TCounted(Log)); }, "C", 2},
        {"Insert", 1, [](auto &L, TLog &Log) { L->Insert(0, new TCounted(Log)); }, "C", 2},
        {"DeleteLastKeepsObject", 1,
         [](auto &L, TLog &) {
             // Delete only unlinks the object; Kept frees it when the lambda returns, after the
             // events, which gives the trailing F in "CEF".
             std::unique_ptr<TObject> Kept(L->Items(0));
             L->Delete(0);
         },
         "CEF", 0},
        {"DeleteOneOfTwo", 2,
         [](auto &L, TLog &) {
             // One item remains after the delete, so only the change event fires and no empty
             // event.
             std::unique_ptr<TObject> Kept(L->Items(1));
             L->Delete(1);
         },
         "CF", 1},
        {"EraseLast", 1, [](auto &L, TLog &) { L->Erase(0); }, "FCE", 0},
        {"EraseOneOfTwo", 2, [](auto &L, TLog &) { L->Erase(0); }, "FC", 1},
        {"ClearEmpty", 0, [](auto &L, TLog &) { L->Clear(); }, "CE", 0},
        {"ClearTwo", 2, [](auto &L, TLog &) { L->Clear(); }, "FFCE", 0},
        {"FreeAllKeepsCount", 3, [](auto &L, TLog &) { L->FreeAll(); }, "FFF", 3},
        {"FreeAllThenClear", 3,
         [](auto &L, TLog &) {
             // FreeAll frees all three but keeps the three slots and fires nothing; Clear then
             // fires C and E without a second round of F.
             L->FreeAll();
             L->Clear();
         },
         "FFFCE", 0},
        {"SetItemKeepsOld", 2,
         [](auto &L, TLog &Log) {
             // SetItem neither frees the old object nor fires an event, so the only F comes from
             // Kept.
             std::unique_ptr<TObject> Kept(L->Items(1));
             L->SetItem(1, new TCounted(Log));
         },
         "F", 2},
        {"PlainOperations", 3,
         [](auto &L, TLog &) {
             // None of these steps fires an event or frees anything. The three F come from the
             // unique_ptrs at the end of the lambda, and Pack drops the slot set to nullptr, which
             // leaves a count of 0.
             L->Exchange(0, 2);
             L->Move(0, 1);
             // Every pair compares equal, so the order after sorting does not matter here.
             L->Sort([](TObject *, TObject *) { return 0; });
             std::unique_ptr<TObject> Removed(L->Items(0));
             L->Remove(Removed.get());
             std::unique_ptr<TObject> Extracted(L->Extract(L->Items(0)));
             std::unique_ptr<TObject> Nulled(L->Items(0));
             L->SetItem(0, nullptr);
             L->Pack();
         },
         "FFF", 0},
        {"DestroyFreesThenFires", 2, [](auto &L, TLog &) { L.reset(); }, "FFCE", -1},
    };
    for (const TCase &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TLog Log;
        {
            // Held in a unique_ptr so that the last case can destroy the list inside Act.
            auto List = std::make_unique<TYObjectList>();
            // Filled before Record, so these additions leave nothing in the log.
            for (int I = 0; I < Case.Items; ++I)
                List->Add(new TCounted(Log));
            Record(*List, Log);
            Case.Act(List, Log);
            EXPECT_EQ(Log.Text, Case.Expected);
            // After the destroy case the pointer is null. Otherwise the handlers are cleared so
            // that destroying the list at the end of the block writes no further letters.
            if (List) {
                EXPECT_EQ(List->Count(), Case.CountAfter);
                List->SetOnChange(nullptr);
                List->SetOnEmpty(nullptr);
            }
        }
        EXPECT_EQ(Log.Alive, 0);
    }
}

TEST(YObjectList, NotifySeesLiveObjectsOnly) {
    TLog Log;
    // Each takes ownership of an object the list gave up, and they outlive the list so the count
    // below still sees those objects alive.
    std::unique_ptr<TCounted> Replaced, Extracted, Deleted;
    {
        TWatchingList List;
        List.Add(new TCounted(Log, 'a'));
        List.Insert(0, new TCounted(Log, 'b'));
        Replaced.reset(List.Items(1));
        // Notify reports the old object's removal before the new one's addition ("-a +c"); a is
        // still alive because Replaced owns it.
        List.SetItem(1, new TCounted(Log, 'c')); // b c
        List.SetItem(1, List.Items(1));          // same pointer: nothing
        List.Add(nullptr);                       // nullptr is never reported
        // The list is now b, c, nullptr, so First is b and the extraction shows as "xb".
        Extracted.reset(List.Extract(List.First()));
        Deleted.reset(List.Items(0));
        List.Delete(0);
        List.Add(new TCounted(Log, 'd'));
        List.Add(new TCounted(Log, 'e'));
        List.Add(new TCounted(Log, 'f'));
        // Notify reads d's name, so the list must report the erase before it frees d.
        List.Erase(1); // d e f, nullptr first
        List.FreeAll();
        EXPECT_EQ(List.Seen, "+a +b -a +c xb -c +d +e +f -d -e -f ");
        // a, b and c survive in the three unique_ptrs; d, e and f were freed by the list.
        EXPECT_EQ(Log.Alive, 3);
        List.Add(new TCounted(Log, 'g'));
    }
    // The destructor reaches only the base Notify; the object is freed all the same.
    EXPECT_EQ(Log.Alive, 3);
}

// A throwing handler propagates out of the call, but the list change it reports has already been
// made.
TEST(YObjectList, HandlerExceptionLeavesTheChangeMade) {
    TLog Log;
    auto Throw = [](TObject *) { throw Exception(QStringLiteral("handler")); };
    {
        TYObjectList List;
        List.SetOnChange(Throw);
        auto *Obj = new TCounted(Log);
        EXPECT_THROW(List.Add(Obj), Exception);
        EXPECT_EQ(List.Count(), 1);
        EXPECT_EQ(List.Items(0), Obj);
        List.SetOnChange(nullptr);
        List.SetOnEmpty(Throw);
        // The OnEmpty handler throws only after the object has been freed and removed, as the
        // count and alive checks show.
        EXPECT_THROW(List.Erase(0), Exception);
        EXPECT_EQ(List.Count(), 0);
        EXPECT_EQ(Log.Alive, 0);
        List.Add(new TCounted(Log));
        // The list is destroyed holding one object and a throwing change handler; the object must
        // still be freed and no exception may escape.
        List.SetOnChange(Throw);
    } // destroying with throwing handlers must not terminate
    EXPECT_EQ(Log.Alive, 0);
}

TEST(YObjectList, BadIndexesFailBeforeChangingAnything) {
    struct TCase {
        const char *Name;
        std::function<void(TYObjectList &)> Act;
        const char *Message;
    };
    // With two items an index of 2 is out of range for access. Insert accepts 2 as the end
    // position, so 3 is its first bad index.
    const TCase Cases[] = {
        {"ItemsNegative", [](TYObjectList &L) { L.Items(-1); }, "List index out of bounds (-1)"},
        {"ItemsPastEnd", [](TYObjectList &L) { L.Items(2); }, "List index out of bounds (2)"},
        {"SetItem", [](TYObjectList &L) { L.SetItem(2, nullptr); }, "List index out of bounds (2)"},
        {"InsertPastEnd", [](TYObjectList &L) { L.Insert(3, nullptr); },
         "List index out of bounds (3)"},
        {"InsertNegative", [](TYObjectList &L) { L.Insert(-1, nullptr); },
         "List index out of bounds (-1)"},
        {"Delete", [](TYObjectList &L) { L.Delete(2); }, "List index out of bounds (2)"},
        {"Erase", [](TYObjectList &L) { L.Erase(2); }, "List index out of bounds (2)"},
        {"Exchange", [](TYObjectList &L) { L.Exchange(0, 2); }, "List index out of bounds (2)"},
        {"Move", [](TYObjectList &L) { L.Move(2, 0); }, "List index out of bounds (2)"},
    };
    for (const TCase &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TLog Log;
        TYObjectList List;
        List.Add(new TCounted(Log, 'a'));
        List.Add(new TCounted(Log, 'b'));
        Record(List, Log);
        try {
            Case.Act(List);
            ADD_FAILURE() << "no exception";
        } catch (const EListError &E) {
            EXPECT_EQ(E.Message(), QString::fromUtf8(Case.Message));
        }
        // No event fired, and the count and alive checks show that no item was removed or freed.
        EXPECT_EQ(Log.Text, "");
        EXPECT_EQ(List.Count(), 2);
        EXPECT_EQ(Log.Alive, 2);
        List.SetOnChange(nullptr);
        List.SetOnEmpty(nullptr);
    }
    TYObjectList Empty;
    EXPECT_THROW(Empty.First(), EListError);
    EXPECT_THROW(Empty.Last(), EListError);
}

TEST(YObjectList, TypedListReordersAndSearches) {
    TLog Log;
    TYObjectListOf<TCounted> List;
    for (char Name : std::string("dbca"))
        List.Add(new TCounted(Log, Name));
    auto Names = [&List] {
        std::string Result;
        for (int I = 0; I < List.Count(); ++I)
            Result += List.Items(I) ? List.Items(I)->Name() : '-';
        return Result;
    };
    // The character difference is negative when A sorts first, giving ascending order by name.
    List.Sort([](TCounted *A, TCounted *B) { return A->Name() - B->Name(); });
    EXPECT_EQ(Names(), "abcd");
    std::string Walked;
    for (const TCounted *Item : List)
        Walked += Item->Name();
    EXPECT_EQ(Walked, "abcd");
    // Move takes the item out and reinserts it at the target index: from abcd, a leaves index 0
    // and lands at 3, giving bcda.
    List.Move(0, 3);
    EXPECT_EQ(Names(), "bcda");
    List.Move(3, 1);
    EXPECT_EQ(Names(), "bacd");
    List.Exchange(0, 3);
    EXPECT_EQ(Names(), "dacb");
    EXPECT_EQ(List.First()->Name(), 'd');
    EXPECT_EQ(List.Last()->Name(), 'b');
    TCounted *C = List.Items(2);
    EXPECT_EQ(List.IndexOf(C), 2);
    // Remove only unlinks the object, so Removed frees it.
    std::unique_ptr<TCounted> Removed(C);
    EXPECT_EQ(List.Remove(C), 2);
    // Once the object is gone, Remove reports -1 and Extract returns nullptr.
    EXPECT_EQ(List.Remove(C), -1);
    EXPECT_EQ(List.Extract(C), nullptr);
    List.Insert(1, nullptr);
    EXPECT_EQ(Names(), "d-ab");
    List.Pack();
    EXPECT_EQ(Names(), "dab");
}

TEST(YStringMap, SearchesExactlyFromTheStart) {
    TYStringMap Map;
    Map.Add(new TYStringMapEntry(QStringLiteral("a"), QStringLiteral("1")));
    Map.Add(new TYStringMapEntry(QStringLiteral("A"), QStringLiteral("2")));
    Map.Add(new TYStringMapEntry(QStringLiteral("a"), QStringLiteral("3")));
    // Matching is case-sensitive and returns the first match, so "a" finds index 0 although index
    // 2 has the same key.
    EXPECT_EQ(Map.IndexByKey(QStringLiteral("A")), 1);
    EXPECT_EQ(Map.IndexByKey(QStringLiteral("a")), 0);
    EXPECT_EQ(Map.IndexByKey(QStringLiteral("b")), -1);
    EXPECT_EQ(Map.IndexByValue(QStringLiteral("3")), 2);
    EXPECT_EQ(Map.FindByValue(QStringLiteral("4")), nullptr);
    EXPECT_EQ(Map.FindByKey(QStringLiteral("a")), Map.Items(0));
    EXPECT_EQ(Map.Items(1)->Value, QStringLiteral("2"));
    Map.FreeAll();
    // FreeAll keeps the slots, yet no freed entry can be found by key any more.
    EXPECT_EQ(Map.IndexByKey(QStringLiteral("a")), -1);
}

TEST(YIntStack, HoldsTwentyEntriesTopFirst) {
    TYIntStack Stack(4); // the argument does not limit the storage
    EXPECT_TRUE(Stack.Empty());
    for (int I = 1; I <= TYIntStack::MaxDepth; ++I)
        Stack.Push(I * 10);
    try {
        Stack.Push(999);
        ADD_FAILURE() << "no exception";
    } catch (const EYUtilsError &E) {
        EXPECT_EQ(E.Message(), QStringLiteral("Stack is full"));
    }
    // Index 0 is the top of the stack: the last push was 20 × 10 = 200, and the failed 21st push
    // left the stack unchanged.
    EXPECT_EQ(Stack.Values(0), 200);
    EXPECT_EQ(Stack.Values(1), 190);
    EXPECT_EQ(Stack.Values(19), 10);
    // Reading past the current depth raises EListError, not the stack's own error type.
    EXPECT_THROW(Stack.Values(20), EListError);
    EXPECT_THROW(Stack.Values(-1), EListError);
    EXPECT_EQ(Stack.Pop(), 200);
    EXPECT_EQ(Stack.Values(0), 190);
    while (!Stack.Empty())
        Stack.Pop();
    try {
        Stack.Pop();
        ADD_FAILURE() << "no exception";
    } catch (const EYUtilsError &E) {
        EXPECT_EQ(E.Message(), QStringLiteral("Stack is empty"));
    }
    // Once the stack is empty, even index 0 is out of range.
    EXPECT_THROW(Stack.Values(0), EListError);
}

TEST(YCurrencyArray, StartsAtZeroAndResetsExactly) {
    TYCurrencyArray Values(3);
    EXPECT_EQ(Values.Count(), 3);
    for (int I = 0; I < 3; ++I)
        EXPECT_EQ(Values.Items(I), Currency{});
    Values.ResetBy(1.5);
    for (int I = 0; I < 3; ++I)
        EXPECT_EQ(Values.Items(I), Currency::FromScaled(15000));
    Values.SetItem(2, Currency::FromScaled(-1));
    EXPECT_EQ(Values.Items(2), Currency::FromScaled(-1));
    EXPECT_EQ(Values.Items(1), Currency::FromScaled(15000));
    EXPECT_THROW(Values.Items(3), EListError);
    EXPECT_THROW(Values.SetItem(-1, Currency{}), EListError);
    // A negative size yields an empty array instead of an error.
    EXPECT_EQ(TYCurrencyArray(-2).Count(), 0);
}

TEST(CommaText, StringToComma) {
    const struct {
        QString Text;
        QString Expected;
    } Cases[] = {
        {Lines({"a", "b c"}), QStringLiteral("a,\"b c\"")},
        {QString(), QString()},
        {QStringLiteral("a\r\n"), QStringLiteral("a,")},
        {QStringLiteral("a\n\nb"), QStringLiteral("a,,b")},
        {QStringLiteral("a\rb\r"), QStringLiteral("a,b,")},
        {QStringLiteral("a\nb\r\nc"), QStringLiteral("\"a\nb\",c")}, // a CR ends the line first
        {QStringLiteral("x\"y\r\n1,2\r\n\t"), QStringLiteral("\"x\"\"y\",\"1,2\",\"\t\"")},
    };
    // Each line becomes one field. A field is quoted when it holds a space, tab, quote, comma or
    // line break, and any quote inside it is doubled. A trailing line break adds an empty last
    // field.
    for (const auto &Case : Cases)
        EXPECT_EQ(StringToComma(Case.Text), Case.Expected) << Case.Text.toStdString();
}

TEST(CommaText, CommaToString) {
    const struct {
        QString Text;
        QString Expected;
    } Cases[] = {
        {QStringLiteral("a,\"b c\""), Lines({"a", "b c"})},
        {QStringLiteral("a b,c"), Lines({"ab", "c"})},
        {QStringLiteral("  a\t,  b  "), Lines({"a", "b"})},
        {QStringLiteral("\"x\"\"y\""), QStringLiteral("x\"y")},
        {QStringLiteral("a,"), QStringLiteral("a\r\n")},
        {QStringLiteral(",,"), QStringLiteral("\r\n\r\n")},
        {QStringLiteral("\"open"), QStringLiteral("open")},
        {QString(), QString()},
        {QStringLiteral("a") + QChar(0) + u'b', QStringLiteral("ab")},
    };
    // Unquoted fields lose every space and tab, including inner ones. Quoted fields keep their
    // text, a doubled quote becomes one quote, an unclosed quote runs to the end, and a NUL
    // outside quotes is dropped.
    for (const auto &Case : Cases)
        EXPECT_EQ(CommaToString(Case.Text), Case.Expected) << Case.Text.toStdString();
}

TEST(CommaText, RoundTripKeepsLines) {
    const QString Cases[] = {
        Lines({"a", "b c"}),
        Lines({"", "x", ""}),
        Lines({"  ", "\"q\"", "1,2", "\t"}),
        Lines({"a\nb", "c"}),
        QStringLiteral("a") + QChar(0) + u'b',
    };
    // The last case shows that what StringToComma writes for a NUL keeps it through CommaToString,
    // although a bare NUL would be dropped.
    for (const QString &Text : Cases)
        EXPECT_EQ(CommaToString(StringToComma(Text)), Text) << Text.toStdString();
}

// Sets environment variables for the lifetime of the guard.
class TEnvGuard {
public:
    // Only the name pointers are kept, so the names must outlive the guard; string literals do.
    TEnvGuard(std::initializer_list<std::pair<const char *, const char *>> Vars) {
        for (const auto &[Name, Value] : Vars) {
            FSaved.push_back({Name, qEnvironmentVariableIsSet(Name), qgetenv(Name)});
            qputenv(Name, Value);
        }
    }
    ~TEnvGuard() {
        // Each variable that was set gets its old value back, and each that was not set is removed
        // again.
        for (const TSaved &Var : FSaved)
            Var.WasSet ? qputenv(Var.Name, Var.Value) : qunsetenv(Var.Name);
    }

private:
    struct TSaved {
        const char *Name;
        bool WasSet;
        QByteArray Value;
    };
    std::vector<TSaved> FSaved;
};

TEST(EnvVars, ExpandsSetNamesOncePerPass) {
    const TEnvGuard Env{
        {"ZV_TEST_HOST", "db.local"}, {"ZV_TEST_LOOP", "%ZV_TEST_HOST%"}, {"ZV_TEST_EMPTY", ""}};
    // Removed outright so that the result does not depend on the environment the tests run in; the
    // guard does not restore it.
    qunsetenv("ZV_TEST_UNSET");
    const struct {
        const char *Text;
        const char *Expected;
    } Cases[] = {
        {"Server=%ZV_TEST_HOST%", "Server=db.local"},
        {"%ZV_TEST_HOST%:%ZV_TEST_HOST%", "db.local:db.local"},
        {"%ZV_TEST_LOOP%", "%ZV_TEST_HOST%"},
        {"[%ZV_TEST_EMPTY%]", "[]"},
        {"%zv_test_host%", "%zv_test_host%"},
        {"%ZV_TEST_UNSET%ZV_TEST_HOST%", "%ZV_TEST_UNSETdb.local"},
        {"%ZV_TEST_UNSET%x%ZV_TEST_HOST%", "%ZV_TEST_UNSET%xdb.local"},
        {"100% sure", "100% sure"},
        {"%%", "%%"},
        {"%A=B%", "%A=B%"},
        {"", ""},
    };
    // Each %NAME% with a set variable, even an empty one, is replaced in a single pass: the value
    // is not scanned again, so LOOP yields the literal "%ZV_TEST_HOST%". A % that does not close a
    // set name is kept, and the scan restarts at the next %: in "%ZV_TEST_UNSET%ZV_TEST_HOST%" the
    // second % opens HOST. The lower-case name, the empty name in "%%", "%A=B%" and a lone % are
    // all left as they are.
    for (const auto &Case : Cases)
        EXPECT_EQ(ExpandEnvVars(QString::fromUtf8(Case.Text)), QString::fromUtf8(Case.Expected))
            << Case.Text;
}

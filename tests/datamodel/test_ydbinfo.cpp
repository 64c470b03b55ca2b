/*
 * Tests three layers of database-structure info. The first is the text form of a field list:
 * Count= plus FnName/FnSize/FnType lines, parsed, written and copied. The second is the TYDBInfo
 * component, driven through a scripted subclass that counts calls so the tests can see when events
 * take the place of overridden operations and when cached field lists are asked for again. The
 * third is the SQLite-backed TSqliteDBInfo, run against two databases built in a temporary
 * directory. Describe flattens field lists into comparable strings, and TakeAnsi takes ownership
 * of the char buffers the API returns.
 */
#include "datamodel/ydbinfo.h"

#include "common/sqlitedbinfo.h"
#include "platform/strutils.h"
#include "testutil.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace zv;

namespace {

using TAnsiText = std::unique_ptr<char[], decltype(&DisposeAnsiText)>;

// The unique_ptr frees the buffer with DisposeAnsiText once the QByteArray has copied the bytes up
// to the terminating zero, so no test leaks the returned text.
QByteArray TakeAnsi(char *Text) {
    const TAnsiText Owned(Text, &DisposeAnsiText);
    return QByteArray(Owned.get());
}

// "Name/Size/Type" per item.
QStringList Describe(const TDBFieldList &List) {
    // A field NAME of size 30 and type ftString becomes "NAME/30/ftString", so a whole list can be
    // checked with one EXPECT_EQ.
    QStringList Result;
    for (int i = 0; i < List.Count(); ++i) {
        const TDBFieldInfo &F = *List.GetItem(i);
        Result << QStringLiteral("%1/%2/%3")
                      .arg(F.FieldName)
                      .arg(F.FieldSize)
                      .arg(FldTypeToStr(F.FieldType));
    }
    return Result;
}

QStringList DescribeLoaded(const QStringList &Lines) {
    // A fresh list for each call keeps items from an earlier case out of the next one.
    TDBFieldList List;
    List.LoadFromStrings(Lines);
    return Describe(List);
}

} // namespace

// ---- field list text ----

TEST(DBFieldList, ReadsTheText) {
    // Absent lines take defaults: an empty name, size 0 and ftUnknown. In "missing lines of field
    // 2", Count=2 with only field 1's lines gives field 2 as "/0/ftUnknown". The count alone
    // decides how many items exist, so a missing, zero, negative or blank count yields none.
    const struct {
        const char *Case;
        QStringList Lines;
        QStringList Expected;
    } Cases[] = {
        {"no count", {"F1Name=ID", "F1Size=4", "F1Type=ftInteger"}, {}},
        {"count 0", {"Count=0", "F1Name=ID"}, {}},
        {"negative count", {"Count=-3", "F1Name=ID"}, {}},
        {"blank count", {"Count= ", "F1Name=ID"}, {}},
        {"one field",
         {"Count=1", "F1Name=NAME", "F1Size=30", "F1Type=ftString"},
         {"NAME/30/ftString"}},
        {"lines in any order", {"F1Type=ftInteger", "F1Name=ID", "Count=1"}, {"ID/0/ftInteger"}},
        {"missing lines of field 2",
         {"Count=2", "F1Name=ID", "F1Size=4", "F1Type=ftInteger"},
         {"ID/4/ftInteger", "/0/ftUnknown"}},
        {"fields beyond the count ignored",
         {"Count=1", "F1Name=A", "F2Name=B", "Other=1"},
         {"A/0/ftUnknown"}},
        {"keys ignore ASCII case",
         {"COUNT=1", "f1name=x", "F1SIZE=5", "f1type=FTWIDESTRING"},
         {"x/5/ftWideString"}},
        {"first line of a name wins",
         {"Count=1", "F1Name=first", "F1Name=second"},
         {"first/0/ftUnknown"}},
        {"unknown type", {"Count=1", "F1Name=X", "F1Type=ftNothing"}, {"X/0/ftUnknown"}},
        {"value keeps later '='", {"Count=1", "F1Name=a=b"}, {"a=b/0/ftUnknown"}},
        // A count far beyond the text gives no more items than the text has lines.
        {"absurd count", {"Count=2000000000"}, {"/0/ftUnknown"}},
    };
    // The case label is streamed into the failure message so a failing row names itself.
    for (const auto &C : Cases)
        EXPECT_EQ(DescribeLoaded(C.Lines), C.Expected) << C.Case;
}

// Field 1 loads fully before F2Size=x fails, and the list keeps only A. Field 2 leaves nothing,
// not even the name B read before its bad size.
TEST(DBFieldList, BadNumbersRaiseAndKeepEarlierItems) {
    TDBFieldList List;
    try {
        List.LoadFromStrings({"Count=3", "F1Name=A", "F1Size=1", "F2Name=B", "F2Size=x"});
        ADD_FAILURE() << "no error";
    } catch (const EConvertError &E) {
        EXPECT_EQ(E.Message(), "'x' is not a valid integer value");
    }
    EXPECT_EQ(Describe(List), QStringList{"A/1/ftUnknown"});

    // A bad count fails before any field is read. The list then holds nothing, so this load also
    // dropped the item A kept from the previous one.
    try {
        List.LoadFromStrings({"Count=2x"});
        ADD_FAILURE() << "no error";
    } catch (const EConvertError &E) {
        EXPECT_EQ(E.Message(), "'2x' is not a valid integer value");
    }
    EXPECT_EQ(List.Count(), 0);
}

TEST(DBFieldList, WritesTheText) {
    TDBFieldList List;
    // SaveToStrings replaces what the target holds rather than appending, and an empty list still
    // writes its Count=0 line.
    QStringList Lines{"old"};
    List.SaveToStrings(Lines);
    EXPECT_EQ(Lines, QStringList{"Count=0"});

    List.Add(new TDBFieldInfo("NAME", 30, ftString));
    // The non-ASCII name checks that the text keeps characters beyond Latin-1 encodable names
    // intact.
    List.Add(new TDBFieldInfo(QString::fromUtf8("Stra\u00DFe"), 0, ftSingle));
    List.SaveToStrings(Lines);
    EXPECT_EQ(Lines, (QStringList{"Count=2", "F1Name=NAME", "F1Size=30", "F1Type=ftString",
                                  QString::fromUtf8("F2Name=Stra\u00DFe"), "F2Size=0",
                                  "F2Type=ftSingle"}));
    // GetText ends every line with CRLF, the last included, and writes ß as UTF-8 bytes. The
    // literal is split because a \x escape consumes every following hex digit, and 'e' is one.
    EXPECT_EQ(TakeAnsi(List.GetText()),
              QByteArray("Count=2\r\nF1Name=NAME\r\nF1Size=30\r\nF1Type=ftString\r\n"
                         "F2Name=Stra\xC3\x9F"
                         "e\r\nF2Size=0\r\nF2Type=ftSingle\r\n"));
}

TEST(DBFieldList, TextRoundTrips) {
    TDBFieldList Source;
    Source.Add(new TDBFieldInfo("ID", 4, ftAutoInc));
    Source.Add(new TDBFieldInfo(QString::fromUtf8("N\u00E4me"), 40, ftWideString));

    // The stale item checks that CopyTo replaces the target's contents instead of adding to them.
    TDBFieldList Copy;
    Copy.Add(new TDBFieldInfo("stale", 1, ftBlob));
    Source.CopyTo(Copy);
    EXPECT_EQ(Describe(Copy), Describe(Source));

    TDBFieldList FromText;
    const TAnsiText Text(Source.GetText(), &DisposeAnsiText);
    FromText.SetText(Text.get());
    EXPECT_EQ(Describe(FromText), Describe(Source));

    // SetText also accepts bare LF or bare CR line ends.
    for (const char *Other :
         {"Count=1\nF1Name=A\nF1Type=ftDate\n", "Count=1\rF1Name=A\rF1Type=ftDate"}) {
        FromText.SetText(Other);
        EXPECT_EQ(Describe(FromText), QStringList{"A/0/ftDate"}) << Other;
    }
    // A null text gives an empty list rather than an error.
    FromText.SetText(nullptr);
    EXPECT_EQ(FromText.Count(), 0);
}

// Lookup returns the first match, so "orderdate" finds item 0 even though item 1 also matches.
// Only ASCII letters fold: "ÄRGER" finds "Ärger" because Ä is unchanged, while "ärger" does not.
// Names must match whole, so the prefix "Order" finds nothing.
TEST(DBFieldList, FindByNameIgnoresAsciiCase) {
    TDBFieldList List;
    List.Add(new TDBFieldInfo("OrderDate", 8, ftDate));
    List.Add(new TDBFieldInfo("ORDERDATE", 8, ftDateTime));
    List.Add(new TDBFieldInfo(QString::fromUtf8("\u00C4rger"), 8, ftString));
    EXPECT_EQ(List.FindByName("orderdate"), List.GetItem(0));
    EXPECT_EQ(List.FindByName(QString::fromUtf8("\u00C4RGER")), List.GetItem(2));
    EXPECT_EQ(List.FindByName(QString::fromUtf8("\u00E4rger")), nullptr);
    EXPECT_EQ(List.FindByName("Order"), nullptr);

    TDBFieldInfo Copy;
    // Assign copies name, size and type from the source item.
    Copy.Assign(*List.GetItem(1));
    EXPECT_EQ(Copy.FieldName, "ORDERDATE");
    EXPECT_EQ(Copy.FieldSize, 8);
    EXPECT_EQ(Copy.FieldType, ftDateTime);
}

// ---- the component ----

namespace {

// Answers every operation from scripted lists and counts the calls.
class TScriptedDBInfo : public TYDBInfo {
public:
    using TYDBInfo::ConnectionChanged;

    // Each list is appended to whatever list the component passes in, so the tests can see whether
    // the target was cleared first.
    QStringList Databases, Tables, Links, Info;
    std::map<QString, QStringList> FieldTexts; // table name -> field list text
    // Keyed by operation name. Reading an absent key through operator[] yields 0, so uncalled
    // operations count as zero.
    std::map<QString, int> Calls;

protected:
    void DatabaseChanged() override { ++Calls["DatabaseChanged"]; }
    void AvailableDatabases(QStringList &List) override {
        Answer("AvailableDatabases", List, Databases);
    }
    void TablesByDatabase(QStringList &List) override { Answer("TablesByDatabase", List, Tables); }
    void LinksByDatabase(QStringList &List) override { Answer("LinksByDatabase", List, Links); }
    // Tables without scripted text add nothing, which makes the component's result an empty list.
    void FieldsByTable(const QString &TableName, TDBFieldList &FieldList) override {
        ++Calls["FieldsByTable"];
        if (auto It = FieldTexts.find(TableName); It != FieldTexts.end())
            FieldList.LoadFromStrings(It->second);
    }
    // Echoes the SQL text as the only value, so a test can tell which query reached the override.
    void GetSQLValues(const QString &SQL, QStringList &Values, QStringList &Captions) override {
        ++Calls["GetSQLValues"];
        Values << SQL;
        Captions << "caption";
    }
    void SaveInfo(QStringList &Info) override { Info << this->Info; }

private:
    // Appends rather than replaces, matching tests that expect new entries after "before".
    void Answer(const char *Name, QStringList &List, const QStringList &Lines) {
        ++Calls[Name];
        List << Lines;
    }
};

} // namespace

// An empty table name returns an empty list without firing the event or calling FieldsByTable.
TEST(YDBInfo, NewComponent) {
    TScriptedDBInfo Info;
    int Asked = 0;
    Info.SetOnFieldsRequest([&](TObject *, const QString &, TDBFieldList &) { ++Asked; });
    EXPECT_TRUE(Info.Connected());
    EXPECT_EQ(Info.CurrentDBName(), "");
    EXPECT_EQ(Info.TableNameFormat(), "DB.OWNER.TABLE");
    EXPECT_EQ(Info.GetFieldList("").Count(), 0);
    EXPECT_EQ(Asked, 0);
    EXPECT_EQ(Info.Calls["FieldsByTable"], 0);

    // The plain base class answers every operation with nothing. The lists passed in keep "kept"
    // except at LoadInfo, after which the list is empty.
    TYDBInfo Base; // every operation harmless
    QStringList List{"kept"};
    Base.GetDatabaseNames(List);
    Base.GetTableNames(List);
    Base.GetLinkList(List);
    QStringList Captions{"kept"};
    Base.RunQuery("SELECT 1", List, Captions);
    Base.SaveInfo(List);
    EXPECT_EQ(List, QStringList{"kept"});
    EXPECT_EQ(Base.GetFieldList("T").Count(), 0);
    Base.LoadInfo(List);
    EXPECT_TRUE(List.isEmpty());
    EXPECT_EQ(Base.GetInfoText(), "");
}

// Runs once through the FieldsByTable override and once through the OnFieldsRequest event. When
// the event is set, the override is never called, as the final check shows. The cache key is the
// exact name, so "Orders" and "orders" are asked for separately, unlike FindByName.
TEST(YDBInfo, FieldListIsCachedPerTableName) {
    for (const bool ByEvent : {false, true}) {
        TScriptedDBInfo Info;
        int EventCalls = 0;
        if (ByEvent)
            Info.SetOnFieldsRequest([&](TObject *Sender, const QString &Table, TDBFieldList &List) {
                EXPECT_EQ(Sender, &Info);
                EXPECT_EQ(List.Count(), 0); // cleared before asking
                ++EventCalls;
                List.Add(new TDBFieldInfo(Table + ".ID", 4, ftInteger));
            });
        Info.FieldTexts["Orders"] = {"Count=1", "F1Name=Orders.ID", "F1Size=4", "F1Type=ftInteger"};
        Info.FieldTexts["orders"] = {"Count=1", "F1Name=orders.ID", "F1Size=4", "F1Type=ftInteger"};
        const auto Asked = [&] { return ByEvent ? EventCalls : Info.Calls["FieldsByTable"]; };

        // Fields refers to the component's list, and by the later checks that same object is
        // refilled for other table names. After fetching "orders" it describes "orders.ID", not
        // the "Orders" it was fetched for.
        const TDBFieldList &Fields = Info.GetFieldList("Orders");
        EXPECT_EQ(Describe(Fields), QStringList{"Orders.ID/4/ftInteger"});
        Info.GetFieldList("Orders");
        EXPECT_EQ(Asked(), 1) << ByEvent;
        Info.GetFieldList("orders");
        EXPECT_EQ(Asked(), 2) << ByEvent;
        // Renaming the current database alone does not drop cached lists. ConnectionChanged and
        // Update below both do, each forcing one more request.
        Info.SetCurrentDBName("other"); // leaves the cache alone
        Info.GetFieldList("orders");
        EXPECT_EQ(Asked(), 2) << ByEvent;
        Info.ConnectionChanged();
        EXPECT_EQ(Describe(Fields), QStringList{"orders.ID/4/ftInteger"}); // kept until asked
        Info.GetFieldList("orders");
        EXPECT_EQ(Asked(), 3) << ByEvent;
        Info.Update();
        Info.GetFieldList("orders");
        EXPECT_EQ(Asked(), 4) << ByEvent;
        EXPECT_EQ(Info.Calls["FieldsByTable"], ByEvent ? 0 : 4);
    }
}

// The event adds an item and throws on its first call, so a cache that kept partial results would
// return "half" without asking again.
TEST(YDBInfo, FailedFieldRequestIsNotCached) {
    TScriptedDBInfo Info;
    int Asked = 0;
    Info.SetOnFieldsRequest([&](TObject *, const QString &, TDBFieldList &List) {
        List.Add(new TDBFieldInfo("half", 1, ftString));
        if (++Asked == 1)
            throw EYDBInfoError("connection lost");
    });
    try {
        Info.GetFieldList("Orders");
        ADD_FAILURE() << "no error";
    } catch (const EYDBInfoError &E) {
        // An error raised from the event reaches the caller unchanged, with error code 0.
        EXPECT_EQ(E.Message(), "connection lost");
        EXPECT_EQ(E.ErrorCode(), 0);
    }
    // The half-filled list from the failed request is not what later calls see: an empty name
    // still yields nothing.
    EXPECT_EQ(Info.GetFieldList("").Count(), 0);
    // Asking again succeeds with one item rather than two, so the list was cleared before the
    // second request.
    EXPECT_EQ(Info.GetFieldList("Orders").Count(), 1);
    EXPECT_EQ(Asked, 2);
}

// For each operation, the first request goes through the override and appends "override" after
// "before". Once the event is assigned, it answers alone: the override's count stays at the 1 from
// the first request.
TEST(YDBInfo, EventsReplaceOperationsAndAddToTheList) {
    const struct {
        const char *Operation;
        std::function<void(TScriptedDBInfo &, bool &)> Assign;
        std::function<void(TScriptedDBInfo &, QStringList &)> Request;
    } Cases[] = {
        {"AvailableDatabases",
         [](TScriptedDBInfo &I, bool &Fired) {
             I.SetOnDBNamesRequest([&Fired](TObject *, QStringList &L) {
                 Fired = true;
                 L << "event";
             });
         },
         [](TScriptedDBInfo &I, QStringList &L) { I.GetDatabaseNames(L); }},
        {"TablesByDatabase",
         [](TScriptedDBInfo &I, bool &Fired) {
             I.SetOnTablesRequest([&Fired](TObject *, QStringList &L) {
                 Fired = true;
                 L << "event";
             });
         },
         [](TScriptedDBInfo &I, QStringList &L) { I.GetTableNames(L); }},
        {"GetSQLValues",
         [](TScriptedDBInfo &I, bool &Fired) {
             I.SetOnGetSQLValues(
                 [&Fired](TObject *, const QString &, QStringList &V, QStringList &) {
                     Fired = true;
                     V << "event";
                 });
         },
         [](TScriptedDBInfo &I, QStringList &L) {
             QStringList Captions;
             I.RunQuery("override", L, Captions);
         }},
    };
    for (const auto &C : Cases) {
        TScriptedDBInfo Info;
        // For GetSQLValues the echoed SQL text "override" plays the same part as these scripted
        // lists.
        Info.Databases = Info.Tables = {"override"};
        QStringList List{"before"};
        C.Request(Info, List);
        EXPECT_EQ(List, (QStringList{"before", "override"})) << C.Operation;

        bool Fired = false;
        C.Assign(Info, Fired);
        List = {"before"};
        C.Request(Info, List);
        EXPECT_TRUE(Fired) << C.Operation;
        EXPECT_EQ(List, (QStringList{"before", "event"})) << C.Operation;
        EXPECT_EQ(Info.Calls[C.Operation], 1) << C.Operation;
    }
}

// An event that adds nothing still counts as the answer. The override's "T1" never appears, and
// the override is never called.
TEST(YDBInfo, EventAddingNothingStillReplacesTheOperation) {
    TScriptedDBInfo Info;
    Info.Tables = {"T1"};
    Info.SetOnTablesRequest([](TObject *, QStringList &) {});
    QStringList List;
    Info.GetTableNames(List);
    EXPECT_TRUE(List.isEmpty());
    EXPECT_EQ(Info.Calls["TablesByDatabase"], 0);
}

// Links differ from the other operations: the event adds after the override's lines instead of
// replacing them.
TEST(YDBInfo, LinkEventAddsToTheOperation) {
    TScriptedDBInfo Info;
    Info.Links = {"Orders-Customers:CustID=ID", "Items-Orders:OrderID=ID"};
    Info.SetOnLinksRequest([&](TObject *Sender, QStringList &L) {
        EXPECT_EQ(Sender, &Info);
        L << "Items-Parts:PartID=ID";
    });
    QStringList Links{"before"};
    Info.GetLinkList(Links);
    EXPECT_EQ(Links, (QStringList{"before", "Orders-Customers:CustID=ID", "Items-Orders:OrderID=ID",
                                  "Items-Parts:PartID=ID"}));
}

TEST(YDBInfo, FieldNamesByTableClearsFirst) {
    TScriptedDBInfo Info;
    Info.FieldTexts["T"] = {"Count=2", "F1Name=A", "F2Name=B"};
    QStringList Names{"old"};
    // The target is cleared first, so "old" goes. A table with no scripted text then leaves the
    // list empty.
    Info.GetFieldNamesByTable("T", Names);
    EXPECT_EQ(Names, (QStringList{"A", "B"}));
    Info.GetFieldNamesByTable("Empty", Names);
    EXPECT_TRUE(Names.isEmpty());
}

TEST(YDBInfo, CurrentDatabaseName) {
    TScriptedDBInfo Info;
    // Setting an unchanged name does not signal. The comparison is case-sensitive, so "sales"
    // counts as a change.
    Info.SetCurrentDBName("Sales");
    Info.SetCurrentDBName("Sales");
    EXPECT_EQ(Info.Calls["DatabaseChanged"], 1);
    Info.SetCurrentDBName("sales");
    EXPECT_EQ(Info.Calls["DatabaseChanged"], 2);
    EXPECT_EQ(Info.CurrentDBName(), "sales");
}

// Switching to a different database gets a freshly asked list even for the same table name.
// Switching to the database already current keeps the cached one: three switches, two requests,
// two DatabaseChanged calls.
TEST(YDBInfo, SwitchingTheDatabaseAsksSameNamedTablesAgain) {
    TScriptedDBInfo Info;
    int Asked = 0;
    Info.SetOnFieldsRequest([&](TObject *, const QString &Table, TDBFieldList &List) {
        ++Asked;
        List.Add(new TDBFieldInfo(Info.CurrentDBName() + '.' + Table, 4, ftInteger));
    });
    const auto FieldIn = [&](const QString &Database) {
        SwitchDatabase(Info, Database);
        return Info.GetFieldList("Orders").GetItem(0)->FieldName;
    };
    EXPECT_EQ(FieldIn("a"), "a.Orders");
    EXPECT_EQ(FieldIn("b"), "b.Orders");
    EXPECT_EQ(FieldIn("b"), "b.Orders");
    EXPECT_EQ(Asked, 2) << "the same database keeps the cache";
    EXPECT_EQ(Info.Calls["DatabaseChanged"], 2);
}

TEST(YDBInfo, AnswersAsAnsiText) {
    TScriptedDBInfo Info;
    Info.Databases = {QString::fromUtf8("B\u00FCro"), "Sales"};
    Info.Tables = {"Orders"};
    Info.Links = {"Orders-Customers:CustID=ID"};
    Info.FieldTexts[QString::fromUtf8("Gr\u00F6\u00DFe")] = {"Count=1", "F1Name=ID", "F1Size=4",
                                                             "F1Type=ftInteger"};
    // Every AsText answer is a CRLF-terminated UTF-8 buffer that the caller must release, which
    // TakeAnsi does.
    EXPECT_EQ(TakeAnsi(Info.GetDatabaseNamesAsText()), QByteArray("B\xC3\xBCro\r\nSales\r\n"));
    EXPECT_EQ(TakeAnsi(Info.GetTableNamesAsText()), QByteArray("Orders\r\n"));
    EXPECT_EQ(TakeAnsi(Info.GetLinksAsText()), QByteArray("Orders-Customers:CustID=ID\r\n"));
    // The table name is passed as UTF-8 bytes and matches the "Größe" key. The literal is split so
    // the \x9F escape does not absorb the 'e'.
    EXPECT_EQ(TakeAnsi(Info.GetFieldsAsText("Gr\xC3\xB6\xC3\x9F"
                                            "e")),
              QByteArray("Count=1\r\nF1Name=ID\r\nF1Size=4\r\nF1Type=ftInteger\r\n"));
    // An unknown table still produces a valid text with Count=0.
    EXPECT_EQ(TakeAnsi(Info.GetFieldsAsText("Missing")), QByteArray("Count=0\r\n"));

    // GetInfoText joins the SaveInfo lines with CRLF after each.
    Info.Info = {"Alias=Sales", "Mode=1"};
    EXPECT_EQ(Info.GetInfoText(), "Alias=Sales\r\nMode=1\r\n");
}

// ---- answered from a real SQLite database ----

namespace {

// Two files share a table name but differ in its columns, so a test can tell which connection
// answered. QTemporaryDir removes the files when the fixture ends.
class SqliteDBInfo : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        CreateDatabase(Path("sales.db"),
                       {"CREATE TABLE Customers (ID INTEGER PRIMARY KEY, NAME VARCHAR(30), "
                        "BALANCE NUMERIC(10,2), PHOTO BLOB)",
                        "CREATE TABLE Orders (ID INTEGER PRIMARY KEY, "
                        "CUST_ID INTEGER REFERENCES Customers(ID), ORDERED DATE)",
                        "INSERT INTO Customers (ID, NAME) VALUES (1, 'Smith'), (2, 'O''Neil')"});
        CreateDatabase(Path("other.db"), {"CREATE TABLE Customers (CODE VARCHAR(8))"});
    }
    QString Path(const char *Name) const { return Dir.filePath(QLatin1String(Name)); }

    QTemporaryDir Dir;
};

} // namespace

// Unlike the scripted component, this one reports not connected until a file is opened.
TEST_F(SqliteDBInfo, AnswersFromTheDatabase) {
    TSqliteDBInfo Info;
    EXPECT_FALSE(Info.Connected());
    Info.Open(Path("sales.db"));
    EXPECT_TRUE(Info.Connected());

    QStringList Names;
    Info.GetDatabaseNames(Names);
    // The database name is the file name without its directory.
    EXPECT_EQ(Names, QStringList{"sales.db"});
    // Table names are appended after the existing entry, in the order the checks list them.
    Info.GetTableNames(Names);
    EXPECT_EQ(Names, (QStringList{"sales.db", "Customers", "Orders"}));

    // Declared types map to field types, and the size comes from the first number in the
    // declaration: VARCHAR(30) gives ftString of size 30, NUMERIC(10,2) gives ftBCD of size 10.
    // Types without a size give 0.
    EXPECT_EQ(
        Describe(Info.GetFieldList("Customers")),
        (QStringList{"ID/0/ftInteger", "NAME/30/ftString", "BALANCE/10/ftBCD", "PHOTO/0/ftBlob"}));
    EXPECT_EQ(TakeAnsi(Info.GetFieldsAsText("Orders")),
              QByteArray("Count=3\r\nF1Name=ID\r\nF1Size=0\r\nF1Type=ftInteger\r\n"
                         "F2Name=CUST_ID\r\nF2Size=0\r\nF2Type=ftInteger\r\n"
                         "F3Name=ORDERED\r\nF3Size=0\r\nF3Type=ftDate\r\n"));

    QStringList Links;
    Info.GetLinkList(Links);
    // The REFERENCES clause becomes a link written Child-Parent:ChildField=ParentField.
    EXPECT_EQ(Links, QStringList{"Orders-Customers:CUST_ID=ID"});

    QStringList Values, Captions;
    // The first column fills Values and the second fills Captions, row by row.
    Info.RunQuery("SELECT ID, NAME FROM Customers ORDER BY ID", Values, Captions);
    EXPECT_EQ(Values, (QStringList{"1", "2"}));
    EXPECT_EQ(Captions, (QStringList{"Smith", "O'Neil"}));

    try {
        // A failing query raises EYDBInfoError with code 0 and a message that names the missing
        // table.
        Info.RunQuery("SELECT * FROM Nowhere", Values, Captions);
        ADD_FAILURE() << "no error";
    } catch (const EYDBInfoError &E) {
        EXPECT_EQ(E.ErrorCode(), 0);
        EXPECT_TRUE(E.Message().contains("Nowhere")) << E.Message().toStdString();
    }
}

TEST_F(SqliteDBInfo, NewConnectionAsksForFieldsAgain) {
    TSqliteDBInfo Info;
    Info.Open(Path("sales.db"));
    EXPECT_EQ(Info.GetFieldList("Customers").Count(), 4);
    // Opening another file drops the cached list, so the same table name now shows other.db's
    // columns.
    Info.Open(Path("other.db"));
    EXPECT_EQ(Describe(Info.GetFieldList("Customers")), QStringList{"CODE/8/ftString"});
    Info.Close();
    EXPECT_FALSE(Info.Connected());
}

TEST_F(SqliteDBInfo, SettingsRoundTrip) {
    TSqliteDBInfo Saved;
    Saved.Open(Path("other.db"));
    QStringList Settings;
    // The saved settings hold the full path of the open file under the Database key.
    Saved.SaveInfo(Settings);
    EXPECT_EQ(Saved.GetInfoText(), "Database=" + Path("other.db") + "\r\n");

    TSqliteDBInfo Restored;
    // LoadInfo alone reconnects, with no Open call. The current name is again the bare file name,
    // and the tables come from other.db.
    Restored.LoadInfo(Settings);
    EXPECT_TRUE(Restored.Connected());
    EXPECT_EQ(Restored.CurrentDBName(), "other.db");
    QStringList Tables;
    Restored.GetTableNames(Tables);
    EXPECT_EQ(Tables, QStringList{"Customers"});
}

// The database information over the host's callbacks, with callbacks answering from memory.
#include "testutil.h"
#include "wizard/YCBDBInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

using namespace zv;

namespace {

// What the fake host answers (nullptr: nil) and what it was handed back.
struct THost {
    const char *Databases = "db1\r\ndb2\r\n";
    const char *Tables = "A\r\nB\r\n";
    const char *Links = "A-B:Id=Id\r\n";
    const char *Fields = "Count=1\r\nF1Name=Id\r\nF1Size=4\r\nF1Type=ftInteger\r\n";
    QString CurrentDb;
    std::vector<QString> FieldRequests;
    // Given holds every copy handed out and Freed every pointer handed back. A test can compare
    // the two in order.
    std::vector<char *> Given;
    std::vector<char *> Freed;
} Host;

// A nil answer stays nullptr and is not recorded, so nothing is expected back for it.
char *Give(const char *Text) {
    if (!Text)
        return nullptr;
    char *Copy = new char[std::strlen(Text) + 1];
    std::strcpy(Copy, Text);
    Host.Given.push_back(Copy);
    return Copy;
}

extern "C" {
char *HostDatabases() {
    return Give(Host.Databases);
}
const char16_t *HostGetCurrentDb() {
    // Points into CurrentDb's own buffer, which stays valid only until CurrentDb changes. It is
    // not passed through Give.
    return reinterpret_cast<const char16_t *>(Host.CurrentDb.utf16());
}
void HostSetCurrentDb(const char16_t *Name) {
    Host.CurrentDb = QString::fromUtf16(Name);
}
char *HostTables() {
    return Give(Host.Tables);
}
char *HostFields(const char *Table) {
    Host.FieldRequests.push_back(QString::fromUtf8(Table));
    return Give(Host.Fields);
}
char *HostLinks() {
    return Give(Host.Links);
}
uint8_t HostConnected() {
    return 1;
}
void HostFree(char *Text) {
    Host.Freed.push_back(Text);
    // Recorded before deletion, so Freed can be compared with Given.
    delete[] Text;
}
}

class TCallbackDBInfoTest : public ::testing::Test {
protected:
    TCallbackDBInfoTest() {
        // Host is shared by the plain callbacks, so each test resets it to the default answers and
        // empty records.
        Host = THost();
        Info.SetCallbacks(HostDatabases, HostGetCurrentDb, HostSetCurrentDb, HostTables, HostFields,
                          HostLinks, HostConnected, HostFree);
    }
    TYCallbackDBInfo Info;
};

QStringList Names(const std::function<void(QStringList &)> &Request) {
    // Starts with "old", so a query that replaced the list leaves no trace of it.
    QStringList List{"old"};
    Request(List);
    return List;
}

} // namespace

TEST(CallbackDBInfo, UninitialisedRaisesButForConnected) {
    TYCallbackDBInfo Info;
    EXPECT_FALSE(Info.Connected());
    QStringList List;
    // Each query must throw when no callbacks are set; only Connected answers, with false.
    const std::function<void()> Queries[] = {
        [&] { Info.GetDatabaseNames(List); }, [&] { Info.GetTableNames(List); },
        [&] { Info.GetLinkList(List); },      [&] { Info.GetFieldList("A"); },
        [&] { Info.CurrentDBName(); },        [&] { Info.SetCurrentDBName("db"); },
    };
    for (const auto &Query : Queries) {
        try {
            Query();
            ADD_FAILURE() << "no exception";
        } catch (const EYCallbackDBInfoError &E) {
            EXPECT_EQ(E.Message(), "Callback Data Model functions are not initialized");
        }
    }
}

TEST_F(TCallbackDBInfoTest, ListsReplaceAndEveryTextGoesBackOnce) {
    EXPECT_EQ(Names([this](QStringList &L) { Info.GetDatabaseNames(L); }),
              (QStringList{"db1", "db2"}));
    EXPECT_EQ(Names([this](QStringList &L) { Info.GetTableNames(L); }), (QStringList{"A", "B"}));
    EXPECT_EQ(Names([this](QStringList &L) { Info.GetLinkList(L); }), QStringList{"A-B:Id=Id"});
    // The second GetFieldList("A") does not ask the host again. That makes four texts handed out
    // in all, each freed once, in the same order.
    EXPECT_EQ(Info.GetFieldList("A").Count(), 1);
    EXPECT_EQ(Info.GetFieldList("A").GetItem(0)->FieldType, ftInteger);
    EXPECT_TRUE(Info.Connected());
    EXPECT_EQ(Host.Freed, Host.Given);
    EXPECT_EQ(Host.Given.size(), 4u);
}

TEST_F(TCallbackDBInfoTest, NilAnswersClearAndAreNotFreed) {
    // Nil answers empty each list, the "old" entry included, and nothing goes back to the host.
    Host.Databases = Host.Tables = Host.Links = Host.Fields = nullptr;
    EXPECT_EQ(Names([this](QStringList &L) { Info.GetDatabaseNames(L); }), QStringList());
    EXPECT_EQ(Names([this](QStringList &L) { Info.GetTableNames(L); }), QStringList());
    EXPECT_EQ(Names([this](QStringList &L) { Info.GetLinkList(L); }), QStringList());
    EXPECT_EQ(Info.GetFieldList("A").Count(), 0);
    EXPECT_TRUE(Host.Freed.empty());
}

TEST_F(TCallbackDBInfoTest, LoadInfoLeavesTheList) {
    QStringList Settings{"Database=x"};
    Info.LoadInfo(Settings);
    Info.SaveInfo(Settings);
    EXPECT_EQ(Settings, QStringList{"Database=x"});
    QStringList Saved;
    Info.SaveInfo(Saved);
    // A second SaveInfo into an empty list gives the same text, so the loaded settings are kept.
    EXPECT_EQ(Saved, QStringList{"Database=x"}) << "the host's settings go back with the text";
}

// Same-named tables of two databases get their own fields.
TEST_F(TCallbackDBInfoTest, ChangingTheDatabaseDropsTheCachedFields) {
    Info.SetCurrentDBName("db1");
    Info.GetFieldList("Orders");
    Info.GetFieldList("Orders");
    Info.SetCurrentDBName("db1");
    Info.GetFieldList("Orders");
    Info.SetCurrentDBName("db2");
    Info.GetFieldList("Orders");
    EXPECT_EQ(Info.CurrentDBName(), "db2");
    // Three calls for db1 make one request; setting db1 again keeps the cache. Changing to db2
    // makes one more request.
    EXPECT_EQ(Host.FieldRequests, (std::vector<QString>{"Orders", "Orders"}));
}

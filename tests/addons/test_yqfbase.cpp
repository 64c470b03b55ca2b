// The folder store over a temporary folder: listing, names, content, deletion and hostile
// file names.
#include "addons/yqfbase.h"
#include "addons/yqrycomb.h"
#include "common/querystore.h"
#include "platform/textfile.h"
#include "querybuilder/queryfixture.h"
#include "querybuilder/widgettest.h"
#include "querybuilder/yquerpnl.h"
#include "querybuilder/yquerpnl_qry.h"
#include "testutil.h"

#include <QListWidget>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

using namespace zv;

namespace {

class TFileBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Temp.isValid());
        Dir = Temp.path() + "/";
        Link.SetQueryBase(&Store);
    }
    // Writes bytes as they are (line ends and byte-order marks included).
    void Write(const QString &Name, const QByteArray &Bytes) {
        QFile File(Dir + Name);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Bytes);
    }
    void OpenIn(const QString &Folder) {
        Store.SetWorkDir(Folder);
        Store.Open();
    }
    QStringList Names() const {
        QStringList Result;
        for (int i = 0; i < Store.Count(); ++i)
            Result << Store.Queries(i)->QueryName();
        return Result;
    }
    TYQueryFileItem *Item(int Index) const {
        return static_cast<TYQueryFileItem *>(Store.Queries(Index));
    }
    // Named Name, the first item can neither be saved nor loaded; Check sees each error.
    void ExpectRefused(const QString &Name,
                       const std::function<void(const EYQueryBaseError &)> &Check) {
        Item(0)->SetFileName(Name);
        QStringList Content;
        for (const std::function<void()> &Use : std::initializer_list<std::function<void()>>{
                 [&] { Item(0)->Save(); }, [&] { Item(0)->LoadContent(Content); }}) {
            try {
                Use();
                ADD_FAILURE() << "accepted " << Name.toStdString();
            } catch (const EYQueryBaseError &E) {
                Check(E);
            }
        }
    }

    QTemporaryDir Temp;
    QString Dir;
    TYQueryFileBase Store;
    QStringList Log;
    TLogLink Link{Log};
};

TEST_F(TFileBaseTest, WorkDirEndsWithOneSeparator) {
    struct {
        QString Value;
        QString WorkDir;
    } Cases[] = {{"", ""}, {"/q", "/q/"}, {"/q/", "/q/"}, {"rel", "rel/"}};
    for (const auto &Case : Cases) {
        TYQueryFileBase Fresh;
        Fresh.SetWorkDir(Case.Value);
        EXPECT_EQ(Fresh.WorkDir(), Case.WorkDir) << Case.Value.toStdString();
    }

    Write("a.qry", "[Main]\r\nQueryName=A\r\n");
    OpenIn(Temp.path());
    Write("b.qry", "[Main]\r\nQueryName=B\r\n");
    Log.clear();
    Store.SetWorkDir(Dir); // the same folder with its separator: nothing is read
    EXPECT_EQ(Store.WorkDir(), Dir);
    EXPECT_EQ(Names(), QStringList{"A"});
    EXPECT_EQ(Log, QStringList());
}

TEST_F(TFileBaseTest, ListsQueryFilesInNameOrder) {
    Write("b.qry", "[Main]\r\nQueryName=Beta\r\n[Description]\r\nfirst\r\n\r\nsecond\r\n");
    Write("A.QRY", "[Other]\r\nQueryName=not this\r\n");
    Write("a.b.qry", "[Main]\r\nAuthor=x\r\n");
    Write("c.qry", "\xEF\xBB\xBF[main]\nqueryname=Gamma \xC3\xA9\n[Description]\nline\n");
    Write("notes.txt", "[Main]\r\nQueryName=Notes\r\n");
    Write(".hidden.qry", "[Main]\r\nQueryName=Hidden\r\n");
    ASSERT_TRUE(QDir(Dir).mkdir("folder.qry"));
    OpenIn(Temp.path());

    EXPECT_EQ(Names(), (QStringList{"Hidden", "a.b", "A", "Beta", "Gamma é"}));
    EXPECT_EQ(Item(2)->FileName(), QString("A.QRY"));
    EXPECT_EQ(Item(3)->Description(), QString("first\r\nsecond\r\n"));
    EXPECT_EQ(Item(4)->Description(), QString("line\r\n"));
    EXPECT_EQ(Item(3)->FilePath(), Dir + "b.qry");
    EXPECT_EQ(Store.ItemIndex(), 0);
    EXPECT_EQ(Log, (QStringList{"L:list(Loaded,-1)", "L:index(0)"}));

    QStringList Content;
    Item(4)->LoadContent(Content);
    EXPECT_EQ(Content, (QStringList{"[main]", "queryname=Gamma é", "[Description]", "line"}));
}

// Forms from version 3.7 on escape their texts; the store lists them as loading reads them.
TEST_F(TFileBaseTest, EscapedNamesAndDescriptionsOfNewerForms) {
    Write("a.qry", "[Main]\r\nQueryName=\\tab\\there\r\nVersion=3.7\r\n[Description]\r\n"
                   "\\\\\\server\r\n");
    Write("b.qry", "[Main]\r\nQueryName=\\old\r\nVersion=3.6\r\n");
    Write("c.qry", "[Main]\r\nQueryName=\\ab\\\r\nVersion=3.7\r\n");
    OpenIn(Temp.path());
    EXPECT_EQ(Names(), (QStringList{"tab\there", "\\old", "c"}));
    EXPECT_EQ(Item(0)->Description(), QString("\\server\r\n"));
}

// Listing reads a file only as far as its name and description: a tail that could not even be
// decoded (multi-byte text, then a stray byte megabytes later) spoils neither listing.
TEST_F(TFileBaseTest, ListingReadsOnlyTheHeader) {
    QByteArray Bytes = "[Main]\r\nQueryName=Big \xC3\xA9\r\n[Description]\r\nd\r\n\r\n[Row]\r\n";
    Bytes += QByteArray(4 * 1024 * 1024, 'x');
    Bytes += "\xFF\r\n";
    Write("big.qry", Bytes);
    OpenIn(Temp.path());
    EXPECT_EQ(Names(), QStringList{"Big é"});
    EXPECT_EQ(Item(0)->Description(), QString("d\r\n"));
    QStringList Listed, Files;
    ReadQueries(Dir, Listed, Files);
    EXPECT_EQ(Listed, QStringList{"Big é"});
}

// Without a query name a file is listed by its name without its last suffix, so that names with
// dots stay apart.
TEST_F(TFileBaseTest, FileNamesWithDotsKeepAllButTheLastSuffix) {
    for (const char *Name : {"v1.2 final.qry", "v1.3.qry", "a.b.qry", ".hidden.qry", "plain.QRY"})
        Write(Name, "[Main]\r\nVersion=3.7\r\n");
    const QStringList Expected{".hidden", "a.b", "plain", "v1.2 final", "v1.3"};
    OpenIn(Temp.path());
    EXPECT_EQ(Names(), Expected);
    QStringList Listed, Files;
    ReadQueries(Dir, Listed, Files);
    EXPECT_EQ(Listed, Expected);
}

// Listing reads a bounded head of each file: a header the head does not hold lists the file by
// its file name, and opening it reports what is wrong with it.
TEST_F(TFileBaseTest, HeaderBeyondTheHeadListsTheFileByName) {
    const QByteArray Long(1024 * 1024, 'x');
    Write("zeros.qry", QByteArray(1024 * 1024, '\0'));
    // No line break, and a byte no UTF-8 text holds after multi-byte text.
    Write("unbroken.qry", "[Main]QueryName=\xC3\xA9" + Long + "\xFF");
    // An older layout without a description: its name is in the head.
    Write("older.qry", "[Main]\r\nQueryName=Older\r\n[RFields]\r\n" + Long);
    // A description the head cuts is not listed in part.
    Write("told.qry", "[Main]\r\nQueryName=Told\r\n[Description]\r\n" + Long + "\r\nend\r\n");
    OpenIn(Temp.path());
    EXPECT_EQ(Names(), (QStringList{"Older", "Told", "unbroken", "zeros"}));
    EXPECT_EQ(Item(1)->Description(), QString());

    QStringList Content;
    ExpectMessage<EConvertError>([&] { Item(2)->LoadContent(Content); },
                                 "Invalid UTF-8 byte in line 1");
    ExpectMessage<EYQueryPanelError>([&] { Item(3)->LoadContent(Content); },
                                     "The text holds no section of a stored query");
}

TEST_F(TFileBaseTest, FallbackNameInTheCurrentFolder) {
    Write("plain.qry", "");
    {
        const TCurrentDir InFolder(Dir);
        ASSERT_EQ(QDir(QDir::currentPath()), QDir(Dir));
        Store.Open();
    }
    EXPECT_EQ(Names(), QStringList{"plain"});
}

TEST_F(TFileBaseTest, EmptyFolder) {
    OpenIn(Temp.path());
    EXPECT_TRUE(Store.Active());
    EXPECT_EQ(Store.Count(), 0);
    EXPECT_EQ(Store.ItemIndex(), -1);
    EXPECT_EQ(Store.CurrentQuery(), nullptr);
    EXPECT_EQ(Log, QStringList{"L:list(Loaded,-1)"});
}

TEST_F(TFileBaseTest, DeletingRemovesFileAndItem) {
    Write("a.qry", "[Main]\r\nQueryName=A\r\n");
    Write("b.qry", "[Main]\r\nQueryName=B\r\n");
    OpenIn(Temp.path());
    Log.clear();
    Store.EraseQuery(0);
    EXPECT_FALSE(QFile::exists(Dir + "a.qry"));
    EXPECT_EQ(Names(), QStringList{"B"});
    EXPECT_EQ(Log, (QStringList{"L:list(Deleted,0)", "L:index(0)"}));

    // A file already gone: the item goes all the same, and its content reads empty before.
    ASSERT_TRUE(QFile::remove(Dir + "b.qry"));
    QStringList Content{"stale"};
    Store.CurrentQuery()->LoadContent(Content);
    EXPECT_EQ(Content, QStringList());
    Store.DeleteQuery(0);
    EXPECT_EQ(Store.Count(), 0);
    EXPECT_EQ(Store.ItemIndex(), -1);

    // An item never saved names no file: the item goes all the same.
    Store.AddItem(Store.NewQuery());
    EXPECT_NO_THROW(Store.EraseQuery(0));
    EXPECT_EQ(Store.Count(), 0);
}

TEST_F(TFileBaseTest, NewQuerySavedThroughALink) {
    OpenIn(Temp.path());
    auto New = Store.NewQuery();
    auto *File = dynamic_cast<TYQueryFileItem *>(New.get());
    ASSERT_NE(File, nullptr);
    File->SetFileName("new.qry");
    File->SetQueryName("New");
    const int Index = Store.AddItem(std::move(New));
    EXPECT_FALSE(Store.Queries(Index)->Save()); // nobody supplies: no file
    EXPECT_FALSE(QFile::exists(Dir + "new.qry"));

    Link.Supply = QStringList{"[Main]", "QueryName=New"};
    EXPECT_TRUE(Store.Queries(Index)->Save());
    EXPECT_EQ(LoadTextFile(Dir + "new.qry"), QString("[Main]\r\nQueryName=New\r\n"));

    QDir(Dir).removeRecursively();
    EXPECT_THROW(Store.Queries(Index)->Save(), Exception); // the folder is gone
}

TEST_F(TFileBaseTest, ChangingFolderWhileOpenReadsItAnew) {
    Write("a.qry", "[Main]\r\nQueryName=A\r\n");
    ASSERT_TRUE(QDir(Dir).mkdir("other"));
    Write("other/b.qry", "[Main]\r\nQueryName=B\r\n");
    Write("other/c.qry", "[Main]\r\nQueryName=C\r\n");
    OpenIn(Temp.path());
    Log.clear();
    Store.SetWorkDir(Dir + "other");
    EXPECT_EQ(Names(), (QStringList{"B", "C"}));
    EXPECT_EQ(Store.ItemIndex(), 0);
    EXPECT_EQ(Log, (QStringList{"L:list(Cleared,-1)", "L:list(Loaded,-1)", "L:index(0)"}));
    EXPECT_EQ(Store.CurrentQuery()->FilePath(), Dir + "other/b.qry");
}

TEST_F(TFileBaseTest, HostileFileNamesTouchNothing) {
    ASSERT_TRUE(QDir(Dir).mkdir("inner"));
    Write("victim.qry", "keep");
    Write("inner/a\\b.qry", "[Main]\r\nQueryName=Backslash\r\n");
    Write("inner/ok.qry", "[Main]\r\nQueryName=Ok\r\n");
    OpenIn(Dir + "inner");
    EXPECT_EQ(Names(), QStringList{"Ok"});
    Link.Supply = QStringList{"overwritten"};
    for (const QString &Name : {QString("../victim.qry"), QString(".."), QString("."), QString(),
                                QString("a/b.qry"), QString("a\\b.qry"), QString("x\n.qry")}) {
        ExpectRefused(Name, [&](const EYQueryBaseError &E) {
            EXPECT_EQ(E.ErrorCode(), 0);
            EXPECT_TRUE(E.Message().contains(Name)) << E.Message().toStdString();
        });
        // Deleting such an item deletes no file: the item goes all the same.
        auto Hostile = Store.NewQuery();
        static_cast<TYQueryFileItem *>(Hostile.get())->SetFileName(Name);
        const int Index = Store.AddItem(std::move(Hostile));
        EXPECT_NO_THROW(Store.DeleteQuery(Index)) << Name.toStdString();
        EXPECT_EQ(Store.Count(), 1) << Name.toStdString();
    }
    EXPECT_EQ(LoadTextFile(Dir + "victim.qry"), QString("keep"));
    EXPECT_TRUE(QFile::exists(Dir + "inner/ok.qry"));
    EXPECT_EQ(Store.Count(), 1);

    TYQueryFileItem Loose;
    Loose.SetFileName("ok.qry");
    try {
        Loose.FilePath();
        ADD_FAILURE() << "no error without a store";
    } catch (const EYQueryBaseError &E) {
        EXPECT_EQ(E.ErrorCode(), 1);
    }
}

// A symbolic link may lead outside the folder and a FIFO blocks whoever opens it: neither is
// listed, read, written or deleted, whatever name an item gives.
TEST_F(TFileBaseTest, LinksAndSpecialFilesAreNeverTouched) {
    QTemporaryDir Outside;
    const QString Victim = Outside.filePath("victim.qry");
    ASSERT_TRUE(QFile::link(Outside.filePath("missing.qry"), Dir + "dangling.qry"));
    ASSERT_TRUE(QDir(Dir).mkdir("folder"));
    ASSERT_TRUE(QFile::link(Dir + "folder", Dir + "folderlink.qry"));
    {
        QFile File(Victim);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write("[Main]\r\nQueryName=Outside\r\n");
    }
    ASSERT_TRUE(QFile::link(Victim, Dir + "link.qry"));
    ASSERT_EQ(mkfifo(QFile::encodeName(Dir + "pipe.qry").constData(), 0600), 0);
    Write("ok.qry", "[Main]\r\nQueryName=Ok\r\n");
    OpenIn(Temp.path()); // a listed FIFO would block here
    EXPECT_EQ(Names(), QStringList{"Ok"});

    Link.Supply = QStringList{"overwritten"};
    for (const QString Name : {"link.qry", "pipe.qry", "dangling.qry", "folderlink.qry"}) {
        ExpectRefused(Name, [&](const EYQueryBaseError &E) {
            EXPECT_EQ(E.Message(), "Query file \"" + Name + "\" is not a regular file");
        });
        Store.DeleteQuery(0);
        Store.AddItem(Store.NewQuery());
    }
    EXPECT_EQ(LoadTextFile(Victim), QString("[Main]\r\nQueryName=Outside\r\n"));
    for (const char *Name : {"link.qry", "pipe.qry", "dangling.qry", "folderlink.qry"})
        EXPECT_TRUE(QFileInfo(Dir + Name).isSymLink() || QFileInfo(Dir + Name).exists()) << Name;

    // Whoever reads a FIFO as a text file gets an error instead of waiting for a writer.
    ExpectMessage<Exception>([&] { LoadTextFile(Dir + "pipe.qry"); },
                             "Cannot open file \"" + Dir + "pipe.qry\". It is not a regular file.");
}

// Runs Check in a child process as an unprivileged user when the tests run as root, who reads
// any file; the result is the child's answer.
bool RunUnprivileged(const std::function<bool()> &Check) {
    if (geteuid() != 0)
        return Check();
    const pid_t Child = fork();
    if (Child == 0) {
        const bool Dropped = setgid(65534) == 0 && setuid(65534) == 0;
        _exit(Dropped && Check() ? 0 : 1);
    }
    int Status = 0;
    return Child > 0 && waitpid(Child, &Status, 0) == Child && WIFEXITED(Status) &&
           WEXITSTATUS(Status) == 0;
}

TEST_F(TFileBaseTest, UnreadableFileIsListedButDoesNotLoad) {
    Write("a.qry", "[Main]\r\nQueryName=A\r\n");
    Write("b.qry", "[Main]\r\nQueryName=B\r\n");
    Write("c.qry", "[Main]\r\nQueryName=C\r\n");
    ASSERT_TRUE(QFile::setPermissions(Dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                               QFile::ReadOther | QFile::ExeOther));
    ASSERT_TRUE(QFile::setPermissions(Dir + "b.qry", {}));
    const bool Passed = RunUnprivileged([this] {
        OpenIn(Temp.path());
        bool Raised = false;
        QStringList Content;
        try {
            Item(1)->LoadContent(Content);
        } catch (const Exception &E) {
            Raised = E.Message().contains(Dir + "b.qry");
        }
        Log.clear();
        Store.AddItem(Store.NewQuery()); // told: the updating flag is off again
        return Names() == QStringList{"A", "b", "C", ""} && Raised &&
               Log.contains("L:list(Added,3)");
    });
    EXPECT_TRUE(Passed);
}

} // namespace

// A folder store with a query panel, a combo box and a list box attached, as an application
// wires them; the files are compared after each step.
class TStoreViewsTest : public TWindowTest {
protected:
    void SetUp() override {
        TWindowTest::SetUp();
        ASSERT_TRUE(Temp.isValid());
        Dir = Temp.path() + "/";
        Panel = new TYQueryPanel(Window.get());
        Panel->SetDbStruct(&M.Model);
        Panel->SetActive(true);
        Combo = new TYQueryCombo(Window.get());
        List = new TYQueryList(Window.get());
        Write("alpha.qry", "Alpha", "A");
        Write("beta.qry", "Beta", "B");
        Store.SetWorkDir(Dir);
        Store.Open();
        Panel->SetQueryBase(&Store);
        Combo->SetQueryBase(&Store);
        List->SetQueryBase(&Store);
    }
    // A stored query named Name with one condition Name Equal Value.
    void Write(const QString &File, const QString &Name, const QString &Value) {
        SaveTextLines(Dir + File, Stored(Name, Value));
    }
    QStringList Stored(const QString &Name, const QString &Value) {
        TQueryPanelCore Source;
        Source.SetDbStruct(&M.Model);
        Source.SetActive(true);
        Source.SetQueryName(Name);
        Source.AddSimpleCond(Source.Root(), M.Name, M.Equal, Value, QString());
        QStringList Lines;
        Source.SaveToStrings(Lines);
        return Lines;
    }
    QStringList File(const QString &Name) const { return LoadTextLines(Dir + Name); }
    // The store's names, the controls' items, the current query in each, and the panel.
    void ExpectAgreeing(const QStringList &Names, int Current, const char *Step) {
        QStringList InStore, InCombo, InList;
        for (int I = 0; I < Store.Count(); ++I)
            InStore << Store.Queries(I)->QueryName();
        for (int I = 0; I < Combo->count(); ++I)
            InCombo << Combo->itemText(I);
        for (int I = 0; I < List->count(); ++I)
            InList << List->item(I)->text();
        EXPECT_EQ(InStore, Names) << Step;
        EXPECT_EQ(InCombo, Names) << Step;
        EXPECT_EQ(InList, Names) << Step;
        EXPECT_EQ(Store.ItemIndex(), Current) << Step;
        EXPECT_EQ(Combo->currentIndex(), Current) << Step;
        EXPECT_EQ(List->currentRow(), Current) << Step;
        EXPECT_EQ(Panel->QueryName(), Names.value(Current)) << Step;
    }
    QString Rows() const { return DescribeRows(Panel->Root(), M.Model); }

    QTemporaryDir Temp;
    QString Dir;
    TQueryModel M;
    TYQueryFileBase Store;
    TYQueryPanel *Panel = nullptr;
    TYQueryCombo *Combo = nullptr;
    TYQueryList *List = nullptr;
};

TEST_F(TStoreViewsTest, SavingOneQueryNeverWritesAnotherIntoIt) {
    ExpectAgreeing({"Alpha", "Beta"}, 0, "opened");
    const QStringList Beta = File("beta.qry");

    // Beta renamed and saved while Alpha is shown: only Beta's name changes in its file.
    Store.Queries(1)->SetQueryName("Gamma");
    EXPECT_TRUE(Store.Queries(1)->Save());
    QStringList Renamed = Beta;
    Renamed.replace(Renamed.indexOf("QueryName=Beta"), "QueryName=Gamma");
    EXPECT_EQ(File("beta.qry"), Renamed);
    EXPECT_EQ(File("alpha.qry"), Stored("Alpha", "A"));
    EXPECT_EQ(Rows(), "all(Name Equal A)");
    ExpectAgreeing({"Alpha", "Gamma"}, 0, "renamed");

    // Loading Gamma makes it current; saving the current query then writes Gamma's file.
    EXPECT_TRUE(Store.Queries(1)->Load());
    ExpectAgreeing({"Alpha", "Gamma"}, 1, "loaded");
    EXPECT_EQ(Rows(), "all(Name Equal B)");
    EXPECT_TRUE(Store.CurrentQuery()->Save());
    EXPECT_EQ(File("alpha.qry"), Stored("Alpha", "A"));
    EXPECT_EQ(File("beta.qry"), Stored("Gamma", "B"));

    // A name set in the panel and saved reaches the item and both controls.
    Panel->SetQueryName("Delta");
    EXPECT_TRUE(Store.CurrentQuery()->Save());
    EXPECT_EQ(File("beta.qry"), Stored("Delta", "B"));
    ExpectAgreeing({"Alpha", "Delta"}, 1, "named in the panel");

    Store.Close();
    Store.Open();
    ExpectAgreeing({"Alpha", "Delta"}, 0, "reopened");
}

TEST_F(TStoreViewsTest, AFileWithoutANameIsListedByItsFileName) {
    SaveTextLines(Dir + "plain.v2.qry", Stored(QString(), "P"));
    Store.Close();
    Store.Open();
    ExpectAgreeing({"Alpha", "Beta", "plain.v2"}, 0, "listed");
    Store.SetItemIndex(2);
    ExpectAgreeing({"Alpha", "Beta", "plain.v2"}, 2, "chosen");
    EXPECT_TRUE(Store.CurrentQuery()->Save());
    EXPECT_EQ(File("plain.v2.qry"), Stored("plain.v2", "P")); // no folder stored as a name

    SaveTextLines(Dir + "plain.v2.qry", Stored(QString(), "P"));
    Store.SetItemIndex(0);
    EXPECT_TRUE(Store.Queries(2)->Load());
    ExpectAgreeing({"Alpha", "Beta", "plain.v2"}, 2, "loaded");
}

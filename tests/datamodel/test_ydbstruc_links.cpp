/*
 * Tests link lines, the link lists of the model and of its tables, and the join path search of
 * TYCustomDBStructure, through the TModelTest fixture. Link lines are parsed by AddLinkByExpr and
 * written back by SaveLinksToStrings. Every link is listed in the model and on each of its tables,
 * so deleting, adding or moving it must keep all of these lists in step. GetPath is compared with
 * ReferencePath, a plain level-by-level search, on fixed cases, on random graphs changed between
 * searches, and on a ring whose links keep growing. A dense graph checks that the search still
 * ends where the plain search would walk every chain.
 */
#include "datamodel/ydbstruc.h"

#include "modelfixture.h"

#include <QRandomGenerator>

#include <algorithm>
#include <memory>
#include <random>

using namespace zv;

namespace {

// SaveLinksToStrings appends to the list it gets, as LinkLinesWrittenKeepThePrefixes shows, so it
// is given an empty one here.
QStringList LinkLines(const TYCustomDBStructure &Model) {
    QStringList Lines;
    Model.SaveLinksToStrings(Lines);
    return Lines;
}

// The join path search that keeps every partial chain, level by level: the behaviour the
// model's search must give, on graphs small enough for it.
std::vector<TDSTable *> ReferencePath(TDSTable *A, TDSTable *B) {
    using TChain = std::vector<TDSTable *>;
    // Current holds every chain of the current length. Chains are extended in order and each by
    // its last table's links in link order, so the first hit decides between chains of equal
    // length.
    std::vector<TChain> Current{{A}};
    while (!Current.empty()) {
        std::vector<TChain> Next;
        for (const TChain &P : Current) {
            TDSTable *E = P.back();
            for (int i = 0; i < E->LinkCount(); ++i) {
                const TDSLink *Link = E->Links(i);
                // A self link has both ends on E, so O is E itself. A self link appears twice in
                // E's list, once per end.
                TDSTable *O = Link->Table1() == E ? Link->Table2() : Link->Table1();
                // The target is checked before the repeat test, so a search from a table to itself
                // can end on its start: A, A by a self link, or A, B, A through a neighbour.
                if (O == B) {
                    TChain Found = P;
                    Found.push_back(B);
                    return Found;
                }
                // No chain visits a table twice, so the search ends once no chain can grow, and
                // then nothing is returned.
                if (std::find(P.begin(), P.end(), O) == P.end()) {
                    Next.push_back(P);
                    Next.back().push_back(O);
                }
            }
        }
        Current = std::move(Next);
    }
    return {};
}

// A null path gives an empty list, which equals ReferencePath's result when no chain exists.
std::vector<TDSTable *> PathTables(const TDSPath *Path) {
    std::vector<TDSTable *> Tables;
    for (int i = 0; Path && i < Path->TableCount(); ++i)
        Tables.push_back(Path->Tables(i));
    return Tables;
}

} // namespace

// ---- link lines ----

TEST_F(TModelTest, LinkLinesRead) {
    // Link lines are "Table1-Table2:" followed by comma-separated pairs. Table names match in any
    // letter case ("a-b" goes to A and B), and fields are stored with a "fld:" prefix.
    for (const char *Name : {"Orders", "Customers", "A", "B", "T1", "T2"})
        AddTable(Name);
    const struct {
        const char *Line;
        const char *Tables; // "" when nothing is added
        QStringList Fields1;
        QStringList Operators;
        QStringList Fields2;
        bool QuoteFields;
    } Cases[] = {
        {"Orders-Customers:CustomerID=CustomerID",
         "Orders-Customers",
         {"fld:CustomerID"},
         {"="},
         {"fld:CustomerID"},
         false},
        {"a-b:x<>y,p>=q", "A-B", {"fld:x", "fld:p"}, {"<>", ">="}, {"fld:y", "fld:q"}, false},
        {"A-B:x!=y,p<q,r>s,t<=u",
         "A-B",
         {"fld:x", "fld:p", "fld:r", "fld:t"},
         {"!=", "<", ">", "<="},
         {"fld:y", "fld:q", "fld:s", "fld:u"},
         false},
        {"A-B:a=b<c", "A-B", {"fld:a"}, {"="}, {"fld:b<c"}, true},
        {"A-B:T.x=y", "A-B", {"fld:T.x"}, {"="}, {"fld:y"}, true},
        {"A-B:\"my col=y\"", "A-B", {"fld:my col"}, {"="}, {"fld:y"}, true},
        {"A-B:`id`=id_2", "A-B", {"fld:`id`"}, {"="}, {"fld:id_2"}, false},
        {"A-B:a = b", "A-B", {}, {}, {}, false},
        {"A-B:nothing,x=y", "A-B", {"fld:x"}, {"="}, {"fld:y"}, false},
        {"A-B", "A-B", {}, {}, {}, false},
        {"A-Nowhere:x=y", "", {}, {}, {}, false},
        {"A:x=y", "", {}, {}, {}, false},
    };
    // A line naming an unknown table, or only one table, adds nothing and reports no change. Any
    // other line adds exactly one inner link and one change, even when none of its pairs can be
    // read ("a = b" with spaces, "A-B" with no pairs). A part without an operator ("nothing") is
    // skipped. Only the first operator of a pair splits it, so "a=b<c" gives b<c on the right.
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Line);
        const int Before = Model.LinkCount();
        ResetCounters();
        Model.AddLinkByExpr(Case.Line);
        if (QString(Case.Tables).isEmpty()) {
            EXPECT_EQ(Model.LinkCount(), Before);
            EXPECT_EQ(Changes, 0);
            continue;
        }
        ASSERT_EQ(Model.LinkCount(), Before + 1);
        const TDSLink *Link = Model.Links(Before);
        EXPECT_EQ(Link->Table1()->TableName() + "-" + Link->Table2()->TableName(), Case.Tables);
        EXPECT_EQ(Link->Fields1(), Case.Fields1);
        EXPECT_EQ(Link->Operators(), Case.Operators);
        EXPECT_EQ(Link->Fields2(), Case.Fields2);
        EXPECT_EQ(Link->QuoteFields(), Case.QuoteFields);
        EXPECT_EQ(Link->LinkType(), ltInner);
        EXPECT_EQ(Changes, 1);
    }
}

TEST_F(TModelTest, LinkLinesWrittenKeepThePrefixes) {
    AddTable("T1");
    AddTable("T2");
    // Written lines carry the "fld:" prefixes, and a link without pairs still ends with ":".
    Model.LoadLinksFromStrings({"T1-T2:a=b,c<>d", "T2-T1:"});
    EXPECT_EQ(LinkLines(Model), QStringList({"T1-T2:fld:a=fld:b,fld:c<>fld:d", "T2-T1:"}));
    QStringList Kept{"kept"};
    Model.SaveLinksToStrings(Kept);
    // "kept" plus the two link lines: saving appends.
    EXPECT_EQ(Kept.size(), 3);
}

TEST_F(TModelTest, LinkDisplayNameQuotesAsCommaText) {
    TDSLink *Link = AddLink(AddTable("Orders"), AddTable("Order Details"));
    // Fields2 is shorter than Fields1 here, yet Operators follows Fields1 with one "=" per field.
    Link->SetFields1({"fld:ID", "fld:Ship Name"});
    Link->SetFields2({"val:1"});
    EXPECT_EQ(Link->Operators(), QStringList({"=", "="}));
    // In the display name, a field holding a space is quoted as comma text, and the space in
    // "Order Details" becomes "_".
    EXPECT_EQ(Link->DisplayName(), "Orders.fld:ID,\"fld:Ship Name\"->Order_Details.val:1");
    bool Left = false;
    EXPECT_TRUE(Link->ContainsTableEx(Link->Table2(), Left));
    EXPECT_FALSE(Left);
    // ContainsTableEx sets Left only for Table1.
    EXPECT_TRUE(Link->ContainsTableEx(Link->Table1(), Left));
    EXPECT_TRUE(Left);
    EXPECT_EQ(Link->DBStruct(), &Model);
}

// ---- links of the model and of tables ----

TEST_F(TModelTest, LinksAreListedThreeTimes) {
    TDSTable *A = AddTable("A");
    TDSTable *B = AddTable("B");
    ResetCounters();
    TDSLink *AB = AddLink(A, B);
    TDSLink *AA = AddLink(A, A);
    EXPECT_EQ(Changes, 2);
    // A self link is listed once for each end on its table, so A lists AB and AA twice.
    EXPECT_EQ(A->LinkCount(), 3); // AB, and AA twice
    EXPECT_EQ(B->LinkCount(), 1);
    EXPECT_EQ(A->LinkByTable(B), AB);
    EXPECT_EQ(A->LinkByTableAlias("B"), AB);
    // Lookup by alias on a table is case-sensitive, and FindLink fails for "a" too, while it
    // accepts the tables in either order.
    EXPECT_EQ(A->LinkByTableAlias("b"), nullptr);
    EXPECT_EQ(B->LinkByTable(A), AB);
    EXPECT_EQ(Model.FindLink("B", "A"), AB);
    EXPECT_EQ(Model.FindLink("a", "B"), nullptr);
    EXPECT_EQ(AB->Operators(), QStringList());

    ResetCounters();
    Model.DelLink(1);
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(Removed, std::vector<TObject *>({AA}));
    EXPECT_EQ(A->LinkCount(), 1);

    ResetCounters();
    // Deleting through a table removes the link from the model and from both tables. It reports
    // the removal, but unlike Model.DelLink no change.
    B->DelLink(0);
    EXPECT_EQ(Changes, 0);
    EXPECT_EQ(Removed, std::vector<TObject *>({AB}));
    EXPECT_EQ(Model.LinkCount(), 0);
    EXPECT_EQ(A->LinkCount(), 0);
}

TEST_F(TModelTest, IndexErrorsCarryTheirCodes) {
    TDSTable *A = AddTable("A");
    // Error codes seen here: 2 for a bad link index, 4 for an unknown table name and 1 for a bad
    // path table index. A path with no tables has no start or end.
    ExpectModelError([&] { Model.Links(0); }, 2, "Invalid link index 0");
    ExpectModelError([&] { A->Links(-1); }, 2, "Invalid link index -1");
    ExpectModelError([&] { Model.DelLink(3); }, 2, "Invalid link index 3");
    ExpectModelError([&] { Model.GetPath("A", "Nope"); }, 4, "No such table Nope");
    ExpectModelError([&] { Model.GetPath("Nope", "A"); }, 4, "No such table Nope");
    TDSPath Path(&Model);
    ExpectModelError([&] { Path.Tables(0); }, 1, "Invalid table index 0");
    EXPECT_EQ(Path.StartPoint(), nullptr);
    EXPECT_EQ(Path.EndPoint(), nullptr);
}

TEST_F(TModelTest, AddLinkByRefTakesOwnTablesOnly) {
    TDSTable *A = AddTable("A");
    TYDBStructure Other;
    TDSTable *Foreign = Other.Tables()->Items(Other.AddTable("F", "F"));
    TDSTable Loose(&Model);
    const struct {
        const char *Case;
        TDSTable *Table1;
        TDSTable *Table2;
    } Cases[] = {
        {"no second table", A, nullptr},
        {"no first table", nullptr, A},
        {"table of another model", A, Foreign},
        {"table not in the model", &Loose, A},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Case);
        TDSLink Link;
        Link.SetTable1(Case.Table1);
        Link.SetTable2(Case.Table2);
        ResetCounters();
        // Each rejection happens before anything is listed: no link in the model or on A, and no
        // change.
        ExpectModelError([&] { Model.AddLinkByRef(&Link); }, 0,
                         "The table does not belong to this data model");
        EXPECT_EQ(Model.LinkCount(), 0);
        EXPECT_EQ(A->LinkCount(), 0);
        EXPECT_EQ(Changes, 0);
    }
    TDSLink *Added = AddLink(A, A);
    // A link already added can be neither added again nor moved to a foreign table.
    ExpectModelError([&] { Model.AddLinkByRef(Added); }, 0,
                     "The object already belongs to a data model");
    ExpectModelError([&] { Added->SetTable2(Foreign); }, 0,
                     "The table does not belong to this data model");
}

TEST_F(TModelTest, ChangingATableMovesTheLink) {
    TDSTable *A = AddTable("A");
    TDSTable *B = AddTable("B");
    TDSTable *C = AddTable("C");
    TDSLink *Link = AddLink(A, B);
    // Moving the second end takes the link off B's list and puts it on C's, and the path search
    // sees the new end at once.
    Link->SetTable2(C);
    EXPECT_EQ(B->LinkCount(), 0);
    EXPECT_EQ(C->LinkCount(), 1);
    EXPECT_EQ(PathNames(Model.GetPath("A", "C")), QStringList({"A", "C"}));
}

TEST(DSLink, FreesWithoutTables) {
    auto Link = std::make_unique<TDSLink>();
    Link->SetFields1({"fld:a"});
    Link.reset();

    TYDBStructure Model;
    TDSTable Table(&Model);
    auto *Loose = new TDSLink;
    Loose->SetTable1(&Table);
    // Deleting a link takes it off the list of its Table1 as well; a link with no tables can be
    // freed as is.
    Table.AddLinkRef(Loose);
    delete Loose;
    EXPECT_EQ(Table.LinkCount(), 0);
}

// ---- join paths ----

TEST_F(TModelTest, PathsFollowLinkOrder) {
    const struct {
        const char *Case;
        QStringList Links; // "XY": a link from X to Y
        const char *From;
        const char *To;
        QStringList Expected;
    } Cases[] = {
        {"first chain found", {"AB", "BC", "AD", "DC"}, "A", "C", {"A", "B", "C"}},
        {"other link order", {"AD", "DC", "AB", "BC"}, "A", "C", {"A", "D", "C"}},
        {"backwards", {"AB", "BC"}, "C", "A", {"C", "B", "A"}},
        {"no link to the target", {"AB"}, "A", "C", {"nil"}},
        {"to itself through a neighbour", {"AB", "AC"}, "A", "A", {"A", "B", "A"}},
        {"to itself by a self link", {"AB", "AA"}, "a", "A", {"A", "A"}},
        {"fewest tables win", {"AB", "BC", "CD", "AD"}, "A", "D", {"A", "D"}},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Case);
        Model.ClearStructure();
        for (const char *Name : {"A", "B", "C", "D"})
            AddTable(Name);
        // "XY" links the table named by the first letter to the one named by the rest.
        for (const QString &L : Case.Links)
            AddLink(Model.TableByName(0, L.left(1)), Model.TableByName(0, L.mid(1)));
        // Among chains of equal length the link order decides ("first chain found", "other link
        // order"), but a shorter chain always wins. GetPath finds "a" in any letter case, and a
        // missing path is shown as "nil".
        EXPECT_EQ(PathNames(Model.GetPath(Case.From, Case.To)), Case.Expected);
    }
}

// A table listed in a second model takes a place in that model's index too; neither search
// may use the other model's place for it.
TEST_F(TModelTest, TableListedInTwoModelsKeepsEachPath) {
    std::vector<TDSTable *> Tables;
    for (int i = 0; i < 5; ++i)
        Tables.push_back(AddTable(QStringLiteral("T%1").arg(i)));
    AddLink(Tables[3], Tables[4]);
    EXPECT_EQ(PathNames(Model.GetPath("T3", "T4")), QStringList({"T3", "T4"}));

    TYDBStructure Other(nullptr);
    Other.AddTable("X", "X");
    Other.Tables()->Add(Tables[4]);
    // X and T4 share no link in Other, so no path. Model must still find its own T3-T4 link
    // afterwards.
    EXPECT_EQ(Other.GetPath("T4", "X"), nullptr);
    EXPECT_EQ(PathNames(Model.GetPath("T4", "T3")), QStringList({"T4", "T3"}));
    // Takes T4 out of Other's list again, at index 1, where Add put it after X.
    Other.Tables()->Delete(1);
}

TEST_F(TModelTest, FailedSearchKeepsTheLastPath) {
    TDSTable *A = AddTable("A");
    TDSTable *B = AddTable("B");
    AddTable("C");
    AddLink(A, B);
    TDSPath *Path = Model.GetPath("A", "B");
    // A failed search returns null, but the path returned earlier still holds A, B.
    EXPECT_EQ(Model.GetPath("A", "C"), nullptr);
    EXPECT_EQ(PathNames(Path), QStringList({"A", "B"}));
    EXPECT_EQ(Path->DBStruct(), &Model);
    TDSPath Copy(nullptr);
    // Assign copies the tables and the owning model, so the copy has A as start and B as end.
    Copy.Assign(*Path);
    EXPECT_EQ(PathNames(&Copy), QStringList({"A", "B"}));
    EXPECT_EQ(Copy.DBStruct(), &Model);
    EXPECT_EQ(Copy.StartPoint(), A);
    EXPECT_EQ(Copy.EndPoint(), B);
}

TEST_F(TModelTest, PathsMatchTheLevelByLevelSearch) {
    // A fixed seed makes every run build the same 1000 graphs.
    std::mt19937 Random(20240613);
    const auto Pick = [&Random](int Count) {
        // Uniform in 0 to Count - 1, so Count must be at least 1; the link cases check LinkCount
        // before picking.
        return std::uniform_int_distribution(0, Count - 1)(Random);
    };
    const auto ExpectSamePaths = [&](int Graph) {
        for (TDSTable *From : *Model.Tables())
            for (TDSTable *To : *Model.Tables()) {
                SCOPED_TRACE(testing::Message()
                             << "graph " << Graph << " " << From->TableName().toStdString() << "->"
                             << To->TableName().toStdString());
                EXPECT_EQ(PathTables(Model.GetPath(From->TableAlias(), To->TableAlias())),
                          ReferencePath(From, To));
            }
    };
    for (int Graph = 0; Graph < 1000; ++Graph) {
        Model.ClearStructure();
        // 1 to 8 tables named A to H, and 0 to 14 links.
        const int TableCount = 1 + Pick(8);
        const int LinkCount = Pick(15);
        for (int i = 0; i < TableCount; ++i)
            AddTable(QString(QChar(u'A' + i)));
        const auto RandomTable = [&] { return Model.Tables()->Items(Pick(Model.TableCount())); };
        for (int i = 0; i < LinkCount; ++i)
            AddLink(RandomTable(), RandomTable()); // self and parallel links too
        ExpectSamePaths(Graph);
        // The search follows every later change of the links.
        for (int Change = 0; Change < 3; ++Change) {
            switch (Pick(4)) {
            case 0:
                AddLink(RandomTable(), RandomTable());
                break;
            case 1:
                if (Model.LinkCount() > 0)
                    Model.DelLink(Pick(Model.LinkCount()));
                break;
            case 2:
                if (Model.LinkCount() > 0)
                    Model.Links(Pick(Model.LinkCount()))->SetTable2(RandomTable());
                break;
            // Deleting a table only when more than one remains, then adding N0, N1 or N2, keeps
            // the model from ever being empty.
            default:
                if (Model.TableCount() > 1)
                    Model.DelTable(Pick(Model.TableCount()));
                AddTable(QStringLiteral("N%1").arg(Change));
            }
            ExpectSamePaths(Graph);
        }
    }
}

// Links added between searches make tables outgrow the room the search keeps for their links,
// again and again, until its store is laid out anew; every search follows them.
TEST_F(TModelTest, PathsFollowLinksAddedBetweenSearches) {
    std::vector<TDSTable *> Ring;
    for (int i = 0; i < 6; ++i)
        Ring.push_back(AddTable(QStringLiteral("T%1").arg(i)));
    // Round r links T(r mod 6) to T(r+1 mod 6), so after 18 rounds each ring link exists three
    // times over. All 36 pairs are checked after every round.
    for (int Round = 0; Round < 18; ++Round) {
        AddLink(Ring[Round % 6], Ring[(Round + 1) % 6]);
        for (TDSTable *From : Ring)
            for (TDSTable *To : Ring) {
                SCOPED_TRACE(testing::Message()
                             << "round " << Round << " " << From->TableName().toStdString() << "->"
                             << To->TableName().toStdString());
                EXPECT_EQ(PathTables(Model.GetPath(From->TableAlias(), To->TableAlias())),
                          ReferencePath(From, To));
            }
    }
}

TEST_F(TModelTest, DenseModelFinishes) {
    // Every pair of 16 tables linked, and a 17th table linked to none: the level-by-level
    // search would walk every simple chain of the 16.
    std::vector<TDSTable *> Tables;
    for (int i = 0; i < 17; ++i)
        Tables.push_back(AddTable(QStringLiteral("T%1").arg(i)));
    // The loops add 120 links, one for each of the 16 × 15 / 2 pairs among T0 to T15. T16 gets
    // none, so searching for it must fail.
    for (int i = 0; i < 16; ++i)
        for (int j = i + 1; j < 16; ++j)
            AddLink(Tables[i], Tables[j]);
    EXPECT_EQ(Model.GetPath("T0", "T16"), nullptr);
    EXPECT_EQ(PathNames(Model.GetPath("T3", "T15")), QStringList({"T3", "T15"}));
    // Index 15 is T15; with it and its links gone, T3 and T14 are still linked directly.
    Model.DelTable(15);
    EXPECT_EQ(PathNames(Model.GetPath("T3", "T14")), QStringList({"T3", "T14"}));
}

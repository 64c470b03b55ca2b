#include "adapterfixture.h"

#include "datamodel/ydbstruc.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>

#include <string>
#include <tuple>

using namespace zv;

namespace {

std::unique_ptr<TCatalogueEngine> MakeEngine(const std::string &Driver) {
    if (Driver == "QSQLITE")
        return std::make_unique<TSqliteCatalogue>();
    if (Driver == "QPSQL")
        return std::make_unique<TPgCatalogue>();
    ADD_FAILURE() << "no engine " << Driver;
    return nullptr;
}

// Both adapters on every engine: (driver, adapter kind).
class Adapters : public ::testing::TestWithParam<std::tuple<std::string, TAdapterKind>> {
protected:
    void SetUp() override {
        Engine = MakeEngine(std::get<0>(GetParam()));
        ASSERT_TRUE(Engine);
        Setup = std::make_unique<TAdapterSetup>(std::get<1>(GetParam()), *Engine);
    }
    void TearDown() override {
        if (Setup) {
            // Every table is still there, the rows of t too.
            QStringList Tables;
            Setup->Info().GetTableNames(Tables);
            EXPECT_EQ(Tables, CatalogueTableNames());
            EXPECT_EQ(Setup->RowsOf(QStringLiteral("t")), 3);
        }
        Setup.reset();
    }
    bool IsBDE() const { return std::get<1>(GetParam()) == akBDE; }
    TYDBInfo &Info() { return Setup->Info(); }

    TAdapterUI UI;
    TServicesGuard Services{&UI};
    std::unique_ptr<TCatalogueEngine> Engine;
    std::unique_ptr<TAdapterSetup> Setup;
};

TEST_P(Adapters, DatabaseNamesAreTheAliasesOrNone) {
    Session().AddAlias(QStringLiteral("second"), QStringLiteral("QSQLITE"), {});
    QStringList Names{QStringLiteral("stale")};
    Info().GetDatabaseNames(Names);
    Session().DeleteAlias(QStringLiteral("second"));
    // The BDE adapter adds to the list, as the base's requests do; dbExpress clears it.
    const QStringList Expected =
        IsBDE()
            ? QStringList{QStringLiteral("stale"), TAdapterSetup::Alias(), QStringLiteral("second")}
            : QStringList{};
    EXPECT_EQ(Names, Expected);
}

TEST_P(Adapters, TablesAreListedWithoutSystemTables) {
    QStringList Tables{QStringLiteral("kept")};
    Info().GetTableNames(Tables);
    EXPECT_EQ(Tables, QStringList{QStringLiteral("kept")} + CatalogueTableNames());
}

TEST_P(Adapters, FieldsComeWithTypesAndSizesInOrder) {
    const TDBFieldList &Fields = Info().GetFieldList(QStringLiteral("types"));
    ASSERT_EQ(Fields.Count(), static_cast<int>(CatalogueTypes().size()));
    for (int i = 0; i < Fields.Count(); ++i) {
        const TExpectedField &Expected = CatalogueTypes()[i];
        // The BDE adapter reports an unknown type as a string.
        const TFieldType Type =
            IsBDE() && Expected.DataType == ftUnknown ? ftString : Expected.DataType;
        EXPECT_EQ(Fields.GetItem(i)->FieldName, QString::fromUtf8(Expected.Name));
        EXPECT_EQ(Fields.GetItem(i)->FieldType, Type) << Expected.Name;
        EXPECT_EQ(Fields.GetItem(i)->FieldSize, Expected.Size) << Expected.Name;
    }
}

TEST_P(Adapters, AwkwardNamesReachTheirTables) {
    QStringList Fields;
    Info().GetFieldNamesByTable(QStringLiteral("x\"; DROP TABLE t; --"), Fields);
    EXPECT_EQ(Fields, QStringList{QStringLiteral("z")});
    Info().GetFieldNamesByTable(QStringLiteral("with blank"), Fields);
    EXPECT_EQ(Fields, QStringList{QStringLiteral("first name")});
    Info().GetFieldNamesByTable(QStringLiteral("Größe"), Fields);
    EXPECT_EQ(Fields, QStringList{QStringLiteral("Maß")});
    Info().GetFieldNamesByTable(QStringLiteral("quote\"d"), Fields);
    EXPECT_EQ(Fields, QStringList{QStringLiteral("q")});
}

TEST_P(Adapters, OnlyTheBDEAdapterRetriesWithDbf) {
    QStringList Fields;
    if (IsBDE()) {
        Info().GetFieldNamesByTable(QStringLiteral("orders"), Fields);
        EXPECT_EQ(Fields, (QStringList{QStringLiteral("no"), QStringLiteral("total")}));
    } else {
        EXPECT_THROW(Info().GetFieldNamesByTable(QStringLiteral("orders"), Fields), EDatabaseError);
    }
}

TEST_P(Adapters, MissingTableRaises) {
    QStringList Fields;
    EXPECT_THROW(Info().GetFieldNamesByTable(QStringLiteral("nope"), Fields), EDatabaseError);
    EXPECT_THROW(Info().GetFieldNamesByTable(QStringLiteral("a"), Fields), EDatabaseError);
}

TEST_P(Adapters, ValueListsTakeTwoColumnsAndSwallowFailures) {
    struct TCase {
        const char *SQL;
        QStringList Values, Captions;
    };
    const TCase Cases[] = {
        {"SELECT id, name FROM t ORDER BY id", {"1", "2", "3"}, {"one", "two", "three"}},
        {"SELECT id FROM t", {}, {}},
        {"SELECT nonsense FROM", {}, {}},
        {"SELECT id, name, id FROM t WHERE id = 2", {"2"}, {"two"}},
    };
    for (const TCase &Case : Cases) {
        QStringList Values{QStringLiteral("stale")}, Captions{QStringLiteral("stale")};
        Info().RunQuery(QString::fromUtf8(Case.SQL), Values, Captions);
        EXPECT_EQ(Values, Case.Values) << Case.SQL;
        EXPECT_EQ(Captions, Case.Captions) << Case.SQL;
    }
    EXPECT_EQ(UI.WaitDepth, 0);
}

TEST_P(Adapters, FillModelWithLinksFromTheEvent) {
    Info().SetOnLinksRequest(
        [](TObject *, QStringList &Links) { Links << QStringLiteral("t-v_names:id=id"); });
    TYDBStructure Model;
    Model.SetDatabaseInfo(&Info());
    Model.RetriveDataModelInfo();
    EXPECT_EQ(Model.TableCount(), static_cast<int>(CatalogueTableNames().size()));
    EXPECT_EQ(Model.LinkCount(), 1);
    const TDSField *Total = Model.FieldByName(fnFullName, QStringLiteral("orders.dbf.total"));
    ASSERT_NE(Total, nullptr);
    EXPECT_EQ(Total->FieldType(), ftBCD);
    EXPECT_EQ(Total->FieldSize(), 2);
    EXPECT_NE(Model.FieldByName(fnFullName, QStringLiteral("with blank.first name")), nullptr);
    Model.SetDatabaseInfo(nullptr);
}

std::string CaseName(const ::testing::TestParamInfo<Adapters::ParamType> &Info) {
    return std::get<0>(Info.param) + (std::get<1>(Info.param) == akBDE ? "_BDE" : "_dbExpress");
}

INSTANTIATE_TEST_SUITE_P(Engines, Adapters,
                         ::testing::Combine(::testing::Values("QSQLITE", "QPSQL"),
                                            ::testing::Values(akBDE, akDbExpress)),
                         CaseName);

// SQLite reads rows one by one, so a query can fail at its third row.
TEST(AdaptersOnSQLite, ValueQueryFailingAtTheThirdRowKeepsTwo) {
    TAdapterUI UI;
    TServicesGuard Services(&UI);
    const TSqliteCatalogue Engine;
    for (TAdapterKind Kind : {akBDE, akDbExpress}) {
        TAdapterSetup Setup(Kind, Engine);
        QStringList Values, Captions;
        Setup.Info().RunQuery(QStringLiteral("SELECT id, CASE WHEN id = 3 THEN "
                                             "abs(-9223372036854775807 - 1) ELSE name END FROM t"),
                              Values, Captions);
        EXPECT_EQ(Values, (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
        EXPECT_EQ(Captions, (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    }
}

} // namespace

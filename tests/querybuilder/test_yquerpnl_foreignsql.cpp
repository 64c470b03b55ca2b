// SQL that other query builders' test suites hold, imported into a panel over the same tables
// and built again: on SQLite and on PostgreSQL the rebuilt statement selects the rows of the
// original, or the import or the build refuses it. Never other rows.
#include "common/sqlscript.h"
#include "offlinedbinfo.h"
#include "querybuilder/yquerpnl_core.h"
#include "shopdb.h"
#include "testutil.h"

#include <QRegularExpression>

#include <memory>
#include <vector>

using namespace zv;

namespace {

QString FixturePath(const char *Name) {
    return qEnvironmentVariable("ZV_TEST_FIXTURES") + QStringLiteral("/sql/builders/") +
           QString::fromLatin1(Name);
}

// The model of people.sql: tables people and orders, the default operators and two sub-query
// operators.
class TPeopleModel {
public:
    TPeopleModel() {
        Model.SetDatabaseInfo(&Info);
        SetEngineFormats(*Model.SQLFormats());
        for (const QString &Op : {QStringLiteral("InQuery"), QStringLiteral("NotInQuery")}) {
            const QString SQL = Op == QLatin1String("InQuery") ? QStringLiteral("@f in (@1)")
                                                               : QStringLiteral("NOT (@f in (@1))");
            Model.Operators(Model.AddOperator(Op, Op, SQL, QString(), {}))
                ->SetValueKind(vkSubQuery);
        }
        TDSTable *People = AddTable("people");
        for (const char *Name : {"id", "age", "f1", "f2", "f3"})
            AddField(People, Name, ftInteger);
        for (const char *Name : {"firstName", "lastName", "city"})
            AddField(People, Name, ftString);
        AddField(People, "score", ftFloat);
        AddField(People, "birthday", ftDate);
        TDSTable *Orders = AddTable("orders");
        for (const char *Name : {"id", "personId", "qty"})
            AddField(Orders, Name, ftInteger);
    }

    TDSTable *AddTable(const char *Name) {
        const QString N = QString::fromLatin1(Name);
        return Model.Tables()->Items(Model.AddTable(N, N));
    }
    void AddField(TDSTable *Table, const char *Name, TFieldType Type) {
        const QString N = QString::fromLatin1(Name);
        TDSField *F = Model.Fields()->Items(Model.AddField(yfkData, N, N, Table));
        F->SetFieldType(Type);
        F->AddAppliedOperators();
    }

    TOfflineDBInfo Info;
    TYDBStructure Model;
};

class TForeignSQLTest : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        Engines.push_back(std::make_unique<TSqliteEngine>());
        Engines.push_back(std::make_unique<TPgEngine>());
        for (auto &E : Engines)
            RunScript(E->Db(), ScriptStatements(FixturePath("people.sql")));
    }
    static void TearDownTestSuite() { Engines.clear(); }

    TForeignSQLTest() {
        Panel.SetDbStruct(&M.Model);
        Panel.SetMainTableName(QStringLiteral("people"));
        Panel.SetSQLOptions({});
        Panel.SetActive(true);
    }

    // Every parameter of the statement (a ":name" outside string literals) bound to one value.
    static QList<QPair<QString, QVariant>> Params(const QString &SQL) {
        static const QRegularExpression Literal(QStringLiteral("'(?:[^']|'')*'"));
        static const QRegularExpression Name(QStringLiteral(":[A-Za-z_][A-Za-z0-9_]*"));
        QList<QPair<QString, QVariant>> Result;
        const QString Bare = QString(SQL).remove(Literal);
        for (const auto &Match : Name.globalMatch(Bare))
            Result.append({Match.captured(), QStringLiteral("26")});
        return Result;
    }

    static std::vector<std::unique_ptr<TEngine>> Engines;
    TPeopleModel M;
    TQueryPanelCore Panel;
};

std::vector<std::unique_ptr<TEngine>> TForeignSQLTest::Engines;

TEST_F(TForeignSQLTest, RebuiltStatementsSelectTheSameRowsOrAreRefused) {
    const QStringList Statements = ScriptStatements(FixturePath("where.sql"));
    ASSERT_GT(Statements.size(), 50);
    int Same = 0;
    int Refused = 0;
    for (const QString &SQL : Statements) {
        std::vector<QStringList> Original;
        for (auto &E : Engines) {
            Original.push_back(E->Run({SQL}, Params(SQL)));
            ASSERT_NE(Original.back(), QStringList{"error"}) << SQL.toStdString();
        }
        QStringList Again;
        try {
            Panel.ParseSQL({SQL});
            Again = (Panel.BuildQuery(), Panel.QResult()->SQL());
        } catch (const Exception &) {
            ++Refused;
            continue;
        }
        for (size_t I = 0; I < Engines.size(); ++I)
            EXPECT_EQ(Engines[I]->Run(Again, Params(Again.join(u' '))), Original[I])
                << Engines[I]->Name() << "\n"
                << SQL.toStdString() << "\n--\n"
                << Again.join(u'\n').toStdString();
        ++Same;
    }
    // Most of them come back; the rest are columns, expressions and patterns no row holds.
    EXPECT_GT(Same, Refused);
}

} // namespace

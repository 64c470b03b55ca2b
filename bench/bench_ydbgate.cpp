// The tables, the fields of every table and the links of SQLite databases through the gate
// component and the shipped gate, against the same queries run through QtSql directly.
#include "benchdata.h"
#include "editorapp/YDBGate.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>

using namespace zv;

namespace {

// A database of Count tables, each with five columns and a key to the table before it.
const QString &Database(int Count) {
    // The static directory lives until the program exits, so the generated files stay available to
    // both benchmarks and are removed at exit.
    static QTemporaryDir Dir;
    static std::map<int, QString> Files;
    // The first lookup for a Count inserts an empty name, and an empty name means that database
    // has not been built yet.
    QString &File = Files[Count];
    if (!File.isEmpty())
        return File;
    File = Dir.filePath(QStringLiteral("db%1.sqlite").arg(Count));
    {
        // Db and Query live in the inner scope so both are destroyed before removeDatabase runs.
        // Removing a connection that is still referenced makes Qt warn.
        QSqlDatabase Db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("make"));
        Db.setDatabaseName(File);
        Db.open();
        QSqlQuery Query(Db);
        // A single transaction around all the CREATE statements commits once, not once per table.
        // Exec results are not checked here; a failed build shows up later in CheckCounts.
        Query.exec(QStringLiteral("BEGIN"));
        for (int i = 0; i < Count; ++i)
            Query.exec(QStringLiteral("CREATE TABLE T%1 (ID INTEGER PRIMARY KEY, NAME VARCHAR(40), "
                                      "PRICE NUMERIC(10,2), SINCE DATE, PREV_ID INTEGER "
                                      "REFERENCES T%2(ID))")
                           .arg(i)
                           .arg(i == 0 ? 0 : i - 1));
        Query.exec(QStringLiteral("COMMIT"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("make"));
    return File;
}

// Every one of the Count tables has five fields and one link.
void CheckCounts(benchmark::State &State, qsizetype Tables, std::size_t Fields, qsizetype Links) {
    const auto Count = static_cast<qsizetype>(State.range(0));
    // For Count 100 the expected totals are 100 tables, 500 fields and 100 links.
    if (Tables != Count || Fields != static_cast<std::size_t>(5 * Count) || Links != Count)
        State.SkipWithError("the tables, fields or links read are not those of the database");
}

void ThroughGate(benchmark::State &State) {
    const QString &File = Database(static_cast<int>(State.range(0)));
    QStringList Tables, Links;
    std::size_t Fields = 0;
    for (auto _ : State) {
        // The gate is built inside the loop, so each timed iteration includes loading the gate
        // library and connecting.
        TYDBGate Gate;
        Gate.SetDLLPath(QStringLiteral(ZV_GATE));
        QStringList Info{QStringLiteral("Database=") + File};
        Gate.LoadInfo(Info);
        // The lists and the field sum are reset in every iteration, so CheckCounts sees only the
        // last iteration.
        Tables.clear();
        Links.clear();
        Gate.GetTableNames(Tables);
        Fields = 0;
        for (const QString &Table : Tables)
            Fields += static_cast<std::size_t>(Gate.GetFieldList(Table).Count());
        Gate.GetLinkList(Links);
        benchmark::DoNotOptimize(Fields + static_cast<std::size_t>(Links.size()));
    }
    CheckCounts(State, Tables.size(), Fields, Links.size());
    State.SetComplexityN(State.range(0));
}

void Direct(benchmark::State &State) {
    const QString &File = Database(static_cast<int>(State.range(0)));
    QStringList Tables, Links;
    std::size_t Fields = 0;
    for (auto _ : State) {
        {
            QSqlDatabase Db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("direct"));
            Db.setDatabaseName(File);
            // The connection is opened read-only, so the cached database file is never modified.
            Db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            Db.open();
            QSqlQuery Query(Db);
            Query.setForwardOnly(true);
            Tables.clear();
            Links.clear();
            Query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', "
                                      "'view') ORDER BY name"));
            while (Query.next())
                Tables << Query.value(0).toString();
            Fields = 0;
            for (const QString &Table : Tables) {
                Query.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(Table));
                while (Query.next())
                    ++Fields;
            }
            for (const QString &Table : Tables) {
                Query.exec(QStringLiteral("PRAGMA foreign_key_list(\"%1\")").arg(Table));
                while (Query.next())
                    Links << Table + u'-' + Query.value(2).toString() + u':' +
                                 Query.value(3).toString() + u'=' + Query.value(4).toString();
            }
            benchmark::DoNotOptimize(Fields + static_cast<std::size_t>(Links.size()));
        }
        // The connection is removed in every iteration, so the next addDatabase call reuses the
        // name "direct" without a duplicate-connection warning. Tearing down the connection counts
        // in the timing.
        QSqlDatabase::removeDatabase(QStringLiteral("direct"));
    }
    CheckCounts(State, Tables.size(), Fields, Links.size());
    State.SetComplexityN(State.range(0));
}

} // namespace

// Complexity() without an argument lets the library choose the curve that best fits the two sizes.
BENCHMARK(ThroughGate)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(Direct)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity();

int main(int argc, char **argv) {
    return RunBenchmarks(argc, argv);
}

// A dataset's filter over the rows of table-t.sql repeated 1, 10 and 100 times (2,000 to
// 200,000 rows) with a ten-condition filter, against SQLite counting the same rows with the same
// clause in an in-memory database. Filter 0 is the shared where-10.sql clause (which no row
// passes), filter 1 one that passes about one row in fifty.
#include "platform/dataset.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <utility>

using namespace zv;

namespace {

const QString Connection = QStringLiteral("bench");

QString ReadData(const QString &Name) {
    QFile File(QStringLiteral(ZV_BENCH_DATA "/") + Name);
    if (!File.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing " + File.fileName().toStdString());
    return QString::fromUtf8(File.readAll());
}

// The filter's text and SQLite's: where-10.sql with "!=" written "<>" and FALSE as 0, or a
// filter whose "*" pattern SQLite reads as GLOB. The filter's LIKE counts letter case and
// SQLite's does not, so a pattern with letters compares lowered names.
std::pair<QString, QString> Filter(int Which) {
    if (Which == 0) {
        const QString Text = ReadData(QStringLiteral("where-10.sql"))
                                 .trimmed()
                                 .replace(QStringLiteral("!="), QStringLiteral("<>"))
                                 .replace(QStringLiteral("FALSE"), QStringLiteral("0"));
        return {Text, Text};
    }
    const QString Common = QStringLiteral(
        "(age >= 30 AND age < 60 OR qty > 400) AND price BETWEEN 100 AND 900 AND LOWER(name) "
        "LIKE '%a%' AND city IS NOT NULL AND status IN ('open', 'pending') AND created_at >= "
        "'2018-01-01' AND NOT (category = 'food') AND email ");
    return {Common + QStringLiteral("<> '*@example.com'"),
            Common + QStringLiteral("NOT GLOB '*@example.com'")};
}

void Exec(QSqlQuery &Query, const QString &Sql) {
    if (!Query.exec(Sql))
        throw std::runtime_error(Query.lastError().text().toStdString());
}

// Table t holds the 2,000 rows Copies times.
void FillTable(int Copies) {
    QSqlDatabase Db = QSqlDatabase::database(Connection);
    QSqlQuery Query(Db);
    Exec(Query, QStringLiteral("DROP TABLE IF EXISTS t"));
    Db.transaction();
    for (const QString &Line : ReadData(QStringLiteral("table-t.sql")).split(u'\n'))
        if (Line.startsWith(QLatin1String("CREATE")) || Line.startsWith(QLatin1String("INSERT")))
            Exec(Query, Line);
    Exec(Query, QStringLiteral("CREATE TABLE once AS SELECT * FROM t"));
    for (int I = 1; I < Copies; ++I)
        Exec(Query, QStringLiteral("INSERT INTO t SELECT * FROM once"));
    Exec(Query, QStringLiteral("DROP TABLE once"));
    Db.commit();
}

qsizetype SqliteCount(const QString &Where) {
    QSqlQuery Query(QSqlDatabase::database(Connection));
    Exec(Query, QStringLiteral("SELECT COUNT(*) FROM t WHERE ") + Where);
    Query.next();
    return Query.value(0).toLongLong();
}

void BM_SqliteCount(benchmark::State &State) {
    FillTable(int(State.range(0)));
    const QString Where = Filter(int(State.range(1))).second;
    for (auto _ : State)
        benchmark::DoNotOptimize(SqliteCount(Where));
    State.SetItemsProcessed(State.iterations() * State.range(0) * 2000);
}

void BM_DataSetFilter(benchmark::State &State) {
    FillTable(int(State.range(0)));
    TSqlDataSet DataSet;
    DataSet.SetConnectionName(Connection);
    DataSet.SetSQL(QStringLiteral("SELECT * FROM t"));
    DataSet.Open();
    const auto [Text, Where] = Filter(int(State.range(1)));
    DataSet.SetFilter(Text);
    for (auto _ : State) {
        DataSet.SetFiltered(true);
        benchmark::DoNotOptimize(DataSet.RecordCount());
        DataSet.SetFiltered(false);
    }
    DataSet.SetFiltered(true);
    if (DataSet.RecordCount() != SqliteCount(Where))
        State.SkipWithError("the filter and SQLite count different rows");
    State.counters["rows"] = double(DataSet.RecordCount());
    State.SetItemsProcessed(State.iterations() * State.range(0) * 2000);
}

} // namespace

BENCHMARK(BM_SqliteCount)->ArgsProduct({{1, 10, 100}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataSetFilter)->ArgsProduct({{1, 10, 100}, {0, 1}})->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    QCoreApplication App(argc, argv);
    QSqlDatabase Db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Connection);
    Db.setDatabaseName(QStringLiteral(":memory:"));
    if (!Db.open())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

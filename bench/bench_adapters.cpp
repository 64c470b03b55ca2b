// The database adapters' catalogue against the same catalogue queries through QtSql directly,
// on SQLite files of 100 and 1,000 tables of 20 columns; and the dataset model's reload against
// reading the same dataset fields' properties in a loop.
#include "addons/dbexpinf.h"
#include "addons/ybdeinfo.h"
#include "addons/ydsstruc.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <map>
#include <memory>

using namespace zv;

namespace {

// Function-local static: the folder is created on first use and removed, with its files, at
// program exit.
QTemporaryDir &Folder() {
    static QTemporaryDir Dir;
    return Dir;
}

// A SQLite file of Tables tables of 20 columns, made once per size.
QString CatalogueFile(int Tables) {
    // Keyed by table count, so each size is built once and shared by all three catalogue
    // benchmarks, and file creation falls outside their timing loops.
    static std::map<int, QString> Files;
    auto &File = Files[Tables];
    if (!File.isEmpty())
        return File;
    File = Folder().filePath(QStringLiteral("tables-%1.db").arg(Tables));
    // The inner block destroys Db and Query before removeDatabase, so the connection is no longer
    // in use when it is removed.
    const QString Name = QStringLiteral("bench-make");
    {
        QSqlDatabase Db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Name);
        Db.setDatabaseName(File);
        Db.open();
        QSqlQuery Query(Db);
        // One transaction wraps every CREATE TABLE, so 1,000 tables commit once. A failed
        // statement shows up later as a wrong field count in Check.
        Query.exec(QStringLiteral("BEGIN"));
        for (int t = 0; t < Tables; ++t) {
            QStringList Columns;
            for (int c = 0; c < 20; ++c)
                Columns << QStringLiteral("col%1 %2").arg(c).arg(c % 2 ? "VARCHAR(40)" : "INTEGER");
            Query.exec(QStringLiteral("CREATE TABLE table%1 (%2)").arg(t).arg(Columns.join(", ")));
        }
        Query.exec(QStringLiteral("COMMIT"));
    }
    QSqlDatabase::removeDatabase(Name);
    return File;
}

// Tables and every table's fields through the adapter; counts the fields.
qsizetype ReadCatalogue(TYDBInfo &Info) {
    QStringList Tables;
    Info.GetTableNames(Tables);
    qsizetype Fields = 0;
    for (const QString &Table : Tables)
        Fields += Info.GetFieldList(Table).Count();
    return Fields;
}

void Check(benchmark::State &State, qsizetype Fields) {
    // Each table has 20 columns, so 100 tables must yield 2,000 fields; any other count marks the
    // run as failed. Items processed counts tables per iteration.
    if (Fields != State.range(0) * 20)
        State.SkipWithError("wrong field count");
    State.SetItemsProcessed(State.iterations() * State.range(0));
}

void BM_QtSqlCatalogue(benchmark::State &State) {
    const QString Name = QStringLiteral("bench-direct");
    {
        QSqlDatabase Db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Name);
        Db.setDatabaseName(CatalogueFile(static_cast<int>(State.range(0))));
        Db.open();
        qsizetype Fields = 0;
        for (auto _ : State) {
            // Reset on each iteration, so Check sees the count of one pass, not the sum of all
            // passes.
            Fields = 0;
            QSqlQuery Tables(Db);
            Tables.exec(QStringLiteral("SELECT name FROM main.sqlite_master WHERE type IN "
                                       "('table', 'view') ORDER BY name"));
            QSqlQuery Columns(Db);
            Columns.prepare(QStringLiteral("SELECT name, type FROM pragma_table_info(?, 'main')"));
            while (Tables.next()) {
                Columns.addBindValue(Tables.value(0));
                Columns.exec();
                while (Columns.next())
                    ++Fields;
            }
        }
        Check(State, Fields);
    }
    QSqlDatabase::removeDatabase(Name);
}

void BM_BDECatalogue(benchmark::State &State) {
    // The adapter finds the file through the session alias "bench". It is deleted after the run so
    // that the next size can add it again with its own file.
    Session().AddAlias(
        QStringLiteral("bench"), QStringLiteral("QSQLITE"),
        {QStringLiteral("Database=") + CatalogueFile(static_cast<int>(State.range(0)))});
    {
        // Info lives in its own block so it is destroyed before its alias is deleted.
        TYBDEInfo Info;
        Info.SetDatabaseName(QStringLiteral("bench"));
        qsizetype Fields = 0;
        for (auto _ : State)
            Fields = ReadCatalogue(Info);
        Check(State, Fields);
    }
    Session().DeleteAlias(QStringLiteral("bench"));
}

void BM_DbExpressCatalogue(benchmark::State &State) {
    // The connection is opened before the loop, so only catalogue reads are timed. Info is
    // declared after it and so is destroyed first.
    TSQLConnection Connection;
    Connection.SetDriverName(QStringLiteral("QSQLITE"));
    Connection.SetParams(
        {QStringLiteral("Database=") + CatalogueFile(static_cast<int>(State.range(0)))});
    Connection.Open();
    TdbExpressInfo Info;
    Info.SetSQLConnection(&Connection);
    qsizetype Fields = 0;
    for (auto _ : State)
        Fields = ReadCatalogue(Info);
    Check(State, Fields);
}

// Count fields of every fourth kind: visible data, invisible, calculated, labelled data.
std::unique_ptr<TMemDataSet> WideDataSet(int Count) {
    // With Count 100, each of the four kinds gets 25 fields: i % 4 of 0 is visible data, 1
    // invisible, 2 calculated, 3 labelled data.
    auto DataSet = std::make_unique<TMemDataSet>();
    for (int i = 0; i < Count; ++i) {
        TField &Field =
            DataSet->AddField(QStringLiteral("field%1").arg(i), i % 2 ? ftString : ftInteger,
                              i % 2 ? 30 : 0, i % 4 == 2 ? fkCalculated : fkData);
        if (i % 4 == 1)
            Field.SetVisible(false);
        if (i % 4 == 3)
            Field.SetDisplayLabel(QStringLiteral("Field %1").arg(i));
    }
    DataSet->Open();
    return DataSet;
}

void BM_ReadFieldProperties(benchmark::State &State) {
    const auto DataSet = WideDataSet(static_cast<int>(State.range(0)));
    for (auto _ : State) {
        qsizetype Kept = 0;
        for (int i = 0; i < DataSet->FieldCount(); ++i) {
            const TField &Field = DataSet->Fields(i);
            // Only fields with i % 4 of 0 or 3 get past this test: 50 of 100, the same half that
            // BM_ReloadStructure's check expects.
            if (!Field.Visible() || Field.FieldKind() == fkCalculated)
                continue;
            QString Label = Field.DisplayLabel();
            benchmark::DoNotOptimize(Label);
            benchmark::DoNotOptimize(Field.DataType());
            benchmark::DoNotOptimize(Field.Size());
            ++Kept;
        }
        benchmark::DoNotOptimize(Kept);
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}

void BM_ReloadStructure(benchmark::State &State) {
    const auto DataSet = WideDataSet(static_cast<int>(State.range(0)));
    TYDatasetStructure Model;
    Model.SetDataSet(DataSet.get());
    for (auto _ : State)
        Model.ReloadStructure();
    // The model should hold the visible data fields only, so 1,000 fields give 500.
    if (Model.Fields()->Count() != State.range(0) / 2)
        State.SkipWithError("wrong field count");
    State.SetItemsProcessed(State.iterations() * State.range(0));
}

} // namespace

BENCHMARK(BM_QtSqlCatalogue)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BDECatalogue)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DbExpressCatalogue)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFieldProperties)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReloadStructure)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv) {
    // The application object exists before any benchmark runs, since QtSql drivers are loaded
    // through it.
    QCoreApplication App(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#pragma once

// Inputs shared by the benchmarks: the where-N.sql clauses of the shared bench-data folder, and
// the benchmark data model.
#include "datamodel/ydbstruc.h"
#include "querybuilder/ysqlpars.h"
#include "tests/offlinedbinfo.h"
#include "utility/YScanner.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <QFile>
#include <QSet>
#include <QString>

#include <stdexcept>
#include <type_traits>

// "SELECT * FROM t WHERE " followed by the clause of where-N.sql.
inline QString WhereStatement(int Conditions) {
    QFile File(QStringLiteral(ZV_BENCH_DATA "/where-%1.sql").arg(Conditions));
    if (!File.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing " + File.fileName().toStdString());
    return "SELECT * FROM t WHERE " + QString::fromUtf8(File.readAll()).trimmed();
}

// Time per condition of the where-N.sql clause the benchmark's range names.
inline void SetTimePerCondition(benchmark::State &State) {
    State.counters["time/cond"] =
        benchmark::Counter(double(State.range(0)), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

// The conditions of a parsed WHERE tree, in brackets or not.
inline int CountTreeConditions(const zv::TSQLBracket &Bracket) {
    int Count = 0;
    for (const zv::TSQLNode *Node : Bracket.Nodes()) {
        const auto *Inner = dynamic_cast<const zv::TSQLBracket *>(Node);
        Count += Inner ? CountTreeConditions(*Inner) : 1;
    }
    return Count;
}

// The SQL parser on the statement of where-N.sql: the baseline of the query benchmarks.
inline void BM_Parser(benchmark::State &State) {
    zv::TYSQLParser Parser;
    Parser.SetSQL({WhereStatement(int(State.range(0)))});
    for (auto _ : State) {
        Parser.Parse();
        benchmark::DoNotOptimize(Parser.ParserResult()->WhereClause());
    }
    const zv::TSQLBracket *Where = Parser.ParserResult()->WhereClause();
    if (!Where || CountTreeConditions(*Where) != State.range(0))
        State.SkipWithError("the parser did not read every condition of the clause");
    SetTimePerCondition(State);
}

// A scanner in SQL style over Text, with the parser's reserved words.
inline void SetupSqlScanner(zv::TYScanner &Scanner, const QString &Text) {
    Scanner.SetSourceStyle(zv::ssSQL);
    Scanner.SetRWords({"select", "from", "join", "where", "order", "group", "by"});
    Scanner.SetSource({Text});
}

inline int CountTokens(zv::TYScanner &Scanner) {
    int Tokens = 0;
    for (Scanner.FirstToken(); !Scanner.EOS(); Scanner.NextToken())
        ++Tokens;
    return Tokens;
}

// One more scan, after the timed ones: a tokenizer that stopped early would look fast. Each
// condition has one comparison word outside string literals.
inline void CheckConditionCount(benchmark::State &State, zv::TYScanner &Scanner) {
    static const QSet<QString> Operations{
        "=", "!=", "<>", "<", ">", "<=", ">=", "in", "is", "between", "like"};
    int Count = 0;
    for (Scanner.FirstToken(); !Scanner.EOS(); Scanner.NextToken())
        Count += Scanner.TokType() != zv::ttString && Operations.contains(Scanner.TokStr());
    if (Count != State.range(0))
        State.SkipWithError("the tokenizer did not read every condition of the clause");
}

// Table t with the columns of the shared table-t.sql, their applied operators and
// "IsNotNull"; the model's default main table.
inline void BuildTableTModel(zv::TYCustomDBStructure &Model) {
    using namespace zv;
    QFile File(QStringLiteral(ZV_BENCH_DATA "/table-t.sql"));
    if (!File.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing table-t.sql");
    const QString Script = QString::fromUtf8(File.readAll());
    const QString Create = Script.mid(Script.indexOf(QLatin1String("CREATE TABLE")));
    const QString Columns = Create.section(u'(', 1).section(u')', 0, 0);
    TDSTable *T = Model.Tables()->Items(Model.AddTable("t", "t"));
    Model.AddOperator("IsNotNull", "is not null", "@f is not null", "", ZVCommonTypes);
    for (const QString &Column : Columns.split(u',')) {
        const QString Name = Column.trimmed().section(u' ', 0, 0);
        const QString Type = Column.trimmed().section(u' ', 1, 1);
        TDSField *F = Model.Fields()->Items(Model.AddField(yfkData, Name, Name, T));
        F->SetFieldType(Type == "INTEGER" ? ftInteger : Type == "REAL" ? ftFloat : ftString);
        F->AddAppliedOperators();
    }
    Model.SetDefaultMainTable(T);
}

// TableCount tables of 20 fields. Table i links to table i / 2; each table's fields form one
// group; every second field offers a list of values. The model needs a DatabaseInfo.
inline void BuildBenchModel(zv::TYCustomDBStructure &Model, int TableCount) {
    using namespace zv;
    constexpr int FieldsPerTable = 20;
    for (int t = 0; t < TableCount; ++t) {
        const QString Name = QStringLiteral("Table%1").arg(t);
        TDSTable *Table = Model.Tables()->Items(Model.AddTable(Name, Name));
        if (t > 0) {
            auto *Link = new TDSLink;
            Link->SetTable1(Table);
            Link->SetTable2(Model.Tables()->Items(t / 2));
            Link->SetFields1({QStringLiteral("fld:ParentId")});
            Link->SetFields2({QStringLiteral("fld:Id")});
            Model.AddLinkByRef(Link);
        }
        TDSFieldGroup *Group = nullptr;
        for (int f = 0; f < FieldsPerTable; ++f) {
            TDSField *Field = Model.Fields()->Items(
                Model.AddField(yfkData, QStringLiteral("Column%1").arg(f),
                               QStringLiteral("Column %1 of %2").arg(f).arg(Name), Table));
            Field->AddAppliedOperators();
            if (f % 2 == 1) {
                Field->SetEditType(etList);
                static_cast<TDSListEditor *>(Field->ValueEditor())->Items =
                    QStringList{QStringLiteral("one"), QStringLiteral("two")};
            }
            if (Group)
                Group->Add(Field);
            else
                Group = Model.FieldGroups()->Items(Model.FieldGroups()->AddGroup(Name, Field));
        }
    }
}

// What the event loop would deliver before the next step: every posted event (the widgets'
// polish and layout requests, which otherwise stay queued and make each delete search the
// whole queue), then the deletes, which Qt holds back from a plain flush outside a loop.
inline void FlushEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The main of a benchmark program that needs a Qt application object: a QCoreApplication, or a
// QApplication (on the offscreen platform) for programs that make widgets.
template <class TApp = QCoreApplication> int RunBenchmarks(int argc, char **argv) {
    if constexpr (!std::is_same_v<TApp, QCoreApplication>)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApp App(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

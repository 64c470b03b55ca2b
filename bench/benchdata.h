#pragma once

// Inputs shared by the benchmarks: the where-N.sql clauses of the shared bench-data folder.
#include "utility/YScanner.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <QFile>
#include <QString>

#include <stdexcept>

// "SELECT * FROM t WHERE " followed by the clause of where-N.sql.
inline QString WhereStatement(int Conditions) {
    QFile File(QStringLiteral(ZV_BENCH_DATA "/where-%1.sql").arg(Conditions));
    if (!File.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing " + File.fileName().toStdString());
    return "SELECT * FROM t WHERE " + QString::fromUtf8(File.readAll()).trimmed();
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

// The main of a benchmark program that needs a Qt application object.
inline int RunBenchmarks(int argc, char **argv) {
    QCoreApplication App(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#pragma once

// SQL scripts for test databases: their statements, run through a QtSql connection or into a
// new SQLite file.
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUuid>

#include <gtest/gtest.h>

// The statements of an SQL script whose statements end with ";" at the end of a line.
inline QStringList ScriptStatements(const QString &FileName) {
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly))
        return {};
    QStringList Statements;
    QString Current;
    for (const QString &Line : QString::fromUtf8(File.readAll()).split(u'\n')) {
        if (Line.trimmed().startsWith(QLatin1String("--")))
            continue;
        Current += Line + u'\n';
        if (Line.trimmed().endsWith(u';')) {
            Statements << Current.trimmed().chopped(1);
            Current.clear();
        }
    }
    return Statements;
}

// Runs the statements in order; the first failing one fails the test.
inline void RunScript(const QSqlDatabase &Db, const QStringList &Script) {
    QSqlQuery Query(Db);
    for (const QString &Statement : Script)
        ASSERT_TRUE(Query.exec(Statement))
            << Statement.toStdString() << ": " << Query.lastError().text().toStdString();
}

// Runs the script on the SQLite file, made when missing.
inline void CreateDatabase(const QString &FileName, const QStringList &Script) {
    const QString Name = QUuid::createUuid().toString();
    {
        QSqlDatabase Db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Name);
        Db.setDatabaseName(FileName);
        ASSERT_TRUE(Db.open());
        RunScript(Db, Script);
    }
    QSqlDatabase::removeDatabase(Name);
}

// The shipped gate library: database information over a SQLite file through QtSql, read-only.
// Every export catches everything and answers empty; nothing crosses the C boundary.
#include "editorapp/YDBGate.h"
#include "platform/strutils.h"
#include "platform/uiservices.h"

#include <QApplication>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <map>

#define GATE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using namespace zv;

const QString Connection = QStringLiteral("zv-halvane-gate");
const QString DatabaseKey = QStringLiteral("Database");

// The database file as the settings name it, and the file it stands for: a relative name is
// taken from the current folder when the settings arrive (the model editor makes the model's
// folder current while it reads a model), so it keeps naming that file afterwards.
QString DatabaseFile;
QString DatabasePath;
// Why the last connect failed; empty after one that succeeded.
QString LastError;

QString PathOf(const QString &File) {
    return File.isEmpty() ? QString() : QFileInfo(File).absoluteFilePath();
}

void SetDatabase(const QString &File) {
    DatabaseFile = File;
    DatabasePath = PathOf(File);
    LastError.clear();
}

QSqlDatabase Db() {
    return QSqlDatabase::database(Connection, false);
}

bool IsConnected() {
    return QSqlDatabase::contains(Connection) && Db().isOpen();
}

void Close() {
    if (!QSqlDatabase::contains(Connection))
        return;
    Db().close();
    QSqlDatabase::removeDatabase(Connection);
}

// Closes the connection when the library is unloaded.
struct TConnectionGuard {
    ~TConnectionGuard() { Close(); }
} ConnectionGuard;

// SQLite opens any file and reads it only when asked: a file that is not a database fails
// at the first statement, so one is run before the connection counts.
void Open() {
    if (IsConnected() || DatabasePath.isEmpty())
        return;
    Close();
    LastError.clear();
    QSqlDatabase Database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Connection);
    Database.setDatabaseName(DatabasePath);
    Database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    QSqlError Error;
    if (!Database.open()) {
        Error = Database.lastError();
    } else {
        QSqlQuery Probe(Database);
        if (!Probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
            Error = Probe.lastError();
    }
    if (!Error.isValid())
        return;
    LastError = QStringLiteral("Can not open the database \"%1\": %2")
                    .arg(DatabasePath,
                         Error.databaseText().isEmpty() ? Error.text() : Error.databaseText());
    Database = QSqlDatabase();
    Close();
}

// An identifier as SQLite quotes it, inner quotes doubled.
QString QuotedName(const QString &Name) {
    return u'"' + QString(Name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// The rows of a statement; none when not connected or when it fails.
template <class F> void ForEachRow(const QString &SQL, F &&Row) {
    if (!IsConnected())
        return;
    QSqlQuery Query(Db());
    Query.setForwardOnly(true);
    if (!Query.exec(SQL))
        return;
    while (Query.next())
        Row(Query);
}

// Runs Action, answering empty on any failure.
template <class F> void Safe(F &&Action) noexcept {
    try {
        Action();
    } catch (...) {
        // A failure answers empty.
    }
}

char *Text(const QStringList &Lines) {
    return GetStringsAsAnsiChar(Lines);
}

QStringList Tables() {
    QStringList Names;
    ForEachRow(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view') "
                              "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"),
               [&](QSqlQuery &Q) { Names << Q.value(0).toString(); });
    return Names;
}

// "VARCHAR(30)" -> ftString of 30; SQLite's affinity rules pick the rest.
TFieldType FieldType(const QString &Declared, int &Size) {
    const qsizetype Open = Declared.indexOf(u'(');
    const QString Name = Declared.left(Open).trimmed().toUpper();
    Size = Open < 0 ? 0 : Declared.mid(Open + 1).section(u')', 0, 0).section(u',', 0, 0).toInt();
    static const std::map<QString, TFieldType> Types = {
        {"INTEGER", ftInteger},    {"INT", ftInteger},     {"SMALLINT", ftSmallint},
        {"BIGINT", ftLargeint},    {"VARCHAR", ftString},  {"CHAR", ftFixedChar},
        {"TEXT", ftMemo},          {"NUMERIC", ftBCD},     {"DECIMAL", ftBCD},
        {"REAL", ftFloat},         {"DOUBLE", ftFloat},    {"FLOAT", ftFloat},
        {"DATE", ftDate},          {"TIME", ftTime},       {"DATETIME", ftDateTime},
        {"TIMESTAMP", ftDateTime}, {"BOOLEAN", ftBoolean}, {"BLOB", ftBlob}};
    const auto It = Types.find(Name);
    if (It == Types.end())
        return ftUnknown;
    if (It->second != ftString && It->second != ftFixedChar)
        Size = 0;
    return It->second;
}

// The field list text of the table.
char *FieldsText(const QString &Table) {
    TDBFieldList List;
    ForEachRow(QStringLiteral("PRAGMA table_info(%1)").arg(QuotedName(Table)), [&](QSqlQuery &Q) {
        int Size = 0;
        const TFieldType Type = FieldType(Q.value(2).toString(), Size);
        List.Add(new TDBFieldInfo(Q.value(1).toString(), Size, Type));
    });
    return List.GetText();
}

// One line per foreign key: "Table-RefTable:From=To,...".
QStringList Links() {
    QStringList Lines;
    for (const QString &Table : Tables()) {
        std::map<int, QString> Keys;
        ForEachRow(QStringLiteral("PRAGMA foreign_key_list(%1)").arg(QuotedName(Table)),
                   [&](QSqlQuery &Q) {
                       QString &Line = Keys[Q.value(0).toInt()];
                       const QString Pair = Q.value(3).toString() + u'=' + Q.value(4).toString();
                       Line = Line.isEmpty() ? Table + u'-' + Q.value(2).toString() + u':' + Pair
                                             : Line + u',' + Pair;
                   });
        for (const auto &Key : Keys)
            Lines << Key.second;
    }
    return Lines;
}

} // namespace

GATE_EXPORT void connectbase() {
    Safe(Open);
}
GATE_EXPORT void disconnectbase() {
    Safe(Close);
}
GATE_EXPORT void dbconnectdlg(void *) {
    Safe([] {
        const QString File = UIServices().OpenFileName(
            QApplication::activeWindow(), QStringLiteral("SQLite database"),
            QFileInfo(DatabasePath).absolutePath(),
            QStringLiteral("SQLite databases (*.db *.sqlite *.sqlite3);;All files (*)"));
        if (File.isEmpty() || PathOf(File) == DatabasePath)
            return;
        Close();
        SetDatabase(File);
    });
}
GATE_EXPORT std::uint8_t getconnected() {
    bool Result = false;
    Safe([&] { Result = IsConnected(); });
    return Result ? 1 : 0;
}
GATE_EXPORT char *saveinfo() {
    char *Result = nullptr;
    Safe([&] { Result = Text({DatabaseKey + u'=' + DatabaseFile}); });
    return Result;
}
GATE_EXPORT void loadinfo(char *Info) {
    Safe([&] {
        const QStringList Lines = SplitListText(QString::fromUtf8(Info));
        if (Lines.isEmpty())
            return;
        const QString File = ListValue(Lines, DatabaseKey);
        if (File == DatabaseFile && PathOf(File) == DatabasePath)
            return;
        Close();
        SetDatabase(File);
    });
}
GATE_EXPORT void getdatabasenames(char **Result) {
    Safe([&] { *Result = Text({QStringLiteral("main")}); });
}
GATE_EXPORT void tablesbydatabase(char **Result) {
    Safe([&] { *Result = Text(Tables()); });
}
GATE_EXPORT void linksbydatabase(char **Result) {
    Safe([&] { *Result = Text(Links()); });
}
GATE_EXPORT void fieldsbytable(const char *TableName, char **Result) {
    Safe([&] { *Result = FieldsText(QString::fromUtf8(TableName)); });
}
GATE_EXPORT void getsqlvalues(const char *SQL, char **Values, char **Captions) {
    Safe([&] {
        QStringList ValueLines, CaptionLines;
        ForEachRow(QString::fromUtf8(SQL), [&](QSqlQuery &Q) {
            ValueLines << Q.value(0).toString();
            CaptionLines << Q.value(1).toString();
        });
        *Values = Text(ValueLines);
        *Captions = Text(CaptionLines);
    });
}
GATE_EXPORT const char16_t *getcurrentdbname() {
    return u"main";
}
GATE_EXPORT void setcurrentdbname(const char16_t *) {
    // A SQLite file holds the one database "main".
}
GATE_EXPORT void disposetext(char *Text) {
    DisposeAnsiText(Text);
}
GATE_EXPORT char *getlasterror() {
    char *Result = nullptr;
    Safe([&] { Result = LastError.isEmpty() ? nullptr : Text({LastError}); });
    return Result;
}
GATE_EXPORT void getdllinfo() {}
GATE_EXPORT void showresult() {}
GATE_EXPORT void repaintresult() {}
GATE_EXPORT void dbconnectdlgparented() {}
GATE_EXPORT void repaintdbconnectdlg() {}

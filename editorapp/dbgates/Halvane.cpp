// The shipped gate library: database information over a SQLite file through QtSql, read-only.
// Every export catches everything and answers empty; nothing crosses the C boundary.
#include "editorapp/YDBGate.h"
#include "platform/db.h"
#include "platform/strutils.h"
#include "platform/uiservices.h"

#include <QApplication>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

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

// The catalogue readers the adapters use, so the gate reports the same tables, types and
// links; nothing when not connected.
template <class F> auto Catalogue(F &&Read) -> decltype(Read(Db())) {
    return IsConnected() ? Read(Db()) : decltype(Read(Db()))();
}

// The field list text of the table.
char *FieldsText(const QString &Table) {
    TDBFieldList List;
    for (const TFieldDef &Def :
         Catalogue([&](const QSqlDatabase &D) { return CatalogueFields(D, Table); }))
        List.Add(new TDBFieldInfo(Def.Name, Def.Size, Def.DataType));
    return List.GetText();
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
    Safe([&] { *Result = Text(Catalogue(CatalogueTables)); });
}
GATE_EXPORT void linksbydatabase(char **Result) {
    Safe([&] { *Result = Text(Catalogue(CatalogueLinks)); });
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

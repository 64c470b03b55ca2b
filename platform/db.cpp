/*
 * Turns declared SQL column types into field types, reads the table, column and foreign-key
 * catalogues of SQLite and PostgreSQL through QtSql, and manages connections and a session of
 * aliases. A declared type is split into words and bracket arguments, looked up in a name table,
 * and, when unknown, handed to an engine-specific fallback. Each catalogue reader picks its
 * engine's statement by driver name, runs it prepared with any table name bound, and folds the
 * rows into a result. A connection registers one QSqlDatabase under a UUID name of its own; the
 * session keeps aliases and creates each alias's TDatabase only when it is first opened.
 */
#include "db.h"

#include "strutils.h"

#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

#include <algorithm>

namespace zv {

// Declared types

namespace {

// Built once, on the first call. Keys are upper case with single blanks, as SplitDeclared produces
// them, so "character  varying(20)" finds "CHARACTER VARYING"; TypeOf reads a miss as ftUnknown.
const QHash<QString, TFieldType> &DeclaredTypes() {
    static const QHash<QString, TFieldType> Types = {
        {QStringLiteral("VARCHAR"), ftString},
        {QStringLiteral("CHARACTER VARYING"), ftString},
        {QStringLiteral("CHAR"), ftFixedChar},
        {QStringLiteral("CHARACTER"), ftFixedChar},
        {QStringLiteral("SMALLINT"), ftSmallint},
        {QStringLiteral("INT2"), ftSmallint},
        {QStringLiteral("INT"), ftInteger},
        {QStringLiteral("INTEGER"), ftInteger},
        {QStringLiteral("INT4"), ftInteger},
        {QStringLiteral("BIGINT"), ftLargeint},
        {QStringLiteral("INT8"), ftLargeint},
        {QStringLiteral("NUMERIC"), ftBCD},
        {QStringLiteral("DECIMAL"), ftBCD},
        {QStringLiteral("REAL"), ftFloat},
        {QStringLiteral("DOUBLE"), ftFloat},
        {QStringLiteral("DOUBLE PRECISION"), ftFloat},
        {QStringLiteral("FLOAT"), ftFloat},
        {QStringLiteral("BOOLEAN"), ftBoolean},
        {QStringLiteral("BOOL"), ftBoolean},
        {QStringLiteral("DATE"), ftDate},
        {QStringLiteral("TIME"), ftTime},
        {QStringLiteral("TIME WITHOUT TIME ZONE"), ftTime},
        {QStringLiteral("TIME WITH TIME ZONE"), ftTime},
        {QStringLiteral("TIMETZ"), ftTime},
        {QStringLiteral("TIMESTAMP"), ftDateTime},
        {QStringLiteral("TIMESTAMP WITHOUT TIME ZONE"), ftDateTime},
        {QStringLiteral("TIMESTAMP WITH TIME ZONE"), ftDateTime},
        {QStringLiteral("TIMESTAMPTZ"), ftDateTime},
        {QStringLiteral("DATETIME"), ftDateTime},
        {QStringLiteral("UUID"), ftString},
        {QStringLiteral("TEXT"), ftMemo},
        {QStringLiteral("JSON"), ftMemo},
        {QStringLiteral("JSONB"), ftMemo},
        {QStringLiteral("XML"), ftMemo},
        {QStringLiteral("BLOB"), ftBlob},
        {QStringLiteral("BYTEA"), ftBlob},
    };
    return Types;
}

// The Index-th comma-separated argument as a count; 0 when missing or no count.
int TypeArgument(const QString &Arguments, int Index) {
    bool Ok = false;
    // Arguments "10, 2" with Index 1 gives section " 2", trimmed to 2; a zero, a negative, a
    // non-number or a missing section gives 0.
    const int Value = Arguments.section(u',', Index, Index).trimmed().toInt(&Ok);
    return Ok && Value > 0 ? Value : 0;
}

// A declared type split into the words that name it, upper case with single blanks, and the
// arguments in its first bracket.
struct TDeclaredType {
    QString Words;
    QString Arguments;
};

// Only the first bracket gives arguments; the words before and after it are joined.
// "NUMERIC(10,2)" gives "NUMERIC" and "10,2"; "timestamp(3) with time zone" gives "TIMESTAMP WITH
// TIME ZONE" and "3".
TDeclaredType SplitDeclared(const QString &Declared) {
    const qsizetype Open = Declared.indexOf(u'(');
    if (Open < 0)
        return {Declared.simplified().toUpper(), QString()};
    const qsizetype Close = Declared.indexOf(u')', Open);
    // With no closing bracket the arguments run to the end, and mid(End + 1) past the end adds no
    // words.
    const qsizetype End = Close < 0 ? Declared.size() : Close;
    return {(Declared.left(Open) + u' ' + Declared.mid(End + 1)).simplified().toUpper(),
            Declared.mid(Open + 1, End - Open - 1)};
}

// The size a type's arguments give: the length of a character type, the scale of a decimal.
int TypeSize(TFieldType Type, const QString &Arguments) {
    // "VARCHAR(40)" gives 40 and "DECIMAL(10,2)" gives 2, the second argument; "NUMERIC(10)" has
    // no second argument and gives 0.
    if (Type == ftString || Type == ftFixedChar)
        return TypeArgument(Arguments, 0);
    if (Type == ftBCD)
        return TypeArgument(Arguments, 1);
    return 0;
}

// SQLite's rules for the affinity of a declared type, in its order, each giving the field type
// that holds such values.
TFieldType SQLiteAffinityType(const QString &Words) {
    // The rules are tried in order, so the first match wins: "FLOATING POINT" contains "INT" and
    // becomes ftInteger before the float rule is reached.
    const auto Has = [&Words](const char *Part) { return Words.contains(QLatin1String(Part)); };
    if (Has("INT"))
        return ftInteger;
    if (Has("CLOB") || Has("TEXT"))
        return ftMemo;
    if (Has("CHAR"))
        return ftString;
    // A column without a type holds values as they come; text is what reads them all.
    if (Words.isEmpty())
        return ftString;
    if (Has("BLOB"))
        return ftBlob;
    if (Has("REAL") || Has("FLOA") || Has("DOUB"))
        return ftFloat;
    // Whatever no rule matches, such as "NUMBER", gets numeric affinity, held here as ftBCD.
    return ftBCD;
}

// PostgreSQL's type categories (pg_type.typcategory) for the types the names do not cover.
// The numeric ones left (money, oid, the reg... types) compare only with their own type, which a
// quoted literal becomes, as do arrays, ranges, intervals, enumerations, network addresses and
// the like: all these are text to the system.
TFieldType PostgresCategoryType(QChar Category) {
    // A missing category arrives as a null QChar and, like every category but 'B' and 'D', gives
    // ftString.
    switch (Category.unicode()) {
    case u'B':
        return ftBoolean;
    case u'D':
        return ftDateTime;
    default:
        return ftString;
    }
}

// The type of a known name, else what Fallback makes of the words; Size from the arguments.
template <class F> TFieldType TypeOf(const QString &Declared, int &Size, F Fallback) {
    // Size is set on every path; types other than character and decimal ones get 0.
    const TDeclaredType Split = SplitDeclared(Declared);
    TFieldType Type = DeclaredTypes().value(Split.Words, ftUnknown);
    if (Type == ftUnknown)
        Type = Fallback(Split.Words);
    Size = TypeSize(Type, Split.Arguments);
    return Type;
}

} // namespace

TFieldType DeclaredFieldType(const QString &Declared, int &Size) {
    // No fallback: a name missing from the table stays ftUnknown.
    return TypeOf(Declared, Size, [](const QString &) { return ftUnknown; });
}

TFieldType SQLiteFieldType(const QString &Declared, int &Size) {
    return TypeOf(Declared, Size, SQLiteAffinityType);
}

TFieldType PostgresFieldType(const QString &Declared, QChar Category, int &Size) {
    // An array's text names its element type ("integer[]").
    if (Category == u'A') {
        // Returning before the name lookup keeps Size 0: "character varying(20)[]" would otherwise
        // split into unknown words, fall back to ftString and take 20 as its length.
        Size = 0;
        return ftString;
    }
    return TypeOf(Declared, Size,
                  [Category](const QString &) { return PostgresCategoryType(Category); });
}

// Catalogue readers

namespace {

// Compared exactly with QSqlDatabase::driverName().
const QString SQLiteDriver = QStringLiteral("QSQLITE");
const QString PostgresDriver = QStringLiteral("QPSQL");

// Names reach SQL only as bound parameters. SQLite reserves the names that start with "sqlite_"
// (letter case aside) for its system tables.
const char SQLiteTables[] = "SELECT name FROM main.sqlite_master WHERE type IN ('table', 'view')"
                            " AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name";
const char SQLiteFields[] = "SELECT name, type FROM pragma_table_info(?, 'main') ORDER BY cid";

bool IsSQLiteSystemName(const QString &Name) {
    // CatalogueFields uses this so a system table is "not found", as it is absent from the table
    // list.
    return Name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
}

// A relation an unqualified name reaches: on the search path, not in a system schema.
#define ZV_PG_RELATIONS                                                                            \
    " FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace"
// The relkinds are ordinary, view, materialized view, partitioned and foreign tables;
// pg_table_is_visible limits them to what the search path reaches.
#define ZV_PG_REACHABLE                                                                            \
    " WHERE c.relkind IN ('r', 'v', 'm', 'p', 'f')"                                                \
    " AND n.nspname NOT IN ('pg_catalog', 'information_schema')"                                   \
    " AND pg_catalog.pg_table_is_visible(c.oid)"
// COLLATE "C" orders names bytewise, whatever the database's collation.
const char PostgresTables[] =
    "SELECT c.relname" ZV_PG_RELATIONS ZV_PG_REACHABLE " ORDER BY c.relname COLLATE \"C\"";
// A table without columns gives one row of NULLs, a missing one none.
const char PostgresFields[] =
    "SELECT a.attname, pg_catalog.format_type(a.atttypid, a.atttypmod), "
    "t.typcategory" ZV_PG_RELATIONS " LEFT JOIN pg_catalog.pg_attribute a"
    " ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped"
    " LEFT JOIN pg_catalog.pg_type t ON t.oid = a.atttypid" ZV_PG_REACHABLE
    " AND c.relname = ? ORDER BY a.attnum";
// A key's rows: table, key number, referenced table, column, referenced column. A key that
// names no referenced column refers to the primary key, column by column.
const char SQLiteLinks[] =
    "SELECT m.name, f.id, f.\"table\", f.\"from\", coalesce(f.\"to\", (SELECT p.name FROM "
    "pragma_table_info(f.\"table\", 'main') p WHERE p.pk = f.seq + 1)) FROM main.sqlite_master m"
    " JOIN pragma_foreign_key_list(m.name, 'main') f WHERE m.type = 'table'"
    " AND m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY m.name, f.id, f.seq";
// unnest pairs each key column with its referenced column by position, and the ordinality keeps
// that pairing in order; the referenced table must be reachable too.
const char PostgresLinks[] =
    "SELECT c.relname, k.oid, r.relname, a.attname, b.attname" ZV_PG_RELATIONS
    " JOIN pg_catalog.pg_constraint k ON k.conrelid = c.oid AND k.contype = 'f'"
    " JOIN pg_catalog.pg_class r ON r.oid = k.confrelid"
    " CROSS JOIN LATERAL unnest(k.conkey, k.confkey) WITH ORDINALITY AS p(col, ref, pos)"
    " JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attnum = p.col"
    " JOIN pg_catalog.pg_attribute b ON b.attrelid = r.oid AND b.attnum = p.ref" ZV_PG_REACHABLE
    " AND pg_catalog.pg_table_is_visible(r.oid)"
    " ORDER BY c.relname COLLATE \"C\", k.conname COLLATE \"C\", k.oid, p.pos";
#undef ZV_PG_RELATIONS
#undef ZV_PG_REACHABLE

bool IsDriver(const QSqlDatabase &Db, const QString &Driver) {
    return Db.driverName() == Driver;
}

[[noreturn]] void NoCatalogue(const QSqlDatabase &Db) {
    throw EDatabaseError(
        QStringLiteral("The driver \"%1\" has no catalogue reader").arg(Db.driverName()));
}

// The type of the column on a row of the field query of SQLite or of PostgreSQL.
TFieldType RowFieldType(const QSqlQuery &Query, bool SQLite, int &Size) {
    // Column 1 of both field queries is the declared type text; column 2, the category, exists
    // only in the PostgreSQL one.
    const QString Declared = Query.value(1).toString();
    if (SQLite)
        return SQLiteFieldType(Declared, Size);
    const QString Category = Query.value(2).toString();
    // A column whose type row is missing gives an empty category, passed on as a null QChar.
    return PostgresFieldType(Declared, Category.isEmpty() ? QChar() : Category.at(0), Size);
}

// Forward-only, as rows are read once. A failed prepare skips binding and exec, and any failure
// raises with the driver's message. The query returns positioned before its first row.
QSqlQuery RunCatalogue(const QSqlDatabase &Db, const char *SQL, const QString *Name) {
    QSqlQuery Query(Db);
    Query.setForwardOnly(true);
    bool Done = Query.prepare(QString::fromLatin1(SQL));
    if (Done && Name)
        Query.addBindValue(*Name);
    Done = Done && Query.exec();
    if (!Done)
        throw EDatabaseError(
            QStringLiteral("Cannot read the catalogue: %1").arg(Query.lastError().text()));
    return Query;
}

} // namespace

namespace {

// The engine's catalogue statement of the two; other engines have no catalogue here.
const char *CatalogueSQL(const QSqlDatabase &Db, const char *SQLite, const char *Postgres) {
    // Anything but the two drivers raises EDatabaseError through NoCatalogue.
    if (IsDriver(Db, SQLiteDriver))
        return SQLite;
    if (!IsDriver(Db, PostgresDriver))
        NoCatalogue(Db);
    return Postgres;
}

} // namespace

QStringList CatalogueTables(const QSqlDatabase &Db) {
    const char *SQL = CatalogueSQL(Db, SQLiteTables, PostgresTables);
    QSqlQuery Query = RunCatalogue(Db, SQL, nullptr);
    QStringList Names;
    while (Query.next())
        Names << Query.value(0).toString();
    return Names;
}

// The statement pointer itself tells the engine, so the comparisons with SQLiteFields pick SQLite.
// A SQLite system name skips the query and so raises "not found".
TFieldDefs CatalogueFields(const QSqlDatabase &Db, const QString &TableName) {
    const char *SQL = CatalogueSQL(Db, SQLiteFields, PostgresFields);
    bool Found = false;
    TFieldDefs Fields;
    if (SQL != SQLiteFields || !IsSQLiteSystemName(TableName)) {
        QSqlQuery Query = RunCatalogue(Db, SQL, &TableName);
        // The increment runs after every row, skipped ones included, so a PostgreSQL table without
        // columns, which gives one all-NULL row, returns an empty list while a missing table gives
        // no row and raises.
        for (; Query.next(); Found = true) {
            if (Query.isNull(0))
                continue;
            TFieldDef Field;
            Field.Name = Query.value(0).toString();
            Field.DataType = RowFieldType(Query, SQL == SQLiteFields, Field.Size);
            Fields.push_back(std::move(Field));
        }
    }
    if (!Found)
        throw EDatabaseError(QStringLiteral("Table '%1' not found").arg(TableName));
    return Fields;
}

namespace {

// Whether a link line carries the names as they are: the line splits at the first ":", its
// head at the first "-", and each comparison at its sign.
bool FitsLinkLine(const QString &Table, const QString &Referenced, const QStringList &Columns) {
    // Built once. Columns holds both sides of each comparison, so a sign in either name drops the
    // key; a table name with "-" or ":" would split in the wrong place.
    static const QRegularExpression Sign(QStringLiteral("[=<>!]"));
    return !Table.contains(u'-') && !Table.contains(u':') && !Referenced.contains(u':') &&
           std::none_of(Columns.begin(), Columns.end(),
                        [](const QString &Name) { return Name.contains(Sign); });
}

} // namespace

// One line per foreign key, "Table-Referenced:" then its comparisons through CommaText; a key from
// orders.customer_id to customers.id gives "orders-customers:customer_id=id". Rows of one key
// arrive together, and Flush writes the gathered key when a new one starts and after the last row.
QStringList CatalogueLinks(const QSqlDatabase &Db) {
    const char *SQL = CatalogueSQL(Db, SQLiteLinks, PostgresLinks);
    QSqlQuery Query = RunCatalogue(Db, SQL, nullptr);
    QStringList Lines;
    QString Table, Referenced;
    QVariant Key;
    QStringList Columns, Comparisons;
    const auto Flush = [&] {
        if (!Comparisons.isEmpty() && FitsLinkLine(Table, Referenced, Columns))
            Lines << Table + u'-' + Referenced + u':' + CommaText(Comparisons);
        Columns.clear();
        Comparisons.clear();
    };
    while (Query.next()) {
        // A new key on the same table also starts a new line; the flush before the first row finds
        // no comparisons and adds nothing.
        if (Query.value(0).toString() != Table || Query.value(1) != Key) {
            Flush();
            Table = Query.value(0).toString();
            Key = Query.value(1);
            Referenced = Query.value(2).toString();
        }
        const QString Column = Query.value(3).toString();
        // For SQLite a key naming no referenced column already has the primary key's column here,
        // filled in by the coalesce.
        const QString RefColumn = Query.value(4).toString();
        Columns << Column << RefColumn;
        Comparisons << Column + u'=' + RefColumn;
    }
    Flush();
    return Lines;
}

// A failed query or one with fewer than two columns returns silently. Values and captions are
// appended to what the lists hold, in step, one pair per row; further columns are ignored.
void ReadValueList(const QSqlDatabase &Db, const QString &SQL, QStringList &Values,
                   QStringList &Captions) {
    QSqlQuery Query(Db);
    Query.setForwardOnly(true);
    if (!Query.exec(SQL) || Query.record().count() < 2)
        return;
    while (Query.next()) {
        Values << Query.value(0).toString();
        Captions << Query.value(1).toString();
    }
}

// Connections

TCustomConnection::TCustomConnection(QObject *AOwner)
    : TComponent(AOwner), FConnectionName(QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

TCustomConnection::~TCustomConnection() {
    // Removes the QtSql registration along with the connection.
    Close();
}

bool TCustomConnection::Connected() const {
    // Checking contains first keeps database() from being asked for a name never added; false
    // means it does not try to open.
    return QSqlDatabase::contains(FConnectionName) &&
           QSqlDatabase::database(FConnectionName, false).isOpen();
}

void TCustomConnection::Open() {
    if (Connected())
        return;
    // Drops a registration left by an earlier closed connection, so addDatabase can reuse the
    // name.
    Close();
    const QString Driver = DriverNameUsed();
    if (!QSqlDatabase::isDriverAvailable(Driver))
        throw EDatabaseError(QStringLiteral("Cannot open %1: no driver \"%2\" (there are: %3)")
                                 .arg(Caption(), Driver, QSqlDatabase::drivers().join(u", ")));
    const QStringList Params = ParamsUsed();
    const QString DatabaseName = ListValue(Params, QStringLiteral("Database"));
    QString Message;
    {
        // The scope ends this handle before removeDatabase, which QtSql wants with no copy of the
        // connection still alive.
        QSqlDatabase Db = QSqlDatabase::addDatabase(Driver, FConnectionName);
        Db.setDatabaseName(DatabaseName);
        Db.setHostName(ListValue(Params, QStringLiteral("HostName")));
        bool PortOk = false;
        const int Port = ListValue(Params, QStringLiteral("Port")).toInt(&PortOk);
        // A missing or non-numeric port gives -1, leaving the driver's default.
        Db.setPort(PortOk ? Port : -1);
        Db.setUserName(ListValue(Params, QStringLiteral("User_Name")));
        Db.setPassword(ListValue(Params, QStringLiteral("Password")));
        // On success the registration stays for Handle and Connected.
        if (Db.open())
            return;
        Message = Db.lastError().text();
    }
    QSqlDatabase::removeDatabase(FConnectionName);
    throw EDatabaseError(QStringLiteral("Cannot open %1 (driver %2, database \"%3\"): %4")
                             .arg(Caption(), Driver, DatabaseName, Message));
}

void TCustomConnection::Close() {
    if (!QSqlDatabase::contains(FConnectionName))
        return;
    QSqlDatabase::database(FConnectionName, false).close();
    QSqlDatabase::removeDatabase(FConnectionName);
}

QSqlDatabase TCustomConnection::Handle() {
    // Opens on demand, so it raises as Open does.
    Open();
    return QSqlDatabase::database(FConnectionName, false);
}

TDatabase::TDatabase(const QString &AliasName, const QString &DriverName, const QStringList &Params,
                     QObject *AOwner)
    : TCustomConnection(AOwner), FAliasName(AliasName), FDriverName(DriverName), FParams(Params) {}

QString TDatabase::Caption() const {
    return QStringLiteral("alias \"%1\"").arg(FAliasName);
}

void TSQLConnection::SetDriverName(const QString &Value) {
    // Only a real change closes the connection, so the next Open uses the new value.
    if (Value == FDriverName)
        return;
    Close();
    FDriverName = Value;
}

void TSQLConnection::SetParams(const QStringList &Value) {
    if (Value == FParams)
        return;
    Close();
    FParams = Value;
}

QString TSQLConnection::Caption() const {
    // An unnamed component shows its class name.
    return QStringLiteral("connection \"%1\"")
        .arg(Name().isEmpty() ? QStringLiteral("TSQLConnection") : Name());
}

// Sessions

struct TSession::TAlias {
    QString Name;
    QString DriverName;
    QStringList Params;
    std::unique_ptr<TDatabase> Database;
};

TSession::TSession() = default;
TSession::~TSession() = default;

// Linear and case-insensitive; the first match wins.
TSession::TAlias *TSession::Find(const QString &Name) const {
    for (const auto &Alias : FAliases)
        if (Alias->Name.compare(Name, Qt::CaseInsensitive) == 0)
            return Alias.get();
    return nullptr;
}

// Replacing an alias keeps its place, takes the new spelling, and drops its database, which closes
// it on destruction; the next OpenDatabase builds one from the new settings.
void TSession::AddAlias(const QString &Name, const QString &DriverName, const QStringList &Params) {
    TAlias *Alias = Find(Name);
    if (!Alias) {
        FAliases.push_back(std::make_unique<TAlias>());
        Alias = FAliases.back().get();
    }
    Alias->Name = Name;
    Alias->DriverName = DriverName;
    Alias->Params = Params;
    Alias->Database.reset();
}

void TSession::DeleteAlias(const QString &Name) {
    const TAlias *Doomed = Find(Name);
    // An unknown name gives a null Doomed; no stored alias is null, so nothing is erased.
    std::erase_if(FAliases, [Doomed](const auto &Alias) { return Alias.get() == Doomed; });
}

bool TSession::IsAlias(const QString &Name) const {
    return Find(Name) != nullptr;
}

void TSession::GetAliasNames(QStringList &List) const {
    // The list is replaced, not added to; names come in the order aliases were first added.
    List.clear();
    for (const auto &Alias : FAliases)
        List << Alias->Name;
}

QString TSession::AliasDriverName(const QString &Name) const {
    const TAlias *Alias = Find(Name);
    return Alias ? Alias->DriverName : QString();
}

TDatabase *TSession::FindDatabase(const QString &Name) const {
    const TAlias *Alias = Find(Name);
    // Only a database OpenDatabase has already created; nullptr before that.
    return Alias ? Alias->Database.get() : nullptr;
}

TDatabase &TSession::OpenDatabase(const QString &Name) {
    TAlias *Alias = Find(Name);
    if (!Alias)
        throw EDatabaseError(QStringLiteral("Unknown alias \"%1\"").arg(Name));
    if (!Alias->Database)
        Alias->Database =
            std::make_unique<TDatabase>(Alias->Name, Alias->DriverName, Alias->Params);
    Alias->Database->Open();
    return *Alias->Database;
}

namespace {

TSession *DefaultSession = nullptr;

// QtSql connections must go while the application object still exists.
void FreeDefaultSession() {
    // Deleting the session frees every alias's database, which closes and removes its connection.
    delete DefaultSession;
    DefaultSession = nullptr;
}

} // namespace

TSession &Session() {
    // The first call creates the session and asks QCoreApplication to run FreeDefaultSession when
    // it is destroyed.
    if (!DefaultSession) {
        DefaultSession = new TSession;
        qAddPostRoutine(FreeDefaultSession);
    }
    return *DefaultSession;
}

} // namespace zv

/*
 * Keeps a dataset's rows in memory as vectors of values, with fields that read and write the row
 * under the cursor. When a non-blank filter is on, the cursor counts positions in FView, a sorted
 * list of the stored row indexes that pass; otherwise it counts stored rows directly. Lookup
 * fields take their value from another open dataset through per-field key indexes, which are built
 * on first use and dropped on any row change. Open calls the subclass's InternalOpen and then
 * filters; Close clears the view and calls InternalClose. TMemDataSet adds fields and appends
 * records by hand, while TSqlDataSet runs a query on a named QtSql connection and reads SQLite
 * date and time texts as dates.
 */
#include "dataset.h"

#include "datafilter.h"
#include "db.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace zv {

namespace {

EDatabaseError FieldNotFound(const QString &FieldName) {
    return EDatabaseError(QStringLiteral("Field '%1' not found").arg(FieldName));
}

} // namespace

TField::TField(TDataSet &DataSet, int Index, const QString &FieldName, TFieldType DataType,
               int Size, TFieldKind Kind)
    : FDataSet(DataSet), FIndex(Index), FFieldName(FieldName), FDataType(DataType), FSize(Size),
      FKind(Kind) {}

// Raises when the dataset is closed or past its last row; a lookup field's value is worked out by
// RowValue from its lookup dataset.
QVariant TField::Value() const {
    FDataSet.CheckActive();
    if (FDataSet.Eof())
        throw EDatabaseError(QStringLiteral("No current record"));
    return FDataSet.RowValue(FDataSet.Bookmark(), FIndex);
}

// Only lookup fields are refused here; SetCurrentValue writes the value into the stored row at the
// cursor.
void TField::SetValue(const QVariant &Value) {
    if (FKind == fkLookup)
        throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(FFieldName));
    FDataSet.SetCurrentValue(FIndex, Value);
}

TDataSet::TDataSet(QObject *AOwner) : TComponent(AOwner) {}

TDataSet::~TDataSet() {
    BeginDestroy();
}

void TDataSet::Open() {
    if (FActive)
        return;
    InternalOpen();
    // Any index built over the previous rows would point at the wrong rows.
    FKeyIndexes.clear();
    // Set before filtering because ApplyFilter only builds the view while the dataset is active.
    FActive = true;
    try {
        ApplyFilter(nullptr, FFiltered);
    } catch (...) {
        // For example, Bind raising for a field name the new rows lack; closing undoes
        // InternalOpen so no half-open state is left.
        Close();
        throw;
    }
}

void TDataSet::Close() {
    if (!FActive)
        return;
    FActive = false;
    FKeyIndexes.clear();
    FView.clear();
    FAllRows = true;
    FCursor = 0;
    InternalClose();
}

TField &TDataSet::Fields(int Index) const {
    if (Index < 0 || Index >= FieldCount())
        throw EListError::OutOfBounds(Index);
    return *FFields[static_cast<std::size_t>(Index)];
}

TField *TDataSet::FindField(const QString &FieldName) const {
    // Names are stored case-folded, so "Name" and "NAME" find the same field; an absent name gives
    // nullptr.
    return FFieldsByName.value(FieldName.toCaseFolded());
}

TField &TDataSet::FieldByName(const QString &FieldName) const {
    if (TField *Field = FindField(FieldName))
        return *Field;
    throw FieldNotFound(FieldName);
}

void TDataSet::First() {
    CheckActive();
    FCursor = 0;
}

// At the end the cursor stays put, so repeated Next calls cannot run past RecordCount.
void TDataSet::Next() {
    CheckActive();
    if (!Eof())
        ++FCursor;
}

qsizetype TDataSet::RecordCount() const {
    if (!FActive)
        return 0;
    return FAllRows ? StoredRowCount() : static_cast<qsizetype>(FView.size());
}

void TDataSet::GotoBookmark(TBookmark Value) {
    CheckActive();
    // A negative bookmark stands for "no row" and moves to the end position instead of raising.
    if (Value < 0) {
        FCursor = RecordCount();
        return;
    }
    if (FAllRows) {
        if (Value < 0 || Value >= StoredRowCount())
            throw EDatabaseError(QStringLiteral("Record not found"));
        FCursor = Value;
        return;
    }
    // The binary search relies on FView being ascending. With FView {2, 5, 9}, bookmark 5 gives
    // cursor 1, and bookmark 4 finds 5 and raises.
    const auto It = std::lower_bound(FView.begin(), FView.end(), Value);
    if (It == FView.end() || *It != Value)
        throw EDatabaseError(QStringLiteral("Record not found"));
    FCursor = It - FView.begin();
}

const QString &TDataSet::Filter() const {
    // A static empty text lets the method return a reference even when no filter was ever set.
    static const QString Empty;
    return FFilter ? FFilter->Text() : Empty;
}

void TDataSet::SetFilter(const QString &Value) {
    // Setting the same text again keeps the parsed filter. Parsing a new text may raise before
    // anything changes.
    if (Value == Filter())
        return;
    ApplyFilter(std::make_unique<TDataFilter>(Value), FFiltered);
}

void TDataSet::SetFiltered(bool Value) {
    // The filter is kept while filtering is off, so turning it back on reuses it.
    if (Value != FFiltered)
        ApplyFilter(nullptr, Value);
}

// Takes a new filter (nullptr keeps the current one) and flag; while open, the rows are
// filtered again and the cursor goes to the first. Nothing changes when that fails.
void TDataSet::ApplyFilter(std::unique_ptr<TDataFilter> NewFilter, bool NewFiltered) {
    TDataFilter *Filter = NewFilter ? NewFilter.get() : FFilter.get();
    // With filtering off, no filter, or a blank one, FView stays empty and the cursor indexes
    // stored rows directly.
    const bool AllRows = !NewFiltered || !Filter || Filter->IsEmpty();
    // Bind and VisibleRows may raise. FView is only replaced once both succeed, and the members
    // below only after that.
    if (FActive && !AllRows) {
        Filter->Bind(*this);
        FView = VisibleRows(*Filter);
    } else {
        FView.clear();
    }
    if (NewFilter)
        FFilter = std::move(NewFilter);
    FFiltered = NewFiltered;
    FAllRows = AllRows;
    FCursor = 0;
}

std::vector<TDataSet::TBookmark> TDataSet::VisibleRows(const TDataFilter &Filter) const {
    // Rows are tested in ascending order, so the result is sorted as GotoBookmark's search needs.
    std::vector<TBookmark> Rows;
    for (TBookmark Row = 0; Row < StoredRowCount(); ++Row)
        if (Filter.Accepts(*this, Row))
            Rows.push_back(Row);
    return Rows;
}

// Reads a stored row by index regardless of the filter.
QVariant TDataSet::RowValue(TBookmark Row, int Field) const {
    const TField &F = Fields(Field);
    if (Row < 0 || Row >= StoredRowCount())
        throw EListError::OutOfBounds(Row);
    if (F.FieldKind() == fkLookup)
        return LookupValue(F, Row);
    const auto &Values = FRows[static_cast<std::size_t>(Row)];
    // A row shorter than the field list yields NULL for the fields it lacks.
    return static_cast<std::size_t>(Field) < Values.size() ? Values[static_cast<std::size_t>(Field)]
                                                           : QVariant();
}

// The result field of the lookup dataset's first record whose lookup key field equals the key
// field's value; NULL when none does or the lookup dataset is closed or gone.
QVariant TDataSet::LookupValue(const TField &Field, TBookmark Row) const {
    const TDataSet *Lookup = Field.LookupDataSet();
    if (!Lookup || !Lookup->Active())
        return {};
    // Each name is looked up on every call, so a name missing from either dataset raises
    // EDatabaseError here.
    const QVariant Key = RowValue(Row, FieldByName(Field.KeyFields()).Index());
    const int KeyIndex = Lookup->FieldByName(Field.LookupKeyFields()).Index();
    const int ResultIndex = Lookup->FieldByName(Field.LookupResultField()).Index();
    const TBookmark Found = Lookup->FindRow(KeyIndex, Key);
    return Found < 0 ? QVariant() : Lookup->RowValue(Found, ResultIndex);
}

namespace {

// Equal values give equal keys: numbers of any type by their value, other values by their
// type and text.
QString KeyText(const QVariant &Value) {
    // An int 3 and a double 3.0 both give "n3", while the text '3' gets its type id as a prefix,
    // so a text never matches a number.
    const int Type = Value.metaType().id();
    if (Type == QMetaType::Double || Type == QMetaType::Float)
        return QStringLiteral("n") + QString::number(Value.toDouble(), 'g', 17);
    if (Value.canConvert<qlonglong>() && Type != QMetaType::QString &&
        Type != QMetaType::QByteArray && Type != QMetaType::QDate && Type != QMetaType::QDateTime &&
        Type != QMetaType::QTime)
        return QStringLiteral("n") + QString::number(Value.toLongLong());
    return QString::number(Type) + u':' + Value.toString();
}

} // namespace

// The first stored row whose field holds Key, through an index built on first use and dropped
// when the rows change; -1 for NULL or no such row.
TDataSet::TBookmark TDataSet::FindRow(int Field, const QVariant &Key) const {
    if (Key.isNull())
        return -1;
    auto It = FKeyIndexes.find(Field);
    if (It == FKeyIndexes.end()) {
        // Kept only when complete: reading a row may raise.
        QHash<QString, TBookmark> Index;
        // Walking from the last row to the first lets earlier rows overwrite later ones. With keys
        // A, B, A in rows 0 to 2, A ends up mapped to 0, which is the first match.
        for (TBookmark Row = StoredRowCount() - 1; Row >= 0; --Row) {
            const QVariant Value = RowValue(Row, Field);
            if (!Value.isNull())
                Index.insert(KeyText(Value), Row);
        }
        It = FKeyIndexes.emplace(Field, std::move(Index)).first;
    }
    return It->second.value(KeyText(Key), -1);
}

void TDataSet::AppendRow(std::vector<QVariant> Row) {
    // Taken before the push, which raises RecordCount.
    const bool WasEof = Eof();
    FRows.push_back(std::move(Row));
    // Lookups into this dataset must not use an index that lacks the new row.
    FKeyIndexes.clear();
    if (!FActive)
        return;
    const TBookmark Added = StoredRowCount() - 1;
    try {
        // FFilter is set whenever FAllRows is false. If testing the row raises, the row is removed
        // again so the stored rows and FView stay in step.
        if (!FAllRows && FFilter->Accepts(*this, Added))
            FView.push_back(Added);
    } catch (...) {
        FRows.pop_back();
        FKeyIndexes.clear();
        throw;
    }
    // A cursor that was at the end stays at the end. With 3 visible rows and the cursor at 3, an
    // accepted row moves it to 4. Any other position is kept, since appending shifts no earlier
    // row.
    if (WasEof)
        FCursor = RecordCount();
}

void TDataSet::SetCurrentValue(int Field, const QVariant &Value) {
    CheckActive();
    if (Eof())
        throw EDatabaseError(QStringLiteral("No current record"));
    // CurrentRow maps the cursor through the view to the stored row. FView is not filtered again,
    // so an edited row stays visible until the filter is next applied.
    auto &Values = FRows[static_cast<std::size_t>(CurrentRow())];
    // Short rows are padded with NULL so that every field index is in range.
    if (Values.size() < FFields.size())
        Values.resize(FFields.size());
    Values[static_cast<std::size_t>(Field)] = Value;
    FKeyIndexes.clear();
}

TField &TDataSet::AddFieldDef(const QString &FieldName, TFieldType DataType, int Size,
                              TFieldKind Kind) {
    // Fields can only change while closed, because row vectors are indexed by field position.
    if (FActive)
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"));
    if (FieldName.isEmpty() || FindField(FieldName))
        throw EDatabaseError(QStringLiteral("Duplicate or empty field name '%1'").arg(FieldName));
    FFields.push_back(
        std::make_unique<TField>(*this, FieldCount(), FieldName, DataType, Size, Kind));
    FFieldsByName.insert(FieldName.toCaseFolded(), FFields.back().get());
    return *FFields.back();
}

void TDataSet::ClearFields() {
    // The map is emptied first so it never holds pointers to destroyed fields. References to
    // fields do not survive this call.
    FFieldsByName.clear();
    FFields.clear();
}

void TDataSet::CheckActive() const {
    if (!FActive)
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

TDataSet::TBookmark TDataSet::CurrentRow() const {
    // Returns -1 when there is no current row; otherwise a stored row index, translated through
    // FView when filtered.
    if (!FActive || Eof())
        return -1;
    return FAllRows ? FCursor : FView[static_cast<std::size_t>(FCursor)];
}

TField &TMemDataSet::AddField(const QString &FieldName, TFieldType DataType, int Size,
                              TFieldKind Kind) {
    return AddFieldDef(FieldName, DataType, Size, Kind);
}

void TMemDataSet::AppendRecord(const QVariantList &Values) {
    if (Values.size() > FieldCount())
        throw EDatabaseError(QStringLiteral("Too many values for the record"));
    std::vector<QVariant> Row(Values.begin(), Values.end());
    // Missing trailing values become NULL: with 3 fields, {1, 'a'} is stored as {1, 'a', NULL}.
    Row.resize(static_cast<std::size_t>(FieldCount()));
    AppendRow(std::move(Row));
}

namespace {

// The field type of a query column; a column that QtSql reports as text but holds numbers
// (a declared type it does not know, such as BIGINT) counts as numeric.
TFieldType SqlFieldType(QMetaType Type, const std::vector<std::vector<QVariant>> &Rows,
                        int Column) {
    switch (Type.id()) {
    case QMetaType::Int:
        return ftInteger;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return ftLargeint;
    case QMetaType::Double:
        return ftFloat;
    case QMetaType::Bool:
        return ftBoolean;
    case QMetaType::QByteArray:
        return ftBlob;
    case QMetaType::QDate:
        return ftDate;
    case QMetaType::QTime:
        return ftTime;
    case QMetaType::QDateTime:
        return ftDateTime;
    case QMetaType::QString:
        break;
    default:
        return ftUnknown;
    }
    // The first non-NULL value decides: a LongLong gives ftLargeint, a Double gives ftFloat,
    // anything else gives text. A column that is NULL in every row stays ftString.
    for (const auto &Row : Rows) {
        const QVariant &V = Row[static_cast<std::size_t>(Column)];
        if (V.isNull())
            continue;
        if (V.metaType().id() == QMetaType::LongLong)
            return ftLargeint;
        if (V.metaType().id() == QMetaType::Double)
            return ftFloat;
        break;
    }
    return ftString;
}

bool IsDateType(TFieldType Type) {
    return Type == ftDate || Type == ftTime || Type == ftDateTime;
}

// SQLite's driver reports a column declared DATE, TIME, DATETIME or TIMESTAMP as text. The
// declared type of the table column that a result column comes from says what it holds; a
// computed or renamed column, or another type, keeps the driver's type.
TFieldType SqliteDateType(const QSqlDatabase &Db, const QSqlField &Column,
                          QHash<QString, TFieldDefs> &Tables) {
    // Any other driver, a computed column, or a non-text column returns ftUnknown so that
    // SqlFieldType decides.
    if (Db.driverName() != QLatin1String("QSQLITE") || Column.tableName().isEmpty() ||
        Column.metaType().id() != QMetaType::QString)
        return ftUnknown;
    auto It = Tables.find(Column.tableName());
    // Each table's catalogue is read once per query. A table that cannot be read is cached with no
    // columns, so it is not tried again.
    if (It == Tables.end()) {
        TFieldDefs Defs;
        try {
            Defs = CatalogueFields(Db, Column.tableName());
        } catch (const EDatabaseError &) {
            // Not in the main schema's catalogue: the driver's type stands.
        }
        It = Tables.insert(Column.tableName(), Defs);
    }
    for (const TFieldDef &Def : *It)
        if (Def.Name.compare(Column.name(), Qt::CaseInsensitive) == 0)
            return IsDateType(Def.DataType) ? Def.DataType : ftUnknown;
    return ftUnknown;
}

// A date or time as SQLite keeps it in text ("2024-01-05", "08:30:00", "2024-01-05 08:30:00");
// a text that reads otherwise stays text.
QVariant DateValue(const QVariant &Value, TFieldType Type) {
    if (Value.isNull() || Value.metaType().id() != QMetaType::QString)
        return Value;
    const QString Text = Value.toString();
    if (Type == ftDate) {
        const QDate Day = QDate::fromString(Text, Qt::ISODate);
        return Day.isValid() ? QVariant(Day) : Value;
    }
    if (Type == ftTime) {
        const QTime Clock = QTime::fromString(Text, Qt::ISODateWithMs);
        return Clock.isValid() ? QVariant(Clock) : Value;
    }
    // The space-separated form is tried first; if it fails, ISO text with "T" and optional
    // milliseconds is tried.
    QDateTime Moment = QDateTime::fromString(Text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!Moment.isValid())
        Moment = QDateTime::fromString(Text, Qt::ISODateWithMs);
    return Moment.isValid() ? QVariant(Moment) : Value;
}

} // namespace

void TSqlDataSet::SetConnectionName(const QString &Value) {
    if (Value == FConnectionName)
        return;
    // A changed connection closes the dataset; the next Open runs the query on the new connection.
    Close();
    FConnectionName = Value;
}

void TSqlDataSet::SetSQL(const QString &Value) {
    if (Value == FSQL)
        return;
    // A changed statement closes the dataset; it takes effect on the next Open.
    Close();
    FSQL = Value;
}

void TSqlDataSet::InternalOpen() {
    QSqlDatabase Db = QSqlDatabase::database(FConnectionName);
    if (!Db.isValid())
        throw EDatabaseError(QStringLiteral("Unknown connection '%1'").arg(FConnectionName));
    if (!Db.isOpen())
        throw EDatabaseError(Db.lastError().text());
    QSqlQuery Query(Db);
    // Rows are read once, in order, so the query does not need to cache them.
    Query.setForwardOnly(true);
    if (!Query.exec(FSQL))
        throw EDatabaseError(Query.lastError().text());
    const QSqlRecord Record = Query.record();
    std::vector<std::vector<QVariant>> Rows;
    while (Query.next()) {
        std::vector<QVariant> Row(static_cast<std::size_t>(Record.count()));
        for (int I = 0; I < Record.count(); ++I)
            Row[static_cast<std::size_t>(I)] = Query.value(I);
        Rows.push_back(std::move(Row));
    }
    // next() also returns false on a read error, so the error is checked separately.
    if (Query.lastError().isValid())
        throw EDatabaseError(Query.lastError().text());
    // Every read that can fail is done before the field list is touched.
    ClearFields();
    QHash<QString, TFieldDefs> Tables;
    for (int I = 0; I < Record.count(); ++I) {
        // Date columns are converted here, before SqlFieldType would see them as text.
        TFieldType Type = SqliteDateType(Db, Record.field(I), Tables);
        if (Type == ftUnknown)
            Type = SqlFieldType(Record.field(I).metaType(), Rows, I);
        else
            for (auto &Row : Rows)
                Row[static_cast<std::size_t>(I)] =
                    DateValue(Row[static_cast<std::size_t>(I)], Type);
        // FActive is still false at this point (Open sets it after InternalOpen), so AddFieldDef
        // accepts the field.
        AddFieldDef(Record.fieldName(I), Type, 0, fkData);
    }
    FRows = std::move(Rows);
}

void TSqlDataSet::InternalClose() {
    // The fields come from the query, so they go with the rows and are rebuilt on the next Open.
    FRows.clear();
    ClearFields();
}

} // namespace zv

// SQL dialect settings and the SQL text of tables, fields, values and links.
#include "ydbstruc.h"

#include "ZVConsts.h"
#include "platform/strutils.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <utility>

namespace zv {

namespace {

// The settings of the model, or the defaults for an object outside a model.
const TSQLFormats &FormatsOf(const TYCustomDBStructure *Model) {
    static const TSQLFormats Defaults;
    return Model ? *Model->SQLFormats() : Defaults;
}

TSQLDialect DialectOf(const TYCustomDBStructure *Model) {
    return TSQLDialect(FormatsOf(Model));
}

// The table that qualifies a data field's column: its first, nullptr when it has none.
const TDSTable *FirstTable(const TSimpleDSTableList &Tables) {
    return Tables.IsEmpty() ? nullptr : Tables.First();
}

// Column qualified by Table's name in WHERE text; alone without a table.
QString Qualified(const TDSTable *Table, const QString &Column) {
    if (!Table)
        return Column;
    const QString Name = Table->WhereExpr();
    QString Text(Name.size() + 1 + Column.size(), Qt::Uninitialized);
    QChar *Out = std::copy(Name.begin(), Name.end(), Text.data());
    *Out++ = u'.';
    std::copy(Column.begin(), Column.end(), Out);
    return Text;
}

const QString &ListItem(const QStringList &List, qsizetype Index) {
    if (Index >= List.size())
        throw EListError::OutOfBounds(Index);
    return List[Index];
}

} // namespace

// TSQLFormats

TSQLFormats::TSQLFormats()
    : FFalseValue(QStringLiteral("false")), FTrueValue(QStringLiteral("true")),
      FFullTableName(QStringLiteral("DB.OWNER.TABLE")), FQuotedTypes{ftString,     ftBoolean,
                                                                     ftDate,       ftTime,
                                                                     ftDateTime,   ftMemo,
                                                                     ftFmtMemo,    ftFixedChar,
                                                                     ftWideString, ftTimeStamp},
      FLowerFunc(QStringLiteral("LOWER")) {}

bool TSQLFormats::QuoteBool() const {
    return FQuotedTypes.Contains(ftBoolean);
}

void TSQLFormats::SetQuoteBool(bool Value) {
    Value ? FQuotedTypes.Include(ftBoolean) : FQuotedTypes.Exclude(ftBoolean);
}

bool TSQLFormats::QuoteDate() const {
    return FQuotedTypes.Contains(ftDate);
}

void TSQLFormats::SetQuoteDate(bool Value) {
    FQuotedTypes = Value ? FQuotedTypes + ZVDateTimeTypes : FQuotedTypes - ZVDateTimeTypes;
}

// Every setting is copied: a copy that dropped some of them would lose the user's dialect
// whenever a model's settings are assigned (the editor's copy among them).
void TSQLFormats::Assign(const TSQLFormats &Source) {
    *this = Source;
}

// TDMOptions

void TDMOptions::Assign(const TDMOptions &Source) {
    FMultiDB = Source.FMultiDB;
    FDefaultDatabase = Source.FDefaultDatabase;
    FDefaultDBOwner = Source.FDefaultDBOwner;
    FStoreDBInfo = Source.FStoreDBInfo;
}

// TDSTable

// One pass over the pattern: an inserted name is never searched again, so a database called
// "SALESOWNERS" stays as it is.
QString TDSTable::GetFullSQLExpr(const QString &Text) const {
    const QString Pattern = FormatsOf(FDBStruct).FullTableName();
    if (Pattern.isEmpty())
        return Text;
    const QString Owner = FDBStruct ? FDBStruct->DMOptions()->DefaultDBOwner() : QString();
    const std::array<std::pair<QLatin1String, const QString *>, 3> Parts = {
        {{QLatin1String("DB"), &FDatabaseName},
         {QLatin1String("OWNER"), &Owner},
         {QLatin1String("TABLE"), &Text}}};
    QString Result;
    for (qsizetype Pos = 0; Pos < Pattern.size();) {
        const auto Part = std::find_if(Parts.begin(), Parts.end(), [&](const auto &Candidate) {
            return QStringView(Pattern).mid(Pos).startsWith(Candidate.first);
        });
        if (Part == Parts.end()) {
            Result += Pattern[Pos++];
        } else {
            Result += *Part->second;
            Pos += Part->first.size();
        }
    }
    return Result;
}

QString TDSTable::GetMainExpr() const {
    QString Name = FTableName;
    // A name that begins with a double quote is quoted already, whatever the quote symbols.
    if (FQuoted && !Name.isEmpty() && Name[0] != u'"')
        Name = DialectOf(FDBStruct).QuotedName(Name);
    if (!FDBStruct)
        return Name;
    const TDMOptions &Options = *FDBStruct->DMOptions();
    if (Options.MultiDB() && !FDatabaseName.isEmpty() && FDatabaseName != Options.DefaultDatabase())
        return GetFullSQLExpr(Name);
    return Name;
}

QString TDSTable::FromExpr() const {
    QString Text = GetMainExpr();
    if (FAlias != FTableName) {
        if (FormatsOf(FDBStruct).UseAsInFrom())
            Text += QLatin1String(" AS");
        Text += u' ' + FAlias;
    }
    if (!FTableHints.isEmpty())
        Text += QLatin1String(" WITH ") + FTableHints;
    return Text;
}

QString TDSTable::WhereExpr() const {
    return !FAlias.isEmpty() && FAlias != FTableName ? FAlias : GetMainExpr();
}

// TDSField

QString TDSField::FilterSQLExpr() const {
    return FQuoted ? DialectOf(FDBStruct).QuotedName(FFieldExpr) : FFieldExpr;
}

QString TDSField::SQLExpr() const {
    return Qualified(SQLExprTable(), SQLExprColumn());
}

const TDSTable *TDSField::SQLExprTable() const {
    return FFieldKind == yfkVirtual ? nullptr : FirstTable(FTables);
}

QString TDSField::SQLExprColumn() const {
    return FFieldKind == yfkVirtual ? FFieldExpr : FilterSQLExpr();
}

// The tables and references are found anew, so a table the old text named does not stay.
void TDSField::SetSQLExpr(const QString &Value) {
    if (FFieldKind == yfkData)
        throw EYDBStructError(dbseAssignExpr, SDBSEAssignExpr());
    if (Value == FFieldExpr)
        return;
    FFieldExpr = Value;
    KeyChanged();
    FTables.Clear();
    FDBFields.clear();
    if (FDBStruct)
        FDBStruct->ExcludeTablesBySQLExpr(Value, FTables, &FDBFields);
}

QString TDSField::NormalSQLExpr() const {
    return FFieldKind == yfkVirtual
               ? FFieldExpr
               : Qualified(FirstTable(FTables), TSQLDialect::QuotedName(FFieldExpr, u'"', u'"'));
}

QString TDSField::GroupByFields() const {
    return FFieldKind == yfkVirtual ? FDBFields.join(u',') : SQLExpr();
}

// End users type these values, so only a literal of the field's type gets through.
QString TDSField::ValueAsString(const QString &S) const {
    return DialectOf(FDBStruct).ValueLiteral(S, FFieldType);
}

// TDSLink

QString TDSLink::GetSQLExpr(int Mode) const {
    const QString OuterMark = TSQLDialect::OuterJoinMark();
    const TSQLDialect Dialect = DialectOf(DBStruct());
    const bool Oracle = Mode == lmOracle;
    const auto Operand = [&](const TDSTable *Table, const QString &Entry, bool Marked) {
        if (Entry.startsWith(QLatin1String("val:")))
            return Entry.mid(4);
        const QString Column = Entry.startsWith(QLatin1String("fld:")) ? Entry.mid(4) : Entry;
        const QString Qualifier = Table ? Table->WhereExpr() : QString();
        return Qualifier + u'.' + (FQuoteFields ? Dialect.QuotedName(Column) : Column) +
               (Marked ? OuterMark : QString());
    };
    QStringList Comparisons;
    for (qsizetype i = 0; i < FFields1.size(); ++i)
        Comparisons.append(
            u'(' + Operand(FTable1, FFields1[i], Oracle && FLinkType == ltOuterRight) +
            ListItem(FOperators, i) +
            Operand(FTable2, ListItem(FFields2, i), Oracle && FLinkType == ltOuterLeft) + u')');
    return Comparisons.join(QLatin1String(" and "));
}

} // namespace zv

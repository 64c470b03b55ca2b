// The model built from its database information, and the scans of SQL expressions.
#include "ydbstruc.h"
#include "ydbstruc_engine.h"

#include "ZVConsts.h"
#include "platform/strutils.h"
#include "utility/YScanner.h"
#include "utility/YStrings.h"

#include <algorithm>
#include <array>

namespace zv {

namespace {

bool IsWord(const TYToken &Token) {
    static const TYTokenTypes Words{ttIdent, ttReservedWord, ttVariable, ttFunction};
    return Words.Contains(Token.TokType);
}

const QString SQLiteDriver = QStringLiteral("QSQLITE");
const QString PostgresDriver = QStringLiteral("QPSQL");

// A data field for a column as the database reports it; the type is checked, as the report
// may come from outside.
std::unique_ptr<TDSField> NewDatabaseField(TYCustomDBStructure *Model, TDSTable *Table,
                                           const TDBFieldInfo &Column, std::int32_t ID,
                                           const QString &Driver) {
    auto Field = std::make_unique<TDSField>(Model);
    Field->SetID(ID);
    Field->SetFieldName(Column.FieldName);
    Field->SetDisplayName(Column.FieldName);
    Field->Tables()->Add(Table);
    Field->SetQuoted(!IsIdentifier(Column.FieldName) || EngineFoldsName(Driver, Column.FieldName));
    Field->SetFieldType(FieldTypeFromOrdinal(Column.FieldType));
    Field->SetFieldSize(Column.FieldSize);
    // Used in results and conditions (the defaults), whatever the type.
    Field->AddAppliedOperators();
    return Field;
}

} // namespace

QString EngineDriverName(const TYDBInfo *Info) {
    const auto *Engine = dynamic_cast<const TDBEngineInfo *>(Info);
    return Engine ? Engine->DriverName() : QString();
}

bool EngineFoldsName(const QString &Driver, const QString &Name) {
    return Driver == PostgresDriver &&
           std::any_of(Name.begin(), Name.end(), [](QChar C) { return C >= u'A' && C <= u'Z'; });
}

void SetEngineBooleans(TSQLFormats &Formats, const QString &Driver) {
    if (Driver != SQLiteDriver)
        return;
    Formats.SetTrueValue(QStringLiteral("1"));
    Formats.SetFalseValue(QStringLiteral("0"));
    Formats.SetQuoteBool(false);
}

namespace {

// Whether another table of the model has Table's alias. The lookup finds the first table of an
// alias, so only a table that is not the last one (a table just added is) needs a walk.
bool AliasTakenByOther(const TYCustomDBStructure &Model, const TDSTable &Table) {
    const TDSTable *First = Model.TableByName(tnTableAlias, Table.TableAlias());
    if (First != &Table)
        return First != nullptr;
    const TSimpleDSTableList &Tables = *Model.Tables();
    return Tables.Items(Tables.Count() - 1) != &Table &&
           std::any_of(Tables.begin(), Tables.end(), [&Table](const TDSTable *Other) {
               return Other && Other != &Table &&
                      SameTextAscii(Other->TableAlias(), Table.TableAlias());
           });
}

} // namespace

void MakeTableAliasUnique(TDSTable &Table) {
    const TYCustomDBStructure *Model = Table.DBStruct();
    if (!Model || !AliasTakenByOther(*Model, Table))
        return;
    // No candidate can be the table's own alias, so the first table of that alias is another.
    Table.SetTableAlias(NextFreeAlias(Table.TableAlias(), [Model](const QString &Candidate) {
        return Model->TableByName(tnTableAlias, Candidate) != nullptr;
    }));
}

QString NextFreeAlias(const QString &Alias, const std::function<bool(const QString &)> &Taken) {
    for (int n = 2;; ++n)
        if (QString Candidate = Alias + QStringLiteral("_%1").arg(n); !Taken(Candidate))
            return Candidate;
}

// Only "word.something" counts: a "." after a number ("1.5"), after a string or a quote, or at
// either end of the text names no table.
void TYCustomDBStructure::ExcludeTablesBySQLExpr(const QString &AExpr, TSimpleDSTableList &ATables,
                                                 QStringList *ADBFields) const {
    TYScanner Scanner(ssSQL);
    Scanner.SetSource(SplitListText(AExpr));
    bool First = true;
    for (Scanner.FirstToken(); !Scanner.EOS(); Scanner.NextToken(), First = false) {
        if (First || Scanner.TokType() != ttSeparator || Scanner.TokStr() != QLatin1String("."))
            continue;
        const TYToken &Before = Scanner.Tokens(-1);
        const TYToken &After = Scanner.Tokens(1);
        // Past the last token the queue repeats old entries; a real next token starts later.
        if (!IsWord(Before) || After.TokPos <= Scanner.TokPos())
            continue;
        TDSTable *Table = TableByName(tnTableAlias, Before.RealStr);
        if (!Table)
            Table = TableByName(tnTableName, Before.RealStr);
        if (!Table)
            continue;
        ATables.Add(Table);
        if (ADBFields && IsWord(After))
            ADBFields->append(Before.RealStr + u'.' + After.RealStr);
    }
}

bool TYCustomDBStructure::CheckIfAggregate(const QString &AExpr) {
    static const std::array<QLatin1String, 6> Calls = {
        QLatin1String("sum("), QLatin1String("count("), QLatin1String("max("),
        QLatin1String("min("), QLatin1String("avg("),   QLatin1String("list(")};
    const QString Lower = LowerAscii(AExpr);
    return std::any_of(Calls.begin(), Calls.end(),
                       [&Lower](QLatin1String Call) { return Lower.contains(Call); });
}

void TYCustomDBStructure::RetriveDataModelInfo() {
    if (!FDBInfo)
        throw EYDBStructError(dbseDbInfoNotSpecified, SDBSEDbInfoNotSpecified());
    TYDBInfo &Info = *FDBInfo;
    ClearStructure();
    const QString Driver = EngineDriverName(&Info);
    SetEngineBooleans(*FSQLFormats, Driver);

    QStringList TableNames;
    Info.GetTableNames(TableNames);
    for (const QString &Name : TableNames) {
        TDSTable *Table = Tables()->Items(AddTable(Name, Name));
        if (EngineFoldsName(Driver, Name))
            Table->SetQuoted(true);
        MakeTableAliasUnique(*Table);
    }
    QStringList LinkLines;
    Info.GetLinkList(LinkLines);
    LoadLinksFromStrings(LinkLines);

    std::int32_t LastID = 0;
    for (int TableIndex = 0; TableIndex < TableCount(); ++TableIndex) {
        TDSTable *Table = Tables()->Items(TableIndex);
        const TDBFieldList &Columns = Info.GetFieldList(Table->TableName());
        auto Group = std::make_unique<TDSFieldGroup>(this);
        Group->SetGroupName(Table->TableName());
        for (int i = 0; i < Columns.Count(); ++i) {
            const TDBFieldInfo *Column = Columns.GetItem(i);
            if (!Column)
                continue;
            auto Field = NewDatabaseField(this, Table, *Column, ++LastID, Driver);
            Fields()->Add(Field.get());
            Group->Add(Field.release());
        }
        FFieldGroups->Add(Group.release());
    }
}

} // namespace zv

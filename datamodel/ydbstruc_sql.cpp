// SQL dialect settings and the SQL text of tables and fields.
#include "ydbstruc.h"

#include "utility/YStrings.h"

namespace zv {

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

void TSQLFormats::Assign(const TSQLFormats &Source) {
    FDate = Source.FDate;
    FTime = Source.FTime;
    FDateTime = Source.FDateTime;
    FQuoteSymbol1 = Source.FQuoteSymbol1;
    FQuoteSymbol2 = Source.FQuoteSymbol2;
    FFalseValue = Source.FFalseValue;
    FTrueValue = Source.FTrueValue;
    FFullTableName = Source.FFullTableName;
    SetQuoteBool(Source.QuoteBool());
    SetQuoteDate(Source.QuoteDate());
    FUseOuterKeyword = Source.FUseOuterKeyword;
}

// TDMOptions

void TDMOptions::Assign(const TDMOptions &Source) {
    FMultiDB = Source.FMultiDB;
    FDefaultDatabase = Source.FDefaultDatabase;
    FDefaultDBOwner = Source.FDefaultDBOwner;
    FStoreDBInfo = Source.FStoreDBInfo;
}

// TDSTable

QString TDSTable::GetFullSQLExpr(const QString &Text) const {
    const QString Pattern = FDBStruct ? FDBStruct->SQLFormats()->FullTableName() : QString();
    if (Pattern.isEmpty())
        return Text;
    // Each step runs on the text of the one before.
    const QString WithDB = ReplaceStr(Pattern, QStringLiteral("DB"), FDatabaseName);
    const QString WithOwner =
        ReplaceStr(WithDB, QStringLiteral("OWNER"), FDBStruct->DMOptions()->DefaultDBOwner());
    return ReplaceStr(WithOwner, QStringLiteral("TABLE"), Text);
}

QString TDSTable::GetMainExpr() const {
    if (!FDBStruct)
        return FTableName;
    const TSQLFormats &Formats = *FDBStruct->SQLFormats();
    QString Name = FTableName;
    // A name that begins with a double quote is quoted already, whatever the quote symbols.
    if (FQuoted && !Name.isEmpty() && Name[0] != u'"')
        Name = Formats.QuoteSymbol1() + Name + Formats.QuoteSymbol2();
    const TDMOptions &Options = *FDBStruct->DMOptions();
    if (Options.MultiDB() && !FDatabaseName.isEmpty() && FDatabaseName != Options.DefaultDatabase())
        return GetFullSQLExpr(Name);
    return Name;
}

QString TDSTable::FromExpr() const {
    QString Text = GetMainExpr();
    if (FAlias != FTableName) {
        if (FDBStruct && FDBStruct->SQLFormats()->UseAsInFrom())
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
    if (!FQuoted)
        return FFieldExpr;
    const TSQLFormats Defaults;
    const TSQLFormats &Formats = FDBStruct ? *FDBStruct->SQLFormats() : Defaults;
    return Formats.QuoteSymbol1() + FFieldExpr + Formats.QuoteSymbol2();
}

QString TDSField::SQLExpr() const {
    if (FFieldKind == yfkVirtual)
        return FFieldExpr;
    if (FTables->IsEmpty() || !FTables->First())
        return FilterSQLExpr();
    return FTables->First()->WhereExpr() + u'.' + FilterSQLExpr();
}

} // namespace zv

#pragma once

#include "platform/fieldtype.h"
#include "platform/values.h"
#include "platform/zvexport.h"

#include <QString>

#include <cstdint>

namespace zv {

class TSQLFormats;
enum TDSLinkType : std::uint8_t;

// The SQL syntaxes the query module writes.
enum TSQLSyntax : std::uint8_t { ssSQL1, ssSQL2, ssOracle, ssAccess, ssNexusDB };

// The two forms of a link's join condition (TDSLink::GetSQLExpr).
enum TLinkSQLMode : int { lmPlain = 1, lmOracle = 2 };

// One SQL dialect: a model's SQL settings under one syntax. Every identifier and literal that
// the library writes into SQL passes through it, so quoting rules live in one place. It refers
// to the settings, which must outlive it.
class ZV_EXPORT TSQLDialect {
public:
    explicit TSQLDialect(const TSQLFormats &Formats, TSQLSyntax Syntax = ssSQL2);

    const TSQLFormats &Formats() const { return FFormats; }
    TSQLSyntax Syntax() const { return FSyntax; }

    // The name between the model's quote symbols; a closing symbol inside is doubled, so the
    // name cannot end the quoting early.
    QString QuotedName(const QString &Name) const;
    // The same between the given symbols (the normal form of a name is in double quotes
    // whatever the model's symbols are).
    static QString QuotedName(const QString &Name, QChar Open, QChar Close);
    // Whether Name is a reserved word of standard SQL, SQLite or PostgreSQL, in any case.
    static bool IsReservedWord(const QString &Name);
    // Whether Name must stand between quote symbols to be read as itself: a reserved word, or no
    // plain identifier (ASCII letters, digits and "_", no digit first).
    static bool NeedsQuotes(const QString &Name);
    // Text in single quotes with inner quotes doubled. A NUL raises EConvertError: engines stop
    // reading the statement there.
    static QString StringLiteral(const QString &Text);
    // The same without the outer quotes, for text that goes between quotes of its own.
    static QString StringLiteralText(const QString &Text);
    // Whether StringLiteralText gives Text as it is: it holds no quote and no NUL.
    static bool IsStringLiteralText(QStringView Text);
    // A number of the field type, trimmed: integer types take only integers in their range,
    // other types a finite decimal number. Anything else raises EConvertError.
    QString NumberLiteral(const QString &Text, TFieldType Type) const;
    // The same as a part of Text.
    QStringView NumberLiteralIn(QStringView Text, TFieldType Type) const;
    static bool IsIntegerType(TFieldType Type);
    // "0", "1", or the model's false or true text (ASCII case ignored, written as the model
    // has it); anything else raises EConvertError.
    QString BooleanLiteral(const QString &Text) const;
    // A date or time value of the type: "DATE '…'", "TIME '…'" or "TIMESTAMP '…'" in NexusDB
    // syntax, TO_DATE(…) in Oracle syntax, else the model's format for the type (quoted by the
    // caller where the type is one of the quoted types; an empty format gives ISO text).
    QString DateLiteral(TFieldType Type, TDateTime Value) const;
    // The pattern of those other syntaxes: the model's format for the type, else ISO.
    QString DateFormat(TFieldType Type) const;
    // The value of a field type as a literal: quoted types as strings, Booleans and numbers
    // checked as above.
    QString ValueLiteral(const QString &Text, TFieldType Type) const;

    // The FROM list joins tables by commas and puts the join conditions into WHERE.
    bool CommaJoins() const { return FSyntax == ssSQL1 || FSyntax == ssOracle; }
    // The form of the join conditions in WHERE.
    TLinkSQLMode JoinConditionMode() const { return FSyntax == ssOracle ? lmOracle : lmPlain; }
    // "INNER", "LEFT [OUTER]", "RIGHT [OUTER]" or "FULL" for a link joined from its first table
    // (LeftSided) or from its second.
    QString JoinWord(TDSLinkType Type, bool LeftSided) const;
    // The mark of the outer side of an Oracle join condition.
    static QString OuterJoinMark();

private:
    const TSQLFormats &FFormats;
    TSQLSyntax FSyntax;
};

} // namespace zv

/*
 * Turns a model's SQL settings into the text the library writes into statements: quoted
 * identifiers, string, number, Boolean and date literals, and join keywords. TSQLDialect keeps a
 * reference to a TSQLFormats and a syntax value. Its literal methods read the formats for quote
 * symbols, quoted types, Boolean texts and date patterns, and they branch on the syntax for dates
 * and joins. Number checks run through local helpers that walk the text with a shared position:
 * SkipSign, then SkipDigits, then a test that the whole text was used. ValueLiteral picks
 * StringLiteral, BooleanLiteral or NumberLiteral by field type, and the last two raise
 * EConvertError on text they reject.
 */
#include "ysqldialect.h"

#include "ZVConsts.h"
#include "platform/numtext.h"
#include "platform/strutils.h"
#include "utility/YStrings.h"
#include "ydbstruc.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

namespace zv {

namespace {

// The range of an integer field type; none for the other types.
std::optional<std::pair<std::int64_t, std::int64_t>> IntegerRange(TFieldType Type) {
    using L = std::numeric_limits<std::int64_t>;
    // Unsigned types start at 0, and ftAutoInc shares the 32-bit signed range with ftInteger.
    // Every range fits in int64, so NumberLiteralIn compares a parsed qint64 against it directly.
    // Types without a case, floats, strings and dates among them, get nullopt, which IsIntegerType
    // and NumberLiteralIn read as not an integer type.
    switch (Type) {
    case ftShortint:
        return {{INT8_MIN, INT8_MAX}};
    case ftByte:
        return {{0, UINT8_MAX}};
    case ftSmallint:
        return {{INT16_MIN, INT16_MAX}};
    case ftWord:
        return {{0, UINT16_MAX}};
    case ftInteger:
    case ftAutoInc:
        return {{INT32_MIN, INT32_MAX}};
    case ftLongWord:
        return {{0, UINT32_MAX}};
    case ftLargeint:
        return {{L::min(), L::max()}};
    default:
        return std::nullopt;
    }
}

// The reserved words of standard SQL, SQLite and PostgreSQL, in upper case.
const QSet<QString> &ReservedWords() {
    // Built once, on the first call, by the lambda. Function-local static initialization runs once
    // even with threads, and later calls return the same set.
    static const QSet<QString> Words = [] {
        const QString Text = QStringLiteral(
            "ABORT ABS ABSENT ABSOLUTE ACOS ACTION ADD AFTER ALL ALLOCATE ALTER ALWAYS ANALYSE "
            "ANALYZE AND ANY ANY_VALUE ARE ARRAY ARRAY_AGG ARRAY_MAX_CARDINALITY AS ASC ASENSITIVE "
            "ASIN ASSERTION ASYMMETRIC AT ATAN ATOMIC ATTACH AUTHORIZATION AUTOINCREMENT AVG "
            "BEFORE "
            "BEGIN BEGIN_FRAME BEGIN_PARTITION BETWEEN BIGINT BINARY BIT BIT_LENGTH BLOB BOOLEAN "
            "BOTH BTRIM BY CALL CALLED CARDINALITY CASCADE CASCADED CASE CAST CATALOG CEIL CEILING "
            "CHAR CHARACTER CHARACTER_LENGTH CHAR_LENGTH CHECK CLASSIFIER CLOB CLOSE COALESCE "
            "COLLATE COLLATION COLLECT COLUMN COMMIT CONCURRENTLY CONDITION CONFLICT CONNECT "
            "CONNECTION CONSTRAINT CONSTRAINTS CONTAINS CONTINUE CONVERT COPY CORR CORRESPONDING "
            "COS "
            "COSH COUNT COVAR_POP COVAR_SAMP CREATE CROSS CUBE CUME_DIST CURRENT CURRENT_CATALOG "
            "CURRENT_DATE CURRENT_DEFAULT_TRANSFORM_GROUP CURRENT_PATH CURRENT_ROLE CURRENT_ROW "
            "CURRENT_SCHEMA CURRENT_TIME CURRENT_TIMESTAMP CURRENT_TRANSFORM_GROUP_FOR_TYPE "
            "CURRENT_USER CURSOR CYCLE DATABASE DATE DAY DEALLOCATE DEC DECFLOAT DECIMAL DECLARE "
            "DEFAULT DEFERRABLE DEFERRED DEFINE DELETE DENSE_RANK DEREF DESC DESCRIBE DESCRIPTOR "
            "DETACH DETERMINISTIC DIAGNOSTICS DISCONNECT DISTINCT DO DOMAIN DOUBLE DROP DYNAMIC "
            "EACH "
            "ELEMENT ELSE EMPTY END END-EXEC END_FRAME END_PARTITION EQUALS ESCAPE EVERY EXCEPT "
            "EXCEPTION EXCLUDE EXCLUSIVE EXEC EXECUTE EXISTS EXP EXPLAIN EXTERNAL EXTRACT FAIL "
            "FALSE "
            "FETCH FILTER FIRST FIRST_VALUE FLOAT FLOOR FOLLOWING FOR FOREIGN FOUND FRAME_ROW FREE "
            "FREEZE FROM FULL FUNCTION FUSION GENERATED GET GLOB GLOBAL GO GOTO GRANT GREATEST "
            "GROUP "
            "GROUPING GROUPS HAVING HOLD HOUR IDENTITY IF IGNORE ILIKE IMMEDIATE IN INDEX INDEXED "
            "INDICATOR INITIAL INITIALLY INNER INOUT INPUT INSENSITIVE INSERT INSTEAD INT INTEGER "
            "INTERSECT INTERSECTION INTERVAL INTO IS ISNULL ISOLATION JOIN JSON JSON_ARRAY "
            "JSON_ARRAYAGG JSON_EXISTS JSON_OBJECT JSON_OBJECTAGG JSON_QUERY JSON_SCALAR "
            "JSON_SERIALIZE JSON_TABLE JSON_TABLE_PRIMITIVE JSON_VALUE KEY LAG LANGUAGE LARGE LAST "
            "LAST_VALUE LATERAL LEAD LEADING LEAST LEFT LEVEL LIKE LIKE_REGEX LIMIT LISTAGG LN "
            "LOCAL "
            "LOCALTIME LOCALTIMESTAMP LOG LOG10 LOWER LPAD LTRIM MATCH MATCHES MATCH_NUMBER "
            "MATCH_RECOGNIZE MATERIALIZED MAX MEMBER MERGE METHOD MIN MINUTE MOD MODIFIES MODULE "
            "MONTH MULTISET NAMES NATIONAL NATURAL NCHAR NCLOB NEW NEXT NO NONE NORMALIZE NOT "
            "NOTHING NOTNULL NTH_VALUE NTILE NULL NULLIF NULLS NUMERIC OCCURRENCES_REGEX "
            "OCTET_LENGTH OF OFFSET OLD OMIT ON ONE ONLY OPEN OR ORDER OTHERS OUT OUTER OUTPUT "
            "OVER "
            "OVERLAPS OVERLAY PAD PARAMETER PARTIAL PARTITION PATTERN PER PERCENT PERCENTILE_CONT "
            "PERCENTILE_DISC PERCENT_RANK PERIOD PLACING PLAN PORTION POSITION POSITION_REGEX "
            "POWER "
            "PRAGMA PRECEDES PRECEDING PRECISION PREPARE PRESERVE PRIMARY PRIOR PRIVILEGES "
            "PROCEDURE "
            "PTF PUBLIC QUERY RAISE RANGE RANK READ READS REAL RECURSIVE REF REFERENCES "
            "REFERENCING "
            "REGEXP REGR_AVGX REGR_AVGY REGR_COUNT REGR_INTERCEPT REGR_R2 REGR_SLOPE REGR_SXX "
            "REGR_SXY REGR_SYY REINDEX RELATIVE RELEASE RENAME REPLACE RESTRICT RESULT RETURN "
            "RETURNING RETURNS REVOKE RIGHT ROLLBACK ROLLUP ROW ROWS ROW_NUMBER RPAD RTRIM RUNNING "
            "SAVEPOINT SCHEMA SCOPE SCROLL SEARCH SECOND SECTION SEEK SELECT SENSITIVE SESSION "
            "SESSION_USER SET SHOW SIMILAR SIN SINH SIZE SKIP SMALLINT SOME SPACE SPECIFIC "
            "SPECIFICTYPE SQL SQLCODE SQLERROR SQLEXCEPTION SQLSTATE SQLWARNING SQRT START STATIC "
            "STDDEV_POP STDDEV_SAMP SUBMULTISET SUBSET SUBSTRING SUBSTRING_REGEX SUCCEEDS SUM "
            "SYMMETRIC SYSTEM SYSTEM_TIME SYSTEM_USER TABLE TABLESAMPLE TAN TANH TEMP TEMPORARY "
            "THEN "
            "TIES TIME TIMESTAMP TIMEZONE_HOUR TIMEZONE_MINUTE TO TRAILING TRANSACTION TRANSLATE "
            "TRANSLATE_REGEX TRANSLATION TREAT TRIGGER TRIM TRIM_ARRAY TRUE TRUNCATE UESCAPE "
            "UNBOUNDED UNION UNIQUE UNKNOWN UNNEST UPDATE UPPER USAGE USER USING VACUUM VALUE "
            "VALUES "
            "VALUE_OF VARBINARY VARCHAR VARIADIC VARYING VAR_POP VAR_SAMP VERBOSE VERSIONING VIEW "
            "VIRTUAL WHEN WHENEVER WHERE WIDTH_BUCKET WINDOW WITH WITHIN WITHOUT WORK WRITE YEAR "
            "ZONE ");
        // The words are separated by spaces and the text ends with one; SkipEmptyParts drops the
        // empty piece that trailing space would leave. The words are upper case, so IsReservedWord
        // only upper-cases its argument.
        const QStringList List = Text.split(u' ', Qt::SkipEmptyParts);
        return QSet<QString>(List.begin(), List.end());
    }();
    return Words;
}

// The message carries the text the caller passed, not the trimmed one. Because it is [[noreturn]],
// NumberLiteralIn can call it with no return statement after it.
[[noreturn]] void NotANumber(QStringView Text) {
    throw EConvertError(Format(SNotANumber(), {Text.toString()}));
}

// Moves Pos past the ASCII digits there; true when there was one.
bool SkipDigits(QStringView Text, qsizetype &Pos) {
    // Example: on "+12a" with Pos 1 it stops at 3 and returns true; on "+a" Pos stays at 1 and it
    // returns false.
    const qsizetype Start = Pos;
    while (Pos < Text.size() && IsDigit(Text[Pos]))
        ++Pos;
    return Pos > Start;
}

// Skips at most one sign, so "--5" leaves Pos at 1 and the following digit test fails.
void SkipSign(QStringView Text, qsizetype &Pos) {
    if (Pos < Text.size() && (Text[Pos] == u'+' || Text[Pos] == u'-'))
        ++Pos;
}

// [+-]digits
bool IsIntegerText(QStringView Text) {
    // Example: "-42" passes; "-", "4.0" and " 4" fail, the last because callers must trim first.
    // No length limit applies here, so the range is left to TryStrToInt64 and the caller.
    qsizetype Pos = 0;
    SkipSign(Text, Pos);
    return SkipDigits(Text, Pos) && Pos == Text.size();
}

// Whether a text of IsDecimalText reads as a finite double. Without an exponent, fewer than 309
// digits before the point always do.
bool IsFiniteDecimal(QStringView Text) {
    qsizetype Pos = 0;
    SkipSign(Text, Pos);
    const qsizetype Start = Pos;
    SkipDigits(Text, Pos);
    // 309 digits is where a value reaches 1e308, near the largest finite double of about 1.8e308.
    // Shorter integer parts cannot overflow without an exponent, so the conversion is skipped for
    // them.
    if (Pos - Start < 309 && !Text.contains(u'e', Qt::CaseInsensitive))
        return true;
    return std::isfinite(Text.toDouble());
}

// [+-] then digits with an optional "." and digits, or "." and digits; then an optional
// exponent [eE][+-]digits.
bool IsDecimalText(QStringView Text) {
    // Example: ".5", "5." and "-1.2E+3" pass; ".", "e5", "1e" and "1.2.3" fail. A trailing point
    // is accepted because the digits before it satisfy the digit test.
    qsizetype Pos = 0;
    SkipSign(Text, Pos);
    const bool IntDigits = SkipDigits(Text, Pos);
    bool FracDigits = false;
    if (Pos < Text.size() && Text[Pos] == u'.') {
        ++Pos;
        FracDigits = SkipDigits(Text, Pos);
    }
    // At least one digit must stand on one side of the point, which rejects "." and a lone sign.
    if (!IntDigits && !FracDigits)
        return false;
    // An exponent needs its own digits after an optional sign, so "1e+" fails here.
    if (Pos < Text.size() && (Text[Pos] == u'e' || Text[Pos] == u'E')) {
        ++Pos;
        SkipSign(Text, Pos);
        if (!SkipDigits(Text, Pos))
            return false;
    }
    // Anything left over, such as a second point or a letter, makes the text fail.
    return Pos == Text.size();
}

} // namespace

// The syntax is fixed for the dialect's lifetime. The formats are read on each call, so later
// changes to them show in later literals.
TSQLDialect::TSQLDialect(const TSQLFormats &Formats, TSQLSyntax Syntax)
    : FFormats(Formats), FSyntax(Syntax) {}

QString TSQLDialect::QuotedName(const QString &Name) const {
    // The opening and closing symbols both come from the formats and may differ.
    return QuotedName(Name, FFormats.QuoteSymbol1(), FFormats.QuoteSymbol2());
}

// Only the closing symbol is doubled. With open '[' and close ']', the name a]b becomes [a]]b],
// while an opening symbol inside the name stays single.
QString TSQLDialect::QuotedName(const QString &Name, QChar Open, QChar Close) {
    QString Inner = Name;
    Inner.replace(Close, QString(2, Close));
    return Open + Inner + Close;
}

bool TSQLDialect::IsReservedWord(const QString &Name) {
    // The set holds upper-case words, so "select" and "Select" both match.
    return ReservedWords().contains(Name.toUpper());
}

bool TSQLDialect::NeedsQuotes(const QString &Name) {
    // Compiled once as a function-local static. A name with a non-ASCII letter fails the pattern
    // and so needs quotes; so does an empty name.
    static const QRegularExpression Plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // Example: "Order" matches the pattern but is reserved, so it needs quotes; "order_id" needs
    // none; "2nd" fails the pattern.
    return !Plain.match(Name).hasMatch() || IsReservedWord(Name);
}

QString TSQLDialect::StringLiteral(const QString &Text) {
    // The quotes go around the escaped text, so it's becomes 'it''s'.
    return u'\'' + StringLiteralText(Text) + u'\'';
}

QString TSQLDialect::StringLiteralText(const QString &Text) {
    // Most texts hold neither, and are read once.
    if (IsStringLiteralText(Text))
        return Text;
    // The NUL check runs only on text that already failed the fast path, because that path rejects
    // NULs too.
    if (Text.contains(QChar(0)))
        throw EConvertError(Format(SNulInValue(), {}));
    // The doubling is done on a copy because Text is const.
    QString Inner = Text;
    return Inner.replace(u'\'', QLatin1String("''"));
}

bool TSQLDialect::IsStringLiteralText(QStringView Text) {
    // An empty text holds no quote and no NUL, so it passes and comes back as given.
    return std::none_of(Text.begin(), Text.end(), [](QChar C) { return C.isNull() || C == u'\''; });
}

bool TSQLDialect::IsIntegerType(TFieldType Type) {
    // True exactly for the types IntegerRange gives a range, ftAutoInc among them.
    return IntegerRange(Type).has_value();
}

QString TSQLDialect::NumberLiteral(const QString &Text, TFieldType Type) const {
    const QStringView Literal = NumberLiteralIn(Text, Type);
    // Equal sizes mean the view covers all of Text, so the original string is returned instead of
    // a new copy of the view.
    return Literal.size() == Text.size() ? Text : Literal.toString();
}

QStringView TSQLDialect::NumberLiteralIn(QStringView Text, TFieldType Type) const {
    // Leading and trailing whitespace is ignored, but NotANumber reports the untrimmed Text.
    const QStringView Trimmed = Text.trimmed();
    if (const auto Range = IntegerRange(Type)) {
        // The form check comes first, so only a sign followed by digits reaches TryStrToInt64.
        if (!IsIntegerText(Trimmed))
            NotANumber(Text);
        qint64 Value = 0;
        // A failed parse and a value outside the type's range both end in NotANumber. For example,
        // "300" as ftByte is above 255 and "-1" as ftWord is below 0.
        if (!TryStrToInt64(Trimmed, Value) || Value < Range->first || Value > Range->second)
            NotANumber(Text);
        // The trimmed text is returned as written, so a leading '+' or zeros such as "007" pass
        // through unchanged.
        return Trimmed;
    }
    // Every type without an integer range lands here and takes any finite decimal form.
    if (!IsDecimalText(Trimmed) || !IsFiniteDecimal(Trimmed))
        NotANumber(Text);
    return Trimmed;
}

QString TSQLDialect::BooleanLiteral(const QString &Text) const {
    // Only the exact texts "0" and "1" pass as numbers; anything else, such as "2", is compared as
    // text next.
    const QString Trimmed = Text.trimmed();
    if (Trimmed == u'0' || Trimmed == u'1')
        return Trimmed;
    // An empty text skips the comparisons and is rejected.
    if (!Trimmed.isEmpty()) {
        // The false text is tried before the true one. The result is the model's spelling, so with
        // TrueValue "Yes" an input of "YES" gives "Yes".
        for (const QString &Value : {FFormats.FalseValue(), FFormats.TrueValue()})
            if (SameTextAscii(Trimmed, Value))
                return Value;
    }
    // The message carries the untrimmed text.
    throw EConvertError(Format(SNotABoolean(), {Text}));
}

QString TSQLDialect::DateLiteral(TFieldType Type, TDateTime Value) const {
    // For ssNexusDB the literal carries its own typed prefix and quotes. Any type other than
    // ftDate and ftTime, ftDateTime included, is written as TIMESTAMP.
    if (FSyntax == ssNexusDB) {
        if (Type == ftDate)
            return QLatin1String("DATE '") + FormatDateTime(QStringLiteral("yyyy-mm-dd"), Value) +
                   u'\'';
        if (Type == ftTime)
            return QLatin1String("TIME '") + FormatDateTime(QStringLiteral("hh:nn:ss"), Value) +
                   u'\'';
        return QLatin1String("TIMESTAMP '") +
               FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), Value) + u'\'';
    }
    // For ssOracle every type goes through TO_DATE. The two patterns line up field by field, so
    // the engine reads back the text written here, and ftTime values get a date part as well.
    if (FSyntax == ssOracle)
        return QLatin1String("TO_DATE('") +
               FormatDateTime(QStringLiteral("dd-mm-yyyy hh:nn:ss"), Value) +
               QLatin1String("', 'dd-mm-yyyy hh24:mi:ss')");
    // No quotes are added on this path.
    return FormatDateTime(DateFormat(Type), Value);
}

QString TSQLDialect::DateFormat(TFieldType Type) const {
    // ftDate and ftTime each pick their own format; every other type takes the date-time format.
    const QString &Pattern = Type == ftDate   ? FFormats.Date()
                             : Type == ftTime ? FFormats.Time()
                                              : FFormats.DateTime();
    // Without a model format the text is ISO, never a locale's: engines read that one alike.
    if (!Pattern.isEmpty())
        return Pattern;
    return Type == ftDate   ? QStringLiteral("yyyy-mm-dd")
           : Type == ftTime ? QStringLiteral("hh:nn:ss")
                            : QStringLiteral("yyyy-mm-dd hh:nn:ss");
}

QString TSQLDialect::ValueLiteral(const QString &Text, TFieldType Type) const {
    // Quoted types are checked first, so a type listed there is written as a string even when it
    // is numeric or Boolean.
    if (FFormats.QuotedTypes().Contains(Type))
        return StringLiteral(Text);
    if (Type == ftBoolean)
        return BooleanLiteral(Text);
    // Everything else goes through the number check, so a type missing from QuotedTypes whose text
    // is not numeric raises EConvertError.
    return NumberLiteral(Text, Type);
}

QString TSQLDialect::JoinWord(TDSLinkType Type, bool LeftSided) const {
    QString Word;
    switch (Type) {
    // INNER and FULL return early and never get OUTER.
    case ltInner:
        return QStringLiteral("INNER");
    case ltOuterFull:
        return QStringLiteral("FULL");
    case ltOuterLeft:
        // When LeftSided is false the link is read from its second table, so the side flips: a
        // left outer link read that way becomes a RIGHT join.
        Word = LeftSided ? QStringLiteral("LEFT") : QStringLiteral("RIGHT");
        break;
    case ltOuterRight:
        Word = LeftSided ? QStringLiteral("RIGHT") : QStringLiteral("LEFT");
        break;
    }
    // Only LEFT and RIGHT reach this point.
    if (FFormats.UseOuterKeyword())
        Word += QLatin1String(" OUTER");
    return Word;
}

QString TSQLDialect::OuterJoinMark() {
    // The mark has a space on each side, so callers can put it between operands without adding
    // their own.
    return QStringLiteral(" (+) ");
}

} // namespace zv

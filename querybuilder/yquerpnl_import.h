#pragma once

// Reading a parsed SELECT statement back into a panel's rows: conditions are recognised by the
// SQL templates of the model's operators and the SQL texts of its predefined conditions.
#include "querybuilder/yquerpnl_conds.h"

#include "utility/YStrings.h"

#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace zv {

class TQueryPanelCore;
class TSQLBracket;
class TSQLCondition;
class TSQLFormats;
class TSQLTableList;
class TYParserResult;

// Whether Text is Template with its placeholders ("@" and a run of 0-9, F, f) filled in. Each
// placeholder's text goes into Values as a "name=value" line. Outside string literals,
// characters compare ignoring case and blanks after each equal pair are skipped on both sides;
// a value reads up to the character that follows the placeholder in Template, outside quotes and
// brackets of its own. A string literal of Template meets a string literal of Text whose text
// is the template's with its placeholders filled in, exactly: the value is that text, a doubled
// quote being one quote. A literal that is one placeholder alone ('@1') also meets a value
// without quotes, which reads as outside literals.
ZV_EXPORT bool MatchSQLTemplate(const QString &Template, const QString &Text, QStringList &Values);

// A date or time constant of a statement as a row's date text (the serial number): dates, date
// and times (time stamps too) and times under the model's format for the type (Formats, where
// given), then the fixed formats, and the literals the builder writes (DATE '...', TIME '...',
// TIMESTAMP '...', TO_DATE('...', '...')). Other types keep the text. Raises EConvertError
// naming a text that no format reads.
ZV_EXPORT QString ProcessSQLDateValue(TFieldType FieldType, const QString &Value,
                                      const TSQLFormats *Formats = nullptr);

class TCaptures;
class TTemplateMatcher;

// A value of an imported row: its text, or a parameter.
struct TImportedValue {
    QString Text;
    bool Param = false;
};

// One import into a panel: the operators in template order with the characters their templates
// lead with (kept from import to import while the model's operators stay the same) and the
// predefined conditions' compared texts are prepared once, so each condition costs the same
// however many came before.
class ZV_EXPORT TSQLImport {
public:
    explicit TSQLImport(TQueryPanelCore &Panel);

    // Fills Bracket from SQLBracket: link type, nested brackets, predefined and simple rows.
    void ProcessSQLBracket(TFilterBracket *Bracket, const TSQLBracket &SQLBracket,
                           const TSQLTableList &Tables);
    // Fills the root with the rows of the statement's WHERE and HAVING trees, which the build
    // joins by AND: a tree whose link the root cannot share goes into a bracket of its own.
    void ProcessClauses(TFilterBracket *Root, const TYParserResult &Result);
    // Raises EYQueryPanelError naming a GROUP BY item that the build would not write, or a
    // column that it would group by and the statement does not: the build groups by every
    // result field that does not aggregate, where one aggregates or a row totals.
    void CheckGroupBy(const TYParserResult &Result);
    // The operator whose template matches the condition with values that a row of Field can
    // hold (of several, the first that Field offers), and those values; a sub-query's stored
    // form goes into SubQuery. nullptr when none matches: the import never guesses, so that a
    // row it cannot represent is refused by the build.
    TDSOperator *OperatorBySQLCond(const TSQLCondition &Condition, const TDSField &Field,
                                   TImportedValue (&Values)[2], QStringList &SubQuery);
    // The first predefined condition whose SQL equals the condition's, case and blanks aside.
    TDSCondition *FindCustomCondition(const TSQLCondition &Condition) const;

private:
    // What a condition of a statement reads as: a predefined condition, or a simple row's field,
    // operator (nullptr: none reads it), values and sub-query.
    struct TReadCondition {
        TDSCondition *Custom = nullptr;
        TDSField *Field = nullptr;
        TDSOperator *Operator = nullptr;
        TImportedValue Values[2];
        QStringList SubQuery;
    };
    // Whether a predefined condition or an operator reads the condition.
    bool ReadCondition(const TSQLCondition &Condition, const TSQLTableList &Tables,
                       TReadCondition &Read);
    // ReadCondition of a condition the build wrote for a case-insensitive operator: the field
    // and every value in the model's lowering function.
    bool ReadLowered(const TSQLCondition &Condition, const TSQLTableList &Tables,
                     TReadCondition &Read);
    // ReadCondition; for a negated condition that nothing reads, the condition without its
    // "not" when that reads: then true, and its row goes under "none of".
    bool ReadUnderNone(const TSQLCondition &Condition, const TSQLTableList &Tables,
                       TReadCondition &Read);
    void AddRow(TFilterBracket *Bracket, TReadCondition &Read);
    // The link a bracket takes for SQLBracket; a bracket that only wraps a negated condition
    // read under "none of" gives fltNone and that reading in Negation. PreferNone reads any
    // one condition so whenever the condition with its "not" flipped reads, else only a negated
    // one that nothing reads negated.
    TFilterLinkType LinkOf(const TSQLBracket &SQLBracket, const TSQLTableList &Tables,
                           std::optional<TReadCondition> &Negation, bool PreferNone = false);
    // Bracket with Link and the rows of SQLBracket (or Negation's row).
    void FillBracket(TFilterBracket *Bracket, TFilterLinkType Link, const TSQLBracket &SQLBracket,
                     const TSQLTableList &Tables, std::optional<TReadCondition> &Negation);
    // OperatorBySQLCond for the condition as it stands, its like pattern read as escaped when
    // FLikeEscaped.
    TDSOperator *OperatorByTemplates(const TSQLCondition &Condition, const TDSField &Field,
                                     TImportedValue (&Values)[2], QStringList &SubQuery);
    // OperatorBySQLCond read from the condition's pieces for a plain name and operation (no
    // text written); nullopt where only the condition's text can tell.
    std::optional<TDSOperator *> OperatorBySplitCond(const TSQLCondition &Condition,
                                                     const TDSField &Field,
                                                     TImportedValue (&Values)[2],
                                                     QStringList &SubQuery);
    // The first matched operator that the field does not offer, with its values: taken when
    // no operator that it offers matches.
    struct TFallback {
        TDSOperator *Operator = nullptr;
        TImportedValue Values[2];
        QStringList SubQuery;
        // Operator, its values going into Into and IntoSubQuery.
        TDSOperator *Take(TImportedValue (&Into)[2], QStringList &IntoSubQuery);
    };
    // Whether Operator, whose template matched, makes the row (TakeValues) and the field offers
    // it (or offers none); else it may become the fallback.
    bool Choose(TDSOperator &Operator, const TSQLCondition &Condition, const TDSField &Field,
                const TCaptures &Captured, TImportedValue (&Values)[2], QStringList &SubQuery,
                TFallback &Fallback);
    // Whether what a template of Operator read makes its row: the field read is the condition's
    // and the values read are values; a sub-query's stored form goes into SubQuery.
    bool TakeValues(const TDSOperator &Operator, const TSQLCondition &Condition,
                    const TDSField &Field, const TCaptures &Captured, TImportedValue (&Values)[2],
                    QStringList &SubQuery);
    // Whether Operator takes a sub-query where the condition holds one, and only there.
    static bool Fits(const TDSOperator &Operator, const TSQLCondition &Condition);
    void ProcessCondition(TFilterBracket *Bracket, const TSQLCondition &Condition,
                          const TSQLTableList &Tables);
    TDSField *FieldOf(const TSQLCondition &Condition, const TSQLTableList &Tables);
    struct TKeptFields;
    static TKeptFields &KeptFields();
    // Makes FFields hold only what holds for this import under Tables.
    void CheckKeptFields(const TSQLTableList &Tables);
    // The field of the expression Left, qualified by the first table when it names none;
    // nullptr when the model has none.
    TDSField *LookUpField(const QString &Left, const TSQLTableList &Tables);
    // The row's value for the text captured for a placeholder (Literal: a string literal's text);
    // nullopt when the text is no value of that kind and type.
    std::optional<TImportedValue> ReadValue(QStringView Captured, bool Literal, TValueKind Kind,
                                            TFieldType Type) const;
    // The values of the operator's placeholders; false when one of them is no value.
    bool ReadValues(const TDSOperator &Operator, const TDSField &Field, const TCaptures &Captured,
                    TImportedValue (&Values)[2]) const;
    // An operator, the template it builds with in the model (OperatorTemplate), the template's
    // matcher (taken when the operator is first tried) and the character in lower case that a
    // text must have where its template has one: after a leading placeholder and its blanks
    // (AfterField), or first (First).
    struct TOperatorLead {
        TDSOperator *Operator;
        QString Template;
        std::shared_ptr<const TTemplateMatcher> Matcher;
        std::optional<char16_t> AfterField;
        std::optional<char16_t> First;
    };
    // The operators whose templates can match a text, in template order, by the character where
    // the text goes on after its leading value and the blanks after it, and its first character
    // (nullopt: the text has none there).
    const std::vector<TOperatorLead *> &Candidates(std::optional<QChar> AfterField,
                                                   std::optional<QChar> First);
    static const TTemplateMatcher &MatcherOf(TOperatorLead &Lead);

    // A text's AfterField and First characters, each plus one (0 where it has none), in one
    // number.
    using TLeadKey = std::uint64_t;
    class TOperatorIndex;

    // The user's value of a like pattern's text (see EscapeLikeValue); false for a pattern that
    // the build would not write for any value.
    bool ReadLikeValue(QStringView Text, QString &Value) const;

    TQueryPanelCore &FPanel;
    TYCustomDBStructure *FModel;
    // The condition being matched ended in the ESCAPE clause of an escaped like pattern.
    bool FLikeEscaped = false;
    // The condition being matched had its field and values lowered (ReadLowered).
    bool FLowered = false;
    std::shared_ptr<TOperatorIndex> FOperators;
    // The predefined conditions by their compared texts, hashed by the seeded hash of YStrings
    // rather than Qt's (see AsciiCaseHash); keys compare exactly.
    std::unordered_map<QString, TDSCondition *, TAsciiCaseHash> FConditions;
    // What FieldOf found, kept on this thread from import to import.
    TKeptFields &FFields;
    // The model quotes names in double quotes.
    bool FDoubleQuotedNames;
    // Room reused from condition to condition: a condition's text (or a negated one's value and
    // closing bracket), a qualified field name.
    QString FSQL;
    QString FName;
};

} // namespace zv
